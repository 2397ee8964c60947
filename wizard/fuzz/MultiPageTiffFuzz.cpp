// Files named .tif as the first pages find them: IsMpTIF reads them with libtiff. Checks that
// a file counted as multi-page at least begins as a TIFF does.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "wizard/sheet/CWizardSheetLogic.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// One file of the process's own, written again for every input.
const std::string& Path()
{
    static const std::string path = fuzzsupport::ScratchFolder() + "/input.tif";
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(Path().c_str(), "wb");
    if (!file)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return 0;
    const bool multiPage = CWizardSheetLogic::IsMpTIF(Path());
    if (multiPage && (size < 8 || (std::memcmp(data, "II", 2) != 0 && std::memcmp(data, "MM", 2) != 0))) {
        std::fprintf(stderr, "MultiPageTiffFuzz: %zu bytes without a TIFF header counted as multi-page\n", size);
        std::abort();
    }
    return 0;
}
