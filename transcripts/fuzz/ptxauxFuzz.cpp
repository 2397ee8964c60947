// The auxiliary data of a transcript file from outside: the input is stored as the auxiliary
// data of a plain file with one empty page and read whole, with the theme matched by the
// single-theme manager of a fresh settings home; the print fields are then filled in and every
// signature image decoded.
#include "foundation/files/ShellFolders.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/auxdata/CThemeManager.h"


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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
    // Page table at 8: one page without a record, printed number 1; the auxiliary data at 20.
    std::string file;
    Put32(file, 8);
    Put32(file, 20);
    Put32(file, 1);
    Put32(file, 0);
    Put32(file, 1);
    file.append(reinterpret_cast<const char*>(data), size);
    Put32(file, 0);
    Put32(file, 0);
    Put32(file, 0);
    fuzzsupport::WriteFile(FilePath(), reinterpret_cast<const uint8_t*>(file.data()), file.size());

    CTXFile reader;
    if (!reader.Open(FilePath().c_str(), nullptr))
        return 0;
    CTXAuxData aux;
    aux.SetClock([] { return std::time_t(1700000000); });
    bool hdrFtrOn = false;
    int32_t version = 0;
    if (reader.ReadAuxData(aux, &hdrFtrOn, false, false, false, &version)) {
        if (aux.GetSignatureCount() > CTXAuxData::kSignatureSlots
            || aux.GetSignatureImageCount() > CTXAuxData::kSignatureSlots)
            std::abort();
        for (int i = 0; i < aux.GetSignatureImageCount(); ++i)
            aux.GetSignatureImage(i);
        CTXAuxData target;
        aux.InstantiateFieldsInto(target, nullptr);
        aux.InstantiateFieldsInto(aux, nullptr);
    }
    CTXAuxData basic;
    reader.ReadBasicAuxData(basic);
    return 0;
}
