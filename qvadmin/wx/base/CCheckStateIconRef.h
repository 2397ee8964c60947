#pragma once
// Pictures of check-box states for the selection grids, 17 x 16 pixels: 0 empty, 1 unchecked,
// 2 checked, 3 mixed, 4 unchecked and disabled. Drawn by the toolkit's renderer in the current
// theme; when it cannot draw (no window to draw for), taken from the shipped strip 772.
#include <wx/imaglist.h>

class wxWindow;

class CCheckStateIconRef : public wxImageList {
public:
    static constexpr unsigned kStripId = 772;
    static constexpr int kWidth = 17, kHeight = 16, kCount = 5;
    enum { eEmpty, eUnchecked, eChecked, eMixed, eUncheckedDisabled };

    // Builds the pictures for the window's theme; true on success.
    bool Initialize(wxWindow* window);
    // Whether the pictures were drawn from the current theme.
    bool IsThemed() const { return m_bThemed; }

private:
    bool AddStrip(const wxBitmap& strip);
    bool m_bThemed = false;
};
