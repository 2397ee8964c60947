/*
 * Paints a colour swatch in layers, either straight onto a device context or, through
 * SwatchBitmap(), into a bitmap with a transparent surround.
 */
#include "wizard/wx/controls/PaintSwatch.h"

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/pen.h>

// The lowest byte is red: 0x00FF8040 gives red 64, green 128 and blue 255. The top byte is
// ignored.
wxColour ColourFromColorref(uint32_t colour)
{
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The fill comes first, the hatch over it and the frame last, so neither covers the frame. The
// text background is restored at the end, but the caller's pen and brush are not.
void PaintSwatch(wxDC& dc, const wxRect& rect, uint32_t colour, int pattern)
{
    const wxColour background = ColourFromColorref(colour);
    const wxColour oldBackground = dc.GetTextBackground();
    dc.SetTextBackground(background);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(rect);
    static constexpr wxBrushStyle kHatches[] = {wxBRUSHSTYLE_HORIZONTAL_HATCH, wxBRUSHSTYLE_VERTICAL_HATCH,
                                                wxBRUSHSTYLE_FDIAGONAL_HATCH,  wxBRUSHSTYLE_BDIAGONAL_HATCH,
                                                wxBRUSHSTYLE_CROSS_HATCH,      wxBRUSHSTYLE_CROSSDIAG_HATCH};
    // The limits match the six entries of kHatches. Colour (64, 128, 255) is hatched in (191, 127,
    // 0).
    if (pattern >= 0 && pattern <= 5) {
        const wxColour inverse(255 - background.Red(), 255 - background.Green(), 255 - background.Blue());
        dc.SetBrush(wxBrush(inverse, kHatches[pattern]));
        dc.DrawRectangle(rect);
    }
    dc.SetPen(wxPen(wxColour(205, 205, 205)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
    dc.SetTextBackground(oldBackground);
}

wxBitmap SwatchBitmap(uint32_t colour, int pattern, const wxSize& size, const wxRect& swatch)
{
    // Painted over a colour of its own, which then becomes transparent: the row's own background shows
    // around the swatch.
    const wxColour key(254, 1, 253);
    wxBitmap bitmap(size);
    {
        // The inner block ends the device context's hold on the bitmap before its pixels are read
        // below.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(key));
        dc.Clear();
        PaintSwatch(dc, swatch, colour, pattern);
    }
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(key.Red(), key.Green(), key.Blue());
    return wxBitmap(image);
}
