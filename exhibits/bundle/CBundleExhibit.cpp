#include "exhibits/bundle/CBundleExhibit.h"

#include <cctype>

namespace {

const char kSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n"
                         "<Bundle GUID=\"\" Version=\"0\">\r\n"
                         "<Case>\r\n"
                         "<BundleSet>\r\n"
                         "<BundleExhibit Type=\"\" Prefix=\"\" Number=\"\" Pages=\"\" GUID=\"\" OCR=\"FALSE\" Status=\"Exhibit\">\r\n"
                         "<Marked Transcript=\"\" PageIndex=\"\" LineNumber=\"\"/>\r\n"
                         "<BatesNumber Start=\"\" End=\"\"/>\r\n"
                         "<Name></Name>\r\n"
                         "<Description></Description>\r\n"
                         "<Author></Author>\r\n"
                         "<Recipient></Recipient>\r\n"
                         "<DateTime Year=\"\" Month=\"\" Day=\"\" Hour=\"0\" Minute=\"0\" Second=\"0\"/>\r\n"
                         "<OCRData><Path Type=\"Relative\"></Path></OCRData>\r\n"
                         "</BundleExhibit>\r\n"
                         "</BundleSet>\r\n"
                         "</Case>\r\n"
                         "</Bundle>\r\n";

bool StartsWithNoCase(const std::string& text, char c)
{
    return !text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == c;
}

} // namespace

const char* CBundleExhibit::Skeleton()
{
    return kSkeleton;
}

CBundleExhibit::CBundleExhibit()
{
    MakeFromSkeleton(kSkeleton, {"Case", "BundleSet", "BundleExhibit"});
    if (m_bValid)
        NewGUID();
}

CBundleExhibit::CBundleExhibit(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node) : CBundleLocatorHolder(doc, node) {}

long CBundleExhibit::GetPages() const
{
    return BundleAtol(Attribute("Pages"));
}

void CBundleExhibit::SetPages(long pages)
{
    SetAttribute("Pages", std::to_string(pages));
}

bool CBundleExhibit::IsOCR() const
{
    return StartsWithNoCase(Attribute("OCR"), 'T');
}

void CBundleExhibit::SetOCR(bool ocr)
{
    SetAttribute("OCR", ocr ? "TRUE" : "FALSE");
}

bool CBundleExhibit::IsExhibit() const
{
    return !StartsWithNoCase(Attribute("Status"), 'D');
}

void CBundleExhibit::SetStatus(bool exhibit)
{
    SetAttribute("Status", exhibit ? "EXHIBIT" : "DOCUMENT");
}

bool CBundleExhibit::IsBundleExhibit() const
{
    return m_pElement && GetNodeName(m_pElement).CompareNoCase("BundleExhibit") == 0;
}

long CBundleExhibit::GetMarked(long& pageIndex, long& lineNumber) const
{
    IXMLDOMNodePtr marked = Child("Marked");
    if (!marked) {
        pageIndex = lineNumber = 0;
        return 0;
    }
    pageIndex = BundleAtol(AttributeOf(marked, "PageIndex"));
    lineNumber = BundleAtol(AttributeOf(marked, "LineNumber"));
    return BundleAtol(AttributeOf(marked, "Transcript"));
}

void CBundleExhibit::SetMarked(long transcript, long pageIndex, long lineNumber)
{
    IXMLDOMNodePtr marked = Child("Marked");
    SetAttributeOf(marked, "Transcript", std::to_string(transcript));
    SetAttributeOf(marked, "PageIndex", std::to_string(pageIndex));
    SetAttributeOf(marked, "LineNumber", std::to_string(lineNumber));
}

COleDateTime CBundleExhibit::GetDateTime() const
{
    return ReadBundleDateTime(Child("DateTime"));
}

void CBundleExhibit::SetDateTime(const COleDateTime& date)
{
    IXMLDOMNodePtr node = Child("DateTime");
    if (!node)
        return;
    std::string parts[6];
    if (date.GetStatus() == COleDateTime::invalid)
        for (auto& part : parts)
            part = "0";
    else
        BundleDateParts(date, parts);
    for (int i = 0; i < 6; ++i)
        SetAttributeOf(node, kBundleDateAttributes[i], parts[i]);
}

bool CBundleExhibit::GetOCRData(std::string& path, std::string& type) const
{
    IXMLDOMNodePtr data = Child("OCRData");
    IXMLDOMNodePtr node = data ? FindChildNode(data, "Path", 0) : nullptr;
    if (!node)
        return false;
    path = GetNodeText(node).str();
    type = GetAttributeValue(node, "Type").str();
    return true;
}

void CBundleExhibit::SetOCRData(const std::string& path, const std::string& type)
{
    IXMLDOMNodePtr data = Child("OCRData");
    IXMLDOMNodePtr node = data ? FindChildNode(data, "Path", 0) : nullptr;
    if (!node)
        return;
    SetAttributeOf(node, "Type", type);
    PutNodeText(node, path.c_str());
}

bool CBundleExhibit::AppendLocator(const CBundleLocator& locator)
{
    if (!m_bValid || !locator.GetElement())
        return false;
    try {
        IXMLDOMNodePtr copy = m_pDoc->importNode(locator.GetElement(), true);
        m_pElement->appendChild(copy);
        return true;
    } catch (const CXmlDomError&) {
        return false;
    }
}

bool CBundleExhibit::SetLocator(CBundleLocator& source, int index)
{
    IXMLDOMNodeListPtr list = Locators();
    if (!list)
        return false;
    IXMLDOMNodePtr node = list->item(index);
    if (!node)
        return true;
    CBundleLocator target(m_pDoc, node);
    target.CopyFileOf(source);
    return true;
}

bool CBundleExhibit::RemoveLocator()
{
    IXMLDOMNodePtr locator = Child("Locator");
    if (!locator)
        return false;
    try {
        m_pElement->removeChild(locator);
        return true;
    } catch (const CXmlDomError&) {
        return false;
    }
}
