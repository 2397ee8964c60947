/*
 * Lets the person pick questions and type answers in a fixed number of rows, with the logic object
 * holding the true state of each row. Events go to the logic first, and ShowRow then copies the
 * row back into its controls, so a choice or text the logic did not take is corrected on screen.
 * The answer boxes can be replaced while the dialog is open, so code must reach them through
 * m_answers and not keep a pointer of its own.
 */
#include "qvadmin/wx/users/CSecurityQuestionsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CSecurityQuestionsDlg::CSecurityQuestionsDlg(CSecurityQuestionsLogic& logic, wxWindow* parent)
    : wxDialog(parent, IDD, "Security Questions"), m_logic(logic)
{
    // Runs before the prompt and the rows are read from the logic below.
    m_logic.OnInitDialog();

    m_prompt = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(m_logic.Prompt()));

    wxArrayString questions;
    for (const std::string& question : CSecurityQuestionsLogic::Questions())
        questions.Add(wxString::FromUTF8(question));

    m_grid = new wxFlexGridSizer(3, 8, 8);
    m_grid->AddGrowableCol(2);
    for (int row = 0; row < kRows; ++row) {
        m_grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("Question %d:", row + 1)), 0,
                    wxALIGN_CENTER_VERTICAL);
        m_questions[row] = new wxChoice(this, kQuestionIds[row], wxDefaultPosition, wxDefaultSize, questions);
        m_grid->Add(m_questions[row], 0, wxEXPAND);
        m_grid->Add(0, 0); // the answer box's place, filled by MakeAnswerBoxes
        m_questions[row]->Bind(wxEVT_CHOICE, [this, row](wxCommandEvent&) { OnQuestion(row); });
    }
    // Called after the loop because each answer box needs its question box for the tab order and
    // its reserved cell in the grid.
    MakeAnswerBoxes(true);

    m_showAnswers = new wxCheckBox(this, IDC_SHOW_ANSWERS, "Show answers");
    // The box says show, the parameter says masked, hence the negation.
    m_showAnswers->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { MakeAnswerBoxes(!m_showAnswers->GetValue()); });

    auto* ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    ok->SetDefault();
    m_ok = ok;
    m_cancel = cancel;
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_showAnswers, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(cancel);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_prompt, 0, wxALL, 12);
    top->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT, 12);
    top->Add(buttons, 0, wxEXPAND | wxALL, 12);
    // Fills the controls before the window is fitted to its contents.
    ShowRows();
    SetSizerAndFit(top);
    CentreOnParent();

    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    // Esc also arrives here, since wxDialog turns it into a click on the wxID_CANCEL button. The
    // logic is told before the dialog ends.
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_logic.OnCancel();
        EndModal(wxID_CANCEL);
    });
    // The window starts on the first answer the person can type, not on a question's list.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        // Put off until the pending events are handled, so that the focus the dialog sets by
        // itself at opening does not override this one. If no answer box is enabled and visible,
        // the focus stays where it was.
        CallAfter([this] {
            for (wxTextCtrl* answer : m_answers)
                if (answer && answer->IsEnabled() && answer->IsShown()) {
                    answer->SetFocus();
                    break;
                }
        });
    });
    // F1 opens the dialog's help topic (GTK's title bars carry no help button).
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1)
            m_logic.OnHelp();
        else
            event.Skip();
    });
}

// Serves both the first creation, when m_answers holds nulls, and the later switches of masking. A
// new box starts empty; its text, enabling and colour come back from the logic through ShowRow,
// which is why the logic must be up to date after each keystroke.
void CSecurityQuestionsDlg::MakeAnswerBoxes(bool masked)
{
    // GTK cannot switch a text box between masked and clear, so the boxes are made again.
    for (int row = 0; row < kRows; ++row) {
        wxTextCtrl* old = m_answers[row];
        auto* box = new wxTextCtrl(this, kAnswerIds[row], wxEmptyString, wxDefaultPosition, FromDIP(wxSize(220, -1)),
                                   masked ? wxTE_PASSWORD : 0);
        box->SetMaxLength(CSecurityQuestionsLogic::kMaxAnswer);
        // The grid has three cells to a row and the answer is the third: row 0 gives slot 2, row 2
        // gives 2 * 3 + 2 = 8.
        const size_t slot = static_cast<size_t>(row) * 3 + 2;
        if (old) {
            // Replace keeps the cell's proportion and flags but does not delete the old window, so
            // it is destroyed separately.
            m_grid->Replace(old, box);
            old->Destroy();
        } else {
            // First creation: the spacer goes out before the box goes in at the same index, so the
            // later slots do not shift.
            m_grid->Remove(static_cast<int>(slot));
            m_grid->Insert(slot, box, 1, wxEXPAND);
        }
        // A window made later would otherwise come last in the Tab order, after the buttons.
        box->MoveAfterInTabOrder(m_questions[row]);
        // Stored before the binding and ShowRow below, as both find the box through m_answers.
        m_answers[row] = box;
        box->Bind(wxEVT_TEXT, [this, row](wxCommandEvent&) {
            m_logic.SetAnswer(row, m_answers[row]->GetValue().utf8_string());
            ShowRow(row);
        });
        ShowRow(row);
    }
    // Boxes made in an open dialog have no proper place until the sizer runs again.
    Layout();
}

void CSecurityQuestionsDlg::ShowRows()
{
    for (int row = 0; row < kRows; ++row)
        ShowRow(row);
}

void CSecurityQuestionsDlg::ShowRow(int row)
{
    const CSecurityQuestionsLogic::Row& state = m_logic.GetRow(row);
    wxChoice* question = m_questions[row];
    wxTextCtrl* answer = m_answers[row];
    // Lets a row be shown before both of its controls exist.
    if (!question || !answer)
        return;
    // A negative question means none is chosen and empties the selection.
    if (question->GetSelection() != state.question)
        question->SetSelection(state.question < 0 ? wxNOT_FOUND : state.question);
    question->Enable(state.questionEnabled);
    const wxString text = wxString::FromUTF8(state.answer);
    // This runs inside the box's own text event, so an equal text is left alone to keep the cursor
    // where the person is typing. When the texts differ, ChangeValue raises no new event and the
    // handler is not entered again.
    if (answer->GetValue() != text)
        answer->ChangeValue(text);
    answer->Enable(state.answerEnabled);
    const wxColour colour = state.mismatch ? wxColour(255, 0, 0) : *wxBLACK;
    // Repaints only when the colour really changes, not at each keystroke.
    if (answer->GetForegroundColour() != colour) {
        answer->SetForegroundColour(colour);
        answer->Refresh();
    }
}

void CSecurityQuestionsDlg::OnQuestion(int row)
{
    // A question already shown in another row is refused and the row keeps its own.
    m_logic.SelectQuestion(row, m_questions[row]->GetSelection());
    ShowRow(row);
}

void CSecurityQuestionsDlg::OnOK()
{
    switch (m_logic.OnOK()) {
    case CSecurityQuestionsLogic::Outcome::CloseOk: EndModal(wxID_OK); break;
    case CSecurityQuestionsLogic::Outcome::CloseCancel: EndModal(wxID_CANCEL); break;
    // The dialog stays open, and all rows are shown again because the logic may have marked or
    // changed more than one.
    default: ShowRows(); break;
    }
}
