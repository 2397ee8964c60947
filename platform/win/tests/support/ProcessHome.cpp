// Every test program runs in a home of its own, with a temporary folder of its own inside it:
// an empty folder made when the program starts and removed when it ends. CTest starts each test
// as a process of its own, so no test sees the registry, settings, documents or temporary files
// another test or the machine's user left, and no test leaves anything in the real home. A test
// that needs a home of its own within the program (TempHome, PrivateHome, TempTmpDir) still sets
// one over this, and a test program such a test starts keeps the environment it is given.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const kMarker = "TAVREL_TEST_PROGRAM_HOME";

class ProcessHome {
public:
    ProcessHome()
    {
        // A test program that a test starts (its child's part) lives in the home the test set up.
        if (std::getenv(kMarker))
            return;
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "tavrel-home-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            return; // the real home then: a test that needs a folder fails on its own
        m_path = pattern;
        m_owner = ::getpid();
        // The temporary folder too: files kept there under fixed names (the user's temporary
        // folder, a case import's transaction log) are then this test's alone while other test
        // programs run at the same time, and what a test leaves there goes with its home.
        const std::string temporary = m_path + "/tmp";
        if (::mkdir(temporary.c_str(), 0700) == 0)
            ::setenv("TMPDIR", temporary.c_str(), 1);
        ::setenv("HOME", m_path.c_str(), 1);
        ::setenv(kMarker, m_path.c_str(), 1);
        for (const char* variable : {"TAVREL_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            ::unsetenv(variable);
    }
    ~ProcessHome()
    {
        // A forked child that leaves through exit() must not take its parent's home away.
        if (m_path.empty() || ::getpid() != m_owner)
            return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ProcessHome(const ProcessHome&) = delete;
    ProcessHome& operator=(const ProcessHome&) = delete;

private:
    std::string m_path;
    pid_t m_owner = 0;
};

const ProcessHome home;

} // namespace
