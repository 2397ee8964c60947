#pragma once
// Device-independent bitmaps on wxWidgets device contexts: conversion to and from images and
// bitmaps, logical palettes, and painting with stretching.
#include "fileutil/text/dibapi.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/palette.h>

// The DIB's pixels as an image (top row first); an invalid image for what cannot be read.
wxImage DibToImage(HDIB dib);
// Draws the source rectangle of the DIB stretched into the destination rectangle; false for a
// null or unreadable DIB.
bool PaintDIB(wxDC& dc, const wxRect& destination, HDIB dib, const wxRect& source, const wxPalette* palette,
              wxRasterOperationMode rop = wxCOPY);
// A palette from the DIB's colour table; false (the palette untouched) without a table.
bool CreateDIBPalette(HDIB dib, wxPalette& palette);
// A 24-bit DIB of the bitmap's pixels.
HDIB DibFromBitmap(const wxBitmap& bitmap);
// A copy of a rectangle of the device context.
wxBitmap CopyRectToBitmap(wxDC& dc, const wxRect& rect);
