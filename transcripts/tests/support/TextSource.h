#pragma once
// Plain-text transcript inputs of the import tests: the bytes written to a file of the test's
// folder and opened for reading.
#include "fileutil/files/XFile.h"
#include "transcripts/textimport/CTranscriptTokenizer.h"
#include "platform/win/tests/support/TestFolder.h"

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

} // namespace txtest
