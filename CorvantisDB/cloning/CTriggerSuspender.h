#pragma once
// Disables a table's triggers (the trigger objects of its schema description) while it lives,
// each in the way of the database's engine, which also gives the statement that enables it
// again.
#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>
#include <vector>

class CCorvantisDB;

class CTriggerSuspender {
public:
    CTriggerSuspender(CCorvantisDB* database, uint32_t tableId);
    CTriggerSuspender(const CTriggerSuspender&) = delete;
    CTriggerSuspender& operator=(const CTriggerSuspender&) = delete;
    ~CTriggerSuspender();

    // Enables the disabled triggers again and forgets them; a second call does nothing.
    void Restore();
    // False when a trigger could not be disabled.
    bool IsOk() const { return m_bOk; }
    const std::vector<CString>& GetSuspendedNames() const { return m_names; }

private:
    bool m_bOk = true;
    std::vector<CString> m_names;
    std::vector<std::string> m_resume; // the statement that enables each trigger again
    CCorvantisDB* m_pDB;
    uint32_t m_nTableId;
};
