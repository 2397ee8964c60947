/*
 * Finds, logs in, adds and lists the users of a repository, and keeps its directory settings and
 * some audit rows. A find or login that yields a user gets it from FetchUser, which fills one
 * LUserImpl from the factory's own query set under the database lock; the lists pass a row
 * function to ReadList or ReadRows on that same set. Writes use query sets of their own. The
 * stored domain steers the logins: with one, the directory checks passwords, without one, the
 * stored password is compared in SQL. SetAuthDomain switches between the two.
 */
#include "repositorydb/objects/LUserFactoryImpl.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "fileutil/text/GuidText.h"
#include "foundation/settings/LInstallSettings.h"
#include "foundation/threads/LScopedLock.h"
#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/Guid.h"
#include "platform/resources/Resources.h"
#include "platform/win/WinSecurity.h"
#include "repositorydb/objects/AdminAuditRows.h"
#include "repositorydb/model/QvdbCipher.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/schema/RepClientQuerySets.h"
#include "repositorydb/objects/RepEntityRows.h"
#include "repositorydb/schema/RepUserQuerySets.h"
#include "repositorydb/schema/RepWebSessionQuerySets.h"

#include <algorithm>
#include <cstdio>
#include <new>

using QVDB::SLoginRequirements;
using QVFC::LIdent;
using QVFC::LScopedLock;
using QVFC::LString;
using QVFC::TPtr;

namespace Keys = RepositoryOptionKeys;

namespace QVDB {

namespace {
// The default goes in before the cut. A null or empty application becomes "Unknown", and a machine
// name of 300 characters keeps its first 260.
LString Cut(const char* text, size_t most)
{
    const LString given = text && *text ? text : "Unknown";
    return given.substr(0, most);
}
} // namespace

SLoginRequirements::SLoginRequirements(int number, const char* application, const char* text, const char* clientMachine)
    : m_nNumber(number), m_strApplication(Cut(application, 100)), m_strText(text ? text : ""),
      m_strClientMachine(Cut(clientMachine, 260))
{
}

} // namespace QVDB

namespace NGDB {

namespace {
// Ends right after the table name with no blank, so what is appended has to begin with one.
// FetchUser reads its fields by these column names.
const char kUserColumns[] = "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_password, u_prompt, "
                            "u_answer, u_message, u_language, u_country, u_variant, u_state, u_loggedin, u_legacyguid "
                            "FROM QVUser";
// Encryption and decryption have to be given the same width, and stored values were written with
// this one, so a change would part the code from its data.
constexpr int kCipherWidth = 64;
// In seconds, as it is subtracted from a time in epoch seconds.
constexpr int kLeaseTimeout = 30;
// The replication states whose lease is listed while it is live: 128, 256 and 512.
constexpr int kLiveLeaseStates = 896;
// A bit of CU_STATE. A user with this bit is listed however old the lease is, unlike the lease
// states above.
constexpr int kOfflineState = 4;

LString Text(CRepDBSimpleQuerySet& set, const char* column)
{
    LString text;
    set.GetFieldLString(column, text);
    return text;
}

// Nothing made from a password may reach a log: only whether it was given.
#define USER_LOG_ERROR(text) CXLogPPErrorF("%s\t%s %d %s", (text), "LUserFactoryImpl", __LINE__, __PRETTY_FUNCTION__)
} // namespace

// Runs over the longer length without an early exit, so the time taken does not tell where the
// first difference lies.
bool ConstantTimeEquals(const std::string& a, const std::string& b)
{
    const size_t n = std::max(a.size(), b.size());
    // The length has to count by itself, because the shorter text is padded with zeros: "a"
    // against "a" followed by a NUL would otherwise differ in no byte and pass as equal.
    unsigned char differ = a.size() != b.size() ? 1 : 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        differ |= static_cast<unsigned char>(x ^ y);
    }
    return differ == 0;
}

LString AuditCData(const LString& text)
{
    // The closing sequence inside a name ends one section and opens the next between its
    // brackets and its ">", so the reader gets the name back whole.
    LString body;
    // With one letter before and one after the closing sequence, found is 1, the first letter is
    // copied, and at moves to 4. The last letter is then added after the loop. Moving on by 3
    // keeps the same sequence from being found again.
    size_t at = 0;
    for (size_t found; (found = text.find("]]>", at)) != std::string::npos; at = found + 3)
        body += text.substr(at, found - at) + "]]]]><![CDATA[>";
    body += text.substr(at);
    return LString("<![CDATA[") + body + "]]>";
}

// Read-only is enough for this set, as inserts, updates and deletes run on query sets made for
// them.
LUserFactoryImpl::LUserFactoryImpl(const TPtr<IDatabase>& database)
    : CRepDBSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly)
{
}

// Gives null when memory runs out. FetchUser tests for that and then returns no user.
LUserImpl* LUserFactoryImpl::CreateUserImpl()
{
    return new (std::nothrow) LUserImpl(m_pDatabase);
}

TPtr<QVDB::IEntity> LUserFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(CreateUserImpl());
}

int LUserFactoryImpl::Count()
{
    try {
        // Stays -1 when the query does not open or has no row, so that a failure is not taken for
        // a repository with 0 users.
        int count = -1;
        {
            LScopedLock lock(GetDatabaseLock());
            if (DoOpen("SELECT COUNT(*) AS THECOUNT FROM QVUser;") && MoveFirst())
                count = static_cast<int>(GetFieldLong("THECOUNT"));
        }
        Close();
        return count;
    } catch (...) {
        ConvertCurrentException("LUserFactoryImpl::Count");
    }
}

// Null when there is no database or when it has no directory set up, so each caller has to test
// the result.
std::shared_ptr<IDirectoryAuthority> LUserFactoryImpl::Authority() const
{
    return m_pDatabase ? m_pDatabase->GetDirectoryAuthority() : nullptr;
}

int LUserFactoryImpl::AuthMode()
{
    QVDB::IFactoryBuilder* builder = m_pDatabase ? m_pDatabase->GetBuilder() : nullptr;
    TPtr<QVDB::IRepository> repository = builder ? builder->GetRepository() : TPtr<QVDB::IRepository>();
    // Without a repository object the stored password is checked, as by default.
    return repository ? repository->GetAuthMode() : QVDB::IRepository::eAuthDefault;
}

// ---- finds ----

TPtr<QVDB::IUser> LUserFactoryImpl::FetchUser(const CString& sql, const std::vector<_variant_t>& params,
                                              const char* origin)
{
    CXLogPPDebug("class QVFC::TPtr<class QVDB::IUser> __thiscall NGDB::LUserFactoryImpl::FetchUser(class CString)");
    // Stays empty when the statement does not open, when no row matches and when memory runs out.
    // Only the first row is read, so a statement that can match several users gives whichever the
    // database returns first.
    TPtr<QVDB::IUser> found;
    try {
        {
            LScopedLock lock(GetDatabaseLock());
            if (DoOpen(sql, params) && MoveFirst()) {
                TPtr<LUserImpl> user(CreateUserImpl());
                if (user) {
                    user->GetIdent() = LIdent(static_cast<uint32_t>(GetFieldLong("U_UID")));
                    user->GetLastName() = Text(*this, "U_LASTNAME");
                    user->GetFirstName() = Text(*this, "U_FIRSTNAME");
                    user->GetEmail() = Text(*this, "U_EMAIL");
                    user->GetUserName() = Text(*this, "U_USERNAME");
                    // The column holds the encoded form, so it is set as such and not encoded
                    // again. Blanks around the stored text are trimmed off.
                    user->GetPassword().SetEncoded(Trimmed(Text(*this, "U_PASSWORD")));
                    user->GetCountry() = Text(*this, "U_COUNTRY");
                    const LString state = Text(*this, "U_STATE");
                    // A row without a state is read as having none, so that the user can still
                    // be found and given one.
                    if (state.empty())
                        CXLogPPWarnF("The user %s has no state; read without one", user->GetUserName().c_str());
                    // The zero character stands for no state; Add turns it back into an empty
                    // column.
                    user->GetState() = state.empty() ? '\0' : state[0];
                    user->GetLegacyGuid() = Text(*this, "U_LEGACYGUID");
                    // The display name is not a column of its own but is put together from the two
                    // names and the email, so those have to be read first.
                    user->GetName() =
                        UserDisplayName(user->GetFirstName(), user->GetLastName(), user->GetEmail());
                    found = user.Get();
                }
            }
        }
        Close();
        return found;
    } catch (...) {
        ConvertCurrentException(origin);
    }
}

// An identifier shorter than 4 bytes cannot hold a user number and is looked up as 0, the number
// that Add takes for a failed insert.
TPtr<QVDB::IUser> LUserFactoryImpl::FindByUID(const LIdent& user)
{
    // Bound, so that the statement stays prepared from one user to the next.
    const int32_t number = static_cast<int32_t>(user.GetLength() >= 4 ? user.ToULong() : 0);
    return FetchUser(CString(kUserColumns) + " WHERE u_uid = ?;", {number}, "IUserFactory::FindByUID");
}

// The name is bound as a parameter, so quotes in it are plain characters. Whether case matters is
// up to the database's comparison.
TPtr<QVDB::IUser> LUserFactoryImpl::FindByUsername(const LString& name)
{
    return FetchUser(CString(kUserColumns) + " WHERE u_username = ?;", {std::string(name)},
                     "LUserFactoryImpl::FindByUsername");
}

// True only when the directory accepted the bind. An empty password, a missing directory and an
// exception from it all come out as false, with the cause in the log.
bool LUserFactoryImpl::AuthenticateUser(const LString& domain, const LString& name, const LString& password)
{
    // A simple bind without a password is an anonymous bind, which directories accept: it
    // proves nothing about the account.
    if (password.empty()) {
        USER_LOG_ERROR("LogonUser failed. The password is empty.");
        return false;
    }
    std::shared_ptr<IDirectoryAuthority> authority = Authority();
    if (!authority) {
        USER_LOG_ERROR("LogonUser failed. No directory is set up for this program.");
        return false;
    }
    LString error;
    bool accepted = false;
    try {
        accepted = authority->BindAsUser(domain, name, password, error);
    } catch (...) {
        // An exception is turned into a refusal with a text of its own, so an unreachable
        // directory denies the login and does not break off the caller.
        error = "The directory could not be reached.";
    }
    if (!accepted)
        CXLogPPErrorF("LogonUser failed.%s\t%s %d %s", error.c_str(), "LUserFactoryImpl", __LINE__, __PRETTY_FUNCTION__);
    return accepted;
}

TPtr<QVDB::IUser> LUserFactoryImpl::FindByCredentials(const LString& name, const LString& password, bool exactName,
                                                      const SLoginRequirements&)
{
    // This decides who checks the password: a stored domain sends it to the directory before any
    // user row is read, and no domain leaves it to the WHERE clause below.
    const LString domain = GetAuthDomain(false);
    if (!domain.empty()) {
        const LString marker = QVFC::ReadInstallSecret(kPassThroughMarkerValue, LString(), 4096);
        // An install without a marker has no pass-through. The test for an empty marker is needed
        // because an empty password would otherwise equal it.
        const bool passThrough = !marker.empty() && ConstantTimeEquals(password, marker);
        if (!passThrough && !AuthenticateUser(domain, name, password))
            return {};
    }
    CString sql(kUserColumns);
    // The question marks are filled by position, so each value has to be added in the same order
    // as its condition: the name first, then the password.
    std::vector<_variant_t> params;
    if (exactName) {
        sql += " WHERE u_username = ?";
        params.emplace_back(std::string(name));
    } else {
        // Both sides are raised to upper case, the given name here and the column in SQL, so
        // "Smith" and "SMITH" find the same row.
        LString upper = name;
        upper.MakeUpper();
        sql += " WHERE UPPER( u_username ) = ?";
        params.emplace_back(std::string(upper));
    }
    // With a domain the directory has checked the password; in the insecure mode nothing does.
    if (domain.empty() && AuthMode() != QVDB::IRepository::eAuthInsecure) {
        sql += " AND u_password = ?";
        // The password is encoded and compared with the stored text, which works only while
        // db_encrypt gives the same text for the same password and width.
        params.emplace_back(std::string(QVDB::db_encrypt(password, kCipherWidth)));
    }
    return FetchUser(sql + ";", params, "LUserFactoryImpl::FetchUser");
}

// ---- logins ----

TPtr<QVDB::IUser> LUserFactoryImpl::LoginAccount(const SLoginRequirements&, const LString& account, bool force,
                                                 TPtr<QVDB::IUser> user)
{
    user.Reset();
    // No password comes in here, so the caller must already have established the account. Without
    // a stored domain the login is refused unless force is set.
    if (GetAuthDomain(false).empty() && !force)
        return {};
    return FindByUsername(account);
}

TPtr<QVDB::IUser> LUserFactoryImpl::Login(const SLoginRequirements& requirements, const LString& name,
                                          const LString& password, bool exactName)
{
    QVDB::IFactoryBuilder* builder = m_pDatabase ? m_pDatabase->GetBuilder() : nullptr;
    TPtr<QVDB::IRepository> repository = builder ? builder->GetRepository() : TPtr<QVDB::IRepository>();
    // In Kerberos mode a name and password are not accepted at all, and without a repository
    // object the mode is unknown, so both give no user.
    if (!repository || repository->GetAuthMode() == QVDB::IRepository::eAuthKerberos)
        return {};
    return FindByCredentials(name, password, exactName, requirements);
}

TPtr<QVDB::IUser> LUserFactoryImpl::LoginSession(const SLoginRequirements&, const LString& session, uint8_t* flag)
{
    QVDB::IFactoryBuilder* builder = m_pDatabase ? m_pDatabase->GetBuilder() : nullptr;
    if (!builder || !builder->GetRepository())
        return {};
    const std::string id = SessionGuidText(session);
    // A session that is not found makes the inner SELECT yield NULL, which equals no user number,
    // so the result is empty. All columns are selected because FetchUser reads them by name.
    TPtr<QVDB::IUser> user =
        FetchUser("SELECT * FROM QVUSER WHERE U_UID = (SELECT WS_USERID FROM QVWEBSESSION WHERE WS_SESSIONID = ?);",
                  {id}, "LUserFactoryImpl::FetchUser");
    // The flag is written only when a user and the session row were found, so the caller has to
    // set a starting value. Only the lowest bit is handed out: stored flags of 3 give 1, and 2
    // gives 0.
    if (user && flag) {
        // On a query set of its own: the factory's may be reading for another thread.
        CRepDBSimpleQuerySet flags(m_pDatabase);
        if (flags.DoOpen("SELECT WS_FLAGS FROM QVWEBSESSION WHERE WS_SESSIONID = ?;", {id}) && flags.MoveFirst())
            *flag = static_cast<uint8_t>(flags.GetFieldLong("WS_FLAGS") & 1);
        flags.Close();
    }
    return user;
}

TPtr<QVDB::IUser> LUserFactoryImpl::LoginToken(const SLoginRequirements&, LString&, QVDB::SAuthToken*,
                                               QVDB::SAuthToken*& tokenOut)
{
    CXLogPPDebug("class QVFC::TPtr<class QVDB::IUser> __thiscall NGDB::LUserFactoryImpl::LoginToken(...)");
    QVDB::IFactoryBuilder* builder = m_pDatabase ? m_pDatabase->GetBuilder() : nullptr;
    TPtr<QVDB::IRepository> repository = builder ? builder->GetRepository() : TPtr<QVDB::IRepository>();
    if (repository && repository->GetAuthMode() > QVDB::IRepository::eAuthDefault)
        tokenOut = nullptr;
    return {};
}

// ---- audit rows ----

TPtr<QVDB::IUser> LUserFactoryImpl::AuditSession(const LString& name, const SLoginRequirements& requirements,
                                                 const char* category)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return {};
    // This is an SQL expression and not a value, so it is placed in the statement text and cannot
    // be bound. The server's clock thus stamps the row, and start and end begin as the same
    // expression.
    const std::string now = db->GetDialect().LocalNow();
    // On a query set of its own: the factory's may be reading for another thread.
    CRepDBSimpleQuerySet writer(m_pDatabase);
    // The inner SELECTs turn the user name and the category's short name into their numbers. The
    // values are bound in the order name, machine, category, as the question marks stand in the
    // text.
    writer.Execute(CString("INSERT INTO QVAUDITSESSION ( AS_AUID, AS_ESTSTART, AS_ESTEND, AS_COMMENT, AS_CLIENTMACHINE, "
                           "AS_USERIPADDRESS, AS_APP_LOGIN ) VALUES ( (SELECT U_UID FROM QVUSER WHERE U_USERNAME = ?), ") +
                       now.c_str() + ", " + now.c_str() +
                       ", '', ?, '0.0.0.0', (SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = ?) );",
                   {std::string(name), std::string(requirements.m_strClientMachine), std::string(category)});
    return {};
}

TPtr<QVDB::IUser> LUserFactoryImpl::AuditAdminSession(const LString& name, const SLoginRequirements& requirements)
{
    return AuditSession(name, requirements, "VRTAD");
}

TPtr<QVDB::IUser> LUserFactoryImpl::AuditMoverSession(const LString& name, const SLoginRequirements& requirements)
{
    return AuditSession(name, requirements, "CMOV");
}

TPtr<QVDB::IUser> LUserFactoryImpl::AuditUsersAdded(const LString& item)
{
    CRepDBSimpleQuerySet writer(m_pDatabase);
    AdminAuditRow row(AdminAuditEvent::eUsersAdded);
    row.modified = AuditName::Text(item);
    WriteAdminAuditRow(writer, row);
    return {};
}

// ---- security questions ----

TPtr<QVDB::IUser> LUserFactoryImpl::SetSecurityQ(int user, const LString& answer, const LString& question)
{
    // The encrypted answer goes into up_key and the question into up_value. The "REPQ:" in front
    // of the question is what sets these rows apart from other preferences, and the methods below
    // select by it, so it must be the same in all of them.
    CRepDBSimpleQuerySet writer(m_pDatabase);
    writer.Execute("INSERT INTO QVUserPref ( up_uuid, up_key, up_value ) VALUES ( ?, ?, ? );",
                   {static_cast<int32_t>(user), std::string(QVDB::db_encrypt(answer, kCipherWidth)),
                    "REPQ:" + std::string(question)});
    return {};
}

TPtr<QVDB::IUser> LUserFactoryImpl::UpdateSecurityQ(int user, const LString& answer, const LString& question)
{
    const std::string value = "REPQ:" + std::string(question);
    CRepDBSimpleQuerySet writer(m_pDatabase);
    // The row is found by user and question, and the same question is written back, so only the
    // answer changes. The question is therefore bound twice, once as new value and once as
    // condition.
    writer.Execute("UPDATE QVUserPref SET up_key = ?, up_value = ? WHERE up_uuid = ? AND up_value = ?;",
                   {std::string(QVDB::db_encrypt(answer, kCipherWidth)), value, static_cast<int32_t>(user),
                    value});
    return {};
}

// The prefix in the condition confines the delete to security questions; the user's other
// preferences stay.
void LUserFactoryImpl::DeleteSecurityQ(int user)
{
    CRepDBSimpleQuerySet writer(m_pDatabase);
    writer.Execute("DELETE FROM QVUserPref WHERE up_value LIKE 'REPQ:%' AND up_uuid = ?;", {static_cast<int32_t>(user)});
}

void LUserFactoryImpl::GetSecurityQA(const LString& name, std::vector<QVDB::SSecurityQAEntry>& list)
{
    ReadList(*this, "LUserFactoryImpl::GetSecurityQA",
             "SELECT up_uuid, up_key, up_value FROM QVUserPref WHERE up_value LIKE 'REPQ:%' AND up_uuid = ( SELECT "
             "u_uid FROM QVUser WHERE u_username = ? );",
             {std::string(name)}, [&] {
                 QVDB::SSecurityQAEntry entry;
                 entry.m_user = LIdent(static_cast<uint32_t>(GetFieldLong("UP_UUID")));
                 // The question is handed out as stored, with its prefix still in front.
                 entry.m_strQuestion = Text(*this, "UP_VALUE");
                 entry.m_strAnswer = Trimmed(QVDB::db_decrypt(Text(*this, "UP_KEY"), kCipherWidth));
                 list.push_back(entry);
             });
}

// An unknown name makes the inner SELECT yield NULL, which matches no row, so the count is 0 as
// for a user without questions.
int LUserFactoryImpl::GetSecurityQACount(const LString& name)
{
    int count = 0;
    ReadRows(*this, "LUserFactoryImpl::GetSecurityQACount",
             "SELECT count(*) AS COUNT FROM QVUserPref WHERE up_value LIKE 'REPQ:%' AND up_uuid = ( SELECT u_uid FROM "
             "QVUser WHERE u_username = ? );",
             {std::string(name)}, [&] { count = static_cast<int>(GetFieldLong("COUNT")); });
    return count;
}

// ---- additions and lists ----

LIdent LUserFactoryImpl::Add(TPtr<QVDB::IUser> user, const LIdent* wanted)
{
    if (!user)
        return {};
    // A wanted number that already belongs to a user is returned with nothing stored. A free one
    // is not reserved: the new user gets the number that the new row brings.
    if (wanted && FindByUID(*wanted))
        return *wanted;
    // The names are checked before the lookup and the insert, so that one with a NUL inside
    // reaches neither statement.
    RefuseNulInName("LUserFactoryImpl::Add", "user name", user->GetUserName());
    RefuseNulInName("LUserFactoryImpl::Add", "last name", user->GetLastName());
    RefuseNulInName("LUserFactoryImpl::Add", "first name", user->GetFirstName());
    // The user name is what logins search by, so a second user with the same one is refused with
    // an exception and not just an empty identifier.
    if (FindByUsername(user->GetUserName()))
        QVDB::ThrowQVDBExistsEx("LUserFactoryImpl::Add", "A user with the username '%s' already exists.",
                                user->GetUserName().c_str());
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return {};
    LScopedLock lock(GetDatabaseLock());
    CRepUserQuerySet row(db);
    row.m_strLastName = user->GetLastName();
    row.m_strFirstName = user->GetFirstName();
    row.m_strEmail = user->GetEmail();
    row.m_strUserName = user->GetUserName();
    row.m_strPassword = user->GetPassword().GetEncoded();
    // The counterpart of FetchUser: a zero character becomes an empty column, where a string of
    // length 1 would store the NUL itself.
    row.m_strState = user->GetState() ? CString(std::string(1, user->GetState())) : CString();
    row.m_strLegacyGuid = user->GetLegacyGuid();
    // The row's own GUID, which the server made for a new row.
    GUID guid;
    // If no GUID can be made, the row is still added, just without one.
    if (CoCreateGuid(&guid) == S_OK)
        row.m_strGuid = GuidText(guid);
    // A row number of 0 counts as a failed insert, and the caller's user object then keeps its
    // identifier unchanged.
    if (!row.AddNew() || row.m_nId == 0)
        return {};
    // The number is also written into the caller's object, which from here on stands for the
    // stored row.
    user->GetIdent() = LIdent(static_cast<uint32_t>(row.m_nId));
    return user->GetIdent();
}

void LUserFactoryImpl::GetUsers(std::vector<QVDB::SUserEntry>& list)
{
    ReadList(*this, "LUserFactoryImpl::GetUsers", "SELECT u_uid, u_lastname, u_firstname, u_email FROM QVUser;",
             [&] { list.push_back(ReadUserEntry(*this)); });
}

namespace {

// The statement of GetUsersEx: every user, or the business's users with their user type.
CString UsersExText(const LIdent* business)
{
    // Both forms give the same column names, so one row function can read either; the first fills
    // rl_name with empty text for that reason.
    const char* columns = "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin";
    if (!business)
        return CString(columns) + ", '' AS rl_name FROM QVUser;";
    // Joining on bur_beuid = beu_beuid keeps out roles the user holds in other businesses, and
    // rl_type = 0 leaves only the user type. Without them a user would come up once for each
    // further role.
    return CString(columns) +
           ", rl_name FROM QVUser, QVBusinessEntityUser, QVBusinessUserRole, QVRole WHERE beu_uuid = u_uid AND "
           "bur_uuid = u_uid AND bur_beuid = beu_beuid AND rl_uid = bur_rluid AND rl_type = 0 AND beu_beuid = " +
           SqlText(*business) + ";";
}

} // namespace

void LUserFactoryImpl::GetUsersEx(std::vector<QVDB::SUserEntryEx>& list, const LIdent* business)
{
    // The rows are read once, forward, each in its place in the list (a row that fails leaves no
    // half entry): the set keeps none of them behind.
    NGDB::SUserColumns columns;
    ReadList(
        *this, "LUserFactoryImpl::GetUsersEx", UsersExText(business),
        [&] { AppendUserEntryEx(*this, columns, business != nullptr, list); }, NGDB::ERowsRead::eForwardOnce);
}

// Lists who holds cases offline, for one case or, with a null identifier, for all. With the server
// at 1000000, the limit is 999970: a lease of 999980 in state 128 is listed as live, one of 999960
// in state 128 is left out, and one of 999960 in state 4 is listed with Expired set to 1.
void LUserFactoryImpl::GetUsersWithOfflineCases(std::vector<QVDB::SOfflineCaseEntry>& list, const LIdent* caseIdent)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return;
    const CDbDialect& d = db->GetDialect();
    // Leases are the server's UTC seconds since 1970; they are shown in its local time, moved
    // by its current offset in whole minutes.
    const std::string maxAge = "(" + d.EpochSeconds(d.UtcNow()) + " - " + std::to_string(kLeaseTimeout) + ")";
    // The two clock readings may fall a second apart, so the difference is rounded: 7199 seconds
    // give 119.98 and then 120 minutes. Dividing by 60.0 matters, as a whole-number division would
    // cut this to 119.
    const std::string offset = "CAST(ROUND((" + d.EpochSeconds(d.LocalNow()) + " - " + d.EpochSeconds(d.UtcNow()) +
                               ") / 60.0) AS INTEGER)";
    // 25569 is 1 January 1970 as a day number counted from 30 December 1899. The lease's seconds
    // are added to that date first, then the offset in minutes.
    const std::string localDate = d.AddMinutes(d.AddSeconds(d.DateLiteral(25569.0), "QVCASEUSER.CU_DATE"), offset);
    // Quoted because of the blank. The ORDER BY uses the same quoted name, and the row function
    // reads the field as "Offline Case", so the three have to change together.
    const std::string caseName = d.QuoteIdentifier("Offline Case");
    // Carries its own AND at the end, so that leaving it empty still gives a valid WHERE clause.
    const std::string filter = caseIdent ? "QVCASE.C_UID = " + SqlText(*caseIdent).str() + " AND " : std::string();
    const std::string sql =
        "SELECT DISTINCT QVCASE.C_NAME AS " + caseName +
        ", QVUSER.U_USERNAME, QVUSER.U_FIRSTNAME, QVUSER.U_LASTNAME, " + localDate +
        " AS ServerLocalDate, QVCASEUSER.CU_STATE, QVUSER.U_UID, QVCASE.C_UID, (CASE WHEN QVCASEUSER.CU_DATE > " +
        maxAge +
        " THEN 0 ELSE 1 END) AS Expired FROM QVUSER INNER JOIN QVCASEUSER ON QVUSER.U_UID = QVCASEUSER.CU_UUID INNER "
        "JOIN QVCASE ON QVCASEUSER.CU_CUID = QVCASE.C_UID WHERE " +
        filter + "(((QVCASEUSER.CU_STATE & " + std::to_string(kOfflineState) + ") <> 0) OR (((QVCASEUSER.CU_STATE & " +
        std::to_string(kLiveLeaseStates) + ") <> 0) AND (QVCASEUSER.CU_DATE > " + maxAge + "))) ORDER BY " + caseName +
        ", QVUSER.U_FIRSTNAME, QVUSER.U_LASTNAME, QVUSER.U_USERNAME";
    ReadList(*this, "LUserFactoryImpl::GetUsersWithOfflineCases", CString(sql), [&] {
        QVDB::SOfflineCaseEntry entry;
        entry.m_user = LIdent(static_cast<uint32_t>(GetFieldLong("U_UID")));
        entry.m_case = LIdent(static_cast<uint32_t>(GetFieldLong("C_UID")));
        entry.m_strCaseName = Text(*this, "Offline Case");
        entry.m_strLastName = Text(*this, "U_LASTNAME");
        entry.m_strFirstName = Text(*this, "U_FIRSTNAME");
        entry.m_strUserName = Text(*this, "U_USERNAME");
        GetFieldLDate("ServerLocalDate", entry.m_leaseDate);
        entry.m_nState = static_cast<int32_t>(GetFieldLong("CU_STATE"));
        entry.m_bExpired = GetFieldLong("Expired") != 0;
        list.push_back(entry);
    });
}

// The earliest and latest dates of the whole table are repeated on each row, so an empty table
// gives no entry and no range. The LEFT JOIN keeps rows whose event category is not found, and
// COALESCE puts "none" where a name is NULL.
void LUserFactoryImpl::GetAdminAuditReport(std::vector<QVDB::SAdminAuditEntry>& list)
{
    ReadList(*this, "LUserFactoryImpl::GetAdminAuditReport",
             "SELECT (SELECT MIN(AA_MOD_DATE) FROM QVAUDITADMIN) AS startdate, (SELECT MAX(AA_MOD_DATE) FROM "
             "QVAUDITADMIN) AS enddate, LA.AA_UID, LA.AA_ASUID, LA.AA_MOD_DATE, COALESCE(LA.AA_ITEMMOD_NAME, 'none') AS "
             "AA_ITEMMOD_NAME, COALESCE(LA.AA_ITEMAFCT_NAME, 'none') AS AA_ITEMAFCT_NAME, COALESCE(LA.AA_CNAME, 'none') "
             "AS AA_CNAME, LA.AA_UNAME, LE.EC_NAME FROM QVAUDITADMIN LA LEFT JOIN QVEVENTCATEGORY LE ON LA.AA_ECOPR = "
             "LE.EC_ID ORDER BY LA.AA_MOD_DATE DESC",
             [&] {
                 QVDB::SAdminAuditEntry entry;
                 // The three names that can hold free text are wrapped as CDATA sections; the user
                 // name and the event stay plain.
                 entry.m_strModified = AuditCData(Text(*this, "AA_ITEMMOD_NAME"));
                 entry.m_strAffected = AuditCData(Text(*this, "AA_ITEMAFCT_NAME"));
                 entry.m_strCaseName = AuditCData(Text(*this, "AA_CNAME"));
                 entry.m_strUserName = Text(*this, "AA_UNAME");
                 entry.m_strEvent = Text(*this, "EC_NAME");
                 GetFieldLDate("AA_MOD_DATE", entry.m_modified);
                 GetFieldLDate("startdate", entry.m_first);
                 GetFieldLDate("enddate", entry.m_last);
                 list.push_back(entry);
             });
}

// An unknown GUID gives an identifier as constructed. If several users share the GUID, the first
// row counts; the flag is needed because ReadRows calls the function for the later rows too.
LIdent LUserFactoryImpl::MapToUID(const LString& legacyGuid)
{
    LIdent found;
    bool first = true;
    ReadRows(*this, "LUserFactoryImpl::MapToUID", "SELECT u_uid FROM QVUser WHERE u_legacyguid = ?;",
             {std::string(legacyGuid)}, [&] {
                 if (first)
                     found = LIdent(static_cast<uint32_t>(GetFieldLong("U_UID")));
                 first = false;
             });
    return found;
}

// ---- directory settings ----

LString LUserFactoryImpl::ReadOption(const char* key, const char* origin)
{
    // Each row overwrites the value, so with several rows for one key the last one read wins.
    // UpdateADSid deletes the old row for that reason before it writes a new one.
    LString value;
    ReadRows(*this, origin, "SELECT ro_value FROM QVRepOptions WHERE ro_key = ?;", {std::string(key)},
             [&] { GetFieldLString("RO_VALUE", value); });
    // A missing or empty option is returned at once, so db_decrypt is given stored text only.
    if (value.empty())
        return value;
    value = QVDB::db_decrypt(value, kCipherWidth);
    value.TrimRight();
    return value;
}

// An empty result means that no directory is in use, which FindByCredentials, LoginAccount and
// UpdateADSid test for. The argument has no effect.
LString LUserFactoryImpl::GetAuthDomain(bool)
{
    return ReadOption(Keys::kAuthDomain, "LUserFactoryImpl::GetAuthDomain");
}

LString LUserFactoryImpl::GetAuthDomainSid(bool)
{
    return ReadOption(Keys::kAuthDomainSid, "LUserFactoryImpl::GetAuthDomainSid");
}

// The users' passwords and the domain options belong together, as a stored domain is what makes
// logins skip the password column. Both are therefore changed under one hold of the lock. A null
// or empty domain goes back to stored passwords.
void LUserFactoryImpl::SetAuthDomain(const char* domain, const char* sid)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return;
    LScopedLock lock(GetDatabaseLock());
    CRepUserQuerySet users(db);
    CActiveDirectoryOptionQuerySet options(db);
    if (!domain || !*domain) {
        CXLogPPInfo("SetAuthDomain A");
        users.EnableAllPasswords();
        options.ClearActiveDirectoryOptions();
    } else {
        CXLogPPInfo("SetAuthDomain B");
        users.DisableAllPasswords();
        // A null SID is stored as encrypted empty text, which leaves UpdateADSid to fill it in
        // later.
        options.SetActiveDirectoryOptions(QVDB::db_encrypt(domain, kCipherWidth).c_str(),
                                          QVDB::db_encrypt(sid ? sid : "", kCipherWidth).c_str());
    }
}

// Does nothing when there is no domain or when its SID is already stored, so it can be called
// repeatedly. A SID that cannot be obtained raises an exception and leaves the options as they
// were.
void LUserFactoryImpl::UpdateADSid(bool flag)
{
    const LString domain = GetAuthDomain(flag);
    if (domain.empty() || !GetAuthDomainSid(flag).empty())
        return;
    LString sid;
    if (std::shared_ptr<IDirectoryAuthority> authority = Authority()) {
        // An exception from the directory is treated like an empty answer, so that both end in the
        // same message below.
        try {
            sid = authority->GetDomainSid(domain);
        } catch (...) {
            sid.clear();
        }
    }
    if (sid.empty()) {
        std::string text;
        LoadResourceString(10002, text);
        QVDB::ThrowApplEx("LUserFactoryImpl::UpdateADSid", 31, 0, text.c_str());
    }
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return;
    LScopedLock lock(GetDatabaseLock());
    // The option was stored empty: its row goes, so that the one SID row is the one read.
    CRepDBSimpleQuerySet writer(m_pDatabase);
    writer.Execute("DELETE FROM QVRepOptions WHERE ro_key = ?;", {std::string(Keys::kAuthDomainSid)});
    CActiveDirectoryOptionQuerySet(db).SetActiveDirectoryDomainSid(QVDB::db_encrypt(sid, kCipherWidth).c_str());
}

// ---- the account this program runs as ----

LString LUserFactoryImpl::GetWindowsUserName()
{
    std::string name;
    return Win::GetUserName(name) ? LString(name) : LString();
}

LString LUserFactoryImpl::GetWindowsUserDomain()
{
    std::shared_ptr<IDirectoryAuthority> authority = Authority();
    const LString account = GetWindowsUserName();
    LString dnsForm, dn;
    if (!authority || account.empty() || !authority->GetAccountNames(account, dnsForm, dn))
        return {};
    // The account comes as domain, backslash, name: for corp.local\svc1 the backslash is at 10 and
    // the first 10 characters are returned. A text without one is returned whole.
    const size_t slash = dnsForm.rfind('\\');
    return slash == std::string::npos ? dnsForm : LString(dnsForm.substr(0, slash));
}

// Uses the same lookup as GetWindowsUserDomain but returns its second result. Empty when there is
// no directory, no account name or no entry for it.
LString LUserFactoryImpl::GetWindowsUserDN()
{
    std::shared_ptr<IDirectoryAuthority> authority = Authority();
    const LString account = GetWindowsUserName();
    LString dnsForm, dn;
    if (!authority || account.empty() || !authority->GetAccountNames(account, dnsForm, dn))
        return {};
    return dn;
}

// Asks the directory first and falls back to the process token when there is no directory, no
// domain or no SID. Exceptions from the directory are not caught here, unlike in UpdateADSid.
LString LUserFactoryImpl::GetWindowsDomainSid()
{
    // A directory account's domain is the directory's; a local account's is this host's.
    if (std::shared_ptr<IDirectoryAuthority> authority = Authority()) {
        const LString domain = GetWindowsUserDomain();
        if (!domain.empty()) {
            const LString sid = authority->GetDomainSid(domain);
            if (!sid.empty())
                return sid;
        }
    }
    const std::vector<uint8_t> user = Win::GetTokenUserSid();
    if (user.empty())
        return {};
    // Sized for the longest SID there can be, so the call below needs no second try with a larger
    // buffer. The size goes in as the room available, in bytes.
    std::vector<uint8_t> domainSid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(domainSid.size());
    std::string text;
    // The domain SID is the account's without its last number: S-1-5-21-1-2-3-1001 gives
    // S-1-5-21-1-2-3. If it cannot be derived or turned into text, the result is empty.
    if (!Win::GetWindowsAccountDomainSid(user.data(), domainSid.data(), &size) ||
        !Win::ConvertSidToStringSid(domainSid.data(), text))
        return {};
    return text;
}

} // namespace NGDB
