/*
 * Redraws a page's controls when its logic reports a change.
 */
#include "wizard/wx/sheet/CWizardPageWnd.h"

CWizardPageWnd::CWizardPageWnd(wxWindow* book, const std::shared_ptr<CWizardPageLogic>& logic)
    : CQVWizardPage(book, logic)
{
    logic->SetChangedHandler([this] { Follow(); });
}

CWizardPageWnd::~CWizardPageWnd() { PageLogic().SetChangedHandler(nullptr); }

void CWizardPageWnd::Follow()
{
    // Changes reported while Update runs end here instead of recursing.
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    Update();
    m_bUpdating = false;
}
