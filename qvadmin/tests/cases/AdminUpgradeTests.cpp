// The administration program's upgrade rules and call-backs with scripted answers: the rules'
// answers and messages by comparison, what each call-back does with each answer, the backup
// failure question, the progress window of an upgrade, and the results of the Upgrade command.
#include "fileutil/files/XMessageBox.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/resources/Resources.h"
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/base/AdminDBUpgradeRules.h"
#include "qvadmin/cases/CKestrinDBSpecifiedUpgradeCallBack_UI.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KestrinDBUpgradeCallBacks;
using Rules = _IVersionUpgrade::IVersionUpgradeRules;
using uitest::CScriptedUIServices;

namespace {

// Expected messages are taken from the same resources as the program's, so a reworded text does
// not break the tests. A missing id fails the test and is named in the output.
std::string S(unsigned id)
{
    std::string text;
    EXPECT_TRUE(LoadResourceString(id, text)) << id;
    return text;
}

// Sets the version of the database and the version it is measured against. With 22.1 expected,
// 22.0 is behind, 22.1 and 22.4 need no upgrade and 23.0 is too new.
void Versions(Rules& rules, unsigned major, unsigned minor)
{
    rules.SetVersion(major, minor);
    rules.SetExpectedVersion(22, 1, 22, 22);
}

// Rules that give one answer and message, for the call-backs.
class CFixedRules : public CDBUpgradeRules {
public:
    CFixedRules(ECanUpgradeResponse answer) : CDBUpgradeRules(eBackupFirst), m_answer(answer) {}
    // Ignores versions and the lock flag and fills in the message for every answer, also for those
    // where a call-back should show nothing. A box that appears without need is therefore noticed.
    ECanUpgradeResponse CanUpgrade(std::string& message) override
    {
        message = "the rules' message";
        return m_answer;
    }

private:
    ECanUpgradeResponse m_answer;
};

// A case database of the tests: reports progress as an upgrader would and answers as told.
class CFakeCase : public _IVersionUpgrade::CUpgradableResource, public ICaseDatabaseForUpgrade {
public:
    bool IsOpenedFromCopy() const override { return false; }
    void SetOpenedFromPath(const std::string&) override {}
    // Plays the upgrader's part towards the call-back: take the lock, report progress, release the
    // lock, then return the scripted result.
    bool RunUpgrader(_IVersionUpgrade::IVersionUpgradeCallback* callback, ICXCloneProgress* progress, bool,
                     unsigned, unsigned, std::string* error) override
    {
        // Counted before the exception, so a run that breaks off still counts as started.
        ++runs;
        if (throws)
            ThrowCXExceptionFn(2, "The upgrade broke.", __FILE__, __LINE__, nullptr);
        // The lock is released below only if it was granted here.
        locked = callback->AcquireLock();
        // The range of 14, the step of 3 and the sub-task text are what the progress tests look
        // for in the window.
        progress->StartProgress(14);
        progress->SetStatus("Performing Upgrade...");
        progress->SetSubTaskStatus("Upgrading version 5.6...");
        progress->StepProgress(3);
        if (locked)
            callback->ReleaseLock();
        // The error text is optional for the caller, so the pointer is tested before it is
        // written.
        if (!succeed && error)
            *error = "A failure occurred while attempting to upgrade the case database.";
        return succeed;
    }
    // Set succeed and throws before DoProcess; locked and runs are written by the run and read
    // afterwards.
    bool succeed = true, throws = false, locked = false;
    int runs = 0;
};

class AdminUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the program at this test's own folder. TearDown removes the variable before the
        // folder member is destroyed, so it never names a folder whose object is gone.
        setenv("TAVREL_HOME", home.Path().c_str(), 1);
        // The name influences the rules' messages, so each test starts from the same one.
        SetAdminApplicationName("Tavrel Admin");
    }
    void TearDown() override { unsetenv("TAVREL_HOME"); }

    TestFolder home;
    CScriptedUIServices ui;
};

} // namespace

// The four rule sets differ in how far behind a database may be. At 22.0 the report view refuses,
// the import upgrades silently, the access rules ask first and the command upgrades. At 21.0 only
// the command still upgrades, even from 18.22.
TEST_F(AdminUpgrade, RulesAnswerByComparison)
{
    using Make = std::function<std::unique_ptr<CDBUpgradeRules>()>;
    // Factories instead of shared objects: each row gets new rules, so a lock flag or version from
    // an earlier row cannot affect it.
    const Make report = [] { return std::make_unique<CAdminDBUpgradeRulesForCaseReportView>(); };
    const Make import = [] { return std::make_unique<CAdminDBUpgradeRulesForLocalKestrinDBImport>(); };
    const Make access = [] { return std::make_unique<CAdminDBUpgradeRulesForLocalKestrinDBAccess>(); };
    const Make command = [] { return std::make_unique<CAdminDBUpgradeRulesForSpecifiedUpgrade>(); };
    // The announcement quotes the backup path, so the path here must equal the one given to
    // SetBackupFile below.
    const std::string announce =
        "Admin will upgrade this case in order to access it. This will not impact its previous compatability or "
        "accessabilty.\r\nThe database will be backed up:\r\n/backups/Case_22_0.bak";
    // The locked rows show the order of the checks. A locked database that needs an upgrade cannot
    // be used, while one at 22.1 answers that no upgrade is required, whether locked or not.
    struct SRow {
        const char* rules;
        Make make;
        unsigned major, minor;
        bool locked;
        Rules::ECanUpgradeResponse answer;
        std::string message; // empty: none
    } rows[] = {
        {"report", report, 23, 0, false, Rules::eCannotUse, S(1020)},
        {"report", report, 21, 0, false, Rules::eUpgradeNotPermitted, S(1022)},
        {"report", report, 22, 0, false, Rules::eUpgradeNotPermitted, S(1022)},
        {"report", report, 22, 1, false, Rules::eNoUpgradeRequired, ""},
        {"report", report, 22, 4, false, Rules::eNoUpgradeRequired, ""},
        {"import", import, 23, 0, false, Rules::eCannotUse, S(1020)},
        {"import", import, 21, 0, false, Rules::eUpgradeNotPermitted, S(61595)},
        {"import", import, 22, 0, false, Rules::eUpgrade, ""},
        {"import", import, 22, 0, true, Rules::eCannotUse, S(2016)},
        {"import", import, 22, 1, true, Rules::eNoUpgradeRequired, ""},
        {"access", access, 21, 0, false, Rules::eUpgradeNotPermitted, S(61595)},
        {"access", access, 22, 0, false, Rules::eAskUser, announce},
        {"access", access, 22, 0, true, Rules::eCannotUse, S(2016)},
        {"command", command, 23, 0, false, Rules::eCannotUse, S(1020)},
        {"command", command, 18, 22, false, Rules::eUpgrade, ""},
        {"command", command, 22, 0, false, Rules::eUpgrade, ""},
        {"command", command, 21, 0, true, Rules::eCannotUse, S(2016)},
        {"command", command, 22, 1, true, Rules::eNoUpgradeRequired, ""},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(std::string(row.rules) + " " + std::to_string(row.major) + "." + std::to_string(row.minor) +
                     (row.locked ? " locked" : ""));
        auto rules = row.make();
        // Versions, lock flag and backup file have to be set before CanUpgrade, which forms its
        // answer and message from them.
        Versions(*rules, row.major, row.minor);
        rules->SetFlag(Rules::eVersionLocked, row.locked);
        rules->SetBackupFile("/backups/Case_22_0.bak");
        // Starts empty in each row, so an expected empty message means that the rules wrote none.
        std::string message;
        EXPECT_EQ(row.answer, rules->CanUpgrade(message));
        EXPECT_EQ(row.message, message);
    }
}

TEST_F(AdminUpgrade, TheCaseMovingToolRefusesANewerCaseWithItsSupportNumber)
{
    CAdminDBUpgradeRulesForSpecifiedUpgrade rules;
    Versions(rules, 23, 0);
    // The name changes after the rules were made and given their versions, so the message must
    // follow the name in force when CanUpgrade is called.
    SetAdminApplicationName("Tavrel Ferrowin");
    std::string message;
    EXPECT_EQ(Rules::eCannotUse, rules.CanUpgrade(message));
    EXPECT_NE(std::string::npos, message.find("newer version of Tavrel"));
    // Without a stored telephone number the sentence closes up and leaves no empty place for one.
    EXPECT_NE(std::string::npos, message.find("Customer Technical Support to obtain")) << message;

    RegKeyHandle key;
    // Creates the key if it does not exist and opens it otherwise.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAdminSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, key.Receive(), nullptr));
    const std::string phone = "555-0100";
    // The size of a REG_SZ value includes the terminating null, hence the one added to the length.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key.Get(), "SupportTelephone", 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(phone.c_str()),
                                            static_cast<DWORD>(phone.size() + 1)));
    // The same rules object is asked again and now gives the number, so the setting is read for
    // each message and not kept from the first call.
    EXPECT_EQ(Rules::eCannotUse, rules.CanUpgrade(message));
    EXPECT_NE(std::string::npos, message.find("Support, telephone 555-0100, to obtain")) << message;
    // Puts back the name that SetUp gives; it would otherwise stay changed after this test.
    SetAdminApplicationName("Tavrel Admin");
}

// Each answer of the rules is followed through to the box shown, the upgrade run and the result.
// The import call-back then gets some of the same answers and has to manage without a box.
TEST_F(AdminUpgrade, InteractiveCallBacksActOnEachAnswer)
{
    // The answers 6 and 7 are Yes and No. Notified means that the user has been told something: a
    // refusal, a No to the question or plain information. After a Yes it stays false, as it does
    // when the upgrade runs without a word.
    struct SRow {
        Rules::ECanUpgradeResponse answer;
        int yesNo;           // the scripted answer of a question (0: none asked)
        bool result;
        unsigned boxFlags;   // of the one box shown, 0 for none
        bool upgraded, notified;
    } rows[] = {
        {Rules::eUpgradeNotPermitted, 0, false, XMB_ICONERROR, false, true},
        {Rules::eCannotUse, 0, false, XMB_ICONERROR, false, true},
        {Rules::eAskUser, 6, true, (XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2), true, false},
        {Rules::eAskUser, 7, false, (XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2), false, true},
        {Rules::eInformUser, 0, true, XMB_ICONINFORMATION, true, true},
        {Rules::eNoUpgradeRequired, 0, true, 0, false, false},
        {Rules::eUpgrade, 0, true, 0, true, false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.answer) + " answered " + std::to_string(row.yesNo));
        ui.ClearCalls();
        ui.ScriptMessageBoxAnswers({row.yesNo});
        // A new call-back and database for each row, because both the notified state and the run
        // count would otherwise carry over.
        CAdminKestrinDBUpgradeCallBack_UI callback(std::make_shared<CFixedRules>(row.answer));
        CFakeCase database;
        // The result is true also when no upgrade was needed: it says that the database can be
        // used, not that it was changed.
        EXPECT_EQ(row.result, callback.DoProcess(&database));
        EXPECT_EQ(row.upgraded ? 1 : 0, database.runs);
        EXPECT_EQ(row.notified, callback.WasNotified());
        const auto boxes = ui.CallsOf("MessageBox");
        // Stops the test if the number of boxes is wrong, so that boxes[0] below is read only when
        // it exists.
        ASSERT_EQ(row.boxFlags ? 1u : 0u, boxes.size());
        if (row.boxFlags) {
            EXPECT_EQ(row.boxFlags, boxes[0].flags);
            EXPECT_EQ("the rules' message", boxes[0].text);
        }
    }

    // The import variant never asks and raises every refusal.
    for (auto answer : {Rules::eUpgradeNotPermitted, Rules::eCannotUse, Rules::eInformUser}) {
        // Information counts as a refusal here: where the interactive call-back shows it and goes
        // on, the import raises it as an exception.
        CAdminKestrinDBUpgradeImportCallBack_UI import(std::make_shared<CFixedRules>(answer));
        CFakeCase database;
        try {
            import.DoProcess(&database);
            // Reached only when DoProcess returned, which would mean that the refusal got lost.
            ADD_FAILURE() << "no exception for " << answer;
        } catch (const CCXException& e) {
            EXPECT_EQ(3, e.Kind());
            EXPECT_EQ("the rules' message", e.Text());
        }
    }
    ui.ClearCalls();
    // A question is taken as consent during an import: the upgrade runs once and no box appears.
    CAdminKestrinDBUpgradeImportCallBack_UI import(std::make_shared<CFixedRules>(Rules::eAskUser));
    CFakeCase database;
    EXPECT_TRUE(import.DoProcess(&database));
    EXPECT_EQ(1, database.runs);
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());

    // A resource that is no case database.
    CAdminKestrinDBUpgradeCallBack_UI callback(std::make_shared<CFixedRules>(Rules::eUpgrade));
    // The rules would allow the upgrade, so the refusal can come only from the resource, which
    // lacks the case database interface. The reason is kept in the call-back for the caller to
    // fetch.
    _IVersionUpgrade::CUpgradableResource other;
    EXPECT_FALSE(callback.DoProcess(&other));
    EXPECT_EQ("The specified resource is not a valid database and cannot be upgraded.", callback.GetMessageText());
}

TEST_F(AdminUpgrade, BackupFailureIsAskedOnlyInteractively)
{
    const std::string question = "The backup operation has failed: disk full\r\n\nProceeding without a backup means you "
                                 "will be unable to recover the previous version of this resource [Case.bak].\r\n\n"
                                 "Would you like to proceed?";
    // The same failure is put to the user twice; only Yes (6) lets the upgrade go on without a
    // backup.
    for (int yesNo : {6, 7}) {
        ui.ClearCalls();
        ui.ScriptMessageBoxAnswers({yesNo});
        CAdminKestrinDBUpgradeCallBack_UI callback(std::make_shared<CFixedRules>(Rules::eUpgrade));
        EXPECT_EQ(yesNo == 6, callback.CanContinueOnBackupFailure("disk full", "Case.bak"));
        ASSERT_EQ(1u, ui.CallsOf("MessageBox").size());
        EXPECT_EQ(question, ui.CallsOf("MessageBox")[0].text);
        // The second button is the default, so pressing Enter without reading does not give up the
        // backup.
        EXPECT_EQ((XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2), ui.CallsOf("MessageBox")[0].flags);
    }
    ui.ClearCalls();
    CAdminKestrinDBUpgradeImportCallBack_UI import(std::make_shared<CFixedRules>(Rules::eUpgrade));
    // Without a user to ask, a failed backup ends the matter: the import and the command both
    // answer false and show nothing.
    EXPECT_FALSE(import.CanContinueOnBackupFailure("disk full", "Case.bak"));
    // The command's call-back is built without a result list, which this question does not need.
    CKestrinDBSpecifiedUpgradeCallBack_UI command(std::make_shared<CFixedRules>(Rules::eUpgrade), nullptr, 1);
    EXPECT_FALSE(command.CanContinueOnBackupFailure("disk full", "Case.bak"));
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
}

TEST_F(AdminUpgrade, AnUpgradeShowsItsProgressWindowOnlyWhileItRuns)
{
    CAdminKestrinDBUpgradeCallBack_UI callback(std::make_shared<CFixedRules>(Rules::eUpgrade));
    CFakeCase database;
    EXPECT_TRUE(callback.DoProcess(&database));
    // Closed windows stay in this list, so the sizes compared in this test are totals: one, then
    // two, then still two.
    const auto windows = ui.ProgressWindows();
    ASSERT_EQ(1u, windows.size());
    EXPECT_EQ("Upgrading database...", windows[0]->caption);
    EXPECT_EQ("Cancel", windows[0]->cancelText);
    EXPECT_EQ(14, windows[0]->upper);
    EXPECT_EQ(3, windows[0]->position);
    // The line shows the sub-task's text and not "Performing Upgrade...", which the fake sets just
    // before it.
    EXPECT_EQ("Upgrading version 5.6...", windows[0]->status);
    EXPECT_FALSE(windows[0]->open);

    // An exception of the upgrade is reported and answers false; the window still closes.
    CFakeCase broken;
    broken.throws = true;
    EXPECT_FALSE(callback.DoProcess(&broken));
    // The fake throws before it reports any progress, yet a second window exists: the window is
    // opened ahead of the run and not at the first step.
    ASSERT_EQ(2u, ui.ProgressWindows().size());
    EXPECT_FALSE(ui.ProgressWindows()[1]->open);

    // Without a main window there is no progress window and the upgrade still runs.
    ui.SetMainWindow(false);
    // The total stays at two while DoProcess still succeeds, so the upgrade does not depend on
    // having a window.
    CFakeCase plain;
    EXPECT_TRUE(callback.DoProcess(&plain));
    EXPECT_EQ(2u, ui.ProgressWindows().size());
}

TEST_F(AdminUpgrade, TheUpgradeCommandRecordsOneResultPerCase)
{
    ProcInfoMgmt::CCaseProcInfoMgr results;
    // Each row states what is recorded for the case named Smith. The type is 2 where the rules
    // stop the upgrade, 3 where it succeeded or was not needed and 1 where it ran and failed. The
    // detail is the rules' message, the backup's place or the upgrader's error, depending on the
    // outcome.
    struct SRow {
        Rules::ECanUpgradeResponse answer;
        bool succeed;
        bool result;
        const char* title;
        uint32_t type;
        std::string detail;
    } rows[] = {
        {Rules::eCannotUse, true, false, "The case named Smith was not upgraded.", 2, "the rules' message"},
        {Rules::eAskUser, true, false, "The case named Smith was not upgraded.", 2, "the rules' message"},
        {Rules::eNoUpgradeRequired, true, true, "The case named Smith was not upgraded.", 3,
         "The version of this case already matches the expected version."},
        {Rules::eUpgrade, true, true, "The case named Smith has been successfully upgraded.", 3,
         "A backup of the original database has been stored at the following location:\r\n/backups/Smith.bak"},
        {Rules::eUpgrade, false, false, "The case named Smith has failed to upgrade.", 1,
         "A failure occurred while attempting to upgrade the case database."},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.title);
        // The result list is shared by all rows, so it is emptied first; otherwise the size of 1
        // and entry 0 would belong to earlier rows.
        results.RemoveEntries();
        auto rules = std::make_shared<CFixedRules>(row.answer);
        // The path returns in the detail of a successful upgrade, so it is set before the
        // call-back runs.
        rules->SetBackupFile("/backups/Smith.bak");
        CKestrinDBSpecifiedUpgradeCallBack_UI callback(rules, &results, 1);
        // The number of cases and then the case's name are given before DoProcess, which uses the
        // name in the recorded title.
        callback.BeginCases(3);
        callback.SetCase("Smith", {});
        CFakeCase database;
        database.succeed = row.succeed;
        // A question from the rules counts as a refusal here, since the command does not ask: that
        // row returns false and records the message.
        EXPECT_EQ(row.result, callback.DoProcess(&database));
        ASSERT_EQ(1u, results.Size());
        // The detail text is read through the derived entry type, so the cast also checks that an
        // entry of that kind was recorded.
        auto* entry = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(results.FindEntry(0));
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(row.title, entry->GetMessage());
        EXPECT_EQ(row.type, entry->GetType());
        EXPECT_EQ(row.detail, entry->GetDetail());
    }
    const auto windows = ui.ProgressWindows();
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ("Upgrading case databases...", windows.back()->caption);
    // The range is the three cases announced by BeginCases and not the 14 steps that the fake
    // reports for a single case.
    EXPECT_EQ(3, windows.back()->upper);
    // The sub-task status names the case; the bar moves with the overall steps.
    EXPECT_EQ("Smith : Upgrading version 5.6...", windows.back()->status);
    EXPECT_EQ(3, windows.back()->position);
}
