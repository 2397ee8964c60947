// The document's switches kept in the repository: repository-wide options and the per-user
// options among a user's preferences, stored as "TRUE" and "FALSE".
#include "qvadmin/document/CAdminDoc.h"

#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbException.h"

using QVFC::LString;

namespace {

// Reads and writes yes/no switches through m_pRepository, turning numbers into text on the way in
// and text into 1 or 0 on the way out. With no repository, the two int readers give the caller's
// fallback and the writers answer true with nothing stored. A repository exception makes a read
// answer 0 or false and a write answer false. HasAuthDomain differs: it asks m_pUserFactory and
// reads no option.
constexpr const char* kTrue = "TRUE";
constexpr const char* kFalse = "FALSE";

// Only the word itself counts, in upper or lower case: "true" gives 1, while "1", "yes" and an
// empty string give 0.
int IsTrue(const LString& value)
{
    return value.CompareNoCase(kTrue) == 0 ? 1 : 0;
}

} // namespace

int CAdminDoc::readBoolOptionFromRepository(const LString& name, int fallback)
{
    CXLogPPDebug("CAdminDoc::readBoolOptionFromRepository");
    // The fallback covers only the absence of a repository. If GetOption throws, the answer is 0
    // even when the caller passed 1.
    if (!m_pRepository)
        return fallback;
    LString value = kFalse;
    try {
        value = m_pRepository->GetOption(name);
    } catch (const QVDB::Exception& e) {
        OnRepositoryException(e);
        value = kFalse;
    }
    return IsTrue(value);
}

bool CAdminDoc::writeBoolOptionToRepository(const LString& name, int value)
{
    CXLogPPDebug("CAdminDoc::writeBoolOptionToRepository");
    if (!m_pRepository)
        return true;
    try {
        // Any nonzero value is stored as the same word, so a 5 written here reads back as 1.
        m_pRepository->AddOption(name, value ? kTrue : kFalse, false);
    } catch (const QVDB::Exception& e) {
        OnRepositoryException(e);
        return false;
    }
    return true;
}

int CAdminDoc::GetDontShowCBStatus(int user, const LString& name, int fallback)
{
    CXLogPPDebug("CAdminDoc::GetDontShowCBStatus");
    if (!m_pRepository)
        return fallback;
    LString value = kFalse;
    try {
        // Going through uint32_t first stops sign extension where unsigned long has 64 bits: -1
        // becomes 4294967295 on every platform.
        value = m_pRepository->GetOption(static_cast<unsigned long>(static_cast<uint32_t>(user)), name);
    } catch (const QVDB::Exception& e) {
        OnRepositoryException(e);
        value = kFalse;
    }
    return IsTrue(value);
}

bool CAdminDoc::writeDontShowToDB(int user, const LString& name, int value)
{
    CXLogPPDebug("CAdminDoc::writeDontShowToDB");
    if (!m_pRepository)
        return true;
    try {
        // The user number must be converted exactly as in GetDontShowCBStatus, or a negative one
        // would be written under one key and read under another.
        m_pRepository->AddOption(static_cast<unsigned long>(static_cast<uint32_t>(user)), name,
                                 value ? kTrue : kFalse, false);
    } catch (const QVDB::Exception& e) {
        OnRepositoryException(e);
        return false;
    }
    return true;
}

bool CAdminDoc::IsCaseDefaultManaged()
{
    CXLogPPDebug("CAdminDoc::IsCaseDefaultManaged");
    LString value = kFalse;
    // Asked only by the dialogs of an open document; without a repository there is no option.
    if (!m_pRepository)
        return false;
    try {
        value = m_pRepository->GetOption("DefaultManagedKey");
    } catch (const QVDB::Exception& e) {
        // Not a lost connection: the dialogs asking go on with "not managed".
        CXLogPPErrorF("Failed to get option DEFAULTMANAGEDKEY: %s", QVDB::ExceptionLogText(e).c_str());
        value = kFalse;
    }
    return IsTrue(value) != 0;
}

bool CAdminDoc::HasAuthDomain()
{
    if (!m_pUserFactory)
        return false;
    return !m_pUserFactory->GetAuthDomain(false).empty();
}
