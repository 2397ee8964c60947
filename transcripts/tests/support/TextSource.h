#pragma once
// Plain-text transcript inputs of the import tests: the bytes written to a file of the test's
// folder and opened for reading.
#include "fileutil/files/XFile.h"
#include "transcripts/textimport/CTranscriptTokenizer.h"
#include "platform/win/tests/support/TestFolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace txtest {

inline std::unique_ptr<XFile> OpenText(const TestFolder& folder, const std::string& bytes,
                                       const std::string& name = "input.txt")
{
    std::string path = folder / name;
    TestFolder::Write(path, bytes);
    auto file = std::make_unique<XFile>();
    if (!file->Open(path.c_str(), XFile::modeRead))
        return nullptr;
    return file;
}

// The tokens of each line of a text (line ends left out).
inline std::vector<std::vector<STextToken>> TokenizeLines(const std::string& text)
{
    TestFolder folder;
    auto file = OpenText(folder, text);
    CTranscriptTokenizer tok;
    std::vector<std::vector<STextToken>> lines(1);
    if (!file || !tok.Attach(file.get(), false))
        return {};
    STextToken t;
    while (tok.NextToken(t) && t.kind != TK_END) {
        if (t.kind == TK_NEWLINE)
            lines.emplace_back();
        else
            lines.back().push_back(t);
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

// Well-formed UTF-8 as UTF-16 bytes, little- or big-endian, with or without the byte-order mark.
inline std::string Utf16Bytes(const std::string& utf8, bool bigEndian, bool mark)
{
    std::string out;
    auto unit = [&](uint32_t u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    if (mark)
        unit(0xFEFF);
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

} // namespace txtest
