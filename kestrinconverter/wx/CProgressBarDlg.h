#pragma once
// The library's progress dialog (dialog 358): a status line, a second one that layout mode 1
// hides, a bar and a Cancel button shown only on request. What it hides, it gives back: the
// dialog shrinks by the Cancel area and, with one line, by the second line and its gap
// (ShrinkProgressLayout). A cancel request is only recorded; the next step honours it.
#include "kestrinconverter/wx/CSavedPositionDlg.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

namespace KestrinConv {

class CProgressBarDlg : public CSavedPositionDlg
{
public:
    static constexpr int kTemplateId = 358;
    static constexpr int kIdStatus1 = 1416;
    static constexpr int kIdStatus2 = 1417;
    static constexpr int kIdProgress = 1415;
    // Layout mode 1: one status line.
    static constexpr int kOneStatusLine = 1;

    CProgressBarDlg(wxWindow* parent, bool showCancel, int layoutMode);

    // The caption, and the bar's range 0..range.
    void SetTitleAndRange(const wxString& title, int range);
    // Advances the bar; false, after ending the dialog as a cancel request asks, when one waits.
    bool StepIt(int delta);
    void SetStatus(const wxString& text);

    bool IsCancelRequested() const { return m_bCancelRequested; }
    int GetRange() const { return m_pProgress ? m_pProgress->GetRange() : 0; }
    int GetPosition() const { return m_pProgress ? m_pProgress->GetValue() : 0; }
    wxString GetStatus() const { return m_pStatus1 ? m_pStatus1->GetLabel() : wxString(); }

protected:
    bool OnInitDialog() override;
    // Records the request; the dialog stays open.
    void OnCancel() override;
    void CreateControls() override;
    // How a step honours a cancel request: the dialog ends with Cancel.
    virtual void EndOnCancelRequest();

private:
    wxStaticText* m_pStatus1 = nullptr;
    wxStaticText* m_pStatus2 = nullptr;
    wxButton* m_pCancel = nullptr;
    wxGauge* m_pProgress = nullptr;
    bool m_bShowCancel;
    bool m_bCancelRequested = false;
    int m_nLayoutMode;
};

} // namespace KestrinConv
