// The change stamp of an open database (Connection::ChangeStamp), run on every engine: it moves
// with every change that may have reached the database and stays otherwise; on SQLite in a
// rollback journal's mode an unchanged database answers without a statement.
#include "platform/ado/AdoConnection.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

using namespace ado;

namespace {

class ChangeStamp : public adotest::EngineTest {
protected:
    static _ConnectionPtr Open(const std::string& connectionString)
    {
        auto conn = std::make_shared<Connection>();
        conn->Open(connectionString);
        return conn;
    }
    static void Run(const _ConnectionPtr& conn, const std::string& sql) { conn->ExecuteWithParams(sql, {}); }
    uint64_t Statements() const { return m_conn->Engine().Counts().statements; }

    // Another process's commit on a SQLite file, by a connection of its own.
    static void CommitInAnotherProcess(const std::string& file, const char* sql)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sqlite3* db = nullptr;
            int rc = sqlite3_open(file.c_str(), &db);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(rc == SQLITE_OK ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sql;
    }

    _ConnectionPtr m_conn;
};

// The 16 bytes at offset 24 of a SQLite file's header.
std::string HeaderKey(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string header(40, '\0');
    in.read(header.data(), 40);
    return header.substr(24, 16);
}

} // namespace

TEST_P(ChangeStamp, MovesWithEveryChangeThatMayHaveReachedTheDatabaseAndStaysOtherwise)
{
    // SQLite in its rollback journal's mode and in WAL mode, where the stamp is read in a read
    // transaction each time; PostgreSQL once.
    for (const std::string& mode : IsPg() ? std::vector<std::string>{"server"} : std::vector<std::string>{"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        const std::string database = IsPg() ? Database() : MakeDatabase();
        const std::string connection = ConnectionStringFor(database);
        _ConnectionPtr other = Open(connection);
        if (!IsPg())
            Run(other, "PRAGMA journal_mode = " + mode);
        Run(other, "CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER)");
        Run(other, "INSERT INTO t (id, v) VALUES (1, 10)");
        m_conn = Open(connection);
        const bool unlockedRead = mode == "DELETE";
        std::string stamp;

        const struct {
            const char* what;
            std::function<void()> change; // null: none
            int moves; // 1, 0, or -1 where either is sound
        } steps[] = {
            {"nothing", nullptr, 0},
            {"nothing again", nullptr, 0},
            {"another connection's commit", [&] { Run(other, "UPDATE t SET v = v + 1"); }, 1},
            {"another process's commit",
             [&] {
                 if (IsPg())
                     Run(Open(connection), "UPDATE t SET v = v + 1");
                 else
                     CommitInAnotherProcess(database, "UPDATE t SET v = v + 1");
             },
             1},
            {"a read", [&] { m_conn->ExecuteWithParams("SELECT v FROM t", {}); }, 0},
            {"the session's prepared statements let go",
             [&] {
                 if (IsPg())
                     Run(m_conn, "DEALLOCATE ALL");
             },
             0},
            {"another connection's schema change", [&] { Run(other, "CREATE TABLE u (x INTEGER)"); }, 1},
            {"own schema change", [&] { Run(m_conn, "CREATE INDEX t_v ON t (v)"); }, 1},
            {"own row, uncommitted",
             [&] {
                 m_conn->BeginTrans();
                 Run(m_conn, "INSERT INTO t (id, v) VALUES (2, 20)");
             },
             1},
            {"own second row, uncommitted", [&] { Run(m_conn, "INSERT INTO t (id, v) VALUES (3, 30)"); }, 1},
            {"nothing inside the transaction", nullptr, 0},
            // This connection saw its rows before as it does now.
            {"own commit", [&] { m_conn->CommitTrans(); }, -1},
            {"nothing after it", nullptr, 0},
            {"own row", [&] { Run(m_conn, "DELETE FROM t WHERE id = 3"); }, 1},
            {"own rows rolled back",
             [&] {
                 m_conn->BeginTrans();
                 Run(m_conn, "INSERT INTO t (id, v) VALUES (4, 40)");
                 stamp = m_conn->ChangeStamp(); // a search in the transaction kept its rows
                 m_conn->RollbackTrans();
             },
             1},
            {"own savepoint rolled back",
             [&] {
                 m_conn->BeginTrans();
                 m_conn->Savepoint("s");
                 Run(m_conn, "INSERT INTO t (id, v) VALUES (4, 40)");
                 stamp = m_conn->ChangeStamp();
                 m_conn->RollbackToSavepoint("s");
             },
             1},
            {"own transaction rolled back, nothing left to undo", [&] { m_conn->RollbackTrans(); }, -1},
            {"the same database opened again",
             [&] {
                 m_conn->Close();
                 m_conn->Open(connection);
             },
             1},
            {"nothing after the open", nullptr, 0},
        };
        stamp = m_conn->ChangeStamp();
        EXPECT_FALSE(stamp.empty());
        for (const auto& step : steps) {
            if (step.change)
                step.change();
            const uint64_t before = Statements();
            const std::string now = m_conn->ChangeStamp();
            // The server's log position moves with every database's changes, the other tests'
            // among them: there only the moves are certain.
            if (step.moves == 1 || (step.moves == 0 && !IsPg())) {
                EXPECT_EQ(step.moves == 1, now != stamp) << step.what << ": " << stamp << " -> " << now;
            }
            // Unchanged, the rollback journal's stamp is a read of the file's header, no
            // statement.
            if (step.moves == 0) {
                EXPECT_EQ(unlockedRead ? 0u : 1u, Statements() - before) << step.what;
            }
            stamp = now;
        }
        m_conn.reset();
    }
}

// A writer that died after its commit had written the file leaves a hot journal; the next reader
// takes the file back to the value the header had before, and a later commit may write those very
// bytes again. The stamp never keeps what it read of the file without the lock, so that commit
// still moves it.
TEST_P(ChangeStamp, ACrashedWritersHeaderTakenBackIsNotMistakenForALaterCommit)
{
    if (IsPg())
        GTEST_SKIP() << "a SQLite file's hot journal";
    const std::string file = Database();
    const std::string journal = file + "-journal";
    sqlite3* raw = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &raw));
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> writer(raw, sqlite3_close);
    auto exec = [&](const char* sql) { ASSERT_EQ(SQLITE_OK, sqlite3_exec(writer.get(), sql, nullptr, nullptr, nullptr)) << sql; };
    exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER); INSERT INTO t VALUES (1, 10)");
    m_conn = Open(ConnectionString());
    m_conn->ChangeStamp();
    const std::string committed = HeaderKey(file);

    // The writer's journal as it stood before its commit (page 1 in it, written unsynced so that
    // a reader plays it back whole), put back beside the committed file: the file as a writer
    // killed before it removed its journal leaves it.
    exec("PRAGMA synchronous = OFF; BEGIN IMMEDIATE; UPDATE t SET v = 11; PRAGMA user_version = 7");
    std::filesystem::copy_file(journal, file + ".saved");
    exec("COMMIT");
    const std::string crashed = HeaderKey(file);
    ASSERT_NE(committed, crashed);
    std::filesystem::rename(file + ".saved", journal);

    const std::string afterCrash = m_conn->ChangeStamp();
    ASSERT_FALSE(std::filesystem::exists(journal)) << "the stamp's read lock rolled the hot journal back";
    ASSERT_EQ(committed, HeaderKey(file));
    EXPECT_EQ(10, m_conn->ExecuteWithParams("SELECT v FROM t", {}).rows.at(0).at(0).ToLong());

    // The same change committed now writes the header the crashed writer had written.
    exec("PRAGMA synchronous = FULL; BEGIN IMMEDIATE; UPDATE t SET v = 11; PRAGMA user_version = 7; COMMIT");
    ASSERT_EQ(crashed, HeaderKey(file));
    EXPECT_NE(afterCrash, m_conn->ChangeStamp());
    EXPECT_EQ(11, m_conn->ExecuteWithParams("SELECT v FROM t", {}).rows.at(0).at(0).ToLong());
}

TAVREL_ENGINE_SUITE(ChangeStamp);
