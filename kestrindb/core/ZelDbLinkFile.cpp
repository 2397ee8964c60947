#include "kestrindb/core/ZelDbLinkFile.h"

#include "fileutil/files/XFileName.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"
#include "platform/win/XOSPath.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

bool GetLinkElement(const std::string& text, const char* name, std::string& value)
{
    const std::string open = std::string("<") + name + ">", close = std::string("</") + name + ">";
    const size_t start = text.find(open), end = text.find(close);
    if (start == std::string::npos || end == std::string::npos)
        return false;
    const size_t first = start + open.size();
    if (end <= first)
        return false;
    value = text.substr(first, end - first);
    return true;
}

namespace {
// strtoul's reading: leading blanks and a sign, then digits up to the first other character.
uint32_t Number(const std::string& text, uint32_t absent, bool present)
{
    return present ? static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)) : absent;
}

uint32_t NumberOf(const std::string& text, const char* name, uint32_t absent)
{
    std::string value;
    const bool present = GetLinkElement(text, name, value);
    return Number(value, absent, present);
}

std::string TextOf(const std::string& text, const char* name)
{
    std::string value;
    return GetLinkElement(text, name, value) ? value : std::string();
}

bool FileExists(const std::string& path)
{
    std::string os;
    struct stat st {};
    return XOSPath(path, os) && stat(os.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file name part of a path written in either form.
std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

int CZelDbInit::ReadLinkFile(const std::string& path)
{
    std::string os;
    if (!XOSPath(path, os))
        return 0;
    FILE* file = std::fopen(os.c_str(), "rb");
    if (!file)
        return 0;
    std::string raw;
    for (int c; (c = std::fgetc(file)) != EOF;)
        if (c != 0)
            raw.push_back(static_cast<char>(c));
    std::fclose(file);
    // Written by this program in UTF-8; older ones wrote the Windows code page.
    const std::string text = IsValidUtf8(raw) ? raw : Windows1252ToUtf8(raw);

    std::string root;
    if (!GetLinkElement(text, "ZelDbLink", root))
        return 0;
    Provider = eNone;
    std::string provider;
    if (!GetLinkElement(root, "Provider", provider))
        return 0;
    if (strcasecmp(provider.c_str(), "JET") == 0)
        Provider = eJet;
    else if (strcasecmp(provider.c_str(), "MSSQL") == 0)
        Provider = eMSSQL;
    ProjectID = NumberOf(root, "ProjectID", 1);
    Location = TextOf(root, "Location");
    ConvertedLocation = TextOf(root, "ConvertedLocation");
    if (Provider == eJet) {
        XFileName candidate(path.c_str());
        candidate.SetFileName(FileNamePart(!ConvertedLocation.empty() ? ConvertedLocation : Location).c_str());
        if (!FileExists(candidate.GetFullName())) {
            CXLOG_REPORT(CXLOG_WARN, "Kestrin database file " + candidate.GetFullName() +
                                         " does not exist. Assuming database file has the same name as the ZXL file.");
            candidate.SetFullName(path.c_str());
            candidate.SetExtension(".mdb");
            if (!FileExists(candidate.GetFullName()))
                CXLOG_REPORT(CXLOG_ERROR, "Kestrin database file " + candidate.GetFullName() + " does not exist.");
        }
        Location = candidate.GetFullName();
    }
    Catalog = TextOf(root, "Catalog");
    User = TextOf(root, "User");
    Pass = TextOf(root, "Pass");
    Create = NumberOf(root, "Create", 0);
    ZxlLink = NumberOf(root, "ZxlLink", 0);
    Replicable = NumberOf(root, "Replicable", 0);
    return Provider == eJet || Provider == eMSSQL ? 1 : 0;
}

int CZelDbInit::WriteLinkFile(const std::string& path)
{
    std::string os;
    if (!XOSPath(path, os))
        return 0;
    const int fd = ::open(os.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    // A file that was there keeps no wider rights than a new one.
    ::fchmod(fd, 0600);
    std::string out = "<ZelDbLink>\r\n";
    auto line = [&out](const char* name, const std::string& value) {
        out += std::string("<") + name + ">" + value + "</" + name + ">\r\n";
    };
    const std::string fileName = FileNamePart(Location);
    if (Provider == eJet) {
        line("Provider", "JET");
        line("ProjectID", std::to_string(ProjectID));
        line("Location", fileName);
        line("ConvertedLocation", ConvertedLocation);
        line("Create", std::to_string(Create));
        line("ZxlLink", std::to_string(ZxlLink));
        line("Replicable", std::to_string(Replicable));
    } else if (Provider == eMSSQL) {
        line("Provider", "MSSQL");
        line("ProjectID", std::to_string(ProjectID));
        line("Location", fileName);
        line("Catalog", Catalog);
        line("User", User);
        line("Pass", Pass);
        line("Create", std::to_string(Create));
        line("Replicable", std::to_string(Replicable));
    }
    out += "</ZelDbLink>\r\n";
    size_t written = 0;
    while (written < out.size()) {
        const ssize_t n = ::write(fd, out.data() + written, out.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    const bool ok = written == out.size();
    return ::close(fd) == 0 && ok ? 1 : 0;
}
