#pragma once
// One DOM document: made at parser level 1 or 3, loaded synchronously from a file (parse errors
// logged with line and position) or from text, saved, searched, transformed with XSL style
// sheets; and the system's own escaping of text for XML.
#include "platform/mfc/CString.h"
#include "platform/msxml/Stream.h"
#include "platform/msxml/XmlDom.h"
#include "platform/msxml/XslTransform.h"

#include <forward_list>
#include <utility>

// A date stored as the numeric attributes Year, Month, Day (and Hour, Minute, Second); valid
// when the numbers make a date between the years 100 and 9999.
struct CXmlDate {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool valid = false;
    void CheckValid();
};

// The named text parameters of a transform; AddParam puts a pair at the front.
class CXslParamList {
public:
    void AddParam(const char* name, const char* value);
    void AddParam(const char* name, unsigned value);
    void AddParam(const char* name, bool value);
    const std::forward_list<std::pair<CString, CString>>& Items() const { return m_items; }

private:
    std::forward_list<std::pair<CString, CString>> m_items;
};

class XMLDoc {
public:
    explicit XMLDoc(int parserLevel = 1, bool freeThreaded = false);
    virtual ~XMLDoc() = default;
    XMLDoc(const XMLDoc&) = delete;
    XMLDoc& operator=(const XMLDoc&) = delete;

    bool CreateXmlParser();
    virtual bool Load(const char* fileName, bool preserveWhiteSpace = false);
    virtual bool loadXML(const char* text);
    virtual CString GetDocTypeName();
    virtual CString OnDocType(const IXMLDOMDocumentTypePtr& docType, const CString& name);
    virtual HRESULT LoadDocumentSync(const char* fileName);
    virtual HRESULT CheckParseError();
    virtual HRESULT ReportParseError(const IXMLDOMParseErrorPtr& error);
    virtual bool HandleReportError(long line, long position, long code, const CString& url, const CString& reason);

    bool GetPreserveWhitespace() const;
    HRESULT PutPreserveWhitespace(bool preserve);
    CString GetParseErrorText() const;
    const CString& GetLastError() const { return m_strLastError; }
    const CString& GetFileName() const { return m_strFileName; }

    bool Save();
    bool SaveAs(const char* fileName);
    CString GetXml();
    CString XmlAndHResult(long& hr);

    IXMLDOMDocumentPtr GetDocument() const { return m_pDoc; }
    IXMLDOMElementPtr GetDocumentElement() const;
    IXMLDOMNodeListPtr GetDocumentChildNodes() const;
    IXMLDOMNodePtr FindDocumentChildNode(const char* name, int index) const;
    IXMLDOMNodePtr NodeFromID(const char* id) const;
    void Normalize();
    IXMLDOMNodePtr CreateNode(int nodeType, const char* name);
    void SetAttribute(const IXMLDOMNodePtr& node, const char* name, const char* value);
    bool PutAttributeValue(const IXMLDOMNodePtr& node, const char* name, const char* value);
    void AppendNewLine(const IXMLDOMNodePtr& node);
    void AppendIndent(const IXMLDOMNodePtr& node, int count);

    // Run on the style-sheet document: both documents must be of parser level 3.
    bool Transform(XMLDoc* input, const IStreamPtr& output, const CXslParamList& params);
    bool TransformToString(XMLDoc* input, CString& out, const CXslParamList& params);

    static CString GetNodeName(const IXMLDOMNodePtr& node);
    static CString GetNodeText(const IXMLDOMNodePtr& node);
    static void PutNodeText(const IXMLDOMNodePtr& node, const char* text);
    static CString GetTextContent(const IXMLDOMNodePtr& node);
    static IXMLDOMNodeListPtr GetChildNodes(const IXMLDOMNodePtr& node);
    static IXMLDOMNodePtr FindChildNode(const IXMLDOMNodePtr& node, const char* name, int index);
    static IXMLDOMNodeListPtr SelectNodes(const IXMLDOMNodePtr& node, const char* xpath);
    static CString GetAttributeValue(const IXMLDOMNodePtr& node, const char* name);
    static bool HasAttribute(const IXMLDOMNodePtr& node, const char* name);
    static int GetAttributeCount(const IXMLDOMNamedNodeMapPtr& attributes);
    // Throw CCXException when the map or the attribute is missing.
    static int GetAttributeInt(const IXMLDOMNamedNodeMapPtr& attributes, const char* name);
    static void GetAttributeString(CString& out, const IXMLDOMNamedNodeMapPtr& attributes, const char* name);
    static void GetNodeDate(CXmlDate& out, const IXMLDOMNodePtr& node, bool withTime);

protected:
    IXMLDOMDocumentPtr m_pDoc;
    CString m_strFileName;
    bool m_bReload = false;
    CString m_strLastError;
    int m_eParserLevel;
    bool m_bFreeThreaded;
};

// The stream that writes a transform's output straight into a file.
class CXmlFileOutputStream : public IStream {
public:
    ~CXmlFileOutputStream() override;
    bool Open(const CString& fileName);
    // A write that does not reach the file whole answers STG_E_MEDIUMFULL (no room) or
    // STG_E_WRITEFAULT, with written the bytes that did.
    HRESULT Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT Read(void*, ULONG, ULONG*) override { return E_UNEXPECTED; }
    HRESULT Seek(LONGLONG, int, ULONGLONG*) override { return E_UNEXPECTED; }
    HRESULT SetSize(ULONGLONG) override { return E_UNEXPECTED; }
    HRESULT CopyTo(IStream*, ULONGLONG, ULONGLONG*, ULONGLONG*) override { return E_UNEXPECTED; }
    HRESULT Commit(DWORD) override { return E_UNEXPECTED; }
    HRESULT Revert() override { return E_UNEXPECTED; }
    HRESULT LockRegion(ULONGLONG, ULONGLONG, DWORD) override { return E_UNEXPECTED; }
    HRESULT UnlockRegion(ULONGLONG, ULONGLONG, DWORD) override { return E_UNEXPECTED; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_UNEXPECTED; }
    HRESULT Clone(std::shared_ptr<IStream>*) override { return E_UNEXPECTED; }

private:
    FILE* m_file = nullptr;
};

// Null when the file cannot be opened.
IStreamPtr CreateXmlFileOutputStream(const CString& fileName);

CString EscapeXmlText(const CString& text);
CString EscapeXmlTextLatin1(const CString& text);
CString UnescapeXmlText(const CString& text);
