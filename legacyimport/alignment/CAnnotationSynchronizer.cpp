/*
 * Turns positions in one transcript text into points of another by aligning the two. Load opens
 * both, ReadLines copies their lines into stores with a list and an index vector over each, and
 * MatchLines pairs lines in rounds until a round finds nothing new. GetTranscriptRange then needs
 * only these lines, so it still answers after Close; GetRangeForLineIndex counts through the open
 * transcript instead and needs no alignment. The order is Load, ReadLines, MatchLines, and
 * m_bSynchronized is set only at the end of the last.
 */
#include "legacyimport/alignment/CAnnotationSynchronizer.h"

#include "fileutil/files/XFile.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/AsciiText.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"
#include "transcripts/textimport/SWrittenLines.h"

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
    size_t from = 0;
    // Copies the stretches between the dropped carriage returns, each new stretch starting at the
    // line feed. A lone carriage return stays: "a\r\nb\rc" becomes "a\nb\rc".
    for (size_t cr = raw.find('\r'); cr != std::string::npos; cr = raw.find('\r', cr + 1))
        if (cr + 1 < raw.size() && raw[cr + 1] == '\n') {
            out.append(raw, from, cr - from);
            from = cr + 1;
        }
    out.append(raw, from, std::string::npos);
    return true;
}

// The cast is unchecked, so only items of a line's word list may come in here.
CSWord* WordOf(CDataItem* item) { return static_cast<CSWord*>(item); }

// A transcript line as Windows-1252 bytes: its text is UTF-8 in memory, but a line that is not
// valid UTF-8 holds the code page's bytes already and is taken as it is. Plain ASCII, nearly
// every line, is the same bytes either way.
std::string ToWindows1252(std::string_view text)
{
    if (IsAsciiText(text))
        return std::string(text);
    return IsValidUtf8(text) ? Utf8ToWindows1252(text) : std::string(text);
}

} // namespace

CAnnotationSynchronizer::CAnnotationSynchronizer() = default;

CAnnotationSynchronizer::~CAnnotationSynchronizer()
{
    // Sections point at nodes of the line lists, so they go first. Close hands the transcript back
    // to m_sessionMgr, which as a member still exists while this body runs.
    m_pOldSections.reset();
    m_pNewSections.reset();
    m_oldLineIndex.clear();
    m_newLineIndex.clear();
    m_pOldLines.reset();
    m_pNewLines.reset();
    Close();
}

bool CAnnotationSynchronizer::Init(const char* oldTextPath, const char* newTranscriptPath,
                                   std::shared_ptr<const SWrittenLines> newLines)
{
    if (m_bSynchronized)
        return false;
    // When loading works but aligning fails, the files stay open, so GetRangeForLineIndex can
    // still be asked.
    return Load(oldTextPath, newTranscriptPath, std::move(newLines)) && Synchronize();
}

bool CAnnotationSynchronizer::Load(const char* oldTextPath, const char* newTranscriptPath,
                                   std::shared_ptr<const SWrittenLines> newLines)
{
    Close();
    // Set before anything is opened, because Close does nothing without it and could not undo a
    // half-finished load below.
    m_bOpen = true;
    if (newTranscriptPath && *newTranscriptPath)
        m_pNewTranscript = m_sessionMgr.FindOrOpen(newTranscriptPath, nullptr);
    if (oldTextPath && *oldTextPath) {
        auto file = std::make_unique<XFile>();
        if (file->Open(oldTextPath, XFile::modeRead | XFile::shareExclusive | XFile::typeText) &&
            file->Seek(0, XFile::begin) >= 0)
            m_pOldFile = std::move(file);
    }
    if (m_pNewTranscript && m_pOldFile) {
        // A negative page count is taken as 0, as the cast would turn it into a huge size. On a
        // different page count the record is ignored and ReadNewLines reads the pages themselves.
        if (newLines && newLines->whole &&
            newLines->pages.size() == static_cast<size_t>(std::max(m_pNewTranscript->GetPageCount(), 0)))
            m_pWrittenLines = std::move(newLines);
        return true;
    }
    Close();
    return false;
}

void CAnnotationSynchronizer::Close()
{
    // Only the transcript, the old file and the written lines are let go here. The lines read and
    // their matches stay, and m_bSynchronized with them.
    if (!m_bOpen)
        return;
    if (m_pNewTranscript)
        m_sessionMgr.Release(m_pNewTranscript);
    m_pNewTranscript = nullptr;
    if (m_pOldFile)
        m_pOldFile->Close();
    m_pOldFile.reset();
    m_pWrittenLines.reset();
    m_bOpen = false;
}

bool CAnnotationSynchronizer::Synchronize()
{
    return ReadLines() && MatchLines();
}

bool CAnnotationSynchronizer::MatchLines()
{
    m_bSynchronized = false;
    if (!Align(m_pOldLines.get(), m_pNewLines.get()))
        return false;
    // Words are matched inside matched lines only, as the lines are; a query walks the lines'
    // own word lists.
    m_bSynchronized = true;
    return true;
}

bool CAnnotationSynchronizer::ReadLines()
{
    m_bSynchronized = false;
    m_pOldSections.reset();
    m_pNewSections.reset();
    m_oldLineIndex.clear();
    m_newLineIndex.clear();
    // The lists point at lines inside the stores, so they are dropped before new stores replace
    // the old ones.
    m_pOldLines.reset();
    m_pNewLines.reset();
    m_pOldStore = std::make_unique<STextStore>();
    m_pNewStore = std::make_unique<STextStore>();
    m_pOldLines = std::make_unique<CSList>(0);
    m_pNewLines = std::make_unique<CSList>(0);
    const bool oldRead = ReadOldLines();
    const bool newRead = ReadNewLines();
    return oldRead && newRead;
}

void CAnnotationSynchronizer::AppendOldLine(std::string text, unsigned pageIndex, unsigned& lineNumber)
{
    // The line is told its index before it is added, so the index equals its slot in
    // m_oldLineIndex. New lines are numbered the same way, and PartnerAt relies on that to get
    // from a line to its slot.
    CSQVLine* line =
        m_pOldStore->lines.Make(std::move(text), pageIndex, lineNumber, m_oldLineIndex.size(), &m_pOldStore->words);
    m_pOldLines->Append(line);
    m_oldLineIndex.push_back(line);
    // Line numbers are kept to 8 bits: 255 is followed by 0. ReadNewLines counts the same way.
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
        // A line feed inside the window ends the piece early. A line of 2000 characters and its
        // line feed comes out as two pieces, of 1023 and 978 characters, and so as two lines with
        // numbers of their own.
        const size_t feed = text.find('\n', at);
        if (feed != std::string::npos && feed < end)
            end = feed + 1;
        std::string piece = text.substr(at, end - at);
        at = end;
        if (newPagePending) {
            ++pageIndex;
            lineNumber = 1;
            newPagePending = false;
        }
        // Only the first form feed of a piece turns the page; later ones stay in the text.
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
    auto append = [this](std::string_view text, unsigned pageIndex, unsigned& counter) {
        CSQVLine* item = m_pNewStore->lines.Make(ToWindows1252(text), pageIndex, counter, m_newLineIndex.size(),
                                                 &m_pNewStore->words);
        m_pNewLines->Append(item);
        m_newLineIndex.push_back(item);
        counter = (counter + 1) & 0xFFu;
    };
    if (m_pWrittenLines) {
        unsigned pageIndex = 0;
        for (const std::vector<std::string>& page : m_pWrittenLines->pages) {
            unsigned counter = 1;
            for (const std::string& text : page)
                append(text, pageIndex, counter);
            ++pageIndex;
        }
        return true;
    }
    const int pages = m_pNewTranscript->GetPageCount();
    for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
        CTXFile::CTranscriptPage* page = m_pNewTranscript->GetPage(pageIndex);
        // A page that cannot be had adds no lines, but its index is still used up, so the lines
        // after it keep their true page index.
        if (!page)
            continue;
        unsigned counter = 1;
        for (CTXFile::CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext())
            append(line->GetText(), static_cast<unsigned>(pageIndex), counter);
        // The page can go now, since each line was stored as a converted string of its own.
        m_pNewTranscript->ReleasePage(page);
    }
    return true;
}

void CAnnotationSynchronizer::BuildSections(CSList* lines, CSList& sections, int unmatchedType)
{
    uint32_t index = 0;
    CDataItem* item = lines->First();
    while (item) {
        CListNode* first = lines->CurrentNode();
        const bool matched = item->IsMatched();
        if (!lines->SkipRun(matched))
            break;
        // SkipRun leaves the cursor on the last node of the run, which closes the section; Next
        // below then gives the start of the following one. The index must equal the place in the
        // list, because MatchUnmatchedSections looks sections up by it.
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
    // A line that is frequent in the whole text can still be unique inside one gap, so the gaps
    // are tried after the full lists. New pairs change the runs, hence the sections are built anew
    // in each round. The last round pairs nothing, which leaves the sections in step with the
    // matches.
    for (;;) {
        int matched;
        {
            CSection whole1(first, nullptr, nullptr);
            CSection whole2(second, nullptr, nullptr);
            matched = whole1.MatchSections(&whole2);
        }
        m_pOldSections = std::make_unique<CSList>(1);
        m_pNewSections = std::make_unique<CSList>(1);
        BuildSections(first, *m_pOldSections, CSection::eTypeFirstUnmatched);
        BuildSections(second, *m_pNewSections, CSection::eTypeSecondUnmatched);
        const int gaps = MatchUnmatchedSections();
        if (!matched && !gaps)
            return true;
    }
}

int CAnnotationSynchronizer::MatchUnmatchedSections()
{
    // A section's index is its place in its list.
    std::vector<CListNode*> newNodes;
    newNodes.reserve(static_cast<size_t>(m_pNewSections->GetCount()));
    for (CListNode* node = m_pNewSections->GetHead(); node; node = node->m_pNext)
        newNodes.push_back(node);
    // Null for no section, and for one whose index does not lead back to itself in the new list.
    auto nodeOf = [&newNodes](const CSection* section) -> CListNode* {
        const size_t index = section ? section->GetIndex() : newNodes.size();
        return index < newNodes.size() && newNodes[index]->m_pItem == section ? newNodes[index] : nullptr;
    };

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
        // Matched sections are paired first, because the gaps below are found through the partners
        // of their neighbours.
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
        // A gap is placed by its neighbours, so one next to another unmatched section is left
        // alone.
        if ((p && p->GetType() != CSection::eTypeMatched) || (q && q->GetType() != CSection::eTypeMatched))
            continue;
        CSection* t = nullptr;
        if (p) {
            CSection* pPartner = p->GetPartnerSection();
            CListNode* pNode = nodeOf(pPartner);
            CListNode* tNode = pNode ? pNode->m_pNext : nullptr;
            if (tNode && !tNode->m_pItem->IsMatched()) {
                if (q) {
                    // The new gap must lie between the partners of both neighbours. If old
                    // sections 0 and 2 are paired with new 4 and 6, old gap 1 is compared with new
                    // section 5 and no other.
                    if (tNode->m_pNext && q->GetPartnerSection() && tNode->m_pNext->m_pItem == q->GetPartnerSection())
                        t = static_cast<CSection*>(tNode->m_pItem);
                } else if (tNode->m_pNext) {
                    t = static_cast<CSection*>(tNode->m_pItem);
                }
            }
        } else if (q) {
            CSection* qPartner = q->GetPartnerSection();
            CListNode* qNode = nodeOf(qPartner);
            CListNode* tNode = qNode ? qNode->m_pPrev : nullptr;
            if (tNode && !tNode->m_pItem->IsMatched() && tNode->m_pPrev)
                t = static_cast<CSection*>(tNode->m_pItem);
        } else {
            // Without neighbours the whole old text is a single unmatched section, and it is
            // compared with the first new one.
            CListNode* head = m_pNewSections->GetHead();
            t = head ? static_cast<CSection*>(head->m_pItem) : nullptr;
        }
        if (!t)
            continue;
        s->SetCandidate(t);
        // A pair found here makes Align run another round.
        if (s->MatchSections(t))
            result = 1;
    }
    return result;
}

CAnnotationSynchronizer::SWordAt CAnnotationSynchronizer::NextWord(const std::vector<CSQVLine*>& lines, SWordAt at)
{
    if (at.node->m_pNext)
        return {at.line, at.node->m_pNext};
    // Lines without words are passed over. A null node in the result means the text has no further
    // word; the given place itself must have a node.
    for (size_t line = at.line + 1; line < lines.size(); ++line)
        if (CListNode* head = lines[line]->GetWords().GetHead())
            return {line, head};
    return {};
}

CAnnotationSynchronizer::SWordAt CAnnotationSynchronizer::PreviousWord(const std::vector<CSQVLine*>& lines, SWordAt at)
{
    if (at.node->m_pPrev)
        return {at.line, at.node->m_pPrev};
    for (size_t line = at.line; line-- > 0;)
        if (CListNode* tail = lines[line]->GetWords().GetTail())
            return {line, tail};
    return {};
}

CAnnotationSynchronizer::SWordAt CAnnotationSynchronizer::OldWordAt(int lineIndex, const CSWord* word) const
{
    CSQVLine* line = OldLineAt(lineIndex);
    if (!line || !word)
        return {};
    for (CListNode* node = line->GetWords().GetHead(); node; node = node->m_pNext)
        if (node->m_pItem == word)
            return {static_cast<size_t>(lineIndex), node};
    return {};
}

CAnnotationSynchronizer::SWordAt CAnnotationSynchronizer::PartnerAt(SWordAt old) const
{
    // Words are matched only between partner lines.
    const CDataItem* partner = old.node->m_pItem->GetPartner();
    // The partner of an old line is one of the new lines.
    auto* line = static_cast<CSQVLine*>(m_oldLineIndex[old.line]->GetPartnerLine());
    // The line's index is used only after m_newLineIndex confirms that this very line sits there,
    // since the walk in FindByMatch goes on from that slot.
    if (!partner || !line || line->GetIndex() >= m_newLineIndex.size() || m_newLineIndex[line->GetIndex()] != line)
        return {};
    for (CListNode* node = line->GetWords().GetHead(); node; node = node->m_pNext)
        if (node->m_pItem == partner)
            return {line->GetIndex(), node};
    return {};
}

CSQVLine* CAnnotationSynchronizer::OldLineAt(int index) const
{
    // Callers may ask for the line before the first or after the last and get null, as
    // GetTranscriptRange does with its neighbour lines.
    if (index < 0 || static_cast<size_t>(index) >= m_oldLineIndex.size())
        return nullptr;
    return m_oldLineIndex[static_cast<size_t>(index)];
}

bool CAnnotationSynchronizer::GetTranscriptRange(int startLine, int startColumn, int endLine, int endColumn,
                                                 CTranscriptRange& range)
{
    if (!m_pOldLines || !m_pNewLines || !m_bSynchronized)
        return false;
    CSQVLine* first = OldLineAt(startLine);
    CSQVLine* last = OldLineAt(endLine);
    if (!first || !last)
        return false;

    int startWordLine = startLine;
    CSWord* startWord = first->WordAtColumn(static_cast<unsigned>(startColumn), true);
    if (startWord) {
        if (startWord->GetEndColumn() <= (static_cast<unsigned>(startColumn) & 0xFFu) && first->IsLastWord(startWord)) {
            if (CSQVLine* following = OldLineAt(startLine + 1))
                if (CSWord* word = following->WordAtColumn(0, true)) {
                    startWord = word;
                    startWordLine = startLine + 1;
                }
        }
    } else {
        // The start line has no word, so the first word of a later line is sought. endLine is left
        // out; if nothing is found, the end word serves as the start too.
        for (int i = startLine; i < endLine && !startWord; ++i)
            if (CSQVLine* line = OldLineAt(i)) {
                startWord = line->WordAtColumn(0, true);
                startWordLine = i;
            }
    }

    int endWordLine = endLine;
    // The end column lies just past the range, so the word is looked up one column earlier.
    CSWord* endWord = last->WordAtColumn(static_cast<unsigned>(endColumn) - 1u, false);
    if (endWord) {
        // The mirror case: the range ends before the line's first word. If that word starts at
        // column 10 and the end column is 4, the last word of the line above is taken; 255 is the
        // highest 8-bit column.
        if (endWord->GetStartColumn() > (static_cast<unsigned>(endColumn) & 0xFFu) && last->IsFirstWord(endWord)) {
            if (CSQVLine* previous = OldLineAt(endLine - 1))
                if (CSWord* word = previous->WordAtColumn(255, false)) {
                    endWord = word;
                    endWordLine = endLine - 1;
                }
        }
    } else {
        for (int i = endLine - 1; i >= startLine && !endWord; --i)
            if (CSQVLine* line = OldLineAt(i)) {
                endWord = line->WordAtColumn(255, false);
                endWordLine = i;
            }
    }

    // One word found is enough: it serves as both ends. Only when neither end has a word is there
    // no range.
    if (!endWord) {
        endWord = startWord;
        endWordLine = startWordLine;
    }
    if (!startWord) {
        startWord = endWord;
        startWordLine = endWordLine;
    }
    if (!startWord)
        return false;

    // Here "to" belongs to the start and "from" to the end. An unmatched start word is placed by
    // counting on from the match before it, an unmatched end word by counting back from the match
    // after it; the other side is tried only when that fails.
    CSWord* to = FindMatchedWord(OldWordAt(startWordLine, startWord), true);
    CSWord* from = FindMatchedWord(OldWordAt(endWordLine, endWord), false);
    if (!to || !from)
        return false;
    // The point is taken apart so that only its column moves; the end returned lies one column
    // past the word's end.
    auto plusOne = [](uint32_t packed) {
        CTranscriptPoint point(packed);
        point.Set(point.GetPage(), point.GetLine(), (point.GetColumn() + 1u) & 0xFFu);
        return point;
    };
    CTranscriptPoint start(to->GetStart());
    CTranscriptPoint end = plusOne(from->GetEnd());
    // Matches can cross and unmatched ends are only estimated, so the two words may come out in
    // reverse order. The later one then gives the end.
    if (end < start) {
        start = CTranscriptPoint(from->GetStart());
        end = plusOne(to->GetEnd());
    }
    range.SetOrdered(start, end);
    return true;
}

CSWord* CAnnotationSynchronizer::FindMatchedWord(SWordAt word, bool preferPreceding)
{
    if (!word.node)
        return nullptr;
    if (CSWord* partner = WordOf(word.node->m_pItem)->GetPartnerWord())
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

// The nearest matched word before the unmatched one, and from its partner as many words on as
// the walk took, stopping before a matched word; FindByFollowingMatch walks the other way.
CSWord* CAnnotationSynchronizer::FindByPrecedingMatch(SWordAt word) { return FindByMatch(word, PreviousWord, NextWord); }

CSWord* CAnnotationSynchronizer::FindByFollowingMatch(SWordAt word) { return FindByMatch(word, NextWord, PreviousWord); }

CSWord* CAnnotationSynchronizer::FindByMatch(SWordAt word, Step toMatch, Step back)
{
    int steps = 0;
    SWordAt at = word;
    while (at.node && !at.node->m_pItem->IsMatched()) {
        at = toMatch(m_oldLineIndex, at);
        ++steps;
    }
    // The walk left the text without meeting a match; FindMatchedWord then tries the other
    // direction.
    if (!at.node)
        return nullptr;
    SWordAt reached = PartnerAt(at);
    if (!reached.node)
        return nullptr;
    // Say old "A x y B" faces new "A p q r B" with A and B matched. From y the preceding match is
    // two steps away, so two steps on from the new A give q; the following match is one step away,
    // so one step back from the new B gives r. If the new text is just "A B", the first step meets
    // a match and the partner itself is the answer.
    for (int i = 0; i < steps; ++i) {
        const SWordAt next = back(m_newLineIndex, reached);
        if (!next.node || next.node->m_pItem->IsMatched())
            break;
        reached = next;
    }
    return WordOf(reached.node->m_pItem);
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
        // Without this page's lines the count could not go on, so the search fails here, whereas
        // ReadNewLines skips such a page.
        if (!page)
            return false;
        for (CTXFile::CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext()) {
            // With three lines of which the second holds a line break, the indexes are 0, 1 to 2,
            // and 3, so index 2 still means the second line.
            const int span = std::string_view(line->GetText()).find('\n') != std::string_view::npos ? 2 : 1;
            if (lineIndex >= index && lineIndex < index + span) {
                const unsigned number = static_cast<unsigned>(line->GetLineNumber());
                range.SetOrdered(CTranscriptPoint(static_cast<unsigned>(pageIndex), number, static_cast<unsigned>(startColumn)),
                                 CTranscriptPoint(static_cast<unsigned>(pageIndex), number, static_cast<unsigned>(endColumn)));
                m_pNewTranscript->ReleasePage(page);
                return true;
            }
            index += span;
        }
        m_pNewTranscript->ReleasePage(page);
    }
    return false;
}

CTranscriptPoint CAnnotationSynchronizer::GetTxDisplayLocation(const CTranscriptPoint& point) const
{
    if (!m_pNewTranscript) {
        CXLogPPWarn("Annotation display location may be invalid.");
        return CTranscriptPoint(point.GetPage() + 1, point.GetLine(), point.GetColumn());
    }
    // The page index and the printed number can differ; line and column pass through unchanged.
    const int32_t number = m_pNewTranscript->GetPageNumber(static_cast<int>(point.GetPage()));
    return CTranscriptPoint(static_cast<unsigned>(number), point.GetLine(), point.GetColumn());
}

bool CAnnotationSynchronizer::GetOldLine(int n, CSQVLine*& line) const
{
    // An n of 0 asks for index -1 and gets null, so line is null whenever the answer is false.
    line = OldLineAt(n - 1);
    return line != nullptr;
}

bool CAnnotationSynchronizer::FindLine(const CTranscriptPoint& point, CSQVLine*& line) const
{
    line = nullptr;
    // Line numbers wrap at 8 bits, so the 257th line of a page carries number 1 again; the earlier
    // line is the one found.
    for (CSQVLine* candidate : m_oldLineIndex)
        if (candidate->GetPageIndex() == point.GetPage() && candidate->GetLineNumber() == point.GetLine()) {
            line = candidate;
            return true;
        }
    return false;
}
