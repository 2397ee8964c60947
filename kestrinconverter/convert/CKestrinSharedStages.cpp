// The stages whose rules the 5.0x and 5.5x layouts share: users, search groups, issues, folders,
// transcripts, offline documents, annotations with their exhibits, search-group settings,
// reports, issue lists, results and issue settings.
#include "kestrinconverter/convert/CKestrinConverterBase.h"

#include "kestrinconverter/tables/CAnnotationTable.h"
#include "kestrinconverter/tables/CFolderTable.h"
#include "kestrinconverter/tables/CIssueSettingsTable.h"
#include "kestrinconverter/tables/CIssueTable.h"
#include "kestrinconverter/tables/CIssuesListTable.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/CReportTable.h"
#include "kestrinconverter/tables/CResultTable.h"
#include "kestrinconverter/tables/CSearchGroupSettingsTable.h"
#include "kestrinconverter/tables/CSearchGroupTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tables/CUserTable.h"

namespace KestrinConv {

bool CKestrinConverterBase::CopyUsers(uint32_t& counter, const std::function<void(const Legacy::CUserRow&)>& stored)
{
    // The first user takes the place of the new database's default user, the others are
    // added; a database without that row gets the first user added too.
    bool first = true;
    return CopyStage<Legacy::CUserRow>("UserCX", m_target->GetUserTable(), [&](const auto& old, auto& target) {
        if (old.UserID == 0)
            return;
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
        bool written = false;
        if (over) {
            target.Current() = row;
            written = target.WriteCurrent();
        } else {
            written = target.Insert(row);
        }
        if (written) {
            if (stored)
                stored(old);
            Raise(counter, old.UserID);
        }
    });
}

bool CKestrinConverterBase::CopySearchGroups(uint32_t& counter, uint32_t lastDefault)
{
    return CopyStage<Legacy::CSearchGroupRow>(
        "SearchGroupCX", m_target->GetSearchGroupTable(), [&](const auto& old, auto& target) {
        if (old.SearchGroupItemID == 0)
            return;
        // The new database's default groups stay as they are.
        if (old.SearchGroupItemID <= lastDefault) {
            Raise(counter, old.SearchGroupItemID);
            return;
        }
        CSearchGroupAccessor row;
        row.dwProjID = TargetCase();
        row.dwID = old.SearchGroupItemID;
        row.IsVisible = old.IsVisible;
        row.szDescription = old.Description;
        if (target.Insert(row))
            Raise(counter, row.dwID);
    });
}

bool CKestrinConverterBase::CopyIssues(uint32_t& counter)
{
    return CopyStage<Legacy::CIssueRow>("IssueCX", m_target->GetIssueTable(), [&](const auto& old, auto& target) {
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
            Raise(counter, old.IssueItemID);
    });
}

bool CKestrinConverterBase::CopyFolders(uint32_t& counter)
{
    return CopyStage<Legacy::CFolderRow>("FolderCX", m_target->GetFolderTable(), [&](const auto& old, auto& target) {
        // The ids below 20 are the new database's own folders.
        if (old.FolderItemID < 20)
            return;
        CFolderAccessor row;
        row.dwProjID = TargetCase();
        row.dwID = old.FolderItemID;
        row.dwMayContain = old.ContentsTypeID;
        row.dwFolderID = old.ParentFolderItemID;
        row.szDescription = old.FolderName;
        if (target.Insert(row))
            Raise(counter, row.dwID);
    });
}

template <typename Row>
bool CKestrinConverterBase::CopyTranscripts(uint32_t& counter, std::vector<uint32_t>* stored)
{
    CTranscriptAccessor row;
    return CopyStage<Row>("TranscriptCX", m_target->GetTranscriptTable(), [&](const auto& old, auto& target) {
        if (old.TranscriptItemID == 0)
            return;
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
        if (!target.Insert(row))
            return;
        if (stored)
            stored->push_back(row.dwID);
        Raise(counter, row.dwID);
    });
}
template bool CKestrinConverterBase::CopyTranscripts<Legacy::CTranscriptRow50>(uint32_t&, std::vector<uint32_t>*);
template bool CKestrinConverterBase::CopyTranscripts<Legacy::CTranscriptRow55>(uint32_t&, std::vector<uint32_t>*);

bool CKestrinConverterBase::CopyOfflineDocs(uint32_t& counter)
{
    COfflineDocAccessor row;
    return CopyStage<Legacy::COfflineDocRow>(
        "OfflineDocCX", m_target->GetOfflineDocTable(), [&](const auto& old, auto& target) {
        if (old.OfflineDocItemID == 0)
            return;
        row.CaseItemID = TargetCase();
        row.OfflineDocItemID = old.OfflineDocItemID;
        row.TranscriptItemID = old.TranscriptItemID;
        row.IsInactive = old.IsInactive;
        row.ComputerName = old.ComputerName;
        if (target.Insert(row))
            Raise(counter, row.OfflineDocItemID);
    });
}

bool CKestrinConverterBase::CopyAnnotations(uint32_t& counter)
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
            if (target.Append(row))
                Raise(counter, row.dwID);
        }
        return true;
    });
}

bool CKestrinConverterBase::CopySearchGroupSettings(uint32_t& counter, uint32_t lastDefault)
{
    return CopyStage<Legacy::CSearchGroupSettingsRow>(
        "SearchGroupSettingsCX", m_target->GetSearchGroupSettingsTable(), [&](const auto& old, auto& target) {
        const uint32_t id = old.SearchGroupSettingsItemID;
        if (id == 0)
            return;
        bool stored = false;
        // The settings of the new database's default groups take the old values; each is
        // looked for from the first row, so that a miss does not hide the later ones.
        if (id <= lastDefault && target.Find(id)) {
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
            Raise(counter, id);
    });
}

bool CKestrinConverterBase::CopyReports(uint32_t& counter, const std::function<void(const Legacy::CReportRow&)>& stored)
{
    KestrinConv::CReportRow row;
    return CopyStage<Legacy::CReportRow>("ReportCX", m_target->GetReportTable(), [&](const auto& old, auto& target) {
        if (old.ReportItemID == 0)
            return;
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
            return;
        if (stored)
            stored(old);
        Raise(counter, row.ReportItemID);
    });
}

bool CKestrinConverterBase::CopyIssueLists(uint32_t& counter)
{
    KestrinConv::CIssuesListRow row;
    return CopyStage<Legacy::CIssuesListRow>(
        "IssuesListCX", m_target->GetIssuesListTable(), [&](const auto& old, auto& target) {
        if (old.IssueListItemID == 0)
            return;
        row.CaseItemID = TargetCase();
        row.IssueListItemID = old.IssueListItemID;
        row.IssueItemID = old.IssueItemID;
        row.IssueListID = old.IssueListID;
        row.ReportItemID = old.ReportItemID;
        if (target.Insert(row))
            Raise(counter, row.IssueListItemID);
    });
}

bool CKestrinConverterBase::CopyResults(uint32_t& counter)
{
    return CopyStage<Legacy::CResultRow>("ResultCX", m_target->GetResultTable(), [&](const auto& old, auto& target) {
        if (old.ResultItemID == 0)
            return;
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
            Raise(counter, row.ResultItemID);
    });
}

bool CKestrinConverterBase::CopyIssueSettings(uint32_t& counter)
{
    return CopyStage<Legacy::CIssueSettingsRow>(
        "IssueSettingsCX", m_target->GetIssueSettingsTable(), [&](const auto& old, auto& target) {
        const uint32_t id = old.IssueSettingsItemID;
        if (id == 0)
            return;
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
            Raise(counter, id);
    });
}

} // namespace KestrinConv
