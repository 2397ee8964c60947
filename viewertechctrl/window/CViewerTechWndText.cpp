// The viewer's text by offset: from the word information when the window has it, otherwise from
// the engine; words around an offset, the exact text of a searched word, selection and view.
#include <cctype>

#include "platform/devkitcx/CCXLogger.h"
#include "platform/docfilter/DocFilterTypes.h"
#include "platform/win/WinGlobalMem.h"
#include "viewertechctrl/window/CViewerTechWnd.h"
#include "viewertechctrl/info/ParagraphData.h"
#include "viewertechctrl/binding/VTErrorTexts.h"
#include "viewertechctrl/binding/VTText.h"

namespace {

bool IsWordByte(char c) { return VTIsAlnum(static_cast<unsigned char>(c)); }
// The cast keeps bytes from 0x80 up from turning negative, for which ispunct is undefined.
bool IsPunctuation(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Translates an offset from the callers' numbering to the engine's, in place. Without a map it
// succeeds unchanged; if the offset has no counterpart it returns false and leaves the value
// alone. Mapping an offset twice would give a wrong place, so each path should do it once.
bool CViewerTechWnd::MapIn(uint32_t& offset) const
{
    if (!m_positionMap)
        return true;
    bool found = false;
    uint32_t mapped = 0;
    m_positionMap->MapOldToNew(offset, found, mapped);
    if (found)
        offset = mapped;
    return found;
}

// The way back from MapIn, except that an offset without a counterpart is returned as it is and
// the caller is not told.
uint32_t CViewerTechWnd::MapOut(uint32_t offset) const
{
    if (!m_positionMap)
        return offset;
    bool found = false;
    uint32_t mapped = 0;
    m_positionMap->MapNewToOld(offset, found, mapped);
    return found ? mapped : offset;
}

bool CViewerTechWnd::InDocument(uint32_t offset)
{
    return GetDocumentStart() <= offset && offset <= GetDocumentEnd();
}

// Expects an offset in the engine's numbering; on failure the caller's position is left unchanged.
bool CViewerTechWnd::PositionOf(uint32_t offset, VTPOS& position)
{
    VWCONVERT record{};
    record.size = sizeof record;
    record.direction = 1;
    record.offset = offset;
    if (Send(VW_CONVERT, 0, &record) != 0)
        return false;
    position = record.position;
    return true;
}

uint32_t CViewerTechWnd::OffsetOf(const VTPOS& position)
{
    VWCONVERT record{};
    record.size = sizeof record;
    record.direction = 2;
    record.position = position;
    auto result = static_cast<uint32_t>(Send(VW_CONVERT, 0, &record));
    // Two results count as success here; any other goes to ThrowVTError.
    if (result != 0 && result != VW_RESULT_CONVERTED)
        ThrowVTError(0, result);
    return MapOut(record.offset);
}

// Takes offsets in the callers' numbering, checks them against the text range and maps them.
// GetTextRuntime then expects them already mapped.
std::string CViewerTechWnd::GetText(uint32_t start, uint32_t end)
{
    if (ReadyPaginated() && (end > m_textRangeEnd || start < GetDocumentStart()))
        return std::string();
    if (!MapIn(start) || !MapIn(end))
        return std::string();
    return GetTextRuntime(start, end);
}

std::string CViewerTechWnd::GetTextRuntime(uint32_t start, uint32_t end, bool)
{
    if (ReadyPaginated() && (end > GetDocumentEnd() || start < GetDocumentStart()))
        return std::string();
    // Word information is asked first. If it throws, the error is logged and the engine's own text
    // is used instead.
    if (m_wordInfo) {
        try {
            std::string text;
            int hint = 0;
            m_wordInfo->GetWord(start, end, text, hint, true, false);
            return text;
        } catch (const CCXException& e) {
            CXLogPPErrorF("Error caught in GetRealWord. (%s)", e.Text().c_str());
        } catch (...) {
            CXLOG_REPORT(CXLOG_ERROR, "Unknown exception caught in GetRealWord.");
        }
    }
    return TextOfForm(start, end, 1);
}

std::string CViewerTechWnd::TextOfForm(uint32_t start, uint32_t end, int form)
{
    VTPOS a{}, b{};
    if (!PositionOf(start, a) || !PositionOf(end, b))
        return std::string();
    VWGETTEXT record{};
    record.size = sizeof record;
    record.form = form;
    record.start = a;
    record.end = b;
    if (Send(VW_GET_TEXT, 0, &record) != 0 || !record.text)
        return std::string();
    GlobalBlockOwner block(static_cast<HGLOBAL>(record.text));
    // Declared after the owner, so it is destroyed first and the lock ends before the block is
    // given up. The returned string is built while the lock still holds.
    GlobalLockScope lock(block.Get());
    return lock.data ? VTNarrow(static_cast<const char*>(lock.data)) : std::string();
}

std::string CViewerTechWnd::GetEngineText(uint32_t start, uint32_t end)
{
    if (end > GetDocumentEnd() || start < GetDocumentStart())
        return std::string();
    IViewerTechWordInfo* words = m_wordInfo;
    // With the pointer hidden, GetTextRuntime has to go to the engine. It is put back right after
    // the read, because the other methods depend on it.
    m_wordInfo = nullptr;
    std::string text = GetTextRuntime(start, end);
    m_wordInfo = words;
    return text;
}

std::string CViewerTechWnd::GetEngineTextForm2(uint32_t start, uint32_t end)
{
    if (!MapIn(start) || !MapIn(end))
        return std::string();
    return TextOfForm(start, end, 2);
}

std::string CViewerTechWnd::GetSelectedText()
{
    uint32_t start = 0, end = 0;
    GetSelectionOffsets(start, end);
    return GetText(start, end);
}

// An offset outside the document gives 0. If the document is not ready or the engine finds no word
// start, the offset comes back unchanged.
uint32_t CViewerTechWnd::GetWordStart(uint32_t offset)
{
    if (!ReadyPaginated())
        return offset;
    if (!InDocument(offset))
        return 0;
    VWPOSITIONOFKIND record{};
    record.size = sizeof record;
    record.kind = VW_POS_WORD_START;
    if (!PositionOf(offset, record.input) || Send(VW_POSITION_OF_KIND, 0, &record) != 0)
        return offset;
    return CViewerTechApi(m_engine.get()).GetOffset(record.result);
}

uint32_t CViewerTechWnd::GetWordEnd(uint32_t offset)
{
    if (ReadyPaginated() && !InDocument(offset))
        return 0;
    VWPOSITIONOFKIND record{};
    record.size = sizeof record;
    record.kind = VW_POS_WORD_END;
    if (!PositionOf(offset, record.input) || Send(VW_POSITION_OF_KIND, 0, &record) != 0)
        return offset;
    return CViewerTechApi(m_engine.get()).GetOffset(record.result);
}

// Gives the part of the word before the offset. If "viewer" starts at 10, offset 13 gives "vie",
// and GetTextToWordEnd gives the remaining "wer".
std::string CViewerTechWnd::GetTextFromWordStart(uint32_t offset)
{
    if (offset >= m_textRangeEnd || offset < GetDocumentStart() || !MapIn(offset))
        return std::string();
    return GetTextRuntime(GetWordStart(offset), offset);
}

std::string CViewerTechWnd::GetTextToWordEnd(uint32_t offset)
{
    if (offset >= m_textRangeEnd || offset < GetDocumentStart() || !MapIn(offset))
        return std::string();
    return GetTextRuntime(offset, GetWordEnd(offset));
}

// Skips to the first letter or digit within the next 80 characters. From 200, with the text "
// (abc", it returns 203. If there is none, it returns the offset just past the text it read.
uint32_t CViewerTechWnd::AdjustToWordStart(uint32_t offset)
{
    if (m_kind != 1 || offset < GetDocumentStart())
        return offset;
    // The sum is made in 64 bits, so an offset near the top of the 32-bit range can't wrap round
    // to a small number.
    uint32_t end = std::min<uint64_t>(uint64_t(offset) + 80, GetDocumentEnd());
    std::string text = GetEngineText(offset, end);
    for (size_t i = 0; i < text.size(); ++i)
        if (IsWordByte(text[i]))
            return offset + static_cast<uint32_t>(i);
    return offset + static_cast<uint32_t>(text.size());
}

bool CViewerTechWnd::IsTextPosition(uint32_t offset)
{
    if (!InDocument(offset))
        return false;
    return m_pageInfo ? m_pageInfo->IsPositionInText(offset, false) : true;
}

// Steps back one character at a time and builds each word from its end. From offset 11 in "the red
// fox" with count 2 the result is " red fox", with a leading space.
std::string CViewerTechWnd::GetWordsBefore(uint32_t offset, int count)
{
    if (offset > m_textRangeEnd || offset < GetDocumentStart() || count <= 0)
        return std::string();
    std::string result, word;
    uint32_t start = GetDocumentStart();
    while (count > 0) {
        if (offset <= start) {
            result = " " + word + result;
            break;
        }
        std::string c = GetText(offset - 1, offset);
        if (c.empty()) {
            result = " " + word + result;
            break;
        }
        if (IsWordByte(c[0]) || IsPunctuation(c[0])) {
            word = c[0] + word;
        } else {
            result = " " + word + result;
            // A run of several spaces leaves word empty and so does not use up the count.
            if (!word.empty())
                --count;
            word.clear();
        }
        --offset;
    }
    return result;
}

// Runs until count drops below zero, so the word at the offset comes on top of the count: from the
// start of "the red fox", count 1 gives "the red".
std::string CViewerTechWnd::GetWordsAfter(uint32_t offset, int count)
{
    if (offset > m_textRangeEnd || offset < GetDocumentStart() || count < 0)
        return std::string();
    std::string result, word;
    auto add = [&] { result = result.empty() ? word : result + " " + word; };
    while (count >= 0) {
        std::string c = GetText(offset, offset + 1);
        if (c.empty()) {
            add();
            break;
        }
        if (IsWordByte(c[0]) || IsPunctuation(c[0])) {
            word += c[0];
        } else {
            add();
            if (!word.empty())
                --count;
            word.clear();
        }
        ++offset;
    }
    return result;
}

// Finds how a searched word really stands in the document, including punctuation inside it. A
// search for "don" at the start of "don't say" returns "don't".
std::string CViewerTechWnd::GetRealWord(uint32_t offset, const std::string& word)
{
    if (!MapIn(offset) || !InDocument(offset))
        return std::string();
    if (m_wordInfo) {
        try {
            std::string real;
            m_wordInfo->GetWord(offset, word, real);
            return real;
        } catch (const CCXException& e) {
            CXLogPPErrorF("Error in getting real word from Viewer Technology document: %s", e.Text().c_str());
        }
    }
    std::string text = GetTextRuntime(offset, offset + static_cast<uint32_t>(word.size()));
    if (text.empty() && !word.empty()) {
        CXLogPPDebugF("Viewer Technology real word search for '%s' failed. This is probably not a word processing "
                      "document. We may be missing punctuation on this word.",
                      word.c_str());
        // Nothing could be read at this place, so the searched word itself is the best answer.
        return word;
    }
    std::string result = text, held;
    uint32_t at = offset + static_cast<uint32_t>(text.size());
    for (;; ++at) {
        std::string c = GetTextRuntime(at, at + 1);
        if (c.empty()) {
            result += held;
            break;
        }
        if (IsPunctuation(c[0])) {
            // Punctuation is held back until a letter or digit follows. In "end, so" the comma is
            // dropped at the space, but where the text itself ends, it is kept.
            held += c[0];
        } else if (IsWordByte(c[0])) {
            result += held + c[0];
            held.clear();
        } else {
            break;
        }
    }
    return result;
}

// Returns the offset where reading stopped, for the caller to go on from. The engine path appends
// to out, while word information replaces its content.
uint32_t CViewerTechWnd::ReadWordAt(uint32_t offset, std::string& out)
{
    if (!MapIn(offset))
        return offset;
    if (ReadyPaginated() && !InDocument(offset))
        return offset;
    if (m_wordInfo) {
        std::string word;
        m_wordInfo->GetWord(offset, word);
        out = word;
        return offset + static_cast<uint32_t>(word.size());
    }
    uint32_t end = GetDocumentEnd();
    std::string held;
    bool readAny = false;
    uint32_t start = offset;
    for (; offset < end; ++offset) {
        std::string c = GetTextRuntime(offset, offset + 1);
        if (c.empty()) {
            // Unreadable offsets are passed over until something has been read; after that, one
            // ends the word.
            if (readAny) {
                out += held;
                return offset;
            }
            continue;
        }
        readAny = true;
        char ch = c[0];
        // Quotes and brackets join the word when a letter or digit follows, so "(a) b" gives "(a".
        if (ch == '"' || ch == '\'' || ch == '(' || ch == ')' || ch == '[' || ch == ']') {
            held += ch;
        } else if (IsWordByte(ch)) {
            out += held + ch;
            held.clear();
        } else if (offset != start) {
            return offset;
        }
    }
    return end;
}

// Returns the one word that lies count words away: a positive count goes back, a negative one
// forward, and 0 gives the word at the offset.
std::string CViewerTechWnd::GetWordsAround(uint32_t offset, int count)
{
    if (!m_documentEndKnown || offset < GetDocumentStart() || offset > m_documentEnd)
        return std::string();
    uint32_t docStart = GetDocumentStart(), docEnd = m_documentEnd;
    auto isText = [this](uint32_t n) { return m_pageInfo ? m_pageInfo->IsPositionInText(n, false) : true; };
    uint32_t s0 = GetWordStart(offset), e0 = GetWordEnd(offset);
    bool forward = count < 0;
    int steps = forward ? -count : count;
    auto nextAfter = [&](uint32_t from) -> uint32_t {
        for (uint32_t n = from + 1; n < docEnd; ++n)
            if (isText(n))
                return n;
        // Zero stands for "no more text in this direction" in both helpers.
        return 0;
    };
    auto nextBefore = [&](uint32_t from) -> uint32_t {
        // Without this check from - 1 would wrap round to the largest offset.
        if (from == 0)
            return 0;
        for (uint32_t n = from - 1; n > docStart; --n)
            if (isText(n))
                return n;
        return 0;
    };
    uint32_t n = forward ? nextAfter(e0) : nextBefore(s0);
    uint32_t lastS = s0, lastE = e0;
    bool endedAtZero = false;
    while (steps > 0) {
        if (n == 0) {
            endedAtZero = true;
            break;
        }
        if (n < docStart || n > docEnd)
            break;
        uint32_t s = GetWordStart(n), e = GetWordEnd(n);
        // Still the same word as before, so move one text position further without using up a
        // step.
        if (s == lastS && e == lastE) {
            uint32_t moved = forward ? nextAfter(n) : nextBefore(n);
            if (moved == n)
                break;
            n = moved;
            continue;
        }
        --steps;
        lastS = s;
        lastE = e;
        n = forward ? nextAfter(e) : (s == 0 ? 0 : nextBefore(s));
    }
    // The text ran out before all steps were taken, so the result falls back to the word at the
    // offset.
    if (endedAtZero) {
        lastS = s0;
        lastE = e0;
    }
    if (lastS == lastE)
        return std::string();
    return GetTextRuntime(lastS, lastE);
}

int CViewerTechWnd::SelectOffsets(uint32_t start, uint32_t end)
{
    if (!MapIn(start) || !MapIn(end))
        return VT_ERR_BAD_PARAMETER;
    GetDocumentEnd();
    VTPOS a{}, b{};
    if (!PositionOf(start, a) || !PositionOf(end, b))
        return VT_ERR_BAD_PARAMETER;
    // The selection and the pump run under this bit so that OnSelChange treats the change as the
    // program's own.
    m_programSelection |= 1;
    int result = CViewerTechApi(m_engine.get()).SelectRange(a, b);
    PumpNotifications();
    m_programSelection &= ~1u;
    return result;
}

void CViewerTechWnd::GetSelectionOffsets(uint32_t& start, uint32_t& end)
{
    CViewerTechApi api(m_engine.get());
    VTPOS a{}, b{};
    api.GetSelection(a, b);
    // Ordered before the conversion, so a backward selection also gives start before end.
    if (api.ComparePositions(a, b) > 0)
        std::swap(a, b);
    start = OffsetOf(a);
    end = OffsetOf(b);
}

void CViewerTechWnd::GetSelectionOffsetsRaw(uint32_t& start, uint32_t& end)
{
    CViewerTechApi(m_engine.get()).GetSelectionOffsets(start, end);
}

// Takes an offset in the engine's numbering; callers with their own numbering use
// ShowMappedOffset.
bool CViewerTechWnd::ShowOffset(uint32_t offset)
{
    VTPOS position{};
    if (offset > GetDocumentEnd() || !PositionOf(offset, position))
        return false;
    VWSHOWPOSITION record{sizeof(VWSHOWPOSITION), 2, position};
    return Send(VW_SHOW_POSITION, 0, &record) == 0;
}

bool CViewerTechWnd::ShowMappedOffset(uint32_t offset) { return MapIn(offset) && ShowOffset(offset); }

bool CViewerTechWnd::GoToOffset(uint32_t offset)
{
    VTPOS position{};
    if (!PositionOf(offset, position))
        return false;
    VWSHOWPOSITION record{sizeof(VWSHOWPOSITION), 1, position};
    return Send(VW_SHOW_POSITION, 0, &record) == 0;
}

uint32_t CViewerTechWnd::GetPositionOffset7()
{
    VWPOSITIONOFKIND record{};
    record.size = sizeof record;
    record.kind = VW_POS_VIEW_TOP;
    // A failed query returns 0, which a caller can't tell from a view at offset 0.
    if (Send(VW_POSITION_OF_KIND, 0, &record) != 0)
        return 0;
    return CViewerTechApi(m_engine.get()).GetOffset(record.result);
}

uint32_t CViewerTechWnd::GetPositionOffset8()
{
    VWPOSITIONOFKIND record{};
    record.size = sizeof record;
    record.kind = VW_POS_VIEW_BOTTOM;
    if (Send(VW_POSITION_OF_KIND, 0, &record) != 0)
        return 0;
    return CViewerTechApi(m_engine.get()).GetOffset(record.result);
}

// Reads just the first and last paragraph, so they have to be in document order. A last paragraph
// at 900 with 50 bytes of text puts the end at 950.
void CViewerTechWnd::SetTextRangeFromParagraphs(const std::vector<ParagraphData>& paragraphs)
{
    if (paragraphs.empty()) {
        m_textRangeStart = m_textRangeEnd = 0;
        return;
    }
    m_textRangeStart = static_cast<uint32_t>(paragraphs.front().m_nStart);
    m_textRangeEnd = static_cast<uint32_t>(paragraphs.back().m_nStart) +
                     static_cast<uint32_t>(paragraphs.back().m_strText.size());
}

// Returns the window's own list, not a copy. With wait set it first waits for loading, unless the
// document's end is already known.
const std::list<std::unique_ptr<CStarAnnotation>>& CViewerTechWnd::GetStarAnnotations(bool wait)
{
    if (wait && !m_documentEndKnown)
        WaitUntilDocumentLoaded();
    return m_starAnnotations;
}
