// setupactions-run ACTION [TEXT] [--prop NAME=VALUE]... [--component PRODUCT COMPONENT PATH]...
//                  [--root DIR]
// Runs one installer action of SetupActions over an installer session of our own, for a
// package's maintainer scripts: the session starts with the given properties and components,
// and every path the action forms lies below DIR (default "/"). QVScheduleTaskTest takes its
// parameter text as TEXT instead of a session.
//
// Prints the session's log lines as they stand, then "property: NAME=VALUE" (or
// "property: NAME removed") for each property the action changed, "target: FOLDER=PATH" for each
// target path it set, and "result: N". Exits with the action's result (123 for a result above
// 122); 124 for a wrong command line, 125 when the library cannot be loaded, 126 when it has no
// such action.
#include "platform/msi/MsiQuery.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kUsage = 124;
constexpr int kNoLibrary = 125;
constexpr int kNoAction = 126;

const char* const kUsageText = "usage: setupactions-run ACTION [TEXT] [--prop NAME=VALUE]... "
                                "[--component PRODUCT COMPONENT PATH]... [--root DIR]\n";

int Usage(const char* why)
{
    std::fprintf(stderr, "setupactions-run: %s\n%s", why, kUsageText);
    return kUsage;
}

// The library beside this program (the build), in the installation's library folder beside its
// bin/, else the one the loader finds.
void* LoadActions()
{
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string folder(self, size_t(length));
        folder = folder.substr(0, folder.rfind('/') + 1);
        for (const std::string& path : {folder + "libSetupActions.so",
                                        folder + "../" SETUPACTIONS_LIBDIR "/libSetupActions.so"})
            if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
                return library;
    }
    return dlopen("libSetupActions.so", RTLD_NOW | RTLD_LOCAL);
}

template <typename Fn>
Fn Find(void* library, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(library, name));
}

void Print(void*, LPCSTR kind, LPCSTR name, LPCSTR value)
{
    if (std::strcmp(kind, "log") == 0)
        std::printf("%s\n", name);
    else if (std::strcmp(kind, "property") == 0 && value)
        std::printf("property: %s=%s\n", name, value);
    else if (std::strcmp(kind, "property") == 0)
        std::printf("property: %s removed\n", name);
    else
        std::printf("%s: %s=%s\n", kind, name, value ? value : "");
}

struct Library {
    void* handle = nullptr;
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsageText, stdout);
        return 0;
    }
    if (argc < 2 || argv[1][0] == '-')
        return Usage("no action named");
    std::string action = argv[1];
    bool textEntry = action == "QVScheduleTaskTest";
    std::string text;
    std::string root = "/";
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::tuple<std::string, std::string, std::string>> components;
    int i = 2;
    if (textEntry) {
        if (argc < 3)
            return Usage("QVScheduleTaskTest takes its parameter text");
        text = argv[2];
        i = 3;
    }
    for (; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--prop" && i + 1 < argc) {
            std::string assignment = argv[++i];
            size_t equals = assignment.find('=');
            if (equals == std::string::npos || equals == 0)
                return Usage("--prop takes NAME=VALUE");
            properties.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
        } else if (option == "--component" && i + 3 < argc) {
            components.emplace_back(argv[i + 1], argv[i + 2], argv[i + 3]);
            i += 3;
        } else if (option == "--root" && i + 1 < argc) {
            root = argv[++i];
            struct stat st {};
            if (root.empty() || root.front() != '/' || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return Usage("--root takes an existing absolute folder");
        } else {
            return Usage(("unknown or incomplete option " + option).c_str());
        }
    }

    Library library{LoadActions()};
    if (!library.handle) {
        std::fprintf(stderr, "setupactions-run: cannot load libSetupActions.so: %s\n", dlerror());
        return kNoLibrary;
    }
    auto openSession = Find<MSIHANDLE (*)(LPCSTR)>(library.handle, "MsiStandInOpenSession");
    auto setInitial = Find<UINT (*)(MSIHANDLE, LPCSTR, LPCSTR)>(library.handle, "MsiStandInSetInitialProperty");
    auto addComponent = Find<UINT (*)(LPCSTR, LPCSTR, LPCSTR)>(library.handle, "MsiStandInAddComponent");
    auto report = Find<UINT (*)(MSIHANDLE, MsiStandInReportFn, void*)>(library.handle, "MsiStandInReport");
    auto closeHandle = Find<UINT (*)(MSIHANDLE)>(library.handle, "MsiCloseHandle");
    if (!openSession || !setInitial || !addComponent || !report || !closeHandle) {
        std::fprintf(stderr, "setupactions-run: libSetupActions.so holds no installer session\n");
        return kNoLibrary;
    }
    void* entry = dlsym(library.handle, action.c_str());
    if (!entry) {
        std::fprintf(stderr, "setupactions-run: no action %s\n", action.c_str());
        return kNoAction;
    }

    UINT result;
    if (textEntry) {
        result = reinterpret_cast<UINT (*)(LPCSTR)>(entry)(text.c_str());
    } else {
        MSIHANDLE session = openSession(root.c_str());
        if (!session)
            return Usage("--root takes an existing absolute folder");
        for (const auto& [name, value] : properties)
            setInitial(session, name.c_str(), value.c_str());
        for (const auto& [product, component, path] : components)
            addComponent(product.c_str(), component.c_str(), path.c_str());
        result = reinterpret_cast<UINT (*)(MSIHANDLE)>(entry)(session);
        report(session, &Print, nullptr);
        closeHandle(session);
    }
    std::printf("result: %u\n", result);
    std::fflush(stdout);
    return result > 122 ? 123 : int(result);
}
