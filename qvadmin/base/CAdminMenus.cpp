#include "qvadmin/base/CAdminMenus.h"

using Item = CMenuItem;

namespace {
CMenuItem HelpPopup()
{
    return Item::Popup("&Help", {Item::Command(AdminCmd::HelpTopics, "&Help Topics"),
                                 Item::Command(AdminCmd::PrivacyStatement, "&Privacy Statement"), Item::Separator(),
                                 Item::Command(AdminCmd::About, "&About Vorbex Tavrel Administration")});
}

CMenuPopup Menu128()
{
    return {
        Item::Popup("&Repository",
                    {Item::Command(AdminCmd::Open, "&Open...\tCtrl+O"),
                     Item::Command(AdminCmd::ManageRepositories, "&Manage ..."), Item::Separator(),
                     Item::Command(AdminCmd::InstallSqlServerRepository, "&Install SQL Server Repository..."),
                     Item::Separator(), Item::Command(AdminCmd::Exit, "E&xit")}),
        Item::Popup("&View", {Item::Command(AdminCmd::ViewToolbar, "&Toolbar"),
                              Item::Command(AdminCmd::ViewStatusBar, "&Status Bar")}),
        HelpPopup(),
    };
}

CMenuPopup Menu129()
{
    // Open stays with a repository open: another one opens on a page of its own beside it.
    return {
        Item::Popup("&Repository",
                    {Item::Command(AdminCmd::Open, "&Open...\tCtrl+O"),
                     Item::Command(AdminCmd::ManageRepositories, "&Manage ..."), Item::Separator(),
                     Item::Command(AdminCmd::ChangeRepositoryName, "Change Repository &Name"),
                     Item::Command(AdminCmd::ExportCaseList, "Export Case Lis&t"),
                     Item::Command(AdminCmd::ExportUserList, "Export &Group/User List"),
                     Item::Command(AdminCmd::ImportRepository8, "Import Repository (version &8)..."),
                     Item::Command(AdminCmd::ImportRepository910, "Import Repository (version &9 or 10)..."),
                     Item::Command(AdminCmd::ImportList, "Import Group/User &List ..."),
                     Item::Command(AdminCmd::UpdateQvsFiles, "&Update QVS files"), Item::Separator(),
                     Item::Command(AdminCmd::CloseRepository, "&Close"), Item::Command(AdminCmd::Exit, "E&xit")}),
        Item::Popup("&View", {Item::Command(AdminCmd::ViewToolbar, "&Toolbar"),
                              Item::Command(AdminCmd::ViewStatusBar, "&Status Bar"),
                              Item::Command(AdminCmd::Refresh, "&Refresh\tF5"),
                              Item::Command(AdminCmd::InactiveUsers, "&Inactive Users")}),
        Item::Popup("&Case", {Item::Command(AdminCmd::NewCase, "&New ..."), Item::Command(AdminCmd::CopyCase, "C&opy"),
                              Item::Command(AdminCmd::ImportCase, "&Import ..."),
                              Item::Command(AdminCmd::BatchImport, "&Batch Import..."),
                              Item::Command(AdminCmd::ExportCase, "&Export..."),
                              Item::Command(AdminCmd::RevokeAccess, "Re&voke Access..."),
                              Item::Command(AdminCmd::UpgradeCase, "U&pgrade..."), Item::Separator(),
                              Item::Command(AdminCmd::UpdateSearchIndex, "Update &Search Index..."),
                              Item::Command(AdminCmd::RebuildSearchIndex, "Rebuild Search Inde&x...")}),
        Item::Popup("&User", {Item::Command(AdminCmd::NewUser, "&New ...\tCtrl+U"),
                              Item::Command(AdminCmd::ChangeOwnership, "Change &Ownership...")}),
        Item::Popup("&Group", {Item::Command(AdminCmd::NewGroup, "&New ...\tCtrl+G")}),
        Item::Popup("Re&port", {Item::Command(AdminCmd::ReportAudit, "&Audit"),
                               Item::Command(AdminCmd::ReportUserTracking, "&User Tracking..."),
                               Item::Command(AdminCmd::ReportCasePermissions, "&Case Permissions"),
                               Item::Command(AdminCmd::ReportOfflineUsers, "&Offline Users")}),
        Item::Popup("&Options", {Item::Command(AdminCmd::DefaultOptions, "&Default Options")}),
        HelpPopup(),
    };
}
} // namespace

int ToolkitCommandId(unsigned command)
{
    return command >= 0x8000 && command <= 0xEFFF ? static_cast<int>(command - 0x8000) : -1;
}

unsigned CommandFromToolkitId(int id)
{
    return id >= 0 && id <= 0xEFFF - 0x8000 ? static_cast<unsigned>(id) + 0x8000 : 0;
}

CMenuPopup AdminMenuBar(unsigned id)
{
    if (id == 128)
        return Menu128();
    if (id == 129)
        return Menu129();
    return {};
}

const std::vector<SAccelerator>& AdminAccelerators()
{
    using A = SAccelerator;
    static const std::vector<SAccelerator> table = {
        {A::Ctrl, 'N', AdminCmd::New},
        {A::Ctrl, 'O', AdminCmd::Open},
        {A::Ctrl, 'S', AdminCmd::Save},
        {A::Ctrl, 'P', AdminCmd::Print},
        {A::Ctrl, 'Z', AdminCmd::Undo},
        {A::Alt, AccelKey::Backspace, AdminCmd::Undo},
        {A::Ctrl, 'X', AdminCmd::Cut},
        {A::Shift, AccelKey::Delete, AdminCmd::Cut},
        {A::Ctrl, 'C', AdminCmd::Copy},
        {A::Ctrl, AccelKey::Insert, AdminCmd::Copy},
        {A::Ctrl, 'V', AdminCmd::Paste},
        {A::Shift, AccelKey::Insert, AdminCmd::Paste},
        {0, AccelKey::F6, AdminCmd::NextPane},
        {A::Shift, AccelKey::F6, AdminCmd::PrevPane},
        {A::Shift, AccelKey::F1, AdminCmd::ContextHelp},
        {0, AccelKey::F1, AdminCmd::Help},
    };
    return table;
}

std::vector<SAccelerator> BoundAccelerators(const std::function<bool(unsigned)>& handled)
{
    std::vector<SAccelerator> bound;
    for (const SAccelerator& accel : AdminAccelerators())
        if (handled && handled(accel.command))
            bound.push_back(accel);
    return bound;
}

const std::vector<SToolButton>& AdminToolbar()
{
    static const std::vector<SToolButton> buttons = {
        {AdminCmd::NewCase, 0, "New Case"},       {AdminCmd::ImportCase, 1, "Import Case"},
        {AdminCmd::Refresh, 2, "Refresh"},        {AdminCmd::NewUser, 3, "New User"},
        {AdminCmd::NewGroup, 4, "New Group"},
    };
    return buttons;
}
