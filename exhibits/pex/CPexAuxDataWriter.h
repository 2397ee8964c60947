#pragma once
// Writes a CPexAuxData as "auxdata.xml": the document streamed section by section, each line
// ending in CR LF. Texts go through CWriterExXml's escaping, identifiers too (a GUID text passes
// unchanged; a quote or '<' in an id read from an outside file must not become markup).
#include "fileutil/text/CWriterExXml.h"
#include "platform/mfc/CString.h"

class CPexAuxData;

class CPexAuxDataWriter : public CWriterExXml {
public:
    // The whole document; false when either argument is null, or when the custom property
    // definitions fail to write (the document then ends there).
    virtual bool Write(const CPexAuxData* data, CXmlStream* stream) const;

    virtual bool WriteHeader(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WriteDocumentFields(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WriteOcr(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WritePageML(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WriteRTF(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WritePages(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WriteAttachments(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WriteLinks(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WriteAnnotations(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WriteCustomPropDefinitions(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WriteKeyFacts(const CPexAuxData& data, CXmlStream& stream) const;
    virtual bool WriteTrailer(const CPexAuxData& data, CXmlStream& stream) const;

    // The record into a file opened for binary writing (which the caller closes).
    bool WriteToFile(const CPexAuxData* data, FILE* file) const;
    // The record written to a new file at the path; false when it cannot be made or written.
    bool WriteToPath(const CPexAuxData& data, const char* path) const;

private:
    // An escaped value; an empty one writes nothing.
    void Text(CXmlStream& stream, const CString& value) const;
    void Element(CXmlStream& stream, const char* name, const CString& value) const;
    void FileElement(CXmlStream& stream, const char* indent, const CString& id, const CString& name) const;
};
