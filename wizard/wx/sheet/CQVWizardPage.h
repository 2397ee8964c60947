#pragma once
// The window of a wizard page over its logic (CQVWizardPageLogic): a page of the sheet's book.
#include "wizard/sheet/CQVWizardPageLogic.h"
#include "wizard/wx/sheet/CWizardFrame.h"

#include <memory>

class CQVWizardPage : public CWizardPanel {
public:
    CQVWizardPage(wxWindow* book, std::shared_ptr<CQVWizardPageLogic> logic)
        : CWizardPanel(book), m_pLogic(std::move(logic))
    {
    }
    CQVWizardPageLogic& Logic() const { return *m_pLogic; }
    const std::shared_ptr<CQVWizardPageLogic>& LogicPointer() const { return m_pLogic; }

private:
    std::shared_ptr<CQVWizardPageLogic> m_pLogic;
};
