/*
 * Looks up, logs in, adds and lists the users of a Firebird repository, and keeps their security
 * questions and the authentication domain. Database work goes through RunStatements with read or
 * write access, and a row becomes an entity through ReadUser. A login first reads the mode and
 * then the domain option: with a domain the directory checks the password, without one the stored
 * password is compared in the query. Setting or clearing the domain also rewrites the stored
 * passwords, so the option and the passwords have to change together.
 */
#include "legacyimport/firebird/LUserFactoryImpl.h"

#include "foundation/settings/LRegKey.h"
#include "foundation/text/LTrace.h"
#include "foundation/text/TextHelpers.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/LUserImpl.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"
#include "platform/win/WinSecurity.h"
#include "repositorydb/model/QvdbCipher.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbRepository.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace FBDB {

namespace {
// Used both to encipher and to decipher. Values already stored were written with this width, and
// passwords are matched by comparing enciphered text, so another width would stop existing rows
// from matching.
constexpr int kCipherWidth = 64;
// The same key stands as a literal in the statements of SwitchPasswords; the two have to stay
// equal or the domain written there is not found by GetAuthDomain.
constexpr const char* kAuthDomainKey = "AuthDomain";
constexpr const char* kGuidOptionKey = "CE587ACD-D252-43c8-8D79-1EB9F8566174";
// Marks the QVUserPref rows that hold a security question. The queries below repeat the prefix as
// a literal, so a change here has to be made there too.
constexpr const char* kQuestionMark = "REPQ:";
// The logon type of the older program's system logon when nothing is configured (a network logon).
constexpr int kDefaultLogonType = 3;

// A string literal, so that it joins with the SQL text around it at compile time. Each column that
// ReadUser reads by name has to be in this list.
#define FB_USER_COLUMNS                                                                                               \
    "u_uid, u_lastname, u_firstname, u_email, u_username, u_password, u_prompt, u_answer, u_message, u_language, " \
    "u_country, u_variant, u_state, u_legacyguid"

// "Ann" with an empty last name gives "Ann ", trimmed to "Ann". With both names empty only a blank
// is left, which trims to nothing, and the e-mail address is used.
QVFC::LString DisplayName(const QVFC::LString& first, const QVFC::LString& last, const QVFC::LString& email)
{
    QVFC::LString name = QVFC::Trimmed(first + " " + last);
    return name.empty() ? email : name;
}

// A new entity on the handle filled from the fetched row; an empty or NULL u_state raises.
QVFC::TPtr<QVDB::IUser> ReadUser(const ibpp::Statement& st, const QVFC::TPtr<IDatabase>& database)
{
    QVFC::TPtr<LUserImpl> user(new LUserImpl(database));
    user->GetIdent() = ReadHexIdent(st, "U_UID");
    user->GetLastName() = ReadText(st, "U_LASTNAME");
    user->GetFirstName() = ReadText(st, "U_FIRSTNAME");
    user->GetEmail() = ReadText(st, "U_EMAIL");
    user->GetUserName() = ReadText(st, "U_USERNAME");
    // The column already holds the encoded form, so it is set as such and not encoded again.
    // Blanks around it are cut first, as they are no part of that form.
    user->GetPassword().SetEncoded(QVFC::Trimmed(ReadText(st, "U_PASSWORD")));
    user->GetCountry() = ReadText(st, "U_COUNTRY");
    const QVFC::LString state = ReadText(st, "U_STATE");
    if (state.empty())
        throw std::runtime_error("empty U_STATE");
    user->GetState() = state[0];
    user->GetLegacyGuid() = ReadText(st, "U_LEGACYGUID");
    // Built last, because it needs the three fields filled above.
    user->GetName() = DisplayName(user->GetFirstName(), user->GetLastName(), user->GetEmail());
    return QVFC::TPtr<QVDB::IUser>(user);
}

// The bound side of "UPPER(u_username) = ?". The repository's columns carry no character set
// (NONE), under which the server's UPPER folds a to z only and keeps every other byte; folding
// accented letters here as well would make such names stop matching their own rows, so both
// sides fold alike, as the server compared them for the program that wrote the repository.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The user number security questions are kept under: the identifier's first four bytes.
QVFC::LString UserNumberText(const QVFC::LIdent& user)
{
    // Decimal text, the same form that the question methods make from their int argument. A number
    // passed to them has to be this ToInt value, or GetSecurityQA and GetSecurityQACount will not
    // find the rows.
    return QVFC::LString(std::to_string(user.ToInt()));
}
} // namespace

QVFC::TPtr<QVDB::IEntity> LUserFactoryImpl::CreateEntity()
{
    return QVFC::TPtr<QVDB::IEntity>(new LUserImpl(m_database));
}

int LUserFactoryImpl::Count()
{
    return RunStatements(Handle("IUserFactory::Count"), "IUserFactory::Count", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Execute("SELECT COUNT(*) FROM QVUser;");
        // Stays -1 when the query gives no row, which keeps a failed count apart from an empty
        // table's 0.
        int32_t count = -1;
        if (st->Fetch())
            st->Get(1, count);
        st->Close();
        return static_cast<int>(count);
    });
}

// Shared by the look-ups by identifier and by name. The condition becomes part of the SQL text, so
// it has to be a constant of this class with exactly one parameter marker; the value from outside
// is only ever bound.
QVFC::TPtr<QVDB::IUser> LUserFactoryImpl::FindOne(const char* origin, const char* where, const QVFC::LString& value)
{
    return RunStatements(Handle(origin), origin, EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare(std::string("SELECT " FB_USER_COLUMNS ", u_loggedin FROM QVUser WHERE ") + where);
        st->Set(1, value);
        st->Execute();
        // Stays empty when nothing matches. Only the first row is read, so a condition that
        // matches several users gives whichever the server returns first.
        QVFC::TPtr<QVDB::IUser> user;
        if (st->Fetch()) {
            user = ReadUser(*st, m_database);
            st->Close();
        }
        return user;
    });
}

QVFC::TPtr<QVDB::IUser> LUserFactoryImpl::FindByUID(const QVFC::LIdent& user)
{
    return FindOne("IUserFactory::FindByUID", "u_uid = ?", db_ident2hex(user));
}

QVFC::TPtr<QVDB::IUser> LUserFactoryImpl::FindByUsername(const QVFC::LString& name)
{
    // Compares the name as spelled, unlike the inexact login, which folds both sides to upper
    // case.
    return FindOne("IUserFactory::FindByUsername", "u_username = ?", name);
}

// Gives -1 when the database, its builder or the repository is absent. Login takes a negative mode
// as a refusal.
int LUserFactoryImpl::AuthMode() const
{
    QVDB::IFactoryBuilder* builder = m_database ? m_database->GetBuilder() : nullptr;
    QVFC::TPtr<QVDB::IRepository> repository = builder ? builder->GetRepository() : QVFC::TPtr<QVDB::IRepository>();
    return repository ? repository->GetAuthMode() : -1;
}

QVFC::TPtr<QVDB::IUser> LUserFactoryImpl::FindByCredentials(const QVFC::LString& name, const QVFC::LString& password,
                                                            bool exactName, const QVDB::SLoginRequirements&)
{
    static constexpr const char* kOrigin = "IUserFactory::FindByUsername";
    const QVFC::LString domain = GetAuthDomain(false);
    // The directory is asked before any row is read, and a refusal ends the login. After it
    // accepts, the row is found by name alone, since the stored passwords are padded while a
    // domain is set.
    if (!domain.empty() && !AuthenticateUser(domain, name, password))
        return {};
    // Without a domain the stored password decides, unless the repository is "insecure".
    const bool comparePassword = domain.empty() && AuthMode() != QVDB::IRepository::eAuthInsecure;
    return RunStatements(Handle(kOrigin), kOrigin, EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        std::string sql = "SELECT " FB_USER_COLUMNS " FROM QVUser WHERE ";
        // The folding in the SQL has to match the bound value below: with exactName false,
        // "jsmith" is bound as "JSMITH" and finds a row spelled "JSmith".
        sql += exactName ? "u_username = ?" : "UPPER(u_username) = ?";
        if (comparePassword)
            sql += " AND u_password = ?";
        st->Prepare(sql);
        st->Set(1, exactName ? std::string(name) : UpperAscii(name));
        // The second marker exists only when the password condition was added above, so both tests
        // have to use the same flag; binding it otherwise would name a parameter the statement
        // lacks.
        if (comparePassword)
            st->Set(2, QVDB::db_encrypt(password, kCipherWidth));
        st->Execute();
        QVFC::TPtr<QVDB::IUser> user;
        if (st->Fetch()) {
            user = ReadUser(*st, m_database);
            st->Close();
        }
        return user;
    });
}

QVFC::TPtr<QVDB::IUser> LUserFactoryImpl::LoginAccount(const QVDB::SLoginRequirements&, const QVFC::LString& account,
                                                       bool force, QVFC::TPtr<QVDB::IUser> user)
{
    user.Reset();
    // Without a domain this way in is closed unless the caller forces it. No password is involved
    // in either case; the name of the running account is the only proof.
    if (GetAuthDomain(false).empty() && !force)
        return {};
    // Nothing vouches for another account's name here: only the one this program runs as.
    const QVFC::LString running = GetWindowsUserName();
    // The names are compared without regard to case, but the look-up below takes the account as
    // the caller spelled it. An unknown running account is refused first, so that an empty account
    // name cannot match it.
    if (running.empty() || strcasecmp(running.c_str(), account.c_str()) != 0)
        return {};
    return FindByUsername(account);
}

QVFC::TPtr<QVDB::IUser> LUserFactoryImpl::Login(const QVDB::SLoginRequirements& requirements, const QVFC::LString& name,
                                                const QVFC::LString& password, bool exactName)
{
    const int mode = AuthMode();
    // No user is looked up when the mode is unknown or Kerberos, whatever name and password were
    // given.
    if (mode < 0 || mode == QVDB::IRepository::eAuthKerberos)
        return {};
    return FindByCredentials(name, password, exactName, requirements);
}

QVFC::TPtr<QVDB::IUser> LUserFactoryImpl::LoginToken(const QVDB::SLoginRequirements&, QVFC::LString&, QVDB::SAuthToken*,
                                                     QVDB::SAuthToken*& tokenOut)
{
    QVFC::LTrace trace("IUserFactory", "LoginToken");
    // Token logins find no user here. The caller's output pointer is cleared only for modes above
    // the default one; otherwise it keeps the value it came with.
    if (AuthMode() > QVDB::IRepository::eAuthDefault)
        tokenOut = nullptr;
    return {};
}

// ---- security questions ----

QVFC::TPtr<QVDB::IUser> LUserFactoryImpl::UpdateSecurityQ(int user, const QVFC::LString& answer, const QVFC::LString& question)
{
    // In these rows up_key holds the enciphered answer and up_value the marked question, so "Pet?"
    // is stored as "REPQ:Pet?". The row is found by user and question, and binding the same text
    // as new and old value means only the answer changes. When no row matches, nothing is written
    // and the caller gets the same empty result.
    RunStatements(Handle("IUserFactory::SetSecurityQ"), "IUserFactory::SetSecurityQ", EAccess::eWrite,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      st->Prepare("UPDATE QVUserPref SET up_key = ?, up_value = ? WHERE up_uuid = ? AND up_value = ?");
                      const std::string value = std::string(kQuestionMark) + std::string(question);
                      st->Set(1, QVDB::db_encrypt(answer, kCipherWidth));
                      st->Set(2, value);
                      st->Set(3, std::to_string(user));
                      st->Set(4, value);
                      st->Execute();
                  });
    return {};
}

QVFC::TPtr<QVDB::IUser> LUserFactoryImpl::SetSecurityQ(int user, const QVFC::LString& answer, const QVFC::LString& question)
{
    // Inserts without looking for an existing question, so a second call for the same user asks
    // the table for a further row. The empty pointer returned tells nothing about success; a
    // failure raises.
    RunStatements(Handle("IUserFactory::SetSecurityQ"), "IUserFactory::SetSecurityQ", EAccess::eWrite,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      st->Prepare("INSERT INTO QVUserPref (up_uuid, up_key, up_value) VALUES (?, ?, ?)");
                      st->Set(1, std::to_string(user));
                      st->Set(2, QVDB::db_encrypt(answer, kCipherWidth));
                      st->Set(3, std::string(kQuestionMark) + std::string(question));
                      st->Execute();
                  });
    return {};
}

void LUserFactoryImpl::GetSecurityQA(const QVFC::LString& name, std::vector<QVDB::SSecurityQAEntry>& list)
{
    // The user is found in a RunStatements call of its own, before the one that reads the
    // question. An unknown name leaves the list untouched.
    const QVFC::TPtr<QVDB::IUser> user = FindByUsername(name);
    if (!user)
        return;
    RunStatements(Handle("IUserFactory::GetSecurityQA"), "IUserFactory::GetSecurityQA", EAccess::eRead,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      st->Prepare("SELECT up_uuid, up_key, up_value FROM QVUserPref WHERE up_uuid = ? AND "
                                  "up_value STARTING WITH 'REPQ:'");
                      st->Set(1, UserNumberText(user->GetIdent()));
                      st->Execute();
                      // At most one entry is appended, from the first row fetched, even if the
                      // user has several questions. The query sets no order among them.
                      if (!st->Fetch())
                          return;
                      QVDB::SSecurityQAEntry entry;
                      // Turns the decimal text back into the number that UserNumberText made. The
                      // entry's identifier is thus built from that number alone and is not the
                      // user's full identifier.
                      entry.m_user.SetInt(static_cast<int>(std::strtol(ReadText(*st, "UP_UUID").c_str(), nullptr, 10)));
                      entry.m_strAnswer = QVFC::Trimmed(QVDB::db_decrypt(ReadText(*st, "UP_KEY"), kCipherWidth));
                      entry.m_strQuestion = ReadText(*st, "UP_VALUE");
                      st->Close();
                      list.push_back(entry);
                  });
}

int LUserFactoryImpl::GetSecurityQACount(const QVFC::LString& name)
{
    const QVFC::TPtr<QVDB::IUser> user = FindByUsername(name);
    if (!user)
        return 0;
    return RunStatements(Handle("IUserFactory::GetSecurityQACount"), "IUserFactory::GetSecurityQACount", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Prepare("SELECT COUNT(*) AS \"COUNT\" FROM QVUserPref WHERE up_uuid = ? AND "
                                         "up_value STARTING WITH 'REPQ:'");
                             st->Set(1, UserNumberText(user->GetIdent()));
                             st->Execute();
                             // Starts at 0, not at -1 as in Count, so a missing row reads as a
                             // user without questions, the same answer as for an unknown name.
                             int32_t count = 0;
                             if (st->Fetch())
                                 st->Get(1, count);
                             st->Close();
                             return static_cast<int>(count);
                         });
}

void LUserFactoryImpl::DeleteSecurityQ(int user)
{
    RunStatements(Handle("IUserFactory::DeleteSecurityQ"), "IUserFactory::DeleteSecurityQ", EAccess::eWrite,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      // Removes all questions of the user at once. The prefix condition spares the
                      // user's other preferences, which share the table.
                      st->Prepare("DELETE FROM QVUserPref WHERE up_value STARTING WITH 'REPQ:' AND up_uuid = ?");
                      st->Set(1, std::to_string(user));
                      st->Execute();
                  });
}

// ---- additions and lists ----

QVFC::LIdent LUserFactoryImpl::Add(QVFC::TPtr<QVDB::IUser> user, const QVFC::LIdent* wanted)
{
    // The identifier has to come from the caller, as none is made up here; without one, or without
    // a user, nothing is written and the result is empty.
    if (!wanted || !user)
        return {};
    // A user already stored under the identifier is left as it is: the fields of the given entity
    // are not merged into the row, and the caller gets the identifier as if it had been added.
    if (FindByUID(*wanted))
        return *wanted;
    RunStatements(Handle("IUserFactory::Add"), "IUserFactory::Add", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("INSERT INTO QVUser (u_uid, u_lastname, u_firstname, u_email, u_username, u_password, u_state, "
                    "u_legacyguid) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        st->Set(1, db_ident2hex(*wanted));
        st->Set(2, user->GetLastName());
        st->Set(3, user->GetFirstName());
        st->Set(4, user->GetEmail());
        st->Set(5, user->GetUserName());
        // Written in its encoded form, the one ReadUser takes back through SetEncoded.
        st->Set(6, user->GetPassword().GetEncoded());
        // The state is a single character and is stored as a text of length one, from which
        // ReadUser takes the first character again.
        st->Set(7, std::string(1, user->GetState()));
        // NULL rather than an empty text: in SQL nothing equals NULL, so MapToUID asked for an
        // empty GUID does not hit users that have none.
        if (user->GetLegacyGuid().empty())
            st->SetNull(8);
        else
            st->Set(8, user->GetLegacyGuid());
        st->Execute();
    });
    return *wanted;
}

void LUserFactoryImpl::GetUsers(std::vector<QVDB::SUserEntry>& list)
{
    RunStatements(Handle("IUserFactory::GetUsers"), "IUserFactory::GetUsers", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // No condition and no order; the entries are appended to what the list already holds.
        st->Execute("SELECT u_uid, u_lastname, u_firstname, u_email FROM QVUser;");
        while (st->Fetch())
            list.push_back(ReadUserEntry(*st));
    });
}

void LUserFactoryImpl::GetUsersEx(std::vector<QVDB::SUserEntryEx>& list, const QVFC::LIdent* business)
{
    RunStatements(Handle("IUserFactory::GetUsersEx"), "IUserFactory::GetUsersEx", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // With a business, the joins list a user once for each role of type 0 held there: two such
        // roles give two entries, and a member without one is left out. Without a business, each
        // user comes once.
        if (business) {
            st->Prepare("SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin, "
                        "rl_name FROM QVUser, QVBusinessEntityUser, QVBusinessUserRole, QVRole WHERE beu_uuid = u_uid "
                        "AND bur_uuid = u_uid AND bur_beuid = beu_beuid AND rl_uid = bur_rluid AND rl_type = 0 AND "
                        "beu_beuid = ?");
            st->Set(1, db_ident2hex(*business));
            st->Execute();
        } else {
            // The empty rl_name stands in for the role column of the joined query, so that
            // ReadUserEntryEx finds the same columns in both cases.
            st->Execute("SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin, "
                        "'' AS rl_name FROM QVUser");
        }
        while (st->Fetch())
            list.push_back(ReadUserEntryEx(*st));
    });
}

QVFC::LIdent LUserFactoryImpl::MapToUID(const QVFC::LString& legacyGuid)
{
    return RunStatements(Handle("IUserFactory::MapToUID"), "IUserFactory::MapToUID", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT u_uid FROM QVUser WHERE u_legacyguid = ?");
        st->Set(1, legacyGuid);
        st->Execute();
        // Returned as constructed when no user carries the GUID, so the caller has to test the
        // identifier before using it.
        QVFC::LIdent user;
        if (st->Fetch()) {
            user = ReadHexIdent(*st, "U_UID");
            st->Close();
        }
        return user;
    });
}

// ---- the authentication domain ----

QVFC::LString LUserFactoryImpl::ReadEncipheredOption(const char* key)
{
    const QVFC::LString stored = RunStatements(Handle("IRepository::GetOption"), "IRepository::GetOption", EAccess::eRead,
                                               [&](const ibpp::TransactionPtr& tr) {
                                                   auto st = db_statement(m_database->GetDatabase(), tr);
                                                   st->Prepare("SELECT ro_value FROM QVRepOptions WHERE ro_key = ?");
                                                   st->Set(1, key);
                                                   st->Execute();
                                                   QVFC::LString value;
                                                   std::string text;
                                                   // Get gives true for a NULL column, so NULL rows are
                                                   // passed over. Should several rows share the key,
                                                   // the last one with a value counts.
                                                   while (st->Fetch())
                                                       if (!st->Get(1, text))
                                                           value = text;
                                                   return value;
                                               });
    // A missing option ends here; there is nothing to decipher, and callers take the empty text as
    // "not set".
    if (stored.empty())
        return stored;
    QVFC::LString clear = QVDB::db_decrypt(stored, kCipherWidth);
    // Cuts the blanks at the end of the deciphered text, so that the name compares and binds as it
    // was entered.
    clear.TrimRight();
    return clear;
}

QVFC::LString LUserFactoryImpl::GetAuthDomain(bool)
{
    // Read from the repository on each call and not kept, so a login sees a domain that was
    // changed in the meantime. The argument has no influence.
    return ReadEncipheredOption(kAuthDomainKey);
}

QVFC::LString LUserFactoryImpl::GetAuthDomainSid(bool)
{
    return ReadEncipheredOption(kGuidOptionKey);
}

void LUserFactoryImpl::SetAuthDomain(const char* domain, const char*)
{
    // A null and an empty domain mean the same: the domain is given up and the stored passwords
    // are made usable again.
    if (!domain || !*domain)
        EnableAllPasswords();
    else
        DisableAllPasswords(domain);
}

void LUserFactoryImpl::DisableAllPasswords(const QVFC::LString& domain)
{
    SwitchPasswords("LUserFactoryImpl::DisableAllPasswords", true, domain);
}

void LUserFactoryImpl::EnableAllPasswords()
{
    SwitchPasswords("LUserFactoryImpl::EnableAllPasswords", false, QVFC::LString());
}

void LUserFactoryImpl::SwitchPasswords(const char* origin, bool disable, const QVFC::LString& domain)
{
    // The passwords and the option are changed within one RunStatements call and on one
    // transaction. Padded passwords without the option would be compared at login and fail to
    // match.
    RunStatements(Handle(origin), origin, EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto rows = db_statement(m_database->GetDatabase(), tr);
        // A second statement is needed because the first one's cursor stays open while the rows
        // are updated one by one.
        auto update = db_statement(m_database->GetDatabase(), tr);
        rows->Prepare("SELECT u_uid, u_password FROM QVUser;");
        update->Prepare("UPDATE QVUSER SET u_password = ? WHERE u_uid = ?;");
        rows->Execute();
        while (rows->Fetch()) {
            // A user without a password keeps none: padded and unpadded again it would turn into
            // the stored form of the empty password, which a login with no password matches.
            const QVFC::LString stored = QVFC::Trimmed(ReadText(*rows, "U_PASSWORD"));
            if (stored.empty())
                continue;
            QVFC::LPassword password;
            password.SetEncoded(stored);
            if (disable) {
                // A failed random source leaves that password as it was; the rest go on.
                password.AddPadding();
            } else {
                password.RemovePadding();
            }
            update->Set(1, password.GetEncoded());
            // The identifier goes back as the text that was read, without a conversion, so it
            // matches the row it came from.
            update->Set(2, ReadText(*rows, "U_UID"));
            update->Execute();
        }
        auto option = db_statement(m_database->GetDatabase(), tr);
        // Deleted in both directions: when enabling, this alone ends the domain; when disabling,
        // it makes room so that the insert below does not leave two domains side by side.
        option->Execute("DELETE FROM QVRepOptions WHERE ro_key = 'AuthDomain';");
        if (disable) {
            option->Prepare("INSERT INTO QVRepOptions (ro_key, ro_value) VALUES ('AuthDomain', ?)");
            option->Set(1, QVDB::db_encrypt(domain, kCipherWidth));
            option->Execute();
        }
    });
}

bool LUserFactoryImpl::AuthenticateUser(const QVFC::LString& domain, const QVFC::LString& name, const QVFC::LString& password)
{
    // The older program's logon type is still read so that its setting is honoured where a
    // logon has types; a directory bind has none.
    QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane\\Settings\\ActiveDirectory", false, false, true);
    const int logonType = key.ReadInt("ADGroupPolicy", kDefaultLogonType);
    (void)logonType;
    const std::shared_ptr<NGDB::IDirectoryAuthority> authority = Handle("IUserFactory::FindByUsername").GetDirectoryAuthority();
    // An empty password is refused before the directory is asked, because an LDAP server may
    // accept a bind with a name and no password as an unauthenticated one, which proves nothing
    // about the user.
    if (!authority || password.empty())
        return false;
    // Filled by the bind but not passed on; the caller learns only whether the logon succeeded.
    QVFC::LString error;
    return authority->BindAsUser(domain, name, password, error);
}

// ---- the account this program runs as ----

QVFC::LString LUserFactoryImpl::GetWindowsUserName()
{
    std::string name;
    // An empty name stands for a failed query; the methods below and LoginAccount test for it.
    return Win::GetUserName(name) ? QVFC::LString(name) : QVFC::LString();
}

QVFC::LString LUserFactoryImpl::GetWindowsUserDomain()
{
    const std::shared_ptr<NGDB::IDirectoryAuthority> authority =
        m_database ? m_database->GetDirectoryAuthority() : nullptr;
    const QVFC::LString account = GetWindowsUserName();
    QVFC::LString dnsForm, dn;
    if (!authority || account.empty() || !authority->GetAccountNames(account, dnsForm, dn))
        return {};
    // Takes what stands before the last backslash: "EXAMPLE\ann" gives "EXAMPLE". A name without a
    // backslash is returned whole.
    const size_t slash = dnsForm.rfind('\\');
    return slash == std::string::npos ? dnsForm : QVFC::LString(dnsForm.substr(0, slash));
}

QVFC::LString LUserFactoryImpl::GetWindowsUserDN()
{
    const std::shared_ptr<NGDB::IDirectoryAuthority> authority =
        m_database ? m_database->GetDirectoryAuthority() : nullptr;
    const QVFC::LString account = GetWindowsUserName();
    QVFC::LString dnsForm, dn;
    if (!authority || account.empty() || !authority->GetAccountNames(account, dnsForm, dn))
        return {};
    // The second of the two names that GetAccountNames fills; the first one serves
    // GetWindowsUserDomain.
    return dn;
}

QVFC::LString LUserFactoryImpl::GetWindowsDomainSid()
{
    const std::shared_ptr<NGDB::IDirectoryAuthority> authority =
        m_database ? m_database->GetDirectoryAuthority() : nullptr;
    if (!authority)
        return {};
    // The domain comes from the running account, not from the AuthDomain option. If it cannot be
    // found, the directory is not asked for a SID and the result is empty.
    const QVFC::LString domain = GetWindowsUserDomain();
    return domain.empty() ? QVFC::LString() : authority->GetDomainSid(domain);
}

} // namespace FBDB
