#pragma once
// The progress dialog of a word-index build over several cases: the program's progress
// dialog with a Cancel button, whose bar spreads over all cases. Its uicore::IProgress face is
// the progress dialog's; its CBuildProgress face is the build's sink.
#include "qvadmin/cases/CWordIndexProgress.h"
#include "qvadmin/document/IAdminUIPort.h"
#include "qvadmin/wx/base/CProgressDlg.h"

#include <functional>
#include <memory>

class CWordIndexProgressDlg : public CProgressDlg, private CWordIndexProgress::IBar {
public:
    CWordIndexProgressDlg(wxWindow* parent, int cases, bool shown = true);

    CWordIndexProgress& Progress() { return m_progress; }
    CBuildProgress* GetBuildProgress() { return &m_progress; }

private:
    void SetBarRange(int low, int high) override { SetRange(low, high); }
    void SetBarPos(int pos) override;
    void SetStatusLine(const std::string& text) override;
    void Pump() override { PumpMessages(); }
    bool IsCancelled() const override { return CProgressDlg::IsCancelled(); }

    CWordIndexProgress m_progress;
};

// The program's Admin UI port: the word-index progress window is the dialog above over the
// main window; the list of a bulk operation's results is the message dialog over the main
// window, shown modally (or goes to the given shower instead).
class CAdminUIPort : public IAdminUIPort {
public:
    using ProcessInformationShower = std::function<void(ProcInfoMgmt::IProcessInformationMgr&, const std::string&)>;

    explicit CAdminUIPort(ProcessInformationShower shower = {}) : m_shower(std::move(shower)) {}

    // Null without a main window.
    std::unique_ptr<IWordIndexProgressWindow> OpenWordIndexProgress(int caseCount) override;
    void ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title) override;

private:
    ProcessInformationShower m_shower;
};
