// Opening a repository of 10, 1,000 and 10,000 users through the program's own road (the
// registered entry, the connection, the business, the administrator check, the login dialog's
// logic, the background load and the first merge) on the embedded server. The login window is
// scripted: it records when it is shown, logs the administrator in with the dialog's logic as
// Enter does, and records when it closes. Each iteration opens every size once (interleaved);
// the last lines give the medians and their ratios to the 10-user repository:
//   window: from the opening's start to the login window;
//   closing: from Enter to the window closing;
//   first list: from Enter to the first merge of the lists into the cases' and users' list
//   models (the rows the two lists show, sorted).
#include "CorvantisDB/CPasswordManagement.h"
#include "benchmarks/BenchAdminMainWindow.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXAuditLogger.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/users/CFirstAdminSetup.h"
#include "qvadmin/users/CLoginLogic.h"
#include "qvadmin/views/CCasesListModel.h"
#include "qvadmin/views/CUsersListModel.h"
#include "repositorydb/CRepositoryDB.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAdmin = "admin";
constexpr const char* kPassword = "Tr0ub4dor&3";
constexpr int kCases = 10, kGroups = 10;
const int kSizes[] = {10, 1000, 10000};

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

// The repository window's two lists as their windows drive them: every hint to both models.
class CListViews : public IAdminView {
public:
    explicit CListViews(CAdminDoc& doc) : m_cases(&doc), m_users(&doc) {}
    void OnUpdate(IAdminView*, long hint, const void* object) override
    {
        m_cases.OnUpdate(hint, object, m_shown);
        m_users.OnUpdate(hint, object, m_shown);
    }
    size_t Rows() const { return m_cases.m_rows.size() + m_users.m_rows.size(); }

private:
    CEntity m_shown;
    CCasesListModel m_cases;
    CUsersListModel m_users;
};

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

std::string Server() { return "(embedded)" + Folder().Path() + "/server"; }
std::string Catalog(int users) { return "BenchLogin" + std::to_string(users); }
int EntryOf(int users) { return static_cast<int>(std::find(std::begin(kSizes), std::end(kSizes), users) - kSizes); }

// Opens the registered repository of that size as the program's first window does; null when
// the opening failed.
std::unique_ptr<CAdminDoc> Open(int users)
{
    CAdminDoc::SetRepositoryToOpen(EntryOf(users));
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

// A new repository whose first opening makes its business and administrator; then the other
// users (each in the business with a user type), a few cases and groups.
bool Seed(int users, benchsupport::CBenchMainWindow& window)
{
    CRepositoryDB db;
    CString catalog(Catalog(users).c_str());
    db.CreateDB("", "", catalog, Server().c_str(), "");
    if (!db.OpenDB("", "", catalog.GetString(), Server().c_str()))
        return false;
    CRegistryReposEntry entry(EntryOf(users), Catalog(users), QVFC::LIdent(), Server(), "", Catalog(users), 0, "", "");
    if (!entry.Save(EntryOf(users), false))
        return false;
    std::unique_ptr<CAdminDoc> doc = Open(users);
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
    _variant_t count;
    db.ExecuteScalar("SELECT COUNT(*) FROM QVUSER", count);
    return count.ToLong() == users;
}

struct SSamples {
    std::vector<double> window, closing, firstList;
};
std::map<int, SSamples> g_samples;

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
    // The embedded server keeps no logins; the connection needs a login name stored for it.
    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login;
    writer.EncryptText("bench", login);
    writer.WriteLoginInfo(Server() + "\\MSSQLSERVER", login, "", false);
    for (int users : kSizes)
        if (!Seed(users, window)) {
            state.SkipWithError("the repository could not be made");
            return;
        }
    for (auto _ : state) {
        for (int users : kSizes) {
            const Clock::time_point start = Clock::now();
            std::unique_ptr<CAdminDoc> doc = Open(users);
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
            SSamples& samples = g_samples[users];
            samples.window.push_back(Seconds(start, windows.m_shown));
            samples.closing.push_back(Seconds(windows.m_enter, windows.m_closed));
            samples.firstList.push_back(Seconds(windows.m_enter, merged));
        }
    }
}
BENCHMARK(LoginInterleaved)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_samples.empty())
        return 0;
    const SSamples& base = g_samples.begin()->second;
    const double window = Median(base.window), closing = Median(base.closing), first = Median(base.firstList);
    for (const auto& [users, samples] : g_samples) {
        const double w = Median(samples.window), c = Median(samples.closing), f = Median(samples.firstList);
        std::printf("%d users: window %.1f ms (%.2fx), closing %.1f ms (%.2fx), first list %.1f ms (%.2fx)\n", users,
                    w * 1000, w / window, c * 1000, c / closing, f * 1000, f / first);
    }
    return 0;
}
