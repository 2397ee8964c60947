// The factory builder and the repository object of the Firebird back end on repositories of the
// test schema: configuration, connection, the version check, options and the builder's life.
#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "legacyimport/firebird/LRepositoryImpl.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "repositorydb/model/QvdbCipher.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using QVFC::LString;
using QVFC::TPtr;

const std::string kSchema = TAVREL_SOURCE_ROOT "/legacyimport/tests/firebird/data/qv-schema.sql";
// Chosen as a word that can be searched for in error texts, where it must not appear.
const char* kPassword = "clear-word-9";

// m_db is the test's own connection for preparing and checking rows; the builders open theirs from
// m_connect. What one side writes is visible to the other only after a commit.
class FactoryBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ibpptest::FindFirebirdRun())
            GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
        m_db = ibpptest::DatabaseFromScript(kSchema, "repository.fdb");
        // The host is left empty and the database is named by its path alone.
        m_connect.m_strDBName = m_db->DatabaseName();
        m_connect.m_strUserName = ibpptest::kUser;
        m_connect.m_Password.SetClearText(kPassword);
    }

    // Commits at once, so that a builder on another connection can see the change.
    void Exec(const std::string& sql)
    {
        auto tr = ibpp::TransactionFactory(m_db);
        tr->Start();
        ibpp::StatementFactory(m_db, tr)->ExecuteImmediate(sql);
        tr->Commit();
    }

    // The version goes into the SQL without quotes, as a number. The identifier is hex text:
    // '0A0B' stands for the two bytes 0a and 0b.
    void WriteRow(const char* version) { Exec(std::string("INSERT INTO QVRepository (r_uid, r_name, r_version) VALUES ('0A0B', 'Firm repository', ") + version + ")"); }

    // A new transaction for each call sees what has been committed up to then. -1 means that no
    // row came back.
    int Count(const std::string& sql)
    {
        auto tr = ibpp::TransactionFactory(m_db, ibpp::AccessMode::ReadOnly);
        tr->Start();
        auto st = ibpp::StatementFactory(m_db, tr);
        st->Execute(sql);
        int32_t n = -1;
        if (st->Fetch())
            st->Get(1, n);
        return n;
    }

    TPtr<QVDB::IFactoryBuilder> NewBuilder(const QVDB::SConnect* connect)
    {
        return TPtr<QVDB::IFactoryBuilder>(new FBDB::LFactoryBuilderImpl(connect));
    }

    // The row must be there before Init, which reads it to check the version. Call it once in a
    // test, as it inserts a row each time. The builder stays in m_builder because the repository
    // cannot work without it.
    TPtr<QVDB::IRepository> OpenRepository()
    {
        WriteRow("1.1");
        m_builder = NewBuilder(&m_connect);
        // An ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(m_builder->Init(nullptr, nullptr, false));
        return m_builder->GetRepository();
    }

    std::string IniFile(const char* text)
    {
        const std::string path = ibpptest::NewDatabasePath("qvdb.ini");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(path) << text;
        return path;
    }

    ibpp::DatabasePtr m_db;
    QVDB::SConnect m_connect{QVDB::SConnect::eConnectFirebird};
    TPtr<QVDB::IFactoryBuilder> m_builder;
};

// Host and port of the configuration file count only for a builder that was given no names of its
// own.
TEST_F(FactoryBuilderTest, ConfigurationHostIsReadOnlyWithoutNames)
{
    const std::string ini = IniFile("[DB]\nHost=fbserver\nPort=3055\n");
    auto bare = NewBuilder(nullptr);
    // The file names a server but no database, so Init answers false without raising, and there is
    // no repository.
    EXPECT_FALSE(bare->Init(nullptr, ini.c_str(), false));
    EXPECT_EQ("fbserver", bare->GetConnection().m_strHost);
    EXPECT_EQ(3055, bare->GetConnection().m_nPort);
    EXPECT_FALSE(bare->GetRepository());

    WriteRow("1.1");
    auto named = NewBuilder(&m_connect);
    // The builder's own description wins: its host stays empty and its port stays 3050, not the
    // 3055 of the file.
    EXPECT_TRUE(named->Init(nullptr, ini.c_str(), false));
    EXPECT_EQ("", named->GetConnection().m_strHost);
    EXPECT_EQ(3050, named->GetConnection().m_nPort);

    QVDB::SConnect elsewhere = m_connect;
    elsewhere.m_strHost = "";
    elsewhere.m_nPort = 3099;
    auto noPath = NewBuilder(&elsewhere);
    EXPECT_FALSE(noPath->GetRepository());
    // A port without a host does not prevent opening; 3099 is simply kept. The repository exists
    // from Init on, not from construction.
    EXPECT_TRUE(noPath->Init(nullptr, nullptr, false));
    EXPECT_EQ(3099, noPath->GetConnection().m_nPort);
    EXPECT_TRUE(noPath->GetRepository());
}

TEST_F(FactoryBuilderTest, VersionsOneAndTwoAreRead)
{
    // The accepted versions run from the ones to the twos, with 0.9 and 3.0 just outside. The
    // message pads the numbers to four characters, hence the blank in "( 0.9)".
    struct Case {
        const char* version;
        bool accepted;
        const char* message;
    } cases[] = {
        {"1.1", true, ""},
        {"2.9", true, ""},
        {"0.9", false, "The repository version ( 0.9) is incompatible (expected  1.1)"},
        {"3.0", false, "The repository version ( 3.0) is incompatible (expected  1.1)"},
    };
    // The message is the same whatever the program's locale.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ASSERT_TRUE(german) << "the de_DE locale (locales-all) is missing";
    char decimal[8];
    std::snprintf(decimal, sizeof decimal, "%.1f", 1.1);
    EXPECT_STREQ("1,1", decimal);  // the locale writes a decimal comma
    for (const Case& c : cases) {
        // Leaves exactly one repository row for each round.
        Exec("DELETE FROM QVRepository");
        WriteRow(c.version);
        auto builder = NewBuilder(&m_connect);
        if (c.accepted) {
            EXPECT_TRUE(builder->Init(nullptr, nullptr, false));
            auto repository = builder->GetRepository();
            ASSERT_TRUE(repository);
            EXPECT_EQ("Firm repository", repository->GetName());
            // The stored text is turned into bytes, and the hex form of those is lower case.
            EXPECT_EQ("0a0b", repository->GetIdent().ToHexString());
            continue;
        }
        try {
            // A wrong version raises, unlike missing names, for which Init answers false.
            builder->Init(nullptr, nullptr, false);
            ADD_FAILURE() << c.version;
        } catch (const QVDB::Exception& e) {
            EXPECT_EQ(QVDB::Exception::eAppl, e.Type());
            EXPECT_EQ(16, e.ErrorCode());
            EXPECT_EQ("IRepository::_CheckVersion", e.Origin());
            EXPECT_EQ(c.message, e.Info());
        }
    }
    // Ends the effect on later tests, as the locale is shared by the process.
    std::setlocale(LC_NUMERIC, "C");
}

// The same failure must carry the name of the call that was made, Init or Connect.
TEST_F(FactoryBuilderTest, ConnectionErrorsNameTheOperation)
{
    // A missing database file gives code 21, and a server that cannot be reached gives 20.
    struct Case {
        const char* host;
        uint16_t port;
        bool init;
        int32_t code;
        const char* origin;
    } cases[] = {
        {"", 3050, false, 21, "IFactoryBuilder::Connect"},
        {"", 3050, true, 21, "IFactoryBuilder::Init"},
        // A port of the loopback nothing listens on.
        {"127.0.0.1", 1, false, 20, "IFactoryBuilder::Connect"},
    };
    for (const Case& c : cases) {
        QVDB::SConnect connect = m_connect;
        connect.m_strHost = c.host;
        connect.m_nPort = c.port;
        connect.m_strDBName = ibpptest::DataFolder() + "/no-such.fdb";
        // For Init the description is given at construction; for Connect the builder starts empty
        // and receives it as an argument.
        auto builder = NewBuilder(c.init ? &connect : nullptr);
        try {
            if (c.init)
                builder->Init(nullptr, nullptr, false);
            else
                builder->Connect(&connect);
            ADD_FAILURE() << c.origin;
        } catch (const QVDB::Exception& e) {
            EXPECT_EQ(c.code, e.ErrorCode()) << e.Info();
            EXPECT_EQ(c.origin, e.Origin());
            EXPECT_EQ(std::string::npos, e.Info().find(kPassword));
        }
        // A failed connection must not leave a repository behind.
        EXPECT_FALSE(builder->GetRepository());
    }
    QVDB::SConnect unnamed = m_connect;
    unnamed.m_strUserName = "";
    // A missing user name is answered with false before any attempt that could raise.
    EXPECT_FALSE(NewBuilder(nullptr)->Connect(&unnamed));
}

TEST_F(FactoryBuilderTest, TransactionsFactoriesAndShutdown)
{
    auto repository = OpenRepository();
    // The option is written through the repository, yet the builder's rollback removes it, so both
    // work on the same transaction.
    EXPECT_TRUE(m_builder->BeginTransaction());
    EXPECT_TRUE(repository->AddOption("k", "v", false));
    EXPECT_TRUE(m_builder->RollbackTransaction());
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM QVRepOptions"));
    // With nothing begun, both still answer true.
    EXPECT_TRUE(m_builder->CommitTransaction());
    EXPECT_TRUE(m_builder->RollbackTransaction());

    // A kind without a factory gives null and no exception.
    for (int kind : {11, 18, -1, 99})
        EXPECT_FALSE(m_builder->GetFactory(kind)) << kind;

    EXPECT_TRUE(m_builder->Shutdown());
    EXPECT_TRUE(m_builder->Shutdown());
    // The repository object is still held, but without a connection its work raises.
    EXPECT_THROW(repository->GetOption(LString("k")), QVDB::Exception);
    // Connect again after the shut down.
    EXPECT_TRUE(m_builder->Connect(nullptr));
    EXPECT_EQ("", repository->GetOption(LString("k")));
}

// Holding the repository must not keep the connection open once the builder is gone.
TEST_F(FactoryBuilderTest, LastBuilderReferenceLetsTheDatabaseGo)
{
    auto repository = OpenRepository();
    // Leaves out the counting connection itself and the system's own. Monitoring tables are frozen
    // within a transaction, so the second count is right only because Count starts a new one.
    const int before = Count("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                             "AND MON$SYSTEM_FLAG = 0");
    m_builder.Reset();
    EXPECT_EQ(before - 1, Count("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
    try {
        // The repository outlives its builder, so the call has to fail with a named error and not
        // reach for what has been released.
        repository->GetOption(LString("auth_mode"));
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("IRepository::GetOption", e.Origin());
    }
}

// The option is compared without regard to case. No row, an empty value and an unknown word all
// give mode 1.
TEST_F(FactoryBuilderTest, AuthenticationModeFromTheOption)
{
    struct Case {
        const char* value;
        int mode;
    } cases[] = {{nullptr, 1}, {"KERBEROS", 3}, {"kerberos", 3}, {"Negotiate", 2}, {"insecure", 0}, {"", 1}, {"other", 1}};
    WriteRow("1.1");
    for (const Case& c : cases) {
        Exec("DELETE FROM QVRepOptions");
        if (c.value)
            Exec(std::string("INSERT INTO QVRepOptions VALUES ('auth_mode', '") + c.value + "')");
        // A new builder reads the option written for this round.
        auto builder = NewBuilder(&m_connect);
        ASSERT_TRUE(builder->Init(nullptr, nullptr, false));
        EXPECT_EQ(c.mode, builder->GetRepository()->GetAuthMode()) << (c.value ? c.value : "(none)");
    }
}

TEST_F(FactoryBuilderTest, OptionsRepositoryWideAndPerUser)
{
    auto repository = OpenRepository();
    EXPECT_EQ("", repository->GetOption(LString("key")));
    EXPECT_TRUE(repository->AddOption("key", "first", false));
    // Adding an existing key replaces its value, so one row remains.
    EXPECT_TRUE(repository->AddOption("key", "second", false));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVRepOptions WHERE ro_key = 'key'"));
    EXPECT_EQ("second", repository->GetOption(LString("key")));
    EXPECT_TRUE(repository->AddOption("secret", "word", true));
    // An option added with true is stored encrypted, and GetOption returns it that way, without
    // decrypting.
    EXPECT_EQ(QVDB::db_encrypt("word", 64), repository->GetOption(LString("secret")));

    // Per user: the user's own row, the repository-wide option untouched.
    EXPECT_TRUE(repository->AddOption(7ul, "key", "mine", false));
    EXPECT_TRUE(repository->AddOption(7ul, "key", "mine again", false));
    EXPECT_TRUE(repository->AddOption(8ul, "key", "theirs", true));
    EXPECT_EQ("second", repository->GetOption(LString("key")));
    EXPECT_EQ("mine again", repository->GetOption(7ul, "key"));
    EXPECT_EQ(QVDB::db_encrypt("theirs", 64), repository->GetOption(8ul, "key"));
    // There is no fall-back: user 9 has no row and gets empty text, not the repository-wide
    // "second".
    EXPECT_EQ("", repository->GetOption(9ul, "key"));
    // Two adds for user 7 leave one row. The key is kept in up_value behind the prefix REPD:.
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVUserPref WHERE up_uuid = '7' AND up_value = 'REPD:key'"));

    // Removes the repository-wide option only; the user's row under the same key stays.
    EXPECT_TRUE(repository->RemoveOption("key"));
    EXPECT_EQ("", repository->GetOption(LString("key")));
    EXPECT_EQ("mine again", repository->GetOption(7ul, "key"));

    // A failed insert keeps the old value: the removal and the insert are one transaction.
    Exec("ALTER TABLE QVRepOptions ADD CONSTRAINT short_values CHECK (CHAR_LENGTH(ro_value) < 10)");
    // The value has 20 characters and the constraint allows fewer than 10. The old row is already
    // removed when the insert fails, so it must come back with the rollback.
    EXPECT_THROW(repository->AddOption("secret", "far too long a value", false), QVDB::Exception);
    EXPECT_EQ(QVDB::db_encrypt("word", 64), repository->GetOption(LString("secret")));
}

TEST_F(FactoryBuilderTest, RecordAndFixedAnswers)
{
    auto repository = OpenRepository();
    // GetName returns a reference: the assignment changes the object alone, and Store writes it to
    // the table.
    repository->GetName() = "Renamed";
    EXPECT_TRUE(repository->Store());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVRepository WHERE r_name = 'Renamed'"));
    // Delete refuses, and the row stays.
    EXPECT_FALSE(repository->Delete());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVRepository"));
    // The timeout is fixed, so the 5 is refused and 600 remains.
    EXPECT_FALSE(repository->SetSessionTimeout(5));
    EXPECT_EQ(600, repository->GetSessionTimeout());
    EXPECT_FALSE(repository->GetUserSessionManager());
    EXPECT_TRUE(repository->HasSingleSession(QVFC::LIdent("a"), QVFC::LIdent("b")));
    EXPECT_EQ(repository->GetIdent(), repository->GetUpgradeIdent());
    // Changes the row behind the object's back; the new name shows only after the row has been
    // read again.
    Exec("UPDATE QVRepository SET r_name = 'Again'");
    EXPECT_TRUE(repository->ReadRepositoryRow());
    EXPECT_EQ("Again", repository->GetName());
    Exec("DELETE FROM QVRepository");
    // Without a row the answer is false, and the fields keep what was read before.
    EXPECT_FALSE(repository->ReadRepositoryRow());
    EXPECT_EQ("Again", repository->GetName());
}

} // namespace
