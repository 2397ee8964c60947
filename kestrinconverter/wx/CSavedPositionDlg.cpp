/*
 * Runs a dialog, modal or modeless, that keeps its position under a name. Create and DoModal both
 * go through MakeWindow, which makes the window, binds the closing events and calls
 * CreateControls; OnInitDialog then runs once for font and position. Buttons, Escape and vetoable
 * closes lead to the virtual OnOK and OnCancel, which here save the position before EndDialog.
 */
#include "kestrinconverter/wx/CSavedPositionDlg.h"

#include <wx/display.h>
#include <wx/settings.h>

namespace KestrinConv {

SWindowRect ToWindowRect(const wxRect& rect)
{
    // Right and bottom lie one past the last pixel, unlike wxRect's own GetRight: left 7 and width
    // 246 give 253, so right minus left is the width.
    return {rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(), rect.GetTop() + rect.GetHeight()};
}

SWindowRect CWxPositionedWindow::GetScreenRect() const
{
    return ToWindowRect(m_window->GetScreenRect());
}

bool CWxPositionedWindow::GetScreenSize(int& width, int& height) const
{
    if (wxDisplay::GetCount() == 0)
        return false;
    const wxRect screen = wxDisplay(0u).GetGeometry();
    if (screen.GetWidth() <= 0 || screen.GetHeight() <= 0)
        return false;
    width = screen.GetWidth();
    height = screen.GetHeight();
    return true;
}

void CWxPositionedWindow::MoveTo(int x, int y)
{
    // The size stays; a move does not raise or activate the window.
    m_window->Move(x, y, wxSIZE_USE_EXISTING);
}

bool RestoreWindowPosition(wxWindow* window, const char* name)
{
    if (!window)
        return false;
    CWxPositionedWindow positioned(window);
    // Resolves to the overload taking an IPositionedWindow, so this is no recursion.
    return RestoreWindowPosition(positioned, name);
}

bool SaveWindowPosition(wxWindow* window, const char* name)
{
    if (!window)
        return false;
    const CWxPositionedWindow positioned(window);
    return SaveWindowPosition(positioned, name);
}

void SetDialogFont(wxWindow* dialog)
{
    if (!dialog)
        return;
    const wxFont font = wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT);
    dialog->SetFont(font);
    for (wxWindow* child : dialog->GetChildren())
        child->SetFont(font);
}

CSavedPositionDlg::CSavedPositionDlg(const char* name, int templateId, wxWindow* parent, long style)
    : m_name(name ? name : ""), m_templateId(templateId), m_parentWindow(parent), m_style(style)
{
}

bool CSavedPositionDlg::MakeWindow()
{
    // A second call must not bind the handlers or make the controls again.
    if (GetHandle())
        return true;
    if (!wxDialog::Create(m_parentWindow, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, m_style))
        return false;
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    // Escape and the window manager's close come here too, whether or not a Cancel button shows.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            OnCancel();
        else
            event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        // Vetoed first because OnCancel decides: an override such as CProgressBarDlg's only
        // records the request and leaves the dialog open.
        event.Veto();
        OnCancel();
    });
    CreateControls();
    return true;
}

bool CSavedPositionDlg::Create()
{
    if (!MakeWindow())
        return false;
    if (!m_initialised) {
        // Set before the call, so that a Create or DoModal reached from inside OnInitDialog does
        // not initialise twice.
        m_initialised = true;
        OnInitDialog();
    }
    Show();
    return true;
}

int CSavedPositionDlg::DoModal()
{
    if (!MakeWindow())
        return wxID_CANCEL;
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    return ShowModal();
}

bool CSavedPositionDlg::OnInitDialog()
{
    SetDialogFont(this);
    RestoreWindowPosition(this, m_name.c_str());
    return true;
}

void CSavedPositionDlg::OnOK()
{
    SaveWindowPosition(this, m_name.c_str());
    EndDialog(wxID_OK);
}

void CSavedPositionDlg::OnCancel()
{
    SaveWindowPosition(this, m_name.c_str());
    EndDialog(wxID_CANCEL);
}

void CSavedPositionDlg::EndDialog(int code)
{
    if (IsModal()) {
        EndModal(code);
    } else {
        // EndModal is valid only during a modal run. A modeless dialog is hidden, not destroyed,
        // so Create can show it again.
        SetReturnCode(code);
        Hide();
    }
}

} // namespace KestrinConv
