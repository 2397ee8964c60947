// The list-import wizard's window on the private X server: the file road page by page (source
// without a directory, error report, selection, summary of errors) and the directory pages
// over an in-memory directory, each page saved as a screenshot.
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/lists/CListImportWizardDlg.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <fstream>
#include <set>

using QVFC::LIdent;

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// Initialised for its side effect: the registration runs during static initialisation, ahead of
// the tests.
auto* const g_wx = guitest::WxEnvironment::Register();

class CRecordingServices : public CAdminUIServices {
public:
    // Answers at once, so no modal box can hold up a test; the text is kept for the test to
    // compare.
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        boxes.push_back(text);
        return 1;
    }
    std::vector<std::string> boxes;
};

// Hands out identifiers and remembers what it was asked to make; the names in `refuse` fail
// as "already exists".
class CRecordingCreator : public IListImportCreator {
public:
    LIdent CreateUser(const QVDB::SUserEntryEx& entry, const char*, int, const std::vector<QVDB::SPermissionEntry>&,
                      const char*) override
    {
        // The refusal comes before the name is recorded, so a refused user never appears in made
        // and uses up no identifier.
        if (refuse.count(entry.m_strUserName))
            throw QVDB::Exception(QVDB::Exception::eAppl, "CreateUser", 11, 0, "exists");
        made.push_back(entry.m_strUserName);
        // The size is read after the push, so the first entry gets 501.
        return LIdent(uint32_t(500 + made.size()));
    }
    // Shares made with CreateUser, so identifiers run on across both kinds: with nora as 501, the
    // group Imported gets 502. The refuse set is not consulted here.
    LIdent CreateQuarrel(const QVDB::SQuarrelEntry& entry) override
    {
        made.push_back(entry.m_strName);
        return LIdent(uint32_t(500 + made.size()));
    }
    std::set<std::string> refuse;
    std::vector<std::string> made;
};

class CMemoryDirectory : public ActiveDirectory::IAdPickerSource {
public:
    void ListGroups(std::vector<ActiveDirectory::CAdGroup>& groups) override
    {
        for (const char* name : {"Staff", "Litigation Support", "Paralegals"}) {
            ActiveDirectory::CAdGroup group;
            group.SetName(name);
            groups.push_back(group);
        }
    }
    void ListUsers(std::vector<ActiveDirectory::CAdUser>& users) override
    {
        // The accounts are deliberately out of alphabetical order, so a list that starts with
        // AArcher must have been sorted. CCole alone has a non-zero control value, yet the
        // directory test expects it listed and ticked like the others.
        struct {
            const char *account, *first, *last;
            long control;
        } rows[] = {{"BBaker", "Bob", "Baker", 0}, {"AArcher", "Ann", "Archer", 0}, {"CCole", "Cy", "Cole", 2}};
        for (const auto& row : rows) {
            ActiveDirectory::CAdUser user;
            user.SetSAMAccountName(row.account);
            user.SetGivenName(row.first);
            user.SetSN(row.last);
            user.SetDisabled(row.control);
            users.push_back(user);
        }
    }
    void ListGroupUsers(const ActiveDirectory::CAdGroup&, std::vector<ActiveDirectory::CAdUser>& users) override
    {
        // ListUsers appends, so the vector has to come in empty for the one entry left after the
        // resize to be BBaker.
        ListUsers(users);
        users.resize(1);
    }
};

class ListImportWizardGui : public AdminFrameTest<CRecordingServices> {
protected:
    void SetUp() override
    {
        AdminFrameTest::SetUp();
        // The subscript creates the entry, and the reference fills it in place; the map key and
        // m_ident must carry the same value. 102 also stays clear of the creator's identifiers,
        // which start at 501.
        QVDB::SUserEntryEx& alice = m_doc.m_mapUsers[LIdent(uint32_t(102))];
        alice.m_ident = LIdent(uint32_t(102));
        alice.m_strUserName = "alice";
        for (auto [id, name] : {std::pair{1, "Reader User"}, std::pair{2, "Editor User"}, std::pair{3, "External User"}}) {
            QVDB::SRoleEntry& role = m_doc.m_mapRoles[LIdent(uint32_t(id))];
            role.m_nId = id;
            role.m_strName = name;
        }
    }
    // Gives null both when no window has the id and when it is of another type, so check the
    // result before using it where either can happen.
    template <class T> T* Find(wxWindow* wizard, int id) { return dynamic_cast<T*>(wizard->FindWindow(id)); }
    void Shot(wxWindow* wizard, const char* name)
    {
        // A progress window that closed may leave the main window above the wizard.
        dynamic_cast<wxTopLevelWindow*>(wizard)->Raise();
        // Refresh only marks the window for repainting; the wait after it lets the drawing happen
        // before the picture is taken.
        wizard->Refresh();
        guitest::Settle(400);
        EXPECT_FALSE(guitest::SaveScreenshot(wizard, kArtifacts, name).empty());
    }

    CAdminDoc m_doc;
    CRecordingCreator m_creator;
    CMemoryDirectory m_directory;
};

} // namespace

TEST_F(ListImportWizardGui, FileRoadPageByPage)
{
    const std::string path = m_home.Path() + "/list.csv";
    // Each user takes a different course: nora is new, oscar is new but refused by the creator,
    // and alice is already in m_doc. The group names all three.
    std::ofstream(path) << "Version,8\n"
                           "USER,nora,,North,Nora,norapass,2,0,,1,0,1,0\n"
                           "USER,oscar,,Owens,Oscar,oscarpass,4,0,,0,0,1,0\n"
                           "USER,alice,,Archer,Alice,alicepass,4,0,,0,0,1,0\n"
                           "GROUP,Imported,nora,oscar,alice\n";
    m_creator.refuse = {"oscar"};
    CListImportWizardDlg wizard(m_doc, m_creator, m_frame, m_directory, [] { return false; });
    wizard.Start();
    wizard.Show();

    auto* adRadio = Find<wxRadioButton>(&wizard, 1104);
    ASSERT_TRUE(adRadio);
    EXPECT_FALSE(adRadio->IsEnabled());
    EXPECT_TRUE(adRadio->GetLabel().EndsWith("(unable to connect to an Active Directory server)"));
    EXPECT_TRUE(Find<wxRadioButton>(&wizard, 1105)->GetValue());
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    Find<wxTextCtrl>(&wizard, 1060)->ChangeValue(path);
    Shot(&wizard, "list-import-source");

    wizard.ClickNext();
    ASSERT_EQ(wizard.Model().Current(), 1) << "alice exists: a warning";
    // Pages 1 and 2 both have a list with id 1045, so the search starts from the page's own panel
    // rather than from the wizard.
    auto* report = dynamic_cast<wxListCtrl*>(wizard.PagePanel(1)->FindWindow(1045));
    ASSERT_TRUE(report);
    ASSERT_EQ(report->GetItemCount(), 1) << "the rows are shown once the page has made them";
    EXPECT_EQ(report->GetItemText(0, 1), "Warning");
    EXPECT_TRUE(wizard.NextButton()->IsEnabled());
    Shot(&wizard, "list-import-error-report");

    wizard.ClickNext();
    ASSERT_EQ(wizard.Model().Current(), 2);
    auto* rows = dynamic_cast<wxListCtrl*>(wizard.PagePanel(2)->FindWindow(1045));
    ASSERT_TRUE(rows);
    // Of the four entries in the file alice is left out, which leaves nora, oscar and Imported.
    ASSERT_EQ(rows->GetItemCount(), 3) << "two users and the group";
    EXPECT_EQ(wizard.NextButton()->GetLabel(), "Finish");
    Shot(&wizard, "list-import-selection");

    wizard.ClickNext();
    ASSERT_EQ(wizard.Model().Current(), 3);
    // oscar is missing because the creator threw, and the group after him was still made: one
    // refusal does not stop the import.
    EXPECT_EQ(m_creator.made, (std::vector<std::string>{"nora", "Imported"}));
    EXPECT_TRUE(wizard.FinishButton()->IsShown());
    EXPECT_EQ(wizard.FinishButton()->GetLabel(), "Close");
    EXPECT_FALSE(wizard.BackButton()->IsEnabled());
    Shot(&wizard, "list-import-summary");
    wizard.ClickFinish();
    EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
}

TEST_F(ListImportWizardGui, DirectoryPagesAndTheSuccessPage)
{
    CListImportWizardDlg wizard(m_doc, m_creator, m_frame, m_directory, [] { return true; });
    wizard.Start();
    wizard.Show();
    EXPECT_TRUE(Find<wxRadioButton>(&wizard, 1104)->GetValue());
    wizard.ClickNext();
    ASSERT_EQ(wizard.Model().Current(), 5);
    auto* users = dynamic_cast<wxListCtrl*>(wizard.FindWindow(1118));
    ASSERT_TRUE(users);
    ASSERT_EQ(users->GetItemCount(), 3);
    EXPECT_EQ(users->GetItemText(0), "AArcher") << "sorted by account name";
    EXPECT_TRUE(users->IsItemChecked(2));
    auto* box = dynamic_cast<wxComboBox*>(wizard.FindWindow(1117));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetValue(), "[SYSTEM]");
    Shot(&wizard, "list-import-directory-users");
    // A header click on the sorted column reverses it; the ticks go with their rows.
    users->CheckItem(0, false);
    // ProcessEvent runs the handler before it returns, so the new order can be checked straight
    // away without waiting.
    wxListEvent click(wxEVT_LIST_COL_CLICK, users->GetId());
    click.m_col = 0;
    click.SetEventObject(users);
    users->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(users->GetItemText(0), "CCole");
    EXPECT_FALSE(users->IsItemChecked(2)) << "AArcher, unticked, is last now";

    // "Deselect All" then Next skips the default-user page.
    Press(wizard.PagePanel(5)->FindWindow(1121));
    EXPECT_FALSE(users->IsItemChecked(0));
    wizard.ClickNext();
    ASSERT_EQ(wizard.Model().Current(), 7);
    auto* groups = dynamic_cast<wxListCtrl*>(wizard.FindWindow(1119));
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->GetItemCount(), 3);
    Shot(&wizard, "list-import-directory-groups");
    wizard.ClickNext();
    // With no user and no group ticked, Next is refused: the page stays at 7 and one message box
    // is recorded.
    EXPECT_EQ(wizard.Model().Current(), 7);
    ASSERT_EQ(m_services.boxes.size(), 1u);
    EXPECT_EQ(m_services.boxes[0], CImListWizardAdGroups::kNothingToImport);

    // Back from 7 returns to 5, as page 6 was skipped on the way in. Button 1120 ticks users
    // again, so this time Next stops at 6.
    wizard.ClickBack();
    Press(wizard.PagePanel(5)->FindWindow(1120));
    wizard.ClickNext();
    ASSERT_EQ(wizard.Model().Current(), 6);
    Shot(&wizard, "list-import-default-user");

    // Jumps through the model, so the success page is checked without running an import.
    wizard.Model().GoTo(4);
    EXPECT_FALSE(wizard.NextButton()->IsShown());
    EXPECT_EQ(wizard.CancelButton()->GetLabel(), "&Close");
    Shot(&wizard, "list-import-success");
}
