// Page information from outside: a PageML file through the page information and the page list,
// and the page information built from the list. Reads end with pages or a clean failure, ranges
// beyond the file's bound are refused, and the lookups answer.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "viewertechctrl/info/CViewerTechPageInfo.h"
#include "viewertechctrl/info/CViewerTechPageList.h"
#include "viewertechctrl/binding/VTText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
using fuzzsupport::Check;

void Query(const CViewerTechPageInfo& info, uint32_t bound)
{
    for (const SPageRecord& r : info.GetPageRecords())
        Check(r.start < r.end && r.end <= bound, "a record outside its bound");
    for (uint32_t p : {0u, 1u, 50u, 3000u, 0xFFFFFFFFu}) {
        (void)info.GetPage(p);
        (void)info.IsPositionInText(p, true);
        (void)info.IsPositionInText(p, false);
    }
    (void)info.GetMaxPage();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::InputFile("input.xml", data, size);
    const uint32_t bound = VTPageMLPositionBound(size);
    {
        CViewerTechPageInfo info;
        if (info.Open(path, false))
            Query(info, bound);
    }
    {
        CViewerTechPageList list;
        try {
            list.Load(path);
        } catch (const CXmlDomError&) {
        }
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            const SPageBlocks& record = list.GetRecord(i);
            for (const auto* ranges : {&record.first, &record.second, &record.third})
                for (const SPositionRange& r : *ranges)
                    Check(r.start <= bound && r.end <= bound, "a range outside its bound");
            (void)list.GetFirstPosition(record.ordinal);
            (void)list.GetLastPosition(record.ordinal);
        }
        (void)list.FindPage(10);
        CViewerTechPageInfo fromList;
        fromList.OpenFromPageList(list);
        Query(fromList, bound);
    }
    std::remove(path.c_str());
    return 0;
}
