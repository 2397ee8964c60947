#pragma once
// The dialog base of the converter library: the dialog reopens where the person last left it
// (centred the first time, kept on the screen), shows itself and its controls in the system's
// ANSI variable-width font, and keeps its position under its name in the library's private
// profile (support/SavedWindowPosition.h) when it ends with OK or Cancel. On Windows the
// controls came from a dialog template; here a derived dialog makes them in CreateControls.
#include "kestrinconverter/support/SavedWindowPosition.h"

#include <string>

#include <wx/dialog.h>

namespace KestrinConv {

// A top-level window as the remembered positions see it.
class CWxPositionedWindow : public IPositionedWindow
{
public:
    explicit CWxPositionedWindow(wxWindow* window) : m_window(window) {}
    SWindowRect GetScreenRect() const override;
    // The primary display's size; false when there is none.
    bool GetScreenSize(int& width, int& height) const override;
    void MoveTo(int x, int y) override;

private:
    wxWindow* m_window;
};

SWindowRect ToWindowRect(const wxRect& rect);

bool RestoreWindowPosition(wxWindow* window, const char* name);
bool SaveWindowPosition(wxWindow* window, const char* name);
// The stock ANSI variable-width font on the dialog and then on each of its children.
void SetDialogFont(wxWindow* dialog);

class CSavedPositionDlg : public wxDialog
{
public:
    // name: the position's name in the profile ("Progress"); templateId: the dialog's number.
    CSavedPositionDlg(const char* name, int templateId, wxWindow* parent, long style = wxDEFAULT_DIALOG_STYLE);

    // Makes the dialog modeless (its window, its controls, its initialisation) and shows it.
    virtual bool Create();
    // Makes the window when it is not made yet, initialises it once and runs it modal; the
    // code it ended with.
    int DoModal();

    const std::string& GetPositionName() const { return m_name; }
    int GetTemplateId() const { return m_templateId; }

protected:
    // Font, then the restored position; true.
    virtual bool OnInitDialog();
    // Store the position, then end with OK or Cancel.
    virtual void OnOK();
    virtual void OnCancel();
    // The template's controls, made once with the window.
    virtual void CreateControls() {}
    // Ends the modal run with the code, or hides a modeless dialog.
    void EndDialog(int code);

private:
    bool MakeWindow();

    std::string m_name;
    int m_templateId;
    wxWindow* m_parentWindow;
    long m_style;
    bool m_initialised = false;
};

} // namespace KestrinConv
