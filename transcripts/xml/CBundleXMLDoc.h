#pragma once
// The base of the bundle family of XML documents: the table of their DOCTYPE names and DTD
// files, new documents made from a skeleton with the DTD copied in as an internal subset, loads
// that read the DTD a file names and refuse a "Deprecated" document type, and the repair of a
// file whose DTD cannot be read: a copy in the object's own scratch folder with the DTD inline,
// loaded in its place. DTDs come from the program's DTD folder, or from the copies compiled into
// the program.
#include "fileutil/xml/CDtdXMLDoc.h"

#include <string>
#include <vector>

class CBundleXMLDoc : public CDtdXMLDoc {
public:
    explicit CBundleXMLDoc(int parserLevel = 1, bool freeThreaded = false);
    ~CBundleXMLDoc() override;

    // A skeleton holding one "%s", which receives the DOCTYPE of the name with its DTD inline
    // (nothing when the DTD cannot be had). Parsed from memory with the DTD folder as its base,
    // so no file is written; true when it loaded.
    bool CreateFromString(const char* format, const char* docTypeName);
    // A complete text that holds no "%s".
    bool CreateFromString(const char* text);
    // The skeleton's text as CreateFromString(format, name) parses it; empty without "%s".
    static std::string BuildDocumentText(const std::string& format, const std::string& docTypeName);
    // The DOM's own load from text: no DTD handling, the file name unchanged; false for an empty
    // text or when the text does not parse.
    bool LoadFromText(const char* text);

    // XMLDoc::Load with the DTD the file names read (repaired when it cannot be), then the
    // document kind from the DOCTYPE name; "Deprecated" (any case) fails, the DOM kept.
    bool Load(const char* fileName, bool preserveWhiteSpace = false) override;
    const CString& GetDocKind() const { return m_strDocKind; }
    // A reason naming an unreadable ".dtd" resource asks for the repair of the file.
    bool HandleReportError(long line, long position, long code, const CString& url, const CString& reason) override;

    // The folder the DTD files are installed in beside the program (the build copies them there
    // as well), and the one the case folders' DTDs are copied from.
    static constexpr const char* kDtdFolderName = "XML";
    // The folder of the DTD files beside the program ("xml" in any case, else "data", else
    // "html"), else the installation's share/tavrel-admin/XML, else the program's own folder;
    // ending with a separator.
    virtual std::string GetDtdFolder();
    static std::string FindDtdFolder();
    // Writes the document's file into the scratch folder with its DOCTYPE declaration (and only
    // that) replaced by the DOCTYPE of its kind with the DTD inline, and points the document at
    // the copy. The source is only read.
    virtual bool RewriteDocType();
    // The repaired text of a file's text; false when it holds no DOCTYPE.
    static bool RepairDocType(const std::string& source, std::string& repaired);
    // Where the first DOCTYPE declaration of a text starts and ends (one past its '>', quoted
    // text and the internal subset skipped), and the line holding the word "DOCTYPE"; false
    // when the word is missing. Without a declaration to delimit, start and end are the line's.
    static bool FindDocTypeDeclaration(const std::string& text, size_t& start, size_t& end, std::string& line);

    // The DTD file of a DOCTYPE name (any case), empty when the table has none.
    static std::string GetDtdFileName(const std::string& docTypeName);
    // "<!DOCTYPE %s [\n%s\n]>\n" with the name and its DTD text; empty when there is none.
    static std::string BuildInlineDocType(const std::string& docTypeName);
    // The same with the DTD text of a resource of type "DTD"; empty when it is missing or empty.
    static std::string BuildInlineDocTypeFromResource(unsigned id, const std::string& docTypeName);
    // The DTD text of a name: the DTD folder's file, else the copy compiled into the program.
    static bool ReadDtd(const std::string& docTypeName, std::string& text);

    // The files of the DTD table, one accessor each.
    static const char* GetPublishLogDtd() { return "PublishLog2002_04_17.dtd"; }
    static const char* GetTranscriptInfoDtd() { return "kstr2001_02_12.dtd"; }
    static const char* GetTranscriptDtd() { return "kstr2001_02_12.dtd"; }
    static const char* GetTranscriptListDtd() { return "transcript2001_09_12.dtd"; }
    static const char* GetReportResultDtd() { return "result2002_10_23.dtd"; }
    static const char* GetReportResult2001Dtd() { return "result2001_06_14.dtd"; }
    static const char* GetIssuesDtd() { return "Issue2001_09_12.dtd"; }
    static const char* GetBundleDtd() { return "bundle2003_07_25.dtd"; }
    static const char* GetBundleIndexDtd() { return "bundleindex2003_07_25.dtd"; }
    static const char* GetTranscriptLinkDataDtd() { return "transcriptlinkdata2003_07_25.dtd"; }
    static const char* GetSummariesDtd() { return "txSummaries2010_10_11.dtd"; }

    // The element views' helpers: a deep copy of the node outside the tree (null for none; a
    // failing DOM call raises CXmlDomError), a new lower-case GUID in the node's GUID
    // attribute, and the node's children of a name (false for no node or a refused selection).
    static IXMLDOMNodePtr CloneNode(const IXMLDOMNodePtr& node);
    bool NewGUID(const IXMLDOMNodePtr& node);
    static bool SelectChildNodes(const IXMLDOMNodePtr& node, const char* name, IXMLDOMNodeListPtr& out);
    // A new GUID's text: 36 lower-case hexadecimal digits in groups 8-4-4-4-12, no braces.
    static std::string NewGuidText();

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
