#include "qvadmin/wx/base/CSplashDlg.h"

#include "qvadmin/wx/base/AdminImages.h"

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace {
constexpr int kMargin = 8;
} // namespace

CSplashDlg::CSplashDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR)
{
    m_picture = AdminImages::LoadBitmap(AdminImages::Picture);
    const wxSize picture = m_picture.IsOk() ? m_picture.GetSize() : wxSize(532, 144);
    SetClientSize(picture.x + 2 * kMargin, picture.y + 2 * kMargin);
    // One panel fills the window (a window's only child is sized to its client) and carries the
    // picture with the status line on it.
    auto* panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), GetClientSize());
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The status line lies in the white band at the foot of the picture. On Windows its
    // control was never made visible, so the load's texts did not show: here they do.
    const int height = GetCharHeight() + 8;
    m_richEdit = new wxTextCtrl(panel, IDC_STATUS, wxString(), wxPoint(kMargin + 6, kMargin + picture.y - height - 4),
                                wxSize(picture.x * 5 / 6, height), wxTE_READONLY | wxBORDER_NONE | wxTE_DONTWRAP);
    m_richEdit->SetBackgroundColour(*wxWHITE);
    m_richEdit->SetForegroundColour(*wxBLACK);
    panel->Bind(wxEVT_PAINT, [this, panel](wxPaintEvent&) { Paint(panel); });
    CentreOnParent();
}

void CSplashDlg::SetStatusText(const char* text)
{
    m_strStatus = text ? text : "";
    m_richEdit->ChangeValue(wxString::FromUTF8(m_strStatus));
}

void CSplashDlg::Paint(wxWindow* panel)
{
    wxAutoBufferedPaintDC dc(panel);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (m_picture.IsOk())
        dc.DrawBitmap(m_picture, kMargin, kMargin, true);
}
