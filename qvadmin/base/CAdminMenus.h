#pragma once
// The program's menus, keys and toolbar as tables of our own: menu 128 (no repository open),
// menu 129 (a repository window active), accelerator table 128 and toolbar 219.
#include "qvadmin/base/CMenuModel.h"

#include <functional>
#include <vector>

// Command ids of the menus, keys and toolbar (the program's own numbers).
namespace AdminCmd {
enum : unsigned {
    New = 57600,
    Open = 57601,
    Save = 57603,
    Print = 57607,
    PrintDirect = 57608,
    PrintPreview = 57609,
    Copy = 57634,
    Cut = 57635,
    Paste = 57637,
    Undo = 57643,
    About = 57664,
    Exit = 57665,
    HelpTopics = 57667,
    ContextHelp = 57669,
    Help = 57670,
    DefaultHelp = 57671,
    NextPane = 57680,
    PrevPane = 57681,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
    ManageRepositories = 32820,
    InstallSqlServerRepository = 32919,
    PrivacyStatement = 32964,
    ChangeRepositoryName = 32922,
    ExportCaseList = 32874,
    ExportUserList = 32873,
    ImportRepository8 = 32815,
    ImportRepository910 = 32920,
    ImportList = 32877,
    UpdateQvsFiles = 32924,
    CloseRepository = 32923,
    Refresh = 32875,
    InactiveUsers = 32883,
    NewCase = 32803,
    CopyCase = 32955,
    ImportCase = 32814,
    BatchImport = 32914,
    ExportCase = 32956,
    RevokeAccess = 32958,
    UpgradeCase = 32954,
    UpdateSearchIndex = 32952,
    RebuildSearchIndex = 32953,
    NewUser = 32804,
    ChangeOwnership = 32918,
    NewGroup = 32805,
    ReportAudit = 32963,
    ReportUserTracking = 32965,
    ReportCasePermissions = 32961,
    ReportOfflineUsers = 32962,
    RepositoryReport = 32917,
    DefaultOptions = 32904,
    DeleteUser = 32786,
};
} // namespace AdminCmd

// The program's command ids lie from 0x8000 to 0xEFFF, as on Windows (the framework's own from
// 0xE000); the toolkit's menu ids stop below 0x7FFF, so a window's id of a command is the command
// less 0x8000, and back.
int ToolkitCommandId(unsigned command);
// 0 for an id that stands for no command.
unsigned CommandFromToolkitId(int id);

// The menu bar with that resource number (128 or 129); empty for any other.
CMenuPopup AdminMenuBar(unsigned id);

// One key of an accelerator table.
struct SAccelerator {
    enum : unsigned { Ctrl = 1, Shift = 2, Alt = 4 };
    unsigned modifiers;
    int key;         // a character ('N') or one of the keys below
    unsigned command;
};
namespace AccelKey {
enum : int { Backspace = 8, Delete = 0x2E, Insert = 0x2D, F1 = 0x70, F5 = 0x74, F6 = 0x75 };
}

// Accelerator table 128, every key as it stands.
const std::vector<SAccelerator>& AdminAccelerators();
// The keys of table 128 whose command is handled: a key bound to nothing would only take it
// away from the text boxes.
std::vector<SAccelerator> BoundAccelerators(const std::function<bool(unsigned command)>& handled);

// Toolbar 219: command and image index (into strip 216) of each button, left to right.
struct SToolButton {
    unsigned command;
    int image;
    const char* tip;
};
const std::vector<SToolButton>& AdminToolbar();
