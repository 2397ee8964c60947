/*
 * Passes a user's number and name to the case's user table, logging and returning false when there
 * is no table or it refuses.
 */
#include "legacyimport/CKestrinProjectConverter.h"

#include "platform/devkitcx/CCXLogger.h"

bool CKestrinProjectConverter::AddUser(uint32_t number, const std::string& name)
{
    if (!m_pCaseUsers) {
        CXLogPPError("Failed to open VXN user table.");
        return false;
    }
    if (!m_pCaseUsers->AddUser(number, name)) {
        CXLogPPError("Failed to add new user to case database.");
        return false;
    }
    return true;
}
