/*
 * Moves a case to another place or file name while its settings file, data folder and repository
 * record are kept in step. Run locks the case, has a free destination chosen and picks one of two
 * ways: within the same folder RenameCase renames the data folder, elsewhere MoveCase copies it
 * and leaves the settings file and the record to RenameCase. Either way the new files are made
 * before the repository points to them, and the old ones are deleted only afterwards. Phase and
 * OnFolderOpFile share the progress window, the mode and the file counter.
 */
#include "qvadmin/cases/CCaseMove.h"

#include "qvadmin/base/AdminCommandLog.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/ShareFolders.h"
#include "qvadmin/cases/ShareQuestion.h"

#include "fileutil/files/FileCopyPrimitives.h"
#include "fileutil/files/FileOp.h"
#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"
#include "platform/win/XOSPath.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbException.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <strings.h>

using QVFC::TPtr;

namespace {
// These texts end the error lines in the log, after a tab, and tell which of the two operations a
// failed deletion or rename belongs to.
constexpr const char* kMoveSignature = "bool __thiscall CCasesListView::MoveCase(struct QVDB::SCaseEntry *,const char *)";
constexpr const char* kRenameSignature =
    "bool __thiscall CCasesListView::RenameCase(struct QVDB::SCaseEntry *,const char *,bool)";
// FolderOp and the stored location keep at most 259 characters of a path.
constexpr size_t kMaxPath = 259;

// Index of the first character after the last separator, of either kind or a drive colon: 9 for
// "C:\Cases\Alpha.qvs", 0 for a bare name, and the full length for a path that ends in a
// separator.
size_t NameStart(const std::string& path)
{
    const size_t sep = path.find_last_of("\\/:");
    return sep == std::string::npos ? 0 : sep + 1;
}

// Replaces the last extension of the file name or appends one. A dot before the name does not
// count: in "C:\v1.2\Alpha" the dot is at 5 and the name starts at 8, so "dir" gives
// "C:\v1.2\Alpha.dir".
std::string WithExtension(const std::string& path, const char* extension)
{
    std::string out = path;
    const size_t dot = out.rfind('.');
    if (dot != std::string::npos && dot >= NameStart(out))
        out.resize(dot);
    return out + "." + extension;
}

// Keeps the trailing separator, so folder and file name join again by plain concatenation; a bare
// name gives an empty folder.
std::string FolderOf(const std::string& path) { return path.substr(0, NameStart(path)); }

// A folder that cannot be resolved equals nothing, not even itself; without the test for empty,
// two unresolvable folders would pass as the same one.
bool SameFolder(const std::string& a, const std::string& b)
{
    const std::string osA = OsFolder(a), osB = OsFolder(b);
    // The file system tells names apart by case here, so the folders are compared as they are.
    return !osA.empty() && osA == osB;
}

bool ContainsNoCase(const std::string& text, const char* part)
{
    const size_t n = std::char_traits<char>::length(part);
    // Adding n to the index, rather than subtracting it from the unsigned size, keeps a text
    // shorter than the part from wrapping around; the loop then does not run.
    for (size_t i = 0; i + n <= text.size(); ++i)
        if (strncasecmp(text.c_str() + i, part, n) == 0)
            return true;
    return false;
}

std::string SystemText(int err)
{
    std::string text = Win32ErrorText(Win32ErrorFromErrno(err));
    // Trailing line breaks go, so that the signature that follows stays on the same log line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
} // namespace

CCaseMove::CCaseMove(CAdminDoc& doc) : m_doc(doc) {}

CCaseMove::~CCaseMove() = default;

// Puts the argument in place of the first "%s" as plain text, so percent signs in a path are not
// read as formats. Without a user interface the text goes to the log.
void CCaseMove::Message(unsigned stringId, const std::string& argument)
{
    std::string text = AdminString(stringId);
    if (!argument.empty()) {
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, argument);
    }
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, XMB_OK | XMB_ICONEXCLAMATION, AdminIds::HelpIdOfString(stringId));
    else
        CXLogPPWarn(text.c_str());
}

// Answers 0 for a usable destination, else the id of the message to show. A path of 259 characters
// passes, one of 260 does not. The ".dir" test covers the whole path in either letter case, which
// keeps a case out of another's data folder. The case's present path is refused as well while its
// own file exists there.
unsigned CCaseMove::CheckDestination(const std::string& path)
{
    if (path.empty() || path.size() > kMaxPath || ContainsNoCase(path, ".dir"))
        return AdminIds::kStrMoveBadDestination;
    std::string os;
    if (!XOSPath(path, os) || os.empty())
        return AdminIds::kStrMoveBadDestination;
    // Names the folder copy refuses (| < > * ? ") would only fail half-way through the move.
    FolderOp check(nullptr);
    if (!check.IsValidPath(FolderOf(path).c_str()) || path.find_first_of("|<>*?\"") != std::string::npos)
        return AdminIds::kStrMoveBadDestination;
    // The data folder too: a copy into an existing one would mix the cases' files, and taking
    // a failed move back would delete files that were never the case's.
    for (const char* extension : {"qvs", "qvc", "dir"})
        if (PathExists(WithExtension(path, extension)))
            return AdminIds::kStrMoveBadDestination;
    return 0;
}

bool CCaseMove::ChooseDestination(const QVDB::SCaseEntry& entry, const std::string& folder, const std::string& file,
                                  std::string& chosen)
{
    const std::string title = "Select where you want to move case \"" + std::string(entry.m_strName) + "\"";
    for (;;) {
        IAdminWindows* ui = GetAdminWindows();
        if (!ui)
            return false;
        std::string path = folder + file;
        if (!ui->ChooseFile(true, title, "Secure Case (*.qvs)|*.qvs", "qvs", path))
            return false;
        // The extension is forced before the check, so that the path tested is the one used later:
        // "Beta.txt" is checked and returned as "Beta.qvs".
        path = WithExtension(path, "qvs");
        if (CheckDestination(path)) {
            Message(AdminIds::kStrMoveBadDestination);
            continue;
        }
        const std::string destination = FolderOf(path);
        if (!SameFolder(folder, destination)) {
            // Asked only when the folder changes. An answer other than yes opens the chooser
            // again, starting from the case's present folder and name; a negative one ends the
            // move, since repeating could never get an answer.
            const int answer = AskAboutFolderOffShare(destination);
            if (answer < 0)
                return false; // nobody to ask
            if (answer != AdminIds::kIdYes)
                continue;
        }
        chosen = path;
        return true;
    }
}

bool CCaseMove::Run(const QVDB::SCaseEntry& given)
{
    // A copy: the document's cache may change while the progress window pumps messages.
    const QVDB::SCaseEntry entry = given;
    AdminLog::CCommandLine line("Move case", {std::string(entry.m_strName)});
    ICaseManagementServices* management = GetCaseManagementServices();
    if (!management)
        return false;
    TPtr<QVDB::ICase> theCase;
    try {
        TPtr<QVDB::ICaseFactory> cases = m_doc.GetCaseFactory();
        if (cases)
            theCase = cases->FindByUID(entry.m_ident);
    } catch (const QVDB::Exception& e) {
        m_doc.OnRepositoryException(e);
        return false;
    }
    if (!theCase)
        return false;
    // Taken before the destination is chosen and held by this local until Run returns, so it
    // covers the dialogs, the move and the audit.
    std::unique_ptr<IExclusiveCaseLock> lock = management->NewExclusiveCaseLock(m_doc, theCase);
    if (!lock || !lock->Lock(true))
        return false;

    const std::string location = entry.m_strLocation;
    const std::string folder = FolderOf(location), file = location.substr(NameStart(location));
    const std::string osFolder = OsFolder(folder.empty() ? std::string(".") : folder);
    // The folder must be readable and searchable, because its data folder is looked up and copied
    // from there.
    if (osFolder.empty() || access(osFolder.c_str(), R_OK | X_OK) != 0) {
        Message(AdminIds::kStrCaseNotAccessible, folder);
        return false;
    }
    std::string chosen;
    if (!ChooseDestination(entry, folder, file, chosen))
        return false;
    m_doc.BeginCommand();
    // From "C:\Cases\Alpha.qvs", choosing "C:\Cases\Beta.qvs" renames in place, while
    // "D:\New\Alpha.qvs" takes the copying way.
    const bool moved = SameFolder(folder, FolderOf(chosen)) ? RenameCase(entry, chosen, true) : MoveCase(entry, chosen);
    m_doc.EndCommand();
    if (moved) {
        // Audited as a copy is: the case's row at its new place names it.
        theCase->AuditCaseAdded(m_doc.m_businessId, entry.m_strName);
        m_doc.RefreshCase(entry.m_ident);
        line.Result("moved to " + chosen);
    }
    return moved;
}

// Starts one stage of a move. Mode and counter are set even without a window, since OnFolderOpFile
// uses them regardless. The window is opened by the first stage and reused by later ones until
// MoveCase resets it; a missing folder gives an empty range.
void CCaseMove::Phase(const char* caption, const std::string& folder, int mode)
{
    m_nMoveMode = mode;
    // Each phase counts from the start of its own range.
    m_nMoveFiles = 0;
    if (!m_pMoveProgress)
        if (IUIServices* ui = GetUIServices())
            m_pMoveProgress = ui->OpenProgressWindow("Cancel", true);
    if (!m_pMoveProgress)
        return;
    m_pMoveProgress->SetCaption(caption);
    FolderOp counter(folder.c_str(), nullptr);
    m_pMoveProgress->SetRange(0, counter.Exists() ? counter.CountFiles("*.*", "") : 0);
    m_pMoveProgress->SetPos(0);
}

void CCaseMove::OnFolderOpFile(const char* path, int*)
{
    char text[1024];
    std::snprintf(text, sizeof text, m_nMoveMode != eCopying ? "Deleting: %s" : "Copying: %s", path ? path : "");
    if (m_pMoveProgress) {
        m_pMoveProgress->SetPos(++m_nMoveFiles);
        m_pMoveProgress->SetStatus(text);
    }
}

// For "C:\Cases\Alpha.qvs" to "D:\New\Alpha.qvs" this copies Alpha.dir, lets RenameCase copy
// Alpha.qvs, update the record and delete the old Alpha.qvs, then deletes the old Alpha.dir.
// Whether the old files can be deleted is tested first, before a possibly long copy.
bool CCaseMove::MoveCase(const QVDB::SCaseEntry& entry, const std::string& newPath)
{
    const std::string oldData = WithExtension(entry.m_strLocation, "dir"), newData = WithExtension(newPath, "dir");
    Phase("Copying case files ...", oldData, eCopying);
    bool moved = false;
    if (!CanDeleteOld(entry.m_strLocation, oldData))
        Message(AdminIds::kStrCaseFilesLocked);
    else if (!CopyDataFolder(oldData, newData)) {
        // What the copy made before it failed goes again; the case stays where it was.
        Phase("Restoring case files ...", newData, eDeleting);
        DeleteDataFolder(newData);
        Message(AdminIds::kStrMoveCopyFailed);
    } else if (RenameCase(entry, newPath, false)) {
        Phase("Removing old case files ...", oldData, eDeleting);
        // The repository already points to the new place, so old files that stay behind are only
        // logged and the move still counts as done.
        if (!DeleteDataFolder(oldData))
            CXLogPPWarnF("The old case files of %s were left in %s", entry.m_strName.c_str(), oldData.c_str());
        moved = true;
    } else {
        Phase("Restoring case files ...", newData, eDeleting);
        DeleteDataFolder(newData);
        DeleteFile(newPath, kMoveSignature);
    }
    m_pMoveProgress.reset();
    return moved;
}

// Copies the settings file, renames the data folder when withData is set, then updates the record;
// a failure undoes the earlier steps in reverse order. MoveCase passes false because it has
// already copied the folder and removes that copy itself.
bool CCaseMove::RenameCase(const QVDB::SCaseEntry& entry, const std::string& newPath, bool withData)
{
    const std::string oldPath = entry.m_strLocation;
    if (!CopySettingsFile(oldPath, newPath)) {
        Message(AdminIds::kStrMoveWriteFailed);
        return false;
    }
    const std::string oldData = WithExtension(oldPath, "dir"), newData = WithExtension(newPath, "dir");
    bool dataRenamed = false;
    if (withData && PathExists(oldData)) {
        if (!RenameDataFolder(oldData, newData)) {
            Message(AdminIds::kStrMoveBadDestination);
            DeleteFile(newPath, kRenameSignature);
            return false;
        }
        dataRenamed = true;
    }
    // Only the location changes in the record; the case keeps its name even when the file gets
    // another one.
    QVDB::SCaseEntry moved = entry;
    moved.m_strLocation = newPath;
    if (UpdateRepository(moved)) {
        // From here the new place is the valid one, so a settings file that cannot be deleted is
        // logged by DeleteFile and does not turn the result into a failure.
        DeleteFile(oldPath, kRenameSignature);
        return true;
    }
    // The repository still points to the old place: the data folder goes back there.
    if (dataRenamed && !RenameDataFolder(newData, oldData))
        CXLogPPErrorF("Failed to rename folder %s back to %s\t%s", newData.c_str(), oldData.c_str(), kRenameSignature);
    DeleteFile(newPath, kRenameSignature);
    Message(AdminIds::kStrMoveUpdateFailed);
    return false;
}

// ---- the steps ----

bool CCaseMove::CanDeleteOld(const std::string& settingsFile, const std::string& dataFolder)
{
    std::string os;
    if (!XOSPath(settingsFile, os) || os.empty() || ProbeDeletable(os) != 0)
        return false;
    FolderOp folder(dataFolder.c_str(), nullptr);
    // A case without a data folder passes. Delete(true) must leave the folder in place, since
    // MoveCase copies it right after this check; the real deletion passes false.
    return !folder.Exists() || folder.Delete(true);
}

bool CCaseMove::CopyDataFolder(const std::string& from, const std::string& to)
{
    FolderOp folder(from.c_str(), this);
    if (!folder.Exists())
        return true; // a case without a data folder has nothing to copy
    return folder.Copy(to.c_str(), "*.*", "", false);
}

bool CCaseMove::CopySettingsFile(const std::string& from, const std::string& to)
{
    // The destination was checked not to exist; a file that appeared since is not overwritten.
    return CopyFileNoReplace(from, to);
}

bool CCaseMove::RenameDataFolder(const std::string& from, const std::string& to)
{
    std::string osFrom, osTo;
    if (!XOSPath(from, osFrom) || !XOSPath(to, osTo) || osFrom.empty() || osTo.empty())
        return false;
    // rename() would replace an empty folder of that name; the case's folder never does.
    if (access(osTo.c_str(), F_OK) == 0)
        return false;
    // A rename works only within one file system, which holds for RenameCase's use: both names lie
    // in the same folder, on the way there and back.
    return std::rename(osFrom.c_str(), osTo.c_str()) == 0;
}

bool CCaseMove::UpdateRepository(const QVDB::SCaseEntry& moved)
{
    try {
        // A refused update and a repository exception both end as false, so RenameCase takes its
        // steps back in either case.
        return m_doc.UpdateCase(moved);
    } catch (const QVDB::Exception& e) {
        m_doc.OnRepositoryException(e);
        return false;
    }
}

bool CCaseMove::DeleteDataFolder(const std::string& folder)
{
    FolderOp op(folder.c_str(), this);
    // A missing folder counts as deleted, so the clean-up also succeeds after a copy that made
    // nothing.
    if (!op.Exists())
        return true;
    if (op.Delete(false))
        return true;
    CXLogPPErrorF("Failed to delete folder %s: %s", folder.c_str(), op.ErrorText().c_str());
    return false;
}

bool CCaseMove::DeleteFile(const std::string& path, const char* signature)
{
    std::string os;
    if (!XOSPath(path, os) || os.empty())
        return false;
    // A file that is already gone counts as deleted, so an undo may name a path that an earlier
    // step has removed.
    if (access(os.c_str(), F_OK) != 0)
        return true;
    if (unlink(os.c_str()) == 0)
        return true;
    CXLogPPErrorF("Failed to delete file %s: %s\t%s", path.c_str(), SystemText(errno).c_str(), signature);
    return false;
}
