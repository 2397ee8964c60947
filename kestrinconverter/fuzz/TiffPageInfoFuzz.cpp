// Exhibit files by a TIFF name arrive with old projects. Whatever their bytes, the page reader
// ends, and what it answers holds together: one resolution and two flags a page, resolutions
// above 1, no pages in a file that is no TIFF, and at most the first page in first-page mode,
// counted whenever the whole walk counts one.
#include "kestrinconverter/model/CTiffPageInfo.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace KestrinConv;

namespace {

using fuzzsupport::Fail;

void Check(const CTiffPageInfo& info)
{
    const auto pages = static_cast<size_t>(info.PageCount);
    if (info.PageCount < 0 || info.Resolutions.size() != pages || info.Bilevel.size() != pages ||
        info.PackBitsBilevel.size() != pages)
        Fail("the per-page values do not match the page count");
    for (size_t i = 0; i < pages; ++i) {
        if (!(info.Resolutions[i] > 1.0f))
            Fail("a resolution not above 1");
        if (info.PackBitsBilevel[i] > info.Bilevel[i] || info.Bilevel[i] > 1)
            Fail("a PackBits page that is not bilevel");
    }
    if (info.NotTiff && info.PageCount != 0)
        Fail("pages in a file that is no TIFF");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::InputFile("input.tif", data, size);
    const CTiffPageInfo all(path, false);
    const CTiffPageInfo first(path, true);
    Check(all);
    Check(first);
    if (first.PageCount != (all.PageCount > 0 ? 1 : 0))
        Fail("first-page mode disagrees with the whole walk");
    if ((first.HasMorePages != 0) != (all.PageCount >= 2))
        Fail("first-page mode and the whole walk disagree on more pages");
    if (all.HasMorePages)
        Fail("more pages announced outside first-page mode");
    return 0;
}
