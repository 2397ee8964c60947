#pragma once
// The conversion's progress dialog: it starts the worker when it opens, advances its bar once
// per finished stage and ends when the worker has returned, with OK when the worker answered 0.
// The worker reaches it only through posted calls (CallAfter) on the user-interface thread. It
// never ends while the worker runs: Escape is recorded, and once the worker is done the dialog
// ends with Cancel and the conversion counts as failed. The worker is joined before the dialog
// is destroyed, so no posted call outlives it.
#include "kestrinconverter/wx/CProgressBarDlg.h"
#include "kestrinconverter/wx/CThreadInterface.h"

#include <memory>

namespace KestrinConv {

class CConvertProgressDlg : public CProgressBarDlg
{
public:
    static constexpr const char* kStatusText = "Converting Kestrin Project...";

    CConvertProgressDlg(wxWindow* parent, const wxString& title, ConversionWorker worker, int range,
                        const ConversionPaths* firstArgument, uint32_t secondArgument);
    ~CConvertProgressDlg() override;

    // The worker's answer (0 success), 1 when it could not start or the person cancelled.
    uint32_t GetWorkerResult() const { return m_workerResult; }
    // Ended with OK after a worker that answered 0.
    bool Succeeded() const { return m_endedWithOK && m_workerResult == 0; }
    // The steps the worker posted that the dialog handled.
    int GetStepCount() const { return m_steps; }

protected:
    bool OnInitDialog() override;
    // The worker is not stopped: the request waits for its finish.
    void EndOnCancelRequest() override {}

private:
    // The dialog's window as the worker sees it: every call is posted to the dialog.
    class CPostingTarget : public IConvertMessageTarget
    {
    public:
        explicit CPostingTarget(CConvertProgressDlg& dialog) : m_dialog(dialog) {}
        void PostStarted() override;
        void PostStep() override;
        void PostDone() override;

    private:
        CConvertProgressDlg& m_dialog;
    };

    void OnConvertStarted() {}
    void OnConvertStep();
    void OnConvertDone();

    wxString m_title;
    wxString m_status;
    ConversionWorker m_worker;
    const ConversionPaths* m_firstArgument;
    uint32_t m_secondArgument;
    int m_range;
    uint32_t m_workerResult = 0;
    CPostingTarget m_target;
    std::unique_ptr<CThreadInterface> m_thread;
    bool m_startRefused = false;
    bool m_finished = false;
    bool m_endedWithOK = false;
    int m_steps = 0;
};

} // namespace KestrinConv
