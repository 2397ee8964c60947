/*
 * Finds a compiled-in picture by its number and decodes it from memory as PNG, giving an invalid
 * bitmap if either step fails.
 */
#include "wizard/wx/controls/WizardImages.h"

#include "platform/resources/Resources.h"

#include <wx/image.h>
#include <wx/mstream.h>

namespace WizardImages {

wxBitmap LoadBitmap(unsigned id)
{
    ResourceBlock block;
    if (!FindResourceBlock("BITMAP", id, block))
        return wxBitmap();
    // Registered on first need; wxImage then owns the handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream in(block.data, block.size);
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_PNG))
        return wxBitmap();
    return wxBitmap(image);
}

} // namespace WizardImages
