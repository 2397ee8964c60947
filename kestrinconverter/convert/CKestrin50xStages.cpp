// Stages 1 to 7 of the 5.0x conversion: users, search groups, issues, folders, transcripts,
// search-group members and offline documents.
#include "kestrinconverter/convert/CKestrin50xConverter.h"

#include "kestrinconverter/tables/CFolderTable.h"
#include "kestrinconverter/tables/CIssueTable.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/CSearchGroupMemberTable.h"
#include "kestrinconverter/tables/CSearchGroupTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tables/CUserTable.h"

namespace KestrinConv {

bool CKestrin50xConverter::ConvertUsers()
{
    return InStage("UserCX", [&] {
        CTarget<KestrinConv::CUserRow> target(*this, m_target->GetUserTable());
        Legacy::CLegacyTableReader<Legacy::CUserRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        // The first user takes the place of the new database's default user, the others are
        // added; a database without that row gets the first user added too.
        bool first = true;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CUserRow& old = reader.GetRow();
            if (old.UserID == 0)
                continue;
            const bool over = first && target.First();
            KestrinConv::CUserRow row = over ? target.Current() : KestrinConv::CUserRow();
            row.CaseItemID = TargetCase();
            row.UserID = old.UserID;
            row.Flags = old.Flags;
            row.UserNameShort = old.UserNameShort;
            row.PasswordHash = old.PasswordHash;
            row.UserName = old.UserName;
            row.Comments = old.Comments;
            first = false;
            bool stored = false;
            if (over) {
                target.Current() = row;
                stored = target.WriteCurrent();
            } else {
                stored = target.Insert(row);
            }
            if (stored) {
                m_userNames.push_back(old.UserNameShort);
                Raise(m_counters.users, old.UserID);
            }
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertSearchGroups()
{
    return InStage("SearchGroupCX", [&] {
        CTarget<CSearchGroupAccessor> target(*this, m_target->GetSearchGroupTable());
        Legacy::CLegacyTableReader<Legacy::CSearchGroupRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CSearchGroupRow& old = reader.GetRow();
            if (old.SearchGroupItemID == 0)
                continue;
            // The 7.0 groups 1 and 2 ("All Transcripts", "Current Selection") stay as they are.
            if (old.SearchGroupItemID == 1 || old.SearchGroupItemID == 2) {
                Raise(m_counters.groups, old.SearchGroupItemID);
                continue;
            }
            CSearchGroupAccessor row;
            row.dwProjID = TargetCase();
            row.dwID = old.SearchGroupItemID;
            row.IsVisible = old.IsVisible;
            row.szDescription = old.Description;
            if (target.Insert(row))
                Raise(m_counters.groups, row.dwID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertIssues()
{
    return InStage("IssueCX", [&] {
        CTarget<CIssueAccessor> target(*this, m_target->GetIssueTable());
        Legacy::CLegacyTableReader<Legacy::CIssueRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CIssueRow& old = reader.GetRow();
            bool stored = false;
            if (old.IssueItemID == 0 && target.Find(0)) {
                // The old default issue colours the new one; a renamed one names it too.
                CIssueAccessor& row = target.Current();
                row.dwProjID = TargetCase();
                row.nColorIndex = old.ColorIndex;
                if (old.IssueName != kOldDefaultIssueName)
                    row.szIssueName = old.IssueName;
                stored = target.WriteCurrent();
            } else {
                CIssueAccessor row;
                row.dwProjID = TargetCase();
                row.dwID = old.IssueItemID;
                row.nColorIndex = old.ColorIndex;
                row.szIssueName = old.IssueItemID == 0 && old.IssueName == kOldDefaultIssueName
                                      ? CIssueTable::kDefaultIssueName
                                      : old.IssueName;
                stored = target.Insert(row);
            }
            if (stored)
                Raise(m_counters.issues, old.IssueItemID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertFolders()
{
    return InStage("FolderCX", [&] {
        CTarget<CFolderAccessor> target(*this, m_target->GetFolderTable());
        Legacy::CLegacyTableReader<Legacy::CFolderRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CFolderRow& old = reader.GetRow();
            // The ids below 20 are the new database's own folders.
            if (old.FolderItemID < 20)
                continue;
            CFolderAccessor row;
            row.dwProjID = TargetCase();
            row.dwID = old.FolderItemID;
            row.dwMayContain = old.ContentsTypeID;
            row.dwFolderID = old.ParentFolderItemID;
            row.szDescription = old.FolderName;
            if (target.Insert(row))
                Raise(m_counters.folders, row.dwID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertTranscripts()
{
    return InStage("TranscriptCX", [&] {
        CTarget<CTranscriptAccessor> target(*this, m_target->GetTranscriptTable());
        Legacy::CLegacyTableReader<Legacy::CTranscriptRow50> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        CTranscriptAccessor row;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CTranscriptRow50& old = reader.GetRow();
            if (old.TranscriptItemID == 0)
                continue;
            row.dwProjID = TargetCase();
            row.dwID = old.TranscriptItemID;
            row.dwFlags = old.dwFlags;
            row.dwFileFormat = old.dwFileFormat;
            row.dwDate = old.dwDate;
            row.dwTime = old.dwTime;
            row.dwDocType = old.dwDocType;
            // 7.0 names a transcript's file by its GUID: the old base name is not taken.
            row.szFileBaseName.clear();
            row.szDescription = old.szDescription;
            row.szNotes = old.szNotes;
            row.szDeponent = old.szDeponent;
            row.szDepoAttorney = old.szDepoAttorney;
            row.szDepoParty = old.szDepoParty;
            row.szVolume = old.szVolume;
            row.szDefendant = old.szDefendant;
            row.szPlaintiff = old.szPlaintiff;
            row.szCaseNumber = old.szCaseNumber;
            row.szGUID = old.szGUID;
            row.dwFolderID = old.FolderItemID;
            row.dwBundleId = 0;
            if (target.Insert(row))
                Raise(m_counters.transcripts, row.dwID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertSearchGroupMembers()
{
    return InStage("SearchGroupMemberCX", [&] {
        CTarget<CSearchGroupMemberAccessor> target(*this, m_target->GetSearchGroupMemberTable());
        if (!target.Open())
            return false;
        CSearchGroupMemberAccessor row;
        row.dwProjID = TargetCase();
        row.dwRefType = kRefTypeTranscript;
        {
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
        if (!OpenSource(reader))
            return false;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CSearchGroupMemberRow& old = reader.GetRow();
            if (old.SearchGroupMemberID == 0 || old.SearchGroupItemID != 1)
                continue;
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
    return InStage("OfflineDocCX", [&] {
        CTarget<COfflineDocAccessor> target(*this, m_target->GetOfflineDocTable());
        Legacy::CLegacyTableReader<Legacy::COfflineDocRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        COfflineDocAccessor row;
        while (reader.MoveNext() == S_OK) {
            const Legacy::COfflineDocRow& old = reader.GetRow();
            if (old.OfflineDocItemID == 0)
                continue;
            row.CaseItemID = TargetCase();
            row.OfflineDocItemID = old.OfflineDocItemID;
            row.TranscriptItemID = old.TranscriptItemID;
            row.IsInactive = old.IsInactive;
            row.ComputerName = old.ComputerName;
            if (target.Insert(row))
                Raise(m_counters.offlineDocs, row.OfflineDocItemID);
        }
        return true;
    });
}

} // namespace KestrinConv
