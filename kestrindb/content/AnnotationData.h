#pragma once
// The records annotation rows pass through: a content item with a location, the data of one
// annotation row without its id, and the annotation with its id, names and issues. The five
// raw coordinates and the display place are the location's; a content id of 0 means none.
#include "kestrindb/core/ContentLocation.h"
#include "kestrindb/core/IssueIDList.h"
#include "kestrindb/core/KestrinDBHelpers.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <utility>
#include <vector>

class CTXFile;

class CContentLocatableItem : public CContentLocation {
public:
    ~CContentLocatableItem() override = default;
    // "page:line" of the display place.
    virtual CString GetDisplayLocationText() const;
    // Start and end as printed pages and lines of the transcript file: "page:line - page:line".
    virtual CString GetLocationRangeText(const CTXFile& pages) const;
    virtual bool IsTranscriptLocation() const = 0;
};

class CAnnotationBaseData : public CContentLocatableItem {
public:
    CAnnotationBaseData() = default;
    // Copy, so the representative text and the issue lists start empty.
    CAnnotationBaseData(const CAnnotationBaseData& other);
    CAnnotationBaseData& operator=(const CAnnotationBaseData& other) { return Assign(other); }
    ~CAnnotationBaseData() override = default;

    // "page:line" of the display place for a transcript annotation, else its page.
    CString GetDisplayLocationText() const override;
    CString GetLocationRangeText(const CTXFile& pages) const override;
    bool IsTranscriptLocation() const override { return m_nTranscriptId != 0; }
    virtual CAnnotationBaseData& Assign(const CAnnotationBaseData& other);

    // Everything but the representative text, the issue lists and the location's hilites.
    void Copy(const CAnnotationBaseData& other);
    // The first content id set, in the order transcript (0), document (12), research (20),
    // pleading (19); false when none is.
    bool GetContentItem(int& dataType, uint32_t& id) const;
    // The same with the kinds 13, 15, 17 and 16.
    bool GetContentItemKind(int& kind, uint32_t& id) const;
    // Data types other than 0, 12, 19 and 20 store nothing.
    void SetContentId(int dataType, uint32_t id);
    // A non-zero status marks the date not set and keeps the value.
    void SetDate(const COleDateTime& date, int status);
    const COleDateTime& GetDate() const { return m_dtDateTime; }
    // 0 when the date is not set.
    uint32_t GetDateAsCDate() const;
    // 0, or a packing that is no date, leaves the date not set; the time is midnight.
    void SetDateFromCDate(uint32_t packed);
    void CopyLocation(const CContentLocation& location);
    bool IsDateSet() const { return m_dtDateTime.GetStatus() == COleDateTime::valid; }
    void SetDateValidity(bool valid);
    bool HasAutoTag() const { return m_nAutoTagId != 0; }
    // No date, but both a comment and an attachment.
    bool IsUndatedWithCommentAndAttachment() const;
    // The overlap of two transcript annotations' stretches, clipped to the line the window
    // names; false unless both lie in transcripts and their stretches meet.
    bool GetTranscriptOverlap(const CAnnotationBaseData& other, const CTranscriptPoint& window,
                              CTranscriptPoint& start, CTranscriptPoint& end) const;

    // Empty, or 0, for an index out of range.
    CString GetIssueName(int index) const;
    int GetIssueNameCount() const { return static_cast<int>(m_issueNames.size()); }
    uint32_t GetIssueId(int index) const;
    int32_t GetPrimaryIssue() const { return m_nPrimaryIssue; }
    bool AddIssueName(const CString& name, uint32_t id);
    // Both lists from texts whose pieces each end at "#|$" (a last piece without one is not
    // taken); an id piece that is no decimal number gives 0.
    void SetIssueListsFromText(const CString& names, const CString& ids);

    uint32_t m_nTranscriptId = 0;
    uint32_t m_nDocumentId = 0;
    uint32_t m_nPleadingId = 0;
    uint32_t m_nResearchId = 0;
    uint32_t m_nUserId = 0;
    COleDateTime m_dtDateTime;
    CString m_strComments;
    CString m_strAttachment;
    bool m_bFollowUp = false;
    CString m_strRepresentativeText;
    bool m_bQuickMark = false;
    int32_t m_nPrimaryIssue = -1;
    uint32_t m_nAutoTagId = 0;
    int32_t m_nType = 0;
    std::vector<CString> m_issueNames;
    std::vector<uint32_t> m_issueIds;
};

class CAnnotationData : public CAnnotationBaseData {
public:
    CAnnotationData() = default;
    CAnnotationData(const CAnnotationData& other);
    CAnnotationData& operator=(const CAnnotationData& other) { return Assign(other); }
    ~CAnnotationData() override = default;

    using CAnnotationBaseData::Assign;
    virtual CAnnotationData& Assign(const CAnnotationData& other);
    // Copy, then the id, the names and the issue id list; the pairs stay.
    void AssignData(const CAnnotationData& other);

    uint32_t m_nAnnotationId = 0;
    CString m_strContentName;
    CString m_strUserName;
    CIssueIDList m_issueIdList{true};
    std::vector<std::pair<uint32_t, CString>> m_issuePairs;
};
