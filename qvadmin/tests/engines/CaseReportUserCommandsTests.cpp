// The case report tree's user items on every engine's seeded repository: the menus of a user by
// its folder, its user type in the case (none: it reaches the case through a group) and its
// open and offline marks; forcing and marking
// through the document; setting the user type of a selection over the progress window; and Edit,
// which opens the user's dialog within the case only when the user has a user type there.
#include "qvadmin/reports/CCaseReportModel.h"
#include "qvadmin/tests/support/RecordingReportTree.h"
#include "qvadmin/tests/support/AdminDocFixture.h"
#include "qvadmin/users/CUserDlgLogic.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using QVFC::LIdent;
using M = CCaseReportModel;

namespace {

// The user dialog's mode per Edit, answered with OK.
class CRecordingUserDialogs : public admintest::CAdminWindowsLayer {
public:
    int DoModal(IAdminDialogLogic& dialog) override
    {
        auto* user = dynamic_cast<CUserDlgLogic*>(&dialog);
        modes.push_back(user ? user->Mode() : -1);
        return AdminIds::kIdOk;
    }
    std::vector<int> modes;
};

class CaseReportUserCommands : public admintest::AdminDocTest {
protected:
    void SetUp() override
    {
        AdminDocTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // paul, of the case's group, holds it offline too.
        ASSERT_TRUE(User(m_paul)->SetCaseFlags(m_managed, QVDB::IUser::kCaseOffline));
        Connect();
        LoadAndPump();
        ASSERT_FALSE(m_doc->m_mapRoles.empty());
        m_model = std::make_unique<CCaseReportModel>(m_doc.get(), m_tree);
        Show(m_managed);
    }
    void Show(const LIdent& caseIdent)
    {
        SCaseReportData data;
        ASSERT_TRUE(LoadCaseReport(*m_doc, CEntity(CEntity::eCase, caseIdent, ""), data));
        m_model->Merge(data, true);
        ASSERT_TRUE(m_model->ShowsCase());
    }
    // The item of the user in the folder; 0 when absent.
    M::Item ItemOf(M::Folder folder, const LIdent& user)
    {
        for (M::Item child : m_tree.Children(m_model->FolderItem(folder)))
            if (m_model->EntityOf(child).m_id == user)
                return child;
        return 0;
    }
    uint32_t Flags(const LIdent& user) { return User(user)->GetCaseFlags(m_managed); }
    std::string CaseRole(const LIdent& user) { return m_doc->GetRoleName(m_managed, user); }
    unsigned TypeCommand(const std::string& name)
    {
        const auto& names = m_model->UserTypeNames();
        const auto it = std::find(names.begin(), names.end(), name);
        EXPECT_NE(names.end(), it) << name;
        return ListCmd::CaseReportTypeFirst + static_cast<unsigned>(it - names.begin());
    }

    CRecordingTree m_tree;
    std::unique_ptr<CCaseReportModel> m_model;
};

} // namespace

TEST_P(CaseReportUserCommands, MenusFollowTheFolderTheUserTypeAndTheMarks)
{
    // alice has the case open and is an Editor User in it; xena holds it offline as an Author
    // User (her own type); paul reaches it only through his group.
    ASSERT_EQ("Editor User", CaseRole(m_alice));
    ASSERT_EQ("Author User", CaseRole(m_xena));
    ASSERT_EQ("", CaseRole(m_paul));
    const M::Item alice = ItemOf(M::eUsers, m_alice), aliceOpen = ItemOf(M::eOpen, m_alice);
    const M::Item xena = ItemOf(M::eUsers, m_xena), xenaOffline = ItemOf(M::eOffline, m_xena);
    const M::Item paul = ItemOf(M::eOffline, m_paul);
    EXPECT_EQ(M::Item{0}, ItemOf(M::eUsers, m_paul)) << "not a member of the case itself";
    ASSERT_TRUE(alice && aliceOpen && xena && xenaOffline && paul);

    using namespace ListCmd;
    const unsigned all[] = {CaseReportUserEdit,   CaseReportUserReport,  CaseReportUserRemove, CaseReportRemove,
                            CaseReportForceClose, CaseReportForceOpen,   CaseReportMarkOffline,
                            CaseReportMarkOnline, CaseReportTypeAnchor};
    struct SRow {
        const char* what;
        std::vector<M::Item> selected;
        std::vector<unsigned> has; // of all[]
        const char* types;         // null: no "Set user type"; else the checked type ("" none)
    };
    const SRow rows[] = {
        {"a member with the case open", {alice},
         {CaseReportUserEdit, CaseReportUserReport, CaseReportUserRemove, CaseReportForceClose}, "Editor User"},
        {"the open-user item (menu 241)", {aliceOpen}, {CaseReportUserEdit, CaseReportUserReport, CaseReportForceClose},
         nullptr},
        {"a member holding it offline", {xena},
         {CaseReportUserEdit, CaseReportUserReport, CaseReportUserRemove, CaseReportForceOpen, CaseReportMarkOnline},
         "Author User"},
        {"the offline-user item", {xenaOffline}, {CaseReportUserEdit, CaseReportUserReport, CaseReportMarkOnline},
         "Author User"},
        {"a user through a group (menu 202)", {paul}, {CaseReportUserEdit, CaseReportUserReport, CaseReportMarkOnline},
         nullptr},
        {"two members (menu 227)", {alice, xena}, {CaseReportRemove}, ""},
        {"open and offline items only", {aliceOpen, xenaOffline}, {}, ""},
    };
    for (const SRow& row : rows) {
        const SContextMenu menu = m_model->ContextMenu(row.selected);
        ASSERT_FALSE(menu.Empty()) << row.what;
        for (unsigned id : all)
            EXPECT_EQ(std::count(row.has.begin(), row.has.end(), id) > 0, menu.Has(id)) << row.what << ": " << id;
        EXPECT_EQ(row.types != nullptr, !m_model->UserTypeNames().empty()) << row.what;
        if (row.types) {
            EXPECT_EQ(m_doc->m_mapRoles.size(), m_model->UserTypeNames().size());
            EXPECT_TRUE(menu.Has(CaseReportTypeFirst)) << row.what;
            // Only a single user's own type is checked.
            const std::set<unsigned> checked =
                *row.types ? std::set<unsigned>{TypeCommand(row.types)} : std::set<unsigned>{};
            EXPECT_EQ(checked, menu.checked) << row.what;
        }
    }
    // Folders and the categories stand for nobody.
    EXPECT_TRUE(m_model->ContextMenu({m_model->FolderItem(M::eUsers), m_model->FolderItem(M::eCategories)}).Empty());
}

TEST_P(CaseReportUserCommands, ForcingAndMarkingGoThroughTheDocument)
{
    ASSERT_TRUE(Flags(m_alice) & QVDB::IUser::kCaseOpen);
    ASSERT_TRUE(Flags(m_xena) & QVDB::IUser::kCaseOffline);
    EXPECT_TRUE(m_model->ForceClose({ItemOf(M::eOpen, m_alice)}));
    EXPECT_FALSE(Flags(m_alice) & QVDB::IUser::kCaseOpen);
    EXPECT_TRUE(m_model->MarkOnline({ItemOf(M::eOffline, m_xena)}));
    EXPECT_FALSE(Flags(m_xena) & QVDB::IUser::kCaseOffline);
    EXPECT_TRUE(m_model->MarkOffline({ItemOf(M::eUsers, m_alice)}));
    EXPECT_TRUE(Flags(m_alice) & QVDB::IUser::kCaseOffline);
    // Nothing selected that is a user: no document call, nothing to reload.
    EXPECT_FALSE(m_model->ForceOpen({m_model->Root(), m_model->FolderItem(M::eOpen)}));

    // The next load shows the new marks.
    Show(m_managed);
    EXPECT_EQ(M::Item{0}, ItemOf(M::eOpen, m_alice));
    EXPECT_EQ(M::Item{0}, ItemOf(M::eOffline, m_xena));
    EXPECT_NE(M::Item{0}, ItemOf(M::eOffline, m_alice));
}

TEST_P(CaseReportUserCommands, SetUserTypeRunsOverTheProgressWindowForEachUserOnce)
{
    const std::vector<M::Item> selected{ItemOf(M::eUsers, m_alice), ItemOf(M::eUsers, m_xena),
                                        ItemOf(M::eOffline, m_xena)};
    ASSERT_FALSE(m_model->ContextMenu(selected).Empty());
    const unsigned author = TypeCommand("Author User");
    m_view.Clear();
    ASSERT_TRUE(m_model->SetUserType(author, selected));
    EXPECT_EQ("Author User", CaseRole(m_alice));
    EXPECT_EQ("Author User", CaseRole(m_xena));
    ASSERT_EQ(1u, m_ui.ProgressWindows().size());
    const auto& progress = *m_ui.ProgressWindows()[0];
    EXPECT_EQ("Setting user types ...", progress.caption);
    EXPECT_EQ(0, progress.lower);
    EXPECT_EQ(2, progress.upper) << "xena's two items are one user";
    EXPECT_EQ(2, progress.position);
    EXPECT_EQ(m_doc->GetUserEntry(m_xena)->m_strDisplayName, progress.status);
    EXPECT_EQ(2u, m_view.Only({eHintUserChanged}).size());

    // A command past the offered types, or a type gone from the document, is not handled.
    EXPECT_FALSE(m_model->SetUserType(ListCmd::CaseReportTypeFirst + 99, selected));
    m_doc->m_mapRoles.clear();
    EXPECT_FALSE(m_model->SetUserType(TypeCommand("Reader User"), selected));
    EXPECT_EQ("Author User", CaseRole(m_alice));
    EXPECT_EQ(1u, m_ui.ProgressWindows().size());
}

TEST_P(CaseReportUserCommands, EditOpensTheUserWithinTheCaseOnlyWithAUserTypeThere)
{
    CRecordingUserDialogs dialogs;
    m_view.Clear();
    EXPECT_TRUE(m_model->Edit({m_model->FolderItem(M::eUsers), ItemOf(M::eUsers, m_alice)})) << "folders are skipped";
    EXPECT_TRUE(m_model->Edit({ItemOf(M::eOffline, m_paul)}));
    EXPECT_EQ((std::vector<int>{CUserDlgLogic::eCase, CUserDlgLogic::eEdit}), dialogs.modes);
    // After OK the user's entry goes to the views.
    ASSERT_EQ(2u, m_view.Only({eHintUserChanged}).size());
    EXPECT_FALSE(m_model->Edit({m_model->FolderItem(M::eCategories)}));
    EXPECT_EQ(2u, dialogs.modes.size());
}

TAVREL_ENGINE_SUITE(CaseReportUserCommands);
