#pragma once
// The contact details of a character of the case, work or home: nine texts filled from the
// Character table's columns (Phone ... CountryRegion, or HomePhone ... HomeCountryRegion).
#include "platform/mfc/CString.h"

class CContactInfo {
public:
    CContactInfo() = default;
    CContactInfo(const CContactInfo&) = default;
    CContactInfo& operator=(const CContactInfo&) = default;
    virtual ~CContactInfo() = default;

    // All nine texts equal, compared case-sensitively.
    bool operator==(const CContactInfo& other) const
    {
        return m_strPhone == other.m_strPhone && m_strFax == other.m_strFax && m_strCell == other.m_strCell &&
               m_strEmail == other.m_strEmail && m_strStreetAddress == other.m_strStreetAddress &&
               m_strCity == other.m_strCity && m_strStateProvince == other.m_strStateProvince &&
               m_strPostalCode == other.m_strPostalCode && m_strCountryRegion == other.m_strCountryRegion;
    }
    bool operator!=(const CContactInfo& other) const { return !(*this == other); }

    CString m_strPhone;
    CString m_strFax;
    CString m_strCell;
    CString m_strEmail;
    CString m_strStreetAddress;
    CString m_strCity;
    CString m_strStateProvince;
    CString m_strPostalCode;
    CString m_strCountryRegion;
};
