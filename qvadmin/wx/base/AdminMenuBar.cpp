/*
 * Builds the toolkit's menus, accelerator table and toolbar from the program's own tables.
 * Commands pass through ToolkitCommandId in all three, so a menu item, a key and a button of one
 * command raise the same id and one handler serves them.
 */
#include "qvadmin/wx/base/AdminMenuBar.h"

#include "qvadmin/wx/base/AdminImages.h"

#include <memory>
#include <vector>

wxMenu* MakeMenu(const CMenuPopup& items)
{
    auto* menu = new wxMenu;
    for (const CMenuItem& item : items) {
        switch (item.kind) {
        case CMenuItem::Kind::Separator: menu->AppendSeparator(); break;
        case CMenuItem::Kind::Command:
            menu->Append(ToolkitCommandId(item.id), wxString::FromUTF8(item.text));
            break;
        case CMenuItem::Kind::Popup:
            // Nested popups are built by recursion; the parent menu takes ownership of the
            // submenu.
            menu->AppendSubMenu(MakeMenu(item.items), wxString::FromUTF8(item.text));
            break;
        }
    }
    return menu;
}

wxMenuBar* MakeMenuBar(const CMenuPopup& model)
{
    auto* bar = new wxMenuBar;
    // A menu bar holds only menus, so a top-level separator or command is left out.
    for (const CMenuItem& popup : model)
        if (popup.kind == CMenuItem::Kind::Popup)
            bar->Append(MakeMenu(popup.items), wxString::FromUTF8(popup.text));
    return bar;
}

wxAcceleratorTable MakeAcceleratorTable(const std::function<bool(unsigned)>& handled)
{
    std::vector<wxAcceleratorEntry> entries;
    for (const SAccelerator& a : BoundAccelerators(handled)) {
        int flags = wxACCEL_NORMAL;
        if (a.modifiers & SAccelerator::Ctrl)
            flags |= wxACCEL_CTRL;
        if (a.modifiers & SAccelerator::Shift)
            flags |= wxACCEL_SHIFT;
        if (a.modifiers & SAccelerator::Alt)
            flags |= wxACCEL_ALT;
        int key = a.key;
        switch (a.key) {
        case AccelKey::Backspace: key = WXK_BACK; break;
        case AccelKey::Delete: key = WXK_DELETE; break;
        case AccelKey::Insert: key = WXK_INSERT; break;
        case AccelKey::F1: key = WXK_F1; break;
        case AccelKey::F5: key = WXK_F5; break;
        case AccelKey::F6: key = WXK_F6; break;
        // Other keys pass with their code unchanged.
        default: break;
        }
        entries.emplace_back(flags, key, ToolkitCommandId(a.command));
    }
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

bool FillToolbar(wxToolBar* toolbar)
{
    // The list is freed on return; the tools keep bitmaps of their own. Without it the toolbar
    // stays untouched.
    std::unique_ptr<wxImageList> images(AdminImages::LoadImageList(AdminImages::ToolbarStrip, 24, 19));
    if (!toolbar || !images)
        return false;
    toolbar->SetToolBitmapSize(wxSize(24, 19));
    for (const SToolButton& button : AdminToolbar())
        toolbar->AddTool(ToolkitCommandId(button.command), button.tip, images->GetBitmap(button.image),
                         button.tip);
    // Tools added to a toolbar take effect only once it is realized.
    toolbar->Realize();
    return true;
}
