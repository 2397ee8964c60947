#include "qvadmin/cases/LegacyCaseDetails.h"

#include "fileutil/files/FileOp.h"
#include "fileutil/files/FolderOp.h"
#include "fileutil/progress/IUIServices.h"
#include "foundation/text/LDate.h"
#include "foundation/text/TextHelpers.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"
#include "platform/win/Windows1252.h"
#include "platform/win/XOSPath.h"
#include "qvadmin/cases/CCase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace LegacyCaseDetails {

using QVFC::LowerCase;
using QVFC::Trimmed;

namespace {

constexpr size_t kHeaderLine = 255; // the longest header line read; a longer one ends the header

const char kNoDateMessage[] = "This case does not have a creation date.";

void ShowNoDate()
{
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(kNoDateMessage, XMB_OK | XMB_ICONINFORMATION, 0);
    else
        CXLogPPInfo(kNoDateMessage);
}

std::string ExtensionOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return {};
    return LowerCase(path.substr(dot + 1));
}

// One header line as the text-mode read gave it: at most 255 bytes, its line break kept. False
// at the end of the stream with nothing read; *whole is false when the line was cut.
bool ReadHeaderLine(FILE* stream, std::string& line, bool& whole)
{
    line.clear();
    whole = true;
    for (int c; (c = std::getc(stream)) != EOF;) {
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            return true;
        if (line.size() == kHeaderLine) {
            whole = false;
            return true;
        }
    }
    return !line.empty();
}

// A header line's bytes without the line break, as UTF-8.
std::string TextOf(std::string bytes)
{
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
        bytes.pop_back();
    return Windows1252ToUtf8(bytes);
}

// The value of a control line: from the fifth byte (the character after the marker is one
// byte of the code page, skipped whatever it is).
std::string ValueOf(const std::string& raw)
{
    return TextOf(raw.size() > 4 ? raw.substr(4) : std::string());
}

// False for a year the case's time values cannot hold (they count from 1970, as on Windows).
bool ParseCreationDate(const std::string& value, QVFC::LDate& date)
{
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::sscanf(value.c_str(), "%04d%02d%02d%02d%02d%02d", &year, &month, &day, &hour, &minute, &second);
    if (year < 1970 || year > 3000)
        return false;
    date = QVFC::LDate(year - 1900, month - 1, day, hour, minute, second);
    return true;
}

std::string FolderForCompare(const std::string& folder)
{
    std::string path = TidyOpPath(Trimmed(folder).c_str());
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return LowerCase(path);
}

} // namespace

int ParseTranscriptHeader(CCase& target, FILE* stream)
{
    int result = -1;
    bool inComment = false, firstCommentLine = true;
    std::string raw;
    bool whole = true;
    while (whole && ReadHeaderLine(stream, raw, whole)) {
        const std::string& line = raw; // the markers are ASCII
        if (line.compare(0, 3, "\\cn") == 0) {
            target.SetDisplayName(Trimmed(ValueOf(line)));
            result = 0;
        } else if (line.compare(0, 3, "\\cm") == 0) {
            target.SetClientMatter(Trimmed(ValueOf(line)));
            result = 0;
        } else if (line.compare(0, 3, "\\dt") == 0 || line.compare(0, 3, "\\d=") == 0) {
            // The older program writes its case file's date as "\d=" (the case file's converter
            // reads it so): the value then follows the "=".
            const std::string value = line[2] == '=' ? TextOf(line.substr(3)) : ValueOf(line);
            QVFC::LDate created;
            if (Trimmed(value).empty() || !ParseCreationDate(value, created)) {
                ShowNoDate();
                created = QVFC::LDate();
            }
            target.SetCreationDate(created);
        } else if (line.compare(0, 4, "\\{=c") == 0) {
            target.SetComment(std::string());
            inComment = true;
        } else if (line.compare(0, 4, "\\}=c") == 0) {
            inComment = false;
        } else if (inComment) {
            const std::string text = TextOf(raw);
            // Every comment line after the parse's first begins on a new line, also the first
            // line of a second block.
            if (!firstCommentLine)
                target.AppendComment("\r\n");
            target.AppendComment(text);
            firstCommentLine = false;
        }
    }
    return result;
}

bool ReadTranscriptDetails(CCase& target)
{
    const std::string& path = target.GetSourcePath();
    std::string os;
    WinFd fd(XOSPath(path, os) && !os.empty() ? ::open(os.c_str(), O_RDONLY | O_CLOEXEC) : -1);
    WinStdioFile stream;
    // Readers only while the header is read: a program of ours writing the file holds it.
    if (fd && LockFileFd(fd.Get(), FileLockKind::Shared, FileLockWait::Try)) {
        stream.Reset(::fdopen(fd.Get(), "r"));
        if (stream)
            fd.Release();
    }
    const int parsed = stream ? ParseTranscriptHeader(target, stream.Get()) : -1;
    stream.Close();
    if (parsed != 0) {
        CXLogPPWarnF("Failed to parse name, date and comment fields from '%s'", path.c_str());
        return false;
    }
    CXLogPPInfoF("Parse out name, date and comment fields in '%s' without error", path.c_str());
    return true;
}

bool ReadProjectDetails(CCase& target, bool showDateMessage)
{
    // The project file layer takes the operating system's path: a project on a share or a
    // drive is reached through the path map.
    std::string path;
    if (!XOSPath(target.GetSourcePath(), path) || path.empty())
        return false;
    CQVProjectFile project;
    if (!project.Read(path))
        return false;
    target.SetDisplayName(project.GetCaseName());
    target.SetClientMatter(project.GetClientMatter());
    target.SetComment(project.GetComments());
    const COleDateTime& created = project.GetDateCreated();
    if (created.GetStatus() != COleDateTime::valid) {
        if (showDateMessage)
            ShowNoDate();
        target.SetCreationDate(QVFC::LDate());
    } else {
        target.SetCreationDate(QVFC::LDate(created.GetYear() - 1900, created.GetMonth() - 1, created.GetDay(),
                                           created.GetHour(), created.GetMinute(), created.GetSecond()));
    }
    return true;
}

bool ReadCaseDetails(CCase& target)
{
    const std::string extension = ExtensionOf(target.GetSourcePath());
    if (extension == "qvp")
        return ReadProjectDetails(target, true);
    if (extension == "qvt")
        return ReadTranscriptDetails(target);
    return extension == "zxl";
}

bool IsValidNewCaseFile(const std::string& sourcePath, const std::string& destFolder, const std::string& destFile)
{
    if (destFolder.empty() || destFile.empty())
        return false;
    const std::string joined = destFolder + destFile;
    if (Trimmed(joined).empty())
        return false;
    const std::string qvs = MakeQvsFileName(joined.c_str());
    if (ExtensionOf(qvs) != "qvs" || qvs.find(".dir") != std::string::npos)
        return false;
    if (LowerCase(qvs) == LowerCase(MakeQvsFileName(sourcePath.c_str())))
        return false;
    std::string os;
    return !(XOSPath(qvs, os) && !os.empty() && ::access(os.c_str(), R_OK) == 0);
}

bool IsValidImportDestination(const std::string& sourceFolder, const std::string& destFolder)
{
    const std::string trimmed = Trimmed(destFolder);
    if (trimmed.empty())
        return false;
    FolderOp folder(nullptr);
    if (!folder.SetPath(trimmed.c_str()) || !folder.Exists())
        return false;
    // A file of that name is no folder to import into.
    std::string os;
    struct stat info {};
    if (!XOSPath(trimmed, os) || ::stat(os.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    const std::string full = folder.GetPath();
    if (full.find(".dir") != std::string::npos)
        return false;
    return FolderForCompare(full) != FolderForCompare(sourceFolder);
}

} // namespace LegacyCaseDetails
