#include "kestrinconverter/wx/CProgressBarDlg.h"

#include "kestrinconverter/wx/PumpMessages.h"

#include <algorithm>

namespace KestrinConv {

namespace {

// The template's rectangles in dialog units.
wxRect Units(int x, int y, int width, int height)
{
    return {x, y, width, height};
}

} // namespace

// Caption and modal frame, no system menu and so no close box.
CProgressBarDlg::CProgressBarDlg(wxWindow* parent, bool showCancel, int layoutMode)
    : CSavedPositionDlg("Progress", kTemplateId, parent, wxCAPTION), m_bShowCancel(showCancel),
      m_nLayoutMode(layoutMode)
{
}

void CProgressBarDlg::CreateControls()
{
    const auto place = [this](const wxRect& units) {
        return std::make_pair(ConvertDialogToPixels(units.GetPosition()), ConvertDialogToPixels(units.GetSize()));
    };
    auto [p1, s1] = place(Units(7, 7, 246, 16));
    m_pStatus1 = new wxStaticText(this, kIdStatus1, wxEmptyString, p1, s1, wxST_NO_AUTORESIZE | wxALIGN_LEFT);
    auto [p2, s2] = place(Units(7, 26, 246, 16));
    m_pStatus2 = new wxStaticText(this, kIdStatus2, wxEmptyString, p2, s2, wxST_NO_AUTORESIZE | wxALIGN_LEFT);
    auto [pb, sb] = place(Units(7, 48, 246, 8));
    m_pProgress = new wxGauge(this, kIdProgress, 100, pb, sb, wxGA_HORIZONTAL | wxGA_SMOOTH);
    auto [pc, sc] = place(Units(103, 65, 52, 15));
    m_pCancel = new wxButton(this, wxID_CANCEL, "Cancel", pc, sc);
    SetClientSize(ConvertDialogToPixels(wxSize(260, 87)));
}

bool CProgressBarDlg::OnInitDialog()
{
    const bool result = CSavedPositionDlg::OnInitDialog();
    SetTitle(wxEmptyString);
    m_pStatus1->SetLabel(wxEmptyString);
    m_pStatus2->SetLabel(wxEmptyString);
    const bool oneLine = m_nLayoutMode == kOneStatusLine;
    // The controls' rectangles in the dialog's client area: the arithmetic takes differences
    // only, and a window not shown yet has no place on the screen to measure them by.
    const SProgressLayout layout =
        ShrinkProgressLayout(ToWindowRect(GetScreenRect()), ToWindowRect(m_pCancel->GetRect()),
                             ToWindowRect(m_pProgress->GetRect()), ToWindowRect(m_pStatus2->GetRect()),
                             m_pProgress->GetPosition().y, m_bShowCancel, oneLine);
    if (!m_bShowCancel)
        m_pCancel->Hide();
    if (oneLine) {
        m_pStatus2->Hide();
        m_pProgress->Move(m_pProgress->GetPosition().x, layout.barClientTop);
        m_pProgress->Refresh();
    }
    // What the dialog loses comes off its client area (GTK keeps the client size a window
    // asked for when it shows it).
    const wxSize client = GetClientSize();
    SetClientSize(client.GetWidth(), client.GetHeight() - (GetSize().GetHeight() - layout.dialogHeight));
    return result;
}

void CProgressBarDlg::SetTitleAndRange(const wxString& title, int range)
{
    SetTitle(title);
    m_pProgress->SetRange(std::max(range, 1));
    m_pProgress->SetValue(std::min(m_pProgress->GetValue(), m_pProgress->GetRange()));
    PumpMessages();
}

bool CProgressBarDlg::StepIt(int delta)
{
    // The bar stops at its end, as the system's bar did.
    const int position = std::clamp(m_pProgress->GetValue() + delta, 0, m_pProgress->GetRange());
    m_pProgress->SetValue(position);
    PumpMessages();
    if (m_bCancelRequested) {
        EndOnCancelRequest();
        return false;
    }
    return true;
}

void CProgressBarDlg::SetStatus(const wxString& text)
{
    m_pStatus1->SetLabel(text);
    PumpMessages();
}

void CProgressBarDlg::OnCancel()
{
    m_bCancelRequested = true;
}

void CProgressBarDlg::EndOnCancelRequest()
{
    EndDialog(wxID_CANCEL);
}

} // namespace KestrinConv
