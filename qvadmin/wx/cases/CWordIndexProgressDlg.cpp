#include "qvadmin/wx/cases/CWordIndexProgressDlg.h"

#include "qvadmin/wx/document/CProcessInformationMgrDlg.h"

#include <wx/app.h>

#include <algorithm>

CWordIndexProgressDlg::CWordIndexProgressDlg(wxWindow* parent, int cases, bool shown)
    : CProgressDlg(parent, true, true, "Cancel", true, false, false, shown), m_progress(*this, cases)
{
    SetRange(0, CWordIndexProgress::kWholeRange);
}

void CWordIndexProgressDlg::SetBarPos(int pos)
{
    // The bar stands still once Cancel was pressed.
    if (!CProgressDlg::IsCancelled())
        SetPos(pos);
}

void CWordIndexProgressDlg::SetStatusLine(const std::string& text)
{
    // The case name and the phase are split by carriage returns, which GTK's labels do not
    // break at: they show as new lines.
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    SetStatus(shown.c_str());
}

namespace {

class CWordIndexProgressWindow : public IWordIndexProgressWindow {
public:
    explicit CWordIndexProgressWindow(int cases) : m_dlg(std::make_unique<CWordIndexProgressDlg>(nullptr, cases)) {}
    void SetCaption(const std::string& caption) override
    {
        if (m_dlg)
            m_dlg->SetWindowText(caption.c_str());
    }
    void SetCaseName(const std::string& name) override
    {
        if (m_dlg)
            m_dlg->Progress().SetCaseName(name);
    }
    CBuildProgress* GetBuildProgress() override { return m_dlg ? m_dlg->GetBuildProgress() : nullptr; }
    // The build is over: the dialog goes and gives the other windows back, so the list of
    // results shown next is usable.
    void Hide() override { m_dlg.reset(); }

private:
    std::unique_ptr<CWordIndexProgressDlg> m_dlg;
};

} // namespace

std::unique_ptr<IWordIndexProgressWindow> CAdminUIPort::OpenWordIndexProgress(int caseCount)
{
    if (!wxTheApp || !wxTheApp->GetTopWindow())
        return nullptr;
    return std::make_unique<CWordIndexProgressWindow>(caseCount);
}

void CAdminUIPort::ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title)
{
    if (m_shower) {
        m_shower(list, title);
        return;
    }
    ProcInfoMgmt::CProcessInformationMgrDlg dialog(list, wxTheApp ? wxTheApp->GetTopWindow() : nullptr, title);
    dialog.ShowModal();
}
