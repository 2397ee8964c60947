#pragma once
// The windows of the import choice dialogs: the cases to import (224), the destination (225),
// the annotation owner of a whole import (226) and the owner of one case in a batch (251). Each
// shows its logic's state (qvadmin/cases/ImportChoiceDlgLogic.h) and forwards its buttons. UI
// thread only.
#include "qvadmin/cases/ImportChoiceDlgLogic.h"

#include <wx/dialog.h>

class wxCheckBox;
class CFindList;
class wxComboBox;
class wxListView;

class CSelectCasesDlg : public wxDialog {
public:
    // The windows show a logic their caller keeps: the caller reads its outcome after the window ends.
    CSelectCasesDlg(CSelectCasesDlgLogic& logic, wxWindow* parent);

private:
    void Fill();
    void ToLogic();

    CSelectCasesDlgLogic& m_logic;
    wxListView* m_pList;
};

class CSelectCaseDestDlg : public wxDialog {
public:
    CSelectCaseDestDlg(CSelectCaseDestDlgLogic& logic, wxWindow* parent);
    std::string GetDestination() const { return m_logic.GetDestination(); }

private:
    void FromLogic();
    void OnOK();

    CSelectCaseDestDlgLogic& m_logic;
    wxComboBox* m_pCombo;
};

// The owner choice of dialogs 226 and 251: a sorted drop-down list of users.
class COwnerChoiceDlg : public wxDialog {
protected:
    COwnerChoiceDlg(COwnerChoiceLogic& logic, wxWindow* parent, const std::string& caption);
    void AddOwnerRow(wxSizer* top, const char* label);
    void TakeSelection();

    COwnerChoiceLogic& m_owners;
    CFindList* m_pChoice = nullptr;
};

class CSelectAnnoOwnerDlg : public COwnerChoiceDlg {
public:
    CSelectAnnoOwnerDlg(CSelectAnnoOwnerDlgLogic& logic, wxWindow* parent);
    const QVFC::LIdent& GetOwner() const { return m_logic.GetOwner(); }

private:
    CSelectAnnoOwnerDlgLogic& m_logic;
};

class CBatchImport1A : public COwnerChoiceDlg {
public:
    CBatchImport1A(const CBatchImport1ALogic::UserMap& users, const std::string& caseName, wxWindow* parent);
    const QVFC::LIdent& GetOwner() const { return m_logic.GetOwner(); }
    bool IsApplyToAll() const { return m_logic.IsApplyToAll(); }

private:
    CBatchImport1ALogic m_logic;
    wxCheckBox* m_pApplyToAll;
};
