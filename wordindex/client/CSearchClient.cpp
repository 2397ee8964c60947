/*
 * Turns words into ids, ids into rows and rows into hit files, over an index on disk joined with
 * an in-memory supplemental one. Open must come first: it finds the active build's folders and
 * takes the login lock; InitSearch then loads the lookup tables and takes a snapshot of the
 * supplemental index, and CloseSearch lets the tables go. Per-document views and word wheels ask
 * the snapshot first and fall back on the main index's files. Hit files pass through a small cache
 * that drops the longest unused and sets tables aside between searches, and summaries of a word's
 * hits by document are built on top of those tables.
 */
#include "wordindex/client/CSearchClient.h"

#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WriteAll.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/hits/CIndexBuildStore.h"
#include "wordindex/hits/WordWheelWriters.h"
#include "wordindex/indexing/CFileIndexer.h"
#include "wordindex/tables/CDefaultSearchClientDBDelegate.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

// The text is built only when the level is enabled, so a costly message costs nothing while
// logging is off. The do/while makes it one statement, which lets it stand unbraced before or
// after an else.
#define SC_REPORT(level, text)                                                                                         \
    do {                                                                                                               \
        if (CXLogEnabled(level))                                                                                       \
            CXLogPP((level), (std::string(text) + CXLogLocation("SearchClient", __LINE__, __PRETTY_FUNCTION__)).c_str()); \
    } while (0)

namespace WIF = WordIndexFiles;

// Written into the main folder by ReadWordsPerFile when no readable file is there; RAW is the
// element WordsPerFileOf looks for when it reads the file back.
const char* const CSearchClient::kDefaultWordsPerFileText =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><WordsPerFile><RAW>16</RAW></WordsPerFile>";

namespace {

// Ties the lock to a scope, so an early return or an exception unlocks too. Copying is deleted
// because a copy's destructor would unlock a second time. The mutex must outlive the holder, which
// keeps just a reference.
class CMutexHold {
public:
    explicit CMutexHold(QVFC::LMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CMutexHold() { m_mutex.Unlock(); }
    CMutexHold(const CMutexHold&) = delete;
    CMutexHold& operator=(const CMutexHold&) = delete;

private:
    QVFC::LMutex& m_mutex;
};

// Loads a table on the first call and leaves it alone on later ones. A null `missing` makes a
// failed open silent, for files whose absence is not worth a message.
template <typename Row>
void LoadLookup(std::shared_ptr<TLookupTable<Row>>& table, const std::string& folder, const char* file,
                const char* missing)
{
    if (table)
        return;
    // The pointer is set before the open and stays set when that fails, so a missing file is not
    // tried again until CloseSearch resets the member. A non-null table is therefore no proof that
    // its file was opened.
    table = std::make_shared<TLookupTable<Row>>();
    if (!table->OpenRead(WIF::FilePath(folder, file), false) && missing)
        SC_REPORT(CXLOG_INFO, missing);
}

// Shared by all clients of the process. WriteWhole calls it once the bytes are synced but before
// they have the target's name, the moment at which a stop must leave no short file behind.
CSearchClient::WriteStepHook g_writeStepHook;

// Writes the bytes as the whole file: into a file without a name in the target's folder, which
// a kill leaves nothing of, then linked under the target's name (an older file there, which no
// reader could use, goes first). Where the system has no unnamed files, a temporary file beside
// the target is renamed over it. A reader finds no file or the whole new one, never a short one.
bool WriteWhole(const std::string& path, const void* bytes, size_t size, int& error)
{
    // No system call has failed at this point, so the error code is chosen here for the caller's
    // message.
    if (WIF::RefusedAsLinkOrInOne(path)) {
        error = ELOOP;
        return false;
    }
    // The slash is kept, so "a/b/file" gives "a/b/" and "/file" gives "/" instead of an empty
    // name; a bare "file" gives ".".
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    // A failure here is not reported: it leads to the temporary file further down, whose own
    // errors are the ones that count.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
        // The bytes are synced before the file gets a name; the other way round, a crash could
        // leave the name on a file whose contents never reached the disk.
        bool ok = WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
        if (ok && g_writeStepHook)
            g_writeStepHook("written");
        if (ok) {
            // The descriptor's entry under /proc is a symbolic link, so linkat needs
            // AT_SYMLINK_FOLLOW to link the open file and not the entry. linkat replaces nothing,
            // which is why the old name is removed first.
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            ::unlink(path.c_str());
            // Another client converting at the same time may have linked its whole file first.
            ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 || errno == EEXIST;
        }
        // Read before the close, which may overwrite errno.
        if (!ok)
            error = errno;
        ::close(fd);
        return ok;
    }
    // The temporary file lies in the target's folder because rename cannot cross file systems. The
    // process id keeps two processes apart: process 41 writes "x.tmp41" for "x".
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    // Made anew: a link or file left at the temporary name is not written through.
    ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
    if (ok && g_writeStepHook)
        g_writeStepHook("written");
    // A close can be the first call to report a failed write, so its failure keeps the file from
    // being renamed over the target.
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        // Taken before the unlink, which may set errno itself.
        error = errno;
        ::unlink(temporary.c_str());
    }
    return ok;
}

} // namespace

// An empty function switches the hook off, since WriteWhole tests it before calling.
void CSearchClient::SetWriteStepHook(WriteStepHook hook) { g_writeStepHook = std::move(hook); }

// --- login lock ---

bool CLoginLock::Lock(const std::string& path)
{
    // The handle of an earlier Lock is given up before the new open, so a failed open leaves no
    // old handle behind. OPEN_EXISTING makes a missing file a failure, and the share flags let
    // others open the file for reading, writing or deleting meanwhile.
    m_file = WinFd();
    m_file = WinOpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    return m_file.Valid();
}

bool CLoginLock::Unlock()
{
    // Succeeds also when nothing was locked, so it may be called in either state.
    m_file = WinFd();
    return true;
}

// --- file cache ---

std::shared_ptr<TLookupTable<SWordIndexRow>> CWordIndexFileCache::Get(const std::string& indexFolder,
                                                                     uint32_t fileNumber)
{
    // A search asks for the same file hit after hit: the last one answers without a look-up.
    if (m_pLast && m_nLastNumber == fileNumber) {
        // The use is counted on this short way too; otherwise Evict would take the file asked for
        // most for the one longest unused.
        m_pLast->lastUse = ++m_nUses;
        return m_pLast->table;
    }
    auto it = m_files.find(fileNumber);
    if (it == m_files.end()) {
        const std::string path = WIF::FilePath(indexFolder, WIF::WordIndexFileName(fileNumber));
        // A table set aside by an earlier search is tried before the file is opened again.
        auto table = Resumed(path, fileNumber);
        if (!table) {
            table = std::make_shared<TLookupTable<SWordIndexRow>>();
            if (!table->OpenRead(path, false))
                table.reset();
        }
        // A file that could not be opened is entered with a null table, so the next hits that ask
        // for it get null without another try at the disk. EndSearch clears the entry.
        it = m_files.emplace(fileNumber, SEntry{std::move(table), 0}).first;
    }
    it->second.lastUse = ++m_nUses;
    // This copy raises the table's use count to two, so Evict cannot drop the table about to be
    // returned. `it` must not be used after Evict, which may erase entries.
    std::shared_ptr<TLookupTable<SWordIndexRow>> table = it->second.table;
    Evict();
    // Looked up again because the entry may be gone: one with a null table counts as unheld, and
    // Evict takes it when all the others are held. m_pLast would then point at an erased entry.
    const auto kept = m_files.find(fileNumber);
    m_pLast = kept == m_files.end() ? nullptr : &kept->second;
    m_nLastNumber = fileNumber;
    return table;
}

void CWordIndexFileCache::Evict()
{
    // Only a file nobody else holds goes: dropping a held one closes nothing, and the search that
    // holds it would open it again at its next ask (a search of more files than the limit asks
    // for them in turn, so each ask would open the file the one before dropped).
    while (m_files.size() > m_nLimit) {
        // A use count of one means the cache holds the only pointer. With limit 2 and three files
        // last used at 5 (held), 7 and 9 (both free), the file of 7 goes.
        auto oldest = m_files.end();
        for (auto it = m_files.begin(); it != m_files.end(); ++it)
            if ((!it->second.table || it->second.table.use_count() == 1) &&
                (oldest == m_files.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        // With every table held, the cache stays above its limit until a later call finds one
        // free.
        if (oldest == m_files.end())
            return;
        m_files.erase(oldest);
    }
}

// Takes the table out of the set-aside map whether or not it proves usable. If it does not, it is
// released here and null tells Get to open the file itself.
std::shared_ptr<TLookupTable<SWordIndexRow>> CWordIndexFileCache::Resumed(const std::string& path,
                                                                         uint32_t fileNumber)
{
    const auto found = m_setAside.find(fileNumber);
    if (found == m_setAside.end())
        return nullptr;
    std::shared_ptr<TLookupTable<SWordIndexRow>> table = std::move(found->second.table);
    m_setAside.erase(found);
    // Another folder's file of the number, or a file replaced or changed since: opened anew.
    if (table->GetName() != path || !table->Resume())
        return nullptr;
    return table;
}

// Moves the tables nobody else holds from the active map to the set-aside one, then empties the
// active map, so the next search starts without entries but can resume tables instead of opening
// files.
void CWordIndexFileCache::EndSearch()
{
    // Points into m_files, which is cleared below.
    m_pLast = nullptr;
    // In the order of their last use, so that the files this search used last are kept longest.
    std::vector<std::pair<uint64_t, uint32_t>> order;
    order.reserve(m_files.size());
    for (const auto& [number, entry] : m_files)
        order.emplace_back(entry.lastUse, number);
    std::sort(order.begin(), order.end());
    for (const auto& [lastUse, number] : order) {
        SEntry& entry = m_files[number];
        // A table someone still holds stays theirs alone; an empty one is tried again.
        if (!entry.table || entry.table.use_count() != 1 || !entry.table->SetAside())
            continue;
        // The aside clock runs on across searches, while m_nUses starts again at zero, so tables
        // of different searches can be compared. Files last used at 4 and 9 may get stamps 11 and
        // 12, and the one with 11 goes first.
        m_setAside[number] = SAside{std::move(entry.table), ++m_nAsideClock};
    }
    m_files.clear();
    // No entry is left to compare with, so the count may start over.
    m_nUses = 0;
    TrimSetAside();
}

void CWordIndexFileCache::TrimSetAside()
{
    // The files of the searches before stay only as room allows: a search's own files, set aside
    // just now, are the likeliest to be asked for again.
    while (m_setAside.size() > m_nLimit) {
        // The map is not empty here, since its size exceeds an unsigned limit, so min_element
        // yields an entry that can be erased.
        auto oldest = std::min_element(m_setAside.begin(), m_setAside.end(), [](const auto& a, const auto& b) {
            return a.second.setAside < b.second.setAside;
        });
        m_setAside.erase(oldest);
    }
}

// Unlike EndSearch this sets nothing aside: the next ask for a file opens it anew.
void CWordIndexFileCache::Clear()
{
    m_pLast = nullptr;
    m_files.clear();
    m_setAside.clear();
    m_nUses = 0;
    m_resultFolder.Clear();
}

void CWordIndexFileCache::SetLimit(uint32_t limit)
{
    // Held within 1 to 10, so 0 becomes 1 and 50 becomes 10. The same limit bounds the active
    // files and the set-aside ones separately.
    m_nLimit = std::clamp<uint32_t>(limit, 1, 10);
    Evict();
    // Evict may have erased the entry this points at; the next Get looks its file up again.
    m_pLast = nullptr;
    TrimSetAside();
}

// --- client ---

CSearchClient::CSearchClient()
    : m_bOwnsDelegate(true), m_pDelegate(new CDefaultSearchClientDBDelegate())
{
    Reset();
}

// The client deletes the delegate only when `ownsDelegate` is true; otherwise the caller must keep
// it alive as long as the client. A null `supplemental` is allowed, as Open then makes an
// in-memory one.
CSearchClient::CSearchClient(ISearchClientDBDelegate* delegate, bool ownsDelegate,
                             std::shared_ptr<ISupplementalWordIndex> supplemental)
    : m_bOwnsDelegate(ownsDelegate), m_pDelegate(delegate), m_supplemental(std::move(supplemental))
{
    Reset();
}

CSearchClient::~CSearchClient()
{
    // Tables and cached files are let go while the login lock is still held, and the delegate goes
    // last.
    CloseSearch();
    m_pLoginLock.reset();
    if (m_bOwnsDelegate)
        delete m_pDelegate;
}

void CSearchClient::Reset()
{
    // Zero stands for not yet asked: InitSearch then gets the number from the delegate.
    m_nHighestDocId = 0;
    m_fileCache.Clear();
    ForgetAllWordRuns();
}

ESCResult CSearchClient::LoadActiveBuildIds()
{
    // The call demands a place for the status, which is not used here. Open needs both build ids
    // to name the index and word wheel folders.
    uint32_t status = 0;
    return m_pDelegate->GetActiveBuildID(m_nActiveBuild, m_nActiveWordWheelBuild, status, false);
}

// Exactly 2.2 passes: 1.9 and 2.1 are unusable, while 2.3 and 3.0 are reported as newer. The
// second test can look at either number alone because the first has already turned away everything
// below 2.2.
ESCResult CSearchClient::CheckVersion()
{
    uint32_t major = 0, minor = 0;
    if (ESCResult r = m_pDelegate->GetMajorVersion(major); r != ESCR_OK)
        return r;
    if (ESCResult r = m_pDelegate->GetMinorVersion(minor); r != ESCR_OK)
        return r;
    if (major < 2 || (major == 2 && minor < 2))
        return ESCR_VERSION_UNUSABLE;
    if (major > 2 || minor > 2)
        return ESCR_NEWER_VERSION;
    return ESCR_OK;
}

// Falls back on the default unless RAW holds one whole number that fits 32 bits: " 16\n" gives 16,
// while "16a", "-1", an empty text and "4294967296" give the default. A number that was read still
// goes through EffectiveWordsPerFile.
uint32_t CSearchClient::WordsPerFileOf(XMLDoc& doc)
{
    IXMLDOMElementPtr root = doc.GetDocumentElement();
    IXMLDOMNodePtr raw = root ? XMLDoc::FindChildNode(root, "RAW", 0) : nullptr;
    if (!raw)
        return WIF::kDefaultWordsPerRawFile;
    std::string text = static_cast<const char*>(XMLDoc::GetNodeText(raw));
    // from_chars skips no white space, so the text is trimmed first. Text of white space alone has
    // no first character to find and becomes empty.
    const size_t begin = text.find_first_not_of(" \t\r\n");
    const size_t end = text.find_last_not_of(" \t\r\n");
    text = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    uint32_t value = 0;
    const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `stop` must have reached the end, or "16a" would be accepted as 16.
    if (text.empty() || ec != std::errc() || stop != text.data() + text.size())
        return WIF::kDefaultWordsPerRawFile;
    return WIF::EffectiveWordsPerFile(value);
}

void CSearchClient::ReadWordsPerFile()
{
    // Set before anything can fail, so the member holds a usable value however the file fares.
    m_nWordsPerRawFile = WIF::kDefaultWordsPerRawFile;
    const std::string path = WIF::FilePath(m_strMainFolder, WIF::kWordsPerFile);
    XMLDoc doc(1, false);
    if (WinPathKind(path) == 1 && doc.Load(path.c_str(), false)) {
        m_nWordsPerRawFile = WordsPerFileOf(doc);
        return;
    }
    int error = 0;
    // A failed write is not reported: the default already applies, and the next Open tries the
    // file again.
    WriteWhole(path, kDefaultWordsPerFileText, std::strlen(kDefaultWordsPerFileText), error);
}

// The order of the steps matters: the build ids name the folders, and the login lock's file lies
// in the index folder. Each failure returns its own code before the later steps run.
ESCResult CSearchClient::Open(const std::string& mainFolder, bool create, const char* noiseWordFile)
{
    m_strMainFolder = WIF::AsFolder(mainFolder);
    if (ESCResult r = m_pDelegate->Open(m_strMainFolder, create); r != ESCR_OK)
        return r;
    if (ESCResult r = CheckVersion(); r != ESCR_OK) {
        m_pDelegate->Close();
        return r;
    }
    if (ESCResult r = LoadActiveBuildIds(); r != ESCR_OK)
        return r;
    m_strIndexFolder = WIF::IndexFolder(m_strMainFolder, m_nActiveBuild);
    m_strWordWheelFolder = WIF::WordWheelFolder(m_strMainFolder, m_nActiveWordWheelBuild);
    ReadWordsPerFile();
    if (!m_pLoginLock->Lock(WIF::FilePath(m_strIndexFolder, WIF::kLoginLock)))
        return ESCR_LOGIN_LOCK_FAILED;
    if (noiseWordFile)
        m_noiseWords.SetPath(noiseWordFile);
    // An index given to the constructor or made by an earlier Open is kept, with whatever it
    // holds.
    if (!m_supplemental)
        m_supplemental = std::make_shared<CInMemoryWordIndex>();
    // Set only once all the steps have succeeded.
    m_nOpenState = 1;
    return ESCR_OK;
}

// Cheap to call again: loaded tables stay as they are. A lookup file that cannot be opened is at
// most logged and the result is still ESCR_OK, so the methods that use the tables have to cope
// with missing ones.
ESCResult CSearchClient::InitSearch()
{
    CMutexHold hold(m_mutex);
    SC_REPORT(CXLOG_INFO, "CSearchClient::InitSearch( )");
    LoadLookup(m_speechIndex, m_strIndexFolder, WIF::kPara, "NO SPEECH FILE!");
    LoadLookup(m_pageIndex, m_strIndexFolder, WIF::kPage, nullptr);
    LoadLookup(m_vtPageIndex, m_strIndexFolder, WIF::kVTPage, nullptr);
    LoadLookup(m_wordLookup, m_strIndexFolder, WIF::kLookWord, "NO WORD LOOKUP FILE!");
    LoadLookup(m_speechLookup, m_strIndexFolder, WIF::kLookPara, "NO SPEECH LOOKUP FILE!");
    LoadLookup(m_pageLookup, m_strIndexFolder, WIF::kLookPage, "NO PAGE LOOKUP FILE!");
    LoadLookup(m_vtPageLookup, m_strIndexFolder, WIF::kVTLookPage, "NO VT PAGE LOOKUP FILE!");
    LoadLookup(m_docIdLookup, m_strIndexFolder, WIF::kLookDoc, "NO DOCID LOOKUP FILE!");
    LoadLookup(m_textLookup, m_strIndexFolder, WIF::kLookText, "NO TEXT LOOKUP FILE!");
    LoadLookup(m_textWords, m_strIndexFolder, WIF::kText, "NO TEXT WORD FILE!");
    if (m_nHighestDocId == 0 && m_pDelegate)
        m_nHighestDocId = m_pDelegate->GetLastDocumentId();
    if (m_supplemental) {
        // The last snapshot stands while nothing was added to or removed from the index since
        // it was taken (counted before the copy: a change during it takes another next time).
        const uint64_t changes = m_supplemental->Changes();
        // If the count is 7 before the copy and an eighth change arrives during it, 7 is stored;
        // the next call sees 8 and copies again, so the change is not missed.
        if (!m_snapshot || changes != m_nSnapshotChanges) {
            m_snapshot.reset(m_supplemental->Clone());
            m_nSnapshotChanges = changes;
        }
    } else
        SC_REPORT(CXLOG_ERROR, "m_pSupplementalWordIndex is empty");
    return ESCR_OK;
}

// The snapshot and the login lock are kept. A later InitSearch loads the tables again and takes a
// new snapshot only if the supplemental index has changed.
ESCResult CSearchClient::CloseSearch()
{
    CMutexHold hold(m_mutex);
    SC_REPORT(CXLOG_INFO, "CSearchClient::CloseSearch( )");
    m_fileCache.Clear();
    ForgetAllWordRuns();
    DropNearPositions();
    m_pNearLast = nullptr;
    m_speechIndex.reset();
    m_pageIndex.reset();
    m_pageRowOrders.clear();
    m_vtPageIndex.reset();
    m_wordLookup.reset();
    m_speechLookup.reset();
    m_pageLookup.reset();
    m_vtPageLookup.reset();
    m_docIdLookup.reset();
    m_textLookup.reset();
    m_textWords.reset();
    return ESCR_OK;
}

// --- look-ups ---

bool CSearchClient::LookupWordId(const std::string& word, TLookupTable<SLookTextRow>* textLookup,
                                 TLookupTable<char>* text, uint32_t& wordId)
{
    if (!textLookup || !text || textLookup->GetCount() == 0)
        return false;
    uint32_t low = 0, high = textLookup->GetCount();
    // The rows must be sorted by CompareWordOrder under the same case setting, or words that are
    // there will be missed. The range is half open: with five rows and the word in row 3, the
    // search looks at rows 2, 4 and 3.
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        // The row holds only an offset; the word's characters lie in the text table, so the two
        // tables must belong together.
        const SLookTextRow row = textLookup->GetAt(mid).Get();
        const int c = CompareWordOrder(TextViewAt(*text, row.textOffset), word, m_bCaseBlind);
        if (c == 0) {
            wordId = row.wordId;
            return true;
        }
        if (c < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return false;
}

bool CSearchClient::LookupWordId(const std::string& word, uint32_t& wordId)
{
    return LookupWordId(word, m_textLookup.get(), m_textWords.get(), wordId);
}

bool CSearchClient::FindWordLocatables(const std::string& word, TLookupTable<SLookTextRow>* textLookup,
                                       TLookupTable<char>* text, LocatableWords& out)
{
    // Results are appended and `out` is not cleared. The main index's word comes first, and a word
    // held by both indexes gets an entry from each, so their hits can be read separately.
    bool any = false;
    uint32_t wordId = 0;
    if (LookupWordId(word, textLookup, text, wordId)) {
        out.push_back(std::make_shared<CMainLocatableWord>(wordId));
        any = true;
    }
    if (m_snapshot && m_snapshot->FindWord(word, out))
        any = true;
    return any;
}

bool CSearchClient::FindWordLocatables(const std::string& word, LocatableWords& out)
{
    return FindWordLocatables(word, m_textLookup.get(), m_textWords.get(), out);
}

// Appends to `out` and tells by its size whether words were found: if it held 3, the main index
// adds none and the snapshot 2, the answer is true. Both indexes are given the same noise words.
bool CSearchClient::FindWildcardWords(const SWildcardPattern& pattern, LocatableWords& out)
{
    const NoiseWordMap* noise = m_noiseWords.Get();
    const size_t before = out.size();
    bool mainAnswer = false;
    if (m_textLookup && m_textWords) {
        CMainWildCardWordFilter filter(*m_textLookup, *m_textWords, noise, m_bCaseBlind);
        mainAnswer = filter.Run(pattern, out);
    }
    const bool mainAdded = out.size() > before;
    const size_t afterMain = out.size();
    if (m_snapshot)
        m_snapshot->FindWildcard(pattern, out, noise);
    if (mainAdded || out.size() > afterMain)
        return true;
    // Neither index added a word, so the filter's own answer stands; it stays false when the main
    // text tables are not loaded.
    return mainAnswer;
}

// --- per-document views and word wheels ---

std::shared_ptr<IDocPageIndex> CSearchClient::GetDocPageIndex(uint32_t docId)
{
    // A document the snapshot knows is answered from there alone; its rows in the main index are
    // not looked at.
    if (m_snapshot) {
        if (auto held = m_snapshot->GetDocPageIndex(docId))
            return held;
    } else {
        SC_REPORT(CXLOG_ERROR, "m_pSupplementalWordIndexSnapshot is empty");
    }
    if (!m_pageLookup || !m_pageIndex)
        return nullptr;
    // The document id is itself the row number in the lookup. The row gives the first and last row
    // of the document in the page index, so an id beyond the table has no view.
    TRowPtr<SLookPageRow> row = m_pageLookup->GetAt(docId);
    if (!row)
        return nullptr;
    // The view shares ownership of the table, so it stays readable after CloseSearch has reset the
    // client's pointer.
    return std::make_shared<CMainDocPageIndex>(m_pageIndex, row.Get().first, row.Get().last);
}

std::shared_ptr<IDocSpeechIndex> CSearchClient::GetDocSpeechIndex(uint32_t docId)
{
    if (m_snapshot) {
        if (auto held = m_snapshot->GetDocSpeechIndex(docId))
            return held;
    } else {
        SC_REPORT(CXLOG_ERROR, "m_pSupplementalWordIndexSnapshot is empty");
    }
    if (!m_speechLookup || !m_speechIndex)
        return nullptr;
    TRowPtr<SLookSpeechRow> row = m_speechLookup->GetAt(docId);
    if (!row)
        return nullptr;
    // Positions in the view count from the document's first row: with first 40 and last 44, Get(2)
    // reads row 42 of the shared table.
    return std::make_shared<CMainDocSpeechIndex>(m_speechIndex, row.Get().first, row.Get().last);
}

std::shared_ptr<IDocVTPageIndex> CSearchClient::GetDocVTPageIndex(uint32_t docId)
{
    if (m_snapshot) {
        if (auto held = m_snapshot->GetDocVTPageIndex(docId))
            return held;
    } else {
        SC_REPORT(CXLOG_ERROR, "m_pSupplementalWordIndexSnapshot is empty");
    }
    if (!m_vtPageLookup || !m_vtPageIndex)
        return nullptr;
    // This lookup has the same row type as the page lookup, but its range refers to the VT page
    // table.
    TRowPtr<SLookPageRow> row = m_vtPageLookup->GetAt(docId);
    if (!row)
        return nullptr;
    return std::make_shared<CMainDocVTPageIndex>(m_vtPageIndex, row.Get().first, row.Get().last);
}

std::shared_ptr<TLookupTable<char>> CSearchClient::GetWordWheelNamesResultSet(uint32_t docId, bool copyToHeap)
{
    if (m_snapshot) {
        // The snapshot's table is handed out as it is; `copyToHeap` applies only to a file opened
        // below.
        if (auto held = m_snapshot->GetWordWheelNamesResultSet(docId))
            return held;
    } else {
        SC_REPORT(CXLOG_ERROR, "m_pSupplementalWordIndexSnapshot is empty");
    }
    auto table = std::make_shared<TLookupTable<char>>();
    const std::string name = WIF::WordWheelTextFileName(docId);
    if (!table->OpenRead(WIF::FilePath(m_strWordWheelFolder, name), copyToHeap)) {
        SC_REPORT(CXLOG_ERROR, "Failed to open " + m_strWordWheelFolder + name);
        return nullptr;
    }
    return table;
}

// Tries the snapshot, then the file in the present row format, then the older format. An older
// file is converted and written beside it under the present name, so the work is normally done
// once per document. Null means that no wheel could be read or the converted one could not be
// written.
std::shared_ptr<TLookupTable<SWordWheelRowEx>> CSearchClient::GetWordWheelResultSet(uint32_t docId, bool copyToHeap)
{
    if (m_snapshot) {
        if (auto held = m_snapshot->GetWordWheelResultSet(docId))
            return held;
    } else {
        SC_REPORT(CXLOG_ERROR, "m_pSupplementalWordIndexSnapshot is empty");
    }
    const std::string name = WIF::WordWheelFileName(docId);
    const std::string path = WIF::FilePath(m_strWordWheelFolder, name);
    auto table = std::make_shared<TLookupTable<SWordWheelRowEx>>();
    if (table->OpenRead(path, copyToHeap))
        return table;
    // Logged as information only, because the older file may still supply the rows.
    SC_REPORT(CXLOG_INFO, "Failed to open " + m_strWordWheelFolder + name);

    const std::string olderName = WIF::OlderWordWheelFileName(docId);
    TLookupTable<SWordWheelRow> older;
    if (!older.OpenRead(WIF::FilePath(m_strWordWheelFolder, olderName), false)) {
        SC_REPORT(CXLOG_INFO, "Failed to open " + m_strWordWheelFolder + olderName);
        return nullptr;
    }
    // Only whole rows are converted; bytes of a last, incomplete row are no row.
    std::vector<SWordWheelRowEx> rows;
    rows.reserve(older.GetCount());
    for (TRowPtr<SWordWheelRow> row = older.First(); row; row = older.Next())
        rows.push_back(SWordWheelRowEx::FromOlder(row.Get()));
    older.Close();
    CWordWheelWriterBase::NumberRows(rows.data(), rows.size());
    // Row i goes to byte i * kSize. The rows are encoded one by one because the struct in memory
    // need not have the layout of the file.
    std::vector<uint8_t> bytes(rows.size() * SWordWheelRowEx::kSize);
    for (size_t i = 0; i < rows.size(); ++i)
        TRowCodec<SWordWheelRowEx>::Encode(rows[i], bytes.data() + i * SWordWheelRowEx::kSize);
    int error = 0;
    if (!WriteWhole(path, bytes.data(), bytes.size(), error)) {
        SC_REPORT(CXLOG_ERROR, "fopen() failed opening " + path + " " + std::strerror(error));
        return nullptr;
    }
    // Returned non-null though it was never opened, which sets an empty wheel apart from the
    // failures around it.
    if (rows.empty())
        return table; // an empty wheel: no row to map
    if (!table->OpenRead(path, copyToHeap)) {
        SC_REPORT(CXLOG_INFO, "Failed to open " + m_strWordWheelFolder + name);
        return nullptr;
    }
    return table;
}

// --- forwarding ---

bool CSearchClient::IsDocumentIndexed(uint32_t id, uint32_t type)
{
    // While the client is not open the answer is false and the delegate is not asked; the other
    // calls here that test IsOpen work the same way.
    return IsOpen() && m_pDelegate->IsDocumentIndexed(id, type);
}

bool CSearchClient::AddDocument(uint32_t id, uint32_t type, const std::string& name)
{
    return IsOpen() && m_pDelegate->AddDocument(id, type, name);
}

bool CSearchClient::RemoveDocument(uint32_t id, uint32_t type) { return IsOpen() && m_pDelegate->RemoveDocument(id, type); }

// Forwarded whether or not the client is open, as are Notify, ForceActiveBuildID and
// UpdateDocumentsStatus.
bool CSearchClient::ResetDocuments(bool reset, bool purge) { return m_pDelegate->ResetDocuments(reset, purge); }

bool CSearchClient::ReplaceDocument(uint32_t id, uint32_t type, const std::string* newName)
{
    return IsOpen() && m_pDelegate->ReplaceDocument(id, type, newName);
}

bool CSearchClient::GetLocalIds(uint32_t type, TLookupTable<SLookDocIdRow>& table)
{
    return IsOpen() && m_pDelegate->GetLocalIds(type, table);
}

bool CSearchClient::CheckDatabase(uint32_t value) { return IsOpen() && m_pDelegate->CheckDatabase(value); }

void CSearchClient::Notify(uint32_t value) { m_pDelegate->Notify(value); }

bool CSearchClient::ForceActiveBuildID(uint32_t build, uint32_t wordWheelBuild, bool useStatus, uint32_t status)
{
    // Only the delegate is told. The build ids and folder names the client took in Open stay as
    // they are, so its open tables go on serving the former build.
    return m_pDelegate->ForceActiveBuildID(build, wordWheelBuild, useStatus, status);
}

bool CSearchClient::UpdateDocumentsStatus(IDocumentsTableSet* set) { return m_pDelegate->UpdateDocumentsStatus(set); }

void CSearchClient::SetTranscriptIndexer(std::shared_ptr<CFileIndexer> indexer)
{
    // A null indexer is ignored and the one set before stays in use.
    if (indexer)
        m_transcriptIndexer = std::move(indexer);
}

std::shared_ptr<CFileIndexer> CSearchClient::GetFileIndexer(uint32_t docType)
{
    // Only type 1 has an indexer, and even that is null until one has been set.
    return docType == 1 ? m_transcriptIndexer : nullptr;
}

uint32_t CSearchClient::GetFileId(uint32_t entry) { return WIF::ImageCacheFileNumber(entry); }

// --- the main index's files ---

std::optional<SLookWordRow> CSearchClient::GetWordRow(uint32_t wordId)
{
    if (!m_wordLookup)
        return std::nullopt;
    // The word id is the row number, so an id past the table's end yields an empty result.
    if (TRowPtr<SLookWordRow> row = m_wordLookup->GetAt(wordId))
        return row.Get();
    return std::nullopt;
}

std::shared_ptr<TLookupTable<SWordIndexRow>> CSearchClient::GetWordIndexFile(uint32_t wordId)
{
    // The cache takes no lock of its own, so the client's mutex guards it. The shared pointer
    // keeps the table alive after the mutex is released, even if the cache then lets it go.
    CMutexHold hold(m_mutex);
    return m_fileCache.Get(m_strIndexFolder, WIF::WordIndexFileNumber(wordId));
}

namespace {
// The runs the client keeps at most, 32 MiB of them.
constexpr size_t kWordRunsBound = size_t(4) << 20;
} // namespace

// Groups a word's hits into runs, each being neighbouring rows of one document, and keeps the
// result for later asks. Null tells the caller to read the rows itself: keeping is off, the file
// cannot be opened or the kept runs do not cover the range. The pointer leads into the map and is
// good only until the entry is forgotten.
const IWordIndexFiles::SWordRuns* CSearchClient::GetWordRuns(uint32_t wordId, uint32_t first, uint32_t last)
{
    if (!m_bWordRunsKept)
        return nullptr;
    // A word's lists are asked one after another: the last word answers without a look-up.
    if (m_pLastWordRuns && m_nLastWordRunsId == wordId)
        return Covering(*m_pLastWordRuns, first, last);
    auto found = m_wordRuns.find(wordId);
    // An entry without a table has been through LetGoRunTables: its runs are still there, but must
    // be shown to match the file before they are used.
    if (found == m_wordRuns.end() || !found->second.runs.table) {
        std::shared_ptr<TLookupTable<SWordIndexRow>> table = GetWordIndexFile(wordId);
        if (!table)
            return nullptr;
        const std::optional<SLookWordRow> row = GetWordRow(wordId);
        // A word without a row is kept with a default one, so the comparison below works for it
        // too.
        const SLookWordRow wordRow = row.value_or(SLookWordRow{});
        // The weak pointer gives back the very table the runs were built from if it still lives,
        // as it does when the cache kept it or set it aside and resumed it. If the word's row is
        // unchanged as well, nothing is built again.
        if (found != m_wordRuns.end() && found->second.table.lock() == table && found->second.row == wordRow) {
            found->second.runs.table = std::move(table); // the same, unchanged file
        } else {
            m_pLastWordRuns = nullptr;
            if (found != m_wordRuns.end())
                ForgetWordRuns(found);
            // Tested before the new runs are counted, so one word may carry the total past
            // 4194304; the next word to be built then empties the whole map. `found` is invalid
            // from here until it is set again after the insertion.
            if (m_nWordRunsHeld > kWordRunsBound)
                ForgetAllWordRuns();
            // The word's own range where it holds the one asked: the lists a search makes of a
            // word are parts of it.
            uint32_t from = first, to = last;
            // With the word's rows at 100 to 199 and 120 to 130 asked for, runs are built for all
            // hundred rows, and a later ask for 150 to 160 needs no new work.
            if (row && row->first <= row->last && row->first <= first && last <= row->last) {
                from = row->first;
                to = row->last;
            }
            SKeptWordRuns kept;
            SWordRuns& runs = kept.runs;
            const uint64_t count = table->GetCount();
            runs.first = from;
            // The end is exclusive and worked out in 64 bits, as a `last` of UINT32_MAX plus one
            // would wrap to zero in 32. Rows 10 to 14 of a table with 13 rows end at 13.
            runs.end = to < from ? runs.first : std::min<uint64_t>(uint64_t(to) + 1, count);
            // A start beyond the table would put the end before it: from 20 with 13 rows the end
            // is raised from 13 to 20, an empty range.
            if (runs.end < runs.first)
                runs.end = runs.first;
            const uint8_t* data = runs.end > runs.first ? table->GetData() : nullptr;
            uint32_t previous = 0;
            for (uint64_t i = runs.first; i < runs.end; ++i) {
                const SWordIndexRow hit = TRowCodec<SWordIndexRow>::Decode(data + i * SWordIndexRow::kSize);
                const bool rectangle = hit.page != 0 && !IsPseudoPage(hit.place);
                // Hits of (document, position) (3,5), (3,9), (4,2), (4,1) from row 0, none a
                // `rectangle`, give documents 3 and 4, starts 0 and 2 and inOrder 1 and 0. Starts
                // are row numbers of the table, not of the range. A document that comes back after
                // another one gets a second run.
                if (runs.docIds.empty() || runs.docIds.back() != hit.docId) {
                    runs.starts.push_back(static_cast<uint32_t>(i));
                    runs.docIds.push_back(hit.docId);
                    runs.inOrder.push_back(rectangle ? 0 : 1);
                } else if (rectangle || hit.position < previous) {
                    runs.inOrder.back() = 0;
                }
                // Compared only within a run: the first hit of a document opens a new run without
                // a look at the position before it. Equal positions count as in order.
                previous = hit.position;
            }
            // Copied before the move below empties `table`. This weak pointer remains when the
            // strong one in the runs is let go.
            kept.table = table;
            kept.row = wordRow;
            runs.table = std::move(table);
            // Counted in runs, the same measure ForgetWordRuns takes off again.
            m_nWordRunsHeld += runs.starts.size();
            found = m_wordRuns.insert_or_assign(wordId, std::move(kept)).first;
        }
    }
    m_pLastWordRuns = &found->second.runs; // a node of an unordered map stays where it is
    m_nLastWordRunsId = wordId;
    return Covering(found->second.runs, first, last);
}

void CSearchClient::ForgetWordRuns(std::unordered_map<uint32_t, SKeptWordRuns>::iterator entry)
{
    // The short way in GetWordRuns would otherwise follow a pointer to an erased entry.
    if (m_pLastWordRuns == &entry->second.runs)
        m_pLastWordRuns = nullptr;
    m_nWordRunsHeld -= entry->second.runs.starts.size();
    // Capped so that the unsigned total cannot wrap: 5 held less 8 ranks gives 0. Both totals are
    // lowered before the erase, which ends the entry they are read from.
    m_nNearPositionsHeld -= std::min(m_nNearPositionsHeld, entry->second.ranks.size());
    m_wordRuns.erase(entry);
}

void CSearchClient::ForgetAllWordRuns()
{
    for (const auto& entry : m_wordRuns)
        m_nNearPositionsHeld -= std::min(m_nNearPositionsHeld, entry.second.ranks.size());
    m_wordRuns.clear();
    m_nWordRunsHeld = 0;
    m_pLastWordRuns = nullptr;
}

// The runs must still hold their table, whose row count is read here. With runs over rows 100 to
// 199, an ask for 150 to 250 is refused if the table has 300 rows, but covered if it has 200,
// since the end is then cut to 200. An empty range is covered by any runs.
const IWordIndexFiles::SWordRuns* CSearchClient::Covering(const SWordRuns& runs, uint32_t first, uint32_t last)
{
    // Only rows the runs cover: any other range reads its rows.
    const uint64_t count = runs.table->GetCount();
    uint64_t end = last < first ? first : std::min<uint64_t>(uint64_t(last) + 1, count);
    if (end < first)
        end = first;
    if (end > first && (first < runs.first || end > runs.end))
        return nullptr;
    return &runs;
}

void CSearchClient::KeepWordRuns()
{
    // Runs are kept by word id alone, and the same id in another build's folder is another word
    // list, so a change of folder drops them all.
    if (m_strWordRunsFolder != m_strIndexFolder) {
        ForgetAllWordRuns();
        m_strWordRunsFolder = m_strIndexFolder;
    }
    m_pLastWordRuns = nullptr;
    m_bWordRunsKept = true;
}

void CSearchClient::ReleaseWordRuns()
{
    m_bWordRunsKept = false;
    // Cleared before the tables go: the short way in GetWordRuns passes these runs to Covering,
    // which needs their table.
    m_pLastWordRuns = nullptr;
    if (!m_bRunTablesToSearchEnd)
        LetGoRunTables();
}

// Gives up the strong pointers but keeps the runs. While they are held, a table's use count is
// above one, and the file cache could neither evict it nor set it aside.
void CSearchClient::LetGoRunTables()
{
    for (auto& [wordId, kept] : m_wordRuns)
        kept.runs.table.reset();
}

std::optional<SLookDocIdRow> CSearchClient::GetDocRow(uint32_t docId)
{
    // From the table's bytes: the result writer asks once per run of a document's hits, and
    // nothing reads the table's cursor.
    uint32_t held = 0;
    if (const uint8_t* row = MainDocRowBytes(m_docIdLookup.get(), docId, docId, held))
        return TRowCodec<SLookDocIdRow>::Decode(row);
    return std::nullopt;
}

std::optional<SLookDocIdRow> CSearchClient::WriterDocRow(uint32_t docId)
{
    // The lookup stays loaded while the writer runs; other threads keep GetDocRow's road.
    SRangeViews& v = m_rangeViews;
    // The bytes and row count are fetched on the first ask and reused, so later asks cost only a
    // bounds test and a decode. They point into the lookup's data and must not outlive it.
    if (!v.haveDocs) {
        v.haveDocs = true;
        v.docBytes = MainDocRowBytes(m_docIdLookup.get(), 0, UINT32_MAX, v.docRows);
    }
    // Widened to size_t before the multiplication, so that the byte offset of a high id does not
    // wrap.
    if (docId < v.docRows)
        return TRowCodec<SLookDocIdRow>::Decode(v.docBytes + size_t(docId) * TRowCodec<SLookDocIdRow>::kSize);
    return std::nullopt;
}

// --- main views ---

namespace {

// Binary search over rows first..last (only those the table has) by the row's three-way
// comparison with the value.
template <typename Row, typename Compare>
bool FindRow(TLookupTable<Row>& table, uint32_t first, uint32_t last, Compare compare, int& index)
{
    const uint32_t count = table.GetCount();
    // Nothing to search: an empty table, a start beyond it or an inverted range. `index` keeps its
    // value whenever nothing is found.
    if (count == 0 || first >= count || last < first)
        return false;
    // The rows are decoded from the table's bytes, which a hit's range reads for every hit; the
    // cursor is left on the last row looked at, as reading each through the table leaves it.
    int64_t probed = -1;
    // The rows must be sorted in the sense of `compare`. The last row is cut to the table: first 4
    // and last 20 in a table of 10 rows search rows 4 to 9.
    const int64_t at = SearchRowBytes<Row>(table.GetData(), first, static_cast<int64_t>(std::min<uint32_t>(last, count - 1)),
                                           compare, probed);
    // Handed out relative to `first`, the form RowOf takes back: row 7 with first 4 is index 3.
    if (at >= 0)
        index = static_cast<int>(at - first);
    if (probed >= 0)
        table.GetAt(static_cast<uint32_t>(probed));
    return at >= 0;
}

template <typename Row>
TRowPtr<Row> RowOf(TLookupTable<Row>* table, uint32_t first, int index)
{
    // Added in 64 bits: first 4294967290 with index 10 would wrap to row 4 in 32 bits and fetch
    // another document's row.
    if (!table || index < 0 || uint64_t(first) + uint64_t(index) > UINT32_MAX)
        return TRowPtr<Row>();
    return table->GetAt(first + static_cast<uint32_t>(index));
}

// Compares instead of subtracting, as the difference of unsigned values wraps: 1 - 2 is
// 4294967295, not a negative number.
int Three(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

ESCResult CMainDocPageIndex::Find(uint32_t point, int& index)
{
    if (!m_table || !m_table->GetAt(m_nFirst))
        return ESCR_POINT_NOT_FOUND;
    // The low byte is dropped, so every point from 0x1200 to 0x12FF looks for the row whose
    // linePoint is 0x1200.
    const uint32_t key = point & ~0xFFu;
    return FindRow(*m_table, m_nFirst, m_nLast, [&](const SPageIndexRow& row) { return Three(row.linePoint, key); },
                   index)
               ? ESCR_OK
               : ESCR_POINT_NOT_FOUND;
}

ESCResult CMainDocPageIndex::Get(int index, uint32_t& linePoint)
{
    TRowPtr<SPageIndexRow> row = RowOf(m_table.get(), m_nFirst, index);
    if (!row)
        return ESCR_INVALID_ARGUMENT;
    linePoint = row.Get().linePoint;
    return ESCR_OK;
}

const uint8_t* CMainDocPageIndex::RowBytes(uint32_t& count)
{
    // The rows Find looks among: those of first..last that the table has.
    return MainDocRowBytes(m_table.get(), m_nFirst, m_nLast, count);
}

ESCResult CMainDocVTPageIndex::Find(uint32_t key, int& index)
{
    // A view without its first row is reported as empty, apart from a key that is not there; the
    // page index uses one code for both.
    if (!m_table || !m_table->GetAt(m_nFirst))
        return ESCR_INDEX_EMPTY;
    return FindRow(*m_table, m_nFirst, m_nLast, [&](const SVTPageIndexRow& row) { return Three(row.key, key); }, index)
               ? ESCR_OK
               : ESCR_VT_POINT_NOT_FOUND;
}

ESCResult CMainDocVTPageIndex::Get(int index, SVTPageIndexRow& out)
{
    TRowPtr<SVTPageIndexRow> row = RowOf(m_table.get(), m_nFirst, index);
    if (!row)
        return ESCR_INVALID_ARGUMENT;
    out = row.Get();
    return ESCR_OK;
}

ESCResult CMainDocSpeechIndex::Find(uint32_t point, int& index)
{
    if (!m_table || !m_table->GetAt(m_nFirst))
        return ESCR_INDEX_EMPTY;
    // A row matches when the point lies between its beginPoint and endPoint, both included, which
    // needs sorted rows that do not overlap. With rows 100 to 149 and 200 to 350, point 200 finds
    // the second, while 170 is above the first and below the second and is not found.
    return FindRow(*m_table, m_nFirst, m_nLast,
                   [&](const SSpeechIndexRow& row) {
                       if (row.endPoint < point)
                           return -1;
                       return row.beginPoint > point ? 1 : 0;
                   },
                   index)
               ? ESCR_OK
               : ESCR_POINT_NOT_FOUND;
}

ESCResult CMainDocSpeechIndex::Get(int index, SSpeechIndexRow& out)
{
    TRowPtr<SSpeechIndexRow> row = RowOf(m_table.get(), m_nFirst, index);
    if (!row)
        return ESCR_INVALID_ARGUMENT;
    out = row.Get();
    return ESCR_OK;
}

// --- entry point ---

ESCResult OpenSearchClientCX(const std::string& mainFolder, std::shared_ptr<CSearchCX>& client,
                             ISearchClientDBDelegate* delegate, bool ownsDelegate, bool create,
                             const char* noiseWordFile, std::shared_ptr<ISupplementalWordIndex> supplemental)
{
    // Without a delegate the client makes a default one and owns it.
    std::shared_ptr<CSearchClient> made =
        delegate ? std::make_shared<CSearchClient>(delegate, ownsDelegate, std::move(supplemental))
                 : std::make_shared<CSearchClient>();
    const ESCResult result = made->Open(mainFolder, create, noiseWordFile);
    // On failure `client` keeps its former value, and the new client is destroyed on return
    // together with a delegate it owns.
    if (result == ESCR_OK)
        client = made;
    return result;
}
