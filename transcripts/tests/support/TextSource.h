#pragma once
// Plain-text transcript inputs of the import tests: the bytes written to a file of the test's
// folder and opened for reading.
#include "fileutil/XFile.h"
#include "platform/win/tests/support/TestFolder.h"

#include <memory>
#include <string>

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

} // namespace txtest
