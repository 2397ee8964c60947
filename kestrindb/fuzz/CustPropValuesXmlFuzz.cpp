// The values form of custom properties below a parsed document's root. Values that read are
// written and read again to the same text.
#include "fileutil/text/CWriterExXml.h"
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/properties/CustPropItem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The && keeps ReadXML from running on a document that did not parse, so false covers both a bad
// text and refused values.
bool Read(const std::string& text, CCustPropItems& items)
{
    XMLDoc doc;
    return doc.loadXML(text.c_str()) && items.ReadXML(&doc, doc.GetDocumentElement());
}
std::string Written(const CCustPropItems& items)
{
    CXmlStringStream stream;
    if (!items.WriteXML(&stream))
        std::abort();
    return stream.GetText();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // loadXML takes a C string and would see only the part before a NUL.
    if (text.find('\0') != std::string::npos)
        return 0;
    CCustPropItems items;
    if (!Read(text, items))
        return 0;
    // The texts are dropped; the calls are there to run ToString on whatever values were read.
    for (const auto& item : items)
        item->ToString();
    const std::string first = Written(items);
    CCustPropItems back;
    // The written values have no root of their own, so <D> supplies one for Read to look below.
    if (!Read("<D>" + first + "</D>", back) || back.size() != items.size()) {
        std::fprintf(stderr, "CustPropValuesXmlFuzz: the written form does not read:\n%s\n", first.c_str());
        std::abort();
    }
    const std::string second = Written(back);
    // Compared with the first writing, not the input, which may spell the same values differently.
    if (second != first) {
        std::fprintf(stderr, "CustPropValuesXmlFuzz: [%s] reads back as [%s]\n", first.c_str(), second.c_str());
        std::abort();
    }
    return 0;
}
