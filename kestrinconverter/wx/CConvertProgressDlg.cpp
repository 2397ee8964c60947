#include "kestrinconverter/wx/CConvertProgressDlg.h"

#include "platform/devkitcx/CCXLogger.h"

namespace KestrinConv {

CConvertProgressDlg::CConvertProgressDlg(wxWindow* parent, const wxString& title, ConversionWorker worker, int range,
                                         const ConversionPaths* firstArgument, uint32_t secondArgument)
    : CProgressBarDlg(parent, false, kOneStatusLine), m_title(title), m_status(kStatusText), m_worker(worker),
      m_firstArgument(firstArgument), m_secondArgument(secondArgument), m_range(range), m_target(*this)
{
}

CConvertProgressDlg::~CConvertProgressDlg()
{
    // Waits for a worker that still runs (the dialog ended another way than by its finish): the
    // worker holds the record and posts to this dialog until it returns.
    m_thread.reset();
}

bool CConvertProgressDlg::OnInitDialog()
{
    const bool result = CProgressBarDlg::OnInitDialog();
    SetTitleAndRange(m_title, m_range);
    SetStatus(m_status);
    m_thread = std::make_unique<CThreadInterface>(&m_target);
    if (!m_thread->Start(m_worker, m_firstArgument, m_secondArgument))
        m_startRefused = true;
    return result;
}

void CConvertProgressDlg::CPostingTarget::PostStarted()
{
    m_dialog.CallAfter(&CConvertProgressDlg::OnConvertStarted);
}

void CConvertProgressDlg::CPostingTarget::PostStep()
{
    m_dialog.CallAfter(&CConvertProgressDlg::OnConvertStep);
}

void CConvertProgressDlg::CPostingTarget::PostDone()
{
    m_dialog.CallAfter(&CConvertProgressDlg::OnConvertDone);
}

void CConvertProgressDlg::OnConvertStep()
{
    if (m_finished)
        return;
    ++m_steps;
    StepIt(1);
}

void CConvertProgressDlg::OnConvertDone()
{
    // A refused start posts its finish while the first worker still runs: that one's counts.
    if (m_finished || !m_thread || m_thread->IsRunning())
        return;
    m_finished = true;
    m_thread->Join();
    m_workerResult = m_startRefused ? 1 : m_thread->GetResult();
    if (IsCancelRequested()) {
        CXLogPPInfo("The conversion was cancelled; it is reported as failed.");
        m_workerResult = 1;
        EndDialog(wxID_CANCEL);
        return;
    }
    m_endedWithOK = true;
    CSavedPositionDlg::OnOK();
}

} // namespace KestrinConv
