#pragma once
// The window of the key-fact wizard's first page (CKeyFactOpenFilePageLogic): the path box,
// widening, with "B&rowse..." at its right.
#include "wizard/pages/CKeyFactOpenFilePageLogic.h"
#include "wizard/wx/sheet/CWizardPageWnd.h"

class wxButton;
class wxTextCtrl;

class CKeyFactOpenFilePage : public CWizardPageWnd {
public:
    CKeyFactOpenFilePage(wxWindow* book, const std::shared_ptr<CKeyFactOpenFilePageLogic>& logic);
    void TakeControls() override;
    wxTextCtrl* PathBox() const { return m_path; }
    wxButton* BrowseButton() const { return m_browse; }

protected:
    void Update() override;

private:
    CKeyFactOpenFilePageLogic& Page() const { return static_cast<CKeyFactOpenFilePageLogic&>(Logic()); }

    wxTextCtrl* m_path;
    wxButton* m_browse;
};
