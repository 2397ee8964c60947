#include "qvadmin/wx/base/CAdminUIServices.h"

#include "qvadmin/wx/base/CProgressDlg.h"

#include <wx/app.h>

namespace {
class CProgressWindow : public IProgressWindow {
public:
    CProgressWindow(const std::string& cancelText, bool shown)
        : m_dlg(std::make_unique<CProgressDlg>(nullptr, true, true, cancelText.c_str(), true, false, false, shown))
    {
    }
    // Every change lets the waiting events through the shared pump (at most every 100 ms): the
    // operations run on this thread, and a window that never gets its events stays unpainted
    // (black) until they end.
    void SetCaption(const std::string& text) override
    {
        m_dlg->SetWindowText(text.c_str());
        CProgressDlg::PumpMessages();
    }
    void SetRange(int lower, int upper) override
    {
        m_dlg->SetRange(lower, upper);
        CProgressDlg::PumpMessages();
    }
    // The bar stands still once Cancel was pressed.
    void SetPos(int position) override
    {
        if (!m_dlg->IsCancelled())
            m_dlg->SetPos(position);
        CProgressDlg::PumpMessages();
    }
    void SetStatus(const std::string& text) override
    {
        m_dlg->SetStatus(text.c_str());
        CProgressDlg::PumpMessages();
    }
    void Show(bool shown) override { m_dlg->Show(shown); }
    bool IsCancelled() override { return m_dlg->IsCancelled(); }
    void Update(int lower, int upper) override { m_dlg->Update(lower, upper); }
    bool Step(int count) override { return m_dlg->Step(count); }
    bool StepOne(const char* text) override { return m_dlg->StepOne(text); }
    void SetTitle(const char* text) override { m_dlg->SetTitle(text); }
    void SetMessage(const char* text) override { m_dlg->SetMessage(text); }

private:
    std::unique_ptr<CProgressDlg> m_dlg;
};
} // namespace

std::unique_ptr<IProgressWindow> CAdminUIServices::OpenProgressWindow(const std::string& cancelText, bool shown)
{
    if (!HasMainWindow())
        return nullptr;
    return std::make_unique<CProgressWindow>(cancelText, shown);
}
