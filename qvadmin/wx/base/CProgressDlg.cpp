/*
 * Shows the progress of an operation that keeps the user-interface thread busy. The operation
 * calls in through the progress interface, and those calls pump waiting events; a click on Cancel
 * arrives during such a pump, OnCancel marks m_state, and a later Step or StepOne returns false.
 * m_state holds the range, position and texts, and the controls only mirror it. The setters check
 * their control pointers, so they still update m_state when the window could not be created.
 */
#include "qvadmin/wx/base/CProgressDlg.h"

#include <wx/activityindicator.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

CProgressDlg::CProgressDlg(wxWindow* parent, bool animate, bool showProgress, const char* cancelText,
                           bool showCancel, bool repaint, bool keepStatusOnCancel, bool shown)
    : m_state(cancelText, keepStatusOnCancel), m_bAnimate(animate), m_bShowProgress(showProgress),
      m_bRepaint(repaint), m_bShowCancel(showCancel)
{
    // Counted before Create, so that the destructor's DialogClosed has its counterpart even when
    // creation fails and the constructor returns early.
    CProgressState::DialogOpened();
    m_parent = parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!Create(m_parent, wxID_ANY, "Progress", wxDefaultPosition, wxDefaultSize,
                wxCAPTION))
        return;
    m_created = true;
    Build();
    // Everything but this dialog is disabled, the parent among them, until it goes.
    m_focusBefore = wxWindow::FindFocus();
    // The focus is read before this line because disabling the other windows can take it away.
    m_disabler = std::make_unique<wxWindowDisabler>(this);
    CentreOnParent();
    if (shown)
        Show();
    Pump();
}

CProgressDlg::~CProgressDlg()
{
    DestroyWindow();
    CProgressState::DialogClosed();
}

void CProgressDlg::Build()
{
    // Laid out as the dialog of 285 by 140 units: animation, bar, a status of three lines and
    // the button at the lower right.
    const wxSize unit = ConvertDialogToPixels(wxSize(271, 32));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_animate = new wxActivityIndicator(this, IDC_ANIMATE);
    sizer->Add(m_animate, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxLEFT | wxRIGHT, 12);
    m_progress = new wxGauge(this, IDC_PROGRESS, 100, wxDefaultPosition, wxSize(unit.x, -1));
    sizer->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    m_status = new wxStaticText(this, IDC_STATUS, wxString(), wxDefaultPosition, wxSize(unit.x, unit.y),
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    sizer->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    m_btnCancel = new wxButton(this, IDC_CANCEL, wxString::FromUTF8(m_state.CancelText()));
    sizer->Add(m_btnCancel, 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);

    // Initialisation: an empty status, the animation playing or gone, the bar and the button
    // as asked.
    m_status->SetLabel(wxString());
    if (m_bAnimate)
        m_animate->Start();
    else
        m_animate->Hide();
    m_progress->Show(m_bShowProgress);
    m_btnCancel->Show(m_bShowCancel);
    // Escape presses Cancel when there is one; the window is not closed from outside: the
    // operation destroys it.
    SetEscapeId(m_bShowCancel ? static_cast<int>(IDC_CANCEL) : wxID_NONE);
    Bind(wxEVT_BUTTON, &CProgressDlg::OnCancel, this, IDC_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CProgressDlg::OnClose, this);
    // The first fit counted every control. Hidden ones take no room in a sizer, so this second
    // pass closes the gaps they leave.
    Layout();
    Fit();
}

void CProgressDlg::ShowBarPosition()
{
    // The gauge starts at 0, so the lower end is subtracted: position 350 in a range of 200 to 500
    // is shown as 150.
    if (m_progress)
        m_progress->SetValue(m_state.Pos() - m_state.Lower());
}

void CProgressDlg::SetRange(int lower, int upper)
{
    m_state.SetRange(lower, upper);
    if (m_progress) {
        // The bar shows the range from 0.
        m_progress->SetRange(std::max(1, m_state.Upper() - m_state.Lower()));
        m_progress->SetValue(m_state.Pos() - m_state.Lower());
    }
}

void CProgressDlg::SetPos(int pos)
{
    m_state.SetPos(pos);
    ShowBarPosition();
}

void CProgressDlg::SetStatus(const char* text)
{
    // The label changes only when m_state accepts the text.
    if (m_state.SetStatus(text) && m_status)
        m_status->SetLabel(wxString::FromUTF8(m_state.Status()));
}

void CProgressDlg::SetCancelText(const char* text)
{
    m_state.SetCancelText(text);
    if (m_btnCancel)
        m_btnCancel->SetLabel(wxString::FromUTF8(m_state.CancelText()));
}

void CProgressDlg::OnCancel(wxCommandEvent&)
{
    // A second Cancel changes nothing. After the first, the status is read back from m_state,
    // since cancelling may have changed it, and the disabled button shows that the request was
    // taken.
    if (m_state.IsCancelled())
        return;
    m_state.Cancel();
    if (m_status)
        m_status->SetLabel(wxString::FromUTF8(m_state.Status()));
    if (m_btnCancel)
        m_btnCancel->Disable();
}

void CProgressDlg::OnClose(wxCloseEvent& event)
{
    // A close that cannot be vetoed goes on to the default handling.
    if (event.CanVeto())
        event.Veto();
    else
        event.Skip();
}

void CProgressDlg::PumpMessages()
{
    if (!wxTheApp || !CProgressState::PumpDue(CProgressState::SteadyMilliseconds()))
        return;
    // A running loop is emptied by hand and then given its idle work. Without one, the application
    // yields; the true argument makes a nested yield return quietly instead of raising an
    // assertion.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        while (loop->Pending())
            loop->Dispatch();
        loop->ProcessIdle();
    } else {
        wxTheApp->Yield(true);
    }
}

void CProgressDlg::Pump()
{
    PumpMessages();
    // Refresh only marks the windows; the wxWindow::Update call paints them at once, even when the
    // shared pump was not yet due. It is qualified because this class's own Update hides it and
    // would call Pump again.
    if (m_bRepaint && m_created) {
        for (wxWindow* w : {static_cast<wxWindow*>(m_status), static_cast<wxWindow*>(m_progress),
                            static_cast<wxWindow*>(m_animate), static_cast<wxWindow*>(this)})
            if (w)
                w->Refresh();
        wxWindow::Update();
    }
}

void CProgressDlg::Update(int, int) { Pump(); }

// Qualified because this class's SetTitle writes the status line.
void CProgressDlg::SetWindowText(const char* text) { wxDialog::SetTitle(wxString::FromUTF8(text ? text : "")); }

bool CProgressDlg::Step(int count)
{
    if (m_state.IsCancelled())
        return false;
    // The cancel check comes before the pump, so a click handled in this pump is reported by the
    // next call. A count of 0 only pumps.
    Pump();
    if (count != 0 && m_state.Step(count))
        ShowBarPosition();
    return true;
}

bool CProgressDlg::StepOne(const char*)
{
    if (m_state.IsCancelled())
        return false;
    // Unlike Step, this advances before pumping, so the new position can be painted in the same
    // pass. The text is not used.
    m_state.Step(1);
    ShowBarPosition();
    Pump();
    return true;
}

void CProgressDlg::SetTitle(const char* text)
{
    SetStatus(text);
    Pump();
}

void CProgressDlg::SetMessage(const char* text)
{
    SetStatus(text);
    Pump();
}

void CProgressDlg::DestroyWindow()
{
    if (!m_created)
        return;
    // Cleared first, so a second call returns at once.
    m_created = false;
    if (m_animate)
        m_animate->Stop();
    Unbind(wxEVT_CLOSE_WINDOW, &CProgressDlg::OnClose, this);
    Hide();
    // The rest comes back, and the parent to the top, even when the operation failed.
    m_disabler.reset();
    if (m_parent && m_parent->IsTopLevel())
        m_parent->Raise();
    // This must follow the release of the disabler, as a window still disabled would fail
    // IsEnabled. The weak reference is null if the window was destroyed in the meantime.
    if (wxWindow* focus = m_focusBefore.get(); focus && focus->IsShownOnScreen() && focus->IsEnabled())
        focus->SetFocus();
    // The pointers go before the controls they name, so no setter can reach a destroyed child.
    m_btnCancel = nullptr;
    m_progress = nullptr;
    m_animate = nullptr;
    m_status = nullptr;
    DestroyChildren();
}
