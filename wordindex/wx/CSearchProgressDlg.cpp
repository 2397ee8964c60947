/*
 * Shows a progress window while a search index is built. RunBuild gives CBuildSearchUI two
 * callbacks, one that creates the dialog and one that posts calls to it, and returns the result of
 * its Run. When the dialog is initialised it prepares the shared progress logic and then starts
 * the worker with it. The logic holds the dialog as its view, and Cancel, Escape and the close box
 * all end in its OnCancel. The remaining methods only put ranges, positions, texts and button
 * states on the controls.
 */
#include "wordindex/wx/CSearchProgressDlg.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CSearchProgressDlg::CSearchProgressDlg(wxWindow* parent, CBuildSearchUI& ui)
    : wxDialog(parent, wxID_ANY, CSearchProgressLogic::kCaption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_ui(ui), m_logic(std::make_shared<CSearchProgressLogic>(*this))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The fixed width and wxST_NO_AUTORESIZE keep the control's size when the text changes, so
    // long messages do not shift the layout.
    m_pStatus = new wxStaticText(this, IDC_STATUS, "", wxDefaultPosition, wxSize(420, -1), wxST_NO_AUTORESIZE);
    m_pFile = new wxGauge(this, IDC_FILE, 10000, wxDefaultPosition, wxSize(420, 18));
    m_pDetail = new wxStaticText(this, IDC_DETAIL, "", wxDefaultPosition, wxSize(420, -1), wxST_NO_AUTORESIZE);
    m_pOverall = new wxGauge(this, IDC_OVERALL, 10000, wxDefaultPosition, wxSize(420, 18));
    m_pCancel = new wxButton(this, wxID_CANCEL, "Cancel");
    sizer->Add(m_pStatus, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(m_pFile, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(m_pDetail, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(m_pOverall, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(m_pCancel, 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
    Bind(wxEVT_INIT_DIALOG, &CSearchProgressDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CSearchProgressDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CSearchProgressDlg::OnClose, this);
    // Escape acts as a press of the Cancel button and so takes the same path through OnCancel.
    SetEscapeId(wxID_CANCEL);
}

// CallAfter queues the call for the dialog's event loop, so another thread can use it to reach the
// controls. True means queued, not yet run.
bool CSearchProgressDlg::Post(std::function<void()> call)
{
    CallAfter([call = std::move(call)] { call(); });
    return true;
}

ESCResult CSearchProgressDlg::RunBuild(wxWindow* parent, CSearchClient* client, unsigned count,
                                       const CDocumentDir* folders, const char* noiseWordFile, int rebuildAll,
                                       TLookupTable<SSortWordIndexRow>* sortTable)
{
    // The dialog belongs to the unique_ptr handed to ui; this plain pointer only lets the second
    // callback reach it. While it is null, posting returns false. Both callbacks capture locals by
    // reference and must not be called after this function returns.
    CSearchProgressDlg* dialog = nullptr;
    CBuildSearchUI ui(
        [&](CBuildSearchUI& owner) -> std::unique_ptr<IBuildProgressDialog> {
            dialog = new CSearchProgressDlg(parent, owner);
            return std::unique_ptr<IBuildProgressDialog>(dialog);
        },
        [&](std::function<void()> call) { return dialog && dialog->Post(std::move(call)); });
    return ui.Run(client, count, folders, noiseWordFile, rebuildAll, sortTable);
}

ESCResult CSearchProgressDlg::RunBuild(wxWindow* parent, CSearchClient* client, const char* text,
                                       TLookupTable<SSortWordIndexRow>* sortTable)
{
    CSearchProgressDlg* dialog = nullptr;
    CBuildSearchUI ui(
        [&](CBuildSearchUI& owner) -> std::unique_ptr<IBuildProgressDialog> {
            dialog = new CSearchProgressDlg(parent, owner);
            return std::unique_ptr<IBuildProgressDialog>(dialog);
        },
        [&](std::function<void()> call) { return dialog && dialog->Post(std::move(call)); });
    return ui.Run(client, text, sortTable);
}

ESCResult SearchClientBuildThreaded(const std::shared_ptr<CSearchCX>& client, wxWindow* parent, unsigned count,
                                    const CDocumentDir* folders, const char* noiseWordFile, int rebuildAll,
                                    TLookupTable<SSortWordIndexRow>* sortTable)
{
    // A null client or one of another class gives a null pointer here and is refused before any
    // window is made.
    auto* built = dynamic_cast<CSearchClient*>(client.get());
    if (!built)
        return ESCR_INVALID_ARGUMENT;
    return CSearchProgressDlg::RunBuild(parent, built, count, folders, noiseWordFile, rebuildAll, sortTable);
}

ESCResult SearchClientBuildFileThreaded(const char* text, wxWindow* parent, TLookupTable<SSortWordIndexRow>* sortTable)
{
    // The client lives only for this one build, so the caller gets the result code and whatever is
    // put in sortTable.
    CSearchClient client;
    return CSearchProgressDlg::RunBuild(parent, &client, text, sortTable);
}

void CSearchProgressDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    // The logic is initialised before the worker that shares it starts; the other order would let
    // the worker use it unprepared.
    m_logic->OnInit();
    m_ui.StartWorker(m_logic);
}

void CSearchProgressDlg::OnCancel(wxCommandEvent&) { m_logic->OnCancel(); }

void CSearchProgressDlg::OnClose(wxCloseEvent& event)
{
    // The window stays until the build stops.
    if (event.CanVeto())
        event.Veto();
    // Runs whether or not the close could be vetoed, so closing the window counts as Cancel.
    m_logic->OnCancel();
}

// A wxGauge counts from 0, so the low end is kept as an offset. With 100 and 600 the range is 500,
// and position 350 is shown as 250.
void CSearchProgressDlg::SetRanges(int low, int high)
{
    m_nLow = low;
    m_pFile->SetRange(high - low);
    m_pOverall->SetRange(high - low);
}

void CSearchProgressDlg::SetPositions(int file, int overall)
{
    // Needs the offset from SetRanges. A position below the low end is shown as 0, since a gauge
    // takes no negative value.
    m_pFile->SetValue(std::max(0, file - m_nLow));
    m_pOverall->SetValue(std::max(0, overall - m_nLow));
}

void CSearchProgressDlg::SetStatusText(const std::string& text) { m_pStatus->SetLabel(wxString::FromUTF8(text)); }

void CSearchProgressDlg::SetDetailText(const std::string& text) { m_pDetail->SetLabel(wxString::FromUTF8(text)); }

void CSearchProgressDlg::SetCaption(const std::string& text) { SetTitle(wxString::FromUTF8(text)); }

void CSearchProgressDlg::EnableCancel(bool enable) { m_pCancel->Enable(enable); }

void CSearchProgressDlg::ShowCancel(bool show)
{
    m_pCancel->Show(show);
    EnableCloseButton(show);
    // The sizer gives a hidden button no room, so the layout is worked out again after each
    // change.
    Layout();
}

void CSearchProgressDlg::ShowCentred()
{
    CentreOnParent();
    Show();
}

void CSearchProgressDlg::EndDialog(bool cancelled)
{
    // EndModal is valid only for a dialog shown modally. One shown with Show, as in ShowCentred,
    // is just hidden; it is not destroyed here, and cancelled has no effect.
    if (IsModal())
        EndModal(cancelled ? wxID_CANCEL : wxID_OK);
    else
        Hide();
}
