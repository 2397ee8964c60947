#include "kestrindb/core/ZelDbLinkFile.h"

#include "fileutil/files/XFileName.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"
#include "platform/win/WriteAll.h"
#include "platform/win/XOSPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Entities written by EscapeLinkValue and the two XML names of quotes; any other "&" stays.
std::string UnescapeLinkValue(const std::string& text)
{
    static const struct {
        const char* entity;
        char ch;
    } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& e : kEntities) {
                const size_t n = std::strlen(e.entity);
                if (text.compare(i, n, e.entity) == 0) {
                    out += e.ch;
                    i += n;
                    replaced = true;
                    break;
                }
            }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

std::string EscapeLinkValue(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}
} // namespace

bool GetLinkElement(const std::string& text, const char* name, std::string& value)
{
    // The elements side by side at this level: each runs from "<X>" to the first "</X>" after
    // it, and what lies inside one is never taken for another.
    const std::string wanted = name ? name : "";
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
        size_t end = at + 1;
        while (end < text.size() && IsNameChar(text[end]))
            ++end;
        if (end == at + 1 || end >= text.size() || text[end] != '>') {
            ++at; // no opening tag here
            continue;
        }
        const std::string tag = text.substr(at + 1, end - at - 1);
        const size_t first = end + 1;
        const size_t close = text.find("</" + tag + ">", first);
        if (close == std::string::npos) {
            at = first;
            continue;
        }
        if (tag == wanted) {
            if (close == first)
                return false;
            value = text.substr(first, close - first);
            return true;
        }
        at = close + tag.size() + 3;
    }
    return false;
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

// A value as it was written: its entities back to their characters.
std::string TextOf(const std::string& text, const char* name)
{
    std::string value;
    return GetLinkElement(text, name, value) ? UnescapeLinkValue(value) : std::string();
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
    if (m_mode == EMode::eConverter)
        return ReadConverterLink(path, root);
    Provider = eNone;
    std::string provider;
    if (!GetLinkElement(root, "Provider", provider))
        return 0;
    provider = UnescapeLinkValue(provider);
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
    if (m_mode == EMode::eConverter)
        return WriteConverterLink(fd);
    std::string out = "<ZelDbLink>\r\n";
    auto line = [&out](const char* name, const std::string& value) {
        out += std::string("<") + name + ">" + EscapeLinkValue(value) + "</" + name + ">\r\n";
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
    const bool ok = WriteAll(fd, out);
    return ::close(fd) == 0 && ok ? 1 : 0;
}

namespace {
// A value as it stands in the file, empty when missing.
std::string VerbatimOf(const std::string& text, const char* name)
{
    std::string value;
    return GetLinkElement(text, name, value) ? value : std::string();
}

} // namespace

int CZelDbInit::ReadConverterLink(const std::string& path, const std::string& root)
{
    Provider = eNone;
    std::string provider;
    if (!GetLinkElement(root, "Provider", provider))
        return 0;
    if (strcasecmp(provider.c_str(), "JET") == 0)
        Provider = eJet;
    else if (strcasecmp(provider.c_str(), "MSSQL") == 0)
        Provider = eMSSQL;
    ProjectID = NumberOf(root, "ProjectID", 1);
    Location = VerbatimOf(root, "Location");
    ConvertedLocation = VerbatimOf(root, "ConvertedLocation");
    if (Provider == eJet) {
        // Next to the link file, whatever folder the element names.
        XFileName database(path.c_str());
        database.SetFileName(FileNamePart(!ConvertedLocation.empty() ? ConvertedLocation : Location).c_str());
        Location = database.GetFullName();
    }
    Catalog = VerbatimOf(root, "Catalog");
    User = VerbatimOf(root, "User");
    Pass = VerbatimOf(root, "Pass");
    Create = NumberOf(root, "Create", 0);
    ZxlLink = NumberOf(root, LinkElement(), 0);
    Replicable = NumberOf(root, "Replicable", 0);
    return Provider == eJet || Provider == eMSSQL ? 1 : 0;
}

int CZelDbInit::WriteConverterLink(int fd)
{
    // Values as they stand: the older readers take them verbatim.
    std::string out = "<ZelDbLink>\r\n";
    auto line = [&out](const char* name, const std::string& value) {
        out += std::string("<") + name + ">" + value + "</" + name + ">\r\n";
    };
    if (Provider == eJet) {
        line("Provider", "JET");
        line("ProjectID", std::to_string(ProjectID));
        line("Location", FileNamePart(Location));
        line("ConvertedLocation", ConvertedLocation);
        line("Create", std::to_string(Create));
        line(LinkElement(), std::to_string(ZxlLink));
        line("Replicable", std::to_string(Replicable));
    }
    out += "</ZelDbLink>\r\n";
    const bool ok = WriteAll(fd, out);
    return ::close(fd) == 0 && ok ? 1 : 0;
}
