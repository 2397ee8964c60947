// Star annotation lines from outside (and annotation texts): a line that reads gives a record
// whose line, read again, gives the same numbers.
#include "fileutil/xml/CXmlNode.h"
#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "viewertechctrl/info/CStarAnnotation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The raw input serves as annotation text here, to be written out whatever it holds. Passing
    // it through c_str() ends it at the first zero byte, as in the load below.
    CStarAnnotation derived(1, 2, 3, 4, CString(text.c_str()));
    CString line;
    derived.ToXml(line);
    XMLDoc doc;
    if (!doc.loadXML(text.c_str()) || !doc.GetDocumentElement())
        return 0;
    CStarAnnotation record;
    try {
        record.ReadXml(CXmlNode(doc.GetDocumentElement()));
    } catch (const CCXException&) {
        // Refusing a line from outside is an accepted outcome.
        return 0;
    }
    record.ToXml(line);
    XMLDoc again;
    Check(again.loadXML(line) && again.GetDocumentElement(), "a written line does not load");
    CStarAnnotation back;
    // Unlike the first read, this one has no handler: an exception over a line the record itself
    // wrote escapes and ends the run as a failure.
    back.ReadXml(CXmlNode(again.GetDocumentElement()));
    Check(back.GetStartPos() == record.GetStartPos() && back.GetEndPos() == record.GetEndPos() &&
              back.GetUser() == record.GetUser() && back.GetData() == record.GetData(),
          "the numbers change on a round trip");
    return 0;
}
