/*
 * Keeps the annotations and issue marks of one transcript in a text file that grows by appending.
 * A deleted record stays in place with '!' as its first byte, an update is a new record plus a
 * mark on the old one, and Compact writes the live records anew. The reading, searching and
 * changing methods lock m_mutex, open the case event log and call Parse, in that order, before
 * they use the lists. Parse reads the file only when its time or size differs from the remembered
 * values, so a method that changes the file also brings the lists into line or leaves them to be
 * read again.
 */
#include "legacyimport/v8/LAnnoFile.h"

#include "foundation/crypto/LSha1.h"
#include "foundation/files/LFileContents.h"
#include "foundation/files/LFileInfo.h"
#include "foundation/text/LTrace.h"
#include "foundation/threads/LScopedLock.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QVFC {

namespace {

// The wait passed when the event log is opened: one minute.
constexpr uint32_t kLogWaitMs = 60000;
const char kDateFormat[] = "%Y%m%d%H%M%S";

// Reads a leading decimal number: "12 7" gives 12, text without digits gives 0, and 99999999999
// gives INT_MAX.
int Number(std::string_view text)
{
    // strtol needs a terminating NUL, which a string_view does not promise.
    std::string digits(text);
    long value = std::strtol(digits.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Four blank-separated numbers; those missing at the end keep their values.
void ReadFour(std::string_view value, int32_t out[4])
{
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // "5 7" sets out[0] and out[1] and returns with the other two untouched.
        out[i] = Number(value.substr(at));
        size_t blank = value.find(' ', at);
        if (blank == std::string_view::npos)
            return;
        // At most the length of value, which substr still accepts and answers with an empty text.
        at = blank + 1;
    }
}

double Ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Builds the bytes of one record in the form that Parse reads: a \{=a line, one line per field,
// and a \}=a line. The lists, the note and \a are left out when empty. Texts go from UTF-8 to
// Windows-1252.
std::string AnnotationBytes(const SV8Annotation& a)
{
    LString out;
    LString line;
    out += "\\{=a\r\n";
    out += line.Format("\\id=%d\r\n", a.m_number);
    out += line.Format("\\p=%d %d %d %d\r\n", a.m_p[0], a.m_p[1], a.m_p[2], a.m_p[3]);
    if (!a.m_i.empty()) {
        out += "\\i=";
        for (int32_t value : a.m_i)
            out += line.Format("%d ", value);
        out += "\r\n";
    }
    out += "\\dt=" + a.m_date.Format(kDateFormat) + "\r\n";
    if (!a.m_note.empty()) {
        out += "\\{=n\r\n";
        out += Utf8ToV8Text(a.m_note);
        // The closing \}=n has to start a line of its own. Parse takes one line end off again, so
        // "ab" is stored as "ab" CR LF and comes back as "ab".
        if (a.m_note.back() != '\n')
            out += "\r\n";
        out += "\\}=n\r\n";
    }
    out += "\\ud=" + a.m_date2.Format(kDateFormat) + "\r\n";
    out += "\\g=" + Utf8ToV8Text(a.m_guid) + "\r\n";
    out += "\\u=" + Utf8ToV8Text(a.m_user) + "\r\n";
    if (!a.m_a.empty())
        out += "\\a=" + Utf8ToV8Text(a.m_a) + "\r\n";
    out += line.Format("\\v=%d %d %d %d\r\n", a.m_v[0], a.m_v[1], a.m_v[2], a.m_v[3]);
    out += line.Format("\\pr=%d\r\n", a.m_pr ? 1 : 0);
    out += "\\}=a\r\n";
    return out;
}

// The texts are written whole, as the reader takes them: a NUL in one is one of its characters.
std::string MarkBytes(const SV8IssueMark& m)
{
    // One line with a blank between the fields, for example \q=3 d=20040229153000 i=5 and so on.
    // Parse uses that blank to find the next key.
    return "\\q=" + std::to_string(m.m_q) + " d=" + std::string(m.m_date.Format(kDateFormat)) +
           " i=" + std::to_string(m.m_i) + " u=" + std::string(Utf8ToV8Text(m.m_user)) +
           " g=" + std::string(Utf8ToV8Text(m.m_guid)) + "\r\n";
}

// The value that the searches return when nothing matches: transcript 0, dates at 0 and zeros in
// both groups of four numbers.
SV8Annotation NoAnnotation()
{
    SV8Annotation a;
    a.m_transcript = 0;
    a.m_date = LDate(int64_t(0));
    a.m_date2 = LDate(int64_t(0));
    for (int i = 0; i < 4; ++i)
        a.m_p[i] = a.m_v[i] = 0;
    return a;
}

// The same for a search among the issue marks.
SV8IssueMark NoMark()
{
    SV8IssueMark m;
    m.m_transcript = 0;
    m.m_date = LDate(int64_t(0));
    return m;
}

} // namespace

// Keeps the event log open for the length of one operation. Mode 1 is used for reading and 2 for
// writing. A null log is accepted: then nothing is opened or closed and AddEvent returns false.
ScopedLog::ScopedLog(LEventLog* log, int mode, uint32_t waitMs) : m_log(log)
{
    if (m_log)
        m_log->Open(mode, waitMs);
}

// The methods below declare the log after the lock, so it is closed before the mutex is released,
// on early returns and exceptions as well.
ScopedLog::~ScopedLog()
{
    if (m_log)
        m_log->Close();
}

bool ScopedLog::AddEvent(int event, int number, uint32_t offset)
{
    return m_log && m_log->AddEvent(event, number, offset);
}

// The transcript's number comes from the file name: "7.ano" gives 7, since atoi stops at the dot.
// A name that does not begin with a number gives 0.
LAnnoFile::LAnnoFile(const LString& path)
    : m_path(path), m_transcript(std::atoi(GetFileNamePart(path.c_str()).c_str()))
{
}

LAnnoFile::~LAnnoFile()
{
    LTrace trace("LAnnoFile", "~LAnnoFile");
    trace.Test("Destroying %s", m_path.c_str());
}

// Remembers the time and size that this object's own write produced, so that the next Parse trusts
// the lists and does not read the file again. Call it after closing the file, and keep the lists
// in step with what was written.
void LAnnoFile::Refresh()
{
    LFileInfo info(V8OsPath(m_path.c_str()));
    m_modified = info.GetModifiedTime();
    m_size = info.GetSize();
}

// Brings both lists up to date with the file. The caller holds m_mutex. An existing file that
// cannot be opened raises a V8Exception.
void LAnnoFile::Parse()
{
    LFileInfo info(V8OsPath(m_path.c_str()));
    if (!info.Exists()) {
        m_annotations.clear();
        m_marks.clear();
        // Mode 1 creates the file if it is missing. The lists are empty at this point, which
        // matches a new file.
        LRawFile created = OpenV8File(m_path.c_str(), 1, 0);
        return;
    }
    // Taken before the file is read, so a later change by someone else differs from the remembered
    // values and is picked up next time.
    LDate modified = info.GetModifiedTime();
    uint32_t size = info.GetSize();
    // Both values count: an appended record changes the size, but a '!' written over one byte
    // leaves the size alone and can show only in the time.
    if (m_parsed && modified == m_modified && size == m_size)
        return;
    m_annotations.clear();
    m_marks.clear();
    const int32_t transcript = m_transcript;
    LRawFile file = OpenV8File(m_path.c_str(), 0, 0);
    if (!file.IsOpen())
        throw V8Exception("unable to open '" + m_path + "' for reading");
    // The contents stay readable after the file is closed, so the file is not held open during the
    // parsing.
    LFileContents contents(file);
    file.Close();

    // Two flags carry the state from line to line. The kind of a line is read from fixed places:
    // in \{=a the second character opens a block and the fourth names it. The first character
    // tells only whether the record is live.
    bool inRecord = false, inNote = false;
    std::string note;
    for (;;) {
        // The start of the line. It becomes the record's m_offset, which is where a later deletion
        // writes its '!'.
        uint32_t offset = contents.GetOffset();
        uint32_t length = 0;
        // The CR is kept because it may belong to a note. The length is taken from the call and
        // not from a NUL, so a NUL in the text does not cut the line.
        char* text = contents.ReadLine(false, &length);
        if (!text)
            break;
        // Every line but the file's last one ended in LF.
        const bool endedInLf = contents.GetOffset() > offset + length;
        std::string_view line(text, length);
        // Lines too short to have these characters get 0, which matches no case below.
        const char second = length > 1 ? line[1] : 0;
        const char fourth = length > 3 ? line[3] : 0;
        // Only outside a record, since a field or a note line may also have q as its second
        // character.
        if (!inRecord && second == 'q') {
            SV8IssueMark mark;
            // Skips the backslash or '!'. For "\q=3 d=..." the first pass finds '=' at 2, the key
            // q and the value 3 ending at 4, and goes on at 5 with d.
            size_t at = 1;
            while (at < line.size() && std::isalnum(static_cast<unsigned char>(line[at]))) {
                size_t eq = line.find('=', at);
                if (eq == std::string_view::npos)
                    break;
                std::string_view key = line.substr(at, eq - at);
                size_t end = line.find_first_of(" \r\n", eq + 1);
                if (end == std::string_view::npos)
                    end = line.size();
                std::string_view value = line.substr(eq + 1, end - eq - 1);
                if (key == "q")
                    mark.m_q = Number(value);
                else if (key == "g")
                    mark.m_guid = V8TextToUtf8(value);
                else if (key == "u")
                    mark.m_user = V8TextToUtf8(value);
                else if (key == "d")
                    mark.m_date = ParseV8Date(std::string(value).c_str());
                else if (key == "i")
                    mark.m_i = Number(value);
                // Steps over one blank. At a CR or at the end of the line it stays there, which
                // ends the loop.
                at = end < line.size() && line[end] == ' ' ? end + 1 : end;
            }
            // MarkDeleted and a failed WriteRecord both leave '!' here.
            mark.m_deleted = line[0] != '\\';
            mark.m_offset = static_cast<int32_t>(offset);
            mark.m_transcript = transcript;
            m_marks.push_back(mark);
        } else if (second == '{') {
            if (fourth == 'a') {
                inRecord = true;
                SV8Annotation a;
                a.m_offset = static_cast<int32_t>(offset);
                a.m_deleted = !(inNote || line[0] == '\\');
                a.m_transcript = transcript;
                // Added as soon as the record opens; its fields and note are then filled in
                // through back().
                m_annotations.push_back(a);
            } else if (fourth == 'n' && inRecord) {
                inNote = true;
                note.clear();
            }
        } else if (second == '}') {
            if (inNote) {
                // Removes the one line end that stands before the closing line: "one" CR LF "two"
                // CR LF becomes "one" CR LF "two".
                if (note.size() >= 2 || (!note.empty() && note.back() == '\n')) {
                    if (!note.empty() && note.back() == '\n')
                        note.pop_back();
                    if (!note.empty() && note.back() == '\r')
                        note.pop_back();
                }
                // Converted once, when the whole note has been collected.
                m_annotations.back().m_note = V8TextToUtf8(note);
                inNote = false;
            } else {
                inRecord = false;
            }
        } else if (inRecord) {
            SV8Annotation& a = m_annotations.back();
            if (inNote) {
                // The line feed that ended the line belongs to the note, whether a CR came
                // before it or not.
                note.append(line);
                if (endedInLf)
                    note += '\n';
                // A note line is never taken for a field, even if it looks like one.
                continue;
            }
            size_t eq = line.find('=');
            // Skips lines without '=' and lines with nothing between the first character and '='.
            // In "\id=4" the '=' is at 3, so the key is "id" and the value "4".
            if (eq == std::string_view::npos || eq <= 1)
                continue;
            std::string_view key = line.substr(1, eq - 1);
            size_t end = line.find_first_of("\r\n", eq + 1);
            std::string_view value = line.substr(eq + 1, end == std::string_view::npos ? end : end - eq - 1);
            if (key == "id") {
                a.m_number = Number(value);
            } else if (key == "g") {
                a.m_guid = V8TextToUtf8(value);
            } else if (key == "u") {
                a.m_user = V8TextToUtf8(value);
            } else if (key == "a") {
                a.m_a = V8TextToUtf8(value);
            } else if (key == "dt") {
                a.m_date = ParseV8Date(std::string(value).c_str());
            } else if (key == "pr") {
                // Any value other than 1 counts as false.
                a.m_pr = Number(value) == 1;
            } else if (key == "p") {
                ReadFour(value, a.m_p);
            } else if (key == "v") {
                ReadFour(value, a.m_v);
            } else if (key == "i") {
                std::string list(value);
                list += ' ';
                const char* p = list.c_str();
                // Each pass skips blanks, reads the number at p and moves on to the next blank. "4
                // 9 " adds 4 and 9; the blank at the end adds nothing, because the text is over
                // before another number is read.
                for (;;) {
                    while (*p && std::isspace(static_cast<unsigned char>(*p)))
                        ++p;
                    if (!*p)
                        break;
                    a.m_i.push_back(Number(p));
                    while (*p && *p != ' ')
                        ++p;
                }
            }
        }
    }
    // A note still open at the end of the file is the record's note as far as it goes.
    if (inNote && !m_annotations.empty())
        m_annotations.back().m_note = V8TextToUtf8(note);
    // Set only after the whole file has been read, together with the values taken before reading.
    m_parsed = true;
    m_modified = modified;
    m_size = size;
}

// Appends a record at the end of the file and returns where it starts in offset. The caller has
// opened the file for writing.
bool LAnnoFile::WriteRecord(LRawFile& file, const std::string& bytes, int32_t& offset)
{
    int64_t end = file.Seek(0, LRawFile::seekEnd);
    // Offsets are kept as signed 32-bit numbers, so a record that would start beyond INT32_MAX is
    // refused before anything is written.
    if (end < 0 || end > INT32_MAX)
        return false;
    offset = static_cast<int32_t>(end);
    if (file.Write(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size()))
        return true;
    // What got written of the record must never read as a valid record.
    if (file.Seek(offset, LRawFile::seekBegin) >= 0)
        file.WriteByte('!');
    return false;
}

// Overwrites one byte in place, so no other record moves and known offsets stay valid. The byte at
// offset is not checked: callers pass the start of a record from the lists.
bool LAnnoFile::MarkDeleted(LRawFile& file, int32_t offset)
{
    return offset >= 0 && file.Seek(offset, LRawFile::seekBegin) >= 0 && file.WriteByte('!') == 1;
}

// Hands out a copy that includes deleted records, so callers have to look at m_deleted.
void LAnnoFile::GetAnnotations(std::vector<SV8Annotation>& out)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), 1, kLogWaitMs);
    Parse();
    out = m_annotations;
}

void LAnnoFile::GetIssueMarks(std::vector<SV8IssueMark>& out)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), 1, kLogWaitMs);
    Parse();
    out = m_marks;
}

// Writes a as a new record and adds it to the list. Returns 1 on success, 0 if the write failed
// and -1 if no number is left. The caller holds the lock, has called Parse and has opened the file
// for writing.
int LAnnoFile::Append(LRawFile& file, SV8Annotation& a, ScopedLog& log, bool write)
{
    // A negative number asks for a new one, along with a new guid. A number of 0 or more is
    // written as given, with the guid that a carries.
    if (a.m_number < 0) {
        int32_t highest = 0;
        for (const SV8Annotation& other : m_annotations)
            if (!other.m_deleted && other.m_number > highest)
                highest = other.m_number;
        // One more would overflow.
        if (highest >= INT32_MAX)
            return -1;
        a.m_number = highest + 1;
        a.m_guid = CreateUniqueIdString();
    }
    a.m_deleted = false;
    a.m_transcript = m_transcript; // a record of this file now, whichever it came from
    if (!WriteRecord(file, AnnotationBytes(a), a.m_offset))
        return 0;
    if (write)
        log.AddEvent(30, a.m_transcript, static_cast<uint32_t>(a.m_offset));
    // This may move the list in memory, so pointers to its elements are no longer valid after a
    // call to Append.
    m_annotations.push_back(a);
    return 1;
}

// Returns the annotation's number, 0 if the file could not be opened or written, or the negative
// number it came with if none is left. With write false the record is still stored, but the log is
// opened for reading and gets no event.
int32_t LAnnoFile::Add(SV8Annotation& a, bool write)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), write ? 2 : 1, kLogWaitMs);
    Parse();
    LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
    if (!file.IsOpen())
        return 0;
    int appended = Append(file, a, log, write);
    file.Close();
    Refresh();
    return appended > 0 ? a.m_number : appended < 0 ? a.m_number : 0;
}

// Stores a mark unless a live one with the same m_q, m_i and user exists. Returns m_q, or -1 for a
// negative m_q or a failed open or write.
int32_t LAnnoFile::Add(SV8IssueMark& m, bool write)
{
    LTrace trace("LAnnoFile", "Add");
    auto start = std::chrono::steady_clock::now();
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), write ? 2 : 1, kLogWaitMs);
    Parse();
    if (m.m_q < 0)
        return -1;
    for (const SV8IssueMark& other : m_marks) {
        if (!other.m_deleted && other.m_q == m.m_q && other.m_i == m.m_i && other.m_user == m.m_user) {
            // The caller gets the guid and offset of the existing mark, and the file stays as it
            // is. A mark by another user, or with another m_i, is a new one.
            m.m_guid = other.m_guid;
            m.m_offset = other.m_offset;
            return m.m_q;
        }
    }
    m.m_guid = CreateUniqueIdString();
    m.m_deleted = false;
    m.m_transcript = m_transcript;
    LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
    if (!file.IsOpen()) {
        trace.Error("%s: failed to open anno file in %8.3fms", m_path.c_str(), Ms(start));
        return -1;
    }
    if (!WriteRecord(file, MarkBytes(m), m.m_offset))
        return -1;
    if (write)
        log.AddEvent(28, m.m_transcript, static_cast<uint32_t>(m.m_offset));
    file.Close();
    Refresh();
    // Refresh has made the file count as read, so the mark has to be added here or later calls
    // would miss it.
    m_marks.push_back(m);
    return m.m_q;
}

// Marks the live issue mark that starts at offset. An unknown offset or one already deleted gives
// false. The trace times are all counted from the start of the call.
bool LAnnoFile::DeleteIMByOffset(int32_t offset, bool write)
{
    LTrace trace("LAnnoFile", "DeleteIMByOffset");
    auto start = std::chrono::steady_clock::now();
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), write ? 2 : 1, kLogWaitMs);
    trace.Test("%s: Opened event log for %s in %8.3fms", m_path.c_str(), write ? "WRITING" : "READING", Ms(start));
    Parse();
    trace.Test("%s: Parsed  in %8.3fms", m_path.c_str(), Ms(start));
    for (SV8IssueMark& m : m_marks) {
        if (m.m_offset != offset || m.m_deleted)
            continue;
        LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
        if (!file.IsOpen())
            return false;
        trace.Test("%s: File opened in %8.3fms", m_path.c_str(), Ms(start));
        if (!MarkDeleted(file, offset))
            return false;
        if (write)
            log.AddEvent(29, m.m_transcript, static_cast<uint32_t>(offset));
        trace.Test("%s: Event added to log in %8.3fms", m_path.c_str(), Ms(start));
        file.Close();
        Refresh();
        // Needed because Refresh keeps the next Parse from reading the '!' back from the file.
        m.m_deleted = true;
        return true;
    }
    return false;
}

// Works like DeleteIMByOffset, for annotations. The file is marked first, then the event is
// logged, and the list changes last, so a failed mark leaves both log and list as they were.
bool LAnnoFile::DeleteAnnotationByOffset(int32_t offset, bool write)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), write ? 2 : 1, kLogWaitMs);
    Parse();
    for (SV8Annotation& a : m_annotations) {
        if (a.m_offset != offset || a.m_deleted)
            continue;
        LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
        if (!file.IsOpen() || !MarkDeleted(file, offset))
            return false;
        if (write)
            log.AddEvent(31, a.m_transcript, static_cast<uint32_t>(offset));
        file.Close();
        Refresh();
        a.m_deleted = true;
        return true;
    }
    return false;
}

// The shared search: returns a copy of the first match in list order, or none. records must be a
// reference to the member list, because Parse may refill that list after the argument was bound; a
// copy would be searched in its old state.
template <class Record, class Match>
Record LAnnoFile::Find(const std::vector<Record>& records, Record none, Match match)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), 1, kLogWaitMs);
    Parse();
    for (const Record& r : records)
        if (match(r))
            return r;
    return none;
}

// By offset a deleted record is found too: its bytes are still there.
SV8Annotation LAnnoFile::FindAnnotationByGuid(const LString& guid)
{
    return Find(m_annotations, NoAnnotation(),
                [&](const SV8Annotation& a) { return !a.m_deleted && a.m_guid == guid; });
}

SV8Annotation LAnnoFile::FindAnnotationById(int32_t number)
{
    return Find(m_annotations, NoAnnotation(),
                [&](const SV8Annotation& a) { return !a.m_deleted && a.m_number == number; });
}

SV8Annotation LAnnoFile::FindAnnotationByOffset(int32_t offset)
{
    return Find(m_annotations, NoAnnotation(), [&](const SV8Annotation& a) { return a.m_offset == offset; });
}

SV8IssueMark LAnnoFile::FindIssueMarkByGuid(const LString& guid)
{
    return Find(m_marks, NoMark(), [&](const SV8IssueMark& m) { return !m.m_deleted && m.m_guid == guid; });
}

SV8IssueMark LAnnoFile::FindIssueMarkByNumber(int32_t q)
{
    // Several live marks can share a q if their m_i or user differs; the first in the list is
    // returned.
    return Find(m_marks, NoMark(), [&](const SV8IssueMark& m) { return !m.m_deleted && m.m_q == q; });
}

SV8IssueMark LAnnoFile::FindIssueMarkByOffset(int32_t offset)
{
    return Find(m_marks, NoMark(), [&](const SV8IssueMark& m) { return m.m_offset == offset; });
}

// Replaces an annotation by appending the new version and marking the old one. A given guid
// selects the live record with that guid. Without one, a must carry a guid itself and the record
// is found by a.m_offset. If both are empty, nothing is done.
bool LAnnoFile::Update(const LString& guid, SV8Annotation& a, bool write)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), write ? 2 : 1, kLogWaitMs);
    Parse();
    SV8Annotation* old = nullptr;
    if (!guid.empty()) {
        for (SV8Annotation& other : m_annotations)
            if (!other.m_deleted && other.m_guid == guid) {
                old = &other;
                break;
            }
    } else if (a.m_guid.empty()) {
        return false;
    } else {
        for (SV8Annotation& other : m_annotations)
            if (other.m_offset == a.m_offset) {
                old = &other;
                break;
            }
    }
    if (!old)
        return false;
    LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
    if (!file.IsOpen())
        return false;
    // Number, offset and index are taken out now, because Append may move the list and leave old
    // pointing nowhere.
    const int32_t number = old->m_number;
    const int32_t oldOffset = old->m_offset;
    const size_t oldIndex = static_cast<size_t>(old - m_annotations.data());
    // The new version keeps the old number. As long as that is 0 or more, Append assigns neither a
    // number nor a guid.
    a.m_number = number;
    a.m_deleted = false;
    // The new version is written before the old one is marked, so a stop in between leaves two
    // versions in the file and not none.
    if (Append(file, a, log, write) <= 0)
        return false;
    if (!MarkDeleted(file, oldOffset))
        return false;
    if (write)
        log.AddEvent(31, m_annotations[oldIndex].m_transcript, static_cast<uint32_t>(oldOffset));
    // Refresh is not called here, so the next Parse finds the file longer than remembered and
    // reads it again.
    m_annotations[oldIndex].m_deleted = true;
    return true;
}

// Writes a new file with the live records only, marks first and annotations after them. Records
// move, so offsets handed out earlier no longer apply. The log is opened for writing, but no event
// is added.
bool LAnnoFile::Compact()
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), 2, kLogWaitMs);
    Parse();
    // The new lists are built on the side with the new offsets. The members are replaced only if
    // the compaction succeeded.
    std::vector<SV8IssueMark> marks;
    std::vector<SV8Annotation> annotations;
    const bool done = CompactV8File(m_path.c_str(), "anno", [&](LRawFile& file) {
        bool ok = true;
        for (const SV8IssueMark& m : m_marks) {
            if (m.m_deleted)
                continue;
            marks.push_back(m);
            // After one failed write the rest are skipped, and the false result is passed on to
            // CompactV8File.
            ok = ok && WriteRecord(file, MarkBytes(m), marks.back().m_offset);
        }
        for (const SV8Annotation& a : m_annotations) {
            if (a.m_deleted)
                continue;
            annotations.push_back(a);
            ok = ok && WriteRecord(file, AnnotationBytes(a), annotations.back().m_offset);
        }
        return ok;
    });
    // The lists are read again by the next operation, whatever happened here.
    m_parsed = false;
    if (!done)
        return false;
    m_marks = std::move(marks);
    m_annotations = std::move(annotations);
    return true;
}

} // namespace QVFC
