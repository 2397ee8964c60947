#pragma once
// The controls that the user dialog and the role and permission page share, over one
// CUserRightsLogic: the user-type and state boxes, the two password check boxes and the check
// list of the offered permissions, whose items the logic enables one by one. Each window
// creates and lays out the controls itself and attaches them here.
#include "qvadmin/users/CUserRightsLogic.h"

#include <wx/dataview.h>

#include <functional>
#include <vector>

class wxCheckBox;
class wxChoice;

// The permission check list: a check column and the display name, in the logic's order
// (sorted by display name); rows the logic disables cannot be toggled.
class CPermissionList : public wxDataViewListCtrl {
public:
    CPermissionList(wxWindow* parent, int id, const wxSize& size);
    void SetRowEnabled(const std::vector<bool>& enabled);

private:
    class CStore;
    CStore* m_store;
};

class CUserRightsControls {
public:
    explicit CUserRightsControls(CUserRightsLogic& rights) : m_rights(rights) {}

    // readFields runs before every change the person makes, so that the window's other
    // fields reach its logic first (the framework's data exchange read them all).
    void Attach(wxChoice* type, wxChoice* state, wxCheckBox* cannot, wxCheckBox* must, CPermissionList* list,
                std::function<void()> readFields = {});
    // The box items and list rows, from the loaded logic.
    void Fill();
    // Every control from the logic's state.
    void ToControls();

private:
    void Change(const std::function<void()>& action);

    CUserRightsLogic& m_rights;
    wxChoice* m_type = nullptr;
    wxChoice* m_state = nullptr;
    wxCheckBox* m_cannot = nullptr;
    wxCheckBox* m_must = nullptr;
    CPermissionList* m_list = nullptr;
    std::function<void()> m_readFields;
    bool m_bShowing = false;
};
