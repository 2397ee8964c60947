#include "platform/jet/JetFile.h"

#include "platform/win/FileUseMarks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace jet {
namespace {
// The first bytes of a file; fewer when it is shorter, none when it cannot be read; false when it
// cannot be opened. A project file may be open in this process as a database: its descriptor is
// closed so as not to drop the engine's locks on it.
bool Head(const std::string& path, size_t size, std::string& head)
{
    head.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    head.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, head.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    head.resize(got);
    fileuse::CloseUnlessInUse(fd);
    return true;
}
} // namespace

FileKind SniffFile(const std::string& path)
{
    std::string head;
    if (!Head(path, 0x20, head))
        return FileKind::Unreadable;
    if (head.size() >= 16 && std::memcmp(head.data(), "SQLite format 3\0", 16) == 0)
        return FileKind::Sqlite;
    if (head.size() >= 0x15 && (head.compare(4, 15, "Standard Jet DB") == 0 || head.compare(4, 15, "Standard ACE DB") == 0))
        return FileKind::Jet;
    return FileKind::Other;
}

int JetHeaderVersion(const std::string& path)
{
    if (SniffFile(path) != FileKind::Jet)
        return -1;
    std::string head;
    Head(path, 0x15, head);
    return head.size() < 0x15 ? -1 : static_cast<unsigned char>(head[0x14]);
}

} // namespace jet
