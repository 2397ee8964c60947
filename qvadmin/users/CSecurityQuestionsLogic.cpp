/*
 * Runs the five question rows for three purposes: first set-up, editing and login recovery.
 * OnInitDialog loads the stored answers, SelectQuestion and SetAnswer take the person's changes,
 * and OnOK collects the filled rows, lets Store write them, and in recovery compares them with the
 * stored ones. Questions are known by number, 0 to 9, and the rows, the stored keys and the
 * written answers share that numbering. A recovering caller must read m_nAttempts as well as the
 * outcome.
 */
#include "qvadmin/users/CSecurityQuestionsLogic.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>
#include <cstdlib>

using QVFC::LString;
using QVFC::TPtr;

namespace loginui {

int Message(const std::string& text, unsigned flags, unsigned helpId)
{
    // The low four bits of the flags hold the button set. Without a user interface an OK/Cancel
    // question answers Cancel, so Store() deletes nothing unconfirmed; other boxes answer OK.
    IUIServices* ui = GetUIServices();
    // Without a user interface nothing is shown and the answer changes nothing.
    return ui ? ui->MessageBox(text, flags, helpId) : ((flags & 0xF) == XMB_OKCANCEL ? AdminIds::kIdCancel : AdminIds::kIdOk);
}

int StringMessage(unsigned id)
{
    const std::string text = id == 1223 ? SecurityQuestionsNotAnsweredText() : AdminString(id);
    return Message(text, XMB_OK, AdminIds::HelpIdOfString(id));
}

} // namespace loginui

std::string SecurityQuestionsNotAnsweredText()
{
    std::string address;
    QVFC::LRegKey key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Talmer Quorvane", false, false, true);
    LString value;
    // A missing key or value leaves the address empty, and the text then ends with a plain full
    // stop.
    if (key.IsOpen() && key.ReadString("SupportPageURL", value, ""))
        address = std::string(value);
    std::string text = AdminString(1223);
    if (address.empty())
        return text + ".";
    return text + "; please reference " + address + " for more information.";
}

CSecurityQuestionsLogic::CSecurityQuestionsLogic(CAdminDoc* doc, bool hasAnswers, int purpose, const LString& userName)
    : m_pDoc(doc), m_bHasAnswers(hasAnswers), m_nPurpose(purpose), m_strUserName(userName)
{
}

std::vector<std::string> CSecurityQuestionsLogic::Questions()
{
    std::vector<std::string> questions;
    // The position in this list is the question number: number 0 is string 107 and number 3 is
    // string 110. Adding a question means raising kQuestions too, or StoredQuestionNumber rejects
    // its number.
    for (unsigned id = 107; id <= 116; ++id)
        questions.push_back(AdminString(id));
    return questions;
}

std::string CSecurityQuestionsLogic::Prompt() const
{
    if (m_nPurpose == kRecover)
        return m_bHasAnswers ? kRecoveryPrompt : AdminString(102);
    // Setting or changing the answers: string 102 asks for answers that match, which there are
    // none of yet.
    return AdminString(103);
}

// "REPQ:3" gives 3. "REPQ:" has nothing after the colon, "REPQ:x" has no digits and "REPQ:12" is
// beyond the last number 9, so these give -1.
int CSecurityQuestionsLogic::StoredQuestionNumber(const LString& key)
{
    const std::string text(key);
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size())
        return -1;
    char* end = nullptr;
    const long number = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (end == text.c_str() + colon + 1 || number < 0 || number >= kQuestions)
        return -1;
    return static_cast<int>(number);
}

void CSecurityQuestionsLogic::OnInitDialog()
{
    for (Row& row : m_rows)
        row = Row{};
    m_storedAnswers.clear();
    TPtr<QVDB::IUserFactory> users = m_pDoc ? m_pDoc->GetUserFactory() : TPtr<QVDB::IUserFactory>();
    if (m_bHasAnswers && users) {
        try {
            users->GetSecurityQA(m_strUserName, m_storedAnswers);
        } catch (const QVDB::Exception& e) {
            // The stored answers are unknown: the window opens empty and the document tells
            // the lost connection.
            m_storedAnswers.clear();
            m_pDoc->OnRepositoryException(e);
        }
        // With three stored answers, rows 0 to 2 show their questions and rows 3 and 4 are blank
        // with the answer box disabled. Only editing fills in the old answers; recovery shows the
        // questions alone and locks them. A blank row can still be given a question when editing,
        // and SelectQuestion then enables its answer.
        for (int i = 0; i < kRows; ++i) {
            Row& row = m_rows[i];
            if (i < static_cast<int>(m_storedAnswers.size())) {
                row.question = StoredQuestionNumber(m_storedAnswers[i].m_strQuestion);
                if (m_nPurpose == kEdit)
                    row.answer = std::string(m_storedAnswers[i].m_strAnswer).substr(0, kMaxAnswer);
                if (m_nPurpose == kRecover)
                    row.questionEnabled = false;
            } else {
                row.question = -1;
                row.answerEnabled = false;
                if (m_nPurpose != kEdit)
                    row.questionEnabled = false;
            }
        }
    } else {
        // With no stored answers the rows start on questions 0 to 4, which avoids duplicates from
        // the outset.
        for (int i = 0; i < kRows; ++i)
            m_rows[i].question = i;
    }
}

bool CSecurityQuestionsLogic::SelectQuestion(int row, int question)
{
    // Several rows may have no question, so -1 is never a duplicate.
    for (int i = 0; i < kRows; ++i)
        if (i != row && question >= 0 && m_rows[i].question == question) {
            loginui::Message("Your question is already selected", XMB_OK | XMB_ICONINFORMATION, 0);
            return false;
        }
    Row& target = m_rows.at(row);
    target.question = question;
    // The old answer belonged to the previous question and must not be saved under the new one.
    target.answer.clear();
    target.mismatch = false;
    target.answerEnabled = question >= 0;
    return true;
}

void CSecurityQuestionsLogic::SetAnswer(int row, const std::string& text)
{
    Row& target = m_rows.at(row);
    target.answer = text.substr(0, kMaxAnswer);
    target.mismatch = false;
}

void CSecurityQuestionsLogic::Store(const std::vector<SSecurityAnswer>& entered, bool& stayOpen)
{
    stayOpen = false;
    TPtr<QVDB::IUserFactory> users = m_pDoc ? m_pDoc->GetUserFactory() : TPtr<QVDB::IUserFactory>();
    if (!users)
        return;
    // Inserts only, so it is used where no answers are stored or after they have been deleted.
    auto insertAll = [&] {
        for (const SSecurityAnswer& answer : entered)
            users->SetSecurityQ(answer.m_nUser, answer.m_strAnswer, LString(std::to_string(answer.m_nQuestion)));
    };
    if (m_nPurpose == kSetUp && !m_bHasAnswers) {
        insertAll();
        return;
    }
    // Recovery ends here, so answers typed to prove a login are never written.
    if (m_nPurpose != kEdit)
        return;
    std::vector<int> stored;
    // A stored key that cannot be read becomes -1.
    for (const auto& entry : m_storedAnswers)
        stored.push_back(StoredQuestionNumber(entry.m_strQuestion));
    const auto isEntered = [&](int question) {
        return std::any_of(entered.begin(), entered.end(),
                           [&](const SSecurityAnswer& answer) { return answer.m_nQuestion == question; });
    };
    // Stored 0, 1, 2 and entered 0, 1, 2, 5: the first three are updated and 5 is inserted.
    // Entered 0, 1, 5 instead: 2 is missing, so the person must confirm below before the stored
    // set is replaced. With nothing stored, all_of is true and everything is inserted.
    const bool keepsEveryStored = std::all_of(stored.begin(), stored.end(), isEntered);
    if (keepsEveryStored && entered.size() >= stored.size()) {
        for (const SSecurityAnswer& answer : entered) {
            const LString question(std::to_string(answer.m_nQuestion));
            if (std::find(stored.begin(), stored.end(), answer.m_nQuestion) != stored.end())
                users->UpdateSecurityQ(answer.m_nUser, answer.m_strAnswer, question);
            else
                users->SetSecurityQ(answer.m_nUser, answer.m_strAnswer, question);
        }
        return;
    }
    if (loginui::Message(AdminString(269), XMB_OKCANCEL, AdminIds::HelpIdOfString(269)) != AdminIds::kIdOk) {
        // Nothing has been written yet, so declining leaves the stored answers intact.
        stayOpen = true;
        return;
    }
    if (!m_userId.IsEmpty())
        users->DeleteSecurityQ(m_userId.ToInt());
    insertAll();
}

CSecurityQuestionsLogic::Outcome CSecurityQuestionsLogic::OnOK()
{
    TPtr<QVDB::IUserFactory> users = m_pDoc ? m_pDoc->GetUserFactory() : TPtr<QVDB::IUserFactory>();
    std::vector<SSecurityAnswer> entered;
    for (const Row& row : m_rows) {
        if (users) {
            TPtr<QVDB::IUser> user = users->FindByUsername(m_strUserName);
            // Must be set before the answers are collected, as each carries this identifier;
            // Store() also deletes by it, and CLoginLogic reads it after a recovery.
            m_userId = user ? user->GetIdent() : QVFC::LIdent();
        }
        // Blank answers are left out, so emptying a stored answer while editing counts as dropping
        // that question.
        if (!row.answer.empty())
            entered.push_back({m_userId.ToInt(), row.question, LString(row.answer)});
    }

    bool stayOpen = false;
    Store(entered, stayOpen);
    if (stayOpen)
        return Outcome::StayOpen;

    if (m_nPurpose == kRecover && m_bHasAnswers) {
        m_bAnswersMatch = true;
        for (int i = 0; i < kRows; ++i) {
            Row& row = m_rows[i];
            if (!row.answerEnabled || i >= static_cast<int>(m_storedAnswers.size()) ||
                row.question != StoredQuestionNumber(m_storedAnswers[i].m_strQuestion))
                continue;
            // Letter case is ignored, so "Rex" matches "rex". A blank answer to a question with a
            // stored answer is a mismatch.
            if (LString(row.answer).CompareNoCase(m_storedAnswers[i].m_strAnswer) != 0) {
                row.mismatch = true;
                m_bAnswersMatch = false;
            }
        }
        if (m_nAttempts < 3) {
            if (!m_bAnswersMatch) {
                // The first and second wrong tries raise the count to 1 and 2 and keep the dialog
                // open. The third makes it 3 and closes with CloseOk, so the count alone tells the
                // caller that recovery failed. OnInitDialog does not reset it.
                ++m_nAttempts;
                if (m_nAttempts < 3) {
                    loginui::Message(kRecoveryMismatch, XMB_OK, AdminIds::HelpIdOfString(200));
                    return Outcome::StayOpen;
                }
                // What 1223 goes on to say (whom to ask), after what happened.
                std::string text = SecurityQuestionsNotAnsweredText();
                const std::string first = "Security questions not answered.";
                // Only the opening sentence is replaced and the rest is kept; a text that begins
                // differently is shown unchanged.
                if (text.compare(0, first.size(), first) == 0)
                    text = kRecoveryFailed + text.substr(first.size());
                loginui::Message(text, XMB_OK, AdminIds::HelpIdOfString(1223));
                return Outcome::CloseOk;
            }
            for (Row& row : m_rows)
                row.mismatch = false;
        }
    }

    // When no stored answer was loaded, nothing was compared and m_bAnswersMatch is still true;
    // this check keeps such a blank recovery from closing with OK.
    if (entered.empty()) {
        loginui::StringMessage(104);
        return Outcome::StayOpen;
    }
    return Outcome::CloseOk;
}

CSecurityQuestionsLogic::Outcome CSecurityQuestionsLogic::OnCancel()
{
    for (Row& row : m_rows)
        row.mismatch = false;
    return Outcome::CloseCancel;
}

void CSecurityQuestionsLogic::OnHelp()
{
    if (IAdminWindows* ui = GetAdminWindows())
        ui->ShowHelpTopic(kHelpTopic);
}
