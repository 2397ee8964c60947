// The key fact list of an XML document. A load either takes every child element of the document
// element or stops at the first fault with the key facts before it kept; every loaded key fact
// copies into an equal one.
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/annotations/KeyFactData.h"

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
    size_t elements = 0;
    if (IXMLDOMNodePtr root = doc.GetDocumentElement()) {
        IXMLDOMNodeListPtr children = root->childNodes();
        for (long i = 0; i < children->length(); ++i)
            elements += children->item(i)->nodeType() == NODE_ELEMENT;
    }
    std::vector<CKeyFactData> facts(1);
    const bool loaded = CKeyFactData::LoadFromXml(facts, doc, nullptr);
    if (facts.size() - 1 > elements || (loaded && facts.size() - 1 != elements)) {
        std::fprintf(stderr, "KeyFactXmlFuzz: %zu key facts of %zu elements (%d)\n", facts.size() - 1, elements,
                     loaded);
        std::abort();
    }
    for (const CKeyFactData& fact : facts) {
        const CKeyFactData copy(fact);
        if (!(copy == fact) || copy.GetSourceIds() != fact.GetSourceIds() ||
            copy.GetIssues().size() != fact.GetIssues().size() ||
            copy.GetCharacters().GetSize() != fact.GetCharacters().GetSize())
            std::abort();
        CString message;
        fact.Validate(message);
        fact.GetDateRangeText();
    }
    return 0;
}
