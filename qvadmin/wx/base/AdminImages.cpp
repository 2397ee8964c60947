/*
 * Decodes PNG resources into the toolkit's bitmaps, image lists and icons. The public functions
 * get their pictures through LoadImage, whose invalid image stands for a missing or undecodable
 * resource and becomes an invalid bitmap, a null list or an empty icon.
 */
#include "qvadmin/wx/base/AdminImages.h"

#include "platform/resources/Resources.h"

#include <wx/image.h>
#include <wx/mstream.h>

namespace {
wxImage LoadImage(const char* type, unsigned id)
{
    ResourceBlock block;
    if (!FindResourceBlock(type, id, block))
        return {};
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream in(block.data, block.size);
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_PNG))
        return {};
    return image;
}
} // namespace

namespace AdminImages {

wxBitmap LoadBitmap(unsigned id)
{
    const wxImage image = LoadImage("BITMAP", id);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxImageList* LoadImageList(unsigned id, int width, int height, bool maskGrey)
{
    wxImage strip = LoadImage("BITMAP", id);
    if (!strip.IsOk() || width <= 0 || strip.GetHeight() < height)
        return nullptr;
    if (maskGrey) {
        // SetAlpha needs an alpha channel, and InitAlpha may only be called on an image that has
        // none.
        if (!strip.HasAlpha())
            strip.InitAlpha();
        for (int y = 0; y < strip.GetHeight(); ++y)
            for (int x = 0; x < strip.GetWidth(); ++x)
                if (strip.GetRed(x, y) == 192 && strip.GetGreen(x, y) == 192 && strip.GetBlue(x, y) == 192)
                    strip.SetAlpha(x, y, 0);
    }
    auto* list = new wxImageList(width, height, true, strip.GetWidth() / width);
    // A strip 50 wide cut at 16 gives images at 0, 16 and 32; the 2 pixels left over are dropped.
    for (int x = 0; x + width <= strip.GetWidth(); x += width)
        list->Add(wxBitmap(strip.GetSubImage(wxRect(x, 0, width, height))));
    return list;
}

wxIcon ProgramIcon()
{
    const wxImage image = LoadImage("ICON", 128);
    wxIcon icon;
    if (image.IsOk())
        icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

} // namespace AdminImages
