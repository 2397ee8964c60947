#include "platform/jet/JetFile.h"

#include "platform/win/WinHandle.h"

#include <cstring>

namespace jet {
namespace {
// The first bytes of a file; fewer when it is shorter, none when it cannot be read.
std::string Head(const std::string& path, size_t size)
{
    WinStdioFile file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return {};
    std::string head(size, '\0');
    head.resize(std::fread(head.data(), 1, size, file.Get()));
    return head;
}
} // namespace

FileKind SniffFile(const std::string& path)
{
    WinStdioFile probe(std::fopen(path.c_str(), "rb"));
    if (!probe)
        return FileKind::Unreadable;
    probe.Close();
    const std::string head = Head(path, 0x20);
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
    const std::string head = Head(path, 0x15);
    return head.size() < 0x15 ? -1 : static_cast<unsigned char>(head[0x14]);
}

} // namespace jet
