#pragma once
// "Security Questions" (template 268) over its logic: the prompt line, five rows of a question
// box and a masked answer box, "Show answers", OK and Cancel. An answer found wrong shows red
// until it is typed in again.
#include "qvadmin/users/CSecurityQuestionsLogic.h"

#include <wx/dialog.h>

#include <array>

class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxStaticText;
class wxTextCtrl;

class CSecurityQuestionsDlg : public wxDialog {
public:
    static constexpr int kRows = CSecurityQuestionsLogic::kRows;
    static constexpr std::array<int, kRows> kQuestionIds = {1174, 1177, 1181, 1184, 1185};
    static constexpr std::array<int, kRows> kAnswerIds = {1176, 1170, 1182, 1186, 1187};
    enum { IDD = 268, IDC_SHOW_ANSWERS = 1196 };

    CSecurityQuestionsDlg(CSecurityQuestionsLogic& logic, wxWindow* parent);
    CSecurityQuestionsLogic& Logic() { return m_logic; }

    wxStaticText* PromptLine() const { return m_prompt; }
    wxChoice* QuestionBox(int row) const { return m_questions.at(row); }
    wxTextCtrl* AnswerBox(int row) const { return m_answers.at(row); }
    wxCheckBox* ShowAnswers() const { return m_showAnswers; }
    wxWindow* OkButton() const { return m_ok; }
    wxWindow* CancelButton() const { return m_cancel; }

private:
    // Puts the logic's rows into the controls (questions, answers, enabling, the red mark).
    void ShowRows();
    void ShowRow(int row);
    // The answer boxes again, masked or in clear, keeping their texts and states.
    void MakeAnswerBoxes(bool masked);
    void OnQuestion(int row);
    void OnOK();

    CSecurityQuestionsLogic& m_logic;
    wxStaticText* m_prompt = nullptr;
    wxFlexGridSizer* m_grid = nullptr;
    std::array<wxChoice*, kRows> m_questions{};
    std::array<wxTextCtrl*, kRows> m_answers{};
    wxCheckBox* m_showAnswers = nullptr;
    wxWindow* m_ok = nullptr;
    wxWindow* m_cancel = nullptr;
};
