#pragma once
// What an annotation listing wants, held in the shape of an annotation: issues it must share,
// text its comment must contain, users, attachment mode, comment and follow-up requirements, a
// transcript group whose documents it must belong to, and for transcript annotations a file
// name, a range to overlap or a transcript that passes at once.
#include "kestrindb/annotations/CAnnotation.h"

#include <vector>

class CContentsTXGroup;

class CFilterAnnot : public CGenericAnnotation {
public:
    enum AttachMode : int32_t { eAnyAttachment = 1, eWithAttachment = 2, eWithoutAttachment = 3 };

    // Kind 1: the range and file name, no issue filter, no user list, the group.
    CFilterAnnot(const CTranscriptRange& range, const CString& transcriptFile, const CContentsTXGroup* group);
    // Kind 1: transcript annotations of this transcript pass; no other test.
    explicit CFilterAnnot(int32_t transcriptId);
    // Kind 0: the issue filter is on when a list is given (taken over); users are not owned and
    // must outlive the filter.
    CFilterAnnot(uint32_t date, std::unique_ptr<CIssueIDList> issues, const CString* commentText,
                 const std::vector<CString>* userNames, int32_t attachMode, bool onlyWithComment,
                 const CContentsTXGroup* group, bool onlyFollowUp);

    std::unique_ptr<CGenericAnnotation> Clone() const override { return nullptr; }
    bool IsBlank() const override { return true; }
    bool IsEmpty() const override { return true; }
    CString GetCommentLine() const override { return CString(); }
    uint32_t GetDate() const override { return m_nDate; }
    int AddIssues(const CIssueIDList&) override { return 0; }
    const CString& GetAttachment() const override { return m_strAttachment; }

    // Whether the annotation passes the filter.
    bool Accepts(const CGenericAnnotation& annotation) const;

    const std::vector<CString>* m_pUserNames = nullptr;
    int32_t m_nAttachMode = eAnyAttachment;
    int32_t m_bOnlyWithComment = 0;
    int32_t m_bOnlyFollowUp = 0;
    uint8_t m_bFilterByIssues = 0;
    const CContentsTXGroup* m_pGroup = nullptr;
    int32_t m_nTranscriptID = 0;
    CTranscriptRange m_range;
    CString m_strTranscriptFile;
};
