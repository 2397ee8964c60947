#pragma once
// The change event of the issue class, carrying the issue it is about, and its form that
// announces a re-sorting of the issues.
#include "CorvantisDB/connection/CZelEvent.h"
#include "kestrindb/core/CSimpleIssueData.h"

class CIssueEvent : public CZelEvent {
public:
    static constexpr int kClass = 17400;
    // The event numbers these constructors give.
    static constexpr int kDeleted = 9;
    static constexpr int kSorted = 4;

    // An issue deleted: only its id is known.
    explicit CIssueEvent(uint32_t issueId) : CZelEvent(kClass, kDeleted) { m_data.m_nIssueId = issueId; }
    // An event about no one issue.
    static CIssueEvent ByNumber(int number) { return CIssueEvent(SByNumber{}, number); }
    CIssueEvent(uint32_t issueId, const CString& name, uint32_t color, int number, int32_t numberA, int32_t numberB,
                const CString& numbering)
        : CZelEvent(kClass, number)
    {
        m_data.m_nIssueId = issueId;
        m_data.m_strName = name;
        m_data.m_nColor = color;
        m_data.m_nNumberA = numberA;
        m_data.m_nNumberB = numberB;
        m_data.m_strNumbering = numbering;
    }
    ~CIssueEvent() override = default;
    // Clone stays the base's: a copy made through it is a plain event of the same class and
    // number, without the issue.

    const CSimpleIssueData& GetIssue() const { return m_data; }

    CSimpleIssueData m_data;

protected:
    struct SByNumber {};
    CIssueEvent(SByNumber, int number) : CZelEvent(kClass, number) {}
};

class CSortIssueEvent : public CIssueEvent {
public:
    CSortIssueEvent() : CIssueEvent(SByNumber{}, kSorted) {}
};
