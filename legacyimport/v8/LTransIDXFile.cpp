/*
 * Keeps the entries of an index file in memory and changes the file in place. An entry is three
 * fields, each led by a 4-byte length: transaction identifier, digest and name. Lookups and
 * changes take the mutex and first call LoadLocked, which rereads the file when its time or size
 * differs from the stored stamps. New entries go at the end and a deletion only overwrites the
 * first byte of a name with '!', so existing entries never move and their positions stay valid.
 */
#include "legacyimport/v8/LTransIDXFile.h"

#include "foundation/files/LFileContents.h"
#include "foundation/files/LFileInfo.h"
#include "foundation/text/LTrace.h"
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/v8/V8File.h"

#include <cstdlib>

namespace QVFC {

namespace {

// Lowest byte first, whatever the machine's own order: 300 is written as 2C 01 00 00.
void PutLength(std::string& out, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(n >> (8 * i));
}

// False means that no four bytes were left, which ends the reading. The limit also protects the
// caller, whose buffer holds kMaxField bytes; a longer field throws.
bool ReadLength(LFileContents& in, uint32_t& n)
{
    unsigned char b[4];
    if (!in.Read(b, 4))
        return false;
    n = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    if (n > LTransIDXFile::kMaxField) {
        LString text;
        text.Format("Invalid TransID.idx format: len = %d", static_cast<int32_t>(n));
        throw V8Exception(text);
    }
    return true;
}

// The number is the run of digits that starts the name: "42.dat" gives 42, and a name without
// leading digits gives 0.
int NumberOf(const LString& name) { return std::atoi(name.c_str()); }

SV8TransIdEntry Empty() { return SV8TransIdEntry(); }

} // namespace

LTransIDXFile::LTransIDXFile(const LString& path) : m_path(path) {}

LTransIDXFile::~LTransIDXFile()
{
    LTrace trace("LTransIDXFile", "~LTransIDXFile");
    trace.Test("Destroying %s", m_path.c_str());
}

// Call this only when m_entries matches the file on disk, since it makes the next LoadLocked trust
// the list and skip the reading.
void LTransIDXFile::Refresh()
{
    LFileInfo info(V8OsPath(m_path.c_str()));
    m_modified = info.GetModifiedTime();
    m_size = info.GetSize();
    m_read = true;
}

bool LTransIDXFile::HasChanged()
{
    LFileInfo info(V8OsPath(m_path.c_str()));
    return !info.Exists() || info.GetModifiedTime() != m_modified || info.GetSize() != m_size;
}

void LTransIDXFile::Load()
{
    LScopedLock lock(m_mutex);
    LoadLocked();
}

// The caller must hold m_mutex. A missing file gives an empty list rather than an error. If
// reading throws, the stamps stay as they were and the next call starts again from the beginning.
void LTransIDXFile::LoadLocked()
{
    LFileInfo info(V8OsPath(m_path.c_str()));
    if (!info.Exists()) {
        m_entries.clear();
        return;
    }
    // Taken before the file is opened, so a change made during the reading shows as a difference
    // at the next call.
    LDate modified = info.GetModifiedTime();
    uint32_t size = info.GetSize();
    if (m_read && modified == m_modified && size == m_size)
        return;
    m_entries.clear();
    LRawFile file = OpenV8File(m_path.c_str(), 0, 0);
    if (!file.IsOpen()) {
        LString text;
        text.Format("Unable to open '%s' for reading", m_path.c_str());
        throw V8Exception(text);
    }
    LFileContents in(file);
    file.Close();
    for (;;) {
        SV8TransIdEntry entry;
        entry.m_position = static_cast<int>(in.GetOffset());
        uint32_t n = 0;
        char bytes[kMaxField];
        // An entry cut short by the end of the file is left out, and those before it are kept.
        if (!ReadLength(in, n) || !in.Read(bytes, n))
            break;
        entry.m_transId.SetBytes(bytes, static_cast<int>(n));
        if (!ReadLength(in, n) || !in.Read(bytes, n))
            break;
        entry.m_digest.SetBytes(bytes, static_cast<int>(n));
        if (!ReadLength(in, n) || !in.Read(bytes, n))
            break;
        entry.m_name = V8TextToUtf8(std::string_view(bytes, n));
        // A deleted entry stays in the list, marked, as its bytes are still in the file. Deleting
        // "42.dat" leaves "!2.dat" there.
        entry.m_deleted = entry.m_name.empty() || entry.m_name[0] == '!';
        entry.m_number = NumberOf(entry.m_name);
        m_entries.push_back(entry);
    }
    m_read = true;
    m_modified = modified;
    m_size = size;
}

void LTransIDXFile::GetEntries(std::vector<SV8TransIdEntry>& out)
{
    LScopedLock lock(m_mutex);
    LoadLocked();
    out = m_entries;
}

// Answers a copy of the first live match in list order, or a default entry when there is none. The
// match runs under the mutex.
template <class Match>
SV8TransIdEntry LTransIDXFile::Find(Match match)
{
    LScopedLock lock(m_mutex);
    LoadLocked();
    for (const SV8TransIdEntry& entry : m_entries)
        if (!entry.m_deleted && match(entry))
            return entry;
    return Empty();
}

SV8TransIdEntry LTransIDXFile::FindById(int number)
{
    return Find([&](const SV8TransIdEntry& e) { return e.m_number == number; });
}

SV8TransIdEntry LTransIDXFile::FindByName(const LString& name)
{
    return Find([&](const SV8TransIdEntry& e) { return e.m_name == name; });
}

SV8TransIdEntry LTransIDXFile::FindByTransId(const LIdent& id)
{
    return Find([&](const SV8TransIdEntry& e) { return e.m_transId == id; });
}

SV8TransIdEntry LTransIDXFile::FindByDigest(const LIdent& digest)
{
    return Find([&](const SV8TransIdEntry& e) { return e.m_digest == digest; });
}

// The name is measured in the encoding WriteEntry uses, as its UTF-8 length may differ.
bool LTransIDXFile::Fits(const SV8TransIdEntry& entry)
{
    // A longer field would make the whole file unreadable to every reader.
    return static_cast<uint32_t>(entry.m_transId.GetLength()) <= kMaxField &&
           static_cast<uint32_t>(entry.m_digest.GetLength()) <= kMaxField &&
           Utf8ToV8Text(entry.m_name).size() <= kMaxField;
}

// Writes at the end of the file or, for Create, where the last entry stopped. The position is set
// in entry only after a complete write.
bool LTransIDXFile::WriteEntry(LRawFile& file, SV8TransIdEntry& entry, bool atEnd)
{
    // Positions are kept as int and sought with 32 bits, so an entry may not start beyond
    // INT32_MAX; a negative value means the seek failed.
    int64_t at = atEnd ? file.Seek(0, LRawFile::seekEnd) : file.Tell();
    if (at < 0 || at > INT32_MAX)
        return false;
    std::string name = Utf8ToV8Text(entry.m_name);
    std::string bytes;
    PutLength(bytes, static_cast<uint32_t>(entry.m_transId.GetLength()));
    bytes.append(entry.m_transId.GetData(), static_cast<size_t>(entry.m_transId.GetLength()));
    PutLength(bytes, static_cast<uint32_t>(entry.m_digest.GetLength()));
    bytes.append(entry.m_digest.GetData(), static_cast<size_t>(entry.m_digest.GetLength()));
    PutLength(bytes, static_cast<uint32_t>(name.size()));
    bytes += name;
    if (file.Write(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())) {
        // A torn entry would misalign every later one: the file goes back to where it ended.
        if (atEnd && file.Seek(static_cast<int32_t>(at), LRawFile::seekBegin) >= 0)
            file.SetEndOfFile();
        return false;
    }
    entry.m_position = static_cast<int>(at);
    return true;
}

bool LTransIDXFile::MarkDeleted(LRawFile& file, const SV8TransIdEntry& entry)
{
    if (entry.m_position < 0)
        return true;
    // The first byte of the name lies after three lengths of 4 bytes and the two other fields. For
    // an entry at 100 with fields of 16 and 16 bytes that is 100 + 12 + 32 = 144.
    int64_t at = int64_t(entry.m_position) + 12 + entry.m_transId.GetLength() + entry.m_digest.GetLength();
    return file.Seek(static_cast<int32_t>(at), LRawFile::seekBegin) >= 0 && file.WriteByte('!') == 1;
}

// Only the file name part of the name is kept, and entry comes back with its number and position.
// Loading first matters: Refresh later declares the list current, so it must already hold whatever
// others added.
bool LTransIDXFile::AddEntry(SV8TransIdEntry& entry)
{
    LScopedLock lock(m_mutex);
    LoadLocked();
    entry.m_name = GetFileNamePart(entry.m_name.c_str());
    if (!Fits(entry))
        return false;
    LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
    if (!file.IsOpen())
        return false;
    entry.m_number = NumberOf(entry.m_name);
    entry.m_deleted = false;
    if (!WriteEntry(file, entry, true))
        return false;
    // Closed before Refresh, so that the stamps are those of the finished file.
    file.Close();
    Refresh();
    m_entries.push_back(entry);
    return true;
}

bool LTransIDXFile::UpdateEntry(int number, SV8TransIdEntry& entry)
{
    LScopedLock lock(m_mutex);
    LoadLocked();
    // Points into m_entries, which must not grow or shrink until the entry is replaced below.
    SV8TransIdEntry* old = nullptr;
    for (SV8TransIdEntry& e : m_entries)
        if (!e.m_deleted && e.m_number == number) {
            old = &e;
            break;
        }
    if (!old)
        return false;
    entry.m_name = GetFileNamePart(entry.m_name.c_str());
    if (!Fits(entry))
        return false;
    LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
    if (!file.IsOpen())
        return false;
    entry.m_number = number;
    entry.m_deleted = false;
    if (!WriteEntry(file, entry, true))
        return false;
    // The old entry is marked only after the new one is written, so a failed write leaves it in
    // force. The stamps are not renewed; the file has grown, so the next load reads it again.
    MarkDeleted(file, *old);
    *old = entry;
    return true;
}

// The position is the m_position of a live entry, the offset of its first length. One that matches
// no live entry gives false and leaves the file alone.
bool LTransIDXFile::DeleteEntryAt(int position)
{
    LScopedLock lock(m_mutex);
    LoadLocked();
    if (position < 0)
        return false;
    for (SV8TransIdEntry& e : m_entries) {
        if (e.m_deleted || e.m_position != position)
            continue;
        LRawFile file = OpenV8File(m_path.c_str(), 1, 0);
        if (!file.IsOpen() || !MarkDeleted(file, e))
            return false;
        file.Close();
        // The name in memory keeps its first character until the next reading; lookups go by this
        // flag.
        e.m_deleted = true;
        Refresh();
        return true;
    }
    return false;
}

TPtr<LTransIDXFile> LTransIDXFile::Create(const LString& path, const std::vector<SV8TransIdEntry>& entries,
                                          bool overwrite)
{
    LString text;
    if (LFileInfo(V8OsPath(path.c_str())).Exists() && !overwrite)
        throw V8Exception(text.Format("%s already exists!", path.c_str()));
    LRawFile file = OpenV8File(path.c_str(), 1, 0);
    if (!file.IsOpen())
        throw V8Exception(text.Format("Unable to open %s for writing!", path.c_str()));
    // No lock is needed while the new index is known only to this function.
    TPtr<LTransIDXFile> index(new LTransIDXFile(path));
    for (SV8TransIdEntry entry : entries) {
        entry.m_name = GetFileNamePart(entry.m_name.c_str());
        if (!Fits(entry) || !WriteEntry(file, entry, false))
            throw V8Exception(text.Format("Unable to open %s for writing!", path.c_str()));
        entry.m_number = NumberOf(entry.m_name);
        // Names that already begin with '!' are written as they are and count as deleted, just as
        // they would after a reading.
        entry.m_deleted = entry.m_name.empty() || entry.m_name[0] == '!';
        index->m_entries.push_back(entry);
    }
    // Whatever stood past the new entries is no part of the new index.
    file.SetEndOfFile();
    file.Close();
    // With the stamps set, the first lookup uses the list built here without reading the file
    // back.
    index->Refresh();
    return index;
}

} // namespace QVFC
