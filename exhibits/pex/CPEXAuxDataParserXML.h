#pragma once
// Fills a CPexAuxData from a parsed "auxdata.xml", reading the sections the flags ask for:
// 0x01 document fields, 0x02 OCR reference, 0x04 pages, 0x08 attachments, 0x10 transcript
// links, 0x20 annotations with the custom property definitions, 0x40 RTF reference; the key
// facts always. Entries of a list are its child elements only. A note's text is given back
// without the line end and three blanks the writer puts before it and the line end after it.
#include "platform/msxml/XmlDom.h"

class CPexAuxData;
class CPexAuxDataAnnotation;
class XMLDoc;

class CPEXAuxDataParserXML {
public:
    enum : unsigned long {
        eFields = 0x01,
        eOcr = 0x02,
        ePages = 0x04,
        eAttachments = 0x08,
        eLinks = 0x10,
        eAnnotations = 0x20,
        eRtf = 0x40,
    };

    virtual ~CPEXAuxDataParserXML() = default;

    // True when every section asked for was read; the record is filled in place.
    bool ReadAuxDataFromDOM(XMLDoc& doc, unsigned long flags, CPexAuxData* data) const;

    bool ReadAuxDataMeta(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const;
    bool ReadAuxDataOcr(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const;
    bool ReadAuxDataRTF(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const;
    bool ReadAuxDataPages(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const;
    bool ReadAuxDataAttachments(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const;
    bool ReadAuxDataLinks(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const;
    bool ReadAuxDataAnnotations(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const;
    bool ReadAnnotationIssues(const IXMLDOMNodePtr& annotationNode, const CPexAuxData& data,
                              CPexAuxDataAnnotation& annotation) const;
    bool ReadAuxDataCustProps(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const;
    bool ReadAuxDataKeyFacts(XMLDoc& doc, const IXMLDOMNodePtr& document, CPexAuxData& data) const;

    // A number as the C library's atol reads it, held to the 32-bit signed range.
    static int32_t ReadNumber(const char* text);
};
