#pragma once
// Writers of version 8 files for the tests: the enciphered line files (repository and companion
// files) and plain case files, from UTF-8 lines as a test gives them.
#include "foundation/crypto/LBlowfish.h"
#include "legacyimport/v8/LRepoFile.h"
#include "legacyimport/v8/V8File.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace V8Build {

// One 200-byte block of a line: its Windows-1252 text, then '%' filler (none when the line
// fills the block), enciphered with key.
inline std::string Block(const std::string& line, const QVFC::LString& key)
{
    std::string text = QVFC::Utf8ToV8Text(line);
    if (text.size() > 200)
        throw std::invalid_argument("line longer than a block: " + line);
    text.resize(200, '%');
    QVFC::LBlowfish cipher(key.data(), static_cast<int>(key.size()));
    cipher.Encrypt(text.data(), 200);
    return text;
}

inline std::string Blocks(const std::vector<std::string>& lines, const QVFC::LString& key)
{
    std::string out;
    for (const auto& line : lines)
        out += Block(line, key);
    return out;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A repository or companion file under the key in force.
inline void WriteLineFile(const std::string& path, const std::vector<std::string>& lines)
{
    WriteFile(path, Blocks(lines, QVFC::V8RepositoryKey()));
}

// A case file: Windows-1252 lines ending in CR LF.
inline void WriteCaseFile(const std::string& path, const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += QVFC::Utf8ToV8Text(line) + "\r\n";
    WriteFile(path, out);
}

} // namespace V8Build
