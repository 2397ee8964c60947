// Opening a repository through the factory builder on every engine's server, and the
// repository object: options, authentication mode, session time-out, single sessions, the
// version check and the lookup pattern's lock.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/objects/LRepositoryImpl.h"
#include "repositorydb/model/MachineIdentity.h"
#include "repositorydb/model/QvdbCipher.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/schema/RepositoryUpgradeRules.h"
#include "repositorydb/tests/support/RepositoryRows.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

#include <filesystem>
#include <fstream>
#include <thread>

using QVFC::LString;
using QVFC::TPtr;
using repotest::RepositoryTest;

namespace {

// There are two ways to a repository here. Builder() goes the whole way, from connect data to a
// new catalog, while Repository() puts the object straight on the fixture's open m_db, so that a
// test can prepare rows with Exec before anything is loaded.
class ObjectModel : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (IsSkipped())
            return;
        // The login the builder connects with is the one stored for the server.
        StoreServerLogin();
    }

    // A builder on a new catalog of the test's server; the caller's login is not the stored one.
    TPtr<QVDB::IFactoryBuilder> Builder(const std::string& catalog)
    {
        QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
        connect.m_strHost = m_server;
        connect.m_strDBName = catalog;
        // A login that is made up on purpose: if the builder used it instead of the stored one,
        // the user name read back after Init would show it.
        connect.m_strUserName = "caller";
        connect.m_Password = "caller-pw";
        NGDB::SFactoryBuilderCreate create;
        create.pConnect = &connect;
        return TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
    }

    // The cast is not checked, so it holds only for builders that NewFactoryBuilder made. The
    // pointer is for use while the builder lives.
    CRepositoryDB* DbOf(QVDB::IFactoryBuilder& builder)
    {
        return static_cast<NGDB::LFactoryBuilderImpl&>(builder).GetDatabaseObject()->GetRepositoryDB();
    }

    // The repository object on the fixture's open repository.
    TPtr<NGDB::LRepositoryImpl> Repository()
    {
        // Kept in the fixture so that a test can reach the same lock and connection as the
        // repository object. A second call replaces it.
        m_pDatabase = new NGDB::IDatabase(nullptr);
        m_pDatabase->SetRepositoryDB(&m_db);
        m_db.AddRef(); // the fixture owns m_db: the object model never deletes it
        return TPtr<NGDB::LRepositoryImpl>(new NGDB::LRepositoryImpl(m_pDatabase));
    }

    TPtr<NGDB::IDatabase> m_pDatabase;
};

TEST_P(ObjectModel, InitCreatesOpensAndLoadsTheRepository)
{
    const std::string catalog = NewCatalog("Built");
    TPtr<QVDB::IFactoryBuilder> builder = Builder(catalog);
    ASSERT_TRUE(builder->Init(nullptr, nullptr, false));
    // Where the fixture has no user name, the stored login goes by "embedded-login". In neither
    // case may the caller's name remain.
    EXPECT_EQ(m_user.empty() ? "embedded-login" : m_user, builder->GetConnection().m_strUserName);
    CRepositoryDB* db = DbOf(*builder);
    ASSERT_TRUE(db && db->IsOpen());
    EXPECT_EQ(29, Scalar(*db, "SELECT R_MINORVERSION FROM QVREPOSITORY"));
    TPtr<QVDB::IRepository> repository = builder->GetRepository();
    ASSERT_TRUE(repository);
    EXPECT_EQ("<uninitialised repository>", repository->GetName());
    EXPECT_EQ(1, static_cast<NGDB::LRepositoryImpl*>(repository.Get())->GetMajorVersion());

    // The factory cache: the same object twice, empty entries for unknown kinds, a new one
    // after Shutdown.
    TPtr<QVDB::IFactory> ident = builder->GetFactory(0);
    ASSERT_TRUE(ident);
    EXPECT_EQ(0, ident->GetKind());
    // Kind 0 has neither rows to count nor entities to make, so it answers -1 and an empty
    // pointer.
    EXPECT_EQ(-1, ident->Count());
    EXPECT_FALSE(ident->CreateEntity());
    // The pointers themselves are compared: the second call must hand out the cached object.
    EXPECT_TRUE(ident == builder->GetFactory(0));
    EXPECT_FALSE(builder->GetFactory(11));
    EXPECT_FALSE(builder->GetFactory(18));
    for (int kind : {6, 16, 17}) { // groups, permissions, roles
        TPtr<QVDB::IFactory> factory = builder->GetFactory(kind);
        ASSERT_TRUE(factory) << kind;
        EXPECT_EQ(kind, factory->GetKind());
    }
    EXPECT_TRUE(builder->Shutdown());
    // The test still holds the old factory, so its address cannot have been used again and a
    // different pointer really means a new object.
    EXPECT_FALSE(ident == builder->GetFactory(0));
    // Shutdown empties the factory cache, but the repository object stays the same one.
    EXPECT_TRUE(builder->GetRepository() == repository);
}

TEST_P(ObjectModel, InitFailsWithoutAConnectionOrARepositoryRow)
{
    // No catalog and no configuration file: nothing to connect to.
    EXPECT_FALSE(Builder("")->Init(nullptr, nullptr, false));
    EXPECT_EQ(1, LinesWith("LFactoryBuilderImpl::Connect - DBName = ", CXLOG_ERROR));

    // A configuration file gives host and port defaults, which do not make a catalog.
    const std::string ini = Temp() + "/qvdb.ini";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Init reads it. Its only section has nothing to do with the connection, which leaves the
    // defaults to fill in host and port.
    std::ofstream(ini) << "[Other]\nx=1\n";
    TPtr<QVDB::IFactoryBuilder> builder = Builder("");
    EXPECT_FALSE(builder->Init(nullptr, ini.c_str(), false));
    EXPECT_EQ("localhost", builder->GetConnection().m_strHost);
    EXPECT_EQ(3050, builder->GetConnection().m_nPort);

    // A database without the repository row connects but does not load.
    std::unique_ptr<CRepositoryDB> empty = OpenOther(true);
    ASSERT_TRUE(empty->ExecuteNoRecords("DELETE FROM QVREPOSITORY", nullptr));
    // The name is read while the connection is open; the builder below then opens the same
    // database by it.
    const std::string name = empty->GetConnParams()->GetInitialCatalog();
    empty->Close();
    // The connection succeeds this time and the failure comes from loading, which the log line
    // about the missing row tells apart from the failures above.
    EXPECT_FALSE(Builder(name)->Init(nullptr, nullptr, false));
    EXPECT_EQ(1, LinesWith("LRepositoryImpl::Init - No rows in repository table"));
}

// A repository is made and opened under the one name it is given. A name longer than every
// server keeps whole (63 bytes) is refused on every engine before anything is made.
TEST_P(ObjectModel, ARepositoryIsMadeAndOpenedUnderTheNameItIsGiven)
{
    std::unique_ptr<CCorvantisDB> master = Master();
    auto admin = master->GetDialect().Admin(*master);
    // The longest name that is kept, the first that is refused, and one far beyond the limit.
    for (size_t bytes : {63, 64, 80}) {
        SCOPED_TRACE(bytes);
        std::string name = NewCatalog("Named");
        // Filled up with one-byte characters to the exact length. The catalog name must not be
        // longer than the wanted length, since the subtraction is unsigned and would wrap round to
        // a huge count.
        name += std::string(bytes - name.size(), 'x');
        // The list has to name the database that is really made, so the short name is replaced by
        // the filled-up one.
        m_catalogs.back() = name;
        const bool kept = bytes <= 63;
        m_sink->Clear();
        TPtr<QVDB::IFactoryBuilder> builder = Builder(name);
        EXPECT_EQ(kept, builder->Init(nullptr, nullptr, false));
        EXPECT_EQ(kept ? 0 : 1, LinesWith("is longer than", CXLOG_ERROR));
        builder->Shutdown();
        // The name is looked for as given and as EnsuredSQLCatalog returns it, so a refused name
        // must not have left a database under either.
        for (const std::string& catalog : {name, CCorvantisDBCreator::EnsuredSQLCatalog(name.c_str()).str()}) {
            // Starts as the opposite of what is expected, so a query that left it untouched would
            // fail the check.
            bool exists = !kept;
            std::string error;
            ASSERT_TRUE(admin->DatabaseExists(catalog, exists, error)) << error;
            EXPECT_EQ(kept, exists) << catalog;
        }
        // For the other engines the catalog is also a file in the server's directory, so the disk
        // is checked as well as the server's answer.
        if (!IsPg()) {
            EXPECT_EQ(kept, std::filesystem::exists(Temp() + "/server/" + name + ".db"));
        }
    }
}

TEST_P(ObjectModel, InnerCommitCountsOnlyAndTheOuterRollbackUndoesIt)
{
    TPtr<QVDB::IFactoryBuilder> builder = Builder(NewCatalog("Tx"));
    ASSERT_TRUE(builder->Init(nullptr, nullptr, false));
    CRepositoryDB* db = DbOf(*builder);
    EXPECT_TRUE(builder->BeginTransaction());
    // The second begin only raises the level to 2. The commit below brings it back to 1 without
    // making the update final, and the rollback ends at 0 and takes the update with it.
    EXPECT_TRUE(builder->BeginTransaction());
    ASSERT_TRUE(db->ExecuteNoRecords("UPDATE QVREPOSITORY SET R_NAME = 'inner'", nullptr));
    EXPECT_TRUE(builder->CommitTransaction());
    EXPECT_EQ(1, db->GetTransactionLevel());
    EXPECT_TRUE(builder->RollbackTransaction());
    EXPECT_EQ(0, db->GetTransactionLevel());
    // The update was committed on the inner level, yet no row may have the name after the outer
    // rollback.
    EXPECT_EQ(0, Scalar(*db, "SELECT count(*) FROM QVREPOSITORY WHERE R_NAME = 'inner'"));
    EXPECT_FALSE(builder->CommitTransaction()) << "a commit without a transaction is not reported as made";
}

TEST_P(ObjectModel, VersionCheckRefusesLocatesBypassAndTheRowIsRead)
{
    // Makes the row look like one of version 1.20 and gives it an ident in hexadecimal text, which
    // is compared with its two bytes further down.
    Exec("UPDATE QVREPOSITORY SET R_MINORVERSION = 20, R_QVC_UID = '0aff'");
    TPtr<NGDB::LRepositoryImpl> repository = Repository();
    // Without a call-back the tertiary clients' rules only verify: 1.20 is refused with code 16.
    try {
        repository->Init(nullptr);
        // Reached only if Init returns, because the refusal comes as an exception and not as
        // false.
        ADD_FAILURE() << "an older repository was accepted";
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ(QVDB::Exception::eAppl, e.Type());
        EXPECT_EQ(16, e.ErrorCode());
        EXPECT_EQ("IRepository::_CheckVersion", e.Origin());
        EXPECT_FALSE(e.Info().empty());
    }
    // A locate operation opens it without upgrading, with the warning.
    auto locate = std::make_shared<IDatabaseUpgradeCallBackDefault>(
        std::make_shared<CRepositoryDBUpgradeRulesForClientsSeekingRepositories>("host"));
    m_sink->Clear();
    EXPECT_TRUE(repository->Init(locate));
    EXPECT_EQ(1, LinesWith("Expected: 1.29 DB: 1.20", CXLOG_WARN));
    EXPECT_EQ(20, Scalar("SELECT R_MINORVERSION FROM QVREPOSITORY"));
    // The text '0aff' stands for the bytes 0A and FF. The cast is needed because 0xFF does not fit
    // a signed char, and braces do not allow the narrowing.
    const char bytes[2] = {0x0A, static_cast<char>(0xFF)};
    EXPECT_TRUE(repository->GetUpgradeIdent() == QVFC::LIdent(bytes, 2));

    // With the version as expected, the same call-back opens the repository without a warning, and
    // Init passes without a call-back too.
    Exec("UPDATE QVREPOSITORY SET R_MINORVERSION = 29");
    m_sink->Clear();
    EXPECT_TRUE(repository->Init(locate));
    EXPECT_EQ(0, LinesWith("bypassing schema validation"));
    EXPECT_TRUE(repository->Init(nullptr));
}

TEST_P(ObjectModel, OptionsAuthModesAndTimeOut)
{
    TPtr<NGDB::LRepositoryImpl> repository = Repository();
    ASSERT_TRUE(repository->ReadRepositoryRow());
    EXPECT_EQ(1, repository->GetAuthMode()); // no row
    struct Case {
        const char* value;
        // Letter case does not matter, as "NEGOTIATE" is recognised, but blanks are not trimmed:
        // "negotiate " with one at its end gives 1, the same as an unknown word or a missing row.
        int mode;
    } modes[] = {{"Kerberos", 3}, {"negotiate ", 1}, {"NEGOTIATE", 2}, {"insecure", 0}, {"other", 1}};
    for (const Case& c : modes) {
        ASSERT_TRUE(repository->AddOption(LString("auth_mode"), LString(c.value), false));
        ASSERT_TRUE(repository->ReadRepositoryRow());
        EXPECT_EQ(c.mode, repository->GetAuthMode()) << c.value;
    }
    // The key was added five times, so a single row shows that AddOption replaces the old value.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVREPOPTIONS WHERE RO_KEY = 'auth_mode'"));

    // The apostrophes in the key and in the value would end an SQL text early if either were not
    // quoted properly.
    const LString key("it's"), value("O'Brien's");
    ASSERT_TRUE(repository->AddOption(key, value, false));
    EXPECT_EQ(value, repository->GetOption(key));
    ASSERT_TRUE(repository->AddOption(key, value, true));
    // GetOption hands out the value as stored, so the caller who had it enciphered has to decipher
    // it.
    EXPECT_EQ(QVDB::db_decrypt(repository->GetOption(key), 64), value);
    EXPECT_NE(value, repository->GetOption(key));
    EXPECT_TRUE(repository->RemoveOption(key));
    EXPECT_TRUE(repository->GetOption(key).empty());

    repository->GetName() = "Firm's repository";
    ASSERT_TRUE(repository->Store());
    EXPECT_EQ("Firm's repository", Text("SELECT R_NAME FROM QVREPOSITORY"));

    // With no time-out stored the answer is 600 seconds; SetSessionTimeout then replaces it.
    EXPECT_EQ(600, repository->GetSessionTimeout());
    ASSERT_TRUE(repository->SetSessionTimeout(90));
    EXPECT_EQ(90, repository->GetSessionTimeout());
}

TEST_P(ObjectModel, PerUserOptionsCountSecurityQuestionsToo)
{
    const unsigned long first = static_cast<unsigned long>(repotest::AddUser(m_db, "u1"));
    const unsigned long second = static_cast<unsigned long>(repotest::AddUser(m_db, "u2"));
    TPtr<NGDB::LRepositoryImpl> repository = Repository();
    // A user without the option gets "FALSE" and not an empty text.
    EXPECT_EQ("FALSE", repository->GetOption(first, LString("Bob's")));
    ASSERT_TRUE(repository->AddOption(first, LString("Bob's"), LString("1"), false));
    ASSERT_TRUE(repository->AddOption(first, LString("Bob's"), LString("2"), false));
    // Read by presence: a second write replaces the first, a false one removes it.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVUSERPREF WHERE UP_VALUE = 'REPD:Bob''s'"));
    EXPECT_EQ("TRUE", repository->GetOption(first, LString("Bob's")));
    for (const char* cleared : {"FALSE", "false", "0", ""}) {
        ASSERT_TRUE(repository->AddOption(first, LString("Bob's"), LString(cleared), false));
        EXPECT_EQ("FALSE", repository->GetOption(first, LString("Bob's"))) << cleared;
        // Set again after each clearing, so that the next word in the list has something to clear.
        ASSERT_TRUE(repository->AddOption(first, LString("Bob's"), LString("TRUE"), false));
    }
    EXPECT_EQ("TRUE", repository->GetOption(first, LString("Bob's")));
    // The same option set for the first user must not be seen by the second.
    EXPECT_EQ("FALSE", repository->GetOption(second, LString("Bob's")));
    // The row holds a "REPQ:" entry and no option called "Bob's", yet the question about that
    // option is answered "TRUE" for this user.
    Exec("INSERT INTO QVUSERPREF (UP_UUID, UP_KEY, UP_VALUE) VALUES (" + std::to_string(second) +
         ", 'answer', 'REPQ:question')");
    EXPECT_EQ("TRUE", repository->GetOption(second, LString("Bob's")));
}

TEST_P(ObjectModel, SingleSessionCountsThisMachinesLiveSessions)
{
    // Set before the machine identity is asked for, and pointing into the test's own temporary
    // directory.
    setenv("TAVREL_HOME", (Temp() + "/home").c_str(), 1);
    const int32_t user = repotest::AddUser(m_db, "u");
    const int32_t caseId = repotest::AddCase(m_db, repotest::AddBusiness(m_db));
    TPtr<NGDB::LRepositoryImpl> repository = Repository();
    const LString token = GetMachineIdentity();
    // Adds a session of the same user and case with the current time, so that it counts as live.
    // Just the id and the token differ between the calls.
    auto add = [&](const char* id, const std::string& tokenText) {
        const CDbDialect& d = m_db.GetDialect();
        Exec("INSERT INTO QVWEBSESSION (WS_SESSIONID, WS_USERID, WS_CASEID, WS_LASTUPDATED, WS_CASEDBCONN, "
             "WS_CASEFOLDER, WS_ACCESSTOKEN) VALUES ('" + std::string(id) + "', " + std::to_string(user) + ", " +
             std::to_string(caseId) + ", " + d.UtcNow() + ", 'c', 'f', " + d.TextLiteral(tokenText) + ")");
    };
    // The answer is true for up to one live session of this machine: none gives true, one gives
    // true even with another machine's beside it, and the second one with this token gives false.
    EXPECT_TRUE(repository->HasSingleSession(QVFC::LIdent(caseId), QVFC::LIdent(user)));
    add("{11111111-1111-1111-1111-111111111111}", token);
    add("{22222222-2222-2222-2222-222222222222}", "another machine");
    EXPECT_TRUE(repository->HasSingleSession(QVFC::LIdent(caseId), QVFC::LIdent(user)));
    add("{33333333-3333-3333-3333-333333333333}", token);
    EXPECT_FALSE(repository->HasSingleSession(QVFC::LIdent(caseId), QVFC::LIdent(user)));
}

TEST_P(ObjectModel, EveryStatementWaitsForTheConnectionsLock)
{
    TPtr<NGDB::LRepositoryImpl> repository = Repository();
    CRepDBSimpleQuerySet set(m_pDatabase);
    // A failed statement logs and answers false.
    m_sink->Clear();
    EXPECT_FALSE(set.Execute("UPDATE NoSuchTable SET x = 1"));
    EXPECT_EQ(1, LinesWith("\tRepDBSimpleQuerySet.cpp(", CXLOG_ERROR));

    // Written by the other thread while this one reads it, hence atomic.
    std::atomic<bool> ran{false};
    // Held by this thread so that the look-up on the other one has to wait for it.
    m_pDatabase->GetLock()->Lock();
    std::thread other([&] {
        repository->GetOption(LString("k"));
        ran = true;
    });
    std::this_thread::yield();
    // The yield merely gives the other thread a chance to run, so this can catch a look-up that
    // does not wait but cannot prove that one does. It does not stop the test, because leaving
    // before the join would destroy a running thread and end the process.
    EXPECT_FALSE(ran.load());
    m_pDatabase->GetLock()->Unlock();
    other.join();
    EXPECT_TRUE(ran.load());

    // A lookup that cannot open leaves the lock free for the other threads.
    m_db.Close();
    EXPECT_TRUE(repository->GetOption(LString("k")).empty());
    bool free = false;
    std::thread probe([&] {
        // Tried from another thread, because a lock that its owner may take again would show
        // nothing if tried here. The plain bool is enough, as it is read only after the join.
        free = m_pDatabase->GetLock()->TryLock();
        if (free)
            m_pDatabase->GetLock()->Unlock();
    });
    probe.join();
    EXPECT_TRUE(free);
}

} // namespace

TAVREL_ENGINE_SUITE(ObjectModel);
