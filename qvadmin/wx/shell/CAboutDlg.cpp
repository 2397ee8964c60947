/*
 * Builds and runs the About box over a logic object that supplies its texts and decides what is
 * visible. The constructor initialises the logic, creates the controls with empty texts, and lets
 * ShowValues fill them before the window is measured. A click on the icon goes to the logic and
 * then through ShowValues again, so the controls follow whatever the logic changed. The logic is
 * held by reference and must outlive the dialog.
 */
#include "qvadmin/wx/shell/CAboutDlg.h"

#include "qvadmin/wx/base/AdminImages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

CAboutDlg::CAboutDlg(CAboutLogic& logic, wxWindow* parent)
    : wxDialog(parent, IDD, wxEmptyString), m_logic(logic)
{
    // Runs before the first value is asked of the logic; the caption and the visibility of the
    // identifier row are read further down.
    m_logic.OnInitDialog();
    SetTitle(wxString::FromUTF8(m_logic.Caption()));

    wxIcon icon = AdminImages::ProgramIcon();
    wxBitmap picture;
    if (icon.IsOk())
        picture.CopyFromIcon(icon);
    // Without a usable icon the control is still made, with an empty picture, because the layout
    // and the click handler below need it.
    m_icon = new wxStaticBitmap(this, IDC_ICON_COMMAND, picture.IsOk() ? wxBitmapBundle(picture) : wxBitmapBundle());

    auto* program = new wxStaticBoxSizer(wxVERTICAL, this, "Vorbex Tavrel Administration Details");
    m_version = new wxStaticText(program->GetStaticBox(), IDC_VERSION, wxEmptyString);
    program->Add(m_version, 0, wxALL, 6);
    program->Add(new wxStaticText(program->GetStaticBox(), IDC_OWNERSHIP,
                                      wxString::FromUTF8("Copyright \u00A9 Quorvane. All rights reserved.")),
                 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);

    auto* repository = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    m_group = repository->GetStaticBox();
    // The sizer creates its static box without a chosen id, so the id is set afterwards.
    m_group->SetId(IDC_REPOSITORY_GROUP);
    auto* rows = new wxFlexGridSizer(2, 4, 12);
    rows->AddGrowableCol(1);
    m_idLabel = new wxStaticText(m_group, IDC_UID_LABEL, "UID:");
    m_id = new wxStaticText(m_group, IDC_REPOSITORY_ID, wxEmptyString);
    rows->Add(m_idLabel);
    rows->Add(m_id, 1, wxEXPAND);
    rows->Add(new wxStaticText(m_group, IDC_VERSION_LABEL, "Version:"));
    m_repositoryVersion = new wxStaticText(m_group, IDC_REPOSITORY_VERSION, wxEmptyString);
    rows->Add(m_repositoryVersion, 1, wxEXPAND);
    repository->Add(rows, 0, wxEXPAND | wxALL, 6);
    // In a hosted installation the identifier row goes and the version takes the first row.
    m_idLabel->Show(m_logic.ShowsRepositoryId());
    m_id->Show(m_logic.ShowsRepositoryId());

    auto* logRow = new wxBoxSizer(wxHORIZONTAL);
    m_box = new wxTextCtrl(this, IDC_BOX, wxEmptyString, wxDefaultPosition, wxSize(-1, FromDIP(44)),
                           wxTE_MULTILINE | wxTE_READONLY);
    m_view = new wxButton(this, IDC_VIEW, "View");
    logRow->Add(m_box, 1, wxEXPAND | wxRIGHT, 8);
    logRow->Add(m_view, 0, wxALIGN_TOP);

    auto* notice = new wxStaticText(this, wxID_ANY,
                                    "This program uses the database client software of other makers, each under its "
                                    "own licence.");
    // Wrapped before the window is fitted, so that the height of the broken lines is counted.
    notice->Wrap(FromDIP(400));

    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(m_icon, 0, wxRIGHT | wxALIGN_TOP, 12);
    head->Add(program, 1, wxEXPAND);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(head, 0, wxEXPAND | wxALL, 12);
    top->Add(repository, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    top->Add(logRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(notice, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(ok, 0, wxALIGN_RIGHT | wxALL, 12);
    // The real texts must be in place before the fit, or the window would be sized for empty
    // labels.
    ShowValues();
    SetSizerAndFit(top);
    // Sets a least width and leaves the height free. The second Fit applies it, and centring comes
    // last because it depends on the final size.
    SetMinSize(wxSize(FromDIP(440), -1));
    Fit();
    CentreOnParent();

    m_icon->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnIconClick(event.ControlDown()); });
    m_view->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // An empty path means there is no log to open, and the click does nothing.
        const std::string path = m_logic.LogFileToView();
        if (!path.empty())
            wxLaunchDefaultApplication(wxString::FromUTF8(path));
    });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The logic finishes its work before the modal loop ends.
        m_logic.OnOK();
        EndModal(wxID_OK);
    });
}

void CAboutDlg::OnIconClick(bool ctrlDown)
{
    m_logic.OnIconClick(ctrlDown);
    ShowValues();
}

// Reads every value afresh, so it can be called at any time after the controls exist. The closing
// Layout makes room for changed texts and for the View button appearing or going.
void CAboutDlg::ShowValues()
{
    m_version->SetLabel(wxString::FromUTF8(m_logic.VersionText()));
    m_group->SetLabel(wxString::FromUTF8(m_logic.GroupCaption()));
    m_id->SetLabel(wxString::FromUTF8(m_logic.RepositoryId()));
    m_repositoryVersion->SetLabel(wxString::FromUTF8(m_logic.RepositoryVersion()));
    // ChangeValue, unlike SetValue, sends no text event.
    m_box->ChangeValue(wxEmptyString);
    m_view->Show(m_logic.ShowsViewButton());
    Layout();
}

void ShowAdminAboutBox(wxWindow* parent, CAdminDoc* doc)
{
    // Declared before the dialog so that it is destroyed after it; the dialog keeps a reference to
    // it.
    CAboutLogic logic(doc);
    CAboutDlg dialog(logic, parent);
    dialog.ShowModal();
}
