/*
 * Shows two independent gauges, each with its own text, range and position. The range and position
 * setters store their value and pass it to SetBar, which alone converts it to the gauge's scale.
 * Nothing here pumps events, so the dialog repaints only as the caller lets events through. It is
 * counted in CProgressState like the single-bar dialog, from construction to destruction.
 */
#include "qvadmin/wx/base/CProgressDlg2.h"

#include "qvadmin/base/CProgressState.h"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

CProgressDlg2::CProgressDlg2(wxWindow* parent)
    : wxDialog(parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr), wxID_ANY, "Progress",
               wxDefaultPosition, wxDefaultSize, wxCAPTION)
{
    CProgressState::DialogOpened();
    const int width = ConvertDialogToPixels(wxSize(324, 0)).x;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_upperText = new wxStaticText(this, IDC_UPPER_TEXT, wxString(), wxDefaultPosition, wxSize(width, -1),
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    sizer->Add(m_upperText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    m_upper = new wxGauge(this, IDC_UPPER_BAR, 100, wxDefaultPosition, wxSize(width, -1));
    sizer->Add(m_upper, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    m_lower = new wxGauge(this, IDC_LOWER_BAR, 100, wxDefaultPosition, wxSize(width, -1));
    sizer->Add(m_lower, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    m_lowerText = new wxStaticText(this, IDC_LOWER_TEXT, wxString(), wxDefaultPosition,
                                   wxSize(width, ConvertDialogToPixels(wxSize(0, 28)).y),
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    sizer->Add(m_lowerText, 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(sizer);
    Bind(wxEVT_CLOSE_WINDOW, &CProgressDlg2::OnClose, this);
    Show();
    CentreOnParent();
}

CProgressDlg2::~CProgressDlg2() { CProgressState::DialogClosed(); }

void CProgressDlg2::SetBar(wxGauge* bar, const Range& range, int pos)
{
    // The gauge runs from 0. With a range of 10 to 60, position 75 is held at 60 and shown as 50
    // of 50; an empty range gives a gauge of 1 standing at 0.
    bar->SetRange(std::max(1, range.upper - range.lower));
    bar->SetValue(std::clamp(pos, range.lower, range.upper) - range.lower);
}

void CProgressDlg2::SetUpperRange(int lower, int upper)
{
    // Ends given in reverse are swapped, 100 and 20 becoming 20 to 100, because std::clamp
    // requires the lower bound not to exceed the upper. The stored position is then placed in the
    // new range.
    m_upperRange = {std::min(lower, upper), std::max(lower, upper)};
    SetBar(m_upper, m_upperRange, m_upperPos);
}

void CProgressDlg2::SetLowerRange(int lower, int upper)
{
    m_lowerRange = {std::min(lower, upper), std::max(lower, upper)};
    SetBar(m_lower, m_lowerRange, m_lowerPos);
}

void CProgressDlg2::SetUpperPos(int pos)
{
    // The position is kept as given, not clamped: 150 fills a bar of 0 to 100, and stands at 150
    // once the range becomes 0 to 200.
    m_upperPos = pos;
    SetBar(m_upper, m_upperRange, pos);
}

void CProgressDlg2::SetLowerPos(int pos)
{
    m_lowerPos = pos;
    SetBar(m_lower, m_lowerRange, pos);
}

// A null text empties the line.
void CProgressDlg2::SetUpperText(const char* text) { m_upperText->SetLabel(wxString::FromUTF8(text ? text : "")); }

void CProgressDlg2::SetLowerText(const char* text) { m_lowerText->SetLabel(wxString::FromUTF8(text ? text : "")); }

void CProgressDlg2::SetWindowText(const char* text) { SetTitle(wxString::FromUTF8(text ? text : "")); }

void CProgressDlg2::OnClose(wxCloseEvent& event)
{
    // The import that shows it destroys it.
    if (event.CanVeto())
        event.Veto();
    else
        event.Skip();
}
