// A plain-text document as any source may hand it over: arbitrary bytes read by the text
// indexer. Nothing faults, and the words and their places are those of a plain reading of each
// converted line, written apart from the indexer: letters and digits make a word (A-Z lower-cased),
// - ' / & are skipped inside one, anything else ends it, and only the first 256 bytes of a line
// (up to a NUL) count.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Windows1252.h"
#include "platform/win/Windows1252Classes.h"
#include "wordindex/indexing/CFileIndexer.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {
using fuzzsupport::Check;

// Each word with its positions in reading order, as the indexer should find them.
std::map<std::string, std::vector<uint32_t>> PlainReading(const std::string& text)
{
    std::map<std::string, std::vector<uint32_t>> words;
    size_t lineNumber = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            const std::string line = Utf8ToWindows1252(std::string_view(text).substr(start, end - start));
            const uint32_t place = static_cast<uint32_t>(lineNumber % 256) << 8;
            ++lineNumber;
            std::string word;
            uint32_t column = 0;
            for (size_t i = 0; i < line.size() && i < 256 && line[i] != '\0'; ++i) {
                const auto c = static_cast<unsigned char>(line[i]);
                if (IsWindows1252Alnum(c)) {
                    if (word.empty())
                        column = static_cast<uint32_t>(i);
                    word += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
                } else if (c != '-' && c != '\'' && c != '/' && c != '&' && !word.empty()) {
                    words[word].push_back(place | column);
                    word.clear();
                }
            }
            if (!word.empty())
                words[word].push_back(place | column);
        }
        start = end + 1;
    }
    return words;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CSimpleTextIndexer indexer;
    // Read after another text, as a build reads its documents: the text before leaves nothing.
    Check(indexer.IndexLines(nullptr, text.substr(size / 2)) == ESCR_OK, "result");
    indexer.Reset();
    Check(indexer.IndexLines(nullptr, text) == ESCR_OK, "result");
    const auto expected = PlainReading(text);
    auto checkWord = [&](const std::string& word, const WordLocators& locators) {
        const auto found = expected.find(word);
        Check(found != expected.end(), "a word the text does not hold");
        Check(found->second.size() == locators.size(), "occurrences of a word");
        for (size_t i = 0; i < locators.size(); ++i)
            Check(locators[i].position == found->second[i], "position of an occurrence");
    };
    // The build's reading first: each word once, in the word order.
    const WordRefs& ordered = indexer.OrderedWords();
    Check(ordered.size() == expected.size(), "number of words in order");
    const AlphaBeforeNumericLessThan less;
    for (size_t i = 0; i < ordered.size(); ++i) {
        Check(i == 0 || less(*ordered[i - 1].word, *ordered[i].word), "the word order");
        checkWord(*ordered[i].word, *ordered[i].locators);
    }
    const WordMap& words = *indexer.GetWordMap();
    Check(words.size() == expected.size(), "number of words");
    for (const auto& [word, locators] : words)
        checkWord(word, locators);
    return 0;
}
