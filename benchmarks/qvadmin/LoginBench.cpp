// Opening a repository of 10, 1,000 and 10,000 users through the program's own road (the
// registered entry, the connection, the business, the administrator check, the login dialog's
// logic, the background load and the first merge) on the embedded server and on PostgreSQL, on a cluster of the program's own (benchmarks/support/PgCluster.h). The login window is
// scripted: it records when it is shown, logs the administrator in with the dialog's logic as
// Enter does, and records when it closes. Each iteration opens every size on every engine once
// (interleaved); the last lines give the medians and their ratios to the engine's 10-user
// repository:
//   window: from the opening's start to the login window;
//   closing: from Enter to the window closing;
//   first list: from Enter to the first merge of the lists into the cases' and users' list
//   models (the rows the two lists show, sorted);
//   models: the part of the first list the two models take (their fill and sort);
//   raw users: the load's statement of the business's users run through the engine's C API
//   (sqlite3 opened without the mutex as the engine opens its files, libpq) into the list's
//   entries, filled as the factory fills them, in the same iteration;
//   growth over raw: what the first list gains over the 10-user one, divided by what the raw
//   read gains (1 when the rows cost the list what they cost the engine).
// --users=N[,N...] opens only those sizes (a profile of one size); the first size given is the
// ratios' base.
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/MainWindow.h"
#include "platform/devkitcx/CCXAuditLogger.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/users/CFirstAdminSetup.h"
#include "qvadmin/users/CLoginLogic.h"
#include "qvadmin/views/CCasesListModel.h"
#include "qvadmin/views/CUsersListModel.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/objects/RepEntityRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAdmin = "admin";
constexpr const char* kPassword = "Tr0ub4dor&3";
constexpr int kCases = 10, kGroups = 10;
std::vector<int> g_sizes{10, 1000, 10000};

// Where an engine's repositories live: the embedded server below the benchmark's folder, or
// the PostgreSQL cluster with its login.
struct SEngine {
    std::string name, server, user, password;
    bool pg = false;
    adotest::PgCluster cluster;
};

// The login window and the first administrator's dialog as a person at the keyboard answers
// them at once.
class CLoginWindows : public IAdminWindows {
public:
    CLoginWindows() { SetAdminWindows(this); }
    ~CLoginWindows() override { SetAdminWindows(nullptr); }
    CLoginWindows(const CLoginWindows&) = delete;
    CLoginWindows& operator=(const CLoginWindows&) = delete;

    bool Login(CAdminDoc& doc, const QVFC::LString& repositoryName, bool verify, const char* application,
               SAdminLoginResult& result) override
    {
        m_shown = Clock::now();
        CLoginLogic logic(&doc, repositoryName, verify, application ? application : "rostawel");
        logic.OnInitDialog();
        logic.m_strUsername = kAdmin;
        logic.m_strPassword = kPassword;
        m_enter = Clock::now();
        if (logic.OnLogin() != CLoginLogic::Outcome::CloseOk)
            return false;
        m_closed = Clock::now();
        result.m_userId = logic.m_userId;
        result.m_bBySecurityQuestions = logic.m_bBySecurityQuestions;
        return true;
    }
    bool AskFirstAdministrator(CFirstAdminDlgLogic& logic) override
    {
        logic.Fields().m_strUserName = kAdmin;
        logic.Fields().m_strFirstName = "Ada";
        logic.Fields().m_strLastName = "Lovelace";
        logic.Fields().m_strPassword = logic.Fields().m_strConfirmation = kPassword;
        return logic.Accept();
    }

    Clock::time_point m_shown, m_enter, m_closed;
};

// The repository window's two lists as their windows drive them: every hint to both models,
// with the time the hints took.
class CListViews : public IAdminView {
public:
    explicit CListViews(CAdminDoc& doc) : m_cases(&doc), m_users(&doc) {}
    void OnUpdate(IAdminView*, long hint, const void* object) override
    {
        const Clock::time_point start = Clock::now();
        m_cases.OnUpdate(hint, object, m_shown);
        m_users.OnUpdate(hint, object, m_shown);
        m_spent += Clock::now() - start;
    }
    size_t Rows() const { return m_cases.m_rows.size() + m_users.m_rows.size(); }
    Clock::duration m_spent{};

private:
    CEntity m_shown;
    CCasesListModel m_cases;
    CUsersListModel m_users;
};

using benchsupport::Folder;

std::vector<SEngine> Engines()
{
    std::vector<SEngine> engines(1);
    engines[0].name = "sqlite";
    engines[0].server = "(embedded)" + Folder().Path() + "/server";
    engines[0].user = "bench";
    adotest::PgCluster cluster;
    if (benchsupport::FindPgCluster(&cluster)) {
        SEngine pg;
        pg.name = "pg";
        pg.server = cluster.host + "," + cluster.port;
        pg.user = cluster.user;
        pg.password = cluster.password;
        pg.pg = true;
        pg.cluster = cluster;
        engines.push_back(pg);
    }
    return engines;
}

// No name is the start of another: the SQLite file is found by its name's start.
std::string Catalog(const SEngine& engine, int users)
{
    return engine.pg ? "bench_login_" + std::to_string(users) : "BenchLogin" + std::to_string(users) + "u";
}
// The registered entries: one per engine and size.
int EntryOf(size_t engine, int users)
{
    return static_cast<int>(engine * g_sizes.size() + static_cast<size_t>(std::find(g_sizes.begin(), g_sizes.end(), users) - g_sizes.begin()));
}

// Opens the registered repository of that entry as the program's first window does; null when
// the opening failed.
std::unique_ptr<CAdminDoc> Open(int entry)
{
    CAdminDoc::SetRepositoryToOpen(entry);
    auto doc = std::make_unique<CAdminDoc>();
    doc->SetStartupDocument(true);
    if (!doc->OnNewDocument())
        return nullptr;
    return doc;
}

void Close(std::unique_ptr<CAdminDoc>& doc, benchsupport::CBenchMainWindow& window)
{
    if (doc)
        doc->OnCloseDocument();
    doc.reset();
    window.Pump();
    CAuditLoggerInstance::Stop();
}

// The business of each repository (engine, users), whose users the load lists.
std::map<std::pair<std::string, int>, long> g_business;

// A new repository whose first opening makes its business and administrator; then the other
// users (each in the business with a user type), a few cases and groups.
bool Seed(const SEngine& engine, int entryIndex, int users, benchsupport::CBenchMainWindow& window)
{
    const std::string name = Catalog(engine, users);
    if (engine.pg) {
        // A cluster kept from an earlier run holds the repository already.
        benchsupport::DropDatabases({engine.server, engine.user, engine.password, {}}, {name});
    }
    const char* user = engine.pg ? engine.user.c_str() : "";
    const char* password = engine.pg ? engine.password.c_str() : "";
    CRepositoryDB db;
    CString catalog(name.c_str());
    db.CreateDB(user, password, catalog, engine.server.c_str(), "");
    if (!db.OpenDB(user, password, catalog.GetString(), engine.server.c_str()))
        return false;
    CRegistryReposEntry entry(entryIndex, name, QVFC::LIdent(), engine.server, "", name, 0, "", "");
    if (!entry.Save(entryIndex, false))
        return false;
    std::unique_ptr<CAdminDoc> doc = Open(entryIndex);
    const bool opened = doc != nullptr;
    Close(doc, window);
    if (!opened)
        return false;
    auto exec = [&](const std::string& sql) { return db.ExecuteNoRecords(sql, nullptr); };
    db.BeginTransaction();
    for (int i = 1; i < users; ++i) {
        const std::string n = std::to_string(i);
        exec("INSERT INTO QVUSER (U_USERNAME, U_FIRSTNAME, U_LASTNAME, U_EMAIL, U_PASSWORD, U_STATE, U_GUID) "
             "VALUES ('user" + n + "', 'First" + n + "', 'Last" + n + "', 'u" + n + "@firm', 'x', 'A', 'g" + n + "')");
    }
    const std::string be = "(SELECT MIN(BE_UID) FROM QVBUSINESSENTITY)";
    exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) SELECT " + be +
         ", U_UID FROM QVUSER WHERE U_USERNAME <> 'admin'");
    exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) SELECT " + be +
         ", U_UID, (SELECT MIN(RL_UID) FROM QVROLE WHERE RL_TYPE = 0) FROM QVUSER WHERE U_USERNAME <> 'admin'");
    for (int i = 0; i < kCases; ++i) {
        const std::string n = std::to_string(i);
        exec("INSERT INTO QVCASE (C_BEUID, C_NUMBER, C_NAME, C_LOCATION, C_COMMENT, C_CLIENTREF, C_STATE, C_COUNTRY, "
             "C_RUID) VALUES (" + be + ", 'N" + n + "', 'Case " + n + "', '/cases/" + n + "', '', '', 0, 'AU', 0)");
    }
    for (int i = 0; i < kGroups; ++i)
        exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES ('Group " + std::to_string(i) + "', 0)");
    db.CommitTransaction();
    // The statistics the server's autovacuum takes within a minute of the rows: without them the
    // server plans the users' join for one row of each table.
    if (engine.pg)
        exec("ANALYZE");
    _variant_t count, business;
    db.ExecuteScalar("SELECT COUNT(*) FROM QVUSER", count);
    db.ExecuteScalar("SELECT MIN(BE_UID) FROM QVBUSINESSENTITY", business);
    g_business[{engine.name, users}] = business.ToLong();
    return count.ToLong() == users;
}

// The load's statement of the business's users (the user factory's UsersExText).
std::string UsersOfBusiness(long business)
{
    return "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin, rl_name "
           "FROM QVUser, QVBusinessEntityUser, QVBusinessUserRole, QVRole WHERE beu_uuid = u_uid AND bur_uuid = u_uid "
           "AND bur_beuid = beu_beuid AND rl_uid = bur_rluid AND rl_type = 0 AND beu_beuid = " +
           std::to_string(business) + ";";
}

// A stored "yyyy-mm-dd hh:mm:ss" as the list's date; time 0 for none.
QVFC::LDate RawDate(const char* text, size_t size)
{
    if (size < 19)
        return QVFC::LDate(int64_t {0});
    auto digits = [&](int at, int count) {
        int v = 0;
        for (int c = 0; c < count; ++c)
            v = v * 10 + (text[at + c] - '0');
        return v;
    };
    return QVFC::LDate(digits(0, 4) - 1900, digits(5, 2) - 1, digits(8, 2), digits(11, 2), digits(14, 2),
                       digits(17, 2), -1);
}

// One row's cells as the engine hands them into the list's entry.
void RawEntry(int uid, const char* const* text, const size_t* size, bool loggedIn, QVDB::SUserEntryEx& e)
{
    e.m_ident = QVFC::LIdent(uid);
    e.m_strLastName.assign(text[1], size[1]);
    e.m_strFirstName.assign(text[2], size[2]);
    e.m_strEmail.assign(text[3], size[3]);
    e.m_strUserName.assign(text[4], size[4]);
    e.m_strDisplayName = NGDB::UserDisplayName(e.m_strFirstName, e.m_strLastName, e.m_strEmail);
    e.m_cState = size[5] ? text[5][0] : 0;
    e.m_lastLogin = RawDate(text[6], size[6]);
    e.m_bLoggedIn = loggedIn;
    e.m_strRoleName.assign(text[8], size[8]);
}

// The raw read of the business's users, timed without its connection's opening; the rows read
// (-1 when the database does not open).
long RawUsers(const SEngine& engine, int users, double& seconds)
{
    Clock::time_point start;
    const std::string sql = UsersOfBusiness(g_business[{engine.name, users}]);
    std::vector<QVDB::SUserEntryEx> list;
    const char* text[9] = {};
    size_t size[9] = {};
    if (engine.pg) {
        const benchsupport::PgConnection connection =
            benchsupport::ConnectPg(benchsupport::Conninfo(engine.cluster, Catalog(engine, users)));
        if (PQstatus(connection.get()) != CONNECTION_OK)
            return -1;
        start = Clock::now();
        benchsupport::EachPgRow(connection.get(), sql.c_str(), [&](const PGresult* result, int row) {
            for (int i = 1; i < 9; ++i) {
                text[i] = PQgetvalue(result, row, i);
                size[i] = static_cast<size_t>(PQgetlength(result, row, i));
            }
            RawEntry(static_cast<int>(benchsupport::PgNumber(result, row, 0)), text, size,
                     benchsupport::PgNumber(result, row, 7) != 0, list.emplace_back());
        });
    } else {
        const benchsupport::SqliteHandle file = benchsupport::OpenSqlite(
            benchsupport::EmbeddedDatabaseFile(Folder().Path() + "/server", Catalog(engine, users)),
            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
        if (!file)
            return -1;
        benchsupport::RegisterCollations(file.get());
        start = Clock::now();
        benchsupport::EachSqliteRow(file.get(), sql.c_str(), [&](sqlite3_stmt* s) {
            for (int i = 1; i < 9; ++i) {
                const unsigned char* t = sqlite3_column_text(s, i);
                text[i] = t ? reinterpret_cast<const char*>(t) : "";
                size[i] = static_cast<size_t>(sqlite3_column_bytes(s, i));
            }
            RawEntry(sqlite3_column_int(s, 0), text, size, sqlite3_column_int(s, 7) != 0, list.emplace_back());
        });
    }
    benchmark::DoNotOptimize(list.data());
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return static_cast<long>(list.size());
}

struct SSamples {
    std::vector<double> window, closing, firstList, models, raw;
};
std::map<std::pair<std::string, int>, SSamples> g_samples;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void LoginInterleaved(benchmark::State& state)
{
    setenv("TAVREL_HOME", (Folder().Path() + "/home").c_str(), 1);
    benchsupport::CBenchMainWindow window;
    CLoginWindows windows;
    const std::vector<SEngine> engines = Engines();
    for (size_t e = 0; e < engines.size(); ++e) {
        // The connection needs a login stored for its server (the embedded server keeps none
        // but the name).
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, secret;
        writer.EncryptText(engines[e].user, login);
        if (!engines[e].password.empty())
            writer.EncryptText(engines[e].password, secret);
        writer.WriteLoginInfo(engines[e].server + "\\MSSQLSERVER", login, secret, false);
        for (int users : g_sizes)
            if (!Seed(engines[e], EntryOf(e, users), users, window)) {
                state.SkipWithError("the repository could not be made");
                return;
            }
    }
    for (auto _ : state) {
        for (size_t e = 0; e < engines.size(); ++e) {
            for (int users : g_sizes) {
                const Clock::time_point start = Clock::now();
                std::unique_ptr<CAdminDoc> doc = Open(EntryOf(e, users));
                if (!doc) {
                    state.SkipWithError("the opening failed");
                    return;
                }
                CListViews lists(*doc);
                doc->AddView(&lists);
                doc->StartUpdateThread();
                doc->GetLoadLock().Lock();
                doc->GetLoadLock().Unlock();
                window.Pump();
                const Clock::time_point merged = Clock::now();
                const bool complete = doc->m_mapUsers.size() == static_cast<size_t>(users) &&
                                      doc->m_mapCases.size() == static_cast<size_t>(kCases) &&
                                      lists.Rows() == static_cast<size_t>(users + kCases);
                doc->RemoveView(&lists);
                Close(doc, window);
                if (!complete) {
                    state.SkipWithError("the first list is not complete");
                    return;
                }
                SSamples& samples = g_samples[{engines[e].name, users}];
                samples.window.push_back(Seconds(start, windows.m_shown));
                samples.closing.push_back(Seconds(windows.m_enter, windows.m_closed));
                samples.firstList.push_back(Seconds(windows.m_enter, merged));
                samples.models.push_back(std::chrono::duration<double>(lists.m_spent).count());
                double raw = 0;
                const long rawRows = RawUsers(engines[e], users, raw);
                if (rawRows != users) {
                    state.SkipWithError("the raw read is not complete");
                    return;
                }
                samples.raw.push_back(raw);
            }
        }
    }
}
BENCHMARK(LoginInterleaved)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    const SSamples* base = nullptr;
    std::string engine;
    for (const auto& [key, samples] : g_samples) {
        if (key.first != engine) {
            engine = key.first;
            auto found = g_samples.find({engine, g_sizes.front()});
            base = found != g_samples.end() ? &found->second : &samples;
        }
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
        const double w = Median(samples.window), c = Median(samples.closing), f = Median(samples.firstList),
                     m = Median(samples.models);
        const double r = Median(samples.raw), f0 = Median(base->firstList), r0 = Median(base->raw);
        std::printf("%s %d users: window %.1f ms (%.2fx), closing %.1f ms (%.2fx), first list %.1f ms (%.2fx), "
                    "models %.2f ms (%.2fx), raw users %.1f ms (%.2fx), growth over raw %.2f\n",
                    key.first.c_str(), key.second, w * 1000, ratio(w, Median(base->window)), c * 1000,
                    ratio(c, Median(base->closing)), f * 1000, ratio(f, f0), m * 1000,
                    ratio(m, Median(base->models)), r * 1000, ratio(r, r0), ratio(f - f0, r - r0));
    }
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--users=", 0) != 0)
            continue;
        g_sizes.clear();
        for (size_t at = 8; at < arg.size();) {
            const size_t comma = std::min(arg.find(',', at), arg.size());
            g_sizes.push_back(std::atoi(arg.substr(at, comma - at).c_str()));
            at = comma + 1;
        }
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        break;
    }
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
