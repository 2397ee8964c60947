#pragma once
// The borderless status window with the program's picture that the main frame shows while a
// repository is first loaded; it takes the load's status texts.
#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CSplashDlg : public wxDialog {
public:
    enum { IDD = 157, IDC_STATUS = 1020 };

    // Made hidden and centred on its parent (the main frame).
    explicit CSplashDlg(wxWindow* parent);

    void SetStatusText(const char* text);
    const std::string& GetStatusText() const { return m_strStatus; }
    wxTextCtrl* StatusControl() const { return m_richEdit; }

private:
    void Paint(wxWindow* panel);

    wxBitmap m_picture;
    wxTextCtrl* m_richEdit = nullptr;
    std::string m_strStatus;
};
