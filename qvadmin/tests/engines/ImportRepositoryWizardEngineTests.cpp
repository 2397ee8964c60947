// The repository import wizard over a real open repository on every engine: the case page's
// statuses from the import bookkeeping, its options and the case list kept in step with the
// checks, and the whole wizard road of the repository-management service into the import.
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repoimport/CImportRepositoryPropertySheet.h"
#include "qvadmin/repoimport/CUpgradeRepositoryDlgLogic.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/tests/support/ImportRepositoryTestSupport.h"
#include "qvadmin/tests/support/RepositoryImportFixture.h"
#include "qvadmin/tests/support/ScriptedRepositoryDialogPort.h"

using importtest::CScriptedImportDialogs;
using importtest::RepositoryImportTest;
using importtest::SMemCase;
using QVFC::LIdent;
using QVFC::TPtr;

namespace {

using CTestRepositoryPage = importtest::TLegacyScripted<CRepositorySelectionPage>;

// Rows are addressed by case name throughout, because the option flags change which records are
// shown and therefore where a row stands. ListedNames and ChosenNames read two different stages:
// the rows on the page, and the entries the page has handed over to m_cases.
class ImportRepositoryWizard : public RepositoryImportTest {
protected:
    std::vector<std::string> ListedNames(CCaseSelectionPage& page)
    {
        // Rows() holds record indexes, so each one has to go through RecordAt. Records that the
        // options hide do not appear in the result.
        std::vector<std::string> names;
        for (size_t record : page.Cases().Rows())
            names.push_back(page.Cases().RecordAt(record).name);
        return names;
    }
    std::vector<std::string> ChosenNames()
    {
        // The sheet gets a pointer to m_cases, so this shows what the last OnWizardNext committed
        // and not the checks made since.
        std::vector<std::string> names;
        for (const auto& entry : m_cases)
            names.push_back(entry->m_entry.m_strName);
        return names;
    }
    size_t Record(CCaseSelectionPage& page, const std::string& name)
    {
        // The scan covers the hidden records as well, which lets a test read the status of a case
        // that is not listed or tick it. The first match wins, so case names must differ within a
        // test. An unknown name throws instead of giving an index that RecordAt could not use.
        for (size_t i = 0; i < page.Cases().RecordCount(); ++i)
            if (page.Cases().RecordAt(i).name == name)
                return i;
        throw std::logic_error("no row " + name);
    }
    void Check(CCaseSelectionPage& page, const std::string& name, bool checked)
    {
        page.Cases().CheckRecord(Record(page, name), checked);
    }
    bool Checked(CCaseSelectionPage& page, const std::string& name)
    {
        return page.Cases().RecordAt(Record(page, name)).check.IsChecked();
    }
    std::string StatusOf(CCaseSelectionPage& page, const std::string& name)
    {
        return page.Cases().RecordAt(Record(page, name)).statusText;
    }
};

// Takes the place of the service's windows. Until a test sets `wizard`, RunImportWizard answers 2,
// the value the wizard script below also returns when it gives up, and the service then reports
// false.
class CScriptedWindows : public IRepositoryManagementWindows {
public:
    int ShowManageRepositories(CAdminDoc*, bool, int&) override { return 2; }
    bool CreateRepository(int& index) override
    {
        index = createdIndex;
        return created;
    }
    bool ChangeRepositoryName(QVFC::LString&) override { return false; }
    int RunImportWizard(CImportRepositoryPropertySheet& sheet) override { return wizard ? wizard(sheet) : 2; }

    std::function<int(CImportRepositoryPropertySheet&)> wizard;
    bool created = false;
    int createdIndex = -1;
};

TEST_P(ImportRepositoryWizard, CasePageListsByImportStatusAndKeepsTheChoicesInStep)
{
    const SMemCase& never = AddOldCase("C-NEW", "Never");
    const SMemCase& imported = AddOldCase("C-DONE", "Imported");
    const SMemCase& failed = AddOldCase("C-FAIL", "Failed");
    const SMemCase& deleted = AddOldCase("C-GONE", "Deleted");
    auto upgrades = Factory<QVDB::IUpgradeFactory>(22);
    ASSERT_EQ(1u, upgrades->GetUpdateStatus(m_old.repositoryId));
    // Each case gets a different history, and C-NEW gets none. MarkCaseDeleted takes only the new
    // case's number, so C-GONE must first be recorded as upgraded to 502; without that step 502
    // would lead back to no old case.
    ASSERT_TRUE(upgrades->MarkCaseUpgraded(m_old.repositoryId, imported.entry.m_ident, 501));
    ASSERT_TRUE(upgrades->MarkCaseFailed(m_old.repositoryId, failed.entry.m_ident));
    ASSERT_TRUE(upgrades->MarkCaseUpgraded(m_old.repositoryId, deleted.entry.m_ident, 502));
    ASSERT_TRUE(upgrades->MarkCaseDeleted(502));

    CImportRepositoryPropertySheet sheet(m_pBuilder, &m_cases);
    // The source has to be set before OnSetActive, because activating the page is what loads the
    // case list from it.
    sheet.SetSourceBuilder(m_oldBuilder);
    CCaseSelectionPage& page = sheet.CasePage();
    page.OnSetActive();
    EXPECT_FALSE(sheet.GetReloadCases());
    // All four cases are loaded, though only two are listed at first. That is why the statuses of
    // Imported and Deleted can be read while their rows are hidden.
    ASSERT_EQ(4u, page.Cases().RecordCount());
    EXPECT_EQ((std::vector<std::string>{"Never", "Failed"}), ListedNames(page));
    EXPECT_EQ("Previously Imported", StatusOf(page, "Imported"));
    EXPECT_EQ("Imported Case has been Deleted", StatusOf(page, "Deleted"));
    EXPECT_EQ("Previously Failed to Import", StatusOf(page, "Failed"));
    EXPECT_EQ("Never Imported", StatusOf(page, "Never"));
    EXPECT_EQ(0, page.Cases().GetCheckedCount()) << "listed unchecked";

    Check(page, "Never", true);
    // The flag takes effect through OnOptionsChanged, which works out the listed rows again. The
    // check belongs to the record and not to the row, so it outlasts this. Deleted stays hidden
    // under this option.
    page.m_bListPreviouslyImported = true;
    page.OnOptionsChanged();
    EXPECT_EQ((std::vector<std::string>{"Never", "Imported", "Failed"}), ListedNames(page));
    EXPECT_TRUE(Checked(page, "Never")) << "checks survive the options";
    Check(page, "Imported", true);
    // True means that at least one case was chosen; the empty choice further down gives false.
    EXPECT_TRUE(page.OnWizardNext());
    EXPECT_EQ((std::vector<std::string>{"Never", "Imported"}), ChosenNames());
    // A mark on the entry for Never, which stays checked through the next round. If OnWizardNext
    // rebuilt m_cases from nothing, the flag would be gone afterwards.
    m_cases.front()->m_nFlags = QVDB::CCaseEntryOpt::eBuildWordIndex;

    // Back again: one case unchecked, another checked, a checked one hidden.
    Check(page, "Imported", false);
    Check(page, "Failed", true);
    Check(page, "Deleted", true);
    EXPECT_TRUE(page.OnWizardNext());
    // Never, Failed and Deleted are checked now, but Deleted is not listed, so its check does not
    // count.
    EXPECT_EQ((std::vector<std::string>{"Never", "Failed"}), ChosenNames());
    EXPECT_EQ(QVDB::CCaseEntryOpt::eBuildWordIndex, m_cases.front()->m_nFlags) << "the kept entry keeps its options";

    // Runs over the records and not over Rows(), so that the check on the hidden Deleted is
    // cleared too.
    for (size_t i = 0; i < page.Cases().RecordCount(); ++i)
        page.Cases().CheckRecord(i, false);
    EXPECT_FALSE(page.OnWizardNext()) << "no case: straight to the options";
    EXPECT_TRUE(m_cases.empty());
    (void)never;

    // The search-index page offers the chosen cases in the old repository's order.
    Check(page, "Failed", true);
    // Ticked after Failed on purpose: Never in row 0 then shows that the order comes from the case
    // list and not from the order of ticking.
    Check(page, "Never", true);
    // The index page takes its rows from the chosen cases when it becomes active, so the choice
    // must be committed first.
    page.OnWizardNext();
    sheet.IndexPage().OnSetActive();
    ASSERT_EQ(2u, sheet.IndexPage().Rows().size());
    EXPECT_EQ("Never", std::string(sheet.IndexPage().Rows()[0].entry.m_strName));
}

TEST_P(ImportRepositoryWizard, WithoutACaseFactoryTheCaseListStaysEmptyAndTheLogSaysWhy)
{
    AddOldCase("C-NEW", "Never");
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    // The logger is global. A destructor takes it down on every way out of the test, a failed
    // ASSERT included, so later tests do not log into this sink.
    struct SLoggerGone {
        ~SLoggerGone() { CCXLogger::Destroy(); }
    } loggerGone;
    // The old repository does hold a case, so the zero count below comes from the missing factory
    // and not from an empty repository.
    static_cast<importtest::CMemFactoryBuilder*>(m_oldBuilder.Get())->TakeAwayFactory(3);
    CImportRepositoryPropertySheet sheet(m_pBuilder, &m_cases);
    sheet.SetSourceBuilder(m_oldBuilder);
    sheet.CasePage().OnSetActive();
    EXPECT_EQ(0u, sheet.CasePage().Cases().RecordCount());
    bool logged = false;
    for (const auto& text : sink->Texts())
        logged |= text.find("Unable to obtain case list from previous repository.") != std::string::npos;
    EXPECT_TRUE(logged) << ::testing::PrintToString(sink->Texts());
}

TEST_P(ImportRepositoryWizard, WizardRoadImportsTheChosenCasesIntoTheOpenRepository)
{
    importtest::FillOldFirm(m_old);
    const SMemCase& chosen = AddOldCase("C-ONE", "Chosen");
    AddOldCase("C-TWO", "Left");
    // The host name is the link between the registered entry and the scripted store: "old-host"
    // must match the key in page->stores below.
    CRegistryReposEntry entry(0, "Old", LIdent(7ul), "old-host", "", "QV", 3050, "", "");
    ASSERT_TRUE(entry.Save(0, true));
    m_services.SetDefaultMessageBoxAnswer(6); // the local-folder question

    CScriptedImportDialogs dialogs;
    admintest::CScriptedRepositoryDialogPort port;
    CScriptedWindows windows;
    CRepositoryManagementService service(windows);

    EXPECT_FALSE(service.UpgradeQV9or10Repository(nullptr));
    EXPECT_EQ("You must have an open repository in order to perform this operation.",
              m_services.CallsOf("MessageBox").back().text);

    CAdminDoc doc;
    // The document's repository, m_pBuilder, is the target of the import, while m_old is the
    // source.
    ASSERT_TRUE(doc.UseFactoryBuilder(m_pBuilder));
    SRepositoryImportServices services;
    // The caller owns the converter it receives, so each call hands out a new Forward over the
    // fixture's m_converter.
    services.converterMaker = [this](int, const char*, ProcInfoMgmt::IProcessInformationMgr*) {
        return std::unique_ptr<IQVProjectConverter>(new Forward(m_converter));
    };
    // No index is built here. The catalog and project are recorded, and the number of records is
    // compared at the end.
    services.buildWordIndex = [this](QVDB::SConnect&, const std::string& catalog, const std::string& project,
                                     IProgressWindow*) {
        m_indexed.push_back({catalog, project});
        return std::optional<bool>(true);
    };
    // Cancelled: nothing imported.
    EXPECT_FALSE(service.UpgradeQV9or10Repository(&doc, services));
    EXPECT_EQ(1u, Status()) << "no status recorded";

    // The order matters: the scripted page must be in place before Start, and the login must be
    // scripted before Next leaves the first page for the old repository's cases.
    windows.wizard = [&](CImportRepositoryPropertySheet& sheet) {
        auto page = std::make_unique<CTestRepositoryPage>(&sheet);
        page->stores = {{"old-host", &m_old}};
        // The page is about to move into the sheet, which then owns it. Moving the unique_ptr
        // leaves the object where it is, so this reference stays good while the sheet keeps the
        // page.
        CTestRepositoryPage& first = *page;
        sheet.SetRepositoryPage(std::move(page));
        sheet.Start();
        first.SelectRecord(0);
        dialogs.logins = {{"admin", "admin-pw"}};
        if (!sheet.Next())
            return 2;
        Check(sheet.CasePage(), "Chosen", true);
        sheet.Next();
        EXPECT_EQ(CImportRepositoryPropertySheet::eIndexPage, sheet.GetActivePage());
        // Row 0 is the one chosen case. This tick accounts for the single entry expected in
        // m_indexed.
        sheet.IndexPage().Rows().at(0).checked = true;
        sheet.Next();
        sheet.OptionsPage().m_strTargetDir = m_target;
        return sheet.Finish() ? CImportRepositoryPropertySheet::kFinished : 2;
    };
    ASSERT_TRUE(service.UpgradeQV9or10Repository(&doc, services));
    EXPECT_TRUE(NewCaseFor(chosen));
    EXPECT_EQ(0, NewCasesNumbered("N-C-TWO"));
    EXPECT_EQ(1u, m_indexed.size()) << "the search index chosen on the index page";
    // The status read 1 after the cancelled run and reads 4 once the import has completed.
    EXPECT_EQ(4u, Status());
    EXPECT_TRUE(NewUserNamed("admin")) << "users are mapped before the cases";
    doc.OnCloseDocument();
}

TEST_P(ImportRepositoryWizard, UpgradeDialogImportsEveryCaseOfARegisteredOldRepository)
{
    importtest::FillOldFirm(m_old);
    const SMemCase& one = AddOldCase("C-ONE", "One");
    const SMemCase& two = AddOldCase("C-TWO", "Two");
    // Registered under index 4 but picked with OnSelectionChange(0): the position in the dialog's
    // list and the index in the registry are separate numbers, and this keeps them apart.
    CRegistryReposEntry entry(4, "Old", LIdent(7ul), "old-host", "", "QV", 3050, "", "");
    ASSERT_TRUE(entry.Save(4, true));
    m_services.SetDefaultMessageBoxAnswer(6); // the local-folder question
    SetQVProjectConverterMaker([this](int, const char*, ProcInfoMgmt::IProcessInformationMgr*) {
        return std::unique_ptr<IQVProjectConverter>(new Forward(m_converter));
    });
    // The maker is global and its lambda captures this test object, so it has to be cleared
    // however the test ends.
    struct SRemoveMaker {
        ~SRemoveMaker() { SetQVProjectConverterMaker({}); }
    } removeMaker;
    CScriptedImportDialogs dialogs;
    dialogs.optionAnswers = {{m_target, 0, "admin", "admin-pw"}};

    CAdminDoc doc;
    ASSERT_TRUE(doc.UseFactoryBuilder(m_pBuilder));
    importtest::TLegacyScripted<CUpgradeRepositoryDlgLogic> dlg(&doc);
    dlg.stores = {{"old-host", &m_old}};
    // The list is filled here, so the selection can only follow it, and OnUpgrade then works on
    // the selected line.
    dlg.OnInitDialog();
    dlg.OnSelectionChange(0);
    dlg.OnUpgrade();
    EXPECT_TRUE(dlg.GetUpgraded());
    EXPECT_TRUE(dlg.Lines().empty()) << "the upgraded repository leaves the list";
    EXPECT_TRUE(NewCaseFor(one));
    EXPECT_TRUE(NewCaseFor(two));
    EXPECT_EQ(4u, Status());

    // Registered again: the completed import is asked about, and No copies nothing. The
    // local folder was accepted in this run: that question does not come again.
    ASSERT_TRUE(entry.Save(4, true));
    // A case the first run could not have copied. If the second run copied anything, it would show
    // up as N-C-THREE.
    AddOldCase("C-THREE", "Three");
    dialogs.optionAnswers = {{m_target, 0, "admin", "admin-pw"}};
    // 7 is the message box's No, scripted for one question over the default of 6, Yes, set above.
    m_services.ScriptMessageBoxAnswers({7});
    importtest::TLegacyScripted<CUpgradeRepositoryDlgLogic> again(&doc);
    again.stores = {{"old-host", &m_old}};
    again.OnInitDialog();
    again.OnSelectionChange(0);
    again.OnUpgrade();
    EXPECT_FALSE(again.GetUpgraded());
    EXPECT_EQ(1u, again.Lines().size());
    EXPECT_EQ(0, NewCasesNumbered("N-C-THREE"));
    doc.OnCloseDocument();
}

// TEST_P only defines the tests; they run once the suite is instantiated, here for every engine.
TAVREL_ENGINE_SUITE(ImportRepositoryWizard);

} // namespace
