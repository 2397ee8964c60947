#pragma once
// The base of the import wizards' page windows: a page of the sheet's book over its
// CWizardPageLogic that shows the logic's state whenever the logic says it changed, and
// ignores the controls' own events while it does.
#include "wizard/sheet/CWizardPageLogic.h"
#include "wizard/wx/sheet/CQVWizardPage.h"

#include <wx/string.h>

#include <string>

class CWizardPageWnd : public CQVWizardPage {
public:
    CWizardPageWnd(wxWindow* book, const std::shared_ptr<CWizardPageLogic>& logic);
    ~CWizardPageWnd() override;
    void ShowLogic() override { Follow(); }

protected:
    // Shows the logic's state in the controls.
    virtual void Update() = 0;
    void Follow();
    // True while Update runs: the controls' events are the window's own.
    bool Updating() const { return m_bUpdating; }
    CWizardPageLogic& PageLogic() const { return static_cast<CWizardPageLogic&>(Logic()); }

    static wxString W(const std::string& text) { return wxString::FromUTF8(text); }
    static std::string U(const wxString& text) { return text.utf8_string(); }

private:
    bool m_bUpdating = false;
};
