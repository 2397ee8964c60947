/*
 * Fills the image list from one strip of five pictures side by side. Initialize has the native
 * renderer paint the boxes into a strip in memory, turns the ground around them into the mask
 * colour and hands the result to AddStrip. A null window, an unusable device context or a refused
 * strip leads to the shipped bitmap instead, which takes the same way through AddStrip, and
 * m_bThemed records which source was used.
 */
#include "qvadmin/wx/base/CCheckStateIconRef.h"

#include "qvadmin/wx/base/AdminImages.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace {
// The transparent colour of the pictures.
const wxColour kMask(0, 255, 0);
} // namespace

bool CCheckStateIconRef::AddStrip(const wxBitmap& strip)
{
    // The strip must be at least 85 x 16; anything beyond that is ignored.
    if (!strip.IsOk() || strip.GetWidth() < kWidth * kCount || strip.GetHeight() < kHeight)
        return false;
    RemoveAll();
    if (!Create(kWidth, kHeight, true, kCount))
        return false;
    for (int i = 0; i < kCount; ++i)
        if (Add(strip.GetSubBitmap(wxRect(i * kWidth, 0, kWidth, kHeight)), kMask) < 0)
            return false;
    return true;
}

bool CCheckStateIconRef::Initialize(wxWindow* window)
{
    if (window) {
        wxBitmap strip(kWidth * kCount, kHeight);
        wxMemoryDC dc(strip);
        if (dc.IsOk()) {
            // The boxes are drawn on white, so the theme's soft edges blend as they would on a
            // grid row; only what lies outside the boxes becomes the green ground.
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            static const int kFlags[] = {0, wxCONTROL_CHECKED, wxCONTROL_UNDETERMINED, wxCONTROL_DISABLED};
            wxRendererNative& renderer = wxRendererNative::Get();
            wxSize box = renderer.GetCheckBoxSize(window);
            // The width stops at 16, one less than the picture, and the height at 16, so a large
            // theme box cannot run into its neighbour. A 13 x 13 box gets a left margin of (17 -
            // 13) / 2 = 2, so the unchecked one starts at x = 19.
            box.x = std::min(box.x, kWidth - 1);
            box.y = std::min(box.y, kHeight);
            std::vector<wxRect> boxes;
            // Picture 0 stays without a box, hence i + 1: kFlags[i] belongs to picture i + 1.
            for (int i = 0; i < 4; ++i) {
                const wxRect rect((i + 1) * kWidth + (kWidth - box.x) / 2, (kHeight - box.y) / 2, box.x, box.y);
                renderer.DrawCheckBox(window, dc, rect, kFlags[i]);
                boxes.push_back(rect);
            }
            // The bitmap has to leave the device context before its pixels are read.
            dc.SelectObject(wxNullBitmap);
            wxImage image = strip.ConvertToImage();
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    if (std::none_of(boxes.begin(), boxes.end(), [&](const wxRect& r) { return r.Contains(x, y); }))
                        image.SetRGB(x, y, 0, 255, 0);
            if (AddStrip(wxBitmap(image))) {
                m_bThemed = true;
                return true;
            }
        }
    }
    m_bThemed = false;
    return AddStrip(AdminImages::LoadBitmap(kStripId));
}
