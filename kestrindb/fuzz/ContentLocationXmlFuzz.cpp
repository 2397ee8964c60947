// The XML form of a content location under a parsed document. A location either loads or is
// refused with the location's own error; a loaded one written again loads back the same.
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/core/ContentLocation.h"
#include "platform/devkitcx/CCXException.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    XMLDoc doc;
    if (!doc.loadXML(text.c_str()))
        return 0;
    CContentLocation location;
    try {
        location.Load(doc.GetDocumentElement());
    } catch (const CCXException& e) {
        if (e.Text() != "The XML node did not have a valid hilite")
            std::abort();
        return 0;
    }
    CString xml("<A>");
    location.ToXml(xml);
    xml += "</A>";
    XMLDoc written;
    CContentLocation back;
    if (!written.loadXML(xml.GetString()))
        std::abort();
    back.Load(written.GetDocumentElement());
    // What was written is canonical: the main text of a location without a Location child is
    // all zero, so compare through the written form.
    CString again;
    back.ToXml(again);
    if (!(again.str() == xml.str().substr(3, xml.str().size() - 7))) {
        std::fprintf(stderr, "ContentLocationXmlFuzz: [%s] does not load back\n", text.c_str());
        std::abort();
    }
    return 0;
}
