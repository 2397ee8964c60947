/*
 * Keeps a set of user-rights controls in step with one logic object. A window creates the
 * controls, calls Attach once, then Fill when the logic is loaded and ToControls to show its
 * state. Afterwards each change goes to the logic first, and the controls are redrawn from it, so
 * side effects and refusals both become visible. List rows and the logic's Items share the same
 * index, and the code depends on that order.
 */
#include "qvadmin/wx/users/CUserRightsControls.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/settings.h>

// The list's rows with the logic's per-item enabling.
class CPermissionList::CStore : public wxDataViewListStore {
public:
    // Rows beyond the vector count as enabled. Before the first SetRowEnabled it is empty, so
    // every row is; with two entries, row 2 is enabled as well.
    bool IsEnabledByRow(unsigned row, unsigned) const override { return row >= m_enabled.size() || m_enabled[row]; }
    // The toolkit greys only the check of a disabled row; its name is greyed here.
    bool GetAttrByRow(unsigned row, unsigned col, wxDataViewItemAttr& attr) const override
    {
        if (IsEnabledByRow(row, col))
            return false;
        attr.SetColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        return true;
    }
    std::vector<bool> m_enabled;
};

CPermissionList::CPermissionList(wxWindow* parent, int id, const wxSize& size)
    : wxDataViewListCtrl(parent, id, wxDefaultPosition, size, wxDV_NO_HEADER | wxDV_SINGLE)
{
    m_store = new CStore;
    // Done before the columns are appended, because wxDataViewListCtrl registers each new column
    // with the store it has at that moment.
    AssociateModel(m_store);
    // The control holds its own reference now. Dropping the one from new leaves the control as
    // owner, and m_store stays a plain pointer to the model in use.
    m_store->DecRef();
    AppendToggleColumn("", wxDATAVIEW_CELL_ACTIVATABLE, FromDIP(24));
    AppendTextColumn("", wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE);
}

void CPermissionList::SetRowEnabled(const std::vector<bool>& enabled)
{
    // Does not repaint by itself; ToControls refreshes the list afterwards.
    m_store->m_enabled = enabled;
}

// The handlers capture this, so the object must stay at its address for as long as the controls
// can send events.
void CUserRightsControls::Attach(wxChoice* type, wxChoice* state, wxCheckBox* cannot, wxCheckBox* must,
                                 CPermissionList* list, std::function<void()> readFields)
{
    m_type = type;
    m_state = state;
    m_cannot = cannot;
    m_must = must;
    m_list = list;
    m_readFields = std::move(readFields);
    // The selection is read inside the action, after the window's fields have been stored, but
    // before ToControls could alter it.
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        Change([this] { m_rights.OnSelchangeUserType(m_type->GetSelection()); });
    });
    m_state->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        Change([this] { m_rights.OnSelchangeState(m_state->GetSelection()); });
    });
    // The checked state is taken from the event up front and carried into the action by value.
    m_cannot->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
        Change([this, checked = e.IsChecked()] { m_rights.OnClickCannotChange(checked); });
    });
    m_must->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
        Change([this, checked = e.IsChecked()] { m_rights.OnClickMustChange(checked); });
    });
    m_list->Bind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, [this](wxDataViewEvent& e) {
        // Setting the rows from the logic changes values too; only the person's changes count.
        if (m_bShowing)
            return;
        const int row = m_list->ItemToRow(e.GetItem());
        if (row != wxNOT_FOUND)
            m_rights.SetChecked(row, m_list->GetToggleValue(row, 0));
        // A refused change is put back once the list has finished with the click.
        m_list->CallAfter([this] { ToControls(); });
    });
}

// The order matters. Text the person has typed reaches the logic first, then the action changes
// the rights, and last the controls show the result, including changes the logic made to other
// fields. The permission list does not come through here.
void CUserRightsControls::Change(const std::function<void()>& action)
{
    if (m_readFields)
        m_readFields();
    action();
    ToControls();
}

// Clears before adding, so it can be called again. Rows start unchecked and nothing is selected
// until ToControls runs.
void CUserRightsControls::Fill()
{
    m_type->Clear();
    for (const auto& type : m_rights.Types())
        m_type->Append(wxString::FromUTF8(type.name));
    m_state->Clear();
    m_state->Append(CUserRightsLogic::kStateActive);
    m_state->Append(CUserRightsLogic::kStateInactive);
    m_list->DeleteAllItems();
    for (const auto& item : m_rights.Items()) {
        // One value per column, in the order the columns were appended: the check, then the name.
        wxVector<wxVariant> row;
        row.push_back(wxVariant(false));
        row.push_back(wxVariant(wxString::FromUTF8(item.entry.m_strName)));
        m_list->AppendItem(row);
    }
}

// Expects Fill to have made one list row for each of the logic's items, since it addresses rows by
// item index.
void CUserRightsControls::ToControls()
{
    m_type->SetSelection(m_rights.TypeIndex());
    m_state->SetSelection(m_rights.StateIndex());
    m_state->Enable(m_rights.IsStateEnabled());
    m_cannot->SetValue(m_rights.CannotChange());
    m_must->SetValue(m_rights.MustChange());
    m_cannot->Enable(m_rights.AreChecksEnabled());
    m_must->Enable(m_rights.AreChecksEnabled());
    std::vector<bool> enabled;
    // SetToggleValue can raise the same event as a click. Without this flag the handler would
    // write the values back to the logic and queue another ToControls.
    m_bShowing = true;
    for (size_t i = 0; i < m_rights.Items().size(); ++i) {
        const auto row = static_cast<unsigned>(i);
        enabled.push_back(m_rights.Items()[i].enabled);
        // Only rows that differ are written, which spares the list needless updates.
        if (m_list->GetToggleValue(row, 0) != m_rights.Items()[i].checked)
            m_list->SetToggleValue(m_rights.Items()[i].checked, row, 0);
    }
    m_bShowing = false;
    m_list->SetRowEnabled(enabled);
    m_list->Refresh();
}
