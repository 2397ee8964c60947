#pragma once
// The windows of the import case wizard's first three pages, single and batch, over their logic
// (qvadmin/cases/CImportCaseWizPages.h): each copies its controls into the logic before a click
// is decided and shows the logic's state when the page becomes current and after each of its
// own operations.
#include "qvadmin/cases/CImportCaseWizPages.h"
#include "wizard/wx/sheet/CWizardFrame.h"

class wxButton;
class wxCheckBox;
class CFindList;
class wxListCtrl;
class wxRadioButton;
class wxTextCtrl;

class CImportCaseWizPage1SinglePanel : public CWizardPanel {
public:
    CImportCaseWizPage1SinglePanel(wxWindow* book, CImportCaseWizPage1Single& page);
    void ShowLogic() override;
    void TakeControls() override;

private:
    CImportCaseWizPage1Single& m_page;
    wxTextCtrl* m_pPath = nullptr;
    wxTextCtrl* m_pName = nullptr;
    wxTextCtrl* m_pDate = nullptr;
    wxTextCtrl* m_pComments = nullptr;
};

class CImportCaseWizPage1BatchPanel : public CWizardPanel {
public:
    CImportCaseWizPage1BatchPanel(wxWindow* book, CImportCaseWizPage1Batch& page);
    ~CImportCaseWizPage1BatchPanel() override;
    void ShowLogic() override;

private:
    void SizeColumns();

    CImportCaseWizPage1Batch& m_page;
    wxListCtrl* m_pList = nullptr;
    wxButton* m_pAddCases = nullptr;
    wxButton* m_pAddFolder = nullptr;
    wxButton* m_pRemove = nullptr;
};

class CImportCaseWizPage2Panel : public CWizardPanel {
public:
    // batch: the page with the two radio buttons (page is a CImportCaseWizPage2Batch).
    CImportCaseWizPage2Panel(wxWindow* book, CImportCaseWizOwnerPage& page, bool batch);
    void ShowLogic() override;
    void TakeControls() override;

private:
    CImportCaseWizOwnerPage& m_page;
    CImportCaseWizPage2Batch* m_pBatch;
    CFindList* m_pOwners = nullptr;
    wxRadioButton* m_pNeither = nullptr;
    wxRadioButton* m_pPrompt = nullptr;
    wxRadioButton* m_pOneOwner = nullptr;
};

class CImportCaseWizPage3SinglePanel : public CWizardPanel {
public:
    CImportCaseWizPage3SinglePanel(wxWindow* book, CImportCaseWizPage3Single& page);
    void ShowLogic() override;
    void TakeControls() override;
    // After a refused Next: the control the page asked for.
    void FocusRequested();

private:
    CImportCaseWizPage3Single& m_page;
    wxTextCtrl* m_pName = nullptr;
    wxTextCtrl* m_pFile = nullptr;
    wxTextCtrl* m_pPath = nullptr;
    wxCheckBox* m_pManaged = nullptr;
    wxTextCtrl* m_pClientMatter = nullptr;
    wxTextCtrl* m_pComments = nullptr;
};

class CImportCaseWizPage3BatchPanel : public CWizardPanel {
public:
    CImportCaseWizPage3BatchPanel(wxWindow* book, CImportCaseWizPage3Batch& page);
    void ShowLogic() override;
    void TakeControls() override;
    void FocusRequested();

private:
    CImportCaseWizPage3Batch& m_page;
    wxTextCtrl* m_pPath = nullptr;
};
