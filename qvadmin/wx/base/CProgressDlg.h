#pragma once
// The modeless progress dialog of long operations run on the user-interface thread: the rest
// of the program is disabled while it is up, waiting events are let through at most every
// 100 ms (one pump for every progress dialog of the process) so it paints and its Cancel
// button works, and the operation asks it whether to go on.
#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/IProgress.h"
#include "qvadmin/base/CProgressState.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <memory>

class wxActivityIndicator;
class wxButton;
class wxGauge;
class wxStaticText;
class wxWindowDisabler;

class CProgressDlg : public wxDialog, public uicore::IProgress {
public:
    enum { IDD = 177, IDC_STATUS = 1040, IDC_PROGRESS = 1041, IDC_ANIMATE = 1042, IDC_CANCEL = 1103 };

    // Shown at once (unless shown is false), centred on its parent (the main window when none
    // is given).
    explicit CProgressDlg(wxWindow* parent = nullptr, bool animate = true, bool showProgress = true,
                          const char* cancelText = nullptr, bool showCancel = false, bool repaint = false,
                          bool keepStatusOnCancel = true, bool shown = true);
    ~CProgressDlg() override;

    // The caption (SetTitle is the progress interface's status text).
    void SetWindowText(const char* text);
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    // Shows the text in the status line; after Cancel only when the status is kept.
    void SetStatus(const char* text);
    bool IsCancelled() const { return m_state.IsCancelled(); }
    // An empty text shows "Cancel".
    void SetCancelText(const char* text);
    // The shared pump: handles the waiting events unless the last pass is 100 ms old or less.
    static void PumpMessages();
    // Whether any progress dialog is up: the frames disable their menu commands then, so that
    // no command runs again from inside the pump.
    static bool IsBusy() { return CProgressState::AnyDialogUp(); }

    // uicore::IProgress
    void Update(int lower, int upper) override;
    bool Step(int count) override;
    bool StepOne(const char* text) override;
    void SetTitle(const char* text) override;
    void SetMessage(const char* text) override;

    const CProgressState& State() const { return m_state; }
    wxButton* CancelButton() const { return m_btnCancel; }
    wxStaticText* StatusLine() const { return m_status; }
    wxGauge* Bar() const { return m_progress; }

private:
    void Build();
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void Pump();
    void ShowBarPosition();
    void DestroyWindow();

    CProgressState m_state;
    CGlobalWaitCursor m_waitCursor;
    bool m_bAnimate;
    bool m_bShowProgress;
    bool m_bRepaint;
    bool m_bShowCancel;
    bool m_created = false;
    wxWindow* m_parent;
    wxButton* m_btnCancel = nullptr;
    wxGauge* m_progress = nullptr;
    wxActivityIndicator* m_animate = nullptr;
    wxStaticText* m_status = nullptr;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    // Where the focus was before the rest was disabled: GTK takes the focus from a disabled
    // window and never gives it back, which left a dialog under the progress deaf to Escape.
    wxWeakRef<wxWindow> m_focusBefore;
};
