// Stages 8 to 14 of the 5.0x conversion: annotations with their exhibits, search-group
// settings, reports with their user lists, issue lists, results, table-of-contents entries and
// issue settings.
#include "kestrinconverter/convert/CKestrin50xConverter.h"

#include "kestrinconverter/tables/CAnnotationTable.h"
#include "kestrinconverter/tables/CIssueSettingsTable.h"
#include "kestrinconverter/tables/CIssuesListTable.h"
#include "kestrinconverter/tables/CReportTable.h"
#include "kestrinconverter/tables/CResultTable.h"
#include "kestrinconverter/tables/CSearchGroupSettingsTable.h"
#include "kestrinconverter/tables/CTOCEntryTable.h"
#include "kestrinconverter/tables/CUserListTable.h"
#include "platform/devkitcx/CCXLogger.h"

#include <unordered_map>
#include <unordered_set>

namespace KestrinConv {

bool CKestrin50xConverter::ConvertAnnotations()
{
    return InStage("AnnotationCX", [&] {
        // The old exhibits and exhibit lists are read once: an annotation's attachment is the
        // description of the exhibit of its first list row (in the list table's order) whose
        // exhibit exists.
        Legacy::CLegacyTableReader<Legacy::CExhibitRow> exhibits;
        Legacy::CLegacyTableReader<Legacy::CExhibitListRow> lists;
        if (!OpenSource(exhibits) || !OpenSource(lists))
            return false;
        std::unordered_map<uint32_t, std::string> descriptions;
        while (exhibits.MoveNext() == S_OK)
            descriptions.try_emplace(exhibits.GetRow().ExhibitItemID, exhibits.GetRow().ExhibitDescription);
        exhibits.Close();
        std::unordered_map<uint32_t, const std::string*> attachments;
        while (lists.MoveNext() == S_OK) {
            const Legacy::CExhibitListRow& list = lists.GetRow();
            if (list.ExhibitItemID == 0 || attachments.count(list.ExhibitListID))
                continue;
            const auto exhibit = descriptions.find(list.ExhibitItemID);
            if (exhibit != descriptions.end())
                attachments.emplace(list.ExhibitListID, &exhibit->second);
        }
        lists.Close();

        CTarget<CAnnotationAccessor> target(*this, m_target->GetAnnotationTable());
        Legacy::CLegacyTableReader<Legacy::CAnnotationRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        CAnnotationAccessor row;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CAnnotationRow& old = reader.GetRow();
            if (old.AnnotationItemID == 0)
                continue;
            row.dwProjID = TargetCase();
            row.dwID = old.AnnotationItemID;
            row.dwUserID = old.UserID;
            row.dwFileID = old.TranscriptItemID;
            row.dwStartPoint = old.StartPoint;
            row.dwEndPoint = old.EndPoint;
            row.dwDate = old.Chronology;
            row.szComment = old.Comments;
            row.FollowUp = row.Importance = row.CitationComment = 0;
            row.Weight = row.Flags = 0;
            const auto attachment = attachments.find(old.AnnotationItemID);
            if (attachment != attachments.end())
                row.Attachment = *attachment->second;
            else
                row.Attachment.clear();
            row.CachedLocationStr.clear();
            if (target.Insert(row))
                Raise(m_counters.annotations, row.dwID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertSearchGroupSettings()
{
    return InStage("SearchGroupSettingsCX", [&] {
        CTarget<KestrinConv::CSearchGroupSettingsRow> target(*this, m_target->GetSearchGroupSettingsTable());
        Legacy::CLegacyTableReader<Legacy::CSearchGroupSettingsRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CSearchGroupSettingsRow& old = reader.GetRow();
            const uint32_t id = old.SearchGroupSettingsItemID;
            if (id == 0)
                continue;
            bool stored = false;
            // The settings 1 and 2 of the new database's default groups take the old values.
            if ((id == 1 || id == 2) && target.Find(id)) {
                KestrinConv::CSearchGroupSettingsRow& row = target.Current();
                row.UserID = old.UserID;
                row.SearchGroupItemID = old.SearchGroupItemID;
                row.IsInWordIndex = old.IsInWordIndex;
                row.IsInSearch = old.IsInSearch;
                stored = target.WriteCurrent();
            } else {
                KestrinConv::CSearchGroupSettingsRow row;
                row.CaseItemID = TargetCase();
                row.SearchGroupSettingsItemID = id;
                row.UserID = old.UserID;
                row.SearchGroupItemID = old.SearchGroupItemID;
                row.IsInWordIndex = old.IsInWordIndex;
                row.IsInSearch = old.IsInSearch;
                stored = target.Insert(row);
            }
            if (stored)
                Raise(m_counters.groupSettings, id);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertReports()
{
    return InStage("ReportCX", [&] {
        CTarget<KestrinConv::CReportRow> target(*this, m_target->GetReportTable());
        Legacy::CLegacyTableReader<Legacy::CReportRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        KestrinConv::CReportRow row;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CReportRow& old = reader.GetRow();
            if (old.ReportItemID == 0)
                continue;
            row.CaseItemID = TargetCase();
            row.ReportItemID = old.ReportItemID;
            row.UserID = old.UserID;
            row.TranscriptItemID = old.TranscriptItemID;
            row.SearchGroupItemID = old.SearchGroupItemID;
            row.ReportTypeID = old.ReportTypeID;
            row.IsAutoConflate = old.IsAutoConflate;
            row.IsAutoSynonym = old.IsAutoSynonym;
            row.IsOnlyNonEmptyNotes = old.IsOnlyNonEmptyNotes;
            row.AttachTypeID = old.AttachTypeID;
            row.IsGroupByIssues = old.IsGroupByIssues;
            row.SortTypeID = old.SortTypeID;
            row.CreationDate = StorableDate(old.CreationDate, target.Name(), "CreationDate");
            row.SearchTerm = old.SearchTerm;
            row.CommentText = old.CommentText;
            row.Description = old.Description;
            // The names move to the user-list table.
            row.UserList.clear();
            row.ReportName = old.ReportName;
            row.QAPairs = old.QAPairs;
            row.LineLimit = old.LineLimit;
            row.IsEntireHighlight = old.IsEntireHighlight;
            row.IsLineLimit = old.IsLineLimit;
            row.IsQA = old.IsQA;
            row.PrintFlags = old.PrintFlags;
            row.OnlyFollowupFlags = row.AddImagePixels = row.ImageEntirePage = row.IncludeImageAnnots = 0;
            row.Flags = row.PixelsX = row.PixelsY = 0;
            if (!target.Insert(row))
                continue;
            // A report whose users cannot be stored keeps its row.
            if (!SetReportUsers(old.UserList, row.ReportItemID))
                CXLOG_REPORT(CXLOG_WARN, "The 5.0x conversion cannot store the users of report " +
                                             std::to_string(row.ReportItemID));
            Raise(m_counters.reports, row.ReportItemID);
        }
        return true;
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
    return InStage("IssuesListCX", [&] {
        CTarget<KestrinConv::CIssuesListRow> target(*this, m_target->GetIssuesListTable());
        Legacy::CLegacyTableReader<Legacy::CIssuesListRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        KestrinConv::CIssuesListRow row;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CIssuesListRow& old = reader.GetRow();
            if (old.IssueListItemID == 0)
                continue;
            row.CaseItemID = TargetCase();
            row.IssueListItemID = old.IssueListItemID;
            row.IssueItemID = old.IssueItemID;
            row.IssueListID = old.IssueListID;
            row.ReportItemID = old.ReportItemID;
            if (target.Insert(row))
                Raise(m_counters.issueLists, row.IssueListItemID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertResults()
{
    return InStage("ResultCX", [&] {
        CTarget<KestrinConv::CResultRow> target(*this, m_target->GetResultTable());
        Legacy::CLegacyTableReader<Legacy::CResultRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CResultRow& old = reader.GetRow();
            if (old.ResultItemID == 0)
                continue;
            KestrinConv::CResultRow row;
            row.CaseItemID = TargetCase();
            row.ResultItemID = old.ResultItemID;
            row.ReportItemID = old.ReportItemID;
            row.CreationDate = StorableDate(old.CreationDate, target.Name(), "CreationDate");
            row.ModifyDate = StorableDate(old.ModifyDate, target.Name(), "ModifyDate");
            row.IsReadOnly = old.IsReadOnly;
            row.szGUID = old.szGUID;
            row.szDescription = old.szDescription;
            row.szResultName = old.szResultName;
            row.szUser = old.szUser;
            bool stored = false;
            // The old result 1 takes the place of the new database's "Search".
            if (old.ResultItemID == 1 && target.Find(1)) {
                target.Current() = row;
                stored = target.WriteCurrent();
            } else {
                stored = target.Insert(row);
            }
            if (stored)
                Raise(m_counters.results, row.ResultItemID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertTOCEntries()
{
    return InStage("TranscriptTOCEntryCX", [&] {
        CTarget<CTOCEntryRow> target(*this, m_target->GetTOCEntryTable());
        Legacy::CLegacyTableReader<Legacy::CTOCEntryRow50> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        // First pass: which entry lies in which transcript. The 7.0 ids are 20 above the old
        // ones; a parent keeps its id only when it names an entry that is already 20 above an
        // old one of the same transcript.
        const auto pair = [](uint32_t id, uint32_t transcript) { return uint64_t{id} << 32 | transcript; };
        std::unordered_set<uint64_t> entries;
        std::unordered_map<uint32_t, uint32_t> firstTranscript;
        int32_t result = S_OK;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CTOCEntryRow50& old = reader.GetRow();
            if (old.TOCEntryItemID == 0)
                continue;
            entries.insert(pair(old.TOCEntryItemID, old.TranscriptItemID));
            firstTranscript.try_emplace(old.TOCEntryItemID, old.TranscriptItemID);
        }
        CTOCEntryRow row;
        for (result = reader.MoveFirst(); result == S_OK; result = reader.MoveNext()) {
            const Legacy::CTOCEntryRow50& old = reader.GetRow();
            if (old.TOCEntryItemID == 0)
                continue;
            const uint32_t parent = old.ParentItemID;
            uint32_t newParent = 0;
            if (parent != 0) {
                if (entries.count(pair(parent, old.TranscriptItemID))) {
                    newParent = parent + kEntryIdShift;
                } else {
                    const auto shifted = firstTranscript.find(parent - kEntryIdShift);
                    newParent = shifted == firstTranscript.end() || shifted->second == old.TranscriptItemID
                                    ? parent
                                    : parent + kEntryIdShift;
                }
            }
            row.dwProjID = TargetCase();
            row.dwID = old.TOCEntryItemID + kEntryIdShift;
            row.dwEntryType = old.EntryTypeID == kOldEntryType ? kNewEntryType : old.EntryTypeID;
            row.dwParentsID = newParent;
            row.dwTopRaw = TranscriptPoint(old.PageIndex, old.LineNumber, 0);
            row.dwBottomRaw = TranscriptPoint(old.PageIndex, old.LineNumber, 255);
            row.dwTranscriptID = old.TranscriptItemID;
            row.dwPubExhibitId = 0;
            row.nAction = 0;
            row.szEntry = old.EntryTitle;
            row.szMetaData = old.MetaData;
            if (target.Insert(row))
                Raise(m_counters.entries, row.dwID);
        }
        return true;
    });
}

bool CKestrin50xConverter::ConvertIssueSettings()
{
    return InStage("IssueSettingsCX", [&] {
        CTarget<KestrinConv::CIssueSettingsRow> target(*this, m_target->GetIssueSettingsTable());
        Legacy::CLegacyTableReader<Legacy::CIssueSettingsRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CIssueSettingsRow& old = reader.GetRow();
            const uint32_t id = old.IssueSettingsItemID;
            if (id == 0)
                continue;
            // 7.0 keeps one quick mark per user, which the old settings do not carry over.
            bool stored = false;
            if (id == 1 && target.Find(1)) {
                KestrinConv::CIssueSettingsRow& row = target.Current();
                row.UserID = old.UserID;
                row.IssueItemID = old.IssueItemID;
                row.IsActive = old.IsActive;
                row.IsQuickMark = 0;
                stored = target.WriteCurrent();
            } else {
                KestrinConv::CIssueSettingsRow row;
                row.CaseItemID = TargetCase();
                row.IssueSettingsItemID = id;
                row.UserID = old.UserID;
                row.IssueItemID = old.IssueItemID;
                row.IsActive = old.IsActive;
                row.IsQuickMark = 0;
                stored = target.Insert(row);
            }
            if (stored)
                Raise(m_counters.issueSettings, id);
        }
        return true;
    });
}

} // namespace KestrinConv
