// Stages 1 to 7 of the 5.0x conversion: users, search groups, issues, folders, transcripts,
// search-group members and offline documents.
#include "kestrinconverter/convert/CKestrin50xConverter.h"

#include "kestrinconverter/tables/CSearchGroupMemberTable.h"

namespace KestrinConv {

bool CKestrin50xConverter::ConvertUsers()
{
    // The names are kept in table order for the report stage, which hands them all to a report
    // whose user list is empty.
    return CopyUsers(m_counters.users, [&](const Legacy::CUserRow& old) { m_userNames.push_back(old.UserNameShort); });
}

bool CKestrin50xConverter::ConvertSearchGroups()
{
    // The 7.0 groups 1 and 2 ("All Transcripts", "Current Selection") stay as they are.
    return CopySearchGroups(m_counters.groups, 2);
}

bool CKestrin50xConverter::ConvertIssues()
{
    return CopyIssues(m_counters.issues);
}

bool CKestrin50xConverter::ConvertFolders()
{
    return CopyFolders(m_counters.folders);
}

bool CKestrin50xConverter::ConvertTranscripts()
{
    // No list of transcript ids is asked for: the member stage below works from the old member
    // table instead.
    return CopyTranscripts<Legacy::CTranscriptRow50>(m_counters.transcripts, nullptr);
}

bool CKestrin50xConverter::ConvertSearchGroupMembers()
{
    return InStage("SearchGroupMemberCX", [&] {
        CTarget<CSearchGroupMemberAccessor> target(*this, m_target->GetSearchGroupMemberTable());
        if (!target.Open())
            return false;
        CSearchGroupMemberAccessor row;
        // The case and reference type are set once and hold for both passes, as the row object is
        // reused.
        row.dwProjID = TargetCase();
        row.dwRefType = kRefTypeTranscript;
        {
            // The first pass keeps the old ids and groups. Its block ends this reader's life
            // before the second one opens the same table.
            Legacy::CLegacyTableReader<Legacy::CSearchGroupMemberRow> reader;
            if (!OpenSource(reader))
                return false;
            while (reader.MoveNext() == S_OK) {
                const Legacy::CSearchGroupMemberRow& old = reader.GetRow();
                if (old.SearchGroupMemberID == 0)
                    continue;
                row.dwID = old.SearchGroupMemberID;
                row.dwDocID = old.TranscriptItemID;
                row.dwGroupID = old.SearchGroupItemID;
                if (target.Insert(row))
                    Raise(m_counters.members, row.dwID);
            }
        }
        // Every transcript of the old group 1 also joins "All Discovery", under new ids.
        Legacy::CLegacyTableReader<Legacy::CSearchGroupMemberRow> reader;
        // New ids are drawn only in this second pass, after the first has raised the counter for
        // the members it stored. Drawing them in one pass could take an id that an old row further
        // on still needs.
        if (!OpenSource(reader))
            return false;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CSearchGroupMemberRow& old = reader.GetRow();
            if (old.SearchGroupMemberID == 0 || old.SearchGroupItemID != 1)
                continue;
            // With the counter at 40 the new member gets 41 and the next 42. When the insert fails
            // the counter stays at 40, and the next transcript tries 41 again.
            row.dwID = m_counters.members + 1;
            row.dwDocID = old.TranscriptItemID;
            row.dwGroupID = kAllDiscoveryGroup;
            if (target.Insert(row))
                Raise(m_counters.members, row.dwID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertOfflineDocs()
{
    return CopyOfflineDocs(m_counters.offlineDocs);
}

} // namespace KestrinConv
