#pragma once
// The flat description of one issue that issue change events and key fact records carry.
#include "platform/mfc/CString.h"

#include <cstdint>

class CSimpleIssueData {
public:
    // The GUID text of an issue whose GUID is still to be made.
    static constexpr const char* kMakeGuid = "Make GUID";

    CSimpleIssueData() = default;
    CSimpleIssueData(const CSimpleIssueData&) = default;
    CSimpleIssueData& operator=(const CSimpleIssueData&) = default;
    virtual ~CSimpleIssueData() = default;

    uint32_t m_nIssueId = 0xFFFFFFFFu; // not known
    CString m_strName;
    uint32_t m_nColor = 0;
    // Taken over from the event or record that fills the value and carried along.
    int32_t m_nNumberA = 0;
    int32_t m_nNumberB = 0;
    CString m_strNumbering;
    CString m_strGuid = kMakeGuid;
};
