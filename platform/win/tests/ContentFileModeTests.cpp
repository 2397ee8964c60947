// Content files are made with 0660 and never re-moded: others get nothing whatever the umask,
// the group what the umask leaves, or in a folder with a default ACL what the ACL gives it.
#include "platform/win/ContentFileMode.h"
#include "platform/win/tests/support/FolderAcl.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

struct SUmask {
    explicit SUmask(mode_t mask) : old(::umask(mask)) {}
    ~SUmask() { ::umask(old); }
    mode_t old;
};

// Each way a content file is made, into the folder; the name it made.
struct SWay {
    const char* name;
    std::function<std::string(const std::string& folder)> make;
};
std::vector<SWay> Ways(const std::string& source)
{
    return {
        {"Open", [](const std::string& folder) {
             const std::string path = folder + "/open.pex";
             ::close(ContentFile::Open(path, O_WRONLY | O_EXCL));
             return path;
         }},
        {"OpenStream", [](const std::string& folder) {
             const std::string path = folder + "/stream.qvs";
             if (FILE* file = ContentFile::OpenStream(path, "wb"))
                 std::fclose(file);
             return path;
         }},
        {"MakeUnique", [](const std::string& folder) {
             std::string path = folder + "/working.~txtmp-XXXXXX";
             ::close(ContentFile::MakeUnique(path));
             return path;
         }},
        {"Copy", [source](const std::string& folder) {
             const std::string path = folder + "/copy.xml";
             std::error_code ec;
             EXPECT_TRUE(ContentFile::Copy(source, path, false, ec)) << ec.message();
             return path;
         }},
        {"Copy over a file", [source](const std::string& folder) {
             const std::string path = folder + "/replaced.dtd";
             std::ofstream(path) << "old";
             std::error_code ec;
             EXPECT_TRUE(ContentFile::Copy(source, path, true, ec)) << ec.message();
             return path;
         }},
    };
}

} // namespace

TEST(ContentFileMode, TheFolderOrTheUmaskDecidesTheGroupAndOthersGetNothing)
{
    TestFolder folder;
    const std::string source = folder.Path() + "/source.xml";
    std::ofstream(source) << "<x/>";
    ::chmod(source.c_str(), 0644); // a copy never takes its source's mode

    const std::string shared = folder.Path() + "/shared", plain = folder.Path() + "/plain";
    ASSERT_EQ(::mkdir(shared.c_str(), 0770), 0);
    ASSERT_EQ(::mkdir(plain.c_str(), 0770), 0);
    if (!acltest::GrantGroupByDefault(shared))
        GTEST_SKIP() << "the file system keeps no ACLs";
    const SUmask umask(022);
    for (const SWay& way : Ways(source)) {
        SCOPED_TRACE(way.name);
        // The data folder's default ACL gives the installation's group what the installer granted.
        const std::string inShared = way.make(shared);
        EXPECT_EQ(acltest::RightsOf(inShared), (acltest::SRights{6, 0}));
        // Elsewhere the umask's answer: 0640 under 022.
        const std::string inPlain = way.make(plain);
        struct stat st {};
        ASSERT_EQ(::stat(inPlain.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    std::error_code ec;
    EXPECT_FALSE(ContentFile::Copy(source, shared + "/copy.xml", false, ec)); // no target is replaced unasked
    EXPECT_EQ(ec, std::errc::file_exists);
}
