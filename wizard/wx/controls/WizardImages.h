#pragma once
// The pictures of the wizard controls, compiled into the library (wizard/wx/res/BITMAP): the
// check glyph of a check column's header (694) and the wizards' header bitmap (10797).
#include <wx/bitmap.h>

namespace WizardImages {
enum : unsigned { kCheckGlyph = 694, kHeaderBitmap = 10797 };
// An invalid bitmap when there is no such picture.
wxBitmap LoadBitmap(unsigned id);
} // namespace WizardImages
