/*
 * Splits path texts into drive, folder, base name and extension, joins them again and answers
 * questions about them. Windows paths with a drive letter or network share and POSIX paths run
 * through the same code, and each class's SplitDrive decides what counts as the drive. Setting a
 * whole path parses it at once. Setting a single part only marks the full text as outdated through
 * m_rebuild, and Rebuild joins the parts when a getter next needs the text. Until then m_fullName
 * holds the earlier text. A few functions also ask the file system.
 */
#include "fileutil/files/XFileName.h"

#include "platform/win/XOSPath.h"

#include <cctype>
#include <climits>
#include <strings.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsSep(char c)
{
    return c == '\\' || c == '/';
}

// Decides by form alone: C:/x, \\srv\share and a\b count as Windows paths, while a\b/c and a plain
// file.txt do not.
bool IsWindowsForm(const std::string& path)
{
    return (path.size() >= 2 && path[1] == ':') || path.rfind("\\\\", 0) == 0 ||
           (path.find('\\') != std::string::npos && path.find('/') == std::string::npos);
}

// The run time's path splitter on a name without drive: folder up to the last separator, then
// name and extension at the last dot. Parts that do not fit the run time's buffers leave all
// three empty; POSIX paths get the buffers of the POSIX limits.
void SplitRemainder(const std::string& whole, const std::string& rem, std::string& folder,
                    std::string& name, std::string& ext)
{
    // Judged by the whole path, since the remainder may already have lost the drive that marks it
    // as a Windows path.
    const size_t folderLimit = IsWindowsForm(whole) ? 260 : PATH_MAX;
    const size_t nameLimit = 256;
    std::string text = rem;
    if (text.size() >= 2 && text[1] == ':')
        text.erase(0, 2);
    size_t lastSep = text.find_last_of("\\/");
    std::string dir = lastSep == std::string::npos ? std::string() : text.substr(0, lastSep + 1);
    std::string file = lastSep == std::string::npos ? text : text.substr(lastSep + 1);
    // Only the last dot separates: a.tar.gz gives a.tar and .gz. A name such as .profile gives an
    // empty base and the extension .profile.
    size_t dot = file.rfind('.');
    std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
    if (dir.size() >= folderLimit || base.size() >= nameLimit || extension.size() >= nameLimit) {
        folder.clear();
        name.clear();
        ext.clear();
        return;
    }
    folder = dir;
    name = base;
    ext = extension;
}

bool EqualPart(const std::string& a, const std::string& b, bool caseBlind)
{
    return caseBlind ? strcasecmp(a.c_str(), b.c_str()) == 0 : a == b;
}

// Root of a path (drive letter, network share, leading separator) and its components.
void Decompose(const std::string& path, std::string& root, std::vector<std::string>& parts)
{
    std::string drive, rest;
    XFileName probe;
    probe.SplitDrive(path, drive, rest);
    root = drive;
    if (!rest.empty() && IsSep(rest[0]))
        root += rest[0];
    parts.clear();
    std::string current;
    for (char c : rest) {
        if (IsSep(c)) {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
}

// Dot segments resolved; ".." at the root is dropped, as the shell's canonicaliser does.
std::string Canonicalise(const std::string& path, char sep)
{
    std::string root;
    std::vector<std::string> parts, kept;
    Decompose(path, root, parts);
    for (const auto& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            // An ordinary part is taken back. With nothing left to take back, ".." is kept only in
            // a path without a root: a/../../x becomes ../x, but /../x becomes /x.
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (root.empty())
                kept.push_back(part);
            continue;
        }
        kept.push_back(part);
    }
    std::string out = root;
    if (!root.empty() && !IsSep(root.back()) && !kept.empty())
        out += sep;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i)
            out += sep;
        out += kept[i];
    }
    return out;
}

// A leading separator or a drive colon makes the text absolute, so \a and C:a both do. An empty
// text is relative.
bool IsRelativePathText(const std::string& path)
{
    if (path.empty())
        return true;
    if (IsSep(path[0]))
        return false;
    return !(path.size() >= 2 && path[1] == ':');
}

} // namespace

// ---- XBaseFileName ----------------------------------------------------------------------------

XBaseFileName::XBaseFileName() = default;

// Virtual calls in a constructor stop at the class being built, so this parses with the base's
// SplitDrive, which finds no drive. That is why the derived classes call SetFullName in their own
// constructors instead of handing the path up.
XBaseFileName::XBaseFileName(const char* path)
{
    SetFullName(path);
}

XBaseFileName& XBaseFileName::operator=(const XBaseFileName& other)
{
    if (this != &other) {
        m_fullName = other.m_fullName;
        m_drive = other.m_drive;
        m_folder = other.m_folder;
        m_name = other.m_name;
        m_extension = other.m_extension;
        m_rebuild = other.m_rebuild;
    }
    return *this;
}

// The first separator found decides. The folder is asked before m_fullName, which may be outdated.
// Without one, a drive decides: C:file gives a backslash and file gives a slash.
char XBaseFileName::Separator() const
{
    for (const std::string* text : {&m_folder, &m_fullName}) {
        size_t pos = text->find_first_of("\\/");
        if (pos != std::string::npos)
            return (*text)[pos];
    }
    return m_drive.empty() ? '/' : '\\';
}

bool XBaseFileName::CollapseSeparators(std::string& text)
{
    if (text.size() <= 2)
        return false;
    std::string out = text.substr(0, 2);
    for (size_t i = 2; i < text.size(); ++i) {
        out += text[i];
        if (IsSep(text[i]) && i + 1 < text.size() && IsSep(text[i + 1]))
            ++i;
    }
    bool changed = out.size() != text.size();
    text = out;
    return changed;
}

// Leaves drive untouched instead of clearing it. Parse and SetPath pass m_drive here, so a drive
// set earlier stays.
void XBaseFileName::SplitDrive(const std::string& name, std::string& drive, std::string& rest) const
{
    (void)drive;
    rest = name;
}

// Assigns drive only when the name has one; otherwise the caller's value stays, whereas
// SplitUNCDrive clears it first.
void XBaseFileName::SplitDOSDrive(const std::string& name, std::string& drive, std::string& rest)
{
    if (name.size() >= 2 && name[1] == ':') {
        drive = name.substr(0, 2);
        rest = name.substr(2);
    } else {
        rest = name;
    }
}

void XBaseFileName::SplitUNCDrive(const std::string& name, std::string& drive, std::string& rest)
{
    drive.clear();
    // Five characters are the shortest complete form, \\a\b.
    if (name.size() < 5 || name.compare(0, 2, "\\\\") != 0) {
        rest = name;
        return;
    }
    std::string after = name.substr(2);
    size_t i = after.find('\\');
    if (i == std::string::npos || i == after.size() - 1) {
        drive = name;
        rest.clear();
        return;
    }
    // The offset 2 + i points back into name, one past the backslash behind the server. For
    // \\srv\share\dir\f, i is 3, the share starts at 6 and the next backslash is at 11, which
    // gives the drive \\srv\share and the rest \dir\f.
    size_t shareStart = 2 + i + 1;
    size_t j = name.find('\\', shareStart);
    if (j == std::string::npos) {
        drive = name;
        rest.clear();
        return;
    }
    drive = name.substr(0, j);
    rest = name.substr(j);
}

void XBaseFileName::Parse()
{
    std::string rest;
    SplitDrive(m_fullName, m_drive, rest);
    SplitRemainder(m_fullName, rest, m_folder, m_name, m_extension);
    if (m_folder.size() > 1 && IsSep(m_folder.back()) && m_folder != "\\\\" && m_folder != "//")
        m_folder.pop_back();
}

void XBaseFileName::SetFullName(const char* path)
{
    m_fullName = path ? path : "";
    // Nothing is parsed for an empty path, and the drive keeps its value.
    if (m_fullName.empty()) {
        m_folder.clear();
        m_name.clear();
        m_extension.clear();
        return;
    }
    Parse();
}

// Everything behind the drive becomes the folder, so a last component like conf.d is not split
// into name and extension. The name and extension set earlier remain and are joined on by the next
// Rebuild.
void XBaseFileName::SetPath(const char* path)
{
    m_fullName = path ? path : "";
    CollapseSeparators(m_fullName);
    std::string rest;
    SplitDrive(m_fullName, m_drive, rest);
    m_folder = rest;
    m_rebuild = true;
}

void XBaseFileName::SetDrive(const char* text)
{
    m_drive = text ? text : "";
    m_rebuild = true;
}

void XBaseFileName::SetFolder(const char* text)
{
    m_folder = text ? text : "";
    m_rebuild = true;
}

void XBaseFileName::SetBaseName(const char* text)
{
    m_name = text ? text : "";
    m_rebuild = true;
}

// Null or empty keeps the present extension, so SetParts can leave it to the file name. The dot is
// optional: txt and .txt have the same effect.
void XBaseFileName::SetExtension(const char* text)
{
    if (!text || !*text)
        return;
    m_extension = text[0] == '.' ? std::string(text) : "." + std::string(text);
    m_rebuild = true;
}

// Only the name and extension of the text are used; C:\a\b.txt sets b and .txt, leaving this
// object's drive and folder alone.
void XBaseFileName::SetFileName(const char* text)
{
    XBaseFileName parsed(text);
    m_name = parsed.m_name;
    m_extension = parsed.m_extension;
    m_rebuild = true;
}

void XBaseFileName::SetParts(const char* drive, const char* folder, const char* fileName,
                             const char* extension)
{
    // SetFileName replaces the extension too, so SetExtension has to come after it for an explicit
    // extension to win.
    SetDrive(drive);
    SetFolder(folder);
    SetFileName(fileName);
    SetExtension(extension);
}

void XBaseFileName::AppendPath(const char* text)
{
    if (!text || !*text)
        return;
    // Brings m_fullName up to date, because the choice of separator below looks at it.
    Rebuild();
    std::string tail = text;
    // An object without any text has no separator of its own, so the form of the appended text
    // decides.
    char sep = m_fullName.empty() && m_folder.empty() ? (IsWindowsForm(tail) ? '\\' : '/') : Separator();
    std::string path = m_drive + GetFolderAndName();
    if (!IsRootFolder())
        path += sep;
    if (IsSep(tail[0]))
        tail.erase(0, 1);
    SetFullName((path + tail).c_str());
}

void XBaseFileName::PlaceUnder(const char* folder)
{
    // Taken before SetFullName overwrites the parts. With b.txt held, placing it under /a gives
    // /a/b.txt.
    std::string current = GetFullName();
    SetFullName(folder);
    AppendPath(current.c_str());
}

// The parts are the authority once m_rebuild is set, and m_fullName is only their joined form. It
// is const so that the getters can call it.
void XBaseFileName::Rebuild() const
{
    if (!m_rebuild)
        return;
    m_fullName = m_drive + GetFolderAndName();
    CollapseSeparators(m_fullName);
    m_rebuild = false;
}

std::string XBaseFileName::GetFullName() const
{
    Rebuild();
    return m_fullName;
}

// The pointer leads into m_fullName, so it is good only until the object is changed, rebuilt or
// destroyed.
XBaseFileName::operator const char*() const
{
    Rebuild();
    return m_fullName.c_str();
}

std::string XBaseFileName::GetExtensionWithoutDot() const
{
    size_t first = m_extension.find_first_not_of('.');
    return first == std::string::npos ? std::string() : m_extension.substr(first);
}

std::string XBaseFileName::GetFolder() const
{
    std::string folder = m_folder;
    CollapseSeparators(folder);
    return folder;
}

std::string XBaseFileName::GetPath() const
{
    std::string path = m_drive + m_folder;
    CollapseSeparators(path);
    return path;
}

std::string XBaseFileName::GetFullNameNoExt() const
{
    // Separator may fall back on m_fullName, so that has to be current.
    Rebuild();
    std::string out = m_drive + m_folder;
    if (!m_folder.empty() && !IsSep(m_folder.back()))
        out += Separator();
    return out + m_name;
}

std::string XBaseFileName::GetFolderAndName() const
{
    // Tidies the stored folder itself, not a copy, although the method is const.
    CollapseSeparators(m_folder);
    if (m_name.empty())
        return m_folder;
    std::string out = m_folder;
    if (!out.empty() && !IsSep(out.back()))
        out += Separator();
    return out + m_name + m_extension;
}

void XBaseFileName::Split(std::string& drive, std::string& folder, std::string& fileName) const
{
    drive = m_drive;
    folder = m_folder;
    fileName = GetFileName();
}

// The file name counts as a level: \a\b.txt has depth 2, a lone separator or an empty path 0. The
// loop starts at 1 so that a leading separator adds nothing.
int XBaseFileName::GetDepth() const
{
    std::string text = GetFolderAndName();
    if (text.empty() || (text.size() == 1 && IsSep(text[0])))
        return 0;
    int depth = 1;
    for (size_t i = 1; i < text.size(); ++i)
        if (IsSep(text[i]))
            ++depth;
    return depth;
}

// Counts from 0 and does not count the leading separator. For \a\b.txt, index 1 gives b.txt; index
// 2 or a negative one gives an empty text.
std::string XBaseFileName::GetComponent(int index) const
{
    std::string text = GetFolderAndName();
    size_t pos = !text.empty() && IsSep(text[0]) ? 1 : 0;
    for (int i = 0; pos <= text.size(); ++i) {
        size_t end = text.find_first_of("\\/", pos);
        if (end == std::string::npos)
            end = text.size();
        if (i == index)
            return text.substr(pos, end - pos);
        pos = end + 1;
    }
    return std::string();
}

// Resolves against drive and folder; the object's own file name plays no part. For /a/b.txt, the
// text ../c gives /c. An absolute text comes back unchanged, with any dot segments still in it.
std::string XBaseFileName::MakeAbsolute(const char* path) const
{
    std::string text = path ? path : "";
    if (!IsRelativePathText(text))
        return text;
    std::string base = GetPath();
    char sep = Separator();
    return Canonicalise(base.empty() ? text : base + sep + text, sep);
}

// Differs from MakeAbsolute in leaving out the drive: for C:\a\b.txt, the text c gives \a\c, where
// MakeAbsolute gives C:\a\c.
std::string XBaseFileName::ResolveRelative(const char* path) const
{
    std::string text = path ? path : "";
    if (!IsRelativePathText(text))
        return text;
    std::string joined = m_folder;
    char sep = Separator();
    if (!joined.empty() && !IsSep(joined.back()))
        joined += sep;
    joined += text;
    return Canonicalise(joined, sep);
}

std::string XBaseFileName::GetRelativePathFrom(const char* from, bool fromIsFile, bool toIsFile) const
{
    (void)toIsFile;
    std::string fromRoot, toRoot;
    std::vector<std::string> fromParts, toParts;
    // The object contributes its drive and folder without the file name. From /a/c/d to an object
    // /a/b/f.txt, the common part is a, two levels go up and b follows, which gives ../../b.
    Decompose(Canonicalise(from ? from : "", Separator()), fromRoot, fromParts);
    Decompose(Canonicalise(GetPath(), Separator()), toRoot, toParts);
    char sep = Separator();
    // Backslashes mark a Windows path, whose parts are compared without regard to case.
    bool caseBlind = sep == '\\';
    // No relative path leads from one drive or share to another; an empty text says so.
    if (!EqualPart(fromRoot, toRoot, caseBlind))
        return std::string();
    // A file is not a level to climb out of, so its name is taken off first.
    if (fromIsFile && !fromParts.empty())
        fromParts.pop_back();
    size_t common = 0;
    while (common < fromParts.size() && common < toParts.size() &&
           EqualPart(fromParts[common], toParts[common], caseBlind))
        ++common;
    std::string out;
    // The start folder contains the target or is the same: from /a to the folder /a/b the answer
    // is ./b.
    if (common == fromParts.size()) {
        out = ".";
    } else {
        for (size_t i = common; i < fromParts.size(); ++i)
            out += i == common ? ".." : std::string(1, sep) + "..";
    }
    for (size_t i = common; i < toParts.size(); ++i)
        out += sep + toParts[i];
    return out;
}

bool XBaseFileName::IsRelativeFolder() const
{
    return m_folder.empty() || !IsSep(m_folder[0]);
}

bool XBaseFileName::IsRootFolder() const
{
    return m_folder.size() == 1 && IsSep(m_folder[0]) && m_name.empty();
}

bool XBaseFileName::HasSingleSeparators() const
{
    std::string text = GetFolderAndName();
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (IsSep(text[i]) && IsSep(text[i + 1]))
            return false;
    return true;
}

bool XBaseFileName::IsValid() const
{
    return (!m_drive.empty() || !GetFolderAndName().empty()) && HasSingleSeparators() && IsValidDrive();
}

bool XBaseFileName::HasExtension(const char* text) const
{
    std::string given = text ? text : "";
    size_t first = given.find_first_not_of(" \t\r\n");
    // Given with a dot, the extension is compared with its dot, otherwise without. Case is
    // ignored, so .TXT and txt both match a.txt.
    if (first != std::string::npos && given[first] == '.')
        return strcasecmp(m_extension.c_str(), given.c_str()) == 0;
    return strcasecmp(GetExtensionWithoutDot().c_str(), given.c_str()) == 0;
}

bool XBaseFileName::IsFixedDrive() const
{
    std::string osPath;
    if (!XOSPath(GetPath(), osPath))
        return false;
    // A name without drive and folder lies in the current folder, so that one is asked.
    if (osPath.empty())
        osPath = ".";
    struct statfs info {};
    if (statfs(osPath.c_str(), &info) != 0)
        return false;
    // Network file systems are what Windows calls remote drives.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:     // NFS
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x517B:     // SMB
        return false;
    default:
        return true;
    }
}

bool XBaseFileName::ClearReadOnly() const
{
    std::string osPath;
    struct stat st {};
    if (!XOSPath(GetFullName(), osPath) || stat(osPath.c_str(), &st) != 0)
        return false;
    // Adds the owner's write bit and keeps the other permissions, so 0444 becomes 0644. The mask
    // removes the file type bits that st_mode also carries.
    return chmod(osPath.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

const std::string& XBaseFileName::GetInvalidNameChars()
{
    static const std::string chars = std::string(":?*/\\\"<>|") + '\x08' + '\x10' + '\x11' + '\x12' +
                                     '\x14' + '\x15' + '\x16' + '\x17' + '\x18' + '\x19';
    return chars;
}

// Meant for a single name: the separators are in the list too and would be replaced. The answer is
// the length of the text, not the number of replacements; a:b with _ becomes a_b and gives 3.
int XBaseFileName::ReplaceInvalidNameChars(std::string& text, char replacement)
{
    const std::string& invalid = GetInvalidNameChars();
    for (char& c : text)
        if (invalid.find(c) != std::string::npos)
            c = replacement;
    return static_cast<int>(text.size());
}

std::string XBaseFileName::GetExtensionOf(const char* path)
{
    return XFileName(path).GetExtension();
}

// Splits the drive at its last backslash: \\srv\share gives \\srv here and share from GetShare. A
// drive letter has no backslash, so both answer an empty text.
std::string XBaseFileName::GetServer() const
{
    size_t last = m_drive.rfind('\\');
    return last == std::string::npos ? std::string() : m_drive.substr(0, last);
}

std::string XBaseFileName::GetShare() const
{
    size_t last = m_drive.rfind('\\');
    if (last == std::string::npos)
        return std::string();
    if (last == m_drive.size() - 1)
        return "\\";
    return m_drive.substr(last + 1);
}

// Adds only the backslash before the share. The server therefore has to bring its own leading \\,
// as GetServer returns it.
void XBaseFileName::SetServer(const char* server)
{
    SetDrive((std::string(server ? server : "") + "\\" + GetShare()).c_str());
}

void XBaseFileName::SetShare(const char* share)
{
    SetDrive((GetServer() + "\\" + (share ? share : "")).c_str());
}

void XBaseFileName::SetUNCParts(const char* server, const char* share, const char* folder,
                                const char* fileName, const char* extension)
{
    std::string s = server ? server : "";
    std::string drive;
    // Fills up the leading backslashes: srv, \srv and \\srv all become \\srv.
    if (s.rfind("\\\\", 0) == 0)
        drive = s;
    else if (!s.empty() && s[0] == '\\')
        drive = "\\" + s;
    else
        drive = "\\\\" + s;
    std::string sh = share ? share : "";
    if (!sh.empty() && sh[0] != '\\')
        drive += '\\';
    drive += sh;
    SetDrive(drive.c_str());
    std::string f = folder ? folder : "";
    // Rebuild joins drive and folder directly, so without this backslash \\srv\share and dir would
    // run together as \\srv\sharedir.
    if (!m_drive.empty() && !f.empty() && f[0] != '\\')
        f = "\\" + f;
    SetFolder(f.c_str());
    SetFileName(fileName);
    SetExtension(extension);
}

void XBaseFileName::SplitUNC(std::string& server, std::string& share, std::string& folder,
                             std::string& fileName) const
{
    server = GetServer();
    share = GetShare();
    folder = m_folder;
    fileName = GetFileName();
}

bool XBaseFileName::IsValidDOSDrive(const std::string& drive)
{
    return drive.size() == 2 && drive[1] == ':' && std::isalpha(static_cast<unsigned char>(drive[0]));
}

bool XBaseFileName::IsValidUNCDrive(const std::string& drive)
{
    if (drive.size() <= 4 || drive.compare(0, 2, "\\\\") != 0 || drive.find(':') != std::string::npos)
        return false;
    size_t last = drive.rfind('\\');
    // The last backslash must lie behind a server name and before a share name. \\srv\share
    // passes; \\srv fails because its last backslash is one of the leading two.
    return last > 2 && last < drive.size() - 1;
}

std::string XBaseFileName::NormaliseDOSDrive(const char* text)
{
    std::string drive = text ? text : "";
    if (drive.size() == 1)
        drive += ':';
    else if (drive.size() >= 3)
        drive.resize(2);
    return drive;
}

// ---- XDOSFileName -----------------------------------------------------------------------------

XDOSFileName::XDOSFileName(const char* path)
{
    SetFullName(path);
}

void XDOSFileName::SetDrive(const char* text)
{
    m_drive = NormaliseDOSDrive(text);
    m_rebuild = true;
}

void XDOSFileName::SplitDrive(const std::string& name, std::string& drive, std::string& rest) const
{
    SplitDOSDrive(name, drive, rest);
}

// ---- XUNCFileName -----------------------------------------------------------------------------

XUNCFileName::XUNCFileName(const char* path)
{
    SetFullName(path);
}

void XUNCFileName::SplitDrive(const std::string& name, std::string& drive, std::string& rest) const
{
    SplitUNCDrive(name, drive, rest);
}

// ---- XFileName --------------------------------------------------------------------------------

XFileName::XFileName(const char* path)
{
    SetFullName(path);
}

void XFileName::SetDrive(const char* text)
{
    std::string drive = NormaliseDOSDrive(text);
    // The shortened form is used only for a real drive letter. Cut to two characters, \\srv\share
    // would leave nothing but its backslashes.
    m_drive = IsValidDOSDrive(drive) ? drive : std::string(text ? text : "");
    m_rebuild = true;
}

bool XFileName::IsValidDrive() const
{
    return IsValidDOSDrive(m_drive) || IsValidUNCDrive(m_drive);
}

bool XFileName::IsValid() const
{
    // A POSIX path is rooted at "/" and has no drive part.
    if (m_drive.empty() && !m_folder.empty() && m_folder[0] == '/')
        return HasSingleSeparators();
    return XBaseFileName::IsValid();
}

void XFileName::SplitDrive(const std::string& name, std::string& drive, std::string& rest) const
{
    // Tries the name as an XDOSFileName, whose own SplitDrive does not come back here, so there is
    // no recursion. A POSIX path such as /usr/bin ends in SplitUNCDrive, which gives an empty
    // drive and the whole text as the rest.
    if (XDOSFileName(name).IsValid())
        SplitDOSDrive(name, drive, rest);
    else
        SplitUNCDrive(name, drive, rest);
}

bool XFileName::IsValidDOSName() const
{
    return XDOSFileName(m_fullName).IsValid();
}

bool XFileName::IsValidUNCName() const
{
    return XUNCFileName(m_fullName).IsValid();
}

// True for \\srv\share alone. With a backslash behind the share the folder is no longer empty, and
// the answer is false.
bool XFileName::IsUNCShareRoot() const
{
    return IsValidUNCName() && m_folder.empty();
}

// Folders count as well as files. A symbolic link whose target is missing does not.
bool XFileName::Exists() const
{
    std::string osPath;
    return XOSPath(GetFullName(), osPath) && access(osPath.c_str(), F_OK) == 0;
}

void XFileName::SetToModuleFileName()
{
    char buffer[PATH_MAX + 1] = {};
    // The link /proc/self/exe names the running program. readlink writes no terminating null, so
    // the text is cut by the returned length; on failure the name becomes empty.
    ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    SetFullName(n > 0 ? std::string(buffer, static_cast<size_t>(n)).c_str() : "");
}
