// Stages 8 to 14 of the 5.0x conversion: annotations with their exhibits, search-group
// settings, reports with their user lists, issue lists, results, table-of-contents entries and
// issue settings.
#include "kestrinconverter/convert/CKestrin50xConverter.h"

#include "kestrinconverter/tables/CTOCEntryTable.h"
#include "kestrinconverter/tables/CUserListTable.h"

namespace KestrinConv {

bool CKestrin50xConverter::ConvertAnnotations()
{
    return CopyAnnotations(m_counters.annotations);
}

bool CKestrin50xConverter::ConvertSearchGroupSettings()
{
    // The settings 1 and 2 of the new database's default groups take the old values.
    return CopySearchGroupSettings(m_counters.groupSettings, 2);
}

bool CKestrin50xConverter::ConvertReports()
{
    return CopyReports(m_counters.reports, [&](const Legacy::CReportRow& old) {
        // A report whose users cannot be stored keeps its row.
        if (!SetReportUsers(old.UserList, old.ReportItemID))
            Warn("cannot store the users of report " + std::to_string(old.ReportItemID));
    });
}

bool CKestrin50xConverter::SetReportUsers(const std::string& userList, uint32_t reportId)
{
    CUserListTable* table = m_target ? m_target->GetUserListTable() : nullptr;
    if (!table)
        return false;
    // An empty list gives the report to every converted user. A full-length text (127
    // characters) is a list like any other: the old converter gave such a report to everyone.
    const std::vector<std::string> names = userList.empty() ? m_userNames : SplitUserList(userList);
    return table->SaveItemUsersByNames(TargetCase(), reportId, CUserListTable::kItemReport, names);
}

bool CKestrin50xConverter::ConvertIssueLists()
{
    return CopyIssueLists(m_counters.issueLists);
}

bool CKestrin50xConverter::ConvertResults()
{
    return CopyResults(m_counters.results);
}

bool CKestrin50xConverter::ConvertTOCEntries()
{
    return InStage("TranscriptTOCEntryCX", [&] {
        CTarget<CTOCEntryRow> target(*this, m_target->GetTOCEntryTable());
        Legacy::CLegacyTableReader<Legacy::CTOCEntryRow50> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        // First pass: which entry lies in which transcript. The 7.0 ids are 20 above the old
        // ones, and so are the parents that name old entries.
        CEntryParents parents;
        int32_t result = S_OK;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CTOCEntryRow50& old = reader.GetRow();
            if (old.TOCEntryItemID != 0)
                parents.Add(old.TOCEntryItemID, old.TranscriptItemID);
        }
        CTOCEntryRow row;
        for (result = reader.MoveFirst(); result == S_OK; result = reader.MoveNext()) {
            const Legacy::CTOCEntryRow50& old = reader.GetRow();
            if (old.TOCEntryItemID == 0)
                continue;
            row.dwProjID = TargetCase();
            row.dwID = old.TOCEntryItemID + kEntryIdShift;
            row.dwEntryType = old.EntryTypeID == kOldEntryType ? kNewEntryType : old.EntryTypeID;
            row.dwParentsID = parents.NewParent(old.ParentItemID, old.TranscriptItemID);
            row.dwTopRaw = TranscriptPoint(old.PageIndex, old.LineNumber, 0);
            row.dwBottomRaw = TranscriptPoint(old.PageIndex, old.LineNumber, 255);
            row.dwTranscriptID = old.TranscriptItemID;
            row.dwPubExhibitId = 0;
            row.nAction = 0;
            row.szEntry = old.EntryTitle;
            row.szMetaData = old.MetaData;
            if (target.Append(row))
                Raise(m_counters.entries, row.dwID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertIssueSettings()
{
    return CopyIssueSettings(m_counters.issueSettings);
}

} // namespace KestrinConv
