// The administrator's login and the security questions over the seeded repository on every
// engine: the refusal cycle, the checks a recovered login passes too, the audit sessions, and
// the answers stored, edited and checked.
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/users/CLoginLogic.h"
#include "repositorydb/objects/AdminAuditRows.h"
#include "qvadmin/users/CSecurityPopupLogic.h"
#include "qvadmin/users/CSecurityQuestionsLogic.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

using QVFC::LString;
using Outcome = CLoginLogic::Outcome;
using QOutcome = CSecurityQuestionsLogic::Outcome;

namespace {

// Runs each modal dialog through a script function (by its template) and answers its end code.
class DrivingDocUI : public admintest::CScriptedAdminWindows {
public:
    // Without a script every dialog ends as cancelled, so a test that sets no m_drive still gets
    // past any dialog the login opens.
    int DoModal(IAdminDialogLogic& dialog) override
    {
        // The call is recorded before the script runs, so a dialog opened from within the script
        // is listed after its opener. Tests read the template back as the call's number.
        m_calls.push_back({"DoModal", "", dialog.GetTemplateId(), {}});
        return m_drive ? m_drive(dialog) : AdminIds::kIdCancel;
    }
    std::function<int(IAdminDialogLogic&)> m_drive;
};

using Answers = std::map<int, std::string>; // by question number

// The row that shows the question; -1 when none does.
int RowOf(const CSecurityQuestionsLogic& questions, int question)
{
    // A question's number is not its row: with answers stored for 3, 5 and 8, those questions fill
    // the first rows, so tests look the row up instead of assuming it.
    for (int row = 0; row < CSecurityQuestionsLogic::kRows; ++row)
        if (questions.GetRow(row).question == question)
            return row;
    return -1;
}

void Answer(CSecurityQuestionsLogic& questions, const Answers& answers)
{
    // The result of RowOf goes straight to SetAnswer, -1 included, so a set of answers should name
    // only questions that the dialog shows at that moment.
    for (const auto& [question, text] : answers)
        questions.SetAnswer(RowOf(questions, question), text);
}

// Answers a recovery with each set of answers in turn, pressing OK until the dialog closes or
// the sets run out.
int AnswerRecovery(IAdminDialogLogic& dialog, const std::vector<Answers>& tries)
{
    // One script serves whatever dialog comes up; one that is not the questions dialog is answered
    // with Cancel.
    auto* questions = dynamic_cast<CSecurityQuestionsLogic*>(&dialog);
    if (!questions)
        return AdminIds::kIdCancel;
    // DoModal shows no window here, so the script itself has to initialise the dialog before rows
    // can be searched or filled.
    questions->OnInitDialog();
    for (const auto& answers : tries) {
        Answer(*questions, answers);
        // All sets go to the same dialog object, so its count of wrong attempts builds up from one
        // set to the next.
        if (questions->OnOK() == QOutcome::CloseOk)
            return AdminIds::kIdOk;
    }
    return AdminIds::kIdCancel;
}

} // namespace

// Holds one document per test over the base fixture's builder, with scripted message boxes and
// dialogs. Tests run the logic classes directly and then check three things: the boxes shown, the
// dialogs opened and the rows left in the repository.
class AdminLogin : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        // A skip or a failed ASSERT in the base's SetUp only returns from that function, so it is
        // checked here before the builder is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        ASSERT_TRUE(m_doc->LoadBusinessId());
    }
    void TearDown() override
    {
        // The document works with the base's builder and therefore goes first.
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }
    // The sessions of this computer (where the audit rows look for them).
    long Sessions(const char* kind)
    {
        // Counts every session of that kind on this machine so far, so numbers add up within a
        // test. An unknown kind makes the subquery NULL, which matches no row and gives 0.
        return BuilderScalar(std::string("SELECT count(*) FROM QVAUDITSESSION WHERE AS_APP_LOGIN = (SELECT EC_ID FROM "
                                         "QVEVENTCATEGORY WHERE EC_SNAME = '") +
                             kind + "') AND AS_CLIENTMACHINE = '" + NGDB::AuditHostName() + "'");
    }
    std::vector<unsigned> MessageIds()
    {
        // Help ids in the order the boxes appeared, since the start of the test or the last
        // ClearCalls.
        std::vector<unsigned> ids;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            ids.push_back(call.helpId);
        return ids;
    }
    // Stores answers for questions 3, 5 and 8 of the user.
    void StoreAnswers(const QVFC::LIdent& user)
    {
        // The first element spells out std::pair so that the list has a type; the plain braces
        // after it convert to that type. The question number is passed as text and comes back from
        // Stored as, for example, "REPQ:3".
        for (auto [question, answer] : {std::pair{3, "Rex"}, {5, "Lyon"}, {8, "Smith"}})
            Users()->SetSecurityQ(user.ToInt(), answer, LString(std::to_string(question)));
    }
    std::vector<std::pair<std::string, std::string>> Stored(const char* name)
    {
        std::vector<QVDB::SSecurityQAEntry> list;
        Users()->GetSecurityQA(name, list);
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& entry : list)
            out.emplace_back(entry.m_strQuestion, entry.m_strAnswer);
        // Sorted so that comparisons do not depend on the order the repository returns. The order
        // is that of text, so "REPQ:10" would come before "REPQ:9".
        std::sort(out.begin(), out.end());
        return out;
    }

    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    DrivingDocUI m_docUI;
    std::unique_ptr<CAdminDoc> m_doc;
};

TEST_P(AdminLogin, RefusalsCycleAndNeverTellWhichCheckFailed)
{
    CLoginLogic login(m_doc.get(), "Repo", true);
    login.OnInitDialog();
    EXPECT_EQ(login.Caption(), "Administrator login for Repo");
    // wrong password, inactive user, not an administrator, unknown user (names compare without
    // regard to case, as the repository's columns do: "admin" is Admin)
    const std::vector<std::pair<const char*, const char*>> tries = {
        {"Admin", "wrong"}, {"ivan", "pw-ivan"}, {"alice", "pw-alice"}, {"nobody", "x"}};
    // One login object takes all four tries, because the refusals are counted across them.
    for (auto [name, password] : tries) {
        login.m_strUsername = name;
        login.m_strPassword = password;
        EXPECT_EQ(login.OnLogin(), Outcome::StayOpen) << name;
        // A refusal clears the password but keeps the name for the next try.
        EXPECT_TRUE(login.m_strPassword.empty()) << name;
        EXPECT_EQ(std::string(login.m_strUsername), name);
    }
    // The id follows the position, not the reason: the third refusal in a row shows 1223 and the
    // fourth starts again at 61459. Alice gets 1223 only because she is third; refused first,
    // after a recovery, she gets 61459.
    EXPECT_EQ(MessageIds(), (std::vector<unsigned>{61459, 61459, 1223, 61459}));
    EXPECT_TRUE(login.m_userId.IsEmpty());
    EXPECT_EQ(Sessions("VRTAD"), 0);
}

TEST_P(AdminLogin, AnAdministratorComesInAndTheApplicationNameChoosesTheAudit)
{
    // The expected counts are running totals over the three logins: "rostawel" adds a VRTAD
    // session, "pelvorant" adds a CMOV one, and "other" adds neither, leaving both at 1.
    for (auto [application, admin, mover] :
         {std::tuple{"rostawel", 1L, 0L}, {"pelvorant", 1L, 1L}, {"other", 1L, 1L}}) {
        CLoginLogic login(m_doc.get(), "Repo", true, application);
        login.OnInitDialog();
        login.m_strUsername = "Admin";
        login.m_strPassword = "pw-Admin";
        EXPECT_EQ(login.OnLogin(), Outcome::CloseOk) << application;
        EXPECT_EQ(login.m_userId, m_admin);
        EXPECT_FALSE(login.m_bBySecurityQuestions);
        EXPECT_EQ(Sessions("VRTAD"), admin) << application;
        EXPECT_EQ(Sessions("CMOV"), mover) << application;
    }
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());
}

TEST_P(AdminLogin, TheReminderComesUntilTheAdministratorSaysNotAgain)
{
    m_docUI.m_drive = [](IAdminDialogLogic& dialog) {
        auto* popup = dynamic_cast<CSecurityPopupLogic*>(&dialog);
        if (!popup)
            return int(AdminIds::kIdCancel);
        popup->m_bDontShowAgain = true;
        return popup->OnNo();
    };
    // Each run builds a new login, so the second can know of the choice only from what the first
    // run's popup stored.
    for (int run = 0; run < 2; ++run) {
        CLoginLogic login(m_doc.get(), "Repo", true);
        login.OnInitDialog();
        EXPECT_TRUE(login.OffersForgotPassword());
        login.m_strUsername = "Admin";
        login.m_strPassword = "pw-Admin";
        EXPECT_EQ(login.OnLogin(), Outcome::CloseOk);
    }
    // One dialog over both runs: the first login showed the reminder, the second did not.
    ASSERT_EQ(m_docUI.m_calls.size(), 1u);
    EXPECT_EQ(m_docUI.m_calls[0].number, CSecurityPopupLogic::kTemplateId);
}

TEST_P(AdminLogin, WithoutVerificationLoginOnlyEndsTheDialog)
{
    // With verification off the login gets by without a document, hence the null pointer.
    CLoginLogic login(nullptr, "Old", false);
    login.OnInitDialog();
    EXPECT_FALSE(login.OffersForgotPassword());
    login.m_strUsername = "someone";
    login.m_strPassword = "secret";
    EXPECT_EQ(login.OnLogin(), Outcome::CloseOk);
    // Unlike after a refusal, the password stays in place for the caller to read.
    EXPECT_EQ(std::string(login.m_strPassword), "secret");
    EXPECT_EQ(Sessions("VRTAD"), 0);
}

TEST_P(AdminLogin, ForgotPasswordAsksForANameAndForStoredAnswers)
{
    CLoginLogic login(m_doc.get(), "Repo", true);
    login.OnInitDialog();
    EXPECT_EQ(login.OnForgotPassword(), Outcome::StayOpen);
    login.m_strUsername = "Admin";
    EXPECT_EQ(login.OnForgotPassword(), Outcome::StayOpen);
    const auto boxes = m_ui.CallsOf("MessageBox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Please enter your username");
    EXPECT_EQ(boxes[1].helpId, 1223u);
    // Neither the missing name nor the missing answers get as far as opening the questions dialog.
    EXPECT_TRUE(m_docUI.m_calls.empty());
}

TEST_P(AdminLogin, RecoveredLoginsPassTheSameChecksAndAreAudited)
{
    StoreAnswers(m_admin);
    StoreAnswers(m_ivan);
    StoreAnswers(m_alice);
    // The answers differ from the stored ones in case only, so this also shows that the check
    // ignores case.
    m_docUI.m_drive = [](IAdminDialogLogic& dialog) { return AnswerRecovery(dialog, {{{3, "rex"}, {5, "LYON"}, {8, "smith"}}}); };
    // Admin comes last because sessions add up: an admitted login before the others would leave 1
    // where they expect 0.
    for (auto [name, admitted] : {std::pair{"ivan", false}, {"alice", false}, {"Admin", true}}) {
        m_ui.ClearCalls();
        CLoginLogic login(m_doc.get(), "Repo", true);
        login.OnInitDialog();
        login.m_strUsername = name;
        EXPECT_EQ(login.OnForgotPassword(), admitted ? Outcome::CloseOk : Outcome::StayOpen) << name;
        EXPECT_EQ(login.m_bBySecurityQuestions, admitted) << name;
        EXPECT_EQ(MessageIds(), admitted ? std::vector<unsigned>{} : std::vector<unsigned>{61459}) << name;
        EXPECT_EQ(Sessions("VRTAD"), admitted ? 1 : 0) << name;
        if (admitted) {
            EXPECT_EQ(login.m_userId, m_admin);
        }
    }
}

TEST_P(AdminLogin, ThreeWrongRecoveriesEndTheQuestionsWithoutALogin)
{
    StoreAnswers(m_admin);
    m_docUI.m_drive = [](IAdminDialogLogic& dialog) {
        // Each set has just one wrong answer, at a different question each time, so a single
        // mismatch is enough to fail a try.
        return AnswerRecovery(dialog, {{{3, "x"}, {5, "Lyon"}, {8, "Smith"}},
                                       {{3, "Rex"}, {5, "y"}, {8, "Smith"}},
                                       {{3, "Rex"}, {5, "Lyon"}, {8, "z"}}});
    };
    CLoginLogic login(m_doc.get(), "Repo", true);
    login.OnInitDialog();
    login.m_strUsername = "Admin";
    EXPECT_EQ(login.OnForgotPassword(), Outcome::StayOpen);
    // The first two failures show 200 and leave the dialog open; the third shows 1223 and ends the
    // recovery.
    EXPECT_EQ(MessageIds(), (std::vector<unsigned>{200, 200, 1223}));
    // The texts say what the check does and what happened.
    const auto boxes = m_ui.CallsOf("MessageBox");
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ(CSecurityQuestionsLogic::kRecoveryMismatch, boxes[0].text);
    // rfind with position 0 tests whether the text starts with the constant; more text follows it.
    EXPECT_EQ(0u, boxes[2].text.rfind(CSecurityQuestionsLogic::kRecoveryFailed, 0)) << boxes[2].text;
    EXPECT_NE(std::string::npos, boxes[2].text.find("contact another Tavrel administrator")) << boxes[2].text;
    EXPECT_TRUE(login.m_userId.IsEmpty());
}

TEST_P(AdminLogin, RecoveryMarksTheWrongAnswerUntilItIsTypedAgain)
{
    StoreAnswers(m_admin);
    CSecurityQuestionsLogic questions(m_doc.get(), true, CSecurityQuestionsLogic::kRecover, "Admin");
    questions.OnInitDialog();
    EXPECT_EQ(questions.Prompt(), CSecurityQuestionsLogic::kRecoveryPrompt) << "every answer is checked";
    const int lyon = RowOf(questions, 5);
    ASSERT_GE(lyon, 0);
    EXPECT_FALSE(questions.GetRow(lyon).questionEnabled);
    EXPECT_TRUE(questions.GetRow(lyon).answer.empty()); // never shown in recovery
    // Only three answers are stored, so the fourth row has no question to answer.
    EXPECT_FALSE(questions.GetRow(3).answerEnabled);
    Answer(questions, {{3, "REX"}, {5, "Paris"}, {8, "smith"}});
    EXPECT_EQ(questions.OnOK(), QOutcome::StayOpen);
    EXPECT_FALSE(questions.GetRow(RowOf(questions, 3)).mismatch);
    EXPECT_TRUE(questions.GetRow(lyon).mismatch);
    // "Lyo" is still wrong, yet the mark goes: typing clears it, and the answer is compared again
    // only on OK.
    questions.SetAnswer(lyon, "Lyo");
    EXPECT_FALSE(questions.GetRow(lyon).mismatch);
    questions.SetAnswer(lyon, "lyon");
    EXPECT_EQ(questions.OnOK(), QOutcome::CloseOk);
    // Only the failed OK counts as an attempt; the successful one adds nothing.
    EXPECT_EQ(questions.m_nAttempts, 1);
    EXPECT_EQ(questions.m_userId, m_admin);
}

TEST_P(AdminLogin, SetUpStoresTheAnswersGivenAndNeedsOne)
{
    CSecurityQuestionsLogic questions(m_doc.get(), false, CSecurityQuestionsLogic::kSetUp, "alice");
    questions.OnInitDialog();
    // The answers are being set, not checked.
    EXPECT_EQ(questions.Prompt(), "Please enter the answers to one or more questions:");
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(questions.GetRow(row).question, row);
    // With all answers empty, OK is refused with box 104 and nothing closes.
    EXPECT_EQ(questions.OnOK(), QOutcome::StayOpen);
    EXPECT_EQ(MessageIds(), (std::vector<unsigned>{104}));
    // Row 2 cannot take row 1's question.
    EXPECT_FALSE(questions.SelectQuestion(1, 0));
    // Rows count from 0 in these calls, so row 1 is the second one. The refused choice leaves its
    // question as it was.
    EXPECT_EQ(questions.GetRow(1).question, 1);
    EXPECT_TRUE(questions.SelectQuestion(1, 9));
    questions.SetAnswer(1, "Sam");
    questions.SetAnswer(4, "Marlowe");
    EXPECT_EQ(questions.OnOK(), QOutcome::CloseOk);
    // Only answered rows are stored, each under the question it shows: row 1 under 9, row 4 under
    // its initial 4.
    EXPECT_EQ(Stored("alice"), (std::vector<std::pair<std::string, std::string>>{{"REPQ:4", "Marlowe"}, {"REPQ:9", "Sam"}}));
}

TEST_P(AdminLogin, EditingUpdatesInsertsAndAsksBeforeDropping)
{
    StoreAnswers(m_alice);
    using Stored3 = std::vector<std::pair<std::string, std::string>>;
    {
        // the same three questions changed, and a fourth added: no question asked
        CSecurityQuestionsLogic questions(m_doc.get(), true, CSecurityQuestionsLogic::kEdit, "alice");
        questions.OnInitDialog();
        // Editing shows the stored answers, which recovery keeps hidden.
        EXPECT_EQ(questions.GetRow(RowOf(questions, 5)).answer, "Lyon");
        EXPECT_FALSE(questions.GetRow(3).answerEnabled);
        EXPECT_TRUE(questions.GetRow(3).questionEnabled);
        questions.SetAnswer(RowOf(questions, 3), "Fido");
        // The fourth row's answer is disabled until a question is chosen, so the choice comes
        // before the text.
        EXPECT_TRUE(questions.SelectQuestion(3, 1));
        questions.SetAnswer(3, "Rome");
        EXPECT_EQ(questions.OnOK(), QOutcome::CloseOk);
        EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());
        EXPECT_EQ(Stored("alice"),
                  (Stored3{{"REPQ:1", "Rome"}, {"REPQ:3", "Fido"}, {"REPQ:5", "Lyon"}, {"REPQ:8", "Smith"}}));
    }
    {
        // one answer cleared: string 269; Cancel keeps everything, OK replaces the answers
        CSecurityQuestionsLogic questions(m_doc.get(), true, CSecurityQuestionsLogic::kEdit, "alice");
        questions.OnInitDialog();
        questions.SetAnswer(RowOf(questions, 8), "");
        // The answers are used in turn: the first OK meets Cancel, the second meets OK.
        m_ui.ScriptMessageBoxAnswers({AdminIds::kIdCancel, AdminIds::kIdOk});
        EXPECT_EQ(questions.OnOK(), QOutcome::StayOpen);
        EXPECT_EQ(Stored("alice").size(), 4u);
        // The dialog still holds the cleared answer, so pressing OK again asks the same question
        // without any retyping.
        EXPECT_EQ(questions.OnOK(), QOutcome::CloseOk);
        EXPECT_EQ(MessageIds(), (std::vector<unsigned>{269, 269}));
        EXPECT_EQ(Stored("alice"), (Stored3{{"REPQ:1", "Rome"}, {"REPQ:3", "Fido"}, {"REPQ:5", "Lyon"}}));
    }
}

TEST_P(AdminLogin, PopupYesSetsUpOnlyForAUserWithoutAnswers)
{
    // The questions dialog is cancelled, yet OnYes still answers kIdOk below.
    m_docUI.m_drive = [](IAdminDialogLogic&) { return int(AdminIds::kIdCancel); };
    CSecurityPopupLogic popup(m_doc.get(), "Admin");
    EXPECT_EQ(popup.OnYes(), AdminIds::kIdOk);
    StoreAnswers(m_admin);
    popup.m_bDontShowAgain = true;
    EXPECT_EQ(popup.OnYes(), AdminIds::kIdOk);
    // One dialog for two presses of Yes: once answers are stored, the second press opens nothing.
    ASSERT_EQ(m_docUI.m_calls.size(), 1u);
    EXPECT_EQ(m_docUI.m_calls[0].number, CSecurityQuestionsLogic::kTemplateId);
    // The default passed is 0, so the 1 must come from the stored choice; Yes saves it as well as
    // No.
    EXPECT_EQ(m_doc->GetDontShowCBStatus(m_admin.ToInt(), CSecurityPopupLogic::kOptionName, 0), 1);
}

// TEST_P bodies run only once instantiated; this line does that for the engines.
TAVREL_ENGINE_SUITE(AdminLogin);
