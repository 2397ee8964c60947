// The definitions form of custom properties as a document's text. What reads is written and
// read again to the same text: the form reads back as it was written.
#include "fileutil/text/CWriterExXml.h"
#include "kestrindb/services/CustPropDefInfo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string Written(const CustPropDefInfos& defs)
{
    CXmlStringStream stream;
    if (!defs.WriteXML(&stream))
        std::abort();
    return stream.GetText();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0;
    CustPropDefInfos defs;
    if (!defs.ReadXML(text.c_str()))
        return 0;
    const std::string first = Written(defs);
    CustPropDefInfos back;
    if (!back.ReadXML(("<D>" + first + "</D>").c_str()) || back.size() != defs.size()) {
        std::fprintf(stderr, "CustPropDefinitionsXmlFuzz: the written form does not read:\n%s\n", first.c_str());
        std::abort();
    }
    const std::string second = Written(back);
    if (second != first) {
        std::fprintf(stderr, "CustPropDefinitionsXmlFuzz: [%s] reads back as [%s]\n", first.c_str(), second.c_str());
        std::abort();
    }
    return 0;
}
