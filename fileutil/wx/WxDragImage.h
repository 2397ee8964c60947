#pragma once
// A drag that shows what it carries. wxWidgets hands GTK 3 its drag icon as a window background
// that GTK 3 no longer paints, so every drag showed a blank white page; here the image is given
// to GTK itself once the drag has begun.
#include <wx/bitmap.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/window.h>

// Drags the data from the window (wxDropSource::DoDragDrop with the flags) with the image beside
// the pointer, below and to the right of it; an image that is not ok leaves the toolkit's own.
wxDragResult DragWithImage(wxDataObject& data, wxWindow& window, const wxBitmap& image, int flags);
