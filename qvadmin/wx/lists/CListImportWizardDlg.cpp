/*
 * Builds the pages of the list import wizard and ties each to its part of the page logic. A panel
 * holds no import data of its own: ShowLogic copies the logic into the controls, and TakeControls,
 * where a page has input to collect, copies it back. Where one choice affects other controls, the
 * handler tells the logic first and then shows the logic's answer. The dialog makes the logic
 * before the panels, since they keep references into it, and destroys the panels first. The order
 * of the panels has to match the page table.
 */
#include "qvadmin/wx/lists/CListImportWizardDlg.h"

#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/directory/CAdPickerDlgControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace ActiveDirectory;

namespace {

// The control numbers of the pages' templates.
enum : int {
    IDC_RADIO_AD = 1104, IDC_RADIO_FILE = 1105, IDC_PATH = 1060, IDC_BROWSE = 1029, IDC_LIST = 1045,
    // Numbers repeat between pages: IDC_LIST serves several lists, and the directory pages share
    // their two button numbers. The button handlers are bound on the panel that holds the buttons,
    // which keeps the pages apart.
    IDC_REPORT_TEXT = 1059, IDC_SELECT_ALL = 1061, IDC_DESELECT_ALL = 1062, IDC_AD_GROUP_BOX = 1117,
    IDC_AD_USERS = 1118, IDC_AD_GROUPS = 1119, IDC_AD_SELECT_ALL = 1120, IDC_AD_DESELECT_ALL = 1121,
    IDC_PASSWORD = 1010, IDC_CONFIRM = 1011, IDC_TYPE = 1023, IDC_STATE = 1024, IDC_PERMISSIONS = 1027,
    IDC_CANNOT = 1082, IDC_MUST = 1081
};

// The logic keeps its texts as UTF-8; this converts them for the controls.
wxString U(const std::string& text) { return wxString::FromUTF8(text); }

// Column widths are given in display-independent pixels and scaled for the parent's screen. The
// parent window owns the list.
wxListCtrl* ReportList(wxWindow* parent, std::initializer_list<std::pair<const char*, int>> columns)
{
    auto* list = new wxListCtrl(parent, IDC_LIST, wxDefaultPosition, wxDefaultSize,
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    for (const auto& [name, width] : columns)
        list->AppendColumn(name, wxLIST_FORMAT_LEFT, parent->FromDIP(width));
    return list;
}

// Rebuilds the list from the rows. The flag must fit the columns the list was made with: with it,
// a row fills line, level and description; without it, level moves to column 0 and the description
// to column 1.
void ShowMessages(wxListCtrl* list, const std::vector<SImListMessageRow>& rows, bool withLine)
{
    list->DeleteAllItems();
    for (const auto& row : rows) {
        const long item = list->InsertItem(list->GetItemCount(), U(withLine ? row.line : row.level));
        if (withLine) {
            list->SetItem(item, 1, U(row.level));
            list->SetItem(item, 2, U(row.text));
        } else {
            list->SetItem(item, 1, U(row.text));
        }
    }
}

// The leading stretch pushes both buttons to the right edge. They are children of parent, whose
// handlers receive their clicks, and the returned sizer still has to be added to a layout by the
// caller.
wxBoxSizer* SelectButtons(wxWindow* parent, int selectId, int deselectId, const char* select, const char* deselect)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(parent, selectId, select), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(parent, deselectId, deselect));
    return buttons;
}

// ---- 0 source ----

class CSourcePanel : public CWizardPanel {
public:
    CSourcePanel(wxWindow* book, CImListWizardPage1& logic) : CWizardPanel(book), m_logic(logic)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Choose where the groups and users to import come from."), 0,
                   wxBOTTOM, 12);
        // wxRB_GROUP starts a new group and the next button joins it, so choosing one clears the
        // other.
        m_ad = new wxRadioButton(this, IDC_RADIO_AD, CImListWizardPage1::kDirectoryText, wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
        m_file = new wxRadioButton(this, IDC_RADIO_FILE, CImListWizardPage1::kFileText);
        sizer->Add(m_ad, 0, wxBOTTOM, 8);
        sizer->Add(m_file, 0, wxBOTTOM, 4);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        m_path = new wxTextCtrl(this, IDC_PATH);
        m_browse = new wxButton(this, IDC_BROWSE, "&Browse...");
        line->Add(m_path, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        line->Add(m_browse, 0);
        sizer->Add(line, 0, wxEXPAND | wxLEFT, 20);
        SetSizer(sizer);
        for (wxRadioButton* radio : {m_ad, m_file})
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
                // The logic must have the new choice before Enable asks it which controls may be
                // used.
                TakeControls();
                Enable();
            });
        m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // A path typed by hand reaches the logic before the browse dialog opens. If Browse
            // returns false, the box is left as it was.
            TakeControls();
            if (m_logic.Browse())
                m_path->ChangeValue(U(m_logic.m_strPath));
        });
    }
    void ShowLogic() override
    {
        // The label can change between visits, hence the Layout at the end.
        m_ad->SetLabel(U(m_logic.DirectoryText()));
        (m_logic.m_nSource == CImListWizardPage1::kSourceFile ? m_file : m_ad)->SetValue(true);
        // ChangeValue fills the box without sending a text event that would look like typing.
        m_path->ChangeValue(U(m_logic.m_strPath));
        const wxString tip = U(m_logic.ToolTip());
        for (wxWindow* control : std::initializer_list<wxWindow*>{m_ad, m_file, m_path, m_browse})
            control->SetToolTip(tip);
        Enable();
        Layout();
    }
    void TakeControls() override
    {
        // The two buttons form one group, so the state of the file button alone settles the
        // source.
        m_logic.m_nSource = m_file->GetValue() ? CImListWizardPage1::kSourceFile : CImListWizardPage1::kSourceDirectory;
        m_logic.m_strPath = m_path->GetValue().utf8_string();
    }

private:
    // Sets which controls can be used from the logic's answers. Inside this class the name hides
    // the window's own Enable(bool), so a call on the panel itself needs the qualified name.
    void Enable()
    {
        m_ad->Enable(m_logic.IsDirectoryEnabled());
        m_path->Enable(m_logic.IsFileEnabled());
        m_browse->Enable(m_logic.IsFileEnabled());
    }
    CImListWizardPage1& m_logic;
    wxRadioButton *m_ad, *m_file;
    wxTextCtrl* m_path;
    wxButton* m_browse;
};

// ---- 1 error report ----

class CErrorReportPanel : public CWizardPanel {
public:
    // A page that only reports: the list and the text below it take no input, so there is no
    // TakeControls here.
    CErrorReportPanel(wxWindow* book, CImListWizardPage2& logic) : CWizardPanel(book), m_logic(logic)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_list = ReportList(this, {{"Line", 100}, {"Level", 100}, {"Description", 500}});
        m_text = new wxTextCtrl(this, IDC_REPORT_TEXT, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(-1, 52)),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_NO_VSCROLL);
        sizer->Add(m_list, 1, wxEXPAND | wxBOTTOM, 8);
        sizer->Add(m_text, 0, wxEXPAND);
        SetSizer(sizer);
    }
    void ShowLogic() override
    {
        // The list was made with a line column, so the rows are shown with their line.
        ShowMessages(m_list, m_logic.m_rows, true);
        m_text->ChangeValue(U(m_logic.m_strText));
    }

private:
    CImListWizardPage2& m_logic;
    wxListCtrl* m_list;
    wxTextCtrl* m_text;
};

// ---- 2 selection ----

class CSelectionPanel : public CWizardPanel {
public:
    // The list's rows stand in the same order as m_logic.m_rows, and the row number is the sole
    // link between them. Sorting the list alone would give the check marks to the wrong entries.
    CSelectionPanel(wxWindow* book, CImListWizardPage3& logic) : CWizardPanel(book), m_logic(logic)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_list = ReportList(this, {{"Name", 150}, {"First Name", 150}, {"Last Name", 150}});
        // Adds the rule lines to the style that ReportList chose, leaving its other flags in
        // place.
        m_list->SetWindowStyleFlag(m_list->GetWindowStyleFlag() | wxLC_HRULES | wxLC_VRULES);
        m_list->EnableCheckBoxes(true);
        // AssignImageList hands the pictures to the list, which deletes them. If the strip cannot
        // be loaded, the rows simply have no picture.
        if (wxImageList* images = AdminImages::LoadImageList(AdminImages::ItemStrip, 16, 16, true))
            m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
        sizer->Add(m_list, 1, wxEXPAND | wxBOTTOM, 8);
        sizer->Add(SelectButtons(this, IDC_SELECT_ALL, IDC_DESELECT_ALL, "&Select All", "&Deselect All"), 0, wxEXPAND);
        SetSizer(sizer);
        // A button's click travels up to its parent, so the panel can handle it by number without
        // keeping a pointer to the button.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAll(true); }, IDC_SELECT_ALL);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAll(false); }, IDC_DESELECT_ALL);
    }
    void ShowLogic() override
    {
        // Emptied first, so a page shown again after going back has no duplicate rows.
        m_list->DeleteAllItems();
        for (const auto& row : m_logic.m_rows) {
            const long item = m_list->InsertItem(m_list->GetItemCount(), U(row.name),
                                                 row.user ? CImListWizardPage3::kUserImage
                                                          : CImListWizardPage3::kGroupImage);
            m_list->SetItem(item, 1, U(row.firstName));
            m_list->SetItem(item, 2, U(row.lastName));
            // The mark comes from the logic, so choices taken over earlier reappear when the page
            // is shown again.
            m_list->CheckItem(item, row.checked);
        }
    }
    void TakeControls() override
    {
        // Both limits are tested, so a list and a row vector of different lengths are read up to
        // the shorter one.
        for (long item = 0; item < m_list->GetItemCount() && size_t(item) < m_logic.m_rows.size(); ++item)
            m_logic.m_rows[size_t(item)].checked = m_list->IsItemChecked(item);
    }

private:
    // Changes the logic and the visible marks together, so the two agree without waiting for
    // TakeControls.
    void SelectAll(bool checked)
    {
        m_logic.SelectAll(checked);
        for (long item = 0; item < m_list->GetItemCount(); ++item)
            m_list->CheckItem(item, checked);
    }
    CImListWizardPage3& m_logic;
    wxListCtrl* m_list;
};

// ---- 3 summary of errors, 4 success ----

class CSummaryPanel : public CWizardPanel {
public:
    // Lists what could not be imported, with a line above it that appears when the logic has a
    // text about a cancelled import.
    CSummaryPanel(wxWindow* book, CImListWizardPage4& logic) : CWizardPanel(book), m_logic(logic)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_cancelled = new wxStaticText(this, wxID_ANY, "");
        sizer->Add(m_cancelled, 0, wxBOTTOM | wxEXPAND, 8);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Some of the groups and users could not be imported:"), 0,
                   wxBOTTOM, 8);
        m_list = ReportList(this, {{"Level", 100}, {"Description", 500}});
        sizer->Add(m_list, 1, wxEXPAND);
        SetSizer(sizer);
    }
    void ShowLogic() override
    {
        m_cancelled->SetLabel(U(m_logic.m_strCancelled));
        // An empty text hides the line, and the Layout below gives its space to the list.
        m_cancelled->Show(!m_logic.m_strCancelled.empty());
        // This list has no line column, so level and description are its two cells.
        ShowMessages(m_list, m_logic.m_rows, false);
        Layout();
    }

private:
    CImListWizardPage4& m_logic;
    wxStaticText* m_cancelled;
    wxListCtrl* m_list;
};

class CSuccessPanel : public CWizardPanel {
public:
    CSuccessPanel(wxWindow* book, CImListWizardPage5& logic) : CWizardPanel(book), m_logic(logic)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The constant text stands until ShowLogic puts the logic's own text in its place.
        m_text = new wxStaticText(this, wxID_ANY, CImListWizardPage5::kText);
        sizer->Add(m_text, 0, wxTOP | wxEXPAND, 20);
        SetSizer(sizer);
    }
    void ShowLogic() override
    {
        m_text->SetLabel(U(m_logic.m_strText));
        Layout();
    }

private:
    CImListWizardPage5& m_logic;
    wxStaticText* m_text;
};

// ---- 5 directory users ----

class CAdUsersPanel : public CWizardPanel {
public:
    // The group box and the user list each work on their own part of the page logic and share one
    // directory source. Choosing a group goes to the logic, and m_onChanged brings the result back
    // to the list, so the handler does not fill the list itself.
    CAdUsersPanel(wxWindow* book, CImListWizardAdUsers& logic, IAdPickerSource& source)
        : CWizardPanel(book), m_logic(logic)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new wxStaticText(this, wxID_ANY, "Show the users of:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        m_box = new CAdGroupComboBox(this, IDC_AD_GROUP_BOX, logic.m_groupBox, source);
        line->Add(m_box, 1);
        sizer->Add(line, 0, wxEXPAND | wxBOTTOM, 8);
        m_list = new CAdUserListCtrl(this, IDC_AD_USERS, logic.m_users, source);
        sizer->Add(m_list, 1, wxEXPAND | wxBOTTOM, 8);
        sizer->Add(SelectButtons(this, IDC_AD_SELECT_ALL, IDC_AD_DESELECT_ALL, "Select All", "Deselect All"), 0,
                   wxEXPAND);
        SetSizer(sizer);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_list->SelectAll(true); }, IDC_AD_SELECT_ALL);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_list->SelectAll(false); }, IDC_AD_DESELECT_ALL);
        m_box->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
            // Without a selection the index is -1, which as a size_t would become a huge number.
            if (m_box->GetSelection() != wxNOT_FOUND)
                m_logic.OnSelchangeGroup(size_t(m_box->GetSelection()));
            e.Skip();
        });
        // The callback captures this panel, so it is valid no longer than the panel lives.
        m_logic.m_onChanged = [this] { m_list->ShowRows(); };
    }
    // The logic outlives the panel, so the callback is removed before it could reach a destroyed
    // list.
    ~CAdUsersPanel() override { m_logic.m_onChanged = nullptr; }
    void ShowLogic() override
    {
        m_box->ShowEntries();
        m_list->ShowRows();
    }

private:
    CImListWizardAdUsers& m_logic;
    CAdGroupComboBox* m_box;
    CAdUserListCtrl* m_list;
};

// ---- 6 default user ----

class CDefUserPanel : public CWizardPanel {
public:
    // The user rights logic decides how type, state and check boxes depend on one another. The
    // handlers pass a change to it and then call ToControls, so a change that alters or disables
    // other settings shows at once.
    CDefUserPanel(wxWindow* book, CImListWizardDefUser& logic) : CWizardPanel(book), m_logic(logic)
    {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        auto* left = new wxBoxSizer(wxVERTICAL);
        left->Add(new wxStaticText(this, wxID_ANY, "Every imported user gets these settings."), 0, wxBOTTOM, 8);
        auto* grid = new wxFlexGridSizer(2, 6, 8);
        m_password = new wxTextCtrl(this, IDC_PASSWORD, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
        m_confirm = new wxTextCtrl(this, IDC_CONFIRM, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
        m_passwordLabel = new wxStaticText(this, wxID_ANY, "&Password:");
        m_confirmLabel = new wxStaticText(this, wxID_ANY, "&Confirm Password:");
        grid->Add(m_passwordLabel, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_password, 1, wxEXPAND);
        grid->Add(m_confirmLabel, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_confirm, 1, wxEXPAND);
        grid->AddGrowableCol(1);
        left->Add(grid, 0, wxEXPAND);
        m_cannot = new wxCheckBox(this, IDC_CANNOT, "User cannot change password");
        m_must = new wxCheckBox(this, IDC_MUST, "User must change password at next logon");
        left->Add(m_cannot, 0, wxTOP, 8);
        left->Add(m_must, 0, wxTOP, 4);

        // The controls of this group are made as children of the box, not of the panel, as
        // wxWidgets recommends for a static box sizer.
        auto* box = new wxStaticBox(this, wxID_ANY, "Default permissions");
        auto* right = new wxStaticBoxSizer(box, wxVERTICAL);
        auto* choices = new wxFlexGridSizer(2, 6, 8);
        m_type = new wxChoice(box, IDC_TYPE);
        m_state = new wxChoice(box, IDC_STATE);
        choices->Add(new wxStaticText(box, wxID_ANY, "User &Type:"), 0, wxALIGN_CENTER_VERTICAL);
        choices->Add(m_type, 1, wxEXPAND);
        choices->Add(new wxStaticText(box, wxID_ANY, "User &State:"), 0, wxALIGN_CENTER_VERTICAL);
        choices->Add(m_state, 1, wxEXPAND);
        choices->AddGrowableCol(1);
        right->Add(choices, 0, wxEXPAND | wxALL, 6);
        right->Add(new wxStaticText(box, wxID_ANY, "Additional User Permissions:"), 0, wxLEFT | wxRIGHT, 6);
        m_permissions = new wxCheckListBox(box, IDC_PERMISSIONS, wxDefaultPosition, FromDIP(wxSize(220, 110)));
        right->Add(m_permissions, 1, wxEXPAND | wxALL, 6);
        sizer->Add(left, 0, wxRIGHT, 10);
        sizer->Add(right, 1, wxEXPAND);
        SetSizer(sizer);

        // The handlers capture the object behind this reference, not the local name, so they stay
        // valid after the constructor as long as the logic keeps the same child.
        CUserRightsLogic& rights = m_logic.Child().m_rights;
        m_type->Bind(wxEVT_CHOICE, [this, &rights](wxCommandEvent&) {
            rights.OnSelchangeUserType(m_type->GetSelection());
            ToControls();
        });
        m_state->Bind(wxEVT_CHOICE, [this, &rights](wxCommandEvent&) {
            rights.OnSelchangeState(m_state->GetSelection());
            ToControls();
        });
        m_cannot->Bind(wxEVT_CHECKBOX, [this, &rights](wxCommandEvent& e) {
            rights.OnClickCannotChange(e.IsChecked());
            ToControls();
        });
        m_must->Bind(wxEVT_CHECKBOX, [this, &rights](wxCommandEvent& e) {
            rights.OnClickMustChange(e.IsChecked());
            ToControls();
        });
        m_permissions->Bind(wxEVT_CHECKLISTBOX, [this, &rights](wxCommandEvent& e) {
            const int index = e.GetInt();
            // The control has already toggled the mark when the event arrives, so its new state is
            // what is offered to the logic.
            rights.SetChecked(index, m_permissions->IsChecked(unsigned(index)));
            ToControls(); // a refused change is put back
        });
    }
    void ShowLogic() override
    {
        // The choices are appended on the first showing only; a second pass would list each type,
        // state and permission twice. The current values are set on every showing, by ToControls.
        if (!m_bFilled) {
            m_bFilled = true;
            const CUserRightsLogic& rights = m_logic.Child().m_rights;
            for (const auto& type : rights.Types())
                m_type->Append(U(type.name));
            m_state->Append(CUserRightsLogic::kStateActive);
            m_state->Append(CUserRightsLogic::kStateInactive);
            for (const auto& item : rights.Items())
                m_permissions->Append(U(item.entry.m_strName));
            const bool hide = m_logic.Child().IsHidePassword();
            // The labels go with the boxes, so hiding the password leaves no caption behind.
            for (wxWindow* w : std::initializer_list<wxWindow*>{m_password, m_confirm, m_passwordLabel, m_confirmLabel})
                w->Show(!hide);
            // The boxes start empty: the password is never put back into them.
            m_password->ChangeValue(wxEmptyString);
            m_confirm->ChangeValue(wxEmptyString);
            Layout();
        }
        ToControls();
    }
    void TakeControls() override
    {
        // The passwords are the only input to fetch here, since the other controls report their
        // changes to the logic as they happen.
        m_logic.Child().m_strPassword = m_password->GetValue().utf8_string();
        m_logic.Child().m_strConfirmPassword = m_confirm->GetValue().utf8_string();
    }
private:
    // Shows the complete state of the rights logic. Setting these controls from code sends no
    // events, so the handlers that call this method are not started again by it.
    void ToControls()
    {
        const CUserRightsLogic& rights = m_logic.Child().m_rights;
        m_type->SetSelection(rights.TypeIndex());
        m_state->SetSelection(rights.StateIndex());
        m_state->Enable(rights.IsStateEnabled());
        m_cannot->SetValue(rights.CannotChange());
        m_must->SetValue(rights.MustChange());
        m_cannot->Enable(rights.AreChecksEnabled());
        m_must->Enable(rights.AreChecksEnabled());
        // Permissions are matched by position, in the order in which ShowLogic appended them.
        // Before that first fill the box has no entries and the loop does nothing.
        for (size_t i = 0; i < rights.Items().size() && i < m_permissions->GetCount(); ++i)
            m_permissions->Check(unsigned(i), rights.Items()[i].checked);
    }
    CImListWizardDefUser& m_logic;
    wxTextCtrl *m_password, *m_confirm;
    wxStaticText *m_passwordLabel, *m_confirmLabel;
    wxCheckBox *m_cannot, *m_must;
    wxChoice *m_type, *m_state;
    wxCheckListBox* m_permissions;
    bool m_bFilled = false;
};

// ---- 7 directory groups ----

class CAdGroupsPanel : public CWizardPanel {
public:
    // The panel keeps no reference to the logic: the list works on logic.m_groups directly,
    // including Select All and Deselect All.
    CAdGroupsPanel(wxWindow* book, CImListWizardAdGroups& logic, IAdPickerSource& source) : CWizardPanel(book)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_list = new CAdGroupListCtrl(this, IDC_AD_GROUPS, logic.m_groups, source);
        sizer->Add(m_list, 1, wxEXPAND | wxBOTTOM, 8);
        sizer->Add(SelectButtons(this, IDC_AD_SELECT_ALL, IDC_AD_DESELECT_ALL, "Select All", "Deselect All"), 0,
                   wxEXPAND);
        SetSizer(sizer);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_list->SelectAll(true); }, IDC_AD_SELECT_ALL);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_list->SelectAll(false); }, IDC_AD_DESELECT_ALL);
    }
    void ShowLogic() override
    {
        m_list->ShowRows();
        // With rows the column fits its widest entry; without rows there is nothing to measure, so
        // it fits the header instead.
        m_list->SetColumnWidth(0, m_list->GetItemCount() ? wxLIST_AUTOSIZE : wxLIST_AUTOSIZE_USEHEADER);
    }

private:
    CAdGroupListCtrl* m_list;
};

} // namespace

CListImportWizardDlg::CListImportWizardDlg(CAdminDoc& doc, IListImportCreator& creator, wxWindow* parent,
                                           IAdPickerSource& source, std::function<bool()> isAvailable)
    : CWizardFrame(parent, CImListWizard::kCaption, CImListWizard::kPlacement, wxSize(560, 320))
{
    // Made before the panels, which take references to its pages in their constructors.
    m_logic = std::make_unique<CImListWizard>(doc, creator, source, std::move(isAvailable));
    CImListWizard& w = *m_logic;
    wxWindow* book = Book();
    // The position in this array is the page number: it must agree with kPages and PageLogic, so
    // the directory users are page 5 although their panel shares nothing with the summary pages
    // before it. An entry left out would compile and leave a null pointer at the end. The panels
    // are children of the book, which owns them as windows.
    CWizardPanel* const panels[CImListWizard::kPageCount] = {
        new CSourcePanel(book, w.m_page1),  new CErrorReportPanel(book, w.m_page2),
        new CSelectionPanel(book, w.m_page3), new CSummaryPanel(book, w.m_page4),
        new CSuccessPanel(book, w.m_page5), new CAdUsersPanel(book, w.m_adUsers, source),
        new CDefUserPanel(book, w.m_defUser), new CAdGroupsPanel(book, w.m_adGroups, source)};
    for (size_t i = 0; i < CImListWizard::kPageCount; ++i) {
        const CImListWizard::SPageInfo& page = CImListWizard::kPages[i];
        // Panel, logic, caption, help topic and template number are joined by the same index i;
        // moving one entry means moving it in each of these places.
        AddPage(panels[i], w.PageLogic(i), page.caption, page.helpId, page.templateId);
    }
    ShowHeader(AdminImages::LoadBitmap(AdminImages::Picture));
}

// The panels refer to the page logic: they go first.
CListImportWizardDlg::~CListImportWizardDlg() { DestroyChildren(); }

int RunListImportWizard(CAdminDoc& doc, IListImportCreator& creator, wxWindow* parent)
{
    // The picker source and the availability test are left to the constructor's defaults. The
    // wizard lives on the stack, so its windows and logic are gone once the result of Run is
    // returned, while doc and creator have to last for the whole run.
    CListImportWizardDlg wizard(doc, creator, parent);
    wizard.CentreOnParent();
    return wizard.Run();
}
