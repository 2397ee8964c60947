// The relations form below a parsed document's root: every child of Relationships gives one
// relation of the definition, whatever its IDREF holds.
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/services/CustPropDefInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0;
    XMLDoc doc;
    if (!doc.loadXML(text.c_str()))
        return 0;
    CustPropDefInfo def;
    def.SetCustPropId(17);
    def.SetRelations({CustPropDefRelation(17, 5)});
    const bool read = ReadRelationsXML(&doc, doc.GetDocumentElement(), &def);
    if (read && def.GetRelations().empty())
        std::abort();
    for (const CustPropDefRelation& r : def.GetRelations())
        if (r.m_nCustPropId != 17 || r.m_nRelationshipId != 0)
            std::abort();
    return 0;
}
