#include "foundation/text/osdetect.h"

#include <cstring>
#include <fstream>
#include <sys/utsname.h>

int GetOSVersionKindFor(int major, int minor, int build, bool server)
{
    if (!server) {
        if (major == 5 && (minor == 1 || minor == 2)) return 1;
        if (major == 6 && minor == 0) return 2;
        if (major == 6 && minor == 1) return 3;
        if (major == 6 && minor == 2) return 4;
        if (major == 6 && minor == 3) return 5;
        if (major == 10 && minor == 0) return build < 21996 ? 6 : 7;
        if (major == 11 && minor == 0) return 7;
        return 0;
    }
    if (major == 5 && minor == 2) return 8;
    if (major == 6 && minor == 0) return 9;
    if (major == 6 && minor == 1) return 10;
    if (major == 6 && minor == 2) return 11;
    if (major == 6 && minor == 3) return 12;
    if (major == 10 && minor == 0) return build == 14393 ? 13 : 14;
    return 0;
}

int GetOSVersionKind()
{
    return 0;
}

const char* GetOSName(int kind)
{
    static const char* const names[] = {
        "Indeterminate OS",      "Windows XP",          "Windows Vista",         "Windows 7",
        "Windows 8",             "Windows 8.1",         "Windows 10",            "Windows 11",
        "Windows Server 2003",   "Windows Server 2008", "Windows Server 2008R2", "Windows Server 2012",
        "Windows Server 2012R2", "Windows Server 2016", "Windows Server 2019",   "Windows Future OS"};
    return kind >= 0 && kind < 16 ? names[kind] : names[0];
}

std::string GetOSLongName()
{
    std::string pretty;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        pretty = line.substr(12);
        if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'') && pretty.back() == pretty.front())
            pretty = pretty.substr(1, pretty.size() - 2);
    }
    struct utsname names {};
    std::string kernel = uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : "";
    if (pretty.empty())
        return kernel.empty() ? GetOSName(0) : kernel;
    return kernel.empty() ? pretty : pretty + " (" + kernel + ")";
}

int GetOSBits()
{
    struct utsname names {};
    if (uname(&names) != 0)
        return 32;
    const char* machine = names.machine;
    return std::strstr(machine, "64") || std::strncmp(machine, "s390x", 5) == 0 ? 64 : 32;
}
