#pragma once
// The window of the repository import wizard: the wizard frame with a header band and the four
// pages of CImportRepositoryPropertySheet (repository, cases, search indexes, options), each a
// thin panel over its page logic; the sheet's pages decide through the frame's navigation
// model. UI thread only.
#include "qvadmin/repoimport/CImportRepositoryPropertySheet.h"
#include "wizard/wx/sheet/CWizardFrame.h"

class CCaseSelectionCtrl;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;
class QVListView;

class CImportRepositoryWizard : public CWizardFrame {
public:
    CImportRepositoryWizard(wxWindow* parent, CImportRepositoryPropertySheet& sheet);
    ~CImportRepositoryWizard() override;
    CImportRepositoryPropertySheet& Sheet() { return m_sheet; }
    // Runs modally: CImportRepositoryPropertySheet::kFinished when finished.
    int RunWizard();

private:
    CImportRepositoryPropertySheet& m_sheet;
};

// The pages' panels, reachable for tests through CWizardFrame::PagePanel.
class CRepositorySelectionPanel : public CWizardPanel {
public:
    CRepositorySelectionPanel(wxWindow* book, CImportRepositoryPropertySheet& sheet);
    void ShowLogic() override;
    QVListView* List() const { return m_pList; }
    wxButton* RemoveButton() const { return m_pRemove; }

private:
    CImportRepositoryPropertySheet& m_sheet;
    QVListView* m_pList;
    wxButton* m_pRemove;
};

class CCaseSelectionPanel : public CWizardPanel {
public:
    CCaseSelectionPanel(wxWindow* book, CImportRepositoryPropertySheet& sheet);
    void ShowLogic() override;
    void TakeControls() override;
    CCaseSelectionCtrl* List() const { return m_pList; }
    wxCheckBox* Option(int i) const { return m_pOptions[i]; }

private:
    CImportRepositoryPropertySheet& m_sheet;
    CCaseSelectionCtrl* m_pList;
    wxCheckBox* m_pOptions[4];
};

class CWiCaseSelectionPanel : public CWizardPanel {
public:
    CWiCaseSelectionPanel(wxWindow* book, CImportRepositoryPropertySheet& sheet);
    void ShowLogic() override;
    void TakeControls() override;
    CCaseSelectionCtrl* List() const { return m_pList; }

private:
    CImportRepositoryPropertySheet& m_sheet;
    CCaseSelectionCtrl* m_pList;
};

class CRepositoryImportOptionsPanel : public CWizardPanel {
public:
    CRepositoryImportOptionsPanel(wxWindow* book, CImportRepositoryPropertySheet& sheet);
    void ShowLogic() override;
    void TakeControls() override;
    wxTextCtrl* FolderEdit() const { return m_pFolder; }

private:
    CImportRepositoryPropertySheet& m_sheet;
    wxTextCtrl* m_pFolder;
    wxRadioButton* m_pModes[3];
};
