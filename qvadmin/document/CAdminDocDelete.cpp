// The delete commands of the document: one case, group or user with everything linked to it,
// and the bulk forms over a selection.
#include "qvadmin/document/CAdminDoc.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinFileAttributes.h"
#include "repositorydb/model/QvdbException.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"
#include "platform/win/XOSPath.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDocBulk.h"
#include "repositorydb/model/QvdbException.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

using AdminBulk::CCommandSpan;
using AdminBulk::SWalk;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

constexpr int kMissing = 9; // what is gone already is not listed
constexpr bool kAfter = false;

void ShowMessage(unsigned id, const std::string& text, unsigned flags = XMB_OK | XMB_ICONEXCLAMATION)
{
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, flags, AdminIds::HelpIdOfString(id));
}

void ShowMessage(unsigned id)
{
    ShowMessage(id, AdminString(id));
}

bool Ask(unsigned id)
{
    IUIServices* ui = GetUIServices();
    return ui && ui->MessageBox(AdminString(id), XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2, AdminIds::HelpIdOfString(id)) ==
                     AdminIds::kIdYes;
}

// What the file system holds of a stored path (Windows forms mapped first).
bool IsOnDisk(const std::string& path, bool folder)
{
    std::string os;
    if (path.empty() || !XOSPath(path, os) || os.empty())
        return false;
    return folder ? GetFileAttributes(os.c_str()) == FILE_ATTRIBUTE_DIRECTORY : IsRegularFile(os.c_str());
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Whether the person may remove the entry: on POSIX that is write access to the folder that
// holds it. Whether a program holds the file is asked apart, by its lock.
bool MayRemove(const std::string& osPath)
{
    const std::filesystem::path parent = std::filesystem::path(osPath).parent_path();
    return access(parent.empty() ? "." : parent.c_str(), W_OK | X_OK) == 0;
}

// The folder, and every folder below it, may have its entries removed.
bool MayRemoveTree(const std::string& osFolder)
{
    if (!MayRemove(osFolder) || access(osFolder.c_str(), W_OK | X_OK) != 0)
        return false;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(osFolder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error) && access(it->path().c_str(), W_OK | X_OK) != 0)
            return false;
    }
    return !error;
}

std::string OsPathOf(const std::string& path)
{
    std::string os;
    return XOSPath(path, os) ? os : std::string();
}

const char* ExistsText(bool exists)
{
    return exists ? "exists" : "does not exist";
}

// A selection whose nameless entries are listed as "<Unknown>".
CEntitySelection Named(const CEntitySelection& selection)
{
    CEntitySelection named = selection;
    for (auto& [ident, item] : named)
        if (item.m_strName.empty())
            item.m_strName = "<Unknown>";
    return named;
}

} // namespace

bool CAdminDoc::DeleteCase(const LIdent& caseIdent)
{
    CXLogPPDebug("bool CAdminDoc::DeleteCase(QVFC::LIdent)");
    QVDB::SCaseEntry* cached = GetCaseEntry(caseIdent);
    if (!cached) {
        CXLogPPInfo("Failed to find the Case Entry");
        return false;
    }
    const LString caseName = cached->m_strName;
    TPtr<QVDB::ICase> theCase = m_pCaseFactory ? m_pCaseFactory->FindByUID(caseIdent) : TPtr<QVDB::ICase>();
    if (!theCase) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get a pointer to the case");
        return false;
    }
    TPtr<QVDB::IUser> admin = m_pUserFactory ? m_pUserFactory->FindByUID(m_adminUserId) : TPtr<QVDB::IUser>();
    if (!admin) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get a user");
        return false;
    }
    ICaseManagementServices* management = GetCaseManagementServices();
    if (!management) {
        // The command is greyed without case management, which holds the case lock.
        CXLOG_REPORT(CXLOG_ERROR, "No case management to take the case exclusively");
        return false;
    }
    std::unique_ptr<IExclusiveCaseLock> caseLock = management->NewExclusiveCaseLock(*this, theCase);
    if (!caseLock || !caseLock->Lock(true))
        return false;

    const std::string path = theCase->GetLocation();
    const std::string catalog = theCase->GetCatalog();
    const std::string folder = FolderOf(path);
    CXLogPPInfoF("The case files are at '%s'", path.c_str());
    const bool fileExists = IsOnDisk(path, false);
    const bool folderExists = !folder.empty() && IsOnDisk(folder, true);
    CXLogPPInfoF("Case file '%s' %s", path.c_str(), ExistsText(fileExists));
    CXLogPPInfoF("Case directory '%s' %s", folder.c_str(), ExistsText(folderExists));

    if (!fileExists && !folderExists && !Ask(AdminIds::kStrCaseFilesMissing))
        return false;

    const bool fileDeletable = !fileExists || MayRemove(OsPathOf(path));
    const bool folderDeletable = !folderExists || MayRemoveTree(OsPathOf(folder));
    if (!fileDeletable || !folderDeletable) {
        CXLogPPErrorF("Cannot delete case file '%s'", path.c_str());
        CXLogPPErrorF("Cannot delete case folder '%s' and all of its contents", folder.c_str());
        ShowMessage(AdminIds::kStrCaseFilesLocked);
        return false;
    }

    // The case file is held for reading with everyone else locked out until the repository
    // row is gone, which also proves that no other program has it open. Here that is the
    // advisory whole-file lock other programs of this system take, weaker than the share modes
    // of Windows: a program that takes no lock is not kept out.
    WinFd held;
    if (fileExists) {
        CXLogPPInfo("Case file and folder exist and we have permission to delete them");
        const std::string os = OsPathOf(path);
        if (!os.empty())
            held = WinFd(open(os.c_str(), O_RDONLY | O_CLOEXEC));
        if (held.Valid() && !LockFileFd(held.Get(), FileLockKind::Exclusive, FileLockWait::Try))
            held = WinFd();
        if (!held.Valid()) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to lock the case file");
            const unsigned id = IsOnDisk(path, false) ? AdminIds::kStrCaseInUse : AdminIds::kStrCaseFileGone;
            std::string text = AdminString(id);
            const std::string tag = "%CASENAME%";
            if (const size_t at = text.find(tag); at != std::string::npos)
                text.replace(at, tag.size(), caseName);
            ShowMessage(id, text);
            return false;
        }
    }

    try {
        CAutoTransaction transaction(GetFactoryBuilder());
        std::vector<QVDB::SUserEntry> users;
        theCase->GetUsers(users, 0);
        for (const QVDB::SUserEntry& user : users)
            theCase->RemoveUser(user.m_ident);
        CXLogPPInfo("Removed all users from the case");
        std::vector<QVDB::SQuarrelEntry> groups;
        theCase->GetQuarrels(groups);
        for (const QVDB::SQuarrelEntry& group : groups)
            theCase->RemoveQuarrel(group.m_ident);
        CXLogPPInfo("Removed all groups from the case");
        if (!theCase->Delete() || !transaction.Commit()) {
            CXLOG_REPORT(CXLOG_ERROR, "The case could not be deleted from the Repository");
            ShowMessage(AdminIds::kStrCaseNotDeleted);
            return false;
        }
        CXLogPPInfo("Deleted case from the Repository");
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        ShowMessage(AdminIds::kStrCaseNotDeleted);
        return false;
    }
    auto entry = m_mapCases.find(caseIdent);
    if (entry != m_mapCases.end()) {
        UpdateAllViews(nullptr, eHintCaseRemoved, &entry->second);
        m_mapCases.erase(caseIdent); // by key: a view told of the removal may have changed the map
    }
    CXLogPPInfo("Updated all views to reflect removal of case");

    // The files go only now that the row is gone for good. A case whose file had gone already
    // still has its folder, found deletable above: it goes as well.
    // Without either, the database the repository names still goes: left on its server, its
    // name could not be used again.
    if (held.Valid() || folderExists || !catalog.empty()) {
        held = WinFd();
        QVDB::SConnect* connect = GetSConnect();
        management->DeleteProject(path, catalog, connect ? std::string(connect->GetFormattedHost(true, true)) : std::string());
    }
    CXLogPPInfo("Case fully deleted");
    return true;
}

bool CAdminDoc::DeleteQuarrel(const LIdent& groupIdent)
{
    CXLogPPDebug("bool CAdminDoc::DeleteQuarrel(QVFC::LIdent)");
    if (!GetQuarrelEntry(groupIdent))
        return false;
    try {
        TPtr<QVDB::IQuarrel> group =
            m_pQuarrelFactory ? m_pQuarrelFactory->FindByUID(groupIdent) : TPtr<QVDB::IQuarrel>();
        if (!group)
            return false;
        CAutoTransaction transaction(GetFactoryBuilder());
        std::vector<QVDB::SUserEntry> users;
        group->GetUsers(users);
        for (const QVDB::SUserEntry& user : users)
            group->RemoveUser(user.m_ident);
        std::vector<QVDB::SCaseEntry> cases;
        group->GetCases(cases);
        for (const QVDB::SCaseEntry& theCase : cases)
            group->RemoveCase(theCase.m_ident);
        if (!group->Delete() || !transaction.Commit()) {
            CXLogPPErrorF("The group %s could not be deleted", group->GetName().c_str());
            ShowMessage(AdminIds::kStrGroupNotDeleted);
            return false;
        }
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        ShowMessage(AdminIds::kStrGroupNotDeleted);
        return false;
    }
    ForgetCachedQuarrel(groupIdent);
    return true;
}

void CAdminDoc::ForgetCachedQuarrel(const LIdent& group)
{
    auto entry = m_mapQuarrels.find(group);
    if (entry == m_mapQuarrels.end())
        return;
    UpdateAllViews(nullptr, eHintGroupRemoved, &entry->second);
    m_mapQuarrels.erase(entry);
}

bool CAdminDoc::DeleteUser(const LIdent& userIdent)
{
    CXLogPPDebug("bool CAdminDoc::DeleteUser(QVFC::LIdent)");
    // The administrator who is logged in never deletes the own account: the repository would
    // be left with a session of nobody, and perhaps with no administrator at all.
    if (userIdent == m_adminUserId) {
        CXLOG_REPORT(CXLOG_ERROR, "The logged-in administrator cannot be deleted");
        return false;
    }
    if (!GetUserEntry(userIdent))
        return false;
    try {
        CAutoTransaction transaction(GetFactoryBuilder());
        TPtr<QVDB::IUser> user = m_pUserFactory ? m_pUserFactory->FindByUID(userIdent) : TPtr<QVDB::IUser>();
        if (!user)
            return false;
        std::vector<QVDB::SQuarrelEntry> groups;
        user->GetQuarrels(groups);
        for (const QVDB::SQuarrelEntry& group : groups)
            user->RemoveQuarrel(group.m_ident);
        std::vector<QVDB::SCaseEntry> cases;
        user->GetCases(cases, 0);
        for (const QVDB::SCaseEntry& theCase : cases)
            user->RemoveCase(theCase.m_ident);
        std::vector<QVDB::SBusinessEntry> businesses;
        user->GetBusinesses(businesses);
        for (const QVDB::SBusinessEntry& business : businesses)
            user->RemoveBusiness(business.m_ident);
        if (!user->Delete() || !transaction.Commit()) {
            CXLogPPErrorF("The user %s could not be deleted", user->GetUserName().c_str());
            ShowMessage(AdminIds::kStrUserNotDeleted);
            return false;
        }
    } catch (const QVDB::Exception& e) {
        CXLogPPErrorF("%s", e.Info().c_str());
        ShowMessage(AdminIds::kStrUserNotDeleted);
        return false;
    }
    auto entry = m_mapUsers.find(userIdent);
    if (entry != m_mapUsers.end()) {
        UpdateAllViews(nullptr, eHintUserRemoved, &entry->second);
        m_mapUsers.erase(userIdent);
    }
    return true;
}

bool CAdminDoc::DeleteCases(const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::DeleteCases(CEntitySelection&)");
    std::vector<std::string> removed;
    {
        CCommandSpan span(*this);
        AdminBulk::Walk(SWalk{"Deleting cases ...", 61507, 701, kMissing, kAfter}, Named(cases), true,
                        [&](const CEntity& item) {
                            if (!DeleteCase(item.m_id))
                                return false;
                            removed.emplace_back(item.m_strName.c_str());
                            return true;
                        });
    }
    UpdateNow();
    // Nothing of a deleted case is left to look at: the person is told what went.
    if (!removed.empty()) {
        CXLogPPInfoF("Deleted %d case(s) with their databases, case files and content folders",
                     static_cast<int>(removed.size()));
        ShowMessage(AdminIds::kStrDeleteCases,
                    (removed.size() == 1 ? "Deleted 1 case:\n\n" : "Deleted " + std::to_string(removed.size()) + " cases:\n\n") +
                        ListedNames(removed) + "\n\n" + CaseContentsRemoved(removed.size(), true),
                    XMB_OK | XMB_ICONINFORMATION);
    }
    return true;
}

bool CAdminDoc::DeleteQuarrels(const CEntitySelection& groups)
{
    CXLogPPDebug("bool CAdminDoc::DeleteQuarrels(CEntitySelection&)");
    {
        CCommandSpan span(*this);
        AdminBulk::Walk(SWalk{"Deleting groups ...", 61509, 703, kMissing, kAfter}, Named(groups), true,
                        [&](const CEntity& item) { return DeleteQuarrel(item.m_id); });
    }
    UpdateNow();
    return true;
}

bool CAdminDoc::DeleteUsers(const CEntitySelection& users)
{
    CXLogPPDebug("bool CAdminDoc::DeleteUsers(CEntitySelection&)");
    {
        CCommandSpan span(*this);
        AdminBulk::Walk(SWalk{"Deleting users ...", 61508, 702, kMissing, kAfter}, Named(users), true,
                        [&](const CEntity& item) { return DeleteUser(item.m_id); });
    }
    UpdateNow();
    return true;
}
