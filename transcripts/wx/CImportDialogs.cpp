/*
 * Shows the progress window and the page question for a converter that runs on the same thread as
 * the windows. CWxImportDialogs holds at most one CImportProgress and the disabler that locks the
 * other windows meanwhile. Update hands the figures to m_logic, copies its texts to the labels and
 * pumps messages, which is when a press of Cancel gets through. Ask runs a CImportQuery modally,
 * and its handlers pass the caller's answer variable on to the logic.
 */
#include "transcripts/wx/CImportDialogs.h"
#include "fileutil/files/XErrHandler.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {
// Text that is not valid UTF-8 comes back empty, so its label shows blank.
wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The bar counts in at most 2^31 steps; larger files are scaled down.
int Scaled(uint32_t value, uint32_t total)
{
    // The value must not exceed the total, or the result may not fit an int. For a total of
    // 4000000000 the value 2000000000 becomes 1073741823, with the product taken in 64 bits
    // because it overflows 32.
    if (total <= 0x7fffffffu)
        return static_cast<int>(value);
    return static_cast<int>(static_cast<uint64_t>(value) * 0x7fffffffu / total);
}
} // namespace

CImportProgress::CImportProgress(wxWindow* owner) : XDlg("ImportProgress", owner, "Importing Transcript")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 12);
    grid->AddGrowableCol(1, 1);
    // Adds a caption and its value to the two grid columns and returns the value control, which
    // the dialog owns as its parent. The fixed width with an ellipsis in the middle keeps both the
    // start of a long path and its file name visible.
    auto row = [&](int id, const char* label) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* value = new wxStaticText(this, id, wxEmptyString, wxDefaultPosition, wxSize(260, -1),
                                       wxST_ELLIPSIZE_MIDDLE);
        grid->Add(value, 1, wxEXPAND);
        return value;
    };
    m_file = row(3304, "Transcript file:");
    m_startingPage = row(3300, "Starting page:");
    m_page = row(3303, "Importing page:");
    m_line = row(3305, "Importing line:");
    m_linesPerPage = row(3301, "Lines per page:");
    m_pagesFound = row(3307, "Pages found:");
    m_withoutNumbers = row(3308, "Without line numbers:");
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    m_bar = new wxGauge(this, 3306, 100, wxDefaultPosition, wxSize(-1, 18));
    top->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    top->Add(m_cancel, 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(top);
    // Cancel only marks the import; the next Update ends the dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.Cancel(); }, wxID_CANCEL);
    // Without Skip the default close handling does not run, so the window stays in existence while
    // the converter still calls it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { m_logic.Cancel(); });
    InitDialog();
}

void CImportProgress::SetFile(const std::string& path, int startingPage, int linesPerPage)
{
    m_logic.SetFile(path, startingPage, linesPerPage);
    m_file->SetLabel(U(m_logic.Path()));
    m_startingPage->SetLabel(U(m_logic.StartingPage()));
    m_linesPerPage->SetLabel(U(m_logic.LinesPerPage()));
}

bool CImportProgress::Update(int page, int line, int pagesFound, int pagesWithoutLineNumbers, uint32_t position,
                             uint32_t total)
{
    // Read before m_logic.Update, so it tells the state from before this call's figures go in.
    bool first = !m_logic.RangeSet();
    bool going = m_logic.Update(page, line, pagesFound, pagesWithoutLineNumbers, position, total);
    const auto& t = m_logic.Current();
    m_page->SetLabel(U(t.page));
    m_line->SetLabel(U(t.line));
    m_pagesFound->SetLabel(U(t.pagesFound));
    m_withoutNumbers->SetLabel(U(t.withoutNumbers));
    // The gauge's initial range of 100 is replaced once, on the first update. An empty input would
    // give 0, so at least 1 is used.
    if (first)
        m_bar->SetRange(std::max(1, Scaled(m_logic.Range(), m_logic.Range())));
    m_bar->SetValue(Scaled(m_logic.Position(), m_logic.Range()));
    // The Cancel handlers run in here, after going was worked out; the flag is therefore asked
    // again below, and a press takes effect in this same call.
    PumpWaitingMessages(this);
    if (m_logic.IsCancelled()) {
        // Hidden but not destroyed, because CWxImportDialogs keeps its pointer until EndProgress.
        Hide();
        return false;
    }
    return going;
}

CImportQuery::CImportQuery(int lastPageNumber, const std::string& message, uint32_t flags, int& answer,
                           wxWindow* parent)
    : XDlg("ImportQuery", parent, "Transcript Import Query"), m_logic(lastPageNumber, message, flags),
      m_answer(answer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, 3309, U(m_logic.Heading())), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* text = new wxStaticText(this, 3310, U(m_logic.Message()));
    // Wrapped before SetSizerAndFit, so the dialog's height is computed from the broken lines.
    text->Wrap(380);
    top->Add(text, 0, wxEXPAND | wxALL, 10);
    top->Add(new wxStaticText(this, wxID_ANY, "What would you like to do?"), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_ignore = new wxButton(this, wxID_OK, "&Ignore");
    m_second = new wxButton(this, wxID_CANCEL, U(m_logic.SecondLabel()));
    auto* examine = new wxButton(this, 3302, "&Examine...");
    examine->Hide();
    examine->Disable();
    m_cancelImport = new wxButton(this, kIdCancelImport, "Cancel Import");
    buttons->Add(m_ignore, 0, wxRIGHT, 6);
    buttons->Add(m_second, 0, wxRIGHT, 6);
    buttons->Add(examine, 0, wxRIGHT, 6);
    buttons->Add(m_cancelImport);
    top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(top);
    // Escape acts as a press of the second button and so reaches the same handler as a click.
    SetEscapeId(wxID_CANCEL);

    switch (m_logic.DefaultButton()) {
    case CImportQueryLogic::Ignore:
        m_ignore->SetDefault();
        break;
    case CImportQueryLogic::Second:
        m_second->SetDefault();
        SetAffirmativeId(wxID_CANCEL); // Enter answers with the second button
        break;
    default:
        break;
    }
    (m_logic.FocusButton() == CImportQueryLogic::Second ? m_second : m_ignore)->SetFocus();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        e.Skip(); // the placement is saved
        // The logic call is evaluated before EndModal, so the answer is settled by the time
        // ShowModal returns.
        EndModal(m_logic.OnIgnore(m_answer));
    }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        e.Skip();
        EndModal(m_logic.OnSecond(m_answer));
    }, wxID_CANCEL);
    // This handler does not pass m_answer on, so the caller's preset value stays.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(m_logic.OnCancelImport()); }, kIdCancelImport);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(m_logic.OnSecond(m_answer)); });
    InitDialog();
}

CWxImportDialogs::CWxImportDialogs(wxWindow* owner) : m_owner(owner) {}

CWxImportDialogs::~CWxImportDialogs()
{
    // Covers an import that stops without calling EndProgress, which would otherwise leave the
    // other windows disabled.
    EndProgress();
}

bool CWxImportDialogs::StartProgress(const std::string& path, int startingPage, int linesPerPage)
{
    // Ends an earlier progress dialog first, so there is one dialog and one disabler at a time.
    EndProgress();
    m_progress = new CImportProgress(m_owner);
    m_progress->SetFile(path, startingPage, linesPerPage);
    m_progress->Show();
    // Disables the other top-level windows until it is destroyed; the progress dialog is exempt so
    // that its Cancel button keeps working.
    m_disabler = std::make_unique<wxWindowDisabler>(m_progress);
    return true;
}

bool CWxImportDialogs::UpdateProgress(int page, int line, int pagesFound, int pagesWithoutLineNumbers,
                                      uint32_t position, uint32_t total)
{
    // With no progress dialog open the answer is true, so the import goes on.
    return !m_progress || m_progress->Update(page, line, pagesFound, pagesWithoutLineNumbers, position, total);
}

void CWxImportDialogs::EndProgress()
{
    // The other windows are enabled before the dialog goes, so that one of them can take the
    // focus. Destroy may delete the dialog later, hence the pointer is cleared at once.
    m_disabler.reset();
    if (m_progress) {
        m_progress->Destroy();
        m_progress = nullptr;
    }
}

int CWxImportDialogs::Ask(int lastPageNumber, const std::string& message, uint32_t flags, int& answer)
{
    // The progress dialog is the parent when there is one, since the owner is disabled at that
    // time.
    CImportQuery query(lastPageNumber, message, flags, answer, m_progress ? static_cast<wxWindow*>(m_progress) : m_owner);
    return query.ShowModal();
}

void CWxImportDialogs::ShowPendingError()
{
    XShowError();
}
