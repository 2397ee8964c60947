// RTF to print comes from documents and stationery anyone can make. Whatever the bytes, streaming
// either refuses them or gives text, and paging it through format range on a reference context
// and onto a drawing context always moves forward and ends.
#include "platform/gdi/CCairoDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/richedit/CRichEditControl.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// fontconfig keeps its configuration, loaded once on the first font match, where the leak
// checker cannot see it: the same bytes however many inputs run, so they are not reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    richedit::CRichEditControl control;
    control.LimitText(20000);
    std::string rtf(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!control.StreamInText(rtf))
        return 0;
    static auto reference = gdi::CCairoDC::CreateInformation(gdi::DeviceMetrics::ForPaper(8.5, 11, 300, 0.25));
    gdi::CRecordingDC draw(gdi::DeviceMetrics::ForPaper(8.5, 11, 96, 0));
    richedit::FormatRange range;
    range.target = reference.get();
    range.draw = &draw;
    // The first byte picks a text width from 1 to 8 inches.
    int width = 1440 * (1 + data[0] % 8);
    range.rc = RECT{720, 720, 720 + width, 720 + 1440 * 3};
    int32_t cp = 0;
    for (int page = 0; cp < control.GetTextLength(); ++page) {
        range.cpMin = cp;
        int32_t next = control.FormatRangeCall(page % 2 == 0, &range);
        if (next <= cp || next > control.GetTextLength()) {
            std::fprintf(stderr, "format range did not move forward: %d to %d\n", cp, next);
            std::abort();
        }
        cp = next;
    }
    control.FormatRangeCall(false, nullptr);
    return 0;
}
