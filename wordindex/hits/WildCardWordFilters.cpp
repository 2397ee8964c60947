/*
 * Turns a wildcard pattern into the stored words that fit it. Run sets the order of calls: Seek
 * must succeed first, then Previous goes back to the edge of the words sharing the prefix, and
 * Next goes forward over them while Emit appends the ones that pass. Both filters keep a current
 * word and a flag, m_bAtStart, which tells Next that the walk back ran out of words rather than
 * stopping on one that does not fit. The comparison functions at the top serve these two phases
 * separately: word order for the main seek, pattern comparison for the walk.
 */
#include "wordindex/hits/WildCardWordFilters.h"

#include "platform/devkitcx/CCXException.h"
#include "platform/win/Windows1252.h"
#include "wordindex/hits/WordWheelWriters.h"

#include <algorithm>
#include <cstring>

SWildcardPattern SWildcardPattern::FromText(const std::string& text)
{
    SWildcardPattern pattern;
    pattern.text = text;
    // A "_" decides the prefix even when a "%" is present. "te_t" gives prefixLength 2 and
    // singleCharacter true, "test%" gives 4 and false, and a text without either sign is all
    // prefix.
    const size_t single = text.find('_');
    pattern.singleCharacter = single != std::string::npos;
    const size_t prefix = pattern.singleCharacter ? single : text.find('%');
    pattern.prefixLength = static_cast<uint32_t>(prefix == std::string::npos ? text.size() : prefix);
    return pattern;
}

int CompareWildcard(const SWildcardPattern& pattern, const std::string& word)
{
    const std::string& text = pattern.text;
    // Position by position matching applies only when prefixLength covers the whole text, which
    // Run arranges in its second pattern. FromText stops the prefix at the "_", so its own result
    // is compared by prefix below.
    if (pattern.singleCharacter && pattern.prefixLength == text.size() && text.find('_') != std::string::npos) {
        const size_t n = std::min(text.size(), word.size());
        for (size_t i = 0; i < n; ++i)
            if (text[i] != '_' && text[i] != word[i])
                return static_cast<unsigned char>(text[i]) - static_cast<unsigned char>(word[i]);
        if (text.size() == word.size())
            return 0;
        // All shared positions agree, so the length decides: "b_t" fits "bat", but gives -1 for
        // "bats" and 1 for "ba".
        return word.size() < text.size() ? 1 : -1;
    }
    const size_t p = std::min<size_t>(pattern.prefixLength, text.size());
    // A word shorter than the prefix differs at its closing NUL and does not fit. With a prefix of
    // length 0, as for "%", the result is 0 for every word.
    return std::strncmp(text.c_str(), word.c_str(), p);
}

int CompareWordOrder(std::string_view a, std::string_view b, bool caseBlind)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (caseBlind) {
            ca = static_cast<unsigned char>(ca >= 'A' && ca <= 'Z' ? ca - 'A' + 'a' : ca);
            cb = static_cast<unsigned char>(cb >= 'A' && cb <= 'Z' ? cb - 'A' + 'a' : cb);
        }
        if (ca == cb)
            continue;
        if (ca < 0x80 && cb < 0x80)
            return ca < cb ? -1 : 1;
        // Above 0x7F the byte order and the code point order part ways: byte 0x80 is U+20AC and
        // sorts after byte 0xE9, which is U+00E9.
        const char32_t ua = Windows1252ToCodePoint(ca), ub = Windows1252ToCodePoint(cb);
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string_view TextViewAt(TLookupTable<char>& text, uint32_t offset)
{
    const uint8_t* data = text.GetData();
    const uint32_t size = data ? text.GetSize() : 0;
    if (offset >= size)
        return std::string_view();
    // The search for the NUL is bounded by the bytes that remain, so a last text without one ends
    // with the table.
    const void* end = std::memchr(data + offset, 0, size - offset);
    const size_t length = end ? static_cast<const uint8_t*>(end) - (data + offset) : size - offset;
    return std::string_view(reinterpret_cast<const char*>(data + offset), length);
}

std::string TextAt(TLookupTable<char>& text, uint32_t offset) { return std::string(TextViewAt(text, offset)); }

namespace {

// The word cut to the pattern's prefix.
std::string Prefix(const std::string& word, uint32_t prefixLength)
{
    return word.substr(0, std::min<size_t>(word.size(), prefixLength));
}

std::string PatternPrefix(const SWildcardPattern& pattern)
{
    return pattern.text.substr(0, std::min<size_t>(pattern.text.size(), pattern.prefixLength));
}

} // namespace

bool CWildCardWordFilter::Matches(const SWildcardPattern& pattern)
{
    return CompareWildcard(pattern, CurrentWord()) == 0;
}

bool CWildCardWordFilter::IsNotNoise() { return !IsNoiseWord(m_pNoiseWords, CurrentWord()); }

bool CWildCardWordFilter::Run(const SWildcardPattern& pattern, LocatableWords& out)
{
    if (!Seek(pattern))
        return false;
    // The run of candidates is the words that share the prefix: the prefix-only pattern.
    SWildcardPattern prefixOnly = pattern;
    prefixOnly.singleCharacter = false;
    // With "cab", "car", "cat", "dog" and "ca%", a seek that lands on "cat" goes back to "cab",
    // where Previous fails and sets m_bAtStart. The first Next below then stays on "cab" instead
    // of skipping it. Had the walk stopped on a word outside the prefix, that Next would step onto
    // the first fitting one.
    if (Previous())
        while (Matches(prefixOnly) && Previous()) {
        }
    SWildcardPattern full = pattern;
    if (pattern.singleCharacter)
        full.prefixLength = static_cast<uint32_t>(pattern.text.size());
    if (!Next())
        return true;
    while (Matches(prefixOnly)) {
        // Sharing the prefix is all a "%" pattern asks, so the full comparison is made only for
        // "_". A word that fails it does not end the loop, since later words of the prefix may
        // still fit.
        if ((!pattern.singleCharacter || Matches(full)) && IsNotNoise())
            Emit(out);
        if (!Next())
            break;
    }
    return true;
}

// --- main ---

bool CMainWildCardWordFilter::Seek(const SWildcardPattern& pattern)
{
    const std::string prefix = PatternPrefix(pattern);
    uint32_t low = 0, high = m_textLookup.GetCount();
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        TRowPtr<SLookTextRow> row = m_textLookup.GetAt(mid);
        const std::string_view word = TextViewAt(m_text, row.Get().textOffset);
        const int c = CompareWordOrder(word.substr(0, std::min<size_t>(word.size(), pattern.prefixLength)), prefix,
                                       m_bCaseBlind);
        // Any word with the prefix will do, because Run walks back to the first. The halving
        // relies on rows sorted by CompareWordOrder with the same m_bCaseBlind.
        if (c == 0) {
            m_current = row;
            m_bAtStart = false;
            return true;
        }
        if (c < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return false;
}

bool CMainWildCardWordFilter::Previous()
{
    // Prev is given no row: it steps from the table's own position, not from m_current. On failure
    // m_current stays on the first row.
    TRowPtr<SLookTextRow> row = m_textLookup.Prev();
    if (!row) {
        m_bAtStart = true;
        return false;
    }
    m_current = row;
    return true;
}

bool CMainWildCardWordFilter::Next()
{
    if (m_bAtStart) {
        m_bAtStart = false;
        return true;
    }
    TRowPtr<SLookTextRow> row = m_textLookup.Next();
    if (!row)
        return false;
    m_current = row;
    return true;
}

// Run asks for the current word only after a successful seek.
#define MAIN_FILTER_NEEDS_ROW()                                                                                        \
    do {                                                                                                               \
        if (!m_current)                                                                                                \
            throw CCXException(0, "Unexpected NULL pointer.", "", "MainWildCardWordFilter", __LINE__);                \
    } while (0)

std::string CMainWildCardWordFilter::CurrentWord()
{
    MAIN_FILTER_NEEDS_ROW();
    return TextAt(m_text, m_current.Get().textOffset);
}

void CMainWildCardWordFilter::Emit(LocatableWords& out)
{
    MAIN_FILTER_NEEDS_ROW();
    out.push_back(std::make_shared<CMainLocatableWord>(m_current.Get().wordId));
}

// --- supplemental ---

bool CSupplementalWildCardWordFilter::Seek(const SWildcardPattern& pattern)
{
    if (!m_words)
        return false;
    const std::string prefix = PatternPrefix(pattern);
    const AlphaBeforeNumericLessThan less;
    // The first word whose prefix does not sort before the pattern's in the map's own order.
    auto it = std::partition_point(m_words->begin(), m_words->end(), [&](const WordMap::value_type& entry) {
        // Words are cut to the prefix length before comparing, so those sharing the prefix count
        // as equal to it and the search ends on the first of them.
        return less(Prefix(entry.first, pattern.prefixLength), prefix);
    });
    if (it == m_words->end() || Prefix(it->first, pattern.prefixLength) != prefix)
        return false;
    m_current = it;
    m_bHasCurrent = true;
    m_bAtStart = false;
    return true;
}

bool CSupplementalWildCardWordFilter::Previous()
{
    if (!m_bHasCurrent || m_current == m_words->begin()) {
        m_bAtStart = true;
        return false;
    }
    --m_current;
    return true;
}

bool CSupplementalWildCardWordFilter::Next()
{
    if (m_bAtStart) {
        m_bAtStart = false;
        return true;
    }
    // The step is refused before the end is reached, so m_current always names an entry that
    // CurrentWord and Emit can read.
    if (!m_bHasCurrent || std::next(m_current) == m_words->end())
        return false;
    ++m_current;
    return true;
}

std::string CSupplementalWildCardWordFilter::CurrentWord() { return m_bHasCurrent ? m_current->first : std::string(); }

void CSupplementalWildCardWordFilter::Emit(LocatableWords& out)
{
    // The locators go out by address, so m_words is handed over with them as their owner.
    if (m_bHasCurrent)
        out.push_back(std::make_shared<CSupplementalLocatableWord>(m_current->first, m_nDocId, m_nLocalId, m_nDocType,
                                                                   &m_current->second, m_words));
}
