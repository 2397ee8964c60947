#pragma once
// What every reader of version 8 case and repository files shares: their exception, the one
// time-limited open of their files, and the handling of the paths and texts they hold. Those
// files come from Windows: their texts are Windows-1252 and their paths name folders with either
// separator and without regard to letter case.
#include "foundation/files/LRawFile.h"
#include "foundation/text/LException.h"
#include "foundation/text/LString.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace QVFC {

class V8Exception : public LException {
public:
    explicit V8Exception(const char* text) : m_message(text ? text : "") {}
    explicit V8Exception(const LString& text) : m_message(text) {}
    LString Message() const override { return m_message; }

private:
    LString m_message;
};

// Opens path as the mode says: 0 reads an existing file and lets others read and write; 1 reads
// and writes, creating the file when missing; 2 does so after emptying it. 1 and 2 let others
// only read: a second writer meets a sharing conflict. A failed open is tried again every 10 ms
// until limitMs have passed (never with a limit of 0), except when access is denied. The
// thread's last error tells why the returned handle is invalid. (LRawFile::OpenWithRetry.)
LRawFile OpenV8File(const char* path, int mode, uint32_t limitMs);

namespace V8FileTest {
// Called before every attempt of OpenV8File; a nonzero Win32 error fails that attempt with it
// (the suite runs as root, so access is never denied by the system). Null removes the hook.
using OpenHook = LRawFile::OpenHook;
void SetOpenHook(OpenHook hook);
} // namespace V8FileTest

// The path the operating system is given for a path as a version 8 file holds it: through the
// path map, and when it names no file, the file whose name differs only in letter case. Empty
// when the path map has no road for it.
LString V8OsPath(const char* path);

// Rewrites a version 8 file compacted: write fills "<file>.compact" beside it, which is then
// renamed over the file, so until the rename the old file stands as it was and the leftover of a
// killed run is emptied by the next. The steps "<step>-compact-opened", "-written" and "-renamed"
// are reached on the way. False, the file unchanged, when any step fails.
bool CompactV8File(const char* path, const char* step, const std::function<bool(LRawFile&)>& write);

// The drive and folder part of a path, ending in its separator ('\\' or '/'); empty for a bare
// name.
LString GetFileFolder(const char* path);
// That folder followed by "case.log".
LString GetCaseLogPath(const char* path);
// The name and extension of a path (after its last separator or drive colon).
LString GetFileNamePart(const char* path);
// folder and name joined by one separator of the folder's own kind.
LString JoinV8Path(const LString& folder, const char* name);
// The path with the extension of its name replaced by ext (appended when it has none).
LString ReplaceV8Extension(const LString& path, const char* ext);

// A date of the files ("%Y%m%d%H%M%S", local time) read as far as the text reaches: a year
// before 1970 (or fewer than four characters) is 1970, missing parts are 1 January, midnight.
class LDate;
LDate ParseV8Date(const char* text);

// Texts of the files into the program's UTF-8 and back.
LString V8TextToUtf8(std::string_view bytes);
LString Utf8ToV8Text(std::string_view text);

} // namespace QVFC
