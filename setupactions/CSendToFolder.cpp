/*
 * Walks the profiles folder and creates or removes one named file in each profile's SendTo folder.
 * Run opens the profiles folder once and reaches everything below it through descriptors, so a
 * path swapped during the walk cannot redirect the work. It passes each open SendTo folder and the
 * profile owner's ids to HandleFolder, which the two derived classes implement. Both log a failure
 * and answer true, so one bad profile does not keep the others from being handled.
 */
#include "setupactions/CSendToFolder.h"

#include "setupactions/CSetupSettings.h"
#include "setupactions/SetupLog.h"
#include "setupactions/SetupParams.h"

#include "platform/msi/CMsiSession.h"
#include "platform/win/WinError.h"
#include "platform/win/WinHandle.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

const char* const kSource = "SendToFolder";
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// EIO stands in when errno is zero, so a failure is not logged with the code of success.
DWORD LastError() { return Win32ErrorFromErrno(errno ? errno : EIO); }

std::string UserProfilePath()
{
    // The password database comes before HOME. The result is only logged; the walk does not depend
    // on it.
    if (const passwd* user = getpwuid(geteuid()); user && user->pw_dir)
        return user->pw_dir;
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

} // namespace

const char* const CSendToFolder::kFileNames[3] = {"Tavrel as Document.vbz", "Tavrel as Pleading.vby",
                                                  "Tavrel as Research.vxnsar"};

bool CSendToFolder::Run()
{
    std::string profile = UserProfilePath();
    if (profile.empty())
        LogError(kSource, 79, long(ERROR_FILE_NOT_FOUND));
    LogFormat("User profile path = %s", profile.c_str());
    // Not the parent of the user's profile: root's is "/". The profiles lie in one folder of their own.
    std::string profiles = MsiPathBelowRoot(SetupRoot(), CSetupSettings::ProfilesRoot());
    if (profiles.back() != '/')
        profiles += '/';
    LogFormat("Profile root path = %s", profiles.c_str());

    WinFd root(open(profiles.c_str(), kFolderFlags));
    // fdopendir takes over the descriptor it is given, so it gets a duplicate and root stays
    // usable for fstatat and openat during the walk.
    int listingFd = root ? dup(root.Get()) : -1;
    WinDirStream listing(listingFd >= 0 ? fdopendir(listingFd) : nullptr);
    if (!listing) {
        // The error is read before close, which could overwrite errno. The duplicate is closed by
        // hand because no stream took it over.
        DWORD error = LastError();
        if (listingFd >= 0)
            close(listingFd);
        LogError(kSource, 56, long(error));
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared before each
        // call tells them apart after the loop.
        errno = 0;
        dirent* entry = readdir(listing.Get());
        if (!entry)
            break;
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (fstatat(root.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        std::string folder = profiles + name + "/SendTo/";
        WinFd profileFd(openat(root.Get(), name.c_str(), kFolderFlags));
        WinFd sendTo(profileFd ? openat(profileFd.Get(), "SendTo", kFolderFlags) : -1);
        struct stat owner {};
        // The owner is taken from the profile folder, not from SendTo. A profile without a SendTo
        // folder is logged and passed over.
        if (!sendTo || fstat(profileFd.Get(), &owner) != 0) {
            LogFormat("Folder %s not found.", folder.c_str());
            continue;
        }
        if (!HandleFolder(folder, sendTo.Get(), owner.st_uid, owner.st_gid))
            return false;
    }
    if (errno != 0) {
        LogError(kSource, 50, long(LastError()));
        return false;
    }
    return true;
}

bool CInstallSendTo::HandleFolder(const std::string& folder, int folderFd, uid_t owner, gid_t group)
{
    LogFormat("Creating file %s", (folder + FileName()).c_str());
    // Anew: a file (or a link, itself) of the name goes first; nothing planted meanwhile is opened.
    struct stat st {};
    bool ok = true;
    if (fstatat(folderFd, FileName().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) {
            // Set by hand, since no call failed here, so that the shared error line below reports
            // the folder in the way.
            errno = EISDIR;
            ok = false;
        } else {
            ok = unlinkat(folderFd, FileName().c_str(), 0) == 0;
        }
    }
    WinFd file(ok ? openat(folderFd, FileName().c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644)
                  : -1);
    // Ownership is changed through the open descriptor, so it applies to the file just created
    // whatever its name points to by then.
    if (!file || fchown(file.Get(), owner, group) != 0) {
        LogError(kSource, 106, long(LastError()));
        return true;
    }
    if (!file.Close())
        LogError(kSource, 106, long(LastError()));
    return true;
}

bool CUninstallSendTo::HandleFolder(const std::string& folder, int folderFd, uid_t, gid_t)
{
    LogFormat("Removing file %s", (folder + FileName()).c_str());
    struct stat st {};
    if (fstatat(folderFd, FileName().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return true; // nothing there
    if (!S_ISREG(st.st_mode)) {
        LogError(kSource, 124, long(ERROR_ACCESS_DENIED));
        return true;
    }
    if (unlinkat(folderFd, FileName().c_str(), 0) != 0)
        LogError(kSource, 124, long(LastError()));
    return true;
}
