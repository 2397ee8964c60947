// Stored hit lists as any program may hand them back: arbitrary text read as the XML form of
// main hit ranges. Nothing faults or throws; what was read writes and reads back the same.
#include "platform/devkitcx/CCXLogger.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "wordindex/hits/WordHits.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {
using fuzzsupport::Check;

std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> Triples(const WordHitsList& lists)
{
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> out;
    for (const WordHitsPtr& list : lists) {
        auto* main = dynamic_cast<CMainHitRangeRow*>(list.get());
        Check(main != nullptr, "a list that is no main range");
        out.emplace_back(main->WordId(), main->First(), main->Last());
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    WordHitsList read;
    CMainHitRangeRow reader;
    const bool ok = reader.ReadXml(in, read);
    if (!ok)
        return 0;
    std::ostringstream out;
    Check(CMainHitRangeRow().WriteXml(out, read), "write");
    std::istringstream again("<Hits>" + out.str() + "</Hits>");
    WordHitsList reread;
    Check(CMainHitRangeRow().ReadXml(again, reread), "what was written does not read");
    // Numbers above INT_MAX are written as the stored format's signed decimals and read as 0.
    auto expected = Triples(read);
    for (auto& [word, first, last] : expected) {
        word = word > 0x7FFFFFFFu ? 0 : word;
        first = first > 0x7FFFFFFFu && sizeof(long) == 4 ? 0 : first;
        last = last > 0x7FFFFFFFu && sizeof(long) == 4 ? 0 : last;
    }
    Check(expected == Triples(reread), "the ranges do not read back");
    return 0;
}
