// The case upgrader's pass on every engine, with steps of the test's own: the case lock, the
// backup and what a failed one leaves, the cleansing, the progress of the fourteen overall
// steps and each step's sub-task, the names a failed step is logged under, and finalizing.
#include "CorvantisDB/connection/ServerFolderProcs.h"
#include "kestrindb/upgrade/KestrinDBUpgrader.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <filesystem>

using kestrintest::CaseTest;
using namespace KestrinCaseUpgrade;
namespace fs = std::filesystem;

namespace {

// A call-back that answers from its script and records what the upgrader asked and reported.
class CScriptedCallBack : public IDatabaseUpgradeCallBack {
public:
    explicit CScriptedCallBack(uint32_t flags = 0) : IDatabaseUpgradeCallBack(std::make_shared<CDBUpgradeRules>(flags))
    {
    }
    bool DoProcess(_IVersionUpgrade::CUpgradableResource*) override { return false; }
    bool AcquireLock() override { return Note("AcquireLock"), lock; }
    bool ReleaseLock() override { return Note("ReleaseLock"), true; }
    bool CanContinueOnBackupFailure(const char* error, const char* name) override
    {
        Note(std::string("CanContinue:") + name);
        backupError = error ? error : "";
        return continueWithoutBackup;
    }
    bool OnBackupCreated(const char* path, CCorvantisDB*) override { return Note(std::string("Backup:") + path), true; }
    void StartProgress(const int total) override { Note("Start:" + std::to_string(total)); }
    void FinishProgress() override { Note("Finish"); }
    void SetStatus(const std::string& text) override { Note("Status:" + text); }
    void StepProgress(int steps) override
    {
        overall += steps;
        Note("Step:" + std::to_string(steps));
    }
    void StartSubProgress(int total) override
    {
        subTotals.push_back(total);
        subTaken.push_back(0);
    }
    void StepSubProgress(int steps) override
    {
        if (!subTaken.empty())
            subTaken.back() += steps;
    }
    void SetBackupName(const std::string& name) { m_rules->SetBackupFile(name); }
    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    void Note(const std::string& call) { calls.push_back(call); }
    bool lock = true;
    bool continueWithoutBackup = false;
    std::vector<std::string> calls;
    std::string backupError;
    int overall = 0;
    std::vector<int> subTotals, subTaken;
};

// Ten steps shaped like the chain: each records its call and takes one sub-step per action.
struct CFakeChain {
    CFakeChain()
    {
        const unsigned majors[] = {16, 17, 17, 18, 18, 18, 19, 20, 21, 22};
        const int counts[] = {5, 33, 2, 19, 3, 5, 12, 31, 31, 32};
        for (int i = 0; i < 10; ++i)
            steps.push_back({"Step" + std::to_string(i), "FailedAt" + std::to_string(i), majors[i], counts[i],
                             "Upgrading " + std::to_string(i) + "...",
                             [this, i](IStepContext& context, const SStoredVersion& stored, CStepProgress& progress) {
                                 called.push_back(i);
                                 seen.push_back(stored);
                                 databases.push_back(&context.Database());
                                 progress.Step(1);
                                 if (i == 8) {
                                     if (auto* sink = dynamic_cast<KestrinCaseUpgrade::IUpgradeNoteSink*>(&context))
                                         sink->SetUpgradeNote("3 Doc-level notes");
                                 }
                                 if (i == throwAt)
                                     throw ado::ComError(ado::DB_E_TYPEMISMATCH, "Type mismatch.");
                                 return i != failAt;
                             }});
    }
    CFakeChain(const CFakeChain&) = delete; // the steps point at this chain
    void Reset(int failing = -1)
    {
        called.clear();
        seen.clear();
        databases.clear();
        failAt = failing;
        throwAt = -1;
    }
    std::vector<SCaseUpgradeStep> steps;
    std::vector<int> called;
    std::vector<SStoredVersion> seen;
    std::vector<IKestrinDB*> databases;
    int failAt = -1;
    int throwAt = -1;
};

class CaseUpgrader : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KestrinSchema::CASEEVENT, KestrinSchema::QVREPORTRESULTITEMS});
        AddCaseRow(22, 1);
        ASSERT_TRUE(OpenCase(db));
        AddEvent();
        AddEvent();
        // The stored pair the upgrade starts from.
        Exec("UPDATE CaseInfo SET Version = 20, MinorVersion = 3");
    }
    void AddEvent()
    {
        Exec("INSERT INTO CaseEvent (ClientID, EventClass, Event, ObjectId) VALUES ('client', 3000, 1, 7)");
    }
    bool Run(CScriptedCallBack& callback, std::string* error, unsigned version = 20, unsigned minor = 3)
    {
        CKestrinDBUpgrader upgrader(&db, &callback, &callback, false, &chain.steps);
        return upgrader.Upgrade(version, minor, error);
    }
    std::string StoredPair()
    {
        return std::to_string(Scalar("SELECT MAX(Version) FROM CaseInfo")) + "." +
               std::to_string(Scalar("SELECT MAX(MinorVersion) FROM CaseInfo"));
    }

    CKestrinDB db;
    CFakeChain chain;
};

} // namespace

TEST_P(CaseUpgrader, LockRefusedDoesNothingElse)
{
    CScriptedCallBack callback(_IVersionUpgrade::IVersionUpgradeRules::eBackupFirst);
    callback.lock = false;
    std::string error = "untouched";
    EXPECT_FALSE(Run(callback, &error));
    EXPECT_EQ(std::vector<std::string>{"AcquireLock"}, callback.calls);
    EXPECT_EQ("untouched", error);
    EXPECT_TRUE(chain.called.empty());
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM CaseEvent"));
    EXPECT_EQ(1, Lines("Failed to acquire case lock", CXLOG_WARN));

    CKestrinDBUpgrader noCallBack(&db, nullptr, nullptr, false, &chain.steps);
    EXPECT_FALSE(noCallBack.Upgrade(20, 3, &error));
    EXPECT_EQ(2, Lines("Failed to acquire case lock", CXLOG_WARN));
}

TEST_P(CaseUpgrader, FullPassGivesFourteenOverallStepsAndFillsEverySubTask)
{
    CScriptedCallBack callback;
    std::string error;
    ASSERT_TRUE(Run(callback, &error)) << error;

    // Steps whose major number lies below the stored Version are not called and report nothing.
    EXPECT_EQ((std::vector<int>{7, 8, 9}), chain.called);
    ASSERT_EQ(3u, chain.seen.size());
    EXPECT_EQ(3u, chain.seen[0].minor); // Version 20 is this step's own major number
    EXPECT_EQ(0u, chain.seen[1].minor);
    EXPECT_EQ(20u, chain.seen[2].version);
    EXPECT_EQ(3u, chain.seen[2].minorVersion);
    EXPECT_EQ(&db, chain.databases[0]);

    EXPECT_EQ(14, callback.overall);
    EXPECT_EQ("Start:14", callback.calls[1]);
    EXPECT_EQ("Finish", callback.calls[callback.calls.size() - 2]);
    EXPECT_EQ("ReleaseLock", callback.calls.back());
    // Cleansing, the three steps' sub-tasks, and the empty sub-tasks around finalizing.
    EXPECT_EQ((std::vector<int>{0, 31, 31, 32, 0, 0, 0}), callback.subTotals);
    EXPECT_EQ((std::vector<int>{0, 31, 31, 32, 0, 0, 0}), callback.subTaken);
    for (const char* status : {"Status:Cleansing Database...", "Status:Performing Upgrade...",
                               "Status:Finalizing Upgrade..."})
        EXPECT_TRUE(callback.Has(status)) << status;
    EXPECT_FALSE(callback.Has("Status:Creating Database Backup..."));

    EXPECT_EQ("22.1", StoredPair());
    EXPECT_EQ(22u, db.GetMajorVersion());
    EXPECT_EQ(1u, db.GetMinorVersion());
    // The event log is empty and its ids go on from where they were.
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM CaseEvent"));
    AddEvent();
    EXPECT_EQ(3, Scalar("SELECT MAX(EventId) FROM CaseEvent"));
    EXPECT_EQ(0, Lines("Failed to clean"));
    EXPECT_EQ("3 Doc-level notes", callback.GetSecondText()) << "a step's note reaches the call-back";
}

TEST_P(CaseUpgrader, AFailedStepStopsTheChainUnderItsName)
{
    for (int failing : {7, 9}) {
        SCOPED_TRACE(failing);
        chain.Reset(failing);
        CScriptedCallBack callback;
        std::string error;
        EXPECT_FALSE(Run(callback, &error));
        EXPECT_EQ(failing, chain.called.back());
        EXPECT_EQ("A failure occurred while attempting to upgrade the case database.", error);
        EXPECT_EQ(1, Lines("Failed at FailedAt" + std::to_string(failing), CXLOG_ERROR));
        EXPECT_EQ("Finish", callback.calls[callback.calls.size() - 2]);
        EXPECT_EQ("ReleaseLock", callback.calls.back());
        EXPECT_EQ("20.3", StoredPair());
    }
}

// A step that raises ends the pass with the exception, and the lock is given back first.
TEST_P(CaseUpgrader, AStepThatRaisesStillGivesTheLockBack)
{
    chain.Reset();
    chain.throwAt = 8;
    CScriptedCallBack callback;
    std::string error;
    EXPECT_THROW(Run(callback, &error), ado::ComError);
    EXPECT_EQ(8, chain.called.back());
    ASSERT_GE(callback.calls.size(), 2u);
    EXPECT_EQ("Finish", callback.calls[callback.calls.size() - 2]);
    EXPECT_EQ("ReleaseLock", callback.calls.back());
    EXPECT_EQ("20.3", StoredPair());
}

TEST_P(CaseUpgrader, TwoCaseRowsFailInFinalizeAfterEveryStep)
{
    Exec("INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, MinorVersion) VALUES (20, 0, 'second', 255, 3)");
    CScriptedCallBack callback;
    std::string error;
    EXPECT_FALSE(Run(callback, &error));
    EXPECT_EQ(3u, chain.called.size());
    EXPECT_EQ("A failure occurred while attempting to finalize the case database upgrade.", error);
    EXPECT_EQ(1, Lines("Case query set has more than 1 record.", CXLOG_ERROR));
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM CaseInfo WHERE Version = 20 AND MinorVersion = 3"));
    EXPECT_EQ("ReleaseLock", callback.calls.back());
}

TEST_P(CaseUpgrader, AnOfflineCaseKeepsItsEvents)
{
    CScriptedCallBack callback;
    callback.SetOfflineCase(true);
    std::string error;
    ASSERT_TRUE(Run(callback, &error)) << error;
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM CaseEvent"));
}

TEST_P(CaseUpgrader, BackupMadeIsToldWhereItLies)
{
    CScriptedCallBack callback(_IVersionUpgrade::IVersionUpgradeRules::eBackupFirst);
    const std::string file = Temp() + "/Case_20_3.bak";
    callback.SetBackupName(file);
    std::string error;
    ASSERT_TRUE(Run(callback, &error)) << error;
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(callback.Has("Backup:" + file));
    EXPECT_TRUE(callback.Has("Status:Creating Database Backup..."));
    EXPECT_EQ(14, callback.overall);
    EXPECT_EQ(1, callback.subTotals.front());
    EXPECT_EQ(1, callback.subTaken.front());

    // A name alone goes into the server's backup folder, a setting.
    const std::string folder = Temp() + "/ServerBackup";
    kestrintest::SetRegString(HKEY_LOCAL_MACHINE, CXDB_SQL_PROC::kServerSettingsKey, "BackupDirectory", folder);
    Exec("UPDATE CaseInfo SET Version = 20, MinorVersion = 3");
    CScriptedCallBack named(_IVersionUpgrade::IVersionUpgradeRules::eBackupFirst);
    named.SetBackupName("Case_named.bak");
    chain.Reset();
    ASSERT_TRUE(Run(named, &error)) << error;
    EXPECT_TRUE(fs::exists(folder + "/Case_named.bak"));
    EXPECT_TRUE(named.Has("Backup:" + folder + "/Case_named.bak"));
}

TEST_P(CaseUpgrader, FailedBackupAskedAndAcceptedOrRefused)
{
    struct SCase {
        std::string name;       // the backup name
        std::string errorPart;  // in the failure text
        bool accept;
    };
    const SCase cases[] = {
        {Temp() + "/no/such/folder/Case.bak", "", false},
        // A Windows location no mapping covers is never written relative to the working folder.
        {"C:\\VORBEX_TAVREL\\CASES/Upgrade Backup/Case.bak", "maps to no folder", false},
        {Temp() + "/no/such/folder/Case.bak", "", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name + (c.accept ? " accepted" : " refused"));
        Exec("UPDATE CaseInfo SET Version = 20, MinorVersion = 3");
        chain.Reset();
        CScriptedCallBack callback(_IVersionUpgrade::IVersionUpgradeRules::eBackupFirst);
        callback.SetBackupName(c.name);
        callback.continueWithoutBackup = c.accept;
        std::string error;
        const bool upgraded = Run(callback, &error);
        EXPECT_EQ(c.accept, upgraded);
        EXPECT_TRUE(callback.Has("CanContinue:" + c.name));
        EXPECT_FALSE(callback.backupError.empty());
        EXPECT_NE(std::string::npos, callback.backupError.find(c.errorPart)) << callback.backupError;
        EXPECT_EQ("ReleaseLock", callback.calls.back());
        if (c.accept) {
            EXPECT_EQ("22.1", StoredPair());
            EXPECT_EQ(14, callback.overall);
        } else {
            // Nothing of the database was touched.
            EXPECT_TRUE(chain.called.empty());
            EXPECT_EQ("20.3", StoredPair());
            EXPECT_EQ(2, Scalar("SELECT count(*) FROM CaseEvent"));
            EXPECT_EQ("Finish", callback.calls[callback.calls.size() - 2]);
        }
    }
    EXPECT_FALSE(fs::exists("C:\\VORBEX_TAVREL\\CASES"));
}

TEST_P(CaseUpgrader, TheDatabaseCreatorIsMadeOnceOverTheCaseConnection)
{
    CScriptedCallBack callback;
    CKestrinDBUpgrader upgrader(&db, &callback, nullptr, true, &chain.steps);
    CCorvantisDBCreator* creator = upgrader.GetDBCreator();
    ASSERT_NE(nullptr, creator);
    EXPECT_EQ(creator, upgrader.GetDBCreator());
    EXPECT_TRUE(upgrader.IsPageMarkupSuppressed());
    EXPECT_EQ(nullptr, upgrader.NewContentIndexer());
}

TAVREL_ENGINE_SUITE(CaseUpgrader);
