#pragma once
// The error texts an import collects for the person, kept until cleared.
#include "platform/mfc/CString.h"

#include <vector>

class CErrorStringArrayHelper {
public:
    virtual ~CErrorStringArrayHelper() = default;
    virtual bool HasErrors() const { return m_bHasErrors; }
    // Null while nothing was added since the last clear.
    virtual const std::vector<CString>* GetErrors() const { return m_bHasErrors ? &m_errors : nullptr; }
    virtual void ClearErrors()
    {
        m_errors.clear();
        m_bHasErrors = false;
    }
    virtual void AddError(const CString& text)
    {
        m_errors.push_back(text);
        m_bHasErrors = true;
    }

private:
    std::vector<CString> m_errors;
    bool m_bHasErrors = false;
};
