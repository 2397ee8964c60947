/*
 * Counts the marks on each file, keyed by device and inode, and holds back descriptors of marked
 * files. Mark and CloseUnlessInUse add to one list per file, and the Unmark that brings the count
 * to zero closes that list. Each Mark needs one Unmark with the identity it returned.
 */
#include "platform/win/FileUseMarks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace fileuse {
namespace {

// fds can be longer than users, since CloseUnlessInUse adds descriptors without adding a mark.
struct Marks {
    int users = 0;
    std::vector<int> fds;
};

using Key = std::pair<std::uint64_t, std::uint64_t>;

std::mutex g_mutex;
// Never destroyed: a connection may be released during the program's exit.
auto& g_marks = *new std::map<Key, Marks>;

// Two paths or hard links to one file give the same key.
Key KeyOf(const FileIdentity& file) { return {file.dev, file.ino}; }

} // namespace

FileIdentity IdentityOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileIdentity Mark(int fd)
{
    const FileIdentity file = IdentityOf(fd);
    std::lock_guard<std::mutex> lock(g_mutex);
    Marks& marks = g_marks[KeyOf(file)];
    ++marks.users;
    marks.fds.push_back(fd);
    return file;
}

void Unmark(const FileIdentity& file)
{
    std::vector<int> fds;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_marks.find(KeyOf(file));
        // An identity without marks is ignored; otherwise the count drops here.
        if (it == g_marks.end() || --it->second.users > 0)
            return;
        fds = std::move(it->second.fds);
        g_marks.erase(it);
    }
    for (const int fd : fds)
        ::close(fd);
}

void CloseUnlessInUse(int fd)
{
    if (fd < 0)
        return;
    const FileIdentity file = IdentityOf(fd);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_marks.find(KeyOf(file));
        if (it != g_marks.end()) {
            it->second.fds.push_back(fd);
            return;
        }
    }
    ::close(fd);
}

} // namespace fileuse
