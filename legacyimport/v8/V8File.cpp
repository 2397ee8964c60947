/*
 * Turns the paths, texts and dates held in version 8 files into forms the program can use, and
 * replaces such a file by a compacted one. The path helpers work on the text alone and accept
 * either separator; only V8OsPath looks at the disk, to settle letter case. CompactV8File builds
 * on it to find the real file to replace.
 */
#include "legacyimport/v8/V8File.h"

#include "foundation/text/LDate.h"
#include "platform/win/CaseBlindPath.h"
#include "platform/win/PathMap.h"
#include "platform/win/StepHook.h"
#include "platform/win/Windows1252.h"
#include "platform/win/XOSPath.h"

#include <cstdio>
#include <cstdlib>

namespace QVFC {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace

void V8FileTest::SetOpenHook(OpenHook hook)
{
    LRawFile::SetOpenHook(std::move(hook));
}

// When no existing file matches in any letter case, the mapped path is returned as it is, so that
// a new file can be created there.
LString V8OsPath(const char* path)
{
    std::string os;
    if (!path || !XOSPath(path, os) || os.empty())
        return LString();
    std::string found;
    if (FindPathCaseBlind(os, found))
        return LString(found.c_str());
    return LString(os.c_str());
}

LRawFile OpenV8File(const char* path, int mode, uint32_t limitMs)
{
    return LRawFile(path, mode, limitMs);
}

// Keeps the separator so that a file name can be appended directly: "C:\case\xscripts" gives
// "C:\case\" and "C:xscripts" gives "C:".
LString GetFileFolder(const char* path)
{
    if (!path)
        return LString();
    std::string_view text(path);
    size_t cut = text.find_last_of("\\/");
    if (cut != std::string_view::npos)
        return LString(std::string(text.substr(0, cut + 1)).c_str());
    if (text.size() >= 2 && text[1] == ':')
        return LString(std::string(text.substr(0, 2)).c_str());
    return LString();
}

LString GetCaseLogPath(const char* path)
{
    LString log = GetFileFolder(path);
    log += "case.log";
    return log;
}

LString GetFileNamePart(const char* path)
{
    if (!path)
        return LString();
    std::string_view text(path);
    size_t cut = text.find_last_of("\\/");
    // With no separator, the drive colon ends the folder part, so "C:notes.txt" gives "notes.txt".
    if (cut == std::string_view::npos && text.size() >= 2 && text[1] == ':')
        cut = 1;
    return LString(std::string(cut == std::string_view::npos ? text : text.substr(cut + 1)).c_str());
}

// An empty folder gives the bare name, and a folder already ending in a separator gets no second
// one.
LString JoinV8Path(const LString& folder, const char* name)
{
    LString joined = folder;
    if (!joined.empty() && !IsSeparator(joined.back())) {
        bool windows = joined.find('\\') != std::string::npos || PathMap::IsWindowsForm(joined);
        joined += windows ? '\\' : '/';
    }
    joined += name ? name : "";
    return joined;
}

LString ReplaceV8Extension(const LString& path, const char* ext)
{
    size_t name = path.find_last_of("\\/");
    size_t dot = path.rfind('.');
    LString result = path;
    // A dot counts only after the last separator: in "C:\v8.dir\notes" it belongs to the folder,
    // so the extension is appended. Pass ext without its dot.
    if (dot != std::string::npos && (name == std::string::npos || dot > name))
        result.resize(dot);
    result += '.';
    result += ext;
    return result;
}

LDate ParseV8Date(const char* text)
{
    std::string_view t(text ? text : "");
    // A part that is only half there counts as missing: in "2003051" the month is 5, but the lone
    // last digit is dropped and the day becomes 1.
    auto part = [&](size_t at, size_t width, int missing) {
        if (t.size() < at + width)
            return missing;
        std::string digits(t.substr(at, width));
        return std::atoi(digits.c_str());
    };
    int year = part(0, 4, 1970);
    if (year <= 1969)
        year = 1970;
    // Years count from 1900 and months from 0, so "20030517" passes 103, 4 and 17, with midnight
    // as the time.
    return LDate(year - 1900, part(4, 2, 1) - 1, part(6, 2, 1), part(8, 2, 0), part(10, 2, 0), part(12, 2, 0), -1);
}

LString V8TextToUtf8(std::string_view bytes)
{
    return LString(Windows1252ToUtf8(bytes));
}

LString Utf8ToV8Text(std::string_view text)
{
    return LString(Utf8ToWindows1252(text));
}

bool CompactV8File(const char* path, const char* step, const std::function<bool(LRawFile&)>& write)
{
    // Resolving the path first makes the rename hit the existing file even if its name differs in
    // letter case, rather than leave a second file beside it.
    const LString os = V8OsPath(path);
    if (os.empty())
        return false;
    const LString temp = os + ".compact";
    LRawFile file(temp.c_str(), LRawFile::modeRewrite);
    if (!file.IsOpen())
        return false;
    const std::string prefix = std::string(step) + "-compact-";
    StepHook::Reached((prefix + "opened").c_str());
    bool ok = write(file);
    // Flushing before the rename brings out a late write error while the old file is still in
    // place.
    ok = ok && file.Flush();
    file.Close();
    StepHook::Reached((prefix + "written").c_str());
    if (!ok || std::rename(temp.c_str(), os.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    StepHook::Reached((prefix + "renamed").c_str());
    return true;
}

} // namespace QVFC
