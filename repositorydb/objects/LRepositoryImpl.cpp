/*
 * Loads the single repository row, decides whether its schema version is acceptable, and reads and
 * writes options and session settings. Init drives the loading: ReadRepositoryRow fills the name,
 * version and identifiers, and _CheckVersion then uses those members, so the row has to be read
 * first. Options live in two tables, one keyed by option name for the whole repository and one
 * holding rows per user, where the presence of a row is the value. The queries share this object's
 * one open result, so each must be closed before another is opened.
 */
#include "repositorydb/objects/LRepositoryImpl.h"

#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/MachineIdentity.h"
#include "repositorydb/model/QvdbCipher.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/schema/RepClientQuerySets.h"
#include "repositorydb/schema/RepWebSessionQuerySets.h"
#include "repositorydb/schema/RepositoryDefaults.h"
#include "repositorydb/schema/RepositoryUpgradeRules.h"

using QVFC::LIdent;
using QVFC::LScopedLock;
using QVFC::LString;

namespace NGDB {

namespace {
LString Enciphered(const LString& value, bool encipher)
{
    return encipher ? QVDB::db_encrypt(value, 64) : value;
}

// An option whose key or value holds a NUL is refused before anything is removed: the engines
// store no NUL, and the cipher would end the value there. The value is not shown, as it may be
// a secret.
bool OptionHoldsNoNul(const LString& key, const LString& value)
{
    if (!NameHoldsNoNul("option name", key))
        return false;
    if (value.find('\0') == std::string::npos)
        return true;
    CXLogPPErrorF("The value of the option \"%s\" holds a NUL character and is not stored.", key.c_str());
    return false;
}
} // namespace

LRepositoryImpl::LRepositoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

LRepositoryImpl::~LRepositoryImpl()
{
    CXLogPPInfoF("Releasing memory for repository %s", m_ident.ToBase32String().c_str());
}

// Returns whether the row could be read. A version that is not accepted does not give false:
// _CheckVersion throws, and the handler below converts the exception.
bool LRepositoryImpl::Init(std::shared_ptr<IDatabaseUpgradeCallBack> callback)
{
    try {
        const bool read = ReadRepositoryRow();
        // Without the row there is no version to check: an upgrade must never be offered for
        // a database that is not a readable repository.
        if (read) {
            // Rules made for clients that are only seeking repositories mark a locate operation; a
            // version difference is then logged and the check is skipped. Without a callback this
            // is false, and the check runs with default rules.
            const bool locating =
                callback &&
                dynamic_cast<CRepositoryDBUpgradeRulesForClientsSeekingRepositories*>(
                    callback->GetRules().get());
            if (locating) {
                if (m_nMajor != RepositoryDefaults::kVersion || m_nMinor != RepositoryDefaults::kMinorVersion)
                    CXLogPPWarnF("We are bypassing schema validation so that we don't need to prompt or auto-upgrade "
                                 "during a locate operation. Expected: %d.%d DB: %d.%d",
                                 RepositoryDefaults::kVersion, RepositoryDefaults::kMinorVersion, m_nMajor, m_nMinor);
            } else {
                _CheckVersion(m_nMajor, m_nMinor, callback);
            }
        }
        Close();
        return read;
    } catch (...) {
        ConvertCurrentExceptionToUnknown("LRepositoryImpl::Init");
    }
}

// Runs the upgrade decision through the database and throws if it fails. Init passes the version
// members by reference, so a change the upgrade makes to major or minor shows in GetMajorVersion
// and GetMinorVersion.
void LRepositoryImpl::_CheckVersion(int& major, int& minor, std::shared_ptr<IDatabaseUpgradeCallBack> callback)
{
    // A caller without a callback is treated as a tertiary client, so the steps below always have
    // a callback to work with.
    if (!callback)
        callback = std::make_shared<IDatabaseUpgradeCallBackDefault>(
            std::make_shared<CRepositoryDBUpgradeRulesForTertiaryClients>());
    callback->SetRemoteAccess(IsAccessedRemotely());
    // The rules get the name read from the row; it has to be set before Upgrade, which receives
    // the same callback.
    if (auto* rules = dynamic_cast<CBaseRepositoryDBUpgradeRules*>(callback->GetRules().get()))
        rules->m_strRepositoryName = m_strName;
    CRepositoryDB* db = GetRepositoryDB();
    bool ok = false;
    if (db) {
        // The lock covers the upgrade only and is released before the message is built and thrown.
        LScopedLock lock(GetDatabaseLock());
        ok = db->Upgrade(major, minor, callback);
    }
    if (!ok) {
        const std::string message =
            callback ? callback->GetMessageText()
                     : std::string("An error occurred while attempting to gain access to the repository for version "
                                   "verification.");
        QVDB::ThrowApplEx("IRepository::_CheckVersion", 16, 0, message.c_str());
    }
}

// Takes the first row of the table and then the authentication mode. On false the name, version
// and identifiers keep their earlier values.
bool LRepositoryImpl::ReadRepositoryRow()
{
    if (!DoOpen("SELECT r_name, r_version, R_MINORVERSION, r_uid, r_qvc_uid FROM QVRepository")) {
        CXLogPPError("LRepositoryImpl::Init - Failed to open repository table.");
        Close();
        return false;
    }
    if (!MoveFirst()) {
        CXLogPPDebug("LRepositoryImpl::Init - No rows in repository table");
        Close();
        return false;
    }
    m_nMajor = static_cast<int>(GetFieldLong("R_VERSION"));
    m_nMinor = static_cast<int>(GetFieldLong("R_MINORVERSION"));
    GetFieldLString("R_NAME", m_strName);
    m_ident = LIdent(static_cast<int>(GetFieldLong("R_UID")));
    LString upgrade;
    // Cleared first, so that a missing or empty column leaves no identifier from an earlier read;
    // a text that is not valid hex is cleared again below, so nothing half-parsed stays.
    m_upgradeIdent.Clear();
    if (GetFieldLString("R_QVC_UID", upgrade) == 1 && !upgrade.empty() && !m_upgradeIdent.SetFromHex(upgrade.c_str()))
        m_upgradeIdent.Clear();
    // This has to come before ReadAuthMode, because GetOption opens its own query on this same
    // object.
    Close();
    m_nAuthMode = ReadAuthMode();
    return true;
}

// Maps the option text to a mode without regard to case, so "Kerberos" and "kerberos" are the
// same. A missing option reads as an empty text and gives the default, as does an unknown word.
// The result is kept in m_nAuthMode, so a later change of the option shows only after the row is
// read again.
int LRepositoryImpl::ReadAuthMode()
{
    const LString mode = GetOption(LString("auth_mode"));
    if (mode.CompareNoCase("insecure") == 0)
        return eAuthInsecure;
    if (mode.CompareNoCase("negotiate") == 0)
        return eAuthNegotiate;
    if (mode.CompareNoCase("kerberos") == 0)
        return eAuthKerberos;
    return eAuthDefault;
}

// Returns the stored text as it is, with no deciphering here, so a value added with encipher set
// comes back enciphered. A missing key gives an empty text, the same as a stored empty value.
LString LRepositoryImpl::GetOption(const LString& key)
{
    try {
        LString value;
        {
            LScopedLock lock(GetDatabaseLock());
            if (DoOpen("SELECT ro_value FROM QVRepOptions WHERE ro_key = ?", {_variant_t(key)}) &&
                MoveFirst()) {
                // If several rows hold the key, the last one delivered wins.
                while (!IsEOF()) {
                    GetFieldLString("RO_VALUE", value);
                    MoveNext();
                }
            }
        }
        Close();
        return value;
    } catch (...) {
        ConvertCurrentException("LRepositoryImpl::GetOption");
    }
}

bool LRepositoryImpl::AddOption(const LString& key, const LString& value, bool encipher)
{
    if (!OptionHoldsNoNul(key, value))
        return false;
    // Removing first keeps one row per key, since the insert does not replace an existing one.
    RemoveOption(key);
    return Execute("INSERT INTO QVRepOptions ( ro_key, ro_value ) VALUES ( ?, ? )",
                   {_variant_t(key), _variant_t(Enciphered(value, encipher))});
}

bool LRepositoryImpl::RemoveOption(const LString& key)
{
    return Execute("DELETE FROM QVRepOptions WHERE ro_key = ?", {_variant_t(key)});
}

// Answers "TRUE" or "FALSE" and never the text that was stored. A row "REPD:" plus the name turns
// on that one option, while a single row starting with "REPQ:" turns on every name for the user. A
// query that cannot be opened counts as 0 and gives "FALSE".
LString LRepositoryImpl::GetOption(unsigned long user, const LString& name)
{
    try {
        // The number is bound as a signed 32-bit value, so 4294967295 is sought as -1. AddOption
        // converts in the same way, and the two must stay alike for a row to be found again.
        const _variant_t id(static_cast<long>(static_cast<int32_t>(user)));
        long count = 0;
        {
            LScopedLock lock(GetDatabaseLock());
            if (DoOpen("SELECT count(*) as Count FROM QVUserPref WHERE (up_value LIKE 'REPD:%' AND up_value = ? AND "
                       "up_uuid = ?) OR (up_value LIKE 'REPQ:%' AND up_uuid = ?)",
                       {_variant_t(LString("REPD:") + name), id, id}) &&
                MoveFirst()) {
                while (!IsEOF()) {
                    count = GetFieldLong("COUNT");
                    MoveNext();
                }
            }
        }
        Close();
        return LString(count > 0 ? "TRUE" : "FALSE");
    } catch (...) {
        ConvertCurrentException("LRepositoryImpl::GetOption");
    }
}

bool LRepositoryImpl::AddOption(unsigned long user, const LString& name, const LString& value, bool encipher)
{
    // The option is read by its row's presence alone, so a false value is stored as no row; a
    // true one replaces any earlier row. The stored layout keeps the name in up_value.
    if (!OptionHoldsNoNul(name, value))
        return false;
    const _variant_t id(static_cast<long>(static_cast<int32_t>(user)));
    const _variant_t stored(LString("REPD:") + name);
    // If the old row cannot be removed, the call ends here, so that a false value is not reported
    // as stored while the row still reads as true.
    if (!Execute("DELETE FROM QVUserPref WHERE up_uuid = ? AND up_value = ?", {id, stored}))
        return false;
    LString upper = value;
    upper.MakeUpper();
    // "false" in any case, "0" and an empty value end with the delete alone. Any other text, even
    // "no", makes a row and reads back as "TRUE". A "REPQ:" row is not touched, so the option can
    // still read as true after a false value.
    if (upper.empty() || upper == "FALSE" || upper == "0")
        return true;
    return Execute("INSERT INTO QVUserPref ( up_uuid, up_key, up_value ) VALUES ( ?, ?, ? )",
                   {id, _variant_t(Enciphered(value, encipher)), stored});
}

bool LRepositoryImpl::Store()
{
    if (!NameHoldsNoNul("repository name", m_strName))
        return false;
    // There is no condition because the table holds one row; with more, all of them would get the
    // name.
    return Execute("UPDATE QVRepository SET r_name = ?;", {_variant_t(m_strName)});
}

QVFC::TPtr<QVDB::IUserSessionManager> LRepositoryImpl::GetUserSessionManager()
{
    return m_pDatabase ? m_pDatabase->GetUserSessionManager() : QVFC::TPtr<QVDB::IUserSessionManager>();
}

// True for no session as well as for one, counted for this machine's identity, the user and the
// case. Without a database there is nothing to count and the answer is also true.
bool LRepositoryImpl::HasSingleSession(const LIdent& caseIdent, const LIdent& user)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return true;
    const int32_t userId = static_cast<int32_t>(user.ToULong());
    const int32_t caseId = static_cast<int32_t>(caseIdent.ToULong());
    LScopedLock lock(GetDatabaseLock());
    CRepWebSessionAccessQuerySet sessions(db);
    return sessions.CountByTokenUserAndCase(GetMachineIdentity().c_str(), &userId, &caseId) <= 1;
}

bool LRepositoryImpl::SetSessionTimeout(int seconds)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    LScopedLock lock(GetDatabaseLock());
    CSessionTimeoutOptionQuerySet timeout(db);
    return timeout.SetSessionTimeout(seconds);
}

// Without a database the default timeout is returned, whereas SetSessionTimeout reports false.
int LRepositoryImpl::GetSessionTimeout()
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return RepositoryOptionKeys::kDefaultSessionTimeout;
    LScopedLock lock(GetDatabaseLock());
    CSessionTimeoutOptionQuerySet timeout(db);
    return timeout.GetSessionTimeout();
}

} // namespace NGDB
