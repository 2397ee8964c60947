// Auxiliary data from outside written again: the input is read as the auxiliary data of a plain
// file (single-theme manager, fresh settings home), written by the raw transcript writer in the
// current layout, and that is read and written once more. What the writer stores must read back
// to itself: the second writing is the first byte for byte.
#include "foundation/files/ShellFolders.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/auxdata/CRawTXFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/auxdata/CThemeManager.h"


#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
const std::string& FilePath()
{
    static const std::string path = fuzzsupport::ScratchFolder() + "/t.ptx";
    return path;
}

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

// Reads the bytes as auxiliary data and writes them again; false when they do not read.
bool Rewrite(const std::string& auxBytes, std::string& written, int32_t* version)
{
    // Page table at 8: one page without a record, printed number 1; the auxiliary data at 20.
    std::string file;
    Put32(file, 8);
    Put32(file, 20);
    Put32(file, 1);
    Put32(file, 0);
    Put32(file, 1);
    file += auxBytes;
    Put32(file, 0);
    Put32(file, 0);
    Put32(file, 0);
    fuzzsupport::WriteFile(FilePath(), reinterpret_cast<const uint8_t*>(file.data()), file.size());
    CTXFile reader;
    if (!reader.Open(FilePath().c_str(), nullptr))
        return false;
    CTXAuxData aux;
    if (!reader.ReadAuxData(aux, nullptr, false, false, false, version))
        return false;
    return CRawTXFile::BuildAuxData(aux, 1, written);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const std::string home = fuzzsupport::ScratchFolder("home");
    setenv("TAVREL_HOME", home.c_str(), 1);
    QVFC::InitShellFolderPaths();
    GetThemeManager(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string first, second;
    int32_t version = 0;
    if (!Rewrite(std::string(reinterpret_cast<const char*>(data), size), first, &version))
        return 0;
    if (!Rewrite(first, second, &version) || version != CRawTXFile::kAuxVersion || second != first)
        std::abort();
    return 0;
}
