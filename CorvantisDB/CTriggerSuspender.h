#pragma once
// Disables a table's triggers (the trigger objects of its schema description) while it lives.
// PostgreSQL disables them in place; SQLite cannot, so each trigger's definition is kept and
// the trigger dropped, then made again from the kept definition when the suspender restores.
#include "platform/mfc/CString.h"

#include <cstdint>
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
    std::vector<CString> m_definitions; // SQLite: the CREATE TRIGGER text of each name
    CCorvantisDB* m_pDB;
    uint32_t m_nTableId;
};
