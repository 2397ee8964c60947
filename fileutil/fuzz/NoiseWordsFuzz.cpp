// Noise-word files as anyone may have edited them: any bytes. Every word is non-empty, holds no
// CR or LF, and the words are exactly the pieces between line ends.
#include "fileutil/text/CNoiseWords.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NoiseWordMap words;
    CNoiseWords::Parse(reinterpret_cast<const char*>(data), size, words);
    std::set<std::string> expected;
    std::string piece;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\r' || data[i] == '\n') {
            if (!piece.empty())
                expected.insert(piece);
            piece.clear();
        } else {
            piece.push_back(static_cast<char>(data[i]));
        }
    }
    Check(words.size() == expected.size(), "word count");
    for (const auto& [word, flag] : words) {
        Check(!word.empty(), "an empty word");
        Check(word.find_first_of("\r\n") == std::string::npos, "a line end inside a word");
        Check(expected.count(word) == 1, "a word that is no line of the file");
        Check(flag == 0, "flag");
    }
    return 0;
}
