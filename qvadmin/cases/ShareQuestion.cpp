/*
 * Asks about a folder off the network and remembers each Yes in a set that lives as long as the
 * process. FolderKey gives the spellings of a folder one key, and AcceptedLock guards the set.
 */
#include "qvadmin/cases/ShareQuestion.h"

#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/ShareFolders.h"

#include "fileutil/files/XMessageBox.h"
#include "fileutil/progress/CMsgBoxPrompt.h"

#include <filesystem>
#include <mutex>
#include <set>

namespace {

constexpr unsigned kStrFolderOffShare = 59142;

std::mutex& AcceptedLock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& Accepted()
{
    static std::set<std::string> folders;
    return folders;
}

// One folder's one name: its operating-system form, else the text without trailing separators.
std::string FolderKey(const std::string& folder)
{
    std::string key = OsFolder(folder);
    if (!key.empty())
        key = std::filesystem::path(key).lexically_normal().string();
    else
        key = folder;
    // Stops at one character, so the root "/" keeps its name.
    while (key.size() > 1 && (key.back() == '/' || key.back() == '\\'))
        key.pop_back();
    return key;
}

} // namespace

int AskAboutFolderOffShare(const std::string& folder)
{
    if (CCaseManagement::IsNetworkFolder(folder))
        return XID_YES;
    const std::string key = FolderKey(folder);
    {
        std::lock_guard<std::mutex> hold(AcceptedLock());
        if (Accepted().count(key))
            return XID_YES;
    }
    // The lock is not held while the box is open, so other threads can still look up their
    // folders. Two of them may therefore ask about the same folder at once.
    const int answer =
        CMsgBoxPrompt(kStrFolderOffShare, MB_YESNO_FLAG | XMB_ICONEXCLAMATION | MB_DEFBUTTON2_FLAG).Show();
    if (answer == XID_YES) {
        std::lock_guard<std::mutex> hold(AcceptedLock());
        Accepted().insert(key);
    }
    return answer;
}

void ForgetFoldersAcceptedOffShare()
{
    std::lock_guard<std::mutex> hold(AcceptedLock());
    Accepted().clear();
}
