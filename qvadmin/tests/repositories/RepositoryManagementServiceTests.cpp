// The repository-management service's own decisions: a created repository opens through the
// program's hook, the imports that this build cannot run say so, and the import command waits
// for the back ends it needs.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repoimport/CImportRepositoryPropertySheet.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/shell/CMainFrameLogic.h"

#include <gtest/gtest.h>

namespace {

// Drives CRepositoryManagementService through a scripted window layer, so no dialog opens and the
// answers are fixed in advance. The fake hands back canned results through its reference
// parameters and records what it was asked, and the tests compare both with what the service
// returned. The second test also uses process-wide registrations, the installed service and the
// converter maker, which decide the commands CMainFrameLogic offers, so it clears both before it
// ends.
class CScriptedWindows : public IRepositoryManagementWindows {
public:
    int ShowManageRepositories(CAdminDoc*, bool openMode, int& chosen) override
    {
        modes.push_back(openMode);
        chosen = 4;
        return 1;
    }
    bool CreateRepository(int& index) override
    {
        // Written even when the answer is false, so a refused creation still replaces the caller's
        // number: 99 becomes -1 in the first test.
        index = createdIndex;
        return created;
    }
    bool ChangeRepositoryName(QVFC::LString& name) override
    {
        name = "Renamed";
        return true;
    }
    int RunImportWizard(CImportRepositoryPropertySheet&) override
    {
        ++wizards;
        return 2;
    }
    std::vector<bool> modes;
    bool created = false;
    int createdIndex = -1;
    int wizards = 0;
};

TEST(RepositoryManagementService, CreatedRepositoryOpensThroughTheProgramsHook)
{
    CScriptedWindows windows;
    CRepositoryManagementService service(windows);
    std::vector<int> opened;
    service.SetOpenCreatedRepository([&](int number) { opened.push_back(number); });
    int number = 99;
    EXPECT_FALSE(service.CreateRepository(number));
    EXPECT_EQ(-1, number);
    windows.created = true;
    windows.createdIndex = 3;
    EXPECT_TRUE(service.CreateRepository(number));
    EXPECT_EQ(3, number);
    // Created, but the list was full: there is no entry to open.
    windows.createdIndex = -1;
    EXPECT_TRUE(service.CreateRepository(number));
    // Three calls but one opening: the refusal opens nothing, index 3 opens, and index -1 returns
    // true without reaching the hook.
    EXPECT_EQ((std::vector<int>{3}), opened);

    int chosen = -1;
    // The mode goes in as an int and reaches the window layer as a bool, so 1 and 0 are recorded
    // as true and false.
    EXPECT_EQ(1, service.ShowManageRepositories(nullptr, 1, chosen));
    EXPECT_EQ(1, service.ShowManageRepositories(nullptr, 0, chosen));
    EXPECT_EQ((std::vector<bool>{true, false}), windows.modes);
    EXPECT_EQ(4, chosen);
    QVFC::LString name;
    EXPECT_TRUE(service.ChangeRepositoryName(name));
    EXPECT_EQ("Renamed", name);
}

TEST(RepositoryManagementService, ImportsWithoutRepositoryOrThisBuildCannotRunSaySo)
{
    uitest::CScriptedUIServices ui;
    CScriptedWindows windows;
    CRepositoryManagementService service(windows);
    CAdminDoc doc;
    service.ImportVersion8(doc);
    EXPECT_FALSE(service.ImportVersion9or10(doc));
    const auto boxes = ui.CallsOf("MessageBox");
    // Fatal on a mismatch, because both boxes are indexed below.
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(CRepositoryManagementService::kNoOpenRepository, boxes[0].text) << "the version 8 import needs the open repository";
    EXPECT_EQ(CRepositoryManagementService::kVersion9or10Unavailable, boxes[1].text);
    EXPECT_EQ(0, windows.wizards);

    SetRepositoryManagementServices(&service);
    // Enabled although the same import was just refused for want of a repository: that check is
    // made on running the command, not on offering it.
    EXPECT_TRUE(CMainFrameLogic::IsCommandEnabled(AdminCmd::ImportRepository8, false));
    EXPECT_TRUE(CMainFrameLogic::IsCommandEnabled(AdminCmd::ManageRepositories, false));
    // The older repositories' back end is built in: with the converter installed the import is
    // offered.
    EXPECT_FALSE(CMainFrameLogic::IsCommandEnabled(AdminCmd::ImportRepository910, false));
    // A maker that yields null is enough, since the checks below need one to be installed, not a
    // working converter.
    SetQVProjectConverterMaker([](int, const char*, ProcInfoMgmt::IProcessInformationMgr*) {
        return std::unique_ptr<IQVProjectConverter>();
    });
    EXPECT_TRUE(CanImportVersion9or10());
    EXPECT_TRUE(CMainFrameLogic::IsCommandEnabled(AdminCmd::ImportRepository910, false));
    SetQVProjectConverterMaker({});
    // The service is local to this test, so a pointer left registered would dangle.
    SetRepositoryManagementServices(nullptr);
}

} // namespace
