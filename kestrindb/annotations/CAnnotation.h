#pragma once
// Annotations as the case object model holds them: the common base of transcript annotations,
// exhibit annotations and annotation filters, and the transcript annotation (kind 1), which is
// built from an annotation table record or from a packed buffer as annotations travel in
// replication messages. Issue tags are an owned CIssueIDList that follows issue events.
//
// Packed form (little-endian, no alignment): id (4), transcript file name and a zero, start
// point (4), end point (4), the packed issue-id list (16-bit count, 32-bit ids), date (4),
// comment, user name and attachment, each followed by a zero.
#include "kestrindb/annotations/AnnotationRecord.h"
#include "kestrindb/core/IssueIDList.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinPlacement.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CGenericAnnotation {
public:
    enum Kind : int32_t { eUnplaced = 0, eTranscript = 1, eExhibit = 2 };

    CGenericAnnotation() = default;
    virtual ~CGenericAnnotation() = default;
    CGenericAnnotation(const CGenericAnnotation&) = delete;
    CGenericAnnotation& operator=(const CGenericAnnotation&) = delete;

    // A deep copy; none for a filter.
    virtual std::unique_ptr<CGenericAnnotation> Clone() const = 0;
    virtual bool IsBlank() const = 0;
    virtual bool IsEmpty() const = 0;
    // The comment with every TAB, LF and CR turned into a space; empty for a filter.
    virtual CString GetCommentLine() const = 0;
    virtual uint32_t GetDate() const = 0;
    // Appends each id of the list this annotation's list does not hold; the given list's count.
    virtual int AddIssues(const CIssueIDList& ids) = 0;
    virtual const CString& GetAttachment() const = 0;

    int32_t GetKind() const { return m_nKind; }
    uint32_t GetId() const { return m_nID; }
    CIssueIDList* GetIssueList() const { return m_pIssueIDs.get(); }
    const CString& GetUser() const { return m_strUser; }
    const CString& GetComment() const { return m_strComment; }
    bool GetFollowUp() const { return m_bFollowUp != 0; }

    int32_t m_nKind = eUnplaced;
    uint32_t m_nID = 0;
    uint32_t m_nDate = 0; // packed CDate
    std::unique_ptr<CIssueIDList> m_pIssueIDs;
    CString m_strUser;
    CString m_strComment;
    CString m_strAttachment;
    uint8_t m_bFollowUp = 0;
    uint8_t m_bImportance = 0;
    uint8_t m_bCitationComment = 0;
    int32_t m_nWeight = 0;
    int32_t m_nFlags = 0;
};

// What an exhibit annotation (kind 2) shows the annotation set; the exhibit code supplies the
// class.
class IExhibitAnnotation : public CGenericAnnotation {
public:
    IExhibitAnnotation() { m_nKind = eExhibit; }
    virtual int32_t GetExhibitFileId() const = 0;
    virtual int32_t GetFirstOrder() const = 0;
    virtual int32_t GetSecondOrder() const = 0;
    virtual RECT GetRect() const = 0;
};

// Whatever names the user of a new annotation.
class IAnnotationUserSource {
public:
    virtual ~IAnnotationUserSource() = default;
    virtual CString GetUserName() const = 0;
};

class CAnnotation : public CGenericAnnotation {
public:
    // Tag of the record constructor that leaves the cached location empty.
    struct SWithoutCachedLocation {};

    // Kind 0, no issue list.
    CAnnotation() = default;
    // From the packed form, kind 1; the attachment only when the buffer goes on after the user.
    CAnnotation(size_t length, const uint8_t* buffer);
    // From an annotation table record, kind 1, taking over the issue list.
    CAnnotation(const SAnnotationRecord& record, const CString& user, const CString& transcriptFile,
                const CString& transcriptTitle, std::unique_ptr<CIssueIDList> issues);
    CAnnotation(SWithoutCachedLocation, const SAnnotationRecord& record, const CString& user,
                const CString& transcriptFile, const CString& transcriptTitle,
                std::unique_ptr<CIssueIDList> issues);
    // Kind 1 with an empty issue list and the source's user name.
    explicit CAnnotation(const IAnnotationUserSource& source);

    std::unique_ptr<CGenericAnnotation> Clone() const override;
    bool IsBlank() const override;
    bool IsEmpty() const override;
    CString GetCommentLine() const override;
    uint32_t GetDate() const override { return m_nDate; }
    int AddIssues(const CIssueIDList& ids) override;
    const CString& GetAttachment() const override { return m_strAttachment; }

    // Whether the last packed form read ended before its fixed fields (those keep their values).
    bool WasShort() const { return m_bShort; }
    std::vector<uint8_t> Pack() const;
    void FillRecord(SAnnotationRecord& record) const;
    // Takes over the issue list, or a new empty one without; the comment (empty without); the
    // attachment only when given.
    void SetDetails(uint32_t date, std::unique_ptr<CIssueIDList> issues, const CString* comment,
                    const CString* attachment);
    // The points as given (not reordered).
    void SetLocation(const CTranscriptRange& range, const CString& transcriptFile, int32_t transcriptId);
    void SetRange(const CTranscriptPoint& start, const CTranscriptPoint& end) { m_range.SetOrdered(start, end); }
    void SetAttachment(const CString* text)
    {
        if (text)
            m_strAttachment = *text;
    }
    void SetCachedLocation(const CString& text) { m_strCachedLocation = text; }
    void SetFollowUp(bool on) { m_bFollowUp = on ? 1 : 0; }
    void SetImportance(bool on) { m_bImportance = on ? 1 : 0; }
    void SetCitationComment(bool on) { m_bCitationComment = on ? 1 : 0; }
    void SetWeight(int32_t weight) { m_nWeight = weight; }
    void SetFlags(int32_t flags) { m_nFlags = flags; }

    // The first or last issue id; 0 without one.
    uint32_t GetFirstOrLastIssue(bool first) const;
    // 0 when the ranges do not overlap; else 1 with the overlap clipped to the line.
    int OverlapInLine(const CAnnotation& other, unsigned page, unsigned line, CTranscriptPoint& start,
                      CTranscriptPoint& end) const;
    static bool RangesOverlap(const CTranscriptRange& a, const CTranscriptRange& b);
    static bool IsRangeEmpty(const CTranscriptRange& r)
    {
        return r.GetStart().GetPacked() == 0 && r.GetEnd().GetPacked() == 0;
    }
    static bool RangesEqual(const CTranscriptRange& a, const CTranscriptRange& b)
    {
        return a.GetStart() == b.GetStart() && a.GetEnd() == b.GetEnd();
    }

    const CTranscriptRange& GetRange() const { return m_range; }
    int32_t GetTranscriptId() const { return m_nTranscriptID; }
    const CString& GetTranscriptFile() const { return m_strTranscriptFile; }
    const CString& GetTranscriptTitle() const { return m_strTranscriptTitle; }
    const CString& GetCachedLocation() const { return m_strCachedLocation; }

    CString m_strTranscriptTitle;
    int32_t m_nSortNumber = 0;
    int32_t m_nTranscriptID = 0;
    CTranscriptRange m_range;
    CString m_strTranscriptFile;
    CString m_strCachedLocation;

private:
    void FromRecord(const SAnnotationRecord& record, const CString& user, const CString& transcriptFile,
                    const CString& transcriptTitle, std::unique_ptr<CIssueIDList> issues);
    bool m_bShort = false;
};
