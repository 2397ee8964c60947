#pragma once
// A home of the test's own with a documents folder while it lives: the shell folders (the
// documents folder and what lies below it) are read from it, and from the real home again after.
#include "foundation/files/ShellFolders.h"
#include "platform/registry/tests/TempHome.h"

#include <filesystem>
#include <string>

namespace admintest {

class CFreshDocumentsHome {
public:
    CFreshDocumentsHome()
    {
        std::filesystem::create_directories(Documents());
        QVFC::InitShellFolderPaths();
    }

    const std::string& Path() const { return m_home.Path(); }
    std::string File(const std::string& name) const { return m_home.File(name); }
    std::string Documents() const { return m_home.File("Documents"); }

private:
    // Destroyed after the home, once HOME is back.
    struct SFoldersAgain {
        ~SFoldersAgain() { QVFC::InitShellFolderPaths(); }
    } m_again;
    TempEnvFolder m_home{"HOME", "tavrel-home-"};
};

} // namespace admintest
