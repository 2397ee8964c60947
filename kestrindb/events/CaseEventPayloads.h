#pragma once
// The records that the change events of a case carry and the events of the content, annotation,
// issue, navigation-category, custom-property, case-information and word-index code that the
// case event log stores: plain values, as those parts of the program hand them over.
#include "CorvantisDB/connection/CZelEvent.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/issues/CIssueEvent.h"
#include "kestrindb/core/ContactInfo.h"
#include "kestrindb/core/ContentLocation.h"
#include "kestrindb/events/CAnnotEvent.h"
#include "kestrindb/annotations/KeyFactData.h"
#include "kestrindb/entries/TranscriptSummaryData.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>
#include <vector>


// The case information row as the active case reads it.
class CCaseInfoData {
public:
    virtual ~CCaseInfoData() = default;
    int32_t m_nCaseId = 0;
    int32_t m_nVersion = 0;
    int32_t m_nMinorVersion = 0;
    int32_t m_nFlags = 0;
    CString m_strGuid;
    uint32_t m_nAutoTagColor = 0;
};

// A custom property definition with its relations and entries.
class CCustPropDefinition {
public:
    CCustPropDefinition() = default;
    explicit CCustPropDefinition(uint32_t id) : m_nId(id) {}
    virtual ~CCustPropDefinition() = default;
    uint32_t m_nId = 0;
    CString m_strName;
    int32_t m_nType = 0;
    std::vector<int32_t> m_relations;
    std::vector<CString> m_entries;
};


// ---- events of the neighbouring code ----

class CNavigationCategoryEvent : public CZelEvent {
public:
    static constexpr int kClass = 16300;
    CNavigationCategoryEvent(int number, const CString& categoryId, int32_t contentId, uint32_t color,
                             int32_t contentType)
        : CZelEvent(kClass, number), m_strCategoryId(categoryId), m_nContentId(contentId), m_nColor(color),
          m_nContentType(contentType)
    {
    }
    CString m_strCategoryId;
    int32_t m_nContentId;
    uint32_t m_nColor;
    int32_t m_nContentType;
};

class CCustPropDefCtlrEvent : public CZelEvent {
public:
    static constexpr int kClass = 11600;
    CCustPropDefCtlrEvent(int number, const CCustPropDefinition& definition)
        : CZelEvent(kClass, number), m_definition(definition)
    {
    }
    CCustPropDefinition m_definition;
    int32_t m_nTrailingA = 0;
    int32_t m_nTrailingB = 0;
};

namespace kst {
class CCaseInfoCtlrEvent : public CZelEvent {
public:
    static constexpr int kClass = 9800;
    CCaseInfoCtlrEvent(int number, uint32_t flags, const CCaseInfoData* info)
        : CZelEvent(kClass, number), m_nFlags(flags), m_pInfo(info ? std::make_unique<CCaseInfoData>(*info) : nullptr)
    {
    }
    uint32_t m_nFlags;
    std::unique_ptr<CCaseInfoData> m_pInfo;
};
} // namespace kst

class CWordIndexEvent : public CZelEvent {
public:
    static constexpr int kClass = 9200;
    CWordIndexEvent(int eventClass, int number) : CZelEvent(eventClass, number) {}
    CZelEvent* Clone() const override { return new CWordIndexEvent(*this); }
    int32_t m_nValue = 0;
};
