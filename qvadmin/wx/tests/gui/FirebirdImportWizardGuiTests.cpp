// The repository import wizard over a version 10 repository read through the Firebird back end
// (a seeded repository of the embedded engine registered in the older program's list), on a
// private X server: the repository page lists it, Next logs its administrator in over its own
// logins and the case page follows.
// Needs the Firebird run folder as well (qvadmin/wx/CMakeLists.txt).
#include "foundation/settings/LPassword.h"
#include "legacyimport/LegacyRepository.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/tests/support/ImportRepositoryTestSupport.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/repoimport/CImportRepositoryWizard.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;

// The registered entry names a server host, as every entry of the list does; the test's file is
// opened through the embedded engine, which takes no host. Everything after is the real back end.
class CEmbeddedSelectionPage : public CRepositorySelectionPage {
public:
    using CRepositorySelectionPage::CRepositorySelectionPage;
    QVFC::TPtr<QVDB::IFactoryBuilder> MakeFactoryBuilder(const QVDB::SConnect& connect) override
    {
        QVDB::SConnect embedded = connect;
        embedded.m_strHost.clear();
        return NewLegacyFactoryBuilder(&embedded);
    }
};

class FirebirdImportWizardGui : public AdminFrameTest<uitest::CScriptedUIServices> {
protected:
    void SetUp() override
    {
        if (!ibpptest::FindFirebirdRun())
            GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
        AdminFrameTest::SetUp();
        m_seed = std::make_unique<fbtest::CRepositorySeed>();
        QVFC::LPassword password;
        password.SetClearText("admin-pw");
        m_seed->Exec("UPDATE QVRepository SET r_name = 'Chambers Archive'");
        m_seed->Business("0F", "Old Firm").Permission("TM", "ADM", "Administer", 1).Role(1, "Administrator", 0)
            .RolePermission(1, "TM", "ADM", 1);
        m_seed->Row("QVUser", {"u_uid", "u_username", "u_password", "u_lastname", "u_state"},
                    {std::string("0A01"), std::string("admin"), std::string(password.GetEncoded()),
                     std::string("Admin"), std::string("A")});
        m_seed->BusinessUser("0F", "0A01").BusinessUserRole("0F", "0A01", 1);
        m_seed->Case({.uid = "0C01", .name = "Harbour Street Lease Dispute", .business = "0F"});
        CRegistryReposEntry(0, "Chambers Archive (version 10)", QVFC::LIdent(1ul), "archive-host", "",
                            m_seed->Database()->DatabaseName().c_str(), 3050, ibpptest::kUser, "")
            .Save(0, true);
    }
    void TearDown() override
    {
        AdminFrameTest::TearDown();
        m_seed.reset();
    }

    importtest::CScriptedImportDialogs m_dialogs;
    std::unique_ptr<fbtest::CRepositorySeed> m_seed;
};

TEST_F(FirebirdImportWizardGui, TheWizardLogsInToTheFirebirdRepository)
{
    QVDB::CCaseEntryOptVecMgr cases;
    CImportRepositoryPropertySheet sheet({}, &cases);
    auto page = std::make_unique<CEmbeddedSelectionPage>(&sheet);
    CRepositorySelectionPage& first = *page;
    sheet.SetRepositoryPage(std::move(page));
    {
        CImportRepositoryWizard wizard(m_frame, sheet);
        first.OnInitDialog();
        wizard.Start();
        wizard.Show();
        guitest::Settle();
        auto* repositories = dynamic_cast<CRepositorySelectionPanel*>(wizard.PagePanel(0));
        ASSERT_TRUE(repositories);
        ASSERT_EQ(repositories->List()->GetItemCount(), 1);
        EXPECT_EQ(repositories->List()->GetItemText(0), "Chambers Archive (version 10)");
        repositories->List()->Select(0);
        guitest::Settle();
        EXPECT_TRUE(wizard.NextButton()->IsEnabled());
        wizard.Raise();
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(&wizard, kArtifacts, "firebird-import-repositories").empty());

        // A wrong password is refused by the old repository's own logins; the right one passes.
        m_dialogs.logins = {{"admin", "wrong"}, {"admin", "admin-pw"}};
        wizard.ClickNext();
        ASSERT_EQ(wizard.Model().Current(), CImportRepositoryPropertySheet::eCasePage);
        EXPECT_EQ(m_dialogs.loginCaptions, (std::vector<std::string> {"Administrator login for Chambers Archive",
                                                                       "Administrator login for Chambers Archive"}));
        QVFC::TPtr<QVDB::IFactoryBuilder>& source = sheet.GetSourceBuilder();
        ASSERT_TRUE(dynamic_cast<FBDB::LFactoryBuilderImpl*>(source.Get())) << "the Firebird back end";
        EXPECT_EQ(1, source->GetFactoryOf<QVDB::ICaseFactory>()->Count());
        wizard.Raise();
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(&wizard, kArtifacts, "firebird-import-cases").empty());
        wizard.ClickCancel();
    }
}

} // namespace
