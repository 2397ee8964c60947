#pragma once
// A directory object named by its distinguished name: the base of the directory user and group.
#include "platform/mfc/CString.h"

namespace ActiveDirectory {

class CAdObject {
public:
    CAdObject() = default;
    explicit CAdObject(const CString& distinguishedName) : m_sDistinguishedName(distinguishedName) {}
    virtual ~CAdObject() = default;
    CAdObject(const CAdObject&) = default;
    CAdObject& operator=(const CAdObject&) = default;

    CString GetDistinguishedName() const { return m_sDistinguishedName; }
    void SetDistinguishedName(const CString& dn) { m_sDistinguishedName = dn; }

protected:
    CString m_sDistinguishedName;
};

} // namespace ActiveDirectory
