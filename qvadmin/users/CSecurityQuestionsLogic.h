#pragma once
// The security questions of one repository user (dialog 268, "Security Questions"): setting
// up answers, editing them from the user dialog, and checking them when an administrator
// recovers a forgotten login. The answers are user preferences that the user factory enciphers;
// this class sees them in clear and never logs them. The window shows five rows of a question
// box and an answer box, and forwards the person's changes here.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbUser.h"

#include <array>
#include <string>
#include <vector>

class CAdminDoc;

struct SSecurityAnswer {
    int32_t m_nUser = 0;
    int m_nQuestion = 0;
    QVFC::LString m_strAnswer;
};

class CSecurityQuestionsLogic : public IAdminDialogLogic {
public:
    enum Purpose { kSetUp = 1, kEdit = 2, kRecover = 3 };
    static constexpr int kRows = 5;
    static constexpr int kQuestions = 10;
    static constexpr size_t kMaxAnswer = 100;
    static constexpr unsigned kTemplateId = 268;
    static constexpr unsigned kHelpTopic = 3200;
    // The recovery checks every stored question: the texts say so (the stored strings asked
    // for "one or more" answers and ended with "not answered" after three wrong tries).
    static constexpr const char* kRecoveryPrompt =
        "Please answer all of your security questions; every answer must match the one you stored:";
    static constexpr const char* kRecoveryMismatch =
        "One or more answers do not match the answers you stored (letter case does not count). Please try again.";
    static constexpr const char* kRecoveryFailed = "Your answers did not match the stored answers three times.";

    CSecurityQuestionsLogic(CAdminDoc* doc, bool hasAnswers, int purpose, const QVFC::LString& userName);
    unsigned GetTemplateId() const override { return kTemplateId; }

    // The ten questions (strings 107 to 116), in their order.
    static std::vector<std::string> Questions();

    // Reads the stored answers and lays the rows out; repository exceptions reach the caller.
    void OnInitDialog();
    // Recovery: every stored answer is asked for (string 102 with none stored); set-up and edit:
    // string 103, the answers to enter.
    std::string Prompt() const;

    struct Row {
        int question = -1;        // -1: none chosen
        bool questionEnabled = true;
        bool answerEnabled = true;
        bool mismatch = false;    // the answer shows red
        std::string answer;
    };
    const Row& GetRow(int row) const { return m_rows.at(row); }

    // Choosing a question: refused ("Your question is already selected") when another row shows
    // it, the row keeping its question (false); else the answer is emptied and enabled.
    bool SelectQuestion(int row, int question);
    // Typing clears the row's mismatch mark; text beyond 100 characters is cut.
    void SetAnswer(int row, const std::string& text);

    enum class Outcome { StayOpen, CloseOk, CloseCancel };
    // Stores (set up, edit) or checks (recover) the answers; see the messages shown on the way.
    Outcome OnOK();
    Outcome OnCancel();
    void OnHelp();

    // After the run: the user's identifier (found on OK), the failed recoveries (3: failed).
    QVFC::LIdent m_userId;
    int m_nAttempts = 0;
    bool m_bAnswersMatch = false;

private:
    // The question number after the colon of a stored key ("REPQ:3"); -1 when there is none.
    static int StoredQuestionNumber(const QVFC::LString& key);
    void Store(const std::vector<SSecurityAnswer>& entered, bool& stayOpen);

    CAdminDoc* m_pDoc;
    bool m_bHasAnswers;
    int m_nPurpose;
    QVFC::LString m_strUserName;
    std::array<Row, kRows> m_rows;
    std::vector<QVDB::SSecurityQAEntry> m_storedAnswers;
};

// String 1223 with the installation's support address (the value "SupportPageURL" beside
// "PrivacyStatementURL" under HKEY_LOCAL_MACHINE\SOFTWARE\Quorvane\Talmer Quorvane); without
// one the sentence ends at the assistance.
std::string SecurityQuestionsNotAnsweredText();

// The message boxes of these dialogs: OK-only, the help id the string id.
namespace loginui {
int Message(const std::string& text, unsigned flags, unsigned helpId);
int StringMessage(unsigned id);
} // namespace loginui
