/*
 * Checks the shell folder paths against a temporary home, with environment variables redirected so
 * that the user's real folders stay out of it. The paths are shared by the whole process: each
 * ConfigureShellFolderPaths call sets them anew, and ShellFolders returns the current set. The
 * order of the calls in the test therefore matters.
 */
#include "foundation/files/ShellFolders.h"

#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace QVFC;

namespace {
// Sets an environment variable for the scope of a test and puts the old value back.
struct EnvScope {
    EnvScope(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        // An unset variable is told apart from an empty one, so that the destructor can remove it
        // again instead of leaving it empty.
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvScope()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // Only the pointer is kept, so the name must outlive the scope; the callers pass literals.
    const char* m_name;
    bool m_had;
    std::string m_old;
};
} // namespace

TEST(ShellFolders, PathsEndInOneSeparatorAndLeadIntoSubFolders)
{
    TempHome home;
    EnvScope homeScope("HOME", home.Path());
    EnvScope configScope("XDG_CONFIG_HOME", home.File("config"));
    std::filesystem::create_directories(home.File("config"));
    { std::ofstream(home.File("config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"; }

    LString docs;
    GetMyDocumentsPath(docs);
    EXPECT_EQ(docs, home.File("Docs/"));
    // Asking for one path is enough to initialise the set, with no configure call before it.
    EXPECT_TRUE(ShellFoldersInitialised());

    ConfigureShellFolderPaths("A", "B", true);
    const ShellFolderPaths& p = ShellFolders();
    EXPECT_EQ(p.commonDocuments, home.File("common/Documents/A/B/"));
    EXPECT_EQ(p.commonAppData, home.File("common/AppData/A/B/"));
    EXPECT_TRUE(std::filesystem::is_directory(home.File("common/Documents/A/B")));
    // The two names are added to the common documents and application data paths only; the
    // templates and the user's documents stay without them.
    EXPECT_EQ(p.commonTemplates, home.File("common/Templates/"));
    EXPECT_EQ(p.myDocuments, home.File("Docs/"));
    EXPECT_EQ(p.programFolder.back(), '/');

    ConfigureShellFolderPaths("A", "", true);
    // With the second name empty, the first is not added either.
    EXPECT_EQ(ShellFolders().commonDocuments, home.File("common/Documents/"));

    ConfigureShellFolderPaths(nullptr, nullptr, false);
    EXPECT_EQ(ShellFolders().commonDocuments, home.File("common/Documents"));
    EXPECT_EQ(ShellFolders().myDocuments, home.File("Docs"));
    // The false flag drops the closing separator from the document paths, but the program folder
    // keeps its own.
    EXPECT_EQ(ShellFolders().programFolder.back(), '/');
    EXPECT_FALSE(GetCurrentFolderPath().empty());
}
