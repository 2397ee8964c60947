/*
 * Builds reports for a transcript or a search group, moves them to and from their table row, and
 * copies them. FromRecord and ToRecord cover the row's fields, while the issue ids, ExtraText, the
 * user ids and the string list travel beside the row. CopyFrom carries the report's full state,
 * and CopyMembers wraps it so that the node base can clone a report without knowing its type. The
 * issue list has a single owner, so it is moved in from a record set and cloned everywhere else.
 */
#include "kestrinconverter/model/CKestrinReport.h"

#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "platform/ado/AdoVariant.h"
#include "platform/win/Utf8.h"

#include <ctime>

namespace KestrinConv {

double KestrinDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ado::DateParts parts;
    // tm counts years from 1900 and months from 0, so 124 and 0 stand for January 2024.
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.hour = local.tm_hour;
    parts.minute = local.tm_min;
    parts.second = local.tm_sec;
    return ado::OleDateFromParts(parts);
}

CKestrinReport::CKestrinReport()
{
    Kind = kReport;
    // A constructor that delegates here is dated now, unless it sets the date again afterwards.
    CreationDate = KestrinDateNow();
}

CKestrinReport::CKestrinReport(const std::string& extraText, int32_t sourceKind, uint32_t sourceId) : CKestrinReport()
{
    ExtraText = extraText;
    // At most one id is set: kind 1 with id 42 gives TranscriptID 42 and SearchGroupID 0, and kind
    // 2 gives the reverse.
    TranscriptID = sourceKind == kSourceTranscript ? sourceId : 0;
    SearchGroupID = sourceKind == kSourceSearchGroup ? sourceId : 0;
}

CKestrinReport::CKestrinReport(const CKestrinTranscript& transcript, CKestrinNode* parent, const std::string& text,
                               const std::string& reportName)
    : CKestrinReport(SUndated{}, transcript, parent, text, reportName)
{
    // The undated constructor has left the date at 0, so it is stamped once the rest is filled in.
    CreationDate = KestrinDateNow();
}

CKestrinReport::CKestrinReport(SUndated, const CKestrinTranscript& transcript, CKestrinNode* parent,
                               const std::string& text, const std::string& reportName)
{
    Kind = kReport;
    // Sets the upward link only; the report is not in the parent's child list until it is appended
    // there.
    Parent = parent;
    Name = text;
    Title = reportName;
    TranscriptID = transcript.ID;
}

CKestrinReport::CKestrinReport(const CKestrinSearchGroup& group, CKestrinNode* parent, const std::string& text,
                               const std::string& reportName)
{
    Kind = kReport;
    Parent = parent;
    Name = text;
    Title = reportName;
    // TranscriptID stays 0, which marks the report as made for a group and not for a transcript.
    SearchGroupID = group.ID;
    CreationDate = KestrinDateNow();
}

CKestrinReport::CKestrinReport(const CReportRow& row, const std::string& extraText,
                               std::unique_ptr<CIssueIDList> issueIds)
    : CKestrinReport()
{
    // Replaces the current date from the default constructor with the row's own.
    FromRecord(row, extraText, std::move(issueIds));
}

// Overwrites the row-backed fields and leaves Name, StringList and UserIds as they were. A field
// added to the row has to be added here, in ToRecord and in CopyFrom.
int CKestrinReport::FromRecord(const CReportRow& row, const std::string& extraText,
                               std::unique_ptr<CIssueIDList> issueIds)
{
    ID = row.ReportItemID;
    CaseItemID = row.CaseItemID;
    TranscriptID = row.TranscriptItemID;
    SearchGroupID = row.SearchGroupItemID;
    ReportType = row.ReportTypeID;
    AutoConflate = row.IsAutoConflate;
    AutoSynonym = row.IsAutoSynonym;
    OnlyNonEmptyNotes = row.IsOnlyNonEmptyNotes;
    AttachType = row.AttachTypeID;
    GroupByIssues = row.IsGroupByIssues;
    SortType = row.SortTypeID;
    CreationDate = row.CreationDate;
    SearchTerm = row.SearchTerm;
    CommentText = row.CommentText;
    Description = row.Description;
    Title = row.ReportName;
    QAPairs = row.QAPairs;
    LineLimit = row.LineLimit;
    // This and the other fields tested this way are reduced to 0 or 1, so any nonzero value reads
    // as 1; the flags above are taken as they come.
    IsEntireHighlight = row.IsEntireHighlight ? 1 : 0;
    IsLineLimit = row.IsLineLimit ? 1 : 0;
    IsQA = row.IsQA ? 1 : 0;
    PrintFlags = row.PrintFlags;
    OnlyFollowupFlags = row.OnlyFollowupFlags ? 1 : 0;
    ReportFlags = row.Flags;
    AddImagePixels = row.AddImagePixels ? 1 : 0;
    PixelsX = row.PixelsX;
    PixelsY = row.PixelsY;
    ImageEntirePage = row.ImageEntirePage ? 1 : 0;
    IncludeImageAnnots = row.IncludeImageAnnots ? 1 : 0;
    ExtraText = extraText;
    // Frees the list held before; a null argument leaves the report without issue ids.
    m_issueIds = std::move(issueIds);
    return 1;
}

// CaseItemID is not written, so the row keeps whatever the caller put there. The issue ids,
// ExtraText and UserIds are not written either and have to be saved separately.
int CKestrinReport::ToRecord(CReportRow& row) const
{
    row.ReportItemID = ID;
    row.UserID = 0;
    row.TranscriptItemID = TranscriptID;
    row.SearchGroupItemID = SearchGroupID;
    row.ReportTypeID = ReportType;
    row.IsAutoConflate = AutoConflate;
    row.IsAutoSynonym = AutoSynonym;
    row.IsOnlyNonEmptyNotes = OnlyNonEmptyNotes;
    row.AttachTypeID = AttachType;
    row.IsGroupByIssues = GroupByIssues;
    row.SortTypeID = SortType;
    row.CreationDate = CreationDate;
    // Only the row's text is cut; the report keeps its full text, so a long one comes back shorter
    // after a save and a reload.
    row.SearchTerm = Utf8Left(SearchTerm, CReportRow::kTextWidth);
    row.CommentText = Utf8Left(CommentText, CReportRow::kTextWidth);
    row.Description = Utf8Left(Description, CReportRow::kTextWidth);
    row.UserList.clear();
    row.ReportName = Utf8Left(Title, CReportRow::kTextWidth);
    row.QAPairs = QAPairs;
    row.LineLimit = LineLimit;
    row.IsEntireHighlight = IsEntireHighlight;
    row.IsLineLimit = IsLineLimit;
    row.IsQA = IsQA;
    row.PrintFlags = PrintFlags;
    row.OnlyFollowupFlags = OnlyFollowupFlags;
    row.Flags = ReportFlags;
    row.AddImagePixels = AddImagePixels;
    row.PixelsX = PixelsX;
    row.PixelsY = PixelsY;
    row.ImageEntirePage = ImageEntirePage;
    row.IncludeImageAnnots = IncludeImageAnnots;
    return 1;
}

size_t CKestrinReport::SetStringList(const std::vector<std::string>& list)
{
    StringList = list;
    return StringList.size();
}

std::unique_ptr<CIssueIDList> CKestrinReport::GetIssueIds() const
{
    // Changes to the returned list do not reach the report; they have to be handed back through
    // SetIssueIds.
    return m_issueIds ? m_issueIds->Clone() : nullptr;
}

void CKestrinReport::SetIssueIds(const CIssueIDList* list)
{
    // The clone is made before the old list is freed, so passing the report's own IssueIds()
    // works.
    m_issueIds = list ? list->Clone() : nullptr;
}

// Hides the base version and calls it first for the node and name members. A field left out here
// is silently lost from clones.
void CKestrinReport::CopyFrom(const CKestrinReport& other)
{
    CKestrinNamedNode::CopyFrom(other);
    CaseItemID = other.CaseItemID;
    TranscriptID = other.TranscriptID;
    SearchGroupID = other.SearchGroupID;
    AttachType = other.AttachType;
    GroupByIssues = other.GroupByIssues;
    SortType = other.SortType;
    ReportType = other.ReportType;
    CreationDate = other.CreationDate;
    AutoConflate = other.AutoConflate;
    AutoSynonym = other.AutoSynonym;
    OnlyNonEmptyNotes = other.OnlyNonEmptyNotes;
    Description = other.Description;
    SearchTerm = other.SearchTerm;
    CommentText = other.CommentText;
    ExtraText = other.ExtraText;
    StringList = other.StringList;
    PrintFlags = other.PrintFlags;
    QAPairs = other.QAPairs;
    LineLimit = other.LineLimit;
    IsEntireHighlight = other.IsEntireHighlight;
    IsLineLimit = other.IsLineLimit;
    IsQA = other.IsQA;
    ReportFlags = other.ReportFlags;
    OnlyFollowupFlags = other.OnlyFollowupFlags;
    AddImagePixels = other.AddImagePixels;
    PixelsX = other.PixelsX;
    PixelsY = other.PixelsY;
    ImageEntirePage = other.ImageEntirePage;
    IncludeImageAnnots = other.IncludeImageAnnots;
    UserIds = other.UserIds;
    // The list cannot be shared between two owners, so the copy gets its own.
    SetIssueIds(other.m_issueIds.get());
    Kind = kReport;
}

CKestrinNode* CKestrinReport::CopyMembers() const
{
    auto* copy = new CKestrinReport;
    copy->CopyFrom(*this);
    // Value1 and Extra are not part of CopyFrom, so assigning one report to another leaves them
    // alone while a clone has them.
    copy->Value1 = Value1;
    copy->Extra = Extra;
    return copy;
}

namespace {
// One node: with its subtree, or its own members alone.
CKestrinNode* CloneOne(const CKestrinNode& node, bool withChildren, CKestrinNode* newParent)
{
    // The false keeps the node's following siblings out; Clone below walks those itself and would
    // otherwise copy them twice.
    if (withChildren)
        return node.Clone(false, newParent);
    CKestrinNode* copy = node.CloneAlone();
    // Without a new parent, the link stays as CloneAlone left it.
    if (newParent)
        copy->Parent = newParent;
    return copy;
}
} // namespace

CKestrinReport* CKestrinReport::Clone(bool withChildren, bool withSiblings, CKestrinNode* newParent) const
{
    // The cast holds because CopyMembers makes a CKestrinReport for a report. The siblings below
    // may be of other kinds, so they are handled as plain nodes.
    auto* head = static_cast<CKestrinReport*>(CloneOne(*this, withChildren, newParent));
    if (withSiblings) {
        CKestrinNode* tail = head;
        // Starts after this node, so earlier siblings are not copied: from B in the chain A, B, C
        // the result is B and C. Appending at the tail keeps their order.
        for (const CKestrinNode* s = Next; s; s = s->Next) {
            tail->Next = CloneOne(*s, withChildren, newParent);
            tail = tail->Next;
        }
    }
    return head;
}

} // namespace KestrinConv
