#include "viewertechctrl/info/CViewerTechWordInfoParser.h"

#include "fileutil/xml/XMLDoc.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/msxml/SaxReader.h"
#include "platform/win/MsFormat.h"
#include "platform/win/WinTypes.h"
#include "viewertechctrl/info/CVTWordInfoSAXParser.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/binding/VTText.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kSettingsKey = "Software\\Quorvane\\Talmer Quorvane";
std::atomic<int> g_style{-1};

uint64_t FileSize(const std::string& path)
{
    std::error_code ec;
    uint64_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// Deletes a file when it goes out of scope (the private copy of a rewritten e-mail).
class CScopedFile {
public:
    explicit CScopedFile(std::string path) : m_path(std::move(path)) {}
    ~CScopedFile()
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }
    CScopedFile(const CScopedFile&) = delete;
    CScopedFile& operator=(const CScopedFile&) = delete;

private:
    std::string m_path;
};

std::string BaseName(const std::string& name)
{
    size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::string AttributeText(const IXMLDOMNodePtr& node, const char* name)
{
    IXMLDOMNamedNodeMapPtr attributes = node ? node->attributes() : nullptr;
    IXMLDOMNodePtr attribute = attributes ? attributes->getNamedItem(name) : nullptr;
    return attribute ? attribute->text() : std::string();
}

bool IsNestedFormat(const std::string& type)
{
    return type == "Rich Text Format" || type == "Microsoft Word 2007/2008" || type == "MS Outlook" ||
           type == "Outlook Email" || type == "Microsoft Word 2003/2004";
}

} // namespace

CViewerTechWordInfoParser::~CViewerTechWordInfoParser() { CViewerTechWordInfoParser::Close(); }

int CViewerTechWordInfoParser::GetParsingStyle()
{
    int style = g_style.load();
    if (style < 0) {
        QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, false, true);
        style = key.ReadInt("VTXMLParsingStyle", 0);
        if (style < 0)
            style = 0;
        g_style.store(style);
    }
    return style;
}

void CViewerTechWordInfoParser::ForgetParsingStyle() { g_style.store(-1); }

void CViewerTechWordInfoParser::Close()
{
    m_bOpen = false;
    m_pDoc.reset();
    if (m_bDeleteAfterLoad && !m_strPath.empty())
        std::remove(m_strPath.c_str());
}

bool CViewerTechWordInfoParser::OpenAndParseOffsetXML(std::string path, bool deleteAfterLoad)
{
    m_bDeleteAfterLoad = deleteAfterLoad;
    m_strPath = std::move(path);
    const int style = GetParsingStyle();
    if (style != 2) {
        if (ReadWithSax()) {
            m_bOpen = true;
            return true;
        }
        if (style == 1) {
            Close();
            return false;
        }
    }
    if (!ReadWithDom())
        return false;
    m_bOpen = true;
    return true;
}

bool CViewerTechWordInfoParser::ReadWithSax()
{
    bool ok = false;
    try {
        CVTWordInfoSAXParser handler(m_paragraphs, VTSearchMLPositionBound(FileSize(m_strPath)));
        SAXXMLReader reader;
        reader.putContentHandler(&handler);
        std::string readPath = ModifyOffsetXML(m_strPath);
        CScopedFile copy(readPath == m_strPath ? std::string() : readPath);
        HRESULT hr = reader.parseURL(readPath);
        ok = hr == S_OK;
        if (!ok && !reader.ErrorDescription().empty())
            CXLOG_REPORT(CXLOG_ERROR, "An error occurred while parsing " + m_strPath + " : " + reader.ErrorDescription());
    } catch (const CXmlDomError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "An error occurred while parsing " + m_strPath + " : " + e.Description());
    } catch (const CCXException& e) {
        CXLOG_REPORT(CXLOG_ERROR, "An error occurred while parsing " + m_strPath + " : " + e.Text());
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, "An error occurred while parsing " + m_strPath + " : " + e.what());
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "An error occurred while parsing " + m_strPath);
    }
    return ok;
}

bool CViewerTechWordInfoParser::ReadWithDom()
{
    CXLOG_REPORT(CXLOG_ERROR, FormatString("CViewerTechWordInfoParser unable to use SAX parser on xml file '%s'.",
                                           m_strPath.c_str()));
    m_pDoc = std::make_unique<XMLDoc>(3, false);
    if (!m_pDoc->Load(m_strPath.c_str(), true) || !m_pDoc->GetDocument()) {
        Close();
        CXLOG_REPORT(CXLOG_ERROR,
                     FormatString("CViewerTechWordInfoParser unable to open xml file '%s'.", m_strPath.c_str()));
        return false;
    }
    m_paragraphs.clear();
    ParseNode(m_pDoc->GetDocument());
    if (!CheckBound()) {
        Close();
        return false;
    }
    return true;
}

bool CViewerTechWordInfoParser::CheckBound()
{
    const uint32_t bound = VTSearchMLPositionBound(FileSize(m_strPath));
    for (const ParagraphData& p : m_paragraphs) {
        if (static_cast<uint32_t>(p.m_nStart) > bound) {
            CXLOG_REPORT(CXLOG_ERROR, "Paragraph offset (" + std::to_string(static_cast<uint32_t>(p.m_nStart)) +
                                          ") lies beyond the bound (" + std::to_string(bound) + ") of the file");
            return false;
        }
    }
    return true;
}

void CViewerTechWordInfoParser::ParseNode(const IXMLDOMNodePtr& node)
{
    IXMLDOMNodeListPtr children = node->childNodes();
    for (long i = 0; children && i < children->length(); ++i) {
        IXMLDOMNodePtr c = children->item(i);
        if (c->nodeName() == "p") {
            if (IXMLDOMNodePtr f = c->firstChild()) {
                const std::string first = f->nodeName();
                if ((first == "r" && AttributeText(f, "hidden") == "on") ||
                    (first == "begin_tag" && AttributeText(f, "type") == "linked_object"))
                    continue;
            }
            m_paragraphs.emplace_back(static_cast<int32_t>(VTLeadingNumber(AttributeText(c, "offset"))),
                                      VTNarrow(c->text()));
        }
        ParseNode(c);
    }
}

namespace {

// Reads no further than the first "document" element: whether it names an Outlook e-mail.
class CFirstDocumentType : public ISAXContentHandler {
public:
    HRESULT startElement(std::string_view, std::string_view, std::string_view name,
                         const ISAXAttributes& attributes) override
    {
        if (name != "document")
            return S_OK;
        std::string_view type;
        if (attributes.getValueFromQName("type", type))
            outlook = type == "MS Outlook" || type == "Outlook Email";
        return E_ABORT;
    }
    HRESULT endElement(std::string_view, std::string_view, std::string_view) override { return S_OK; }
    HRESULT characters(const char*, int) override { return S_OK; }
    bool outlook = false;
};

} // namespace

std::string CViewerTechWordInfoParser::ModifyOffsetXML(std::string path)
{
    {
        // Most files are no e-mail: a look at their first document element spares the DOM.
        CFirstDocumentType first;
        SAXXMLReader reader;
        reader.putContentHandler(&first);
        const HRESULT hr = reader.parseURL(path);
        if ((hr == S_OK || hr == E_ABORT) && !first.outlook)
            return path;
    }
    XMLDoc doc(3, false);
    if (!doc.Load(path.c_str(), true) || !doc.GetDocument()) {
        CXLOG_REPORT(CXLOG_ERROR,
                     FormatString("CViewerTechWordInfoParser unable to open xml file '%s'.", path.c_str()));
        return path;
    }
    IXMLDOMDocumentPtr dom = doc.GetDocument();
    IXMLDOMNodeListPtr documents = dom->selectNodes("//document");
    if (!documents || documents->length() == 0)
        return path;
    const std::string type = AttributeText(documents->item(0), "type");
    if (type != "MS Outlook" && type != "Outlook Email")
        return path;
    IXMLDOMNodeListPtr paragraphs = dom->selectNodes("//p");
    for (long i = 0; paragraphs && i < paragraphs->length(); ++i) {
        IXMLDOMNodePtr p = paragraphs->item(i);
        IXMLDOMNodeListPtr children = p->selectNodes("./node()");
        for (long k = 0; children && k < children->length(); ++k) {
            IXMLDOMNodePtr child = children->item(k);
            if (child->nodeType() == NODE_ELEMENT && BaseName(child->nodeName()) == "document" &&
                IsNestedFormat(AttributeText(child, "type")))
                p->removeChild(child);
        }
    }
    std::string copy = CreatePrivateTempXml("~EW");
    HRESULT hr = dom->save(copy);
    if (hr < 0) {
        std::remove(copy.c_str());
        throw CXmlDomError(hr, FormatString("CViewerTechWordInfoParser unable to save xml file '%s'.", path.c_str()));
    }
    if (hr != S_OK)
        CXLOG_REPORT(CXLOG_ERROR,
                     FormatString("CViewerTechWordInfoParser unable to save xml file '%s'.", path.c_str()));
    return copy;
}
