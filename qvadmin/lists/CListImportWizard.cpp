/*
 * Drives the import of users and groups from a list file: reading it, letting rows be picked, and
 * creating the picked ones in the repository. The source page parses the file into the shared
 * m_content, the selection page turns that into checked rows, and leaving that page creates users
 * first and groups second, because a group needs the identifiers of its new members. Parsing and
 * creating report into one message list inside m_content, and whether that list is empty decides
 * which page comes next. It is therefore emptied between the two. Notifications of a directory
 * import end in the same list and the same document refreshes.
 */
#include "qvadmin/lists/CListImportWizard.h"

#include "qvadmin/directory/CActiveDirectory.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/base/CBatchedTransaction.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/lists/CAdminDocListRepository.h"

#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>

namespace {

// Shared by the source page's read on opening and its write on Next, so the path typed once is
// offered the next time.
constexpr const char* kSettingsKey = "Software\\Quorvane\\Talmer Admin\\Settings";
// Users or groups made in one commit: a commit is a disk sync, and a batch this size holds the
// repository's writers back for a fraction of a second.
constexpr size_t kItemsPerCommit = 100;

// Every level other than kError reads as "Warning".
const char* LevelText(int level) { return level == SImListMessage::kError ? "Error" : "Warning"; }

// The format must hold exactly one %s, which takes the value: "Could not add the user %s" with
// "jdoe" gives "Could not add the user jdoe".
std::string Format(const char* format, const std::string& value)
{
    CString text;
    text.Format(format, value.c_str());
    return text.GetString();
}

} // namespace

// ---- the wizard ----

const CImListWizard::SPageInfo CImListWizard::kPages[kPageCount] = {
    {"Select the Import Source", 800, kSourceTemplate},
    {"Import Error Report", 900, kErrorReportTemplate},
    {"Select Groups/Users to Import", 1000, kSelectionTemplate},
    {"Group/User Import Summary of Errors", 1100, kSummaryTemplate},
    {"Group/User List Import", 1200, kSuccessTemplate},
    {"Select the Users to Import", 2900, kAdUsersTemplate},
    {"Select Default User Settings", 3000, kDefUserTemplate},
    {"Select the Groups to Import", 3100, kAdGroupsTemplate},
};

QVFC::LIdent CDocListImportCreator::CreateUser(const QVDB::SUserEntryEx& entry, const char* password, int role,
                                               const std::vector<QVDB::SPermissionEntry>& permissions,
                                               const char* extra)
{
    return m_doc.CreateUser(entry, password, role, permissions, extra);
}

QVFC::LIdent CDocListImportCreator::CreateQuarrel(const QVDB::SQuarrelEntry& entry)
{
    return m_doc.CreateQuarrel(entry);
}

// The document, creator and source are kept as references and must outlive the wizard. The pages
// are members declared before m_doc, m_creator and m_source, so they are built while those are
// still unset: a page constructor may store the wizard reference but not call through it. That is
// why m_defUser is handed the doc parameter itself.
CImListWizard::CImListWizard(CAdminDoc& doc, IListImportCreator& creator, ActiveDirectory::IAdPickerSource& source,
                             std::function<bool()> isAvailable)
    : m_page1(*this),
      m_page2(*this),
      m_page3(*this),
      m_page4(*this),
      m_page5(*this),
      m_adUsers(*this),
      m_defUser(*this, doc),
      m_adGroups(*this),
      m_doc(doc),
      m_creator(creator),
      m_source(source),
      m_isAvailable(std::move(isAvailable))
{
    // Directory accounts log in with their own credentials: no default password then.
    if (QVFC::TPtr<QVDB::IUserFactory> users = m_doc.GetUserFactory()) {
        // A repository error here is only logged: the wizard still opens, with the default
        // password left visible.
        try {
            if (!users->GetAuthDomain(false).empty())
                m_defUser.Child().SetHidePassword(true);
        } catch (const QVDB::Exception& e) {
            QVDB::LogException(e);
        }
    }
}

// Covers a wizard closed without an import, when the passwords read from the file are still held.
CImListWizard::~CImListWizard() { ForgetPasswords(); }

// The array must keep the order of kPages, because AddPagesTo pairs page and caption by index
// alone. An index of kPageCount or more gives null.
IWizardPageLogic* CImListWizard::PageLogic(size_t index)
{
    IWizardPageLogic* pages[kPageCount] = {&m_page1, &m_page2,   &m_page3,  &m_page4,
                                           &m_page5, &m_adUsers, &m_defUser, &m_adGroups};
    return index < kPageCount ? pages[index] : nullptr;
}

void CImListWizard::AddPagesTo(CWizardModel& model)
{
    for (size_t i = 0; i < kPageCount; ++i)
        model.AddPage(PageLogic(i), kPages[i].caption, kPages[i].helpId, kPages[i].templateId);
}

// Called after an import from the file and again by the destructor; a second call finds empty
// strings and changes nothing.
void CImListWizard::ForgetPasswords()
{
    for (auto& user : m_content.m_users) {
        // The fill has to come before clear(): afterwards the range is empty and nothing would be
        // overwritten.
        std::fill(user.m_strPassword.begin(), user.m_strPassword.end(), '\0');
        user.m_strPassword.clear();
    }
    CBaseUserChildDlgLogic& child = m_defUser.Child();
    // The confirmation holds the same secret as the password, so both are wiped.
    for (QVFC::LString* text : {&child.m_strPassword, &child.m_strConfirmPassword}) {
        std::fill(text->begin(), text->end(), '\0');
        text->clear();
    }
}

// A function given to the constructor replaces the real directory test entirely.
bool CImListWizard::IsDirectoryAvailable()
{
    if (m_isAvailable)
        return m_isAvailable();
    ActiveDirectory::CActiveDirectory directory;
    return directory.IsActiveDirectoryAvailable();
}

void CImListWizard::AddMessage(int level, int line, const std::string& text)
{
    SImListMessage message;
    message.m_nLevel = level;
    message.m_nLine = line;
    message.m_strText = text;
    m_content.m_messages.push_back(std::move(message));
}

// Without line numbers the line text stays empty rather than showing "0".
std::vector<SImListMessageRow> CImListWizard::MessageRows(bool withLine) const
{
    std::vector<SImListMessageRow> rows;
    for (const auto& message : m_content.m_messages)
        rows.push_back({withLine ? std::to_string(message.m_nLine) : std::string(), LevelText(message.m_nLevel),
                        message.m_strText});
    return rows;
}

// Messages can be present on success too, as warnings, so the caller looks at both the result and
// the message list.
bool CImListWizard::ParseListFile(const std::string& path)
{
    CAdminDocListRepository repository(m_doc);
    CImListFileReader reader(repository);
    try {
        return reader.ParseListFile(path, m_content);
    } catch (const QVDB::Exception& e) {
        // A repository that stopped answering while the file was checked: nothing is kept.
        m_doc.OnRepositoryException(e);
        // Clear must come before AddMessage, since the messages are part of m_content. In the
        // other order the error would be lost, and an empty list sends the source page straight to
        // the selection.
        m_content.Clear();
        AddMessage(SImListMessage::kError, 0, "The repository could not be read while checking the list file.");
        return false;
    }
}

// The count must equal the number of steps the caller will report, as it is the end of the bar's
// range. Callers must accept null and then run without status or Cancel.
std::unique_ptr<IProgressWindow> CImListWizard::OpenProgress(int count)
{
    IUIServices* ui = GetUIServices();
    std::unique_ptr<IProgressWindow> progress = ui ? ui->OpenProgressWindow("Cancel", true) : nullptr;
    if (progress) {
        progress->SetCaption(kProgressTitle);
        progress->SetRange(0, count);
        progress->SetStatus("");
    }
    return progress;
}

bool CImListWizard::HasAdUsersChecked() const
{
    for (size_t row = 0; row < m_adUsers.m_users.Count(); ++row)
        if (m_adUsers.m_users.IsChecked(row))
            return true;
    return false;
}

bool CImListWizard::HasAnythingToImport() const
{
    if (HasAdUsersChecked())
        return true;
    for (size_t row = 0; row < m_adGroups.m_groups.Count(); ++row)
        if (m_adGroups.m_groups.IsChecked(row))
            return true;
    return false;
}

// ---- IAdImportNotify ----

void CImListWizard::OnStatus(const CString& text)
{
    if (m_pProgress)
        m_pProgress->SetStatus(text.GetString());
}

// The count goes on without a window too, so the position is right whenever m_pProgress is set.
void CImListWizard::OnStep()
{
    ++m_nProgress;
    if (m_pProgress)
        m_pProgress->SetPos(m_nProgress);
}

void CImListWizard::OnUserAdded(const QVFC::LIdent& user) { m_doc.RefreshUser(user); }

// The text arrives ready to show, so the exception itself is not used. The error only joins the
// list, and control returns to the importer.
void CImListWizard::OnAddUserException(QVDB::Exception&, const CString& text)
{
    AddMessage(SImListMessage::kError, 0, text.GetString());
}

void CImListWizard::OnAddGroupException(QVDB::Exception&, const CString& text)
{
    AddMessage(SImListMessage::kError, 0, text.GetString());
}

void CImListWizard::OnUpdateGroupMembersException(QVDB::Exception&, const CString& text)
{
    AddMessage(SImListMessage::kError, 0, text.GetString());
}

void CImListWizard::OnGroupAdded(const QVFC::LIdent& group) { m_doc.RefreshQuarrel(group); }

// ---- source page ----

void CImListWizardPage1::OnInitDialog()
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, false, true);
    QVFC::LString path;
    key.ReadString(CImListWizard::kPathValue, path, "");
    m_wizard.m_strListImportPath = Util::StartPath(path);
    m_bAdAvailable = m_wizard.IsDirectoryAvailable();
    // Without a directory the file is the only source left, so it is preselected.
    if (!m_bAdAvailable)
        m_nSource = kSourceFile;
    m_strPath = m_wizard.m_strListImportPath;
}

// Set up only on the first showing, so that coming back from a later page keeps the chosen source
// and the typed path, and does not test the directory again.
void CImListWizardPage1::OnSetActive(CWizardModel& wizard)
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    wizard.SetButtons(CWizardModel::kNext);
}

std::string CImListWizardPage1::DirectoryText() const
{
    return m_bAdAvailable ? std::string(kDirectoryText) : std::string(kDirectoryText) + kUnavailableSuffix;
}

bool CImListWizardPage1::Browse()
{
    IAdminWindows* ui = GetAdminWindows();
    if (!ui)
        return false;
    // The dialog works on a copy, so a cancelled choice leaves the typed path as it was.
    std::string path = m_strPath;
    if (!ui->ChooseFile(false, kBrowseTitle, kBrowseFilter, "CSV", path))
        return false;
    m_strPath = path;
    return true;
}

// The result names the page to jump to. The directory branch leaves before the path is stored or
// the file read; with a file, no messages means the error report is skipped, and any message, even
// a warning, leads to it.
int CImListWizardPage1::OnWizardNext()
{
    if (m_nSource == kSourceDirectory)
        return CImListWizard::kAdUsersTemplate;
    m_wizard.m_strListImportPath = m_strPath;
    {
        // The path is stored before parsing, so a file with errors is remembered as well. The
        // block closes the key before the parse starts.
        QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, true);
        key.WriteString(CImListWizard::kPathValue, m_strPath.c_str());
    }
    m_wizard.m_bParseFailed = !m_wizard.ParseListFile(m_strPath);
    return m_wizard.Messages().empty() ? int(CImListWizard::kSelectionTemplate) : int(kDefault);
}

// ---- error report ----

void CImListWizardPage2::OnSetActive(CWizardModel& wizard)
{
    // After a fatal error only Back is offered, so the selection cannot be reached with a list
    // that failed to parse.
    wizard.SetButtons(m_wizard.m_bParseFailed ? CWizardModel::kBack : CWizardModel::kBack | CWizardModel::kNext);
    m_rows = m_wizard.MessageRows(true);
    m_strText = m_wizard.m_bParseFailed ? kFailedText : kWarningsText;
}

// ---- selection ----

void CImListWizardPage3::OnSetActive(CWizardModel& wizard)
{
    wizard.SetButtons(CWizardModel::kBack | CWizardModel::kNext);
    wizard.SetNextText("Finish");
    // The rows are rebuilt at each showing with everything checked, so earlier unchecking is lost.
    // Each row refers to its user or group by index, so m_content must not be reordered while the
    // rows are in use.
    m_rows.clear();
    const SImListContent& content = m_wizard.m_content;
    for (size_t i = 0; i < content.m_users.size(); ++i) {
        const SImListUser& user = content.m_users[i];
        m_rows.push_back({true, i, user.m_strUserName, user.m_strFirstName, user.m_strLastName, true});
    }
    for (size_t i = 0; i < content.m_groups.size(); ++i)
        m_rows.push_back({false, i, content.m_groups[i].m_strName, {}, {}, true});
}

// Mirrors the choice made on leaving the source page, so Back skips an error report that was never
// shown.
int CImListWizardPage3::OnWizardBack()
{
    return m_wizard.Messages().empty() ? CImListWizard::kSourceTemplate : CImListWizard::kErrorReportTemplate;
}

void CImListWizardPage3::SelectAll(bool checked)
{
    for (auto& row : m_rows)
        row.checked = checked;
}

// AddFromFile empties the messages first, so only those of the import count here. A cancelled
// import without messages goes to the success page, which then shows the cancelled text instead.
int CImListWizardPage3::OnWizardNext()
{
    AddFromFile();
    return m_wizard.Messages().empty() ? CImListWizard::kSuccessTemplate : CImListWizard::kSummaryTemplate;
}

std::string CImListWizardPage3::PhaseText(const char* phase, int done, int total, const std::string& name)
{
    return std::string(phase) + ": " + std::to_string(done) + " of " + std::to_string(total) + " (" + name + ")";
}

std::string SImListOutcome::CancelledText() const
{
    if (!cancelled)
        return {};
    // A firm's counts read with their thousands grouped: "3,500 users".
    auto grouped = [](int n) {
        // Commas go in from the right, so positions further left stay valid: "1234567" becomes
        // "1234,567" at 4 and "1,234,567" at 1. Three digits or fewer start at 0 or below and stay
        // unchanged.
        std::string digits = std::to_string(n);
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<size_t>(at), ",");
        return digits;
    };
    // Zero reads "no users", one reads "1 user", and larger counts take the plural.
    auto count = [&](int n, const char* one, const char* many) {
        return n == 0 ? std::string("no ") + many : grouped(n) + " " + (n == 1 ? one : many);
    };
    return "The import was cancelled: " + count(users, "user", "users") + " and " + count(groups, "group", "groups") +
           " were made.";
}

// Works in two phases, users then groups, each with its own batch and its own pair of bulk-change
// hints, all inside one document command. A failed item is logged and the loop goes on with the
// next.
void CImListWizardPage3::AddFromFile()
{
    // Warnings from parsing have been shown by now; left in place they would send a flawless
    // import to the summary of errors.
    m_wizard.ClearMessages();
    SImListOutcome& outcome = m_wizard.m_outcome;
    outcome = SImListOutcome();
    SImListContent& content = m_wizard.m_content;
    CAdminDoc& doc = m_wizard.Doc();
    const QVFC::TPtr<QVDB::IFactoryBuilder> builder = doc.GetFactoryBuilder();
    // Both phases share one progress range: with 30 users and 5 groups checked, count is 35, users
    // is 30 and the group phase shows its own total of 35 - 30 = 5.
    const int count = int(std::count_if(m_rows.begin(), m_rows.end(), [](const SRow& r) { return r.checked; }));
    const int users = int(std::count_if(m_rows.begin(), m_rows.end(), [](const SRow& r) { return r.checked && r.user; }));
    std::unique_ptr<IProgressWindow> progress = m_wizard.OpenProgress(count);
    int position = 0, done = 0;
    doc.BeginCommand();
    // The lists take each phase's rows at once at its end: shown per added user, a firm's list
    // re-sorted and redrew every row thousands of times.
    doc.UpdateAllViews(nullptr, eHintBulkChangeBegun);

    // A user is made only once its batch is committed: then the document reads it; a user
    // whose batch was lost is reported as not added and joins no group.
    {
        // The callback reports each user's final fate, which can come well after its creation. The
        // surrounding block ends the batch before the groups start, so every m_ident they read is
        // settled, including those of a last batch with fewer than kItemsPerCommit users.
        CBatchedTransaction batch(builder, kItemsPerCommit, [&](size_t index, bool committed) {
            SImListUser& user = content.m_users[index];
            if (committed) {
                doc.RefreshUser(user.m_ident);
                ++outcome.users;
                return;
            }
            user.m_ident = QVFC::LIdent();
            m_wizard.AddMessage(SImListMessage::kWarning, 0, Format("Could not add the user %s", user.m_strUserName));
        });
        for (const SRow& row : m_rows) {
            if (!row.checked || !row.user)
                continue;
            if (progress && progress->IsCancelled()) {
                outcome.cancelled = true;
                break;
            }
            SImListUser& user = content.m_users[row.index];
            std::vector<QVDB::SPermissionEntry> permissions;
            // Each flag that is set adds one "TM" entry; a user with no flag is created with an
            // empty permission list.
            for (const auto& [set, code] : {std::pair{user.m_bAdministrator, "ADM"},
                                            std::pair{user.m_bCanReplicate, "CXR"}, std::pair{user.m_bPowerEditor, "PED"}})
                if (set)
                    permissions.push_back({"TM", code, "", 3});
            QVDB::SUserEntryEx entry;
            entry.m_strFirstName = user.m_strFirstName;
            entry.m_strLastName = user.m_strLastName;
            entry.m_strUserName = user.m_strUserName;
            // Being barred from changing the password wins over having to change it: a user with
            // both gets 'X', not 'P'.
            entry.m_cState = !user.m_bCanChangePassword ? 'X' : user.m_bMustChangePassword ? 'P' : 'A';
            if (progress)
                progress->SetStatus(PhaseText("Adding users", ++done, users, user.m_strUserName));
            // Must precede the create, whose own transaction is meant to nest in the batch's.
            batch.Ready();
            try {
                // The creator's call is all or nothing by itself (the document's runs in a
                // transaction of its own, nested in the batch's).
                user.m_ident = m_wizard.Creator().CreateUser(entry, user.m_strPassword.c_str(), user.m_nUserType,
                                                             permissions, user.m_strV8Guid.c_str());
                // Only a user with an identifier enters the batch, and only batch entries are
                // refreshed and counted.
                if (!user.m_ident.IsEmpty())
                    batch.Add(row.index);
            } catch (const QVDB::Exception& e) {
                QVDB::LogException(e);
                // An empty identifier is what keeps this user out of its groups later.
                user.m_ident = QVFC::LIdent();
                m_wizard.AddMessage(SImListMessage::kWarning, 0,
                                    Format(e.ErrorCode() == 11 ? "The user %s already exists" : "Could not add the user %s",
                                           user.m_strUserName));
            }
            if (progress)
                progress->SetPos(++position);
        }
    }

    // Ending and restarting the bulk change lets the views show the new users before the groups
    // begin.
    doc.UpdateAllViews(nullptr, eHintBulkChangeEnded);
    doc.UpdateAllViews(nullptr, eHintBulkChangeBegun);
    // The number in the status text restarts for the groups, while position runs on: after 30
    // users the first group shows "1 of 5" and moves the bar to 31.
    done = 0;
    {
        // Holds the identifiers of groups whose own transaction committed, by index into m_groups.
        // Declared before the batch so that it still exists when the ending batch calls back.
        std::vector<QVFC::LIdent> made(content.m_groups.size());
        CBatchedTransaction batch(builder, kItemsPerCommit, [&](size_t index, bool committed) {
            if (committed) {
                doc.RefreshQuarrel(made[index]);
                ++outcome.groups;
            } else
                doc.ForgetCachedQuarrel(made[index]);
        });
        for (const SRow& row : m_rows) {
            if (!row.checked || row.user)
                continue;
            if (outcome.cancelled || (progress && progress->IsCancelled())) {
                outcome.cancelled = true;
                break;
            }
            const SImListGroup& group = content.m_groups[row.index];
            if (progress)
                progress->SetStatus(PhaseText("Adding groups", ++done, count - users, group.m_strName));
            batch.Ready();
            // Declared outside the try so that the check after it can recognise a group that was
            // created but not kept: ident is set while made is still empty.
            QVFC::LIdent ident;
            try {
                // Ties the group and its members together, so a failure while adding members takes
                // back this group alone and not the others in the batch.
                CAutoTransaction own(builder);
                QVDB::SQuarrelEntry entry;
                entry.m_strName = group.m_strName;
                entry.m_nType = 0;
                ident = m_wizard.Creator().CreateQuarrel(entry);
                // Members named from the repository, then those made from this file; a user whose
                // creation failed (or who was not checked) has no identifier and joins no group.
                std::vector<QVFC::LIdent> members = group.m_existingMembers;
                // Pending members are indexes into m_users. With pending 0 and 4, where user 4
                // already existed, only user 0 is added.
                for (size_t pending : group.m_pendingMembers)
                    if (pending < content.m_users.size() && !content.m_users[pending].m_ident.IsEmpty())
                        members.push_back(content.m_users[pending].m_ident);
                // A group without usable members is still created, just empty.
                if (!ident.IsEmpty() && !members.empty())
                    doc.AddQuarrelUsers(ident, members);
                // An empty identifier skips the commit. The identifier has to be in made before
                // batch.Add, because the callback reads it from there.
                if (!ident.IsEmpty() && own.Commit()) {
                    made[row.index] = ident;
                    batch.Add(row.index);
                }
            } catch (const QVDB::Exception& e) {
                QVDB::LogException(e);
                if (e.ErrorCode() == 11)
                    m_wizard.AddMessage(SImListMessage::kWarning, 0,
                                        Format("The group %s already exists", group.m_strName));
            }
            // A group rolled back with its own transaction leaves the cache its members' step
            // put it in.
            if (!ident.IsEmpty() && made[row.index].IsEmpty())
                doc.ForgetCachedQuarrel(ident);
            if (progress)
                progress->SetPos(++position);
        }
    }
    // Closes the group phase's bulk change while the command is still open; the progress window
    // goes next, and the passwords are wiped last, once no creation can need them.
    doc.UpdateAllViews(nullptr, eHintBulkChangeEnded);
    progress.reset();
    doc.EndCommand();
    m_wizard.ForgetPasswords();
}

// ---- summary of errors, success ----

void CImListWizardPage4::OnSetActive(CWizardModel& wizard)
{
    wizard.SetButtons(CWizardModel::kFinish);
    wizard.SetFinishText("Close");
    m_rows = m_wizard.MessageRows(false);
    m_strCancelled = m_wizard.m_outcome.CancelledText();
}

void CImListWizardPage5::OnSetActive(CWizardModel& wizard)
{
    // This page also follows a cancelled import that met no errors, so the success text may not be
    // taken for granted.
    m_strText = m_wizard.m_outcome.cancelled ? m_wizard.m_outcome.CancelledText() : std::string(kText);
    wizard.ShowNavigation(false);
    wizard.SetCancelText("&Close");
}
