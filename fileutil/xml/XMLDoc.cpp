/*
 * Wraps a DOM document that is created on first need, and loads, edits, saves and transforms it. A
 * file load goes through LoadDocumentSync and CheckParseError, which records the parser's reason
 * in m_strLastError and may lead to one reload under a changed file name. The static helpers work
 * on nodes alone and mostly turn a null node into an empty answer, while the integer, string and
 * date readers raise an exception. The rest covers an output stream for transforms and the
 * escaping of text in both directions.
 */
#include "fileutil/xml/XMLDoc.h"

#include "fileutil/text/CWriterExXml.h"
#include "fileutil/text/XUtf.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/Windows1252.h"
#include "platform/win/XOSPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// One code point of UTF-8 text; a byte that starts no valid sequence is read as Windows-1252.
char32_t NextCodePoint(const std::string& text, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes 0x80 to 0xC1 start no valid sequence and get length 0. The test for 3 also catches
    // 0xF5 and above, which the next statement sets back to 0.
    int length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (c >= 0xF5)
        length = 0;
    if (length && i + length <= text.size()) {
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For E2 82 AC the value goes from 2 to 0x82 to 0x20AC, the euro sign.
        char32_t cp = c & (0x3F >> (length - 1));
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms, surrogates and values above 0x10FFFF. Two-byte sequences need no
        // range check because the lead bytes 0xC0 and 0xC1 were already excluded.
        bool minimal = (length == 3 && cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) ||
                       (length == 4 && cp >= 0x10000 && cp <= 0x10FFFF) || length == 2;
        if (ok && minimal) {
            i += length;
            return cp;
        }
    }
    // Only one byte is consumed after a failed sequence, so the bytes after it are tried afresh.
    // The index moves on in every case, which ends the loop in Escape.
    ++i;
    return Windows1252ToCodePoint(c);
}

CString Escape(const CString& text, bool keepLatin1)
{
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();)
        CWriterExXml::AppendEscaped(out, NextCodePoint(in, i), CWriterExXml::Whitespace::Kept, keepLatin1);
    return CString(out);
}

void LogParserLevelFailure(int level)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPPErrorF("Failed to create xml parser m_eParserLevel = %d Error = %d", level, 0);
}

void ThrowAttributeMissing(const char* name)
{
    char text[512];
    // A very long name is cut to fit the buffer; snprintf still ends the text with a zero.
    std::snprintf(text, sizeof text, "XML attribute %s not found.", name ? name : "");
    ThrowCXExceptionFn(1, text, __FILE__, __LINE__, "%s", "");
}

} // namespace

void CXmlDate::CheckValid()
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is checked before it indexes the table, and the order of the conditions keeps that
    // so. 29 February passes in 2024 and 2000 (28 + 1) but not in 1900, which is divisible by 100
    // and not by 400.
    valid = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                 day <= days[month - 1] + (month == 2 && leap ? 1 : 0) && hour >= 0 &&
                 hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// ---- parameters -------------------------------------------------------------------------------

void CXslParamList::AddParam(const char* name, const char* value)
{
    // New entries go to the front, so the list runs from the newest to the oldest.
    m_items.emplace_front(CString(name), CString(value));
}

void CXslParamList::AddParam(const char* name, unsigned value)
{
    CString text;
    text.Format("%u", value);
    m_items.emplace_front(CString(name), text);
}

void CXslParamList::AddParam(const char* name, bool value)
{
    m_items.emplace_front(CString(name), CString(value ? "1" : "0"));
}

// ---- XMLDoc -----------------------------------------------------------------------------------

XMLDoc::XMLDoc(int parserLevel, bool freeThreaded) : m_eParserLevel(parserLevel), m_bFreeThreaded(freeThreaded) {}

bool XMLDoc::CreateXmlParser()
{
    // The level is checked only when the DOM is first made; later calls keep the existing document
    // and just switch validation off again.
    if (!m_pDoc) {
        if (m_eParserLevel != 1 && m_eParserLevel != 3) {
            LogParserLevelFailure(m_eParserLevel);
            return false;
        }
        m_pDoc = IXMLDOMDocument::Create();
    }
    m_pDoc->validateOnParse = false;
    return true;
}

bool XMLDoc::Load(const char* fileName, bool preserveWhiteSpace)
{
    if (!CreateXmlParser())
        return false;
    PutPreserveWhitespace(preserveWhiteSpace);
    // The name is stored before the load, because a reload reads m_strFileName. It stays set when
    // the load fails.
    m_strFileName = fileName ? fileName : "";
    HRESULT hr = LoadDocumentSync(fileName);
    if (hr < 0) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLogPPErrorF("LoadDocumentSync failed: %0xd", static_cast<unsigned>(hr));
        return false;
    }
    return true;
}

HRESULT XMLDoc::LoadDocumentSync(const char* fileName)
{
    if (!m_pDoc) {
        CXLOG_REPORT(CXLOG_ERROR, "No document.");
        return E_FAIL;
    }
    m_pDoc->async = false;
    // A reload asked for serves the load in progress only.
    m_bReload = false;
    auto load = [this](const CString& name) {
        std::string os;
        XOSPath(name.str(), os);
        m_pDoc->load(os, name.str());
    };
    load(CString(fileName ? fileName : ""));
    HRESULT hr = CheckParseError();
    if (m_bReload) {
        // The reload takes the stored name and not the argument, since handling the first error
        // may have pointed the document at another file, as CDtdXMLDoc::WriteRepairedCopy does.
        load(m_strFileName);
        hr = CheckParseError();
        // The flag is not cleared between the two loads. If it is still set here, the file
        // m_strFileName names is deleted, whether or not the second load succeeded, so by then the
        // name must be that of a disposable copy.
        if (m_bReload) {
            std::string os;
            if (XOSPath(m_strFileName.str(), os) && !os.empty())
                ::unlink(os.c_str());
        }
        m_bReload = false;
    }
    return hr;
}

HRESULT XMLDoc::CheckParseError()
{
    if (!m_pDoc)
        return E_FAIL;
    IXMLDOMParseErrorPtr error = m_pDoc->parseError();
    if (!error)
        return E_FAIL;
    if (error->errorCode != 0)
        ReportParseError(error);
    // The answer is the parser's own code, 0 for a good document; the E_FAIL from ReportParseError
    // is not passed on.
    return error->errorCode;
}

HRESULT XMLDoc::ReportParseError(const IXMLDOMParseErrorPtr& error)
{
    if (error)
        HandleReportError(error->line, error->linepos, error->errorCode, CString(error->url), CString(error->reason));
    return E_FAIL;
}

bool XMLDoc::HandleReportError(long line, long position, long code, const CString& url, const CString& reason)
{
    (void)code;
    // An error without a line number is not logged here, but its reason is still kept for
    // GetParseErrorText.
    if (line > 0 && CXLogEnabled(CXLOG_ERROR)) {
        CString text;
        text.Format("Error on line %ld, position %ld in \"%s\".\n", line, position, url.GetString());
        CXLOG_REPORT(CXLOG_ERROR, text.str());
    }
    m_strLastError = reason;
    return true;
}

bool XMLDoc::loadXML(const char* text)
{
    if (!CreateXmlParser()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to create XML parser");
        return false;
    }
    m_pDoc->preserveWhiteSpace = true;
    HRESULT hr = m_pDoc->loadXML(text ? text : "");
    if (hr < 0 && CXLogEnabled(CXLOG_ERROR))
        CXLogPPErrorF("raw_loadXML: %d : %d", 0, hr);
    // Text that is not well-formed leaves an empty document: that is a failure to load.
    if (hr == S_FALSE) {
        IXMLDOMParseErrorPtr error = m_pDoc->parseError();
        m_strLastError = error ? CString(error->reason) : CString();
        if (CXLogEnabled(CXLOG_ERROR) && error)
            CXLogPPErrorF("loadXML: the text is not well-formed (line %ld, position %ld): %s", error->line,
                          error->linepos, error->reason.c_str());
        return false;
    }
    // S_FALSE is 1 and would pass this test, which is why it is handled on its own above.
    return hr >= 0;
}

bool XMLDoc::GetPreserveWhitespace() const
{
    return m_pDoc ? m_pDoc->preserveWhiteSpace : true;
}

HRESULT XMLDoc::PutPreserveWhitespace(bool preserve)
{
    if (!m_pDoc)
        return E_FAIL;
    m_pDoc->preserveWhiteSpace = preserve;
    return S_OK;
}

CString XMLDoc::GetDocTypeName()
{
    if (!m_pDoc)
        return CString();
    IXMLDOMDocumentTypePtr docType = m_pDoc->doctype();
    if (!docType)
        return CString();
    return OnDocType(docType, CString(docType->name()));
}

CString XMLDoc::OnDocType(const IXMLDOMDocumentTypePtr&, const CString& name)
{
    return name;
}

CString XMLDoc::GetParseErrorText() const
{
    CString text = m_strLastError;
    text.Trim();
    CString lower = text;
    // The search runs on a lower-case copy so that the message matches in any case, while other
    // messages are returned with their own capitals.
    lower.MakeLower();
    if (lower.Find("the process cannot access the file because it is being used by another process") >= 0)
        return CString("The file is locked. For example, someone else may be importing the file at the same time.");
    return text;
}

bool XMLDoc::Save()
{
    if (!m_pDoc || m_strFileName.IsEmpty())
        return false;
    std::string os;
    // The conditions run from left to right, so nothing is saved unless the name converts to a
    // non-empty path. Any result other than S_OK counts as a failure, including positive ones.
    return XOSPath(m_strFileName.str(), os) && !os.empty() && m_pDoc->save(os) == S_OK;
}

bool XMLDoc::SaveAs(const char* fileName)
{
    if (!m_pDoc)
        return false;
    // The new name replaces the old one before the save is tried, so after a failure a later Save
    // still goes to the new name.
    m_strFileName = fileName ? fileName : "";
    return Save();
}

CString XMLDoc::GetXml()
{
    long hr = 0;
    return XmlAndHResult(hr);
}

CString XMLDoc::XmlAndHResult(long& hr)
{
    // The value 1 stays when there is no document. S_OK is set only once the text has been
    // produced, and a DOM error puts its own code here, so callers can tell an empty text from a
    // failure.
    hr = 1;
    if (!m_pDoc) {
        CXLOG_REPORT(CXLOG_ERROR, "m_pDoc not initialized");
        return CString();
    }
    try {
        CString text(m_pDoc->xml());
        hr = S_OK;
        return text;
    } catch (const CXmlDomError& e) {
        hr = e.Error();
        if (CXLogEnabled(CXLOG_ERROR))
            CXLogPPErrorF("XmlAndHResult Failed: HRESULT = %0xd: %s", static_cast<unsigned>(e.Error()), e.what());
        return CString();
    }
}

IXMLDOMElementPtr XMLDoc::GetDocumentElement() const
{
    return m_pDoc ? m_pDoc->documentElement() : nullptr;
}

IXMLDOMNodeListPtr XMLDoc::GetDocumentChildNodes() const
{
    IXMLDOMElementPtr root = GetDocumentElement();
    return root ? root->childNodes() : nullptr;
}

IXMLDOMNodePtr XMLDoc::FindDocumentChildNode(const char* name, int index) const
{
    return FindChildNode(GetDocumentElement(), name, index);
}

IXMLDOMNodePtr XMLDoc::NodeFromID(const char* id) const
{
    return m_pDoc ? m_pDoc->nodeFromID(id ? id : "") : nullptr;
}

void XMLDoc::Normalize()
{
    if (IXMLDOMElementPtr root = GetDocumentElement())
        root->normalize();
}

IXMLDOMNodePtr XMLDoc::CreateNode(int nodeType, const char* name)
{
    if (!CreateXmlParser())
        return nullptr;
    // The new node belongs to this document but has no place in the tree until the caller appends
    // it.
    return m_pDoc->createNode(nodeType, name ? name : "", "");
}

void XMLDoc::SetAttribute(const IXMLDOMNodePtr& node, const char* name, const char* value)
{
    IXMLDOMNamedNodeMapPtr attributes = node ? node->attributes() : nullptr;
    if (!attributes || !CreateXmlParser())
        return;
    IXMLDOMNodePtr attribute = m_pDoc->createAttribute(name ? name : "");
    attribute->put_nodeValue(value ? value : "");
    // setNamedItem replaces an attribute of the same name, so setting one twice leaves the last
    // value and no duplicate.
    attributes->setNamedItem(attribute);
}

bool XMLDoc::PutAttributeValue(const IXMLDOMNodePtr& node, const char* name, const char* value)
{
    IXMLDOMNamedNodeMapPtr attributes = node ? node->attributes() : nullptr;
    if (!attributes)
        return false;
    std::string wanted = name ? name : "";
    // An existing attribute is changed in place, so its node and its position stay as they were.
    // The document is needed only when the attribute has to be made, and unlike SetAttribute this
    // method does not create one.
    for (long i = 0; i < attributes->length(); ++i) {
        IXMLDOMNodePtr attribute = attributes->item(i);
        if (attribute->nodeName() != wanted)
            continue;
        try {
            attribute->put_nodeValue(value ? value : "");
        } catch (const CXmlDomError&) {
            CXLOG_REPORT(CXLOG_DEBUG, "XMLDoc::PutAttributeValue() error");
            return false;
        }
        return true;
    }
    if (!m_pDoc)
        return false;
    IXMLDOMNodePtr attribute = m_pDoc->createAttribute(wanted);
    attribute->put_nodeValue(value ? value : "");
    attributes->setNamedItem(attribute);
    return true;
}

void XMLDoc::AppendNewLine(const IXMLDOMNodePtr& node)
{
    if (node && CreateXmlParser())
        node->appendChild(m_pDoc->createTextNode("\r"));
}

void XMLDoc::AppendIndent(const IXMLDOMNodePtr& node, int count)
{
    // A negative count is taken as 0; converted directly to size_t it would ask for an enormous
    // string.
    if (node && CreateXmlParser())
        node->appendChild(m_pDoc->createTextNode(std::string(count > 0 ? static_cast<size_t>(count) : 0, ' ')));
}

bool XMLDoc::Transform(XMLDoc* input, const IStreamPtr& output, const CXslParamList& params)
{
    // Both documents must have been made with parser level 3. This document is the stylesheet and
    // the input document is the source.
    if (!m_pDoc || !input || !input->m_pDoc || m_eParserLevel != 3 || input->m_eParserLevel != 3 || !output)
        return false;
    IXSLTemplate xslTemplate;
    if (xslTemplate.putref_stylesheet(m_pDoc) < 0)
        return false;
    IXSLProcessorPtr processor = xslTemplate.createProcessor();
    if (!processor || processor->put_input(input->m_pDoc) < 0 || processor->put_output(output) < 0)
        return false;
    // One refused parameter ends the call before the transform runs, so nothing has been written
    // by it.
    for (const auto& [name, value] : params.Items())
        if (processor->addParameter(name.str(), value.str(), "") < 0)
            return false;
    return processor->transform() >= 0;
}

bool XMLDoc::TransformToString(XMLDoc* input, CString& out, const CXslParamList& params)
{
    auto stream = std::make_shared<CMemoryStream>();
    if (!Transform(input, stream, params))
        return false;
    ULONGLONG length = 0;
    // A seek of 0 from the current position moves nothing and reports where writing stopped, which
    // is the length of the output. If the seek fails, the stream's whole data is used.
    if (stream->Seek(0, STREAM_SEEK_CUR, &length) < 0)
        length = stream->Data().size();
    std::string bytes = stream->Data().substr(0, static_cast<size_t>(length));
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::string text;
        // The two bytes of the UTF-16 mark are skipped and the rest is counted in 16-bit units: 10
        // bytes give (10 - 2) / 2 = 4 units.
        Utf16LeToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, (bytes.size() - 2) / 2, text);
        bytes = text;
    } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // The UTF-8 byte order mark is dropped so that it does not become the first character of
        // the result.
        bytes.erase(0, 3);
    }
    out = CString(bytes);
    return true;
}

// ---- static node helpers ----------------------------------------------------------------------

CString XMLDoc::GetNodeName(const IXMLDOMNodePtr& node)
{
    return node ? CString(node->nodeName()) : CString();
}

CString XMLDoc::GetNodeText(const IXMLDOMNodePtr& node)
{
    if (!node)
        return CString();
    try {
        return CString(node->text());
    } catch (const CXmlDomError&) {
        // A DOM error while reading the text is answered like a node without text.
        return CString();
    }
}

void XMLDoc::PutNodeText(const IXMLDOMNodePtr& node, const char* text)
{
    if (node)
        node->put_text(text ? text : "");
}

CString XMLDoc::GetTextContent(const IXMLDOMNodePtr& node)
{
    if (!node)
        return CString();
    std::string text;
    IXMLDOMNodeListPtr children = node->childNodes();
    // Only direct text children and the text directly inside entity references are joined; child
    // elements and CDATA sections add nothing.
    for (long i = 0; i < children->length(); ++i) {
        IXMLDOMNodePtr child = children->item(i);
        if (child->nodeType() == NODE_TEXT) {
            text += child->nodeValue();
        } else if (child->nodeType() == NODE_ENTITY_REFERENCE) {
            IXMLDOMNodeListPtr inner = child->childNodes();
            bool any = false;
            for (long k = 0; k < inner->length(); ++k) {
                IXMLDOMNodePtr part = inner->item(k);
                if (part->nodeType() == NODE_TEXT) {
                    text += part->nodeValue();
                }
                // Any child counts, not just text, so a reference that holds only an element adds
                // neither text nor a space.
                any = true;
            }
            // An entity reference with no content becomes one space, which keeps its neighbours
            // apart: "a", the empty reference and "b" give "a b".
            if (!any)
                text += ' ';
        }
    }
    CString out(text);
    out.Trim();
    return out;
}

IXMLDOMNodeListPtr XMLDoc::GetChildNodes(const IXMLDOMNodePtr& node)
{
    return node ? node->childNodes() : nullptr;
}

IXMLDOMNodePtr XMLDoc::FindChildNode(const IXMLDOMNodePtr& node, const char* name, int index)
{
    if (!node)
        return nullptr;
    std::string wanted = name ? name : "";
    IXMLDOMNodeListPtr children = node->childNodes();
    int seen = 0;
    for (long i = 0; i < children->length(); ++i) {
        IXMLDOMNodePtr child = children->item(i);
        // The counter moves only on a matching name, because && skips the second part otherwise.
        // Among children b, a, b, index 1 of "b" is the third child. A negative index finds
        // nothing.
        if (child->nodeName() == wanted && seen++ == index)
            return child;
    }
    return nullptr;
}

IXMLDOMNodeListPtr XMLDoc::SelectNodes(const IXMLDOMNodePtr& node, const char* xpath)
{
    return node ? node->selectNodes(xpath ? xpath : "") : nullptr;
}

CString XMLDoc::GetAttributeValue(const IXMLDOMNodePtr& node, const char* name)
{
    std::string value;
    // A missing attribute and an empty one both give an empty string; HasAttribute tells them
    // apart.
    return node && node->getAttribute(name ? name : "", value) ? CString(value) : CString();
}

bool XMLDoc::HasAttribute(const IXMLDOMNodePtr& node, const char* name)
{
    IXMLDOMNamedNodeMapPtr attributes = node ? node->attributes() : nullptr;
    return attributes && attributes->getNamedItem(name ? name : "");
}

int XMLDoc::GetAttributeCount(const IXMLDOMNamedNodeMapPtr& attributes)
{
    return attributes ? static_cast<int>(attributes->length()) : 0;
}

int XMLDoc::GetAttributeInt(const IXMLDOMNamedNodeMapPtr& attributes, const char* name)
{
    if (!attributes)
        ThrowCXExceptionFn(1, "XML attributes not found.", __FILE__, __LINE__, "%s", "");
    IXMLDOMNodePtr attribute = attributes->getNamedItem(name ? name : "");
    if (!attribute)
        ThrowAttributeMissing(name);
    std::string text = attribute->nodeValue();
    size_t digits = 0;
    // Only leading digits count, with no blanks or sign: "12px" gives 12, while "-3" and " 5" give
    // 0. CXmlNode::GetDate reads its numbers with atoi and does accept those two.
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    return digits ? std::atoi(text.substr(0, digits).c_str()) : 0;
}

void XMLDoc::GetAttributeString(CString& out, const IXMLDOMNamedNodeMapPtr& attributes, const char* name)
{
    IXMLDOMNodePtr attribute = attributes ? attributes->getNamedItem(name ? name : "") : nullptr;
    // A null map is reported in the same way as a missing attribute, with the name in the message.
    if (!attribute)
        ThrowAttributeMissing(name);
    out = CString(attribute->nodeValue());
}

void XMLDoc::GetNodeDate(CXmlDate& out, const IXMLDOMNodePtr& node, bool withTime)
{
    if (!node)
        ThrowCXExceptionFn(1, "XML node not found.", __FILE__, __LINE__, "%s", "");
    IXMLDOMNamedNodeMapPtr attributes = node->attributes();
    CXmlDate date;
    // A missing attribute raises here, and a node without an attribute map raises on the first
    // read. The caller's date is assigned last, so it keeps its old value in both cases.
    date.year = GetAttributeInt(attributes, "Year");
    date.month = GetAttributeInt(attributes, "Month");
    date.day = GetAttributeInt(attributes, "Day");
    if (withTime) {
        date.hour = GetAttributeInt(attributes, "Hour");
        date.minute = GetAttributeInt(attributes, "Minute");
        date.second = GetAttributeInt(attributes, "Second");
    }
    // Values out of range raise nothing; they only leave the date marked as not valid.
    date.CheckValid();
    out = date;
}

// ---- the file output stream -------------------------------------------------------------------

CXmlFileOutputStream::~CXmlFileOutputStream()
{
    if (m_file)
        std::fclose(m_file);
}

bool CXmlFileOutputStream::Open(const CString& fileName)
{
    // Opening again closes the earlier file first, and the pointer is cleared so that a failed
    // open does not leave the destructor a closed file to close twice.
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    std::string os;
    if (!XOSPath(fileName.str(), os) || os.empty())
        return false;
    // The "wb" mode empties a file that already exists, before anything has been written by the
    // transform.
    m_file = ContentFile::OpenStream(os, "wb");
    // Unbuffered: what Write answers is what reached the file, and nothing is left for the
    // close to fail on unseen.
    if (m_file)
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    return m_file != nullptr;
}

HRESULT CXmlFileOutputStream::Write(const void* data, ULONG count, ULONG* written)
{
    if (!m_file)
        return E_UNEXPECTED;
    // errno is cleared so that the check after a short write does not see a value left by an
    // earlier call.
    errno = 0;
    size_t n = std::fwrite(data, 1, count, m_file);
    // The count is reported before success is decided, so a caller learns how much was written
    // even when the write fell short.
    if (written)
        *written = static_cast<ULONG>(n);
    if (n == count)
        return S_OK;
    // A short write fails the transform that writes through the stream.
    return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
}

IStreamPtr CreateXmlFileOutputStream(const CString& fileName)
{
    auto stream = std::make_shared<CXmlFileOutputStream>();
    // The caller gets a null pointer when the file cannot be opened, and Transform answers false
    // for a null output.
    return stream->Open(fileName) ? stream : nullptr;
}

// ---- escaping ---------------------------------------------------------------------------------

CString EscapeXmlText(const CString& text)
{
    // The two escaping functions differ only in this flag, which AppendEscaped receives for each
    // code point.
    return Escape(text, false);
}

CString EscapeXmlTextLatin1(const CString& text)
{
    return Escape(text, true);
}

CString UnescapeXmlText(const CString& text)
{
    static const struct {
        const char* entity;
        char ch;
    } k_entities[] = {{"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}, {"&gt;", '>'}, {"&lt;", '<'}};
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    // The text is read once and the output is not scanned again, so "&amp;lt;" gives "&lt;" and
    // not "<".
    for (size_t i = 0; i < in.size();) {
        if (in[i] != '&') {
            out += in[i++];
            continue;
        }
        bool done = false;
        for (const auto& e : k_entities) {
            size_t n = std::strlen(e.entity);
            if (in.compare(i, n, e.entity) == 0) {
                out += e.ch;
                i += n;
                done = true;
                break;
            }
        }
        if (done)
            continue;
        // Only hexadecimal references with a small x are decoded; a decimal one such as "&#65;"
        // passes through unchanged.
        if (in.compare(i, 3, "&#x") == 0) {
            size_t semi = in.find(';', i + 3);
            // A reference counts only when its semicolon comes after at most 31 characters;
            // otherwise the ampersand is copied as an ordinary character.
            if (semi != std::string::npos && semi - (i + 3) <= 31) {
                std::string digits = in.substr(i + 3, semi - (i + 3));
                char* end = nullptr;
                unsigned long value = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, 16);
                // strtoul would accept a sign, and it stops silently at the first wrong character,
                // so both cases are set to 0 here.
                if (digits.empty() || (end && *end) || digits[0] == '-' || digits[0] == '+')
                    value = 0;
                // A value of 0 writes nothing, yet the whole reference is skipped: "&#x41;" gives
                // "A", "&#xD800;" gives "?", and "&#x0;" and "&#xZZ;" disappear.
                if (value != 0) {
                    if (value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                        AppendUtf8(out, static_cast<char32_t>(value));
                    else
                        out += '?'; // no character: what the code page conversion writes
                }
                i = semi + 1;
                continue;
            }
        }
        // An ampersand that starts nothing known is kept, and reading goes on at the next
        // character.
        out += in[i++];
    }
    return CString(out);
}
