// A name in a folder others may write to, opened as this user's own file: only a regular file
// of this user with one link and within the bound; a link, a FIFO (without waiting on it), a
// folder or a second name of a file elsewhere is left alone.
#include "platform/win/OwnFile.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

TEST(OwnFile, OnlyThisUsersRegularFileWithOneLinkWithinTheBoundIsOpened)
{
    TestFolder dir;
    const std::string outside = dir / "outside";
    TestFolder::Write(outside, "outside\nlast line");
    struct SCase {
        const char* name;
        std::function<void(const std::string&)> plant;
        EOwnFile expected;
        const char* why;
    };
    const SCase cases[] = {
        {"own", [](const std::string& p) { TestFolder::Write(p, "k\tv\n"); }, EOwnFile::eOpened, ""},
        {"absent", [](const std::string&) {}, EOwnFile::eAbsent, ""},
        {"symlink", [&](const std::string& p) { fs::create_symlink(outside, p); }, EOwnFile::eNotOwn,
         "it is a symbolic link"},
        {"hardlink", [&](const std::string& p) { fs::create_hard_link(outside, p); }, EOwnFile::eNotOwn,
         "it has 2 links"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, EOwnFile::eNotOwn,
         "it is a FIFO"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, EOwnFile::eNotOwn, "it is a folder"},
        {"large", [](const std::string& p) { TestFolder::Write(p, std::string(101, 'x')); }, EOwnFile::eTooLarge,
         "it holds 101 bytes, more than 100"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        c.plant(path);
        for (const int flags : {O_RDONLY, O_RDWR | O_APPEND}) {
            WinFd fd;
            std::string why;
            EXPECT_EQ(OpenOwnFile(path, flags, 100, fd, why), c.expected);
            EXPECT_EQ(why, c.why);
            EXPECT_EQ(fd.Valid(), c.expected == EOwnFile::eOpened);
            if (fd) {
                EXPECT_EQ(::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK, 0) << "blocking again once checked";
            }
        }
    }
    WinFd fd;
    std::string why;
    EXPECT_EQ(OpenOwnFile(dir / "new", O_RDWR | O_CREAT, kAnySize, fd, why), EOwnFile::eFailed);
    EXPECT_FALSE(fs::exists(dir / "new"));
    EXPECT_EQ(TestFolder::Read(outside), "outside\nlast line");
}
