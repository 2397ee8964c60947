/*
 * Paints one line of heading text and an icon, both supplied by m_logic. An update is handed to
 * the logic, which answers whether the strip must be repainted; OnPaint then reads the text and
 * the icon afresh, so the panel keeps no copy of what it shows.
 */
#include "qvadmin/wx/reports/CReportHeadingView.h"

#include "qvadmin/wx/base/AdminImages.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

CReportHeadingView::CReportHeadingView(wxWindow* parent, CAdminDoc* doc, IEntityFrame* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      m_logic(doc, frame),
      m_images(AdminImages::LoadImageList(AdminImages::ItemStrip, 16, 16, true))
{
    // wxAutoBufferedPaintDC needs this style; the system then erases nothing, so OnPaint has to
    // clear the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CReportHeadingView::OnPaint, this);
    Bind(wxEVT_KEY_DOWN, &CReportHeadingView::OnKeyDown, this);
    m_logic.OnUpdate(eHintNone, nullptr);
}

// Defined here because the header only forward-declares wxImageList, and unique_ptr needs the full
// type to delete it.
CReportHeadingView::~CReportHeadingView() = default;

void CReportHeadingView::OnUpdate(IAdminView*, long hint, const void* object)
{
    if (m_logic.OnUpdate(hint, object))
        Refresh(true);
}

void CReportHeadingView::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    wxRect text = GetClientRect();
    // Keeps the text clear of the icon: 16 pixels wide and drawn at x 5, it ends at x 21.
    text.x += 32;
    text.width -= 32;
    dc.DrawLabel(wxString::FromUTF8(m_logic.Text()), text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    const int icon = m_logic.Icon();
    if (m_images && icon >= 0 && icon < m_images->GetImageCount())
        m_images->Draw(icon, dc, 5, 7, wxIMAGELIST_DRAW_TRANSPARENT);
}

void CReportHeadingView::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F5)
        m_logic.OnKey(CReportHeadingLogic::kF5);
    // Skipped for F5 too, so the key still reaches the default handling.
    event.Skip();
}
