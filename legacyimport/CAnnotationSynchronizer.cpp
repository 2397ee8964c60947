/*
 * Pairs the lines of an old text file with those of a newer transcript, then carries positions in
 * the old text over to the new one. Init opens both sources, and Synchronize builds two line
 * lists, alternates matching and sectioning until nothing more pairs up, and chains the words of
 * all lines into two further lists. GetTranscriptRange picks the old words at a selection's ends
 * and follows their partners, or those of the nearest matched neighbours. Sections, word lists and
 * maps point into the line lists, so they are rebuilt together. GetRangeForLineIndex and
 * GetTxDisplayLocation use only the open transcript.
 */
#include "legacyimport/CAnnotationSynchronizer.h"

#include "fileutil/files/XFile.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr char kFormFeed = '\f';

// The whole file as text mode reads it: a carriage return before a line feed is dropped.
bool ReadTextMode(XFile& file, std::string& out)
{
    out.clear();
    if (file.Seek(0, XFile::begin) < 0)
        return false;
    std::string raw;
    char buffer[65536];
    for (;;) {
        const int got = file.Read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        raw.append(buffer, static_cast<size_t>(got));
    }
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // The look-ahead runs over the whole file in raw, so a pair split between two reads is
        // still recognised. A lone carriage return, or one at the very end, stays.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        out.push_back(raw[i]);
    }
    return true;
}

CSWord* WordOf(CDataItem* item) { return static_cast<CSWord*>(item); }

// A transcript line as Windows-1252 bytes: its text is UTF-8 in memory, but a line that is not
// valid UTF-8 holds the code page's bytes already and is taken as it is.
std::string ToWindows1252(std::string_view text)
{
    return IsValidUtf8(text) ? Utf8ToWindows1252(text) : std::string(text);
}

} // namespace

CAnnotationSynchronizer::CAnnotationSynchronizer() = default;

CAnnotationSynchronizer::~CAnnotationSynchronizer()
{
    // Sections hold nodes of the line lists and the index holds their lines, so the lines go last.
    m_pOldSections.reset();
    m_pNewSections.reset();
    m_pOldWords.reset();
    m_pNewWords.reset();
    m_oldWordNodes.clear();
    m_newWordNodes.clear();
    m_oldLineIndex.clear();
    m_pOldLines.reset();
    m_pNewLines.reset();
    Close();
}

bool CAnnotationSynchronizer::Init(const char* oldTextPath, const char* newTranscriptPath)
{
    // After one success a further Init is refused and leaves the alignment as it is. After a
    // failure it may be tried again, because Load closes and BuildLines clears what was left.
    if (m_bSynchronized)
        return false;
    return Load(oldTextPath, newTranscriptPath) && Synchronize();
}

bool CAnnotationSynchronizer::Load(const char* oldTextPath, const char* newTranscriptPath)
{
    Close();
    // Set before anything is opened: Close does nothing while the flag is clear, so a transcript
    // opened without its text file would otherwise not be released below.
    m_bOpen = true;
    if (newTranscriptPath && *newTranscriptPath)
        m_pNewTranscript = m_sessionMgr.FindOrOpen(newTranscriptPath, nullptr);
    if (oldTextPath && *oldTextPath) {
        auto file = std::make_unique<XFile>();
        // The file becomes a member only when opening and rewinding both succeed, so a non-null
        // m_pOldFile is one that can be read.
        if (file->Open(oldTextPath, XFile::modeRead | XFile::shareExclusive | XFile::typeText) &&
            file->Seek(0, XFile::begin) >= 0)
            m_pOldFile = std::move(file);
    }
    if (m_pNewTranscript && m_pOldFile)
        return true;
    Close();
    return false;
}

void CAnnotationSynchronizer::Close()
{
    // Makes repeated calls harmless, the destructor's included. Lines, words and sections are not
    // touched here, so GetTranscriptRange still answers after a Close, while GetRangeForLineIndex
    // then returns false.
    if (!m_bOpen)
        return;
    if (m_pNewTranscript)
        m_sessionMgr.Release(m_pNewTranscript);
    m_pNewTranscript = nullptr;
    if (m_pOldFile)
        m_pOldFile->Close();
    m_pOldFile.reset();
    m_bOpen = false;
}

bool CAnnotationSynchronizer::Synchronize()
{
    if (!BuildLines())
        return false;
    if (!Align(m_pOldLines.get(), m_pNewLines.get()))
        return false;
    // Words are matched inside matched lines only; aligning the lines once more after the word
    // lists are built would change nothing.
    BuildWordLists();
    m_bSynchronized = true;
    return true;
}

bool CAnnotationSynchronizer::BuildLines()
{
    // What was derived from the previous lines goes first, since it points into the lists replaced
    // below.
    m_pOldSections.reset();
    m_pNewSections.reset();
    m_pOldWords.reset();
    m_pNewWords.reset();
    m_oldWordNodes.clear();
    m_newWordNodes.clear();
    m_oldLineIndex.clear();
    m_pOldLines = std::make_unique<CSList>(1);
    m_pNewLines = std::make_unique<CSList>(1);
    const bool oldRead = ReadOldLines();
    const bool newRead = ReadNewLines();
    return oldRead && newRead;
}

void CAnnotationSynchronizer::AppendOldLine(std::string text, unsigned pageIndex, unsigned& lineNumber)
{
    auto* line = new CSQVLine(std::move(text), pageIndex, lineNumber);
    // The same object is reached two ways: through the list for the alignment and through the
    // vector for lookup by index.
    m_pOldLines->Append(line);
    m_oldLineIndex.push_back(line);
    // Line numbers are kept to one byte, so 255 is followed by 0 and a page with more lines than
    // that repeats numbers.
    lineNumber = (lineNumber + 1) & 0xFFu;
}

bool CAnnotationSynchronizer::ReadOldLines()
{
    if (!m_pOldFile)
        return false;
    std::string text;
    if (!ReadTextMode(*m_pOldFile, text))
        return false;
    unsigned pageIndex = 0;
    unsigned lineNumber = 1;
    bool newPagePending = false;
    size_t at = 0;
    while (at < text.size()) {
        // One read: at most 1023 characters, up to and including a line feed.
        size_t end = std::min(text.size(), at + kMaxOldLine);
        const size_t feed = text.find('\n', at);
        // A line feed beyond the limit is left for a later read, so an overlong line becomes
        // several entries, each with its own index and line number: 1500 characters including the
        // feed give entries of 1023 and 477.
        if (feed != std::string::npos && feed < end)
            end = feed + 1;
        std::string piece = text.substr(at, end - at);
        at = end;
        // A page break that ended the previous piece takes effect only now that more text follows,
        // so a form feed at the very end of the file adds no page.
        if (newPagePending) {
            ++pageIndex;
            lineNumber = 1;
            newPagePending = false;
        }
        const size_t ff = piece.find(kFormFeed);
        if (ff == std::string::npos) {
            AppendOldLine(std::move(piece), pageIndex, lineNumber);
        } else if (ff == 0) {
            ++pageIndex;
            lineNumber = 1;
            AppendOldLine(piece.substr(1), pageIndex, lineNumber);
        } else if (ff + 1 == piece.size()) {
            piece.pop_back();
            AppendOldLine(std::move(piece), pageIndex, lineNumber);
            newPagePending = true;
        } else {
            AppendOldLine(piece.substr(0, ff), pageIndex, lineNumber);
            ++pageIndex;
            lineNumber = 1;
            AppendOldLine(piece.substr(ff + 1), pageIndex, lineNumber);
        }
    }
    return true;
}

bool CAnnotationSynchronizer::ReadNewLines()
{
    if (!m_pNewTranscript)
        return false;
    const int pages = m_pNewTranscript->GetPageCount();
    for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
        CTXFile::CTranscriptPage* page = m_pNewTranscript->GetPage(pageIndex);
        // A page that cannot be had adds no lines, but pageIndex still advances, so later lines
        // keep their true page.
        if (!page)
            continue;
        // Lines are numbered by position on the page, as in the old text, and not by the
        // transcript's own line numbers.
        unsigned counter = 1;
        for (CTXFile::CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext()) {
            m_pNewLines->Append(new CSQVLine(ToWindows1252(line->GetText()), static_cast<unsigned>(pageIndex), counter));
            counter = (counter + 1) & 0xFFu;
        }
        m_pNewTranscript->ReleasePage(page);
    }
    return true;
}

// Cuts a list into runs of matched and unmatched items, one section for each. Two matched items,
// one unmatched and one matched give sections 0, 1 and 2 of type matched, unmatchedType and
// matched. The walk uses the list's own cursor, so nothing else may move it meanwhile.
void CAnnotationSynchronizer::BuildSections(CSList* lines, CSList& sections, int unmatchedType)
{
    uint32_t index = 0;
    CDataItem* item = lines->First();
    while (item) {
        // Taken before SkipRun moves the cursor; where the cursor stands afterwards is the
        // section's other end.
        CListNode* first = lines->CurrentNode();
        const bool matched = item->IsMatched();
        if (!lines->SkipRun(matched))
            break;
        auto* section = new CSection(lines, first, lines->CurrentNode());
        section->SetIndex(index++);
        section->SetType(matched ? CSection::eTypeMatched : unmatchedType);
        sections.Append(section);
        item = lines->Next();
    }
}

bool CAnnotationSynchronizer::Align(CSList* first, CSList* second)
{
    if (!first || !second)
        return false;
    // Each round matches the lists as a whole, then the gaps between matched runs, since a match
    // found in a gap divides it and may expose more. The loop ends after a round in which neither
    // step reports a match, so MatchSections must report new pairs only or it would not end.
    for (;;) {
        int matched;
        {
            CSection whole1(first, nullptr, nullptr);
            CSection whole2(second, nullptr, nullptr);
            matched = whole1.MatchSections(&whole2);
        }
        // The matches just made move the run borders, so the sections of the previous round no
        // longer fit and are built anew.
        m_pOldSections = std::make_unique<CSList>(1);
        m_pNewSections = std::make_unique<CSList>(1);
        BuildSections(first, *m_pOldSections, CSection::eTypeFirstUnmatched);
        BuildSections(second, *m_pNewSections, CSection::eTypeSecondUnmatched);
        const int gaps = MatchUnmatchedSections();
        if (!matched && !gaps)
            return true;
    }
}

// Works in two steps: matched old sections are paired with matched new ones, then these pairs show
// which new gap lies opposite an old gap. Returns 1 when at least one gap gave a match, which
// makes Align go round again.
int CAnnotationSynchronizer::MatchUnmatchedSections()
{
    // A matched new section's first item is its anchor: at most one new section starts with
    // the partner of an old section's first matched item.
    std::unordered_map<const CDataItem*, CSection*> newByFirstMatched;
    for (CListNode* node = m_pNewSections->GetHead(); node; node = node->m_pNext) {
        auto* section = static_cast<CSection*>(node->m_pItem);
        if (section->GetType() != CSection::eTypeMatched)
            continue;
        if (const CDataItem* anchor = section->FirstMatchedItem())
            newByFirstMatched.emplace(anchor, section);
    }
    for (CListNode* node = m_pOldSections->GetHead(); node; node = node->m_pNext) {
        auto* section = static_cast<CSection*>(node->m_pItem);
        if (section->GetType() != CSection::eTypeMatched)
            continue;
        const CDataItem* anchor = section->FirstMatchedItem();
        if (!anchor || !anchor->GetPartner())
            continue;
        auto found = newByFirstMatched.find(anchor->GetPartner());
        if (found != newByFirstMatched.end() && section->HasSameAnchor(found->second))
            section->Match(found->second);
    }

    int result = 0;
    for (CListNode* node = m_pOldSections->GetHead(); node; node = node->m_pNext) {
        auto* s = static_cast<CSection*>(node->m_pItem);
        if (s->GetType() == CSection::eTypeMatched)
            continue;
        auto* p = node->m_pPrev ? static_cast<CSection*>(node->m_pPrev->m_pItem) : nullptr;
        auto* q = node->m_pNext ? static_cast<CSection*>(node->m_pNext->m_pItem) : nullptr;
        if ((p && p->GetType() != CSection::eTypeMatched) || (q && q->GetType() != CSection::eTypeMatched))
            continue;
        CSection* t = nullptr;
        // With neighbours on both sides, both must agree. For old sections A, U, B and new ones C,
        // V, D, with A paired to C and B to D, U is compared with V; if B is paired elsewhere, U
        // is passed over in this round.
        if (p) {
            CSection* pPartner = p->GetPartnerSection();
            CListNode* pNode = pPartner ? m_pNewSections->Find(pPartner) : nullptr;
            CListNode* tNode = pNode ? pNode->m_pNext : nullptr;
            if (tNode && !tNode->m_pItem->IsMatched()) {
                if (q) {
                    if (tNode->m_pNext && q->GetPartnerSection() && tNode->m_pNext->m_pItem == q->GetPartnerSection())
                        t = static_cast<CSection*>(tNode->m_pItem);
                } else if (tNode->m_pNext) {
                    t = static_cast<CSection*>(tNode->m_pItem);
                }
            }
        } else if (q) {
            CSection* qPartner = q->GetPartnerSection();
            CListNode* qNode = qPartner ? m_pNewSections->Find(qPartner) : nullptr;
            CListNode* tNode = qNode ? qNode->m_pPrev : nullptr;
            if (tNode && !tNode->m_pItem->IsMatched() && tNode->m_pPrev)
                t = static_cast<CSection*>(tNode->m_pItem);
        } else {
            // With no neighbour on either side the old text is a single unmatched run, so it is
            // compared with the first new section.
            CListNode* head = m_pNewSections->GetHead();
            t = head ? static_cast<CSection*>(head->m_pItem) : nullptr;
        }
        if (!t)
            continue;
        s->SetCandidate(t);
        if (s->MatchSections(t))
            result = 1;
    }
    return result;
}

void CAnnotationSynchronizer::BuildWordLists()
{
    m_pOldWords = std::make_unique<CSList>(0);
    m_pNewWords = std::make_unique<CSList>(0);
    m_oldWordNodes.clear();
    m_newWordNodes.clear();
    // Joining the words of all lines in text order lets the search for a matched neighbour cross
    // line ends. The map leads from a word to its node, from which that search can step either
    // way.
    auto fill = [](CSList& lines, CSList& words, std::unordered_map<const CDataItem*, CListNode*>& nodes) {
        for (CListNode* node = lines.GetHead(); node; node = node->m_pNext) {
            words.AppendAll(static_cast<CSLine*>(node->m_pItem)->GetWords());
        }
        nodes.reserve(static_cast<size_t>(words.GetCount()));
        for (CListNode* node = words.GetHead(); node; node = node->m_pNext)
            nodes.emplace(node->m_pItem, node);
    };
    fill(*m_pOldLines, *m_pOldWords, m_oldWordNodes);
    fill(*m_pNewLines, *m_pNewWords, m_newWordNodes);
}

CSQVLine* CAnnotationSynchronizer::OldLineAt(int index) const
{
    // An index outside the text gives null, so callers may ask for startLine + 1 or endLine - 1
    // without checking first.
    if (index < 0 || static_cast<size_t>(index) >= m_oldLineIndex.size())
        return nullptr;
    return m_oldLineIndex[static_cast<size_t>(index)];
}

// Lines are counted from 0 through the whole old text, regardless of pages. The range is written
// only on success.
bool CAnnotationSynchronizer::GetTranscriptRange(int startLine, int startColumn, int endLine, int endColumn,
                                                 CTranscriptRange& range)
{
    if (!m_pOldLines || !m_pNewLines || !m_pOldWords || !m_pNewWords)
        return false;
    CSQVLine* first = OldLineAt(startLine);
    CSQVLine* last = OldLineAt(endLine);
    if (!first || !last)
        return false;

    CSWord* startWord = first->WordAtColumn(static_cast<unsigned>(startColumn), true);
    if (startWord) {
        // A start at or past the end column of the line's last word moves to the next line, if
        // that has a word: with the word ending at column 40, a start at 40 moves on and one at 39
        // stays.
        if (startWord->GetEndColumn() <= (static_cast<unsigned>(startColumn) & 0xFFu) && first->IsLastWord(startWord)) {
            if (CSQVLine* following = OldLineAt(startLine + 1))
                if (CSWord* word = following->WordAtColumn(0, true))
                    startWord = word;
        }
    } else {
        // The line gave no word, so the following ones are tried from column 0. endLine itself is
        // left out: the end word stands in below if nothing is found.
        for (int i = startLine; i < endLine && !startWord; ++i)
            if (CSQVLine* line = OldLineAt(i))
                startWord = line->WordAtColumn(0, true);
    }

    // The end column is exclusive, so the word is looked for one column before it: 12 asks for
    // column 11.
    CSWord* endWord = last->WordAtColumn(static_cast<unsigned>(endColumn) - 1u, false);
    if (endWord) {
        // The counterpart for the end: if the line's first word starts only after the end column,
        // the selection ends on the previous line, if that has a word.
        if (endWord->GetStartColumn() > (static_cast<unsigned>(endColumn) & 0xFFu) && last->IsFirstWord(endWord)) {
            if (CSQVLine* previous = OldLineAt(endLine - 1))
                if (CSWord* word = previous->WordAtColumn(255, false))
                    endWord = word;
        }
    } else {
        for (int i = endLine - 1; i >= startLine && !endWord; --i)
            if (CSQVLine* line = OldLineAt(i))
                endWord = line->WordAtColumn(255, false);
    }

    // One word found is enough and serves as both ends; the call fails only when neither search
    // found one.
    if (!endWord)
        endWord = startWord;
    if (!startWord)
        startWord = endWord;
    if (!startWord)
        return false;

    // Here "to" comes from the start word and "from" from the end word. An unmatched start is
    // placed by the match before it if possible, an unmatched end by the match after it.
    CSWord* to = FindMatchedWord(startWord, true);
    CSWord* from = FindMatchedWord(endWord, false);
    if (!to || !from)
        return false;
    // A word's end is its last column, while the range ends one past it.
    auto plusOne = [](uint32_t packed) {
        CTranscriptPoint point(packed);
        point.Set(point.GetPage(), point.GetLine(), (point.GetColumn() + 1u) & 0xFFu);
        return point;
    };
    CTranscriptPoint start(to->GetStart());
    CTranscriptPoint end = plusOne(from->GetEnd());
    // The two words are placed independently and may come out reversed. Both ends are then taken
    // anew from the other word: with "to" at columns 20 to 24 and "from" at 5 to 8 of one line, 20
    // and 9 become 5 and 25.
    if (end < start) {
        start = CTranscriptPoint(from->GetStart());
        end = plusOne(to->GetEnd());
    }
    range.SetOrdered(start, end);
    return true;
}

CSWord* CAnnotationSynchronizer::FindMatchedWord(CSWord* word, bool preferPreceding)
{
    if (!word)
        return nullptr;
    // A direct partner is exact; the searches below only estimate a place from a neighbour.
    if (CSWord* partner = word->GetPartnerWord())
        return partner;
    if (preferPreceding) {
        if (CSWord* found = FindByPrecedingMatch(word))
            return found;
        return FindByFollowingMatch(word);
    }
    if (CSWord* found = FindByFollowingMatch(word))
        return found;
    return FindByPrecedingMatch(word);
}

// Counts the steps back to the nearest matched word, then goes as many forward from its partner,
// stopping before another matched word because that belongs to different old text. If the match is
// two words back, the result is the second word after the partner, the first if the second is
// matched, or the partner itself if both are.
CSWord* CAnnotationSynchronizer::FindByPrecedingMatch(CSWord* word)
{
    auto at = m_oldWordNodes.find(word);
    if (at == m_oldWordNodes.end())
        return nullptr;
    int steps = 0;
    CListNode* node = at->second;
    while (node && !node->m_pItem->IsMatched()) {
        node = node->m_pPrev;
        ++steps;
    }
    if (!node)
        return nullptr;
    auto there = m_newWordNodes.find(node->m_pItem->GetPartner());
    if (there == m_newWordNodes.end())
        return nullptr;
    CListNode* reached = there->second;
    for (int i = 0; i < steps; ++i) {
        CListNode* next = reached->m_pNext;
        if (!next || next->m_pItem->IsMatched())
            break;
        reached = next;
    }
    return WordOf(reached->m_pItem);
}

// Mirrors FindByPrecedingMatch: steps are counted forward to the next match and then taken
// backward from its partner, again stopping short of a matched word or at the start of the list.
CSWord* CAnnotationSynchronizer::FindByFollowingMatch(CSWord* word)
{
    auto at = m_oldWordNodes.find(word);
    if (at == m_oldWordNodes.end())
        return nullptr;
    int steps = 0;
    CListNode* node = at->second;
    while (node && !node->m_pItem->IsMatched()) {
        node = node->m_pNext;
        ++steps;
    }
    if (!node)
        return nullptr;
    auto there = m_newWordNodes.find(node->m_pItem->GetPartner());
    if (there == m_newWordNodes.end())
        return nullptr;
    CListNode* reached = there->second;
    for (int i = 0; i < steps; ++i) {
        CListNode* previous = reached->m_pPrev;
        if (!previous || previous->m_pItem->IsMatched())
            break;
        reached = previous;
    }
    return WordOf(reached->m_pItem);
}

bool CAnnotationSynchronizer::GetRangeForLineIndex(int lineIndex, int startColumn, int endColumn,
                                                   CTranscriptRange& range)
{
    if (!m_pNewTranscript)
        return false;
    const int pages = m_pNewTranscript->GetPageCount();
    if (pages <= 0)
        return false;
    int index = 0;
    for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
        CTXFile::CTranscriptPage* page = m_pNewTranscript->GetPage(pageIndex);
        // Without this page its lines cannot be counted and later indexes would be off, so the
        // search gives up, whereas ReadNewLines skips such a page.
        if (!page)
            return false;
        for (CTXFile::CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext()) {
            // A line with a line feed in its text takes two indexes. For the texts "a", "b\nc" and
            // "d", index 0 is the first, 1 and 2 are both the second, and 3 is the third.
            const int span = std::string_view(line->GetText()).find('\n') != std::string_view::npos ? 2 : 1;
            if (lineIndex >= index && lineIndex < index + span) {
                const unsigned number = static_cast<unsigned>(line->GetLineNumber());
                range.SetOrdered(CTranscriptPoint(static_cast<unsigned>(pageIndex), number, static_cast<unsigned>(startColumn)),
                                 CTranscriptPoint(static_cast<unsigned>(pageIndex), number, static_cast<unsigned>(endColumn)));
                // The page is released only after the line number has been read from it, and on
                // each way out of the loop.
                m_pNewTranscript->ReleasePage(page);
                return true;
            }
            index += span;
        }
        m_pNewTranscript->ReleasePage(page);
    }
    return false;
}

// Replaces the zero-based page index with the transcript's own page number; line and column pass
// through. Without an open transcript it falls back to index plus one, so index 0 shows as page 1.
CTranscriptPoint CAnnotationSynchronizer::GetTxDisplayLocation(const CTranscriptPoint& point) const
{
    if (!m_pNewTranscript) {
        CXLogPPWarn("Annotation display location may be invalid.");
        return CTranscriptPoint(point.GetPage() + 1, point.GetLine(), point.GetColumn());
    }
    const int32_t number = m_pNewTranscript->GetPageNumber(static_cast<int>(point.GetPage()));
    return CTranscriptPoint(static_cast<unsigned>(number), point.GetLine(), point.GetColumn());
}

bool CAnnotationSynchronizer::GetOldLine(int n, CSQVLine*& line) const
{
    // Here n counts from 1, so 1 is the first line, and 0 or less gives null and false.
    line = OldLineAt(n - 1);
    return line != nullptr;
}

bool CAnnotationSynchronizer::FindLine(const CTranscriptPoint& point, CSQVLine*& line) const
{
    line = nullptr;
    // The first line in text order wins, which matters where a long page repeats line numbers.
    for (CSQVLine* candidate : m_oldLineIndex)
        if (candidate->GetPageIndex() == point.GetPage() && candidate->GetLineNumber() == point.GetLine()) {
            line = candidate;
            return true;
        }
    return false;
}
