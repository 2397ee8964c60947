#pragma once
// A report (kind 5): one ReportCX row, the ids of its issues and of its users. Name is the
// report's text, FileBase its second text and Title its report name (the named node's three
// texts); ExtraText is what its record set passes in beside the row, the owner's short name.
#include "kestrinconverter/model/CIssueIDList.h"
#include "kestrinconverter/model/CKestrinNamedNode.h"
#include "kestrinconverter/model/KestrinRows.h"

#include <memory>
#include <string>
#include <vector>

namespace KestrinConv {

class CKestrinSearchGroup;
class CKestrinTranscript;

// Now as an automation date (local time, whole seconds).
double KestrinDateNow();

class CKestrinReport : public CKestrinNamedNode {
public:
    // What a report is made for (the constructor's source kind).
    static constexpr int32_t kSourceTranscript = 1;
    static constexpr int32_t kSourceSearchGroup = 2;
    // Tag of the transcript constructor that leaves the creation date at 0.
    struct SUndated {};

    CKestrinReport();
    // Kind 1 names a transcript, 2 a search group; any other leaves both ids 0.
    CKestrinReport(const std::string& extraText, int32_t sourceKind, uint32_t sourceId);
    // Under parent (not yet one of its children), dated now.
    CKestrinReport(const CKestrinTranscript& transcript, CKestrinNode* parent, const std::string& text,
                   const std::string& reportName);
    CKestrinReport(SUndated, const CKestrinTranscript& transcript, CKestrinNode* parent, const std::string& text,
                   const std::string& reportName);
    CKestrinReport(const CKestrinSearchGroup& group, CKestrinNode* parent, const std::string& text,
                   const std::string& reportName);
    CKestrinReport(const CReportRow& row, const std::string& extraText, std::unique_ptr<CIssueIDList> issueIds);
    ~CKestrinReport() override = default;

    // The row's fields, the text beside it and the issue list, which the report takes over.
    int FromRecord(const CReportRow& row, const std::string& extraText, std::unique_ptr<CIssueIDList> issueIds);
    // Every field the row holds except its case; UserID 0, UserList empty, texts cut to 127.
    int ToRecord(CReportRow& row) const;

    size_t SetStringList(const std::vector<std::string>& list);
    // A copy of the issue ids (null when there are none); the caller owns it.
    std::unique_ptr<CIssueIDList> GetIssueIds() const;
    void SetIssueIds(const CIssueIDList* list);
    const CIssueIDList* IssueIds() const { return m_issueIds.get(); }

    void CopyFrom(const CKestrinReport& other);
    // A copy under newParent (when given); withSiblings copies the following siblings too, and
    // withChildren the children, which the copy owns.
    CKestrinReport* Clone(bool withChildren, bool withSiblings, CKestrinNode* newParent) const;

    uint32_t CaseItemID = 0;
    uint32_t TranscriptID = 0;
    uint32_t SearchGroupID = 0;
    uint32_t AttachType = 1;
    uint32_t GroupByIssues = 2;
    uint32_t SortType = 0;
    uint32_t ReportType = 1;
    double CreationDate = 0;
    uint8_t AutoConflate = 0;
    uint8_t AutoSynonym = 0;
    uint8_t OnlyNonEmptyNotes = 0;
    std::string Description;
    std::string SearchTerm;
    std::string CommentText;
    std::string ExtraText;
    std::vector<std::string> StringList;
    uint32_t PrintFlags = 0;
    uint32_t QAPairs = 0;
    uint32_t LineLimit = 0;
    uint8_t IsEntireHighlight = 0;
    uint8_t IsLineLimit = 0;
    uint8_t IsQA = 0;
    uint32_t ReportFlags = 0;
    uint8_t OnlyFollowupFlags = 0;
    uint8_t AddImagePixels = 0;
    uint32_t PixelsX = 0;
    uint32_t PixelsY = 0;
    uint8_t ImageEntirePage = 0;
    uint8_t IncludeImageAnnots = 0;
    // The users of the report (UserListCX, item type 1).
    std::vector<uint32_t> UserIds;

protected:
    CKestrinNode* CopyMembers() const override;

private:
    std::unique_ptr<CIssueIDList> m_issueIds;
};

} // namespace KestrinConv
