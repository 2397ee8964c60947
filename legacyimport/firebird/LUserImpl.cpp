// The user's own row, businesses, groups, group services and sessions.
#include "legacyimport/firebird/LUserImpl.h"

#include "foundation/text/LTrace.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

#include <stdexcept>

namespace FBDB {

// Keeps one user's row and the user's links to businesses, groups, group services and sessions.
// The statements written here are run by handing RunStatements a lambda, which prepares on the
// transaction it is given, binds parameters by position from 1 and executes. Business and session
// membership changes go to the handle's StoredProc instead. The rows are found through m_ident in
// its hexadecimal form, so the identifier must be set before a call. The list readers append to
// the caller's vector and do not clear it.
LUserImpl::~LUserImpl()
{
    QVFC::LTrace trace("LUserImpl", "~LUserImpl");
    trace.Test("Destroying QVDB::User object %s", m_strName.c_str());
}

// An UPDATE only: a new user is written by the factory's Add, not here. The logged-in column is
// not among those set, so storing a user leaves it as it was; Logoff changes it.
bool LUserImpl::Store()
{
    return RunStatements(Handle("IUser::Store"), "IUser::Store", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("UPDATE QVUser SET u_lastname = ?, u_firstname = ?, u_email = ?, u_username = ?, "
                    "u_password = ?, u_country = ?, u_state = ?, u_legacyguid = ? WHERE u_uid = ?");
        st->Set(1, m_strLastName);
        st->Set(2, m_strFirstName);
        st->Set(3, m_strEmail);
        st->Set(4, m_strUserName);
        // The password goes to the row in its encoded form, as GetEncoded gives it.
        st->Set(5, m_Password.GetEncoded());
        st->Set(6, m_strCountry);
        // The count comes first, then the character: 'A' is bound as the one-letter text "A".
        st->Set(7, std::string(1, m_cState));
        // A user without a legacy GUID gets NULL, not an empty text. In SQL a NULL equals nothing,
        // so such rows cannot match a comparison by GUID.
        if (m_strLegacyGuid.empty())
            st->SetNull(8);
        else
            st->Set(8, m_strLegacyGuid);
        st->Set(9, db_ident2hex(m_ident));
        st->Execute();
        return true;
    });
}

bool LUserImpl::Delete()
{
    // Both steps in one transaction: a failed row delete keeps the preferences.
    return RunStatements(Handle("IUser::Delete"), "IUser::Delete", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto prefs = db_statement(m_database->GetDatabase(), tr);
        // The inner handler exists for the name in the error: a failure here is raised under
        // IUser::RemovePref, while one of the row delete below is reported under IUser::Delete.
        try {
            prefs->Prepare("DELETE FROM QVUserPref WHERE up_uuid = ?");
            prefs->Set(1, db_ident2hex(m_ident));
            prefs->Execute();
        } catch (const ibpp::Exception& e) {
            ThrowIBPPEx("IUser::RemovePref", e);
        }
        auto row = db_statement(m_database->GetDatabase(), tr);
        row->Prepare("DELETE FROM QVUser WHERE u_uid = ?;");
        row->Set(1, db_ident2hex(m_ident));
        row->Execute();
        return true;
    });
}

// Clears the flag in the row and nothing else. Cases opened through this object keep their open
// flag and stay in its list until CloseCase is called for them.
void LUserImpl::Logoff()
{
    RunStatements(Handle("IUser::Logoff"), "IUser::Logoff", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("UPDATE QVUser SET u_loggedin = 0 WHERE u_uid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
    });
}

void LUserImpl::GetBusinesses(std::vector<QVDB::SBusinessEntry>& list)
{
    RunStatements(Handle("IUser::GetBusinesses"), "IUser::GetBusinesses", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // The inner join drops a link whose business row is gone, so each entry has both an
        // identifier and a display name column to read.
        st->Prepare("SELECT be_uid, be_displayname FROM QVBusinessEntityUser JOIN QVBusinessEntity "
                    "ON beu_beuid = be_uid WHERE beu_uuid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        while (st->Fetch()) {
            QVDB::SBusinessEntry entry;
            // Firebird turns unquoted column names into upper case, so the readers ask for BE_UID
            // although the query says be_uid.
            entry.m_ident = ReadHexIdent(*st, "BE_UID");
            entry.m_strDisplayName = ReadText(*st, "BE_DISPLAYNAME");
            list.push_back(entry);
        }
    });
}

bool LUserImpl::AddBusiness(const QVFC::LIdent& business)
{
    // Business first, user second. Both are LIdent, so swapped arguments would still compile.
    return Handle("StoredProc::AddBusinessUser").GetStoredProc().AddBusinessUser(business, m_ident);
}

bool LUserImpl::RemoveBusiness(const QVFC::LIdent& business)
{
    return Handle("StoredProc::RemoveBusinessUser").GetStoredProc().RemoveBusinessUser(business, m_ident);
}

void LUserImpl::GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list)
{
    RunStatements(Handle("IUser::GetQuarrels"), "IUser::GetQuarrels", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Type 1 is left out by inequality; a group whose type is NULL is left out too, since a
        // comparison with NULL is not true.
        st->Prepare("SELECT q_uid, q_name, q_type FROM QVQuarrelUser JOIN QVQuarrel ON qu_quid = q_uid "
                    "WHERE qu_uuid = ? AND q_type <> 1");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        while (st->Fetch())
            list.push_back(ReadQuarrelEntry(*st));
    });
}

bool LUserImpl::AddQuarrel(const QVFC::LIdent& group)
{
    return RunStatements(Handle("IUser::AddQuarrel"), "IUser::AddQuarrel", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("INSERT INTO QVQuarrelUser (qu_quid, qu_uuid) VALUES (?, ?)");
        // The two keys are stored differently: the group as a number, the user as hexadecimal
        // text. GroupNumber makes the first from the identifier.
        st->Set(1, GroupNumber(group));
        st->Set(2, db_ident2hex(m_ident));
        st->Execute();
        return true;
    });
}

// True means that the statement ran. Removing a user who is not a member deletes no row and still
// gives true.
bool LUserImpl::RemoveQuarrel(const QVFC::LIdent& group)
{
    return RunStatements(Handle("IUser::RemoveQuarrel"), "IUser::RemoveQuarrel", EAccess::eWrite,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Prepare("DELETE FROM QVQuarrelUser WHERE qu_quid = ? AND qu_uuid = ?");
                             st->Set(1, GroupNumber(group));
                             st->Set(2, db_ident2hex(m_ident));
                             st->Execute();
                             return true;
                         });
}

void LUserImpl::GetSessionQuarrels(const QVFC::LIdent& session, std::vector<QVDB::SQuarrelEntry>& list)
{
    RunStatements(Handle("IUser::GetSessionQuarrels"), "IUser::GetSessionQuarrels", EAccess::eRead,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      // A group is listed when the user belongs to it and it is linked to the
                      // session. The filter is narrower than that of GetQuarrels: a group of type
                      // 2 would be listed there but not here.
                      st->Prepare("SELECT q_uid, q_name, q_type FROM QVSessionQuarrel, QVQuarrelUser, QVQuarrel "
                                  "WHERE qu_quid = q_uid AND sq_quid = q_uid AND qu_uuid = ? AND sq_snuid = ? "
                                  "AND q_type = 0");
                      st->Set(1, db_ident2hex(m_ident));
                      st->Set(2, db_ident2hex(session));
                      st->Execute();
                      while (st->Fetch())
                          list.push_back(ReadQuarrelEntry(*st));
                  });
}

namespace {
// The first character of a service's type or state column: 0 for NULL; an empty text is no
// value the system writes.
char FirstCharacter(const ibpp::Statement& st, const char* column)
{
    std::string text;
    // Get returns true when the column is NULL, which is the reverse of a success flag.
    if (st.Get(column, text))
        return 0;
    // Without this check text[0] of an empty string would be 0 as well, and an empty column could
    // not be told from NULL.
    if (text.empty())
        throw std::runtime_error("empty service column");
    // Only the first character counts: "AB" gives 'A'.
    return text[0];
}
} // namespace

void LUserImpl::GetQuarrelServices(const QVFC::LIdent& group, std::vector<SServiceEntry>& list)
{
    RunStatements(Handle("IUser::GetQuarrelServices"), "IUser::GetQuarrelServices", EAccess::eRead,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      st->Prepare("SELECT s_uid, s_name, s_type, s_state FROM QVQuarrelUserService JOIN QVService "
                                  "ON s_uid = qus_suid WHERE qus_uuid = ? AND qus_quid = ?");
                      // The user is bound before the group here, while the insert and the delete
                      // of a service bind the group first. Follow the order of the question marks
                      // in each statement.
                      st->Set(1, db_ident2hex(m_ident));
                      st->Set(2, GroupNumber(group));
                      st->Execute();
                      while (st->Fetch()) {
                          SServiceEntry entry;
                          entry.m_strIdent = ReadText(*st, "S_UID");
                          entry.m_strName = ReadText(*st, "S_NAME");
                          entry.m_cType = FirstCharacter(*st, "S_TYPE");
                          entry.m_cState = FirstCharacter(*st, "S_STATE");
                          // The entry is appended after its four columns are read, so a row that
                          // raises is not added half filled.
                          list.push_back(entry);
                      }
                  });
}

// Grants one service to the user in one group. Membership is not checked in this method, and a
// refused insert raises instead of giving false.
bool LUserImpl::AddQuarrelService(const QVFC::LIdent& group, const QVFC::LString& service)
{
    return RunStatements(Handle("IUser::AddQuarrelService"), "IUser::AddQuarrelService", EAccess::eWrite,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Prepare("INSERT INTO QVQuarrelUserService (qus_quid, qus_uuid, qus_suid) VALUES (?, ?, ?)");
                             st->Set(1, GroupNumber(group));
                             st->Set(2, db_ident2hex(m_ident));
                             // A service is keyed by its text as given, without the hexadecimal or
                             // number conversion the other two keys need.
                             st->Set(3, service);
                             st->Execute();
                             return true;
                         });
}

bool LUserImpl::RemoveQuarrelService(const QVFC::LIdent& group, const QVFC::LString& service)
{
    return RunStatements(Handle("IUser::RemoveQuarrelService"), "IUser::RemoveQuarrelService", EAccess::eWrite,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             // All three keys are compared, so the same service granted in another
                             // group stays, as do the user's other services in this group.
                             st->Prepare("DELETE FROM QVQuarrelUserService WHERE qus_quid = ? AND qus_uuid = ? "
                                         "AND qus_suid = ?");
                             st->Set(1, GroupNumber(group));
                             st->Set(2, db_ident2hex(m_ident));
                             st->Set(3, service);
                             st->Execute();
                             return true;
                         });
}

void LUserImpl::GetSessions(bool closedToo, std::vector<SSessionEntry>& list)
{
    RunStatements(Handle("IUser::GetSessions"), "IUser::GetSessions", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Both texts have the same columns and the same single parameter, so the binding and
        // reading below serve either. There is no DISTINCT: a user in groups 5 and 7 that both
        // belong to one session gets that session twice.
        st->Prepare(closedToo ? "SELECT sn_uid, sn_name FROM QVSession, QVSessionQuarrel, QVQuarrelUser "
                                "WHERE qu_quid = sq_quid AND sq_snuid = sn_uid AND qu_uuid = ?"
                              : "SELECT sn_uid, sn_name FROM QVSession, QVSessionQuarrel, QVQuarrelUser "
                                "WHERE qu_quid = sq_quid AND sq_snuid = sn_uid AND qu_uuid = ? AND sn_closed = 0");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        while (st->Fetch()) {
            SSessionEntry entry;
            entry.m_ident = ReadHexIdent(*st, "SN_UID");
            entry.m_strName = ReadText(*st, "SN_NAME");
            list.push_back(entry);
        }
    });
}

bool LUserImpl::AddToSession(const QVFC::LIdent& session)
{
    // Session first, user second; the types would not catch a swap.
    return Handle("StoredProc::AddSessionUser").GetStoredProc().AddSessionUser(session, m_ident);
}

bool LUserImpl::RemoveFromSession(const QVFC::LIdent& session)
{
    return Handle("StoredProc::RemoveSessionUser").GetStoredProc().RemoveSessionUser(session, m_ident);
}

// The three permission methods raise before they look at their arguments, so a caller's list stays
// as it was.
void LUserImpl::SetSessionPerms(const QVFC::LIdent&, const std::vector<QVDB::SPermissionEntry>&)
{
    QVDB::ThrowNotImplEx("IUser::SetSessionPerms");
}

void LUserImpl::GetSessionPerms(const QVFC::LIdent&, std::vector<QVDB::SPermissionEntry>&)
{
    QVDB::ThrowNotImplEx("IUser::GetSessionPerms");
}

void LUserImpl::GetAllSessionPerms(const QVFC::LIdent&, std::vector<QVDB::SPermissionEntry>&)
{
    QVDB::ThrowNotImplEx("IUser::GetAllSessionPerms");
}

std::vector<QVFC::LIdent> LUserImpl::OpenCases() const
{
    // The list is copied under the lock, so a caller may walk the copy and call CloseCase on each
    // entry although that erases from m_openCases. The copy does not follow later openings.
    QVFC::LScopedLock lock(m_openLock);
    return m_openCases;
}

} // namespace FBDB
