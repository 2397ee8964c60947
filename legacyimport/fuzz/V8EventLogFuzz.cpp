// A version 8 case event log: any bytes read back as one event per whole 8-byte record, each a
// known event number, and the position answered is the end of the last whole record.
#include "legacyimport/v8/LEventLog.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::InputFile("case.log", data, size);
    QVFC::LEventLog log(path.c_str());
    log.Open(QVFC::LEventLog::modeRead, 0);
    std::vector<QVFC::SV8Event> events;
    uint32_t start = size > 0 ? data[0] % 16 : 0;
    uint32_t end = log.ReadEvents(start, events);
    size_t whole = size > start ? (size - start) / 8 : 0;
    if (events.size() != whole || end != (size > start ? start + whole * 8 : start))
        std::abort();
    for (const auto& event : events)
        if (event.m_event < 0 || event.m_event >= QVFC::kV8EventCount)
            std::abort();
    log.Close();
    return 0;
}
