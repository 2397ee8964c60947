/*
 * Makes uniquely named temporary files and says where temporary files go. MakeTempFileName draws
 * two numbers per try, from the source given to SetRandomSource or else from the platform, builds
 * a candidate name and creates the file at once, so the name is already taken when the caller gets
 * it. The random source is shared by all threads under one lock.
 */
#include "kestrinconverter/support/CConverterFileSys.h"

#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileErrObj.h"
#include "fileutil/files/XFileSys.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/WinRandom.h"
#include "platform/win/XOSPath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace KestrinConv {
namespace {
std::mutex g_randomLock;
CConverterFileSys::RandomSource g_random;

uint32_t NextRandom()
{
    {
        std::lock_guard<std::mutex> lock(g_randomLock);
        // The source runs with the lock held: it must not call SetRandomSource or
        // MakeTempFileName, which take the same lock.
        if (g_random)
            return g_random();
    }
    uint32_t value = 0;
    RandomUInt32(value);
    return value;
}

std::string InFolder(const char* folder, const std::string& name)
{
    if (!folder || !*folder)
        return name;
    std::string path = folder;
    const char last = path.back();
    // Follows the folder's own style: a folder with a backslash in it gets one, another gets "/".
    if (last != '/' && last != '\\')
        path += path.find('\\') != std::string::npos ? '\\' : '/';
    return path + name;
}
} // namespace

void CConverterFileSys::SetRandomSource(RandomSource source)
{
    std::lock_guard<std::mutex> lock(g_randomLock);
    g_random = std::move(source);
}

bool CConverterFileSys::MakeTempFileName(const char* prefix, const char* folder, std::string& path,
                                         const char* extension)
{
    const std::string start = prefix ? std::string(prefix).substr(0, 4) : "~sfx";
    std::string ending = extension ? extension : "tmp";
    if (ending.empty() || ending[0] != '.')
        ending.insert(0, ".");
    XFileErrObj reporter;
    for (int attempt = 0; attempt < 128; ++attempt) {
        // Only the low byte of each number counts: 0x1A3 and 0x0F give "A30F", and with prefix
        // "report" and extension "log" the name is "repoA30F.log".
        const uint32_t first = NextRandom(), second = NextRandom();
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02X%02X", first & 0xFF, second & 0xFF);
        const std::string candidate = InFolder(folder, start + digits + ending);
        std::string os;
        if (!XOSPath(candidate, os)) {
            reporter.RaiseErrno(ENOENT, candidate.c_str());
            continue;
        }
        struct stat st {};
        // lstat does not follow links, so a link to nothing also counts as taken.
        if (lstat(os.c_str(), &st) == 0)
            continue; // something is there already
        // O_EXCL: a name taken since the look is never opened as ours.
        const int fd = ContentFile::Open(os, O_RDWR | O_EXCL);
        if (fd < 0) {
            // Raised on the way, so errors may have been reported even when a later try succeeds.
            reporter.RaiseErrno(errno, candidate.c_str());
            continue;
        }
        ::close(fd);
        path = candidate;
        return true;
    }
    XRaiseError("XERR_DEVICETEMPLIMIT", folder ? folder : "");
    return false;
}

std::string CConverterFileSys::GetTempPath()
{
    const char* temp = std::getenv("TEMP");
    return temp && *temp ? std::string(temp) : GetWindowsPath();
}

std::string CConverterFileSys::GetWindowsPath() { return XFileSys::GetTempPath(); }

} // namespace KestrinConv
