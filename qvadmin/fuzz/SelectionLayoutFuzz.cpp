// The saved layout of a selection list as anybody may have left it in the registry store.
// Whatever the bytes, a layout read keeps its limits and is written back to the same bytes.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "qvadmin/base/CCaseSelectionCtrlLogic.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CCaseSelectionCtrlLogic::SLayout layout;
    if (!CCaseSelectionCtrlLogic::ReadLayout(bytes, layout))
        return 0;
    Check(layout.widths.size() <= 16 && layout.sort.size() <= 4, "a layout past its limits");
    for (int32_t width : layout.widths)
        Check(width >= 0 && width <= 4096, "a width out of range");
    for (const auto& key : layout.sort)
        Check(key.column >= 0 && key.column < static_cast<int>(layout.widths.size()), "a sort key past the columns");
    Check(CCaseSelectionCtrlLogic::WriteLayout(layout) == bytes, "a layout written back otherwise");
    return 0;
}
