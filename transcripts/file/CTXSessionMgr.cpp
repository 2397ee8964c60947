/*
 * Keeps transcript readers in a singly linked list threaded through their own m_next pointers, and
 * does whole-file work on transcripts beside it. Opening, deleting and moving all go through Find,
 * which matches a path to a listed reader by device and inode; Release undoes what FindOrOpen
 * gave. A reader still held when CloseAll runs leaves the list with m_dropped set, and lives until
 * its last release. ExtractTranscript uses no list: it checks the source's checksum, copies or
 * deciphers the body into a temporary file, and renames that onto the target.
 */
#include "transcripts/file/CTXSessionMgr.h"

#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileErrObj.h"
#include "fileutil/files/XFileSys.h"
#include "foundation/crypto/CBlowfishClient.h"
#include "foundation/crypto/TxCrc32.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WriteAll.h"
#include "platform/win/XOSPath.h"
#include "transcripts/file/TxFileFunctions.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {
CTXSessionMgr* g_instance = nullptr;

// Succeeds for an existing regular file; a null or empty path, a directory or a failed conversion
// gives false. The path is converted by XOSPath before the system sees it.
bool StatOf(const char* path, struct stat& st)
{
    std::string os;
    return path && *path && XOSPath(path, os) && ::stat(os.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Cuts after whichever separator comes last, so "a/b\c.ptx" gives "c.ptx" and a name without
// separators comes back whole. The result points into the argument and lives as long as it does.
const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    const char* cut = std::max(slash ? slash : path - 1, back ? back : path - 1);
    return cut + 1;
}

// The dot is looked for in the base name, so a directory called "x.exe" does not count.
bool EndsWithExe(const char* path)
{
    const char* dot = std::strrchr(BaseName(path), '.');
    return dot && ::strcasecmp(dot, ".exe") == 0;
}

// Little-endian whatever the host: bytes 01 02 00 00 give 513. The top byte is widened to unsigned
// before the shift, since a value of 128 or more would not fit a signed int.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
void PutLe32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Loops because pread may return fewer bytes than asked; end of file or an error before count
// bytes fails the whole read. The offset is explicit, so the descriptor's own position does not
// move.
bool PreadAll(int fd, int64_t at, unsigned char* into, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, into + done, count - done, static_cast<off_t>(at + static_cast<int64_t>(done)));
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

CTXSessionMgr* CTXSessionMgr::GetInstance()
{
    // Created without a lock. After DeleteInstance the next call makes a fresh, empty manager; a
    // failed allocation gives null.
    if (!g_instance)
        g_instance = new (std::nothrow) CTXSessionMgr;
    return g_instance;
}

void CTXSessionMgr::DeleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CTXSessionMgr* ZelGetSessionMgr() { return CTXSessionMgr::GetInstance(); }

// A virtual call in a destructor resolves to this class's CloseAll, not to an override in a
// derived class.
CTXSessionMgr::~CTXSessionMgr() { CloseAll(); }

void CTXSessionMgr::Unlink(CTXFile* reader)
{
    // Walks the links rather than the readers, so removing the head needs no special case. A
    // reader that is not listed is left alone.
    for (CTXFile** link = &m_head; *link; link = &(*link)->m_next) {
        if (*link == reader) {
            *link = reader->m_next;
            reader->m_next = nullptr;
            return;
        }
    }
}

void CTXSessionMgr::PushFront(CTXFile* reader)
{
    reader->m_next = m_head;
    m_head = reader;
}

bool CTXSessionMgr::IsManaged(const CTXFile* reader) const
{
    if (!reader)
        return true;
    for (const CTXFile* r = m_head; r; r = r->m_next)
        if (r == reader)
            return true;
    return false;
}

// With putInFront the reader moves to the head and gains a use. Without it a found reader comes
// back unlinked and without a new use, so the caller must either delete it or push it back. A path
// that cannot be examined gives null even if a reader for it is listed.
CTXFile* CTXSessionMgr::Find(const char* path, const char* password, bool putInFront, bool openWhenMissing)
{
    struct stat st {};
    if (!StatOf(path, st))
        return nullptr;
    CTXFile* found = nullptr;
    for (CTXFile* r = m_head; r; r = r->m_next) {
        if (r->GetDevice() == st.st_dev && r->GetInode() == st.st_ino) {
            found = r;
            break;
        }
    }
    if (found) {
        Unlink(found);
        if (putInFront) {
            PushFront(found);
            // On failure the reader stays listed, since earlier holders may still be using it.
            if (!found->AddRef())
                return nullptr;
        }
        return found;
    }
    if (!openWhenMissing)
        return nullptr;
    CTXFile* reader = CreateAndOpen(path, password);
    if (!reader)
        return nullptr;
    PushFront(reader);
    // Nobody else can hold a reader opened a moment ago, so here a failed AddRef removes it
    // altogether.
    if (putInFront && !reader->AddRef()) {
        Unlink(reader);
        delete reader;
        return nullptr;
    }
    return reader;
}

CTXFile* CTXSessionMgr::FindOrOpen(const char* path, const char* password) { return Find(path, password, true, true); }

CTXFile* CTXSessionMgr::CreateAndOpen(const char* path, const char* password)
{
    if (!path || !*path)
        return nullptr;
    auto* reader = new (std::nothrow) CTXFile(256);
    if (!reader)
        return nullptr;
    const char* name = BaseName(path);
    if (::strcasecmp(name, ".ptx") != 0 && ::strcasecmp(name, ".exe") != 0)
        reader->SetForcedEnvelope(IsEnvelope(path));
    if (!reader->Open(path, password)) {
        delete reader;
        return nullptr;
    }
    return reader;
}

void CTXSessionMgr::Release(CTXFile*& reader)
{
    if (!reader)
        return;
    // Must come before the IsManaged test: a dropped reader is in no list, and the last branch
    // would delete it while others still hold it.
    if (reader->m_dropped) {
        // Left in use by CloseAll: the last of its holders deletes it.
        reader->Release();
        if (!reader->IsInUse())
            delete reader;
    } else if (IsManaged(reader)) {
        reader->Release();
        if (!reader->IsInUse()) {
            Unlink(reader);
            delete reader;
        }
    } else {
        // A reader from CreateAndOpen has a single owner and is deleted whatever its count. A
        // reader listed by another manager would also land here, so give each one back to the
        // manager that handed it out.
        reader->Release();
        DeleteReader(reader);
    }
    reader = nullptr;
}

void CTXSessionMgr::DeleteReader(CTXFile*& reader)
{
    delete reader;
    reader = nullptr;
}

void CTXSessionMgr::CloseAll()
{
    while (m_head) {
        CTXFile* reader = m_head;
        // The head advances before the reader is deleted or dropped, because its m_next is
        // unusable afterwards.
        m_head = reader->m_next;
        reader->m_next = nullptr;
        if (reader->IsInUse()) {
            reader->m_dropped = true;
            CXLogPPWarnF("CTXSessionMgr: Could not close session for %s", reader->GetFileName());
        } else
            delete reader;
    }
}

bool CTXSessionMgr::DeleteTranscriptFile(const char* path, bool* accessDenied)
{
    if (accessDenied)
        *accessDenied = false;
    if (CTXFile* reader = Find(path, nullptr, false, false)) {
        // Find has already unlinked the reader, so one in use goes back into the list.
        // accessDenied stays false here, which lets the caller tell "in use" from "access denied".
        if (reader->IsInUse()) {
            PushFront(reader);
            return false;
        }
        delete reader;
    }
    struct stat st {};
    // With no regular file at the path there is nothing to delete, and that counts as success.
    if (!StatOf(path, st))
        return true;
    XFileSys fs;
    // The read-only attribute keeps a file from being deleted, as it does on Windows.
    if (!(st.st_mode & S_IWUSR)) {
        fs.RaiseErrno(EACCES, path);
        if (accessDenied)
            *accessDenied = XGetErrorName() == "XERR_FILEACCESSDENIED";
        return false;
    }
    if (!fs.Remove(path)) {
        if (accessDenied)
            *accessDenied = XGetErrorName() == "XERR_FILEACCESSDENIED";
        return false;
    }
    return true;
}

bool CTXSessionMgr::MoveTranscriptFile(const char* path, const char* newPath, bool* accessDenied)
{
    if (accessDenied)
        *accessDenied = false;
    // An idle reader is deleted before the move; one in use is relisted and stops it.
    if (CTXFile* reader = Find(path, nullptr, false, false)) {
        if (reader->IsInUse()) {
            PushFront(reader);
            return false;
        }
        delete reader;
    }
    XFileSys fs;
    if (!fs.MoveFile(path, newPath)) {
        if (accessDenied)
            *accessDenied = XGetErrorName() == "XERR_FILEACCESSDENIED";
        return false;
    }
    return true;
}

int CTXSessionMgr::GetPageCount(const char* path)
{
    CTXFile* reader = FindOrOpen(path, nullptr);
    if (!reader)
        return 0;
    // Copied out before Release, which may delete the reader.
    const int count = reader->GetPageCount();
    reader->CloseFileIfUnused();
    Release(reader);
    return count;
}

int32_t CTXSessionMgr::GetPageNumber(const char* path, int pageIndex)
{
    CTXFile* reader = FindOrOpen(path, nullptr);
    if (!reader)
        return 0;
    // Indexes start at 0: with 5 pages, 0 to 4 are accepted and the rest give 0, as does a file
    // that cannot be opened.
    const int32_t number = pageIndex >= 0 && pageIndex < reader->GetPageCount() ? reader->GetPageNumber(pageIndex) : 0;
    reader->CloseFileIfUnused();
    Release(reader);
    return number;
}

bool CTXSessionMgr::IsEnvelope(const char* path) { return TxIsEnvelopeByContent(path); }
bool CTXSessionMgr::IsEnciphered(const char* path) { return TxIsEnciphered(path); }
bool CTXSessionMgr::CheckPassword(const char* path, const char* password) { return TxCheckPassword(path, password); }

// A source whose stored CRC does not match its bytes is refused, with the error
// "XERR_FILECORRUPT" raised and logged. The target holds the transcript from BASE on, with a
// plain trailer (marker 0, the CRC of the bytes before it, BASE 0) whenever the source's
// trailer does not already describe a plain file at offset 0. A protected source is deciphered
// up to its password check record, which the target does not keep. With the raw flag the bytes
// from BASE are copied as they stand.
bool CTXSessionMgr::ExtractTranscript(const char* target, const char* source, bool* passwordRequired,
                                      int32_t* auxOffset, const char* password, std::string* passwordCopy, bool raw)
{
    if (passwordRequired)
        *passwordRequired = false;
    if (auxOffset)
        *auxOffset = 0;
    if (!target || !*target || !source || !*source)
        return false;
    XFile in;
    if (!in.Open(source, XFile::modeRead | XFile::shareDenyWrite))
        return false;
    const int64_t length = in.GetLength();
    const int fd = in.GetHandle();
    unsigned char trailer[12];
    // The trailer is three 32-bit words: marker, CRC and BASE. Testing the length first keeps the
    // read offset from going negative.
    if (length < 12 || !PreadAll(fd, length - 12, trailer, sizeof trailer))
        return false;
    // The CRC at L - 8 covers every byte before it (an envelope's whole program, a protected
    // file's check record and marker): a damaged file is refused before anything is asked or
    // written.
    uint32_t stored = Le32(trailer + 4), actual = 0;
    if (!TxFileCrc(fd, 0, length - 8, &actual))
        return false;
    if (actual != stored) {
        XRaiseErrorFmt("XERR_FILECORRUPT", "The transcript file \"%s\" is damaged: its checksum does not match "
                                           "its contents.",
                       source);
        CXLogPPErrorF("%s", XGetErrorText().c_str());
        return false;
    }
    const bool enciphered = Le32(trailer) == kTxEncipheredMarker;
    if (enciphered) {
        // The password is required for a protected source even with the raw flag.
        if (!password || !*password || !CheckPassword(source, password)) {
            if (passwordRequired)
                *passwordRequired = true;
            return false;
        }
        if (length < 28)
            return false;
    }
    // Read as signed, so a stored FFFFFFFF becomes -1 and is refused below; the 64-bit type keeps
    // base + 8 from overflowing.
    const int64_t base = static_cast<int32_t>(Le32(trailer + 8));
    // A protected file has a 16-byte check record before the 12-byte trailer: for 1000 bytes the
    // body ends at 972, otherwise at 988.
    const int64_t bodyEnd = enciphered ? length - 28 : length - 12;
    if (base < 0 || base + 8 > bodyEnd)
        return false;
    const bool decipher = enciphered && !raw;
    // An unchanged plain file at BASE 0 is copied with its trailer, whose CRC still holds. A plain
    // file of 1000 bytes with BASE 300 yields bytes 300 to 987 and a new trailer, 700 bytes in
    // all.
    const bool rewriteTrailer = !raw && (decipher || base != 0 || EndsWithExe(source));
    const int64_t copyEnd = rewriteTrailer ? bodyEnd : length;

    std::string os;
    if (!XOSPath(target, os) || os.empty())
        return false;
    // Never over the source itself; the copy is made beside the target and renamed onto it
    // when complete, so that an interrupted extraction leaves no half-written transcript.
    struct stat sourceStat {};
    struct stat targetStat {};
    // Comparing device and inode also catches a second name for the source, such as a hard link. A
    // target that does not exist yet passes.
    if (::fstat(fd, &sourceStat) == 0 && ::stat(os.c_str(), &targetStat) == 0 &&
        sourceStat.st_dev == targetStat.st_dev && sourceStat.st_ino == targetStat.st_ino)
        return false;
    std::string temp = os + ".~txtmp-XXXXXX";
    WinFd out(ContentFile::MakeUnique(temp));
    if (!out.Valid())
        return false;
    auto fail = [&] {
        out.Reset();
        ::unlink(temp.c_str());
        return false;
    };
    CBlowfishClient cipher;
    if (decipher) {
        // Filled after the password has been checked, and just when deciphering; it stays set if a
        // later step fails.
        if (passwordCopy)
            *passwordCopy = password;
        std::string key = TxCipherKey(password);
        cipher.Initialize(key.c_str());
        std::fill(key.begin(), key.end(), '\0');
        if (!cipher.IsUsable())
            return fail();
    }
    uint32_t crc;
    Crc32Init(&crc);
    // The size must stay a multiple of 8, or a cipher block would straddle two pieces.
    std::vector<unsigned char> piece(8192);
    bool first = true;
    for (int64_t at = base; at < copyEnd;) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(8192, copyEnd - at));
        if (!PreadAll(fd, at, piece.data(), n))
            return fail();
        if (decipher) {
            // Works on whole 8-byte blocks; a tail of 1 to 7 bytes is copied as stored. In a
            // 20-byte piece the last 4 bytes stay unchanged.
            for (size_t b = 0; b + 8 <= n; b += 8) {
                uint32_t left = Le32(&piece[b]);
                uint32_t right = Le32(&piece[b + 4]);
                cipher.Decrypt(left, right);
                PutLe32(&piece[b], left);
                PutLe32(&piece[b + 4], right);
            }
        }
        // Taken after deciphering, from the second word of the body's first piece.
        if (first && auxOffset && n >= 8)
            *auxOffset = static_cast<int32_t>(Le32(&piece[4]));
        first = false;
        // Runs over the bytes as written, because the new trailer must describe the target and not
        // the source.
        Crc32Update(&crc, n, piece.data());
        if (!WriteAll(out.Get(), piece.data(), n))
            return fail();
        at += static_cast<int64_t>(n);
    }
    std::memset(piece.data(), 0, piece.size());
    if (rewriteTrailer) {
        unsigned char plain[12];
        PutLe32(plain, 0);
        // The marker is part of the checksum, so it goes in before the CRC is finished. This
        // matches the check on reading, which covers everything up to the last 8 bytes.
        Crc32Update(&crc, 4, plain);
        PutLe32(plain + 4, Crc32Final(crc));
        PutLe32(plain + 8, 0);
        if (!WriteAll(out.Get(), plain, sizeof plain))
            return fail();
    }
    // The order matters: the data reaches the disk and the close succeeds before the rename
    // replaces the target in one step. Release hands over the descriptor so that it is not closed
    // twice.
    if (::fsync(out.Get()) != 0 || ::close(out.Release()) != 0 || ::rename(temp.c_str(), os.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
