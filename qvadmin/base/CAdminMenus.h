#pragma once
// The program's menus, keys and toolbar as tables of our own: menu 128 (no repository open),
// menu 129 (a repository window active), accelerator table 128 and toolbar 219. Their command
// ids are AdminCmd (AdminIds.h).
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CMenuModel.h"

#include <functional>
#include <vector>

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
