#pragma once
// The flat description of one issue (id, name, colour, numbering) that issue change events and
// key fact records carry.
#include "platform/mfc/CString.h"

#include <cstdint>

class CSimpleIssueData {
public:
    CSimpleIssueData() = default;
    CSimpleIssueData(const CSimpleIssueData&) = default;
    CSimpleIssueData& operator=(const CSimpleIssueData&) = default;
    virtual ~CSimpleIssueData() = default;

    int32_t m_nIssueId = -1;
    CString m_strName;
    uint32_t m_nColor = 0;
    // Taken over from the event or record that fills the value and carried as they are.
    int32_t m_nNumberA = 0;
    int32_t m_nNumberB = 0;
    CString m_strNumbering;
    CString m_strGuid = "Make GUID";
};
