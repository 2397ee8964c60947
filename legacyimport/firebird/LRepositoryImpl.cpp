/*
 * Reads the repository row into memory and keeps the repository-wide and per-user options in the
 * database. Each operation hands RunStatements a lambda that prepares its statements on the
 * transaction it is given, and the lambda's result becomes the method's result. ReadRow comes
 * first: it checks the version, then fills the name, version, identifier and authentication mode
 * that the getters answer from and that Store takes the name from. Options are not cached, so each
 * GetOption call queries the tables again.
 */
#include "legacyimport/firebird/LRepositoryImpl.h"

#include "foundation/text/LTrace.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/StatementRun.h"
#include "repositorydb/model/QvdbCipher.h"
#include "repositorydb/model/QvdbException.h"

#include <strings.h>

namespace FBDB {

namespace {
// Put before the option name in up_value, so that an option named lang is the row marked
// REPD:lang. Reading and writing must build the same marker, or stored options are no longer
// found.
constexpr const char* kUserOptionPrefix = "REPD:";
// Used in the error text alone; CheckVersion decides by the whole part of the version, not by
// comparing with this value.
constexpr float kExpectedVersion = 1.1f;

// Both AddOption overloads pass their value through here. The GetOption overloads give back the
// column's text as it stands, so a value stored enciphered is also returned enciphered.
QVFC::LString Stored(const QVFC::LString& value, bool encipher)
{
    return encipher ? QVDB::db_encrypt(value, 64) : value;
}
} // namespace

LRepositoryImpl::~LRepositoryImpl()
{
    QVFC::LTrace trace("LRepositoryImpl", "~LRepositoryImpl");
    trace.Test("Releasing memory for repository %s", m_ident.ToBase32String().c_str());
}

// Gives false without touching the members when the table has no row. The row goes into locals
// first, and the members are set after the version has passed.
bool LRepositoryImpl::ReadRow()
{
    return RunStatements(Handle("IRepository::Init"), "IRepository::Init", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT r_name, r_version, r_uid FROM QVRepository");
        st->Execute();
        if (!st->Fetch())
            return false;
        float version = 0;
        st->Get("R_VERSION", version);
        // Throws for a version that is not read, which leaves the lambda before any member is
        // assigned.
        CheckVersion(version);
        std::string name;
        std::string uid;
        st->Get("R_NAME", name);
        st->Get("R_UID", uid);
        st->Close();
        m_fVersion = version;
        m_strName = name;
        m_ident.AssignHex(uid.c_str());
        // Runs a query of its own through GetOption, in a RunStatements call nested in this one;
        // the row's statement is closed by then.
        m_nAuthMode = ReadAuthMode();
        return true;
    });
}

// The cast drops the fraction, so 1.1 and 2.9 pass as 1 and 2, while 0.9 becomes 0 and 3.0 stays
// 3, and both are refused.
void LRepositoryImpl::CheckVersion(float version)
{
    const int whole = static_cast<int>(version);
    if (whole == 1 || whole == 2)
        return;
    QVFC::LString text = FormatInCLocale("The repository version (%4.1f) is incompatible (expected %4.1f)",
                                         static_cast<double>(version), static_cast<double>(kExpectedVersion));
    // Limits the message to 255 characters before it goes into the exception.
    if (text.size() > 255)
        text.resize(255);
    QVDB::ThrowApplEx("IRepository::_CheckVersion", kIncompatibleVersion, 0, text.c_str());
}

// The option's text is compared without regard to case, so Kerberos and KERBEROS are the same. A
// missing option reads as empty text and, like an unknown word, ends in the default mode.
int LRepositoryImpl::ReadAuthMode()
{
    const QVFC::LString mode = GetOption(QVFC::LString("auth_mode"));
    if (strcasecmp(mode.c_str(), "insecure") == 0)
        return eAuthInsecure;
    if (strcasecmp(mode.c_str(), "negotiate") == 0)
        return eAuthNegotiate;
    if (strcasecmp(mode.c_str(), "kerberos") == 0)
        return eAuthKerberos;
    return eAuthDefault;
}

bool LRepositoryImpl::Store()
{
    return RunStatements(Handle("IRepository::Store"), "IRepository::Store", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // No WHERE clause is needed because the table holds a single row; with more rows this
        // would rename them all. The version and identifier are not written.
        st->Prepare("UPDATE QVRepository SET r_name = ?");
        st->Set(1, m_strName);
        st->Execute();
        return true;
    });
}

QVFC::LString LRepositoryImpl::GetOption(const QVFC::LString& key)
{
    return RunStatements(Handle("IRepository::GetOption"), "IRepository::GetOption", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT ro_value FROM QVRepOptions WHERE ro_key = ?");
        st->Set(1, key);
        st->Execute();
        std::string value;
        // Runs through all rows found, so the last one fetched wins if a key has several. Without
        // a row the value stays empty, which the caller can't tell from an option stored as empty
        // text.
        while (st->Fetch())
            st->Get("RO_VALUE", value);
        return QVFC::LString(value);
    });
}

bool LRepositoryImpl::AddOption(const QVFC::LString& key, const QVFC::LString& value, bool encipher)
{
    // One transaction: a failed insert leaves the old value, not no option at all.
    return RunStatements(Handle("IRepository::AddOption"), "IRepository::AddOption", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto remove = db_statement(m_database->GetDatabase(), tr);
        // Removes all rows of the key, so duplicates also shrink to the one row inserted below. A
        // key that is not there yet simply deletes nothing.
        remove->Prepare("DELETE FROM QVRepOptions WHERE ro_key = ?");
        remove->Set(1, key);
        remove->Execute();
        auto insert = db_statement(m_database->GetDatabase(), tr);
        insert->Prepare("INSERT INTO QVRepOptions (ro_key, ro_value) VALUES (?, ?)");
        insert->Set(1, key);
        insert->Set(2, Stored(value, encipher));
        insert->Execute();
        return true;
    });
}

QVFC::LString LRepositoryImpl::GetOption(unsigned long user, const QVFC::LString& name)
{
    return RunStatements(Handle("IRepository::GetOption"), "IRepository::GetOption", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // The columns hold the reverse of what their names suggest: up_value carries the marker
        // with the option's name and is searched, up_key carries the option's value and is
        // returned.
        st->Prepare("SELECT up_key FROM QVUserPref WHERE up_uuid = ? AND up_value = ?");
        // The user number is stored as text. The per-user AddOption makes the same cast and
        // conversion, so both sides arrive at the same text for a number.
        st->Set(1, db_int2text(static_cast<int32_t>(user)));
        st->Set(2, kUserOptionPrefix + name);
        st->Execute();
        std::string value;
        while (st->Fetch())
            st->Get("UP_KEY", value);
        return QVFC::LString(value);
    });
}

bool LRepositoryImpl::AddOption(unsigned long user, const QVFC::LString& name, const QVFC::LString& value,
                                bool encipher)
{
    return RunStatements(Handle("IRepository::AddOption"), "IRepository::AddOption", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        const QVFC::LString userText = db_int2text(static_cast<int32_t>(user));
        const QVFC::LString marker = kUserOptionPrefix + name;
        auto remove = db_statement(m_database->GetDatabase(), tr);
        // Limited by both user and marker, so the user's other options and other rows of this
        // table stay.
        remove->Prepare("DELETE FROM QVUserPref WHERE up_uuid = ? AND up_value = ?");
        remove->Set(1, userText);
        remove->Set(2, marker);
        remove->Execute();
        auto insert = db_statement(m_database->GetDatabase(), tr);
        insert->Prepare("INSERT INTO QVUserPref (up_uuid, up_key, up_value) VALUES (?, ?, ?)");
        insert->Set(1, userText);
        insert->Set(2, Stored(value, encipher));
        insert->Set(3, marker);
        insert->Execute();
        return true;
    });
}

// Gives true also when the key had no row. Per-user options of the same name are in another table
// and stay.
bool LRepositoryImpl::RemoveOption(const QVFC::LString& key)
{
    return RunStatements(Handle("IRepository::RemoveOption"), "IRepository::RemoveOption", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("DELETE FROM QVRepOptions WHERE ro_key = ?");
        st->Set(1, key);
        st->Execute();
        return true;
    });
}

} // namespace FBDB
