#pragma once
// The progress dialog of a word-index build over several cases: the program's progress
// dialog with a Cancel button, whose bar spreads over all cases. Its uicore::IProgress face is
// the progress dialog's; its CBuildProgress face is the build's sink.
#include "qvadmin/cases/CWordIndexProgress.h"
#include "qvadmin/document/IAdminWindows.h"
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

// The word-index progress window over the main window (the dialog above), for a run over that
// many cases.
std::unique_ptr<IWordIndexProgressWindow> OpenWordIndexProgressWindow(int caseCount);
