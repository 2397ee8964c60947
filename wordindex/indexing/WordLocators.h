#pragma once
// What a document indexer finds: every occurrence of every word, the speech runs, the line list
// and the page lines of native documents, and the order of the word map. Words are Windows-1252
// bytes, lower case A-Z, at most 256 characters.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One occurrence. Line-based documents: position page << 16 | line << 8 | column, place the same
// with the printed numbers (0 when not used), page 0. Native documents: position the character
// offset, place the run's line on its page, page the reader's page. OCR documents: position
// y1 << 16 | x1, place y2 << 16 | x2, page the 1-based ordinal of the page.
struct CWordLocator {
    uint32_t position = 0;
    uint32_t place = 0;
    uint16_t page = 0;
    bool operator==(const CWordLocator&) const = default;
};

struct CSpeechLocator {
    uint32_t begin = 0;
    uint32_t end = 0;
    uint16_t speaker = 0;
    bool operator==(const CSpeechLocator&) const = default;
};

// Where a line of a native document begins: page << 16 | line, and the character offset.
struct CVTPageLineInfo {
    uint32_t pageLine = 0;
    uint32_t offset = 0;
    bool operator==(const CVTPageLineInfo&) const = default;
};

// Words that begin with a decimal digit sort after all others; otherwise unsigned byte order
// (the collation of the "C" locale). An empty word does not begin with a digit.
struct AlphaBeforeNumericLessThan {
    bool operator()(const std::string& a, const std::string& b) const
    {
        const bool aDigit = !a.empty() && a[0] >= '0' && a[0] <= '9';
        const bool bDigit = !b.empty() && b[0] >= '0' && b[0] <= '9';
        if (aDigit != bDigit)
            return bDigit;
        // a < b, byte by byte in place: words mostly differ within their first bytes, where a
        // call to compare whole spans costs more than the bytes it compares.
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        return a.size() < b.size();
    }
};

using WordLocators = std::vector<CWordLocator>;
using WordMap = std::map<std::string, WordLocators, AlphaBeforeNumericLessThan>;
using WordMapPtr = std::shared_ptr<WordMap>;

// A document's words in the word order as a build stores them: each word's text and its
// occurrences, held by the indexer or the word map they come from.
struct SWordRef {
    const std::string* word = nullptr;
    const WordLocators* locators = nullptr;
};
using WordRefs = std::vector<SWordRef>;
using SpeechListPtr = std::shared_ptr<std::vector<CSpeechLocator>>;
using LineListPtr = std::shared_ptr<std::vector<uint32_t>>;
using PageLineListPtr = std::shared_ptr<std::vector<CVTPageLineInfo>>;

namespace WordExtraction {

// At most this many characters of a line, run or word box are read.
constexpr size_t kMaxLineCharacters = 256;

// Calls emit(word, start column) for each word of a line of Windows-1252 bytes: letters and
// digits make words (lower-cased A-Z only), - ' / & are skipped inside a word, anything else
// ends it.
template <typename Emit>
void ForEachWord(std::string_view text, Emit emit);

// The letters and digits of a word box's text (first 256 characters), lower-cased; every other
// character is dropped without splitting the word.
std::string BoxWord(const std::string& text);

bool IsWordCharacter(unsigned char byte);
char LowerAscii(char c);

// A hash of a word's bytes for the build's in-memory tables. Words are short: one to three
// loads cover a word of up to 16 bytes whole (overlapping where it is not a multiple of the
// load), a fraction of what std::hash spends; its low bits are mixed for power-of-two tables.
inline size_t HashWord(std::string_view word)
{
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    auto load8 = [](const char* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    };
    auto load4 = [](const char* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return uint64_t(v);
    };
    const char* p = word.data();
    const size_t n = word.size();
    uint64_t a = 0, b = 0;
    if (n >= 8) {
        a = load8(p);
        for (size_t i = 8; i + 8 < n; i += 8)
            a = (a ^ load8(p + i)) * kMultiplier;
        b = load8(p + n - 8);
    } else if (n >= 4) {
        a = load4(p);
        b = load4(p + n - 4);
    } else if (n > 0) {
        a = uint64_t(static_cast<unsigned char>(p[0])) | uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
            uint64_t(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    uint64_t h = (a * kMultiplier) ^ (b + n);
    h *= kMultiplier;
    return static_cast<size_t>(h ^ (h >> 32));
}

struct WordHash {
    size_t operator()(const std::string& word) const { return HashWord(word); }
};

// Whether two words are the same bytes, compared in place: for words this short a call to
// memcmp costs more than the bytes.
inline bool SameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

struct WordEqual {
    bool operator()(const std::string& a, const std::string& b) const { return SameWord(a, b); }
};

} // namespace WordExtraction

template <typename Emit>
void WordExtraction::ForEachWord(std::string_view text, Emit emit)
{
    // Every byte of every indexed line comes through here: its class and lower case come from
    // a table, and a word is gathered in place and handed over whole.
    struct SByteClasses {
        bool word[256];
        char lower[256];
        SByteClasses()
        {
            for (int b = 0; b < 256; ++b) {
                word[b] = IsWordCharacter(static_cast<unsigned char>(b));
                lower[b] = LowerAscii(static_cast<char>(b));
            }
        }
    };
    static const SByteClasses classes;
    std::string word;
    char letters[kMaxLineCharacters];
    size_t length = 0;
    uint32_t start = 0;
    const size_t n = std::min(text.size(), kMaxLineCharacters);
    for (size_t i = 0; i < n && text[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (classes.word[c]) {
            if (length == 0)
                start = static_cast<uint32_t>(i);
            letters[length++] = classes.lower[c];
        } else if (c == '-' || c == '\'' || c == '/' || c == '&') {
            // don't, e-mail, AT&T, and/or stay one word
        } else if (length != 0) {
            word.assign(letters, length);
            emit(word, start);
            length = 0;
        }
    }
    if (length != 0) {
        word.assign(letters, length);
        emit(word, start);
    }
}
