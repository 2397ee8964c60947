#pragma once
// The program's images, kept as PNG resources: item strip 145 of the list and tree views,
// application strip 223 of the tabs, toolbar strip 216, sort arrows 211, the status window's
// picture 158 and the program icon 128.
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/imaglist.h>

namespace AdminImages {
enum : unsigned { ItemStrip = 145, ApplicationStrip = 223, ToolbarStrip = 216, SortArrows = 211, Picture = 158 };

// The bitmap resource with that number; an invalid bitmap when there is none.
wxBitmap LoadBitmap(unsigned id);
// The strip cut into images of width by height; grey 192,192,192 is made transparent with
// maskGrey. Null when the resource is missing. The caller owns the list.
wxImageList* LoadImageList(unsigned id, int width, int height, bool maskGrey = false);
// The program icon (resource ICON 128).
wxIcon ProgramIcon();
} // namespace AdminImages
