#pragma once
// The progress dialog with two bars and two status lines of the version 8 repository import.
// Modeless, shown and centred at once; while it is up the frames' menu commands are disabled,
// as under any progress dialog.
#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

class CProgressDlg2 : public wxDialog {
public:
    enum { IDD = 232, IDC_UPPER_TEXT = 1043, IDC_UPPER_BAR = 1042, IDC_LOWER_BAR = 1062, IDC_LOWER_TEXT = 1063 };

    explicit CProgressDlg2(wxWindow* parent = nullptr);
    ~CProgressDlg2() override;

    void SetUpperRange(int lower, int upper);
    void SetLowerRange(int lower, int upper);
    void SetUpperPos(int pos);
    void SetLowerPos(int pos);
    void SetUpperText(const char* text);
    void SetLowerText(const char* text);
    void SetWindowText(const char* text);

    wxGauge* UpperBar() const { return m_upper; }
    wxGauge* LowerBar() const { return m_lower; }
    wxStaticText* UpperText() const { return m_upperText; }
    wxStaticText* LowerText() const { return m_lowerText; }

private:
    struct Range {
        int lower = 0, upper = 100;
    };
    static void SetBar(wxGauge* bar, const Range& range, int pos);
    void OnClose(wxCloseEvent& event);

    wxGauge* m_upper = nullptr;
    wxGauge* m_lower = nullptr;
    wxStaticText* m_upperText = nullptr;
    wxStaticText* m_lowerText = nullptr;
    Range m_upperRange, m_lowerRange;
    int m_upperPos = 0, m_lowerPos = 0;
};
