/*
 * Reads transcripts, plain texts, OCR pages and native documents and collects their words with the
 * places where they occur, along with speeches and line tables. Each format supplies Open, a read
 * method and Close, and one of three loops drives them: IndexLines for lines, IndexWordBoxes for
 * words with coordinates, IndexTextRuns for runs of text. The loops pass words to AddWord, which
 * gathers them in a hash table whose storage is reused between documents. GetWordMap moves the
 * gathered words into the shared map, while OrderedWords gives them in sorted order.
 */
#include "wordindex/indexing/CFileIndexer.h"

#include "fileutil/xml/XMLDoc.h"
#include "foundation/transcript/CNumberedLine.h"
#include "foundation/transcript/CTranscriptPage.h"
#include "platform/win/AsciiText.h"
#include "platform/win/Windows1252.h"
#include "platform/win/Windows1252Classes.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "wordindex/indexing/CBuildProgressWrap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

bool WordExtraction::IsWordCharacter(unsigned char byte) { return IsWindows1252Alnum(byte); }

// Bytes outside A to Z stay as they are, so an accented capital of the code page is not folded to
// its small letter.
char WordExtraction::LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Joins the word characters of one box into a single word and drops the rest: "Don't" gives "dont"
// and "A-12" gives "a12". Reading stops at the length limit or at a zero byte. A box of
// punctuation gives an empty word, which IndexWordBoxes passes over.
std::string WordExtraction::BoxWord(const std::string& text)
{
    std::string word;
    const size_t n = std::min(text.size(), kMaxLineCharacters);
    for (size_t i = 0; i < n && text[i] != '\0'; ++i)
        if (IsWordCharacter(static_cast<unsigned char>(text[i])))
            word.push_back(LowerAscii(text[i]));
    return word;
}

namespace {

// Keeps the progress in the indexer while one indexing operation runs.
class CProgressHold {
public:
    CProgressHold(CBuildProgressWrap*& slot, CBuildProgressWrap* progress) : m_slot(slot) { m_slot = progress; }
    // Runs on every way out of an indexing loop, so the indexer keeps no pointer to a progress
    // object that its caller may destroy afterwards.
    ~CProgressHold() { m_slot = nullptr; }
    CProgressHold(const CProgressHold&) = delete;
    CProgressHold& operator=(const CProgressHold&) = delete;

private:
    CBuildProgressWrap*& m_slot;
};

// With no progress object these three answer true, so the loops can treat false as a cancel
// without testing the pointer themselves.
bool StartFile(CBuildProgressWrap* progress, uint32_t pages) { return !progress || progress->StartFile(pages); }
bool StepPage(CBuildProgressWrap* progress) { return !progress || progress->StepPage(); }
bool EndFile(CBuildProgressWrap* progress) { return !progress || progress->EndFile(); }

} // namespace

// The containers exist from the start because Reset and the loops use them without a null test.
CFileIndexer::CFileIndexer()
    : m_words(std::make_shared<WordMap>()), m_speeches(std::make_shared<std::vector<CSpeechLocator>>()),
      m_lines(std::make_shared<std::vector<uint32_t>>()), m_pageLines(std::make_shared<std::vector<CVTPageLineInfo>>())
{
}

bool CFileIndexer::SetNoiseWords(const NoiseWordMap* words)
{
    // Keeps the pointer and makes no copy, so the map must outlive its use here. The flag is
    // worked out now: filling an empty map later does not change it until this is called again.
    m_pNoiseWords = words;
    m_bNoiseWords = words && !words->empty();
    return true;
}

namespace {
// What the kept entries hold on to: enough for the words of a long document, without keeping
// the room of a word that occurred very often.
constexpr size_t kMaxKeptEntries = size_t(1) << 16;
constexpr size_t kMaxKeptLocators = 64;

// The word order's key of a word's first seven bytes: words that begin with a digit above all
// others, then the bytes big-endian, a shorter word's missing bytes as 0. Two words whose keys
// differ are in the order of their keys; equal keys leave it to the whole compare.
uint64_t OrderPrefix(const std::string& word)
{
    // Bit 63 marks a leading digit and the bytes follow from bit 48 down. "ab" gives
    // 0x0061620000000000 and "7" gives 0x8037000000000000, so "ab" comes first although the byte
    // '7' is smaller than 'a'.
    uint64_t key = !word.empty() && word[0] >= '0' && word[0] <= '9' ? uint64_t(1) << 63 : 0;
    const size_t n = std::min<size_t>(word.size(), 7);
    for (size_t i = 0; i < n; ++i)
        key |= uint64_t(static_cast<unsigned char>(word[i])) << (48 - 8 * i);
    return key;
}
} // namespace

// Empties the table but keeps entries, strings and short lists for the next document, which saves
// allocating them again. References handed out by OrderedWords into the entries are of no use
// afterwards.
void CFileIndexer::DropEntries()
{
    for (size_t i = 0; i < m_nEntries; ++i) {
        WordLocators& locators = m_entries[i].locators;
        // Clearing a vector keeps its room; swapping with a temporary one gives it back.
        if (locators.capacity() > kMaxKeptLocators)
            WordLocators().swap(locators);
        else
            locators.clear();
    }
    // Must follow the loop above, which still reaches every entry in use by its index.
    if (m_entries.size() > kMaxKeptEntries)
        m_entries.resize(kMaxKeptEntries);
    m_nEntries = 0;
    std::fill(m_slots.begin(), m_slots.end(), SWordSlot{});
    m_ordered.clear();
}

bool CFileIndexer::Reset()
{
    DropEntries();
    // The containers are emptied in place, so a map handed out earlier by GetWordMap loses its
    // words too.
    m_words->clear();
    m_speeches->clear();
    m_lines->clear();
    return true;
}

// Makes the table large enough to stay at most half full with one more word. The size starts at
// 1024 and only doubles, so it remains a power of two and size - 1 works as a mask. With 512
// entries the next word needs 1026 slots, and the table goes to 2048.
void CFileIndexer::GrowSlots()
{
    size_t size = std::max<size_t>(1024, m_slots.size());
    while (2 * (m_nEntries + 1) > size)
        size *= 2;
    m_slots.assign(size, SWordSlot{});
    // A word's slot depends on the table size, so each entry is placed anew from its stored hash
    // without reading the word again.
    for (size_t i = 0; i < m_nEntries; ++i) {
        size_t at = m_entries[i].hash & (size - 1);
        while (m_slots[at].entry)
            at = (at + 1) & (size - 1);
        // Entry numbers are stored plus one because 0 marks a free slot.
        m_slots[at] = SWordSlot{m_entries[i].hash, static_cast<uint32_t>(i + 1)};
    }
}

// Finds the word's list of occurrences, or makes an empty one for a new word. The search starts at
// the hash's slot and moves on one slot at a time, wrapping at the end. It must meet the word or a
// free slot, since GrowSlots keeps at least half of them free. AddWord uses the result at once; a
// later DropEntries empties the list behind it.
WordLocators& CFileIndexer::LocatorsOf(const std::string& word)
{
    if (2 * (m_nEntries + 1) > m_slots.size())
        GrowSlots();
    const size_t hash = WordExtraction::HashWord(word);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        SWordSlot& slot = m_slots[at];
        if (!slot.entry) {
            // Entries left over from an earlier document are used again before a new one is added.
            if (m_nEntries == m_entries.size())
                m_entries.emplace_back();
            SWordEntry& entry = m_entries[m_nEntries++];
            entry.word.assign(word);
            entry.hash = hash;
            slot = SWordSlot{hash, static_cast<uint32_t>(m_nEntries)};
            return entry.locators;
        }
        // Comparing the hashes first spares a string compare for nearly all other words met on the
        // way.
        if (slot.hash == hash && WordExtraction::SameWord(m_entries[slot.entry - 1].word, word))
            return m_entries[slot.entry - 1].locators;
    }
}

void CFileIndexer::AddWord(std::string& word, uint16_t page, uint32_t position, uint32_t place)
{
    // The locator takes position and place before page, unlike the parameters. What the two
    // numbers mean depends on the loop that calls.
    LocatorsOf(word).push_back(CWordLocator{position, place, page});
    // Leaves the caller's string empty, ready for the next word to be built in it.
    word.clear();
}

WordMapPtr CFileIndexer::GetWordMap()
{
    for (size_t i = 0; i < m_nEntries; ++i) {
        SWordEntry& entry = m_entries[i];
        // Leaves an existing list alone and makes an empty one for a new word.
        auto [it, inserted] = m_words->try_emplace(entry.word);
        // A word the map already held was read before the map was taken: its occurrences first.
        it->second.insert(it->second.end(), entry.locators.begin(), entry.locators.end());
    }
    // Without this a second call would add the same occurrences again.
    DropEntries();
    return m_words;
}

// Gives the words in index order as pointers into the storage that holds them, without copying a
// string or a list for the result. If the map already has words, the new ones are merged into it
// and its own order is used. Otherwise the entries are sorted where they are and the map stays
// empty. The result holds only until words are added or the indexer is reset.
const WordRefs& CFileIndexer::OrderedWords()
{
    m_ordered.clear();
    if (!m_words->empty()) {
        GetWordMap();
        m_ordered.reserve(m_words->size());
        for (const auto& [word, locators] : *m_words)
            m_ordered.push_back(SWordRef{&word, &locators});
        return m_ordered;
    }
    // Sorting moves small keys with an entry number, not the entries with their strings and lists.
    m_orderKeys.resize(m_nEntries);
    for (size_t i = 0; i < m_nEntries; ++i)
        m_orderKeys[i] = SOrderKey{OrderPrefix(m_entries[i].word), static_cast<uint32_t>(i)};
    const AlphaBeforeNumericLessThan less;
    std::sort(m_orderKeys.begin(), m_orderKeys.end(), [&](const SOrderKey& a, const SOrderKey& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        // Needed for words alike in their first seven bytes, such as "witness" and "witnesses".
        return less(m_entries[a.entry].word, m_entries[b.entry].word);
    });
    m_ordered.reserve(m_nEntries);
    for (const SOrderKey& key : m_orderKeys)
        m_ordered.push_back(SWordRef{&m_entries[key.entry].word, &m_entries[key.entry].locators});
    return m_ordered;
}

ESCResult CFileIndexer::IndexLines(CBuildProgressWrap* progress, const std::string& path)
{
    CProgressHold hold(m_pProgress, progress);
    const bool printed = UsesPrintedPositions();
    bool runOpen = false;
    uint16_t currentSpeaker = 0;
    uint16_t lastPage = 0;
    uint32_t runBegin = 0;
    uint32_t runEnd = 0;
    if (!Open(path))
        return ESCR_DOC_OPEN_FAILED;
    // The readers set their page count in Open, so it can be asked for only now.
    if (!StartFile(progress, GetPageCount()))
        return ESCR_CANCELLED;
    const char* text = nullptr;
    bool newSpeech = false;
    uint8_t speaker = 0, line = 0, printedLine = 0;
    uint16_t page = 0, printedPage = 0;
    while (ReadLine(text, newSpeech, speaker, page, line, printedPage, printedLine) && text) {
        // Page indexes from the readers start at 0, as lastPage does, so the first step comes when
        // page 1 begins.
        if (page != lastPage) {
            lastPage = page;
            if (!StepPage(progress))
                return ESCR_CANCELLED;
        }
        const uint32_t linePlace = static_cast<uint32_t>(page) << 16 | static_cast<uint32_t>(line) << 8;
        m_lines->push_back(linePlace);
        if (!runOpen) {
            runOpen = true;
            currentSpeaker = speaker;
            runBegin = linePlace;
        } else if (newSpeech || speaker != currentSpeaker) {
            // runEnd still belongs to the line before, which is where the finished speech ended.
            m_speeches->push_back(CSpeechLocator{runBegin, runEnd, currentSpeaker});
            currentSpeaker = speaker;
            runBegin = linePlace;
        }
        const uint32_t printedPlace =
            printed ? static_cast<uint32_t>(printedPage) << 16 | static_cast<uint32_t>(printedLine) << 8 : 0;
        WordExtraction::ForEachWord(text, [&](std::string& word, uint32_t column) {
            // The page argument is 0 because the position already carries the page. The column is
            // merged into the low byte, so it must stay below 256 or it would change the line
            // number.
            AddWord(word, 0, linePlace | column, printed ? printedPlace | column : 0);
        });
        if (!CanContinue())
            return ESCR_READ_STOPPED;
        runEnd = linePlace | 0xFF;
    }
    // The last speech has no following line to end it. A document without lines adds none.
    if (runOpen)
        m_speeches->push_back(CSpeechLocator{runBegin, runEnd, currentSpeaker});
    if (!Close())
        return ESCR_CLOSE_FAILED;
    return EndFile(progress) ? ESCR_OK : ESCR_CANCELLED;
}

// Indexes words that come with a rectangle on the page. Position and place hold the two corners, Y
// in the high half and X in the low half: X 50, Y 100 gives 6553650. That leaves no room for the
// page, which goes into the locator's own field. Each page counts as one speech.
ESCResult CFileIndexer::IndexWordBoxes(CBuildProgressWrap* progress, const std::string& path)
{
    CProgressHold hold(m_pProgress, progress);
    if (!Open(path))
        return ESCR_DOC_OPEN_FAILED;
    if (!StartFile(progress, GetPageCount()))
        return ESCR_CANCELLED;
    bool any = false;
    uint16_t lastPage = 0;
    uint32_t pageStart = 0;
    const char* text = nullptr;
    uint16_t page = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (ReadWordBox(text, page, x1, y1, x2, y2) && text) {
        if (!any) {
            any = true;
            lastPage = page;
            pageStart = static_cast<uint32_t>(page) << 16;
        } else if (page != lastPage) {
            // The page's speech ends at the page that follows: page 1 followed by page 2 gives
            // 0x10000 to 0x20001.
            m_speeches->push_back(CSpeechLocator{pageStart, static_cast<uint32_t>(page) << 16 | 1, 8});
            m_lines->push_back(static_cast<uint32_t>(page) << 16 | 0x100);
            pageStart = static_cast<uint32_t>(page) << 16;
            if (!StepPage(progress))
                return ESCR_CANCELLED;
            lastPage = page;
        }
        std::string word = WordExtraction::BoxWord(text);
        if (!word.empty())
            AddWord(word, page, static_cast<uint32_t>(y1) << 16 | x1, static_cast<uint32_t>(y2) << 16 | x2);
        if (!CanContinue())
            return ESCR_READ_STOPPED;
    }
    if (any) {
        m_speeches->push_back(CSpeechLocator{pageStart, static_cast<uint32_t>(lastPage) << 16 | 1, 8});
        m_lines->push_back(static_cast<uint32_t>(lastPage) << 16 | 0x100);
    }
    if (!Close())
        return ESCR_CLOSE_FAILED;
    return EndFile(progress) ? ESCR_OK : ESCR_CANCELLED;
}

// Indexes a document that is read in runs of text, each with its offset in the document's text. A
// word's position is the run's offset plus its column: column 4 of a run at 120 gives 124. The
// place holds the line number. Alongside, the offset where each line begins is recorded in the
// page line table.
ESCResult CFileIndexer::IndexTextRuns(CBuildProgressWrap* progress, const std::string& path)
{
    CProgressHold hold(m_pProgress, progress);
    if (!Open(path))
        return ESCR_DOC_OPEN_FAILED;
    if (!StartFile(progress, GetPageCount()))
        return ESCR_CANCELLED;
    // Start values chosen to differ from the first run, so that its line gets an entry too.
    uint32_t infoPage = 0xFFFF;
    uint32_t infoLine = 0xFF;
    bool any = false;
    uint16_t lastPage = 0;
    uint32_t pageStart = 0;
    uint32_t lastOffset = 0;
    size_t lastLength = 0;
    const char* text = nullptr;
    uint16_t page = 0;
    uint32_t offset = 0;
    uint8_t line = 0;
    while (ReadTextRun(text, page, offset, line) && text) {
        if (!any) {
            any = true;
            lastPage = page;
            pageStart = static_cast<uint32_t>(page) << 16;
        } else if (page != lastPage) {
            lastPage = page;
            if (!StepPage(progress))
                return ESCR_CANCELLED;
            m_speeches->push_back(CSpeechLocator{pageStart, static_cast<uint32_t>(page) << 16 | 1, 8});
            pageStart = static_cast<uint32_t>(page) << 16;
        }
        // Several runs can share a line; only the first of them is recorded, with its offset. The
        // page is compared as well, because line numbers can repeat on the next page.
        if (line != infoLine || page != infoPage) {
            m_pageLines->push_back(CVTPageLineInfo{static_cast<uint32_t>(page) << 16 | line, offset});
            infoLine = line;
            infoPage = page;
        }
        const std::string run = text;
        WordExtraction::ForEachWord(run, [&](std::string& word, uint32_t column) {
            AddWord(word, page, offset + column, line);
        });
        lastOffset = offset;
        lastLength = run.size();
        if (!CanContinue())
            return ESCR_READ_STOPPED;
    }
    if (any)
        m_speeches->push_back(CSpeechLocator{pageStart, static_cast<uint32_t>(lastPage) << 16 | 1, 8});
    m_pageLines->push_back(CVTPageLineInfo{(static_cast<uint32_t>(lastPage) + 1) << 16,
                                           lastOffset + static_cast<uint32_t>(lastLength)});
    return EndFile(progress) ? ESCR_OK : ESCR_CANCELLED;
}

// --- portable transcripts ---

CPtxFileIndexer::CPtxFileIndexer() : m_pSessions(std::make_unique<CTXSessionMgr>()) {}

CPtxFileIndexer::~CPtxFileIndexer()
{
    // Must come before the session manager goes, as Close gives the file back to it.
    Close();
    m_pSessions.reset();
}

bool CPtxFileIndexer::Open(const std::string& path)
{
    Close();
    m_pFile = m_pSessions->FindOrOpen(path.c_str(), nullptr);
    if (!m_pFile)
        return false;
    m_nLineOrdinal = 0;
    m_nPageIndex = 0;
    // Keeps 16 bits, the width of the page number in a line's place.
    m_nPageCount = static_cast<uint32_t>(m_pFile->GetPageCount()) & 0xFFFF;
    return true;
}

// Gives one line per call and keeps its place in m_pPage and m_pLine between calls. With no
// current line it starts at the page's first; when the lines run out it releases the page and goes
// on, so pages without lines are skipped. The text points into m_strText and lasts until the next
// call. page and line count positions in the file, while the printed pair comes from the page and
// line themselves.
bool CPtxFileIndexer::ReadLine(const char*& text, bool& newSpeech, uint8_t& speaker, uint16_t& page, uint8_t& line,
                               uint16_t& printedPage, uint8_t& printedLine)
{
    while (m_pFile && m_nPageIndex < m_nPageCount) {
        if (!m_pPage) {
            m_pPage = m_pFile->GetPage(static_cast<int>(m_nPageIndex));
            if (!m_pPage)
                return false;
        }
        if (m_pLine) {
            ++m_nLineOrdinal;
            m_pLine = m_pLine->GetNext();
        } else {
            m_nLineOrdinal = 1;
            m_pLine = m_pPage->GetFirstLine();
        }
        if (m_pLine) {
            m_strText = Utf8ToWindows1252(m_pLine->GetText() ? m_pLine->GetText() : "");
            text = m_strText.c_str();
            // Bits 12 and 13 mark a new speech and bits 1 to 3 hold the speaker: 0x1006 is a new
            // speech by speaker 6.
            const uint32_t flags = static_cast<uint32_t>(m_pLine->GetKind()) & 0xFFFF;
            newSpeech = (flags & 0x3000) != 0;
            speaker = static_cast<uint8_t>(flags & 0x0E);
            page = static_cast<uint16_t>(m_nPageIndex);
            line = static_cast<uint8_t>(m_nLineOrdinal);
            printedPage = static_cast<uint16_t>(m_pPage->GetPageNumber());
            printedLine = static_cast<uint8_t>(m_pLine->GetLineNumber());
            return true;
        }
        m_pFile->ReleasePage(m_pPage);
        m_pPage = nullptr;
        ++m_nPageIndex;
    }
    return false;
}

bool CPtxFileIndexer::Close()
{
    // The page goes back before the file it came from. Clearing the pointers lets Close run twice,
    // as it does from Open and the destructor.
    if (m_pFile && m_pPage)
        m_pFile->ReleasePage(m_pPage);
    m_pPage = nullptr;
    m_pLine = nullptr;
    if (m_pFile)
        m_pSessions->Release(m_pFile);
    m_pFile = nullptr;
    m_nLineOrdinal = 0;
    m_nPageIndex = 0;
    m_nPageCount = 0;
    return true;
}

// --- realtime transcripts ---

CRtxFileIndexer::~CRtxFileIndexer() { Close(); }

bool CRtxFileIndexer::Open(const std::string& path)
{
    Close();
    // The factory must be set before Open; there is no other way to get a file here.
    if (!m_pFactory)
        return false;
    m_file = m_pFactory->OpenFile(path);
    if (!m_file)
        return false;
    m_file->Prepare();
    m_nLineOrdinal = 0;
    m_nPageIndex = 0;
    // Taken once, so pages added to a growing transcript during the read wait for the next build.
    m_nPageCount = m_file->GetPageCount();
    return true;
}

bool CRtxFileIndexer::ReadLine(const char*& text, bool& newSpeech, uint8_t& speaker, uint16_t& page, uint8_t& line,
                               uint16_t& printedPage, uint8_t& printedLine)
{
    while (m_file && m_nPageIndex < m_nPageCount) {
        if (!m_pPage) {
            m_pPage = m_file->GetPage(m_nPageIndex);
            if (!m_pPage)
                return false;
            m_pLine = nullptr;
        }
        // The page itself remembers which line comes next. m_pLine only tells whether one was
        // already read from this page, and so whether the count goes on or starts again at 1.
        m_nLineOrdinal = m_pLine ? m_nLineOrdinal + 1 : 1;
        m_pLine = m_pPage->NextLine();
        if (m_pLine) {
            // The line still being written on the growing last page is read at the next build.
            if (m_pPage->IsLastPage() && m_pLine->IsIncomplete())
                return false;
            const char* lineText = m_pLine->GetText();
            m_strText = Utf8ToWindows1252(lineText ? lineText : "");
            text = m_strText.c_str();
            const uint16_t flags = m_pLine->GetFlags();
            newSpeech = (flags & 0x3000) != 0;
            speaker = static_cast<uint8_t>(flags & 0x0E);
            page = static_cast<uint16_t>(m_nPageIndex);
            line = static_cast<uint8_t>(m_nLineOrdinal);
            printedPage = m_pPage->GetNumber();
            printedLine = m_pLine->GetNumber();
            return true;
        }
        // m_pLine is null at this point, so the next page starts its count at 1.
        m_file->ReleasePage(m_pPage);
        m_pPage = nullptr;
        ++m_nPageIndex;
    }
    return false;
}

bool CRtxFileIndexer::Close()
{
    // The page is released while the file is still open; then the factory closes the file, and
    // only after that is the pointer dropped.
    if (m_file && m_pPage)
        m_file->ReleasePage(m_pPage);
    m_pPage = nullptr;
    m_pLine = nullptr;
    if (m_file && m_pFactory)
        m_pFactory->CloseFile(m_file);
    m_file.reset();
    m_nLineOrdinal = 0;
    m_nPageIndex = 0;
    m_nPageCount = 0;
    return true;
}

// --- texts ---

bool CSimpleTextIndexer::Open(const std::string& text)
{
    // The argument is the text itself, not a path. Empty lines are left out and not counted, so
    // "a\n\nb" gives two lines, 0 and 1.
    m_nLines = 0;
    m_nNext = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            const std::string_view line = std::string_view(text).substr(start, end - start);
            // m_lines never shrinks here, so a shorter text reuses the strings of a longer one.
            // m_nLines, not the vector's size, tells how many belong to the current text.
            if (m_nLines == m_lines.size())
                m_lines.emplace_back();
            // ASCII reads the same in the code page: copied into the room the line before had.
            if (IsAsciiText(line))
                m_lines[m_nLines].assign(line);
            else
                m_lines[m_nLines] = Utf8ToWindows1252(line);
            ++m_nLines;
        }
        start = end + 1;
    }
    return true;
}

bool CSimpleTextIndexer::ReadLine(const char*& text, bool& newSpeech, uint8_t& speaker, uint16_t& page,
                                  uint8_t& line, uint16_t& printedPage, uint8_t& printedLine)
{
    if (m_nNext >= m_nLines)
        return false;
    newSpeech = false;
    speaker = 0;
    page = 0;
    line = static_cast<uint8_t>(m_nNext % 256);
    printedPage = 1;
    printedLine = static_cast<uint8_t>((m_nNext + 1) % 256);
    text = m_lines[m_nNext].c_str();
    ++m_nNext;
    return true;
}

// --- OCR XML ---

COcrFileIndexer::COcrFileIndexer() = default;

COcrFileIndexer::~COcrFileIndexer() { Close(); }

bool COcrFileIndexer::Open(const std::string& path)
{
    Close();
    m_pDoc = std::make_unique<XMLDoc>(1, false);
    if (!m_pDoc->Load(path.c_str(), false))
        return false;
    IXMLDOMElementPtr root = m_pDoc->GetDocumentElement();
    if (!root)
        return false;
    // A query that throws is treated like one without a result, and Open then fails.
    try {
        m_pages = XMLDoc::SelectNodes(root, "Page");
    } catch (const std::exception&) {
        m_pages.reset();
    }
    if (!m_pages)
        return false;
    m_nPageIndex = 0;
    m_nWordIndex = 0;
    m_nWordCount = 0;
    m_nPageCount = static_cast<uint32_t>(m_pages->length());
    return true;
}

// Moves to the next page. Dropping the current word matters as much as the index: ReadWordBox
// takes a missing word as the sign to start at the page's first.
void COcrFileIndexer::NextPage()
{
    m_word.reset();
    m_words.reset();
    m_page.reset();
    ++m_nPageIndex;
}

// Gives one word element per call, with its corners. The current page and word are kept between
// calls, and pages without words are passed over. A missing page or word node ends the reading.
bool COcrFileIndexer::ReadWordBox(const char*& text, uint16_t& page, uint16_t& x1, uint16_t& y1, uint16_t& x2,
                                  uint16_t& y2)
{
    while (m_pages && m_nPageIndex < m_nPageCount) {
        if (!m_page) {
            m_page = m_pages->item(static_cast<long>(m_nPageIndex));
            if (!m_page)
                return false;
            try {
                m_words = XMLDoc::SelectNodes(m_page, "Word");
            } catch (const std::exception&) {
                m_words.reset();
            }
            if (!m_words) {
                NextPage();
                continue;
            }
            m_nWordCount = static_cast<uint32_t>(m_words->length());
        }
        // A word still held is the one given last time, so the index moves on. With none held the
        // page has just been loaded and starts at 0.
        if (m_word) {
            m_word.reset();
            if (++m_nWordIndex >= m_nWordCount) {
                NextPage();
                continue;
            }
        } else {
            m_nWordIndex = 0;
            if (m_nWordCount < 1) {
                NextPage();
                continue;
            }
        }
        m_word = m_words->item(static_cast<long>(m_nWordIndex));
        if (!m_word)
            return false;
        m_strText = Utf8ToWindows1252(static_cast<const char*>(XMLDoc::GetNodeText(m_word)));
        text = m_strText.c_str();
        // Pages count from 1 here, by their order in the file, unlike the line readers.
        page = static_cast<uint16_t>(m_nPageIndex + 1);
        auto coordinate = [this](const char* name) {
            // Text that does not start with a number gives 0 and a fraction is cut off: "12.7"
            // gives 12. Only the low 16 bits are kept, half of a packed corner.
            return static_cast<uint16_t>(std::atol(static_cast<const char*>(XMLDoc::GetAttributeValue(m_word, name))));
        };
        x1 = coordinate("X1");
        y1 = coordinate("Y1");
        x2 = coordinate("X2");
        y2 = coordinate("Y2");
        return true;
    }
    return false;
}

bool COcrFileIndexer::Close()
{
    // Lets go of the nodes before the document they belong to.
    m_word.reset();
    m_page.reset();
    m_words.reset();
    m_pages.reset();
    m_pDoc.reset();
    m_nWordIndex = 0;
    m_nPageIndex = 0;
    m_nPageCount = 0;
    m_nWordCount = 0;
    return true;
}

// --- native documents ---

bool CViewerTechFileIndexer::Open(const std::string& path)
{
    if (Progress())
        Progress()->ShowDetail("Opening Content...");
    // Drops the previous reader, so each Open works with a fresh one. Without a factory none is
    // left, and Open fails.
    Close();
    if (m_factory)
        m_pReader = m_factory();
    if (!m_pReader)
        return false;
    return m_pReader->Open(path, m_bRecreate, false);
}

// Gives 0 without a reader, which the progress shares take as no progress and not as a divisor.
uint32_t CViewerTechFileIndexer::GetPageCount() { return m_pReader ? m_pReader->GetNumPages() : 0; }

bool CViewerTechFileIndexer::ReadTextRun(const char*& text, uint16_t& page, uint32_t& offset, uint8_t& line)
{
    if (!m_pReader)
        return false;
    std::string piece;
    if (!m_pReader->GetNextWord(piece, page, offset, line))
        return false;
    // The member keeps the text alive after the local string is gone, until the next call. Columns
    // in a run are therefore counted in bytes of the code page, not of the UTF-8 piece.
    m_strText = Utf8ToWindows1252(piece);
    text = m_strText.c_str();
    return true;
}

bool CViewerTechFileIndexer::Close()
{
    m_pReader.reset();
    return true;
}
