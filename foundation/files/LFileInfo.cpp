#include "foundation/files/LFileInfo.h"

#include <cstdio>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QVFC {

// The attribute bits are those of a Windows directory search, taken from what POSIX knows: no
// write permission for the owner is read-only, a name starting with '.' is hidden, a regular
// file carries the archive bit (as files on Windows normally do), nothing is a system file.
// The creation time is the birth time where the file system records one, else the change time.
bool LFileInfo::Search()
{
    m_entry = Entry();
    if (m_path.empty())
        return false;
    std::string found = m_path;
    if (m_path.find_first_of("*?") != std::string::npos) {
        glob_t g{}; // GLOB_PERIOD: a Windows search matches names starting with a dot too
        int rc = ::glob(m_path.c_str(), GLOB_NOSORT | GLOB_PERIOD, nullptr, &g);
        if (rc != 0 || g.gl_pathc == 0) {
            ::globfree(&g);
            return false;
        }
        found = g.gl_pathv[0];
        ::globfree(&g);
    }
    struct statx st {};
    if (::statx(AT_FDCWD, found.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    size_t slash = found.find_last_of('/');
    m_entry.name = slash == std::string::npos ? found : found.substr(slash + 1);
    if (!(st.stx_mode & S_IWUSR))
        m_entry.attributes |= LFILE_READONLY;
    if (!m_entry.name.empty() && m_entry.name[0] == '.' && m_entry.name != "." && m_entry.name != "..")
        m_entry.attributes |= LFILE_HIDDEN;
    if (S_ISDIR(st.stx_mode))
        m_entry.attributes |= LFILE_DIRECTORY;
    else if (S_ISREG(st.stx_mode))
        m_entry.attributes |= LFILE_ARCHIVE;
    m_entry.created = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec;
    m_entry.accessed = st.stx_atime.tv_sec;
    m_entry.written = st.stx_mtime.tv_sec;
    m_entry.size = static_cast<uint32_t>(st.stx_size);
    return true;
}

bool LFileInfo::Exists()
{
    return Search();
}

uint32_t LFileInfo::GetSize()
{
    return Search() ? m_entry.size : 0;
}

LDate LFileInfo::GetModifiedTime()
{
    return LDate(Search() ? m_entry.written : int64_t{0});
}

LDate LFileInfo::GetAccessTime()
{
    return LDate(Search() ? m_entry.accessed : int64_t{0});
}

LDate LFileInfo::GetCreationTime()
{
    return LDate(Search() ? m_entry.created : int64_t{0});
}

bool LFileInfo::Delete()
{
    if (!Search())
        return false;
    if (std::remove(m_path.c_str()) != 0)
        return false;
    m_path.clear();
    return true;
}

} // namespace QVFC
