// The administration document's load and first merge over 10,000 cases, 5,000 users and 1,000
// groups, beside plain SELECTs of the same rows through the ado layer, and the re-merge of the
// unchanged repository (which sends no per-entry hint). The PostgreSQL runs need a cluster:
// start one with cmake/pg-fixture start <build>/pg-fixture.env.
#include "CorvantisDB/CPasswordManagement.h"
#include "CorvantisDB/IDbEngineAdmin.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "fileutil/IUIServices.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "repositorydb/CRepositoryDB.h"
#include "repositorydb/LFactoryBuilderImpl.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace {

constexpr int kCases = 10000, kUsers = 5000, kGroups = 1000;

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

// Queues what the document posts and delivers its merge message on the benchmark's thread:
// the user-interface services' queue and the main window in one.
class MainWindow : public IAdminMainWindow, public IUIServices {
public:
    MainWindow()
    {
        SetUIServices(this);
        SetAdminMainWindow(this);
    }
    ~MainWindow() override
    {
            SetUIServices(nullptr);
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc) override
    {
        if (doc && message == AdminIds::kMsgDocument && wParam == 0)
            doc->UpdateEntities();
    }
    void ShowStatusWindow(bool) override {}

    bool HasMainWindow() override { return false; }
    void SetCursor(UICursor) override {}
    int MessageBox(const std::string&, unsigned, unsigned) override { return XID_OK; }
    bool BrowseForFolder(std::string&, const char*, bool) override { return false; }
    bool PostToUIThread(std::function<void()> call) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(call));
        return true;
    }

    void Pump()
    {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty())
                    return;
                call = std::move(m_queue.front());
                m_queue.pop_front();
            }
            call();
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

class CountingView : public IAdminView {
public:
    void OnUpdate(IAdminView*, long hint, const void*) override { entryHints += hint >= 2 && hint <= 20 && hint % 4 != 1; }
    long entryHints = 0;
};

struct Repository {
    bool ready = false;
    std::string server, catalog;
    std::unique_ptr<CRepositoryDB> db;
};

void Fill(CRepositoryDB& db)
{
    auto exec = [&](const std::string& sql) { db.ExecuteNoRecords(sql, nullptr); };
    db.BeginTransaction();
    exec("INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, BE_COUNTRY, BE_PHONE, "
         "BE_FAX, BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('Firm', 'a', 's', 'c', 'p', 'n', 'ph', "
         "'fx', 'Firm', 'F', " + db.GetDialect().BoolLiteral(true) + ", '')");
    _variant_t business;
    db.ExecuteScalar("SELECT max(BE_UID) FROM QVBUSINESSENTITY", business);
    const std::string be = std::to_string(business.ToLong());
    for (int i = 0; i < kCases; ++i) {
        const std::string n = std::to_string(i);
        exec("INSERT INTO QVCASE (C_BEUID, C_NUMBER, C_NAME, C_LOCATION, C_COMMENT, C_CLIENTREF, C_STATE, C_COUNTRY, "
             "C_RUID) VALUES (" + be + ", 'N" + n + "', 'Case " + n + "', '/cases/" + n + "', 'comment', 'CM-" + n +
             "', 0, 'AU', 0)");
    }
    for (int i = 0; i < kUsers; ++i) {
        const std::string n = std::to_string(i);
        exec("INSERT INTO QVUSER (U_USERNAME, U_FIRSTNAME, U_LASTNAME, U_EMAIL, U_PASSWORD, U_STATE, U_GUID) "
             "VALUES ('user" + n + "', 'First" + n + "', 'Last" + n + "', 'u" + n + "@firm', 'x', 'A', 'g" + n + "')");
    }
    exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) SELECT " + be + ", U_UID FROM QVUSER");
    // Each user holds a user type in the business, as the list of the business's users needs.
    exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) SELECT " + be +
         ", U_UID, (SELECT MIN(RL_UID) FROM QVROLE WHERE RL_TYPE = 0) FROM QVUSER");
    for (int i = 0; i < kGroups; ++i)
        exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES ('Group " + std::to_string(i) + "', 0)");
    db.CommitTransaction();
}

Repository& Prepared(bool pg)
{
    static Repository sqlite, postgres;
    Repository& r = pg ? postgres : sqlite;
    if (r.ready)
        return r;
    setenv("TAVREL_HOME", (Folder().Path() + "/home").c_str(), 1);
    std::string user = "embedded-login", password = "pw";
    if (pg) {
        adotest::PgCluster c;
        if (!adotest::FindPgCluster(&c))
            return r;
        r.server = c.host + "," + c.port;
        user = c.user;
        password = c.password;
    } else {
        r.server = "(embedded)" + Folder().Path() + "/server";
    }
    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login, secret;
    writer.EncryptText(user, login);
    writer.EncryptText(password, secret);
    writer.WriteLoginInfo(r.server + "\\MSSQLSERVER", login, secret, false);
    r.catalog = pg ? "bench_admin_load" : "BenchAdminLoad";
    CString catalog(r.catalog.c_str());
    r.db = std::make_unique<CRepositoryDB>();
    if (pg) {
        ISQLServerDBConnParams p;
        p.SetMasterLogin(r.server, user, password);
        CCorvantisDB master;
        std::string error;
        if (master.Open(&p, &error))
            master.GetDialect().Admin(master)->DropDatabase(r.catalog, error);
    }
    r.db->CreateDB(pg ? user.c_str() : "", pg ? password.c_str() : "", catalog, r.server.c_str(), "");
    if (!r.db->OpenDB(pg ? user.c_str() : "", pg ? password.c_str() : "", catalog.GetString(), r.server.c_str()))
        return r;
    Fill(*r.db);
    r.ready = true;
    return r;
}

std::unique_ptr<CAdminDoc> OpenDocument(const Repository& r)
{
    QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
    connect.m_strHost = r.server;
    connect.m_strDBName = r.catalog;
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    QVFC::TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
    auto doc = std::make_unique<CAdminDoc>();
    if (!builder->Init(nullptr, nullptr, false) || !doc->UseFactoryBuilder(builder))
        return nullptr;
    doc->m_pFactoryBuilder = builder;
    doc->LoadBusinessId();
    doc->m_bOpen = true;
    return doc;
}

void LoadAndFirstMerge(benchmark::State& state, bool pg)
{
    Repository& r = Prepared(pg);
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    MainWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CAdminDoc> doc = OpenDocument(r);
        state.ResumeTiming();
        doc->StartUpdateThread();
        doc->GetLoadLock().Lock();
        doc->GetLoadLock().Unlock();
        window.Pump();
        const bool complete = doc->m_mapCases.size() == static_cast<size_t>(kCases) &&
                              doc->m_mapUsers.size() == static_cast<size_t>(kUsers) &&
                              doc->m_mapQuarrels.size() == static_cast<size_t>(kGroups);
        state.PauseTiming();
        doc->OnCloseDocument();
        doc.reset();
        window.Pump();
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("the caches are not complete");
            break;
        }
    }
}

void ReMergeUnchanged(benchmark::State& state, bool pg)
{
    Repository& r = Prepared(pg);
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    MainWindow window;
    std::unique_ptr<CAdminDoc> doc = OpenDocument(r);
    CountingView view;
    doc->AddView(&view);
    doc->StartUpdateThread();
    doc->GetLoadLock().Lock();
    doc->GetLoadLock().Unlock();
    window.Pump();
    view.entryHints = 0;
    for (auto _ : state) {
        doc->StartUpdateThread();
        doc->GetLoadLock().Lock();
        doc->GetLoadLock().Unlock();
        window.Pump();
    }
    if (view.entryHints != 0)
        state.SkipWithError("an unchanged repository sent per-entry hints");
    doc->OnCloseDocument();
    doc.reset();
    window.Pump();
}

// The same three lists read row by row through the ado layer, each value taken.
void PlainSelects(benchmark::State& state, bool pg)
{
    Repository& r = Prepared(pg);
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const char* selects[] = {
        "SELECT c_uid, c_number, c_name, c_location, c_comment, c_clientref, c_state, c_catalog FROM QVCase",
        "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin FROM QVUser",
        "SELECT q_uid, q_name, q_type FROM QVQuarrel WHERE q_type = 0"};
    for (auto _ : state) {
        size_t values = 0;
        for (const char* sql : selects) {
            ado::Recordset rs;
            rs.Open(sql, r.db->GetConnection(), ado::adOpenStatic, ado::adLockReadOnly);
            ado::Fields& fields = rs.GetFields();
            const long count = fields.GetCount();
            while (!rs.GetadoEOF()) {
                for (long i = 0; i < count; ++i)
                    values += fields.GetItem(i).GetValue().ToString().size();
                rs.MoveNext();
            }
        }
        benchmark::DoNotOptimize(values);
    }
}

BENCHMARK_CAPTURE(LoadAndFirstMerge, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainSelects, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReMergeUnchanged, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAndFirstMerge, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainSelects, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReMergeUnchanged, pg, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
