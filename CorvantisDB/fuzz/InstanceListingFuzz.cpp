// The output of the instance listing tool, as printed by whatever answers on the network.
// Every name found is non-empty, trimmed, free of line breaks and of the header, and no two
// names are equal without regard to case.
#include "CorvantisDB/creation/CSQLServerInstanceFinder.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString output(std::string(reinterpret_cast<const char*>(data), size));
    CStringArray found;
    ParseInstanceListing(output, "\r\n", "servers:", found);
    for (size_t i = 0; i < found.size(); ++i) {
        const CString& name = found[i];
        Check(!name.IsEmpty(), "empty name", name.GetString());
        Check(name.FindOneOf("\r\n") < 0, "line break in a name", name.GetString());
        CString trimmed = name;
        trimmed.Trim();
        Check(trimmed == name, "untrimmed name", name.GetString());
        CString lower = name;
        lower.MakeLower();
        Check(lower.Find("servers:") < 0, "header kept", name.GetString());
        for (size_t j = 0; j < i; ++j)
            Check(found[j].CompareNoCase(name) != 0, "duplicate", name.GetString());
    }
    return 0;
}
