// A version 8 repository: the input's parts, split at bytes 1, are the repository file's plain
// lines, the case file's bytes and the companion file's plain lines; the line files are
// enciphered with the test key. Any input reads without fault, every text comes out UTF-8 and
// the only failure is V8Exception. Every line that is a record, written again with each of its
// values quoted, reads again into the same tag and values.
#include "legacyimport/v8/LRepoFile.h"
#include "legacyimport/v8/V8File.h"
#include "foundation/crypto/LBlowfish.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/registry/WinReg.h"
#include "platform/win/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Enciphered and the registry value stored by LLVMFuzzerInitialize both take this array, so what
// is written and what the reader is given as key agree. Enciphered passes the length 5 as a
// literal, so a key of another length needs that changed too.
const unsigned char kTestKey[5] = {1, 2, 3, 4, 5};

// Each line becomes one enciphered block of 200 bytes, its line feed dropped and its end filled
// with '%'. "ab\ncd" gives 400 bytes: "ab" and 198 fill bytes, then "cd" and 198 more.
std::string Enciphered(const std::string& plain)
{
    QVFC::LBlowfish cipher(kTestKey, 5);
    std::string out;
    size_t start = 0;
    // With <= an empty text still gives one block, and a text that ends in a line feed gives a
    // last block of fill bytes alone.
    while (start <= plain.size()) {
        size_t end = plain.find('\n', start);
        if (end == std::string::npos)
            end = plain.size();
        // What a line has beyond 200 bytes is dropped and not carried into another block, since
        // start moves on past the line feed.
        std::string block = plain.substr(start, std::min<size_t>(end - start, 200));
        block.resize(200, '%');
        cipher.Encrypt(block.data(), 200);
        out += block;
        start = end + 1;
    }
    return out;
}

void Write(const std::string& name, const std::string& bytes)
{
    fuzzsupport::WriteFixture(fuzzsupport::ScratchFolder() + "/" + name, bytes);
}

bool Utf8(const QVFC::LString& text) { return IsValidUtf8(text); }

// Tag("value", ...); with every quote in a value doubled.
std::string Written(const std::vector<std::string>& elements)
{
    // The first element is the tag and stays unquoted: T, a"b and c give T("a""b","c");
    std::string line = elements[0] + "(";
    for (size_t i = 1; i < elements.size(); ++i) {
        line += i > 1 ? ",\"" : "\"";
        for (char c : elements[i])
            line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line + ");";
}

void CheckLinesWriteAndReadAgain(QVFC::LRepoFile& repo, const std::string& plain)
{
    size_t start = 0;
    while (start < plain.size()) {
        size_t end = plain.find('\n', start);
        if (end == std::string::npos)
            end = plain.size();
        std::string line = plain.substr(start, std::min<size_t>(end - start, QVFC::LRepoFile::kBlockSize));
        start = end + 1;
        std::vector<std::string> elements;
        // Lines that do not parse, and those that give a tag without values, are no records and
        // are passed over.
        if (!repo.ParseLine(line.data(), line.size(), elements, false, "fuzz") || elements.size() < 2)
            continue;
        std::string again = Written(elements);
        // The added quotes can make a record longer than a block, a length that is not asked of
        // the reader here.
        if (again.size() > size_t(QVFC::LRepoFile::kBlockSize))
            continue;
        std::vector<std::string> read;
        if (!repo.ParseLine(again.data(), again.size(), read, false, "fuzz") || read != elements) {
            fuzzsupport::Fail("a record written again reads otherwise", again);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("TAVREL_HOME", fuzzsupport::ScratchFolder("home").c_str(), 1);
    // Every input's case file and companion file are written into this subfolder.
    fuzzsupport::ScratchFolder("sc.res");
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Talmer Quorvane\\Security", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        std::abort();
    // Stored once, before the first input, so that each LRepoFile made later finds it.
    RegSetValueExA(key, "V8RepositoryKey", 0, REG_BINARY, kTestKey, sizeof kTestKey);
    RegCloseKey(key);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    size_t at = 0;
    // Only the first two bytes of value 1 split; later ones stay in the third part. A missing
    // separator puts at one past the end, and the test before substr then leaves the remaining
    // parts empty: "a\x01b" gives "a", "b" and "".
    for (int i = 0; i < 3; ++i) {
        size_t end = i < 2 ? input.find('\x01', at) : std::string::npos;
        if (at <= input.size())
            parts[i] = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? input.size() + 1 : end + 1;
    }
    Write("sc.qvr", Enciphered(parts[0]));
    Write("sc.res/c.qvf", parts[1]);
    Write("sc.res/c.qvc", Enciphered(parts[2]));

    QVFC::LRepoFile repo((fuzzsupport::ScratchFolder() + "/sc.qvr").c_str(), nullptr);
    // A V8Exception ends the remaining reads but not the run: the checks below still follow. An
    // exception of another type leaves the function and counts as a failure.
    try {
        for (const auto& [id, user] : repo.GetUsers())
            if (!Utf8(user.m_login) || !Utf8(user.m_lastName) || !Utf8(user.m_firstName) || !Utf8(user.m_fifth))
                std::abort();
        for (const auto& [number, c] : repo.GetCases())
            if (!Utf8(c.m_name) || !Utf8(c.m_comment) || !Utf8(c.m_date) || !Utf8(c.m_path) || !Utf8(c.m_version))
                std::abort();
        for (const auto& [number, g] : repo.GetGroups())
            if (!Utf8(g.m_name))
                std::abort();
    } catch (const QVFC::V8Exception&) {
    }
    for (const auto& message : repo.m_errors)
        if (!Utf8(message))
            std::abort();
    // parts[1] is left out because it holds the case file's raw bytes and not lines.
    CheckLinesWriteAndReadAgain(repo, parts[0]);
    CheckLinesWriteAndReadAgain(repo, parts[2]);
    return 0;
}
