#pragma once
// A small colour swatch as the check-box lists show one in front of a row's name: the colour,
// solid or hatched by a GDI hatch code (0 horizontal, 1 vertical, 2 forward diagonal, 3
// backward diagonal, 4 cross, 5 diagonal cross) in the colour's inverse over the colour, framed
// in light grey.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>

#include <cstdint>

// A colour kept as 0x00BBGGRR.
wxColour ColourFromColorref(uint32_t colour);
// Any pattern outside 0 … 5 paints the solid colour.
void PaintSwatch(wxDC& dc, const wxRect& rect, uint32_t colour, int pattern);
// The swatch as a bitmap of that size with the swatch at (left, top), the rest transparent.
wxBitmap SwatchBitmap(uint32_t colour, int pattern, const wxSize& size, const wxRect& swatch);
