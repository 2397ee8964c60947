#pragma once
// The base of the bundle family of XML documents: the table of their DOCTYPE names and DTD
// files, new documents made from a skeleton with the DTD copied in as an internal subset, and
// loads that refuse a "Deprecated" document type. DTDs come from the program's DTD folder, or
// from the copies compiled into the program; the parser never fetches one itself.
#include "fileutil/xml/XMLDoc.h"

#include <string>
#include <vector>

class CBundleXMLDoc : public XMLDoc {
public:
    explicit CBundleXMLDoc(int parserLevel = 1, bool freeThreaded = false) : XMLDoc(parserLevel, freeThreaded) {}

    // A skeleton holding one "%s", which receives the DOCTYPE of the name with its DTD inline
    // (nothing when the DTD cannot be had). Parsed from memory; true when it loaded.
    bool CreateFromString(const char* format, const char* docTypeName);
    // A complete text that holds no "%s".
    bool CreateFromString(const char* text);
    // The skeleton's text as CreateFromString(format, name) parses it; empty without "%s".
    static std::string BuildDocumentText(const std::string& format, const std::string& docTypeName);

    // XMLDoc::Load, then the document kind from the DOCTYPE name; "Deprecated" (any case) fails.
    bool Load(const char* fileName, bool preserveWhiteSpace = false) override;
    const CString& GetDocKind() const { return m_strDocKind; }

    // The folder the DTD files are installed in beside the program (the build copies them there
    // as well), and the one the case folders' DTDs are copied from.
    static constexpr const char* kDtdFolderName = "XML";
    // The folder of the DTD files beside the program (kDtdFolderName, else "data", else "html"),
    // else the installation's share/tavrel-admin/XML, else the program's own folder; ending
    // with a separator.
    virtual std::string GetDtdFolder();
    static std::string FindDtdFolder();
    // The DTD file of a DOCTYPE name (any case), empty when the table has none.
    static std::string GetDtdFileName(const std::string& docTypeName);
    // "<!DOCTYPE %s [\n%s\n]>\n" with the name and its DTD text; empty when there is none.
    static std::string BuildInlineDocType(const std::string& docTypeName);
    // The DTD text of a name: the DTD folder's file, else the copy compiled into the program.
    static bool ReadDtd(const std::string& docTypeName, std::string& text);

    // Writes the document to the path through a temporary file beside it and a rename, with
    // CR LF line ends, so a crash never leaves half a file.
    bool SaveAtomic(const char* fileName);

protected:
    CString m_strDocKind;
};

// A new object of the element kind over a deep copy of the element at the index, in the same
// document, so that changes to the copy leave the list alone; null outside the list.
template <class T>
T* NewCopyOfElementAt(const IXMLDOMDocumentPtr& doc, const std::vector<IXMLDOMNodePtr>& elements, int index)
{
    if (index < 0 || index >= static_cast<int>(elements.size()))
        return nullptr;
    return new T(doc, elements[static_cast<size_t>(index)]->cloneNode(true));
}

// The output sink of the XML writers.
class CXmlStore {
public:
    virtual ~CXmlStore() = default;
    // True when every byte was written.
    virtual bool Write(const char* data, size_t length) = 0;
    virtual bool WriteString(const char* text) = 0;
    virtual bool PutChar(int c) = 0;
};

// A CXmlStore over a C file that its caller opens and closes.
class CXmlFileStore : public CXmlStore {
public:
    explicit CXmlFileStore(FILE* file) : m_file(file) {}
    bool Write(const char* data, size_t length) override;
    bool WriteString(const char* text) override;
    bool PutChar(int c) override;

private:
    FILE* m_file;
};
