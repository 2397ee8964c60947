/*
 * Shows the progress of a print job in a small window that has a caption but no close box. The
 * constructor disables the owner and shows the window at once. Update hands the numbers to
 * m_progress and repaints when that reports a change, and OnPaintBar draws from this stored state.
 * The Cancel button just sets the caller's int to 1, so that int must outlive the window. Close
 * enables the owner again and destroys the window, which must not be used afterwards.
 */
#include "qvadmin/wx/printing/CPrintProgressWnd.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

CPrintProgressWnd::CPrintProgressWnd(wxWindow* owner, const std::string& title, int* cancel)
    : wxDialog(owner, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_owner(owner), m_cancel(cancel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_bar = new wxPanel(this, wxID_ANY, wxDefaultPosition,
                        wxSize(300, wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT).GetPixelSize().y + 8));
    // wxAutoBufferedPaintDC in OnPaintBar requires this background style.
    m_bar->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_bar->Bind(wxEVT_PAINT, &CPrintProgressWnd::OnPaintBar, this);
    top->Add(m_bar, 0, wxEXPAND | wxALL, 13);
    auto* button = new wxButton(this, wxID_CANCEL, "Cancel");
    top->Add(button, 0, wxALIGN_CENTER | wxBOTTOM, 8);
    if (!cancel)
        button->Hide();
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_cancel)
            *m_cancel = 1;
    });
    SetSizerAndFit(top);
    CentreOnParent();
    if (m_owner)
        m_owner->Disable();
    Show();
}

CPrintProgressWnd::~CPrintProgressWnd()
{
    if (m_owner && !m_closed)
        m_owner->Enable();
}

void CPrintProgressWnd::Update(int done, int total)
{
    if (!IsShown())
        Show();
    if (m_progress.Update(done, total)) {
        m_bar->Refresh();
        // Refresh only marks the bar as dirty; Update paints it now, without waiting for the event
        // loop.
        m_bar->Update();
    }
}

void CPrintProgressWnd::Close()
{
    if (m_closed)
        return;
    m_progress.Update(100, 100, true);
    m_bar->Refresh();
    m_bar->Update();
    m_closed = true;
    // The owner is enabled before the window hides, otherwise the system could activate some other
    // window.
    if (m_owner)
        m_owner->Enable();
    Hide();
    Destroy();
}

void CPrintProgressWnd::OnPaintBar(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_bar);
    wxSize size = m_bar->GetClientSize();
    ProgressPaint p = CPrintProgress::Paint(m_progress.Done(), m_progress.Total(), size.x);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT));
    wxString text = p.text;
    wxSize extent = dc.GetTextExtent(text);
    wxPoint at((size.x - extent.x) / 2, (size.y - extent.y) / 2);
    {
        // The same text is drawn twice at one position under two clips. With a width of 300 and
        // filledWidth 120, pixels 0 to 119 show it white and 120 to 299 black, so a digit across
        // the edge changes colour within itself.
        wxDCClipper clip(dc, wxRect(0, 0, p.filledWidth, size.y));
        dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, p.filledWidth, size.y);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(text, at);
    }
    {
        wxDCClipper clip(dc, wxRect(p.filledWidth, 0, size.x - p.filledWidth, size.y));
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(p.filledWidth, 0, size.x - p.filledWidth, size.y);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(text, at);
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
}
