// "auxdata.xml" from anywhere, read with the sections the callers ask for (-1, 1 and 5). A read
// never leaves a record whose counts and arrays disagree, whose document-page ranges overlap or
// miss their total, and every record read writes and copies.
#include "exhibits/pex/CPEXAuxDataParserXML.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CPexAuxDataWriter.h"
#include "fileutil/xml/XMLDoc.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
using fuzzsupport::Check;

void CheckRecord(const CPexAuxData& data)
{
    Check(data.m_nPageCount == data.m_ppPages.size(), "page count");
    Check(data.m_nAttachmentCount == data.m_ppAttachments.size(), "attachment count");
    Check(data.m_nLinkCount == data.m_ppLinks.size(), "link count");
    Check(data.m_nAnnotationCount == data.m_ppAnnotations.size(), "annotation count");
    uint64_t next = 0;
    for (const auto& [first, range] : data.m_mapDocumentPages) {
        Check(first == next, "document page ranges follow each other");
        Check(range.nPages > 0 && range.pPage, "an empty range");
        next = static_cast<uint64_t>(first) + range.nPages;
    }
    Check(next == data.m_nDocumentPageCount, "document page total");
    for (uint32_t i = 0; i < data.m_nAnnotationCount; ++i)
        Check(data.GetAnnotation(i)->m_nIssueCount == data.GetAnnotation(i)->m_ppIssues.size(), "issue count");
    CXmlStringStream stream;
    Check(CPexAuxDataWriter().Write(&data, &stream), "write");
    const CPexAuxData copy(data);
    Check(copy.m_nDocumentPageCount == data.m_nDocumentPageCount, "copied total");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    XMLDoc doc;
    if (!doc.CreateXmlParser())
        return 0;
    doc.GetDocument()->preserveWhiteSpace = true;
    doc.GetDocument()->loadXML(text);
    for (unsigned long flags : {static_cast<unsigned long>(-1), 1ul, 5ul}) {
        CPexAuxData data;
        CPEXAuxDataParserXML().ReadAuxDataFromDOM(doc, flags, &data);
        CheckRecord(data);
    }
    return 0;
}
