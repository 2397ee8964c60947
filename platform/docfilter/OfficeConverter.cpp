#include "platform/docfilter/OfficeConverter.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/docfilter/DocFilterTypes.h"

namespace fs = std::filesystem;

namespace docfilter {

namespace {

// A private folder (0700) removed with everything in it when the owner ends.
class PrivateFolder {
public:
    PrivateFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tavrel-office-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()))
            m_path = buffer.data();
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A child process in a group of its own; killed with its group unless it has been waited for.
class ChildGroup {
public:
    explicit ChildGroup(pid_t pid) : m_pid(pid) {}
    ~ChildGroup()
    {
        if (m_pid > 0) {
            ::kill(-m_pid, SIGKILL);
            int status;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;

    // The exit status when the child ends in time; false at the limit (the group is then killed).
    bool Wait(std::chrono::seconds limit, int& status)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                // The suite may leave helpers in the group: they end with the conversion.
                ::kill(-m_pid, SIGKILL);
                m_pid = -1;
                return true;
            }
            if (done < 0 && errno != EINTR)
                return false;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid;
};

bool WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Starts argv[0] with the argument vector; -1 when it cannot.
pid_t Start(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // The child: only calls that are safe after fork in a threaded process.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    ::close_range(3, ~0U, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

}  // namespace

std::string FindOfficeConverter()
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path && *path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder[0] != '/')
            continue;  // a relative entry would depend on the current folder
        std::string candidate = folder + "/soffice";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

uint32_t ConvertOfficeToPdf(std::string_view bytes, const std::string& extension,
                            uint32_t timeoutSeconds, std::string& pdf)
{
    std::string program = FindOfficeConverter();
    if (program.empty()) {
        std::fprintf(stderr, "docfilter: office file not read: the converter soffice "
                             "(libreoffice-*-nogui) is not installed\n");
        return VT_ERR_FILEOPEN_UNSUPPORTED;
    }
    PrivateFolder folder;
    if (folder.Path().empty())
        return VT_ERR_FILE_CREATE;
    std::string input = folder.Path() + "/input." + extension;
    std::string outdir = folder.Path() + "/out";
    std::string profile = folder.Path() + "/profile";
    std::error_code error;
    fs::create_directory(outdir, error);
    if (error || !WriteFile(input, bytes))
        return VT_ERR_FILE_CREATE;

    ChildGroup child(Start({program, "-env:UserInstallation=file://" + profile, "--headless",
                            "--norestore", "--nolockcheck", "--convert-to", "pdf", "--outdir",
                            outdir, input}));
    if (child.Pid() < 0)
        return VT_ERR_FILEOPEN_UNSUPPORTED;
    int status = 0;
    if (!child.Wait(std::chrono::seconds(timeoutSeconds ? timeoutSeconds : kDefaultOfficeTimeoutSeconds),
                    status))
        return VT_ERR_TIMEOUT;
    std::ifstream out(outdir + "/input.pdf", std::ios::binary);
    if (!out)
        return VT_ERR_DAMAGED;  // the suite could not read the file
    std::stringstream content;
    content << out.rdbuf();
    pdf = content.str();
    return VT_OK;
}

}  // namespace docfilter
