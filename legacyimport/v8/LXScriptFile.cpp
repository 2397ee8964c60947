/*
 * Keeps the transcripts of a case folder as tagged text lines in one file, with a parsed copy in
 * m_records. Calls that read or change records take m_mutex and then the case event log, and the
 * private helpers rely on their caller holding both. Reload parses the file again when it or the
 * index has changed, and Synchronise joins live records to their index entries. Changes either
 * append a record or overwrite one byte, so the offset in m_position holds until Compact rewrites
 * the file and assigns new ones.
 */
#include "legacyimport/v8/LXScriptFile.h"

#include "foundation/files/LFileContents.h"
#include "foundation/files/LFileInfo.h"
#include "foundation/text/LTrace.h"
#include "foundation/threads/LScopedLock.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace QVFC {

namespace {

constexpr uint32_t kLogWaitMs = 60000;

// Reads a leading decimal number and clamps it to the range of int: "12ab" gives 12, empty text
// gives 0 and "3000000000" gives INT_MAX. The copy is needed because strtol wants a terminating
// null, which a string_view into the file's contents does not have.
int Number(std::string_view text)
{
    std::string digits(text);
    long value = std::strtol(digits.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The lookup goes through V8OsPath, so a name that differs only in letter case counts as existing.
bool Exists(const LString& path) { return LFileInfo(V8OsPath(path.c_str())).Exists(); }

// Builds the whole record in memory so that WriteRecord can append it with a single write. Each
// tag stands on its own line, as Reload parses by line, and texts are converted to Windows-1252.
// The connection line and the comments block are left out when empty, which Reload reads back as
// the defaults.
std::string RecordBytes(const SV8Transcript& r)
{
    LString out;
    out.Format("\\{=t\r\n\\id=%d\r\n\\dt=%s\r\n\\n=%s\r\n\\fp=%d\r\n\\lp=%d\r\n\\nl=%d\r\n\\np=%d\r\n\\c=%d\r\n\\vf=%s\r\n",
               r.m_number, r.m_date.Format("%Y%m%d%H%M%S").c_str(), Utf8ToV8Text(r.m_name).c_str(), r.m_firstPage,
               r.m_linesPerPage, r.m_lines, r.m_pages, r.m_c, Utf8ToV8Text(r.m_videoFolder).c_str());
    LString line;
    if (!r.m_connection.IsEmpty())
        out += line.Format("\\tc=%s\r\n", r.m_connection.ToHexString().c_str());
    if (!r.m_comments.empty())
        out += "\\{=c\r\n" + Utf8ToV8Text(r.m_comments) + "\r\n\\}=c\r\n";
    out += "\\}=t\r\n";
    return out;
}

} // namespace

LXScriptFile::LXScriptFile(const LString& path) : m_path(path), m_folder(GetFileFolder(path.c_str()))
{
    // m_folder ends in its separator, or is empty for a bare file name, so the index name can be
    // appended directly.
    LString index = m_folder + "transid.idx";
    if (Exists(index))
        m_index = TPtr<LTransIDXFile>(new LTransIDXFile(index));
    else
        m_index = LTransIDXFile::Create(index, {}, true);
}

LXScriptFile::~LXScriptFile()
{
    LTrace trace("LXScriptFile", "~LXScriptFile");
    trace.Test("Destroying %s", m_path.c_str());
}

// Takes the file's present time and size as those m_records stands for, so that the next Reload
// does not take this object's own write for a foreign change. Call it after the file is closed.
void LXScriptFile::Refresh()
{
    LFileInfo info(V8OsPath(m_path.c_str()));
    m_modified = info.GetModifiedTime();
    m_size = info.GetSize();
}

// Returns an empty identifier when the file cannot be opened, which Synchronise treats as having
// no text to record.
LIdent LXScriptFile::ComputeDigest(const LString& path)
{
    LRawFile file = OpenV8File(path.c_str(), 0, 0);
    if (!file.IsOpen())
        return LIdent();
    return LFileContents(file).GetDigest();
}

// Fills in the two identifiers that the script file itself does not hold, taking them from the
// index entry of the same number. A missing digest is computed from the text file and written back
// to the index, unless the record has a connection. A record without an entry gets one even when
// its text file is missing, so the next reading finds it and stops early.
void LXScriptFile::Synchronise(SV8Transcript& record)
{
    SV8TransIdEntry entry = m_index->FindById(record.m_number);
    // FindById hands back an entry either way, so a matching number is what proves that one was
    // found.
    const bool found = entry.m_number == record.m_number;
    record.m_transId = found ? entry.m_transId : LIdent();
    record.m_digest = found ? entry.m_digest : LIdent();
    if (!record.m_digest.IsEmpty() || !record.m_connection.IsEmpty())
        return;
    record.m_digest = ComputeDigest(record.m_textPath);
    // Without a text file there is nothing to record again on every reading.
    if (found && record.m_digest.IsEmpty())
        return;
    SV8TransIdEntry update;
    update.m_number = record.m_number;
    update.m_name = record.m_textPath;
    update.m_digest = record.m_digest;
    update.m_transId = record.m_transId;
    if (found)
        m_index->UpdateEntry(record.m_number, update);
    else
        m_index->AddEntry(update);
}

// Brings m_records in line with the file, or leaves them alone when neither the file nor the index
// has changed. A missing file is created empty and yields no records; one that cannot be opened
// for reading throws V8Exception. Parsing replaces the elements of m_records, so references into
// it do not survive this call.
void LXScriptFile::Reload()
{
    if (!Exists(m_path)) {
        m_records.clear();
        LRawFile created = OpenV8File(m_path.c_str(), 1, 0);
        return;
    }
    // Time and size are taken before the contents are read, so a write that comes later still
    // differs from the remembered values and causes another reading.
    LFileInfo info(V8OsPath(m_path.c_str()));
    LDate modified = info.GetModifiedTime();
    uint32_t size = info.GetSize();
    if (m_read && modified == m_modified && size == m_size && m_index && !m_index->HasChanged())
        return;
    m_records.clear();
    LRawFile file = OpenV8File(m_path.c_str(), 0, 0);
    if (!file.IsOpen())
        throw V8Exception("unable to open '" + m_path + "' for reading");
    LFileContents contents(file);
    file.Close();
    bool inRecord = false, comment = false;
    for (;;) {
        uint32_t offset = contents.GetOffset();
        uint32_t length = 0;
        char* text = contents.ReadLine(false, &length);
        if (!text)
            break;
        // The offset has moved further than the text is long only if a line end was consumed too;
        // the last line of a file may lack one.
        const bool endedInLf = contents.GetOffset() > offset + length;
        std::string_view line(text, length);
        // In "\{=t" the second character tells an opening or closing line from a field, and the
        // fourth tells a record (t) from its comments (c). Short lines yield 0 here and match
        // neither.
        const char second = length > 1 ? line[1] : 0;
        const char fourth = length > 3 ? line[3] : 0;
        if (second == '{') {
            if (fourth == 't') {
                SV8Transcript record;
                record.m_position = static_cast<int>(offset);
                // MarkDeleted overwrites the leading backslash, so "!{=t" opens a deleted record.
                // It is still parsed and kept, flagged as deleted.
                record.m_deleted = line[0] != '\\';
                m_records.push_back(record);
                inRecord = true;
            } else if (fourth == 'c' && inRecord) {
                comment = true;
            }
        } else if (second == '}') {
            // A closing line ends the innermost open block: the comments if they are open,
            // otherwise the record.
            if (comment) {
                comment = false;
            } else if (inRecord) {
                inRecord = false;
                // An updated transcript leaves a deleted record with the same number behind, and
                // the index entry belongs to the live one. A record is joined only at its closing
                // line, because Synchronise needs the number, text path and connection from the
                // lines before.
                if (m_index && !m_records.back().m_deleted)
                    Synchronise(m_records.back());
            }
        } else if (inRecord && comment) {
            // The line feed that ended the line belongs to the comments, with or without a CR.
            m_records.back().m_comments += V8TextToUtf8(line);
            if (endedInLf)
                m_records.back().m_comments += '\n';
        } else if (inRecord) {
            SV8Transcript& r = m_records.back();
            size_t eq = line.find('=');
            if (eq == std::string_view::npos || eq < 1)
                continue;
            // For "\id=7" followed by CR, eq is 3, the key is the two characters from position 1,
            // "id", and the value runs from position 4 up to the CR, "7". Keys not listed below
            // are ignored.
            std::string_view key = line.substr(1, eq - 1);
            size_t cr = line.find('\r', eq + 1);
            std::string_view value = line.substr(eq + 1, cr == std::string_view::npos ? cr : cr - eq - 1);
            if (key == "id") {
                r.m_number = Number(value);
                // The text file's path is not stored in the record; it follows from the number, as
                // "7" gives "7.txt" in the case folder.
                r.m_textPath = m_folder + V8TextToUtf8(value) + ".txt";
            } else if (key == "dt") {
                r.m_date = ParseV8Date(std::string(value).c_str());
            } else if (key == "n") {
                r.m_name = V8TextToUtf8(value);
            } else if (key == "fp") {
                r.m_firstPage = Number(value);
            } else if (key == "lp") {
                r.m_linesPerPage = Number(value);
            } else if (key == "c") {
                r.m_c = Number(value);
            } else if (key == "nl") {
                r.m_lines = Number(value);
            } else if (key == "np") {
                r.m_pages = Number(value);
            } else if (key == "tc") {
                LString hex{std::string(value.substr(0, value.find('\0')))};
                hex.MakeLower();
                // Pairs only: an odd last digit is no byte.
                hex.resize(hex.size() & ~size_t(1));
                r.m_connection.AssignHex(hex.c_str());
            } else if (key == "to") {
                r.m_to = Number(value) != 0 ? 1 : 0;
            } else if (key == "vf") {
                r.m_videoFolder = V8TextToUtf8(value);
            }
        }
    }
    m_read = true;
    m_modified = modified;
    m_size = size;
}

// Appends the record and sets m_position to the offset of its first byte, but only once all bytes
// are written. A file that has grown past INT32_MAX is refused, since the position is kept in an
// int.
bool LXScriptFile::WriteRecord(LRawFile& file, SV8Transcript& record)
{
    if (!file.IsOpen())
        return false;
    int64_t end = file.Seek(0, LRawFile::seekEnd);
    if (end < 0 || end > INT32_MAX)
        return false;
    std::string bytes = RecordBytes(record);
    if (file.Write(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())) {
        // What got written must never read as a valid record.
        if (file.Seek(static_cast<int32_t>(end), LRawFile::seekBegin) >= 0)
            file.WriteByte('!');
        return false;
    }
    record.m_position = static_cast<int>(end);
    return true;
}

// Writes the record at the end of the file and adds it to m_records, returning its number or -1. A
// negative m_number asks for a new number, which also sets m_textPath; otherwise the caller's
// number and path are kept. The push_back may move the elements of m_records, so callers must not
// hold references into it across this call.
int LXScriptFile::AppendRecord(LRawFile& file, SV8Transcript& record, ScopedLog* log, bool writeEvents)
{
    if (!file.IsOpen())
        return -1;
    if (record.m_number < 0) {
        int highest = 0;
        for (const SV8Transcript& r : m_records)
            if (!r.m_deleted && r.m_number > highest)
                highest = r.m_number;
        // Counting in 64 bits lets the number step past INT_MAX and be refused instead of
        // overflowing.
        int64_t n = int64_t(highest) + 1;
        // Files left in the folder also block a number, so a new transcript does not take over
        // those of a deleted one. With 7 as the highest live number and "8.txt" still present, the
        // new number is 9.
        auto taken = [&](int64_t candidate) {
            for (const char* ext : {".ano", ".lpx", ".ptf", ".txt"})
                if (Exists(m_folder + std::to_string(candidate) + ext))
                    return true;
            return false;
        };
        while (n <= INT_MAX && taken(n))
            ++n;
        if (n > INT_MAX)
            return -1;
        record.m_number = static_cast<int>(n);
        record.m_textPath = m_folder + std::to_string(n) + ".txt";
    }
    record.m_deleted = 0;
    if (!WriteRecord(file, record))
        return -1;
    if (writeEvents && log)
        log->AddEvent(15, 0, static_cast<uint32_t>(record.m_position));
    m_records.push_back(record);
    return record.m_number;
}

// Overwrites only the first byte of the record, so its length and the positions of all other
// records stay the same. The record's m_position must therefore be its true offset in the file.
bool LXScriptFile::MarkDeleted(LRawFile& file, SV8Transcript& record, ScopedLog* log, bool writeEvents)
{
    if (!file.IsOpen() || record.m_position < 0)
        return false;
    if (file.Seek(record.m_position, LRawFile::seekBegin) < 0 || file.WriteByte('!') != 1)
        return false;
    if (writeEvents && log)
        log->AddEvent(18, record.m_number, static_cast<uint32_t>(record.m_position));
    record.m_deleted = 1;
    return true;
}

// Copies the first live record that matches, in file order. Without a match, out is reset to the
// defaults, so m_number is -1 and nothing from an earlier call remains.
template <class Match>
void LXScriptFile::Get(SV8Transcript& out, Match match)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), 1, kLogWaitMs);
    Reload();
    for (const SV8Transcript& r : m_records)
        if (!r.m_deleted && match(r)) {
            out = r;
            return;
        }
    out = SV8Transcript();
}

// Deleted records are included, so callers have to check m_deleted.
void LXScriptFile::GetTranscripts(std::vector<SV8Transcript>& out)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), 1, kLogWaitMs);
    Reload();
    out = m_records;
}

void LXScriptFile::GetTranscript(SV8Transcript& out, int number)
{
    Get(out, [&](const SV8Transcript& r) { return r.m_number == number; });
}

void LXScriptFile::GetTranscriptByTransId(SV8Transcript& out, const LIdent& id)
{
    Get(out, [&](const SV8Transcript& r) { return r.m_transId == id; });
}

void LXScriptFile::GetTranscriptByDigest(SV8Transcript& out, const LIdent& digest)
{
    Get(out, [&](const SV8Transcript& r) { return r.m_digest == digest; });
}

// Reload comes first because the choice of a new number depends on the records now in the file. On
// success the caller's record holds its final number and position, and the index gets an entry
// with the same number.
int LXScriptFile::AddTranscript(SV8Transcript& record, bool writeEvents)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), writeEvents ? 2 : 1, kLogWaitMs);
    Reload();
    LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
    int number = AppendRecord(file, record, &log, writeEvents);
    file.Close();
    if (number > 0) {
        if (m_index) {
            SV8TransIdEntry entry;
            entry.m_number = number;
            entry.m_name = record.m_textPath;
            entry.m_transId = record.m_transId;
            entry.m_digest = record.m_digest;
            m_index->AddEntry(entry);
        }
        Refresh();
    }
    return number;
}

// The record must be an element of m_records, so that the deleted flag shows in the cached list as
// well. The index entry is removed only after the mark is in the file, and only if its number
// really matches.
bool LXScriptFile::DeleteRecord(SV8Transcript& record, ScopedLog& log, bool writeEvents)
{
    LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
    const bool marked = MarkDeleted(file, record, &log, writeEvents);
    file.Close();
    if (marked && m_index) {
        SV8TransIdEntry entry = m_index->FindById(record.m_number);
        if (entry.m_number == record.m_number)
            m_index->DeleteEntryAt(entry.m_position);
    }
    if (marked)
        Refresh();
    return marked;
}

bool LXScriptFile::DeleteTranscript(int number, bool writeEvents)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), writeEvents ? 2 : 1, kLogWaitMs);
    for (SV8Transcript& r : m_records)
        if (!r.m_deleted && r.m_number == number)
            return DeleteRecord(r, log, writeEvents);
    return false;
}

// Here position is a record's byte offset, which changes when the transcript is updated or the
// file compacted.
bool LXScriptFile::DeleteTranscriptAt(int position, bool writeEvents)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), writeEvents ? 2 : 1, kLogWaitMs);
    Reload();
    for (SV8Transcript& r : m_records)
        if (!r.m_deleted && r.m_position == position)
            return DeleteRecord(r, log, writeEvents);
    return false;
}

// Replaces a transcript by appending the new version under the same number and then marking the
// old one deleted. The remembered size is not refreshed, so the next Reload sees a longer file and
// parses it again.
bool LXScriptFile::UpdateTranscript(int number, SV8Transcript& record, bool writeEvents)
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), writeEvents ? 2 : 1, kLogWaitMs);
    size_t oldIndex = m_records.size();
    for (size_t i = 0; i < m_records.size(); ++i)
        if (!m_records[i].m_deleted && m_records[i].m_number == number) {
            oldIndex = i;
            break;
        }
    if (oldIndex == m_records.size())
        return false;
    // Both a copy and an index are kept because AppendRecord grows m_records, which would leave a
    // reference to the old record dangling.
    const SV8Transcript old = m_records[oldIndex];
    const bool nameChanged = record.m_name != old.m_name;
    const bool dateChanged = record.m_date != old.m_date;
    const bool commentsChanged = record.m_comments != old.m_comments;
    const bool firstPageChanged = record.m_firstPage != old.m_firstPage;
    const bool linesChanged = record.m_linesPerPage != old.m_linesPerPage;
    const bool connectionChanged = record.m_connection != old.m_connection;
    const bool wasConnected = !old.m_connection.IsEmpty();
    LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
    if (!file.IsOpen())
        return false;
    record.m_number = number;
    record.m_deleted = 0;
    // Appending before marking means that a failed write leaves the old version live. The null log
    // keeps the general add and delete events out; the events below name the changed fields
    // instead.
    if (AppendRecord(file, record, nullptr, false) != number)
        return false;
    if (!MarkDeleted(file, m_records[oldIndex], nullptr, false))
        return false;
    file.Close();
    if (writeEvents) {
        const uint32_t at = static_cast<uint32_t>(record.m_position);
        if (nameChanged)
            log.AddEvent(19, number, at);
        if (dateChanged)
            log.AddEvent(20, number, at);
        if (commentsChanged)
            log.AddEvent(21, number, at);
        if (firstPageChanged)
            log.AddEvent(24, number, at);
        if (linesChanged)
            log.AddEvent(25, number, at);
        if (connectionChanged) {
            if (wasConnected && record.m_connection.IsEmpty()) {
                log.AddEvent(27, number, at);
                // Synchronise computes no digest for a record with a connection, so once the
                // connection is gone the digest is taken from the text file and stored in the
                // index.
                if (m_index) {
                    SV8TransIdEntry entry = m_index->FindById(number);
                    if (entry.m_number == number) {
                        entry.m_digest = ComputeDigest(record.m_textPath);
                        m_index->UpdateEntry(number, entry);
                    }
                }
            } else if (!record.m_connection.IsEmpty()) {
                log.AddEvent(26, number, at);
            }
        }
    }
    return true;
}

// Writes the live records to a fresh file that replaces the old one. Reload must run first, since
// whatever is not in m_records is lost from the new file.
bool LXScriptFile::Compact()
{
    LScopedLock lock(m_mutex);
    ScopedLog log(GetCaseEventLog(m_path.c_str()), 2, kLogWaitMs);
    Reload();
    std::vector<SV8Transcript> kept;
    const bool done = CompactV8File(m_path.c_str(), "xscripts", [&](LRawFile& file) {
        bool ok = true;
        for (const SV8Transcript& r : m_records) {
            if (r.m_deleted)
                continue;
            // WriteRecord gives the copy its offset in the new file, while m_records keeps the old
            // offsets in case the replacement fails.
            kept.push_back(r);
            ok = ok && WriteRecord(file, kept.back());
        }
        return ok;
    });
    // Forces the next Reload to parse the file, whether or not the replacement succeeded.
    m_read = false;
    if (!done)
        return false;
    m_records = std::move(kept);
    return true;
}

} // namespace QVFC
