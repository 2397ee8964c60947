/*
 * Builds the print preview's toolbar, page view and status bar as wx windows and leaves the
 * decisions to CPreviewUI. Clicks, zoom choices, scrolling and wheel turns go to that logic, which
 * works the windows through the IPreviewView methods implemented here. Zoom, page rectangle and
 * scroll position live in the logic, so Layout and OnPaint ask for them afresh on each run. The
 * window pointers are null before CreateWindows and again after DestroyWindows, which is why the
 * calls that update the windows test them first.
 */
#include "qvadmin/wx/printing/CPreviewWnd.h"

#include "platform/gdi/CCairoDC.h"
#include "qvadmin/printing/CPrintUtil.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

namespace {
// ID of the menu event SendPageSetup posts; whatever handles it in the owner has to be bound to
// the same number.
constexpr int kPageSetupMessage = 3124;
}

CPreviewWnd::CPreviewWnd(wxWindow* owner)
    : m_owner(owner), m_preview(std::make_unique<CPreviewUI>(*this)),
      m_screen(gdi::CCairoDC::CreateInformation(gdi::DeviceMetrics::ForPaper(8.5, 11, 96, 0)))
{
}

CPreviewWnd::~CPreviewWnd()
{
    // The logic was given this object as its view, so it goes first, while the windows and
    // m_screen still exist.
    m_preview.reset();
    DestroyWindows();
}

wxButton* CPreviewWnd::CommandButton(int command) const
{
    auto it = m_buttons.find(command);
    return it == m_buttons.end() ? nullptr : it->second;
}

bool CPreviewWnd::CreateWindows()
{
    // A second call keeps the existing windows and still reports success.
    if (m_container)
        return true;
    m_container = new wxPanel(m_owner, wxID_ANY);
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_toolbar = new wxPanel(m_container, wxID_ANY);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    // The command number doubles as the window ID and as the key in m_buttons. The click handler
    // captures it by value because it runs long after this lambda's arguments are gone.
    auto add = [&](int command, const char* label) {
        auto* b = new wxButton(m_toolbar, command, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        b->SetToolTip(label);
        b->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { m_preview->OnCommand(command); });
        m_buttons[command] = b;
        bar->Add(b, 0, wxALL, 2);
    };
    add(CPreviewUI::kPrint, "Print");
    add(CPreviewUI::kPageSetup, "Page Setup");
    add(CPreviewUI::kClose, "&Close");
    bar->AddSpacer(12);
    m_zoom = new wxChoice(m_toolbar, CPreviewUI::kZoomList);
    m_zoom->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // wxAtoi reads the leading digits only, so an entry "75%" passes 75, and text that starts
        // with no digit passes 0.
        m_preview->OnCommand(CPreviewUI::kZoomList, wxAtoi(m_zoom->GetStringSelection()));
    });
    bar->Add(m_zoom, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    bar->AddSpacer(12);
    add(CPreviewUI::kFirst, "First Page");
    add(CPreviewUI::kPrevious, "Previous Page");
    add(CPreviewUI::kNext, "Next Page");
    add(CPreviewUI::kLast, "Last Page");
    bar->AddSpacer(12);
    add(CPreviewUI::kBestFit, "Best Fit");
    add(CPreviewUI::kZoomIn, "Zoom In");
    add(CPreviewUI::kZoomOut, "Zoom Out");
    m_toolbar->SetSizer(bar);
    top->Add(m_toolbar, 0, wxEXPAND);
    m_view = new wxWindow(m_container, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxVSCROLL | wxHSCROLL | wxBORDER_SUNKEN);
    // wxAutoBufferedPaintDC requires this style; OnPaint then has to fill the whole background
    // itself.
    m_view->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_view->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    m_view->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        // The logic refits the page to the new size first, since Layout reads the ranges that come
        // out of it.
        m_preview->ZoomLayout();
        Layout();
        e.Skip();
    });
    m_view->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        // ScrollVertically counts downwards as positive (line down passes 1), hence the minus
        // sign: a positive wheel result moves up.
        m_preview->ScrollVertically(-m_preview->OnWheel(e.GetWheelRotation()));
        Layout();
    });
    // Turns each scroll event into lines of 16 pixels. In a view 480 pixels high, page down is 30
    // lines. A thumb drag is the distance from the current position, so from 100 to 164 gives 4
    // lines, and a drag of under 16 pixels gives 0.
    auto scroll = [this](wxScrollWinEvent& e) {
        if (e.GetOrientation() == wxVERTICAL) {
            int lines = 0;
            if (e.GetEventType() == wxEVT_SCROLLWIN_LINEDOWN)
                lines = 1;
            else if (e.GetEventType() == wxEVT_SCROLLWIN_LINEUP)
                lines = -1;
            else if (e.GetEventType() == wxEVT_SCROLLWIN_PAGEDOWN)
                lines = m_view->GetClientSize().y / 16;
            else if (e.GetEventType() == wxEVT_SCROLLWIN_PAGEUP)
                lines = -m_view->GetClientSize().y / 16;
            else
                lines = (e.GetPosition() - m_preview->VerticalPosition()) / 16;
            m_preview->ScrollVertically(lines);
            Layout();
        }
    };
    m_view->Bind(wxEVT_SCROLLWIN_LINEDOWN, scroll);
    m_view->Bind(wxEVT_SCROLLWIN_LINEUP, scroll);
    m_view->Bind(wxEVT_SCROLLWIN_PAGEDOWN, scroll);
    m_view->Bind(wxEVT_SCROLLWIN_PAGEUP, scroll);
    m_view->Bind(wxEVT_SCROLLWIN_THUMBTRACK, scroll);
    top->Add(m_view, 1, wxEXPAND);
    m_status = new wxStatusBar(m_container, 501);
    top->Add(m_status, 0, wxEXPAND);
    m_container->SetSizer(top);
    // No sizer of the owner is given the container, so its size is set by hand, here and on each
    // resize of the owner.
    m_container->SetSize(m_owner->GetClientSize());
    m_container->Layout();
    m_owner->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        if (m_container) {
            m_container->SetSize(m_owner->GetClientSize());
            m_container->Layout();
        }
        e.Skip();
    });
    return true;
}

void CPreviewWnd::DestroyWindows()
{
    if (m_container) {
        // Destroying the container deletes its child windows too. Their pointers and the button
        // map are cleared with it, so that later calls find null instead of a dead window and
        // CreateWindows can build a new set.
        m_container->Destroy();
        m_container = nullptr;
        m_toolbar = nullptr;
        m_view = nullptr;
        m_status = nullptr;
        m_zoom = nullptr;
        m_buttons.clear();
    }
}

void CPreviewWnd::Layout()
{
    if (!m_view)
        return;
    // wx lets the position run up to range minus thumb size, so the view's height is added to the
    // range. With a view of 400 and a vertical range of 600 the total is 1000 and the last
    // position is 600. A range of 0 leaves nothing to scroll.
    m_view->SetScrollbar(wxVERTICAL, m_preview->VerticalPosition(), m_view->GetClientSize().y,
                         m_preview->VerticalRange() + m_view->GetClientSize().y);
    m_view->SetScrollbar(wxHORIZONTAL, 0, m_view->GetClientSize().x,
                         m_preview->HorizontalRange() + m_view->GetClientSize().x);
    m_view->Refresh();
}

void CPreviewWnd::Repaint()
{
    // Layout ends in Refresh, which only marks the view for painting; the drawing happens at the
    // next paint event.
    Layout();
}

void CPreviewWnd::SetStatusText(const std::string& text)
{
    if (m_status)
        m_status->SetStatusText(wxString::FromUTF8(text), 0);
}

void CPreviewWnd::EnableCommand(int command, bool enabled)
{
    if (wxButton* b = CommandButton(command))
        b->Enable(enabled);
}

void CPreviewWnd::ShowZoomButtons(bool shown)
{
    for (int command : {CPreviewUI::kBestFit, CPreviewUI::kZoomIn, CPreviewUI::kZoomOut})
        if (wxButton* b = CommandButton(command))
            b->Show(shown);
    // Hidden buttons give up their place in the sizer, so the bar has to be laid out again to
    // close or open the gap.
    if (m_toolbar)
        m_toolbar->Layout();
}

void CPreviewWnd::SetZoomList(const std::vector<std::string>& entries, int selected)
{
    if (!m_zoom)
        return;
    m_zoom->Clear();
    for (const std::string& e : entries)
        m_zoom->Append(wxString::FromUTF8(e));
    // SetSelection raises no wxEVT_CHOICE, so filling the list doesn't call back into OnCommand.
    m_zoom->SetSelection(selected);
    if (m_toolbar)
        m_toolbar->Layout();
}

void CPreviewWnd::CheckBestFit(bool checked)
{
    if (wxButton* b = CommandButton(CPreviewUI::kBestFit))
        b->SetLabel(checked ? "Best Fit \u2713" : "Best Fit");
}

void CPreviewWnd::ViewSize(int& width, int& height, int& hScrollHeight, int& vScrollWidth) const
{
    // Without a view the size is reported as 0 by 0. The scroll bar metrics come from the system
    // either way.
    wxSize size = m_view ? m_view->GetClientSize() : wxSize(0, 0);
    width = size.x;
    height = size.y;
    hScrollHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y);
    vScrollWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
}

void CPreviewWnd::SendPageSetup(int kind)
{
    wxCommandEvent event(wxEVT_MENU, kPageSetupMessage);
    event.SetInt(kind);
    // The event is copied and queued, so the owner handles it after the current handler has
    // returned, and reads the kind with GetInt.
    if (m_owner)
        m_owner->GetEventHandler()->AddPendingEvent(event);
}

void CPreviewWnd::HideWindow(void* window)
{
    // The cast from void* adjusts nothing, so callers must pass a pointer that was converted from
    // wxWindow* itself. Null is ignored.
    if (auto* w = static_cast<wxWindow*>(window))
        w->Hide();
}

void CPreviewWnd::OnPaint()
{
    // Created before any early return, because a paint handler must always construct a paint DC.
    // With an empty page only the grey background is drawn.
    wxAutoBufferedPaintDC dc(m_view);
    wxSize size = m_view->GetClientSize();
    dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
    dc.Clear();
    RECT page = m_preview->PageRect();
    int pw = page.right - page.left, ph = page.bottom - page.top;
    if (pw <= 0 || ph <= 0)
        return;
    // 16 pixels from the corner when the view scrolls that way, centred otherwise.
    int x = m_preview->HorizontalRange() > 0 ? 16 : (size.x - pw) / 2;
    // The scroll position moves the page up: scrolled by 40, its top is at 16 - 40 = -24.
    int y = (m_preview->VerticalRange() > 0 ? 16 : (size.y - ph) / 2) - m_preview->VerticalPosition();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(x + 2 + 2, y + ph + 2, pw, 2);
    dc.DrawRectangle(x + pw + 2, y + 2 + 2, 2, ph);
    dc.SetBrush(wxBrush(wxColour(0, 0, 127)));
    // Reaches 2 pixels past the page on each side. The bitmap drawn last covers the middle and
    // leaves a blue frame, with the black strips as its shadow.
    dc.DrawRectangle(x - 2, y - 2, pw + 4, ph + 4);
    // The page itself: drawn by the document on an image at the screen's resolution.
    auto image = gdi::CCairoDC::CreateImage(gdi::DeviceMetrics::ForPaper(8.5, 11, 96, 0), pw, ph);
    // Stays at zero without a printer context, and the page then fills the whole image.
    POINT offsets{};
    RECT ignored;
    if (gdi::HDC printer = m_preview->PrinterContext())
        CPrintUtil::GetPreviewPageRect(m_screen.get(), printer, static_cast<float>(m_preview->Zoom()), ignored,
                                       offsets);
    image->SetDeviceOrigin(offsets.x, offsets.y);
    // Measured from the shifted origin, this leaves the offset free on both sides: a width of 816
    // with an offset of 24 gives 768.
    RECT clip{0, 0, pw - 2 * offsets.x, ph - 2 * offsets.y};
    image->IntersectClipRect(clip);
    m_preview->DrawCurrentPage(image.get());
    const unsigned char* data = image->ImageData();
    wxImage picture(pw, ph);
    for (int row = 0; row < ph; ++row) {
        // Rows are stepped by the stride, which may exceed the pixels' own width. Each 32-bit
        // pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x00FF8000
        // becomes 255, 128, 0.
        const auto* px = reinterpret_cast<const uint32_t*>(data + row * image->ImageStride());
        for (int col = 0; col < pw; ++col)
            picture.SetRGB(col, row, (px[col] >> 16) & 0xFF, (px[col] >> 8) & 0xFF, px[col] & 0xFF);
    }
    dc.DrawBitmap(wxBitmap(picture), x, y);
}
