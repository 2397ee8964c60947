// The open-repository menu of the document on every engine, without windows: the table's
// enabling rules (the cases list's selection, the administrator test, the services present),
// the inactive-users option, revoking access, the settings-file update, the renaming of the
// repository, the copy of cases and the close after a lost connection.
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/commands/CAdminDocCommands.h"
#include "qvadmin/tests/support/AdminDocFixture.h"
#include "qvadmin/tests/support/FakeAdminServices.h"
#include "qvadmin/tests/support/FakeWordIndexEngine.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace AdminDocCommands;
using admintest::AdminDocTest;
using admintest::CFakeCaseManagement;
using admintest::CFakeCaseSelection;
using admintest::CFakeReports;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Repository management that renames: the dialog answers the scripted name.
class CRenamingManagement : public admintest::CScriptedRepositorySelection {
public:
    using CScriptedRepositorySelection::CScriptedRepositorySelection;
    bool ChangeRepositoryName(LString& name) override
    {
        shownName = name;
        if (newName.empty())
            return false;
        name = newName;
        return true;
    }
    std::string shownName, newName;
};

// The repository window: the entity its report shows, and when it was asked for another one
// (as the number of hints the view had by then).
class CShowingFrame : public IEntityFrame {
public:
    explicit CShowingFrame(const admintest::CHintView& view) : m_view(view) {}
    CEntity& GetCurrentEntity() override { return current; }
    void ShowEntity(const CEntity& entity) override
    {
        current = entity;
        shownAtHint.push_back(m_view.m_hints.size());
    }
    CEntity current;
    std::vector<size_t> shownAtHint;

private:
    const admintest::CHintView& m_view;
};

class AdminDocMenu : public AdminDocTest {
protected:
    void SetUp() override
    {
        AdminDocTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Connect();
        m_doc->m_adminUserId = m_admin;
        LoadAndPump();
        m_selection = std::make_unique<CFakeCaseSelection>(*m_doc);
    }
    void TearDown() override
    {
        m_selection.reset();
        AdminDocTest::TearDown();
    }
    CEntity CaseEntity(const LIdent& id) { return CEntity(m_doc->m_mapCases.at(id)); }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            texts.push_back(call.text);
        return texts;
    }

    std::unique_ptr<CFakeCaseSelection> m_selection;
};

TEST_P(AdminDocMenu, EachCommandIsEnabledByItsSelectionItsAdministratorAndItsServices)
{
    enum : unsigned { kCases = 1, kReports = 2, kIndex = 4, kAll = 7 };
    struct Row {
        unsigned id;
        int selected; // -1: the cases list is not the active tab
        unsigned services;
        bool asAdministrator;
        bool enabled;
    };
    const Row rows[] = {
        {AdminCmd::ExportCase, 2, kAll, true, false},
        {AdminCmd::ExportCase, 1, kAll, true, true},
        {AdminCmd::ExportCase, 1, kReports | kIndex, true, false},
        {AdminCmd::CopyCase, 2, kAll, true, true},
        {AdminCmd::CopyCase, 0, kAll, true, false},
        {AdminCmd::CopyCase, -1, kAll, true, false},
        {AdminCmd::CopyCase, 2, kReports | kIndex, true, false},
        {AdminCmd::ChangeOwnership, 1, kAll, false, false},
        {AdminCmd::ChangeOwnership, 1, kAll, true, true},
        {AdminCmd::ChangeOwnership, 2, kAll, true, false},
        {AdminCmd::UpgradeCase, 2, kCases, true, true},
        {AdminCmd::RevokeAccess, 1, 0, false, true},
        {AdminCmd::RevokeAccess, 0, kAll, true, false},
        {AdminCmd::UpdateSearchIndex, 1, kCases | kReports, true, false},
        {AdminCmd::RebuildSearchIndex, 2, kIndex, true, true},
        {AdminCmd::ReportCasePermissions, 1, kCases, true, false},
        {AdminCmd::ReportCasePermissions, 1, kReports, true, true},
        {AdminCmd::ReportCasePermissions, 2, kReports, true, false},
        {AdminCmd::ReportAudit, -1, kCases | kIndex, true, false},
        {AdminCmd::ReportOfflineUsers, -1, kReports, false, true},
        {AdminCmd::ReportUserTracking, -1, kReports, false, true},
        {AdminCmd::NewCase, -1, kReports | kIndex, true, false},
        {AdminCmd::ImportCase, -1, kCases, false, true},
        {AdminCmd::UpdateQvsFiles, -1, kReports, true, false},
        {AdminCmd::NewUser, -1, 0, false, true},
        {AdminCmd::NewGroup, -1, 0, false, true},
        {AdminCmd::DefaultOptions, -1, 0, false, true},
        {AdminCmd::PrintCase, -1, 0, false, true},
        {AdminCmd::PrintUser, -1, 0, false, true},
    };
    const CEntity one = CaseEntity(m_managed), two = CaseEntity(m_unmanaged);
    for (const Row& row : rows) {
        std::unique_ptr<CFakeCaseManagement> cases;
        std::unique_ptr<CFakeReports> reports;
        std::unique_ptr<admintest::CFakeWordIndexEngine> engine;
        std::unique_ptr<CRenamingManagement> repositories;
        if (row.services & kCases)
            cases = std::make_unique<CFakeCaseManagement>();
        if (row.services & kReports)
            reports = std::make_unique<CFakeReports>();
        if (row.services & kIndex) {
            engine = std::make_unique<admintest::CFakeWordIndexEngine>();
            repositories = std::make_unique<CRenamingManagement>(m_ui);
        }
        m_doc->m_adminUserId = row.asAdministrator ? m_admin : m_alice;
        m_selection->active = row.selected >= 0;
        if (row.selected == 1)
            m_selection->Select({one});
        else if (row.selected == 2)
            m_selection->Select({one, two});
        else
            m_selection->Select({});
        ASSERT_TRUE(Handles(row.id));
        EXPECT_EQ(row.enabled, Update(*m_doc, row.id).enabled)
            << row.id << " with " << row.selected << " selected, services " << row.services;
    }

    EXPECT_FALSE(Handles(32922)) << "the repository window's own command";
    EXPECT_FALSE(Update(*m_doc, 32922).enabled);
    EXPECT_FALSE(Execute(*m_doc, 32922));
}

TEST_P(AdminDocMenu, InactiveUsersIsCheckedAndTurningItOffClearsAnInactiveUsersReportFirst)
{
    CShowingFrame frame(m_view);
    m_doc->SetChildFrame(&frame);
    ASSERT_EQ('I', m_doc->m_mapUsers.at(m_ivan).m_cState);
    frame.current = CEntity(CEntity::eUser, m_ivan, "Ivan Idle");
    SAdminCommandState state = Update(*m_doc, AdminCmd::InactiveUsers);
    EXPECT_TRUE(state.checkable);
    EXPECT_TRUE(state.checked);

    m_view.Clear();
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::InactiveUsers));
    EXPECT_FALSE(Update(*m_doc, AdminCmd::InactiveUsers).checked);
    ASSERT_EQ(1u, frame.shownAtHint.size());
    EXPECT_EQ(0u, frame.shownAtHint[0]) << "the report is cleared before any hint";
    EXPECT_EQ(CEntity::eNone, frame.current.m_nType);
    EXPECT_EQ((std::vector<long>{eHintUsersLoaded, eHintListsChanged, eHintShownEntity}), m_view.m_hints);

    // On again, or off while an active user is shown: the report stays.
    frame.current = CEntity(CEntity::eUser, m_alice, "Alice Archer");
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::InactiveUsers));
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::InactiveUsers));
    EXPECT_EQ(1u, frame.shownAtHint.size());
    m_doc->SetChildFrame(nullptr);
}

TEST_P(AdminDocMenu, RevokeAccessAnsweredNoChangesNothingAndYesMakesTheCasesManaged)
{
    ASSERT_TRUE(Group(m_litigation)->AddCase(m_unmanaged));
    ASSERT_TRUE(User(m_alice)->AddCase(m_unmanaged));
    m_selection->Select({CaseEntity(m_unmanaged)});
    auto caseUsers = [&] { // the case's groups, its implicit one with alice among them
        return BuilderScalar("SELECT count(*) FROM QVQUARRELCASE WHERE QC_CUID = " + N(m_unmanaged));
    };
    const long before = caseUsers();
    ASSERT_GT(before, 0);
    m_view.Clear();
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdNo});
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::RevokeAccess));
    EXPECT_EQ(before, caseUsers());
    EXPECT_TRUE(m_view.m_hints.empty());
    const auto boxes = m_ui.CallsOf("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0x124u, boxes[0].flags) << "Yes and No, a question, No the default";
    EXPECT_EQ(0u, boxes[0].text.find("Revoking access will delete user and group relationships"));

    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdYes});
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::RevokeAccess));
    EXPECT_EQ(0, caseUsers());
    EXPECT_EQ(0, m_doc->m_mapCases.at(m_unmanaged).m_nState & QVDB::ICase::kOpenToAll);
    EXPECT_EQ(0, BuilderScalar("SELECT C_STATE FROM QVCASE WHERE C_UID = " + N(m_unmanaged)) & 2);
    ASSERT_FALSE(m_view.m_hints.empty());
    EXPECT_EQ(eHintCaseMergeEnded, m_view.m_hints.back());
    EXPECT_EQ(1u, m_view.Only({eHintCaseChanged}).size());
}

TEST_P(AdminDocMenu, UpdateQvsFilesCountsTheFilesAndShowsAtMostNineteenErrors)
{
    CFakeCaseManagement management;
    TestFolder root;
    const std::string current = root.Path() + "/current.qvs", old = root.Path() + "/old.qvs";
    std::ofstream(current) << "[Repository]\nName=x\n";
    std::ofstream(old) << "[Case]\nName=y\n";

    auto entry = [](int n, const std::string& path) {
        QVDB::SCaseEntry e;
        e.m_ident = LIdent(500 + n);
        e.m_strName = "Case " + std::to_string(n);
        e.m_strLocation = path;
        return e;
    };
    m_doc->m_mapCases = {{LIdent(501), entry(1, current)}};
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::UpdateQvsFiles));
    EXPECT_EQ((std::vector<std::string>{"Successfully updated 1 out of 1 QVS file."}), Boxes());
    EXPECT_TRUE(management.calls.empty());

    m_doc->m_mapCases.clear();
    for (int n = 1; n <= 25; ++n)
        m_doc->m_mapCases.emplace(LIdent(500 + n), entry(n, n % 2 ? "" : "C:"));
    m_ui.ClearCalls();
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::UpdateQvsFiles));
    ASSERT_EQ(1u, Boxes().size());
    const std::string text = Boxes()[0];
    EXPECT_EQ(0u, text.find("Successfully updated 0 out of 25 QVS files.\n\nCase '"));
    size_t lines = 0;
    for (size_t at = text.find("' - .qvs file path not known\n"); at != std::string::npos;
         at = text.find("' - .qvs file path not known\n", at + 1))
        ++lines;
    EXPECT_EQ(19u, lines);
    EXPECT_EQ(text.size() - std::string("... further errors not shown\n").size(), text.rfind("... further errors not shown\n"));

    // A file of the old format is written anew by case management; a refused write is listed.
    m_doc->m_mapCases = {{LIdent(501), entry(1, old)}, {LIdent(502), entry(2, root.Path() + "/gone.qvs")}};
    management.writeAnswer = false;
    m_ui.ClearCalls();
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::UpdateQvsFiles));
    EXPECT_EQ((std::vector<std::string>{"WriteProjectFile Case 1 " + root.Path() + " reading"}), management.calls);
    EXPECT_EQ((std::vector<std::string>{"Successfully updated 0 out of 2 QVS files.\n\nCase 'Case 1' - do you have write "
                                        "permission for '" + old + "'?\nCase 'Case 2' - cannot find file '" + root.Path() +
                                        "/gone.qvs'\n"}),
              Boxes());
}

TEST_P(AdminDocMenu, RenamingCutsTheNameOnACharacterAndWritesItToTheRegistration)
{
    CRenamingManagement management(m_ui);
    TPtr<QVDB::IRepository> repository = m_doc->GetRepository();
    ASSERT_TRUE(repository);
    m_doc->m_strName = repository->GetName();
    CRegistryReposEntry registered(3, "Old Name", repository->GetIdent(), "localhost", "", "Admin", 0, "", "");
    ASSERT_TRUE(registered.Save(3, false));

    // 254 characters, then a two-byte one that ends the 255th, then more.
    management.newName = std::string(254, 'r') + "\xC3\xA9" + std::string(40, 'x');
    m_doc->ChangeReposName();
    const std::string cut = std::string(254, 'r') + "\xC3\xA9";
    EXPECT_EQ(cut, m_doc->GetTitle());
    EXPECT_EQ(cut, repository->GetName());
    CRegistryReposEntry found;
    ASSERT_TRUE(found.FindByUID(repository->GetIdent(), false));
    EXPECT_EQ(cut, found.GetName());

    // Cancelled: nothing changes.
    management.newName.clear();
    m_doc->ChangeReposName();
    EXPECT_EQ(cut, management.shownName);
    EXPECT_EQ(cut, m_doc->GetTitle());
}

TEST_P(AdminDocMenu, DialogCommandsOpenTheirLogicAndPostTheCloseOnlyOnce)
{
    CFakeCaseManagement management;
    CFakeReports reports;
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::NewUser));
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::NewGroup));
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::DefaultOptions));
    m_docUi.m_endCodes = {AdminIds::kIdOk};
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::ReportUserTracking));
    std::vector<unsigned> templates;
    for (const auto& call : m_docUi.m_calls)
        if (call.operation == "DoModal")
            templates.push_back(call.number);
    EXPECT_EQ((std::vector<unsigned>{AdminIds::kTplUser, AdminIds::kTplQuarrel,
                                     AdminIds::kTplDefaultOptions, 267u}),
              templates);
    EXPECT_EQ((std::vector<std::string>{"UserTracking"}), reports.calls);

    ASSERT_TRUE(Execute(*m_doc, AdminCmd::NewCase));
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::ImportCase));
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::BatchImport));
    EXPECT_EQ((std::vector<std::string>{"CaseDialog 61542", "Import Import Wizard 0 single",
                                        "Import Import Wizard 0 batch"}),
              management.calls);
    m_window.Pump();
    EXPECT_EQ(0, m_window.CountDelivered(1026, 1));

    m_doc->RequestClose();
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::NewUser));
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::NewGroup));
    m_window.Pump();
    EXPECT_EQ(1, m_window.CountDelivered(1026, 1)) << "the lost connection closes the document once";
}

TEST_P(AdminDocMenu, CopyingOneCaseTakesTheManagedChoiceIntoTheTemplateOnly)
{
    CFakeCaseManagement management;
    TPtr<QVDB::ICase> source = Cases()->FindByUID(m_managed);
    source->GetLocation() = "/cases/Managed One/case.tvp";
    ASSERT_TRUE(source->Store());
    m_doc->RefreshCase(m_managed);
    m_selection->Select({CaseEntity(m_managed)});
    management.dialogAnswer = AdminIds::kIdOk;
    management.editFields = [](SCaseDialogFields& fields) {
        fields.m_strName = "Managed Two";
        fields.m_strPath = "/cases/two";
        fields.m_strFileName = "two.tvp";
        fields.m_nManaged = 0;
    };
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::CopyCase));
    EXPECT_EQ("Managed One", management.shownFields.m_strName);
    EXPECT_EQ("/cases/Managed One", management.shownFields.m_strPath);
    EXPECT_EQ("case.tvp", management.shownFields.m_strFileName);
    EXPECT_EQ("CM-Managed One", management.shownFields.m_strClientMatter);
    EXPECT_EQ(1, management.shownFields.m_nManaged);
    EXPECT_EQ((std::vector<std::string>{"CaseDialog 61601", "CopyCases 1 with template"}), management.calls);
    ASSERT_EQ(1u, management.copied.size());
    EXPECT_EQ("Managed Two", management.copied[0].m_strName);
    EXPECT_EQ("/cases/two/two.tvp", management.copied[0].m_strLocation);
    EXPECT_TRUE(management.copied[0].m_ident.IsEmpty());
    ASSERT_TRUE(management.copyTemplate);
    EXPECT_EQ(m_managed, management.copyTemplate->m_ident);
    EXPECT_EQ(QVDB::ICase::kOpenToAll, management.copyTemplate->m_nState & QVDB::ICase::kOpenToAll);
    EXPECT_EQ(0, m_doc->m_mapCases.at(m_managed).m_nState) << "the source keeps its state";

    // A failed copy has no cached entry to remove.
    management.copyAnswer = false;
    m_view.Clear();
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::CopyCase));
    EXPECT_TRUE(m_view.Only({eHintCaseRemoved}).empty());

    // Two cases: asked first; Cancel copies nothing, OK copies both without a template.
    m_selection->Select({CaseEntity(m_managed), CaseEntity(m_unmanaged)});
    management.calls.clear();
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdCancel, AdminIds::kIdOk});
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::CopyCase));
    EXPECT_TRUE(management.calls.empty());
    ASSERT_TRUE(Execute(*m_doc, AdminCmd::CopyCase));
    EXPECT_EQ((std::vector<std::string>{"CopyCases 2"}), management.calls);
    EXPECT_EQ((std::vector<std::string>{"When copying multiple cases, cases with be automatically named.",
                                        "When copying multiple cases, cases with be automatically named."}),
              Boxes());
}

TAVREL_ENGINE_SUITE(AdminDocMenu);

} // namespace
