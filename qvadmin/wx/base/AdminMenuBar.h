#pragma once
// The menu tables turned into the toolkit's menus, keys and toolbar; their window ids are the
// commands' toolkit ids (ToolkitCommandId).
#include "qvadmin/base/CAdminMenus.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <functional>
#include <memory>

// A menu bar holding the popups of the model, in order.
wxMenuBar* MakeMenuBar(const CMenuPopup& model);
// One popup menu of the model's items (for context menus and the bar's popups).
wxMenu* MakeMenu(const CMenuPopup& items);
// The keys of accelerator table 128 whose command is handled.
wxAcceleratorTable MakeAcceleratorTable(const std::function<bool(unsigned command)>& handled);
// Adds the buttons of toolbar 219 with the images of strip 216; false without the images.
bool FillToolbar(wxToolBar* toolbar);
