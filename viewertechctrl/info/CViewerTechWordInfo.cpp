/*
 * Cuts words and stretches of text out of the parsed paragraphs by character position. Each lookup
 * first checks that the object is open, then has GetLineWords join the paragraphs around the
 * position and report where the first of them starts. The position minus that start is the index
 * into the joined text, from which a fixed range is cut or ScanWord reads one word. When a
 * position is not found, the GetWord forms return without a result, while GetWordWithContext
 * throws.
 */
#include "viewertechctrl/info/CViewerTechWordInfo.h"

#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "viewertechctrl/binding/VTText.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr const char* kSource = "CViewerTechWordInfo";

void ReplaceAll(std::string& text, char from, char to) { std::replace(text.begin(), text.end(), from, to); }
} // namespace

bool CViewerTechWordInfo::Open(std::string path, bool deleteAfterLoad)
{
    // The qualified name bypasses virtual dispatch; a plain call would reach this class's
    // override, which just returns false.
    return CViewerTechWordInfoParser::OpenAndParseOffsetXML(std::move(path), deleteAfterLoad);
}

void CViewerTechWordInfo::RequireOpen(const char* call) const
{
    if (!m_bOpen) {
        std::string text = std::string("Call to ") + call + " made when word information is not available or open.";
        ThrowCXExceptionFn(1, text.c_str(), kSource, __LINE__, "%s", "");
    }
}

void CViewerTechWordInfo::GetLineWords(uint32_t start, uint32_t end, uint32_t& paragraphStart, std::string& text,
                                       const int& hint, bool lineBreaks)
{
    CXLOG_REPORT(CXLOG_DEBUG, "");
    // Both outputs are reset before the open check, so they hold no old values even when it
    // throws.
    text.clear();
    paragraphStart = 0;
    RequireOpen("GetLineWords");
    const ParagraphList& list = m_paragraphs;
    if (list.empty())
        return;
    // Summed in 64 bits, so that a start near the top of the 32-bit range plus the text length
    // cannot wrap.
    const uint64_t first = static_cast<uint32_t>(list.front().m_nStart);
    const uint64_t last = static_cast<uint64_t>(static_cast<uint32_t>(list.back().m_nStart)) + list.back().m_strText.size();
    if (start < first || start > last) {
        CXLOG_REPORT(CXLOG_DEBUG, "CViewerTechWordInfo::GetLineWords unable to location dwStart.");
        return;
    }
    auto startOf = [&](size_t i) { return static_cast<uint32_t>(list[i].m_nStart); };
    // The hint is a paragraph index from which the search runs forward only. It must not lie more
    // than one past the paragraph wanted: with a larger hint the first paragraph taken starts
    // after the position, and the callers then find nothing. 0 is right for every position.
    size_t i = static_cast<size_t>(std::clamp<int>(hint, 0, static_cast<int>(list.size())));
    while (i < list.size() && startOf(i) <= start)
        ++i;
    // The loop stops one past the paragraph holding start: with paragraphs at 0, 10 and 25, start
    // 12 and hint 0, it stops at 2 and index 1 is used, so paragraphStart is 10.
    const size_t firstIndex = i == 0 ? 0 : i - 1;
    paragraphStart = startOf(firstIndex);
    size_t k = std::max<size_t>(firstIndex, 1);
    // A paragraph that starts exactly at end is still included: in the same example end 25 takes
    // in the third paragraph, end 24 does not.
    while (k < list.size() && startOf(k) <= end)
        ++k;
    const size_t lastIndex = k == 0 ? 0 : k - 1;
    for (size_t p = firstIndex; p <= lastIndex && p < list.size(); ++p) {
        text += list[p].m_strText;
        if (lineBreaks)
            text += '\n';
    }
    VTRemoveFiller(text);
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebugF("CViewerTechWordInfo::GetLineWords complete dwLineStartOffset (%d) czWords (%s)",
                      static_cast<int>(paragraphStart), text.c_str());
}

void CViewerTechWordInfo::GetWord(uint32_t start, uint32_t end, std::string& text, const int& hint, bool lineBreaks,
                                  bool clean)
{
    RequireOpen("GetWord");
    uint32_t paragraphStart = 0;
    std::string paragraph;
    GetLineWords(start, end, paragraphStart, paragraph, hint, lineBreaks);
    const uint64_t d = static_cast<uint64_t>(start) - paragraphStart;
    // The caller's text is left as it was when the start is not found.
    if (start < paragraphStart || d > paragraph.size())
        return;
    // An end at or before start gives an empty text. With paragraphStart 10, start 12 and end 15,
    // three characters are cut from index 2; substr shortens a count that runs past the end.
    const size_t count = end > start ? end - start : 0;
    text = paragraph.substr(static_cast<size_t>(d), count);
    // Each replacement is byte for byte, so the length and the offsets within the text stay the
    // same.
    if (clean) {
        ReplaceAll(text, '\n', ' ');
        ReplaceAll(text, '\r', ' ');
        ReplaceAll(text, '\xA0', ' ');
        ReplaceAll(text, '\x93', '"');
        ReplaceAll(text, '\x91', '\'');
    }
}

// Characters that are not alphanumeric are held back and joined to the word only when an
// alphanumeric one follows: "(don't), so" gives "(don't". Blanks before the first alphanumeric
// character are kept too, so the result is an unbroken stretch of the text beginning at from. Text
// without an alphanumeric character gives an empty word.
std::string CViewerTechWordInfo::ScanWord(const std::string& text, size_t from)
{
    std::string word, held;
    for (size_t i = from; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (VTIsSpace(c) && !word.empty())
            break;
        if (VTIsAlnum(c)) {
            word += held;
            held.clear();
            word += static_cast<char>(c);
        } else {
            held += static_cast<char>(c);
        }
    }
    return word;
}

void CViewerTechWordInfo::GetWord(uint32_t position, uint32_t length, std::string& word)
{
    RequireOpen("GetWord");
    uint32_t paragraphStart = 0;
    std::string paragraph;
    GetLineWords(position, position + length, paragraphStart, paragraph, 0, false);
    const uint64_t d = static_cast<uint64_t>(position) - paragraphStart;
    if (position < paragraphStart || d > paragraph.size()) {
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("Call to GetWord failed: Unable to find word at position %d. (%s)", static_cast<int>(position),
                          paragraph.c_str());
        return;
    }
    word = ScanWord(paragraph, static_cast<size_t>(d));
}

void CViewerTechWordInfo::GetWord(uint32_t position, std::string& word) { GetWord(position, 1u, word); }

// Just the sample's length is used; its characters are not compared with the document.
void CViewerTechWordInfo::GetWord(uint32_t position, std::string sample, std::string& word)
{
    GetWord(position, static_cast<uint32_t>(sample.size()), word);
}

void CViewerTechWordInfo::GetWordWithContext(uint32_t position, int words, std::string& before, std::string& word,
                                             std::string& after)
{
    RequireOpen("GetWordWithContext");
    uint32_t paragraphStart = 0;
    std::string text;
    GetLineWords(position, position + 1, paragraphStart, text, 0, false);
    const uint64_t d64 = static_cast<uint64_t>(position) - paragraphStart;
    if (position < paragraphStart || d64 > text.size()) {
        char message[64];
        std::snprintf(message, sizeof message, "%d", static_cast<int>(position));
        std::string full = std::string("Call to GetWordWithContext failed: Unable to find word at position ") + message +
                           ". (" + text + ")";
        ThrowCXExceptionFn(1, full.c_str(), kSource, __LINE__, "%s", "");
    }
    const size_t d = static_cast<size_t>(d64);
    word = ScanWord(text, d);
    // One count serves both directions: blanks not used up before the word are left for the text
    // after it, so a word at the start of its paragraph gets more context behind it.
    int spaces = 0;
    std::string scratch;
    if (position > paragraphStart && d - 1 != 0) {
        for (size_t i = d; i-- > 0 && spaces < words / 2;) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // The blank next to the word is not counted. In "one two three four five" at "three"
            // with words 2, before becomes " two " and after " four ".
            if (VTIsSpace(c) && !scratch.empty())
                ++spaces;
            scratch += static_cast<char>(c);
        }
    }
    // The characters were gathered backwards from the word, so they are turned round here.
    before.assign(scratch.rbegin(), scratch.rend());
    scratch.clear();
    // Relies on ScanWord returning an unbroken stretch from d, so that d plus its length is the
    // first character after the word.
    for (size_t i = d + word.size(); i < text.size() && spaces < words; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (VTIsSpace(c) && !scratch.empty())
            ++spaces;
        scratch += static_cast<char>(c);
    }
    after = scratch;
}

// A null list gives an empty text.
void JoinNodeTexts(const IXMLDOMNodeListPtr& nodes, std::string& text)
{
    text.clear();
    for (long i = 0; nodes && i < nodes->length(); ++i)
        text += VTNarrow(nodes->item(i)->text());
}
