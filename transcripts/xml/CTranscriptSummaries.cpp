/*
 * Reads and edits transcript summaries stored as XML: a Summaries root with a GUID and one Summary
 * element per entry. A CTranscriptSummary wraps one such element and reads or writes its parts
 * through Child and SetAttr. CTranscriptSummaries hands out clones of its entries and takes copies
 * in, so a changed summary reaches the list only through AddSummary. Edits to the list set
 * m_bModified, and writing the file is left to other code.
 */
#include "transcripts/xml/CTranscriptSummaries.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cstdlib>

namespace {

// Serves both classes: a default CTranscriptSummary edits the blank Summary in it, and a new
// CTranscriptSummaries starts with that entry, so its count is 1. The four child elements must be
// present, because the setters fill existing children and do not create them.
const char kSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\n"
                         "<!DOCTYPE Summaries\n"
                         "[\n"
                         "\t<!ENTITY lt \"&#38;#60;\" >\n"
                         "\t<!ENTITY gt \"&#62;\" >\n"
                         "\t<!ENTITY amp \"&#38;#38;\" >\n"
                         "\t<!ENTITY apos \"&#39;\" >\n"
                         "\t<!ENTITY quot \"&#34;\" >\n"
                         "\t<!ENTITY nbsp \"&#32;\" >\n"
                         "\t<!ELEMENT Summaries (Summary)*>\n"
                         "\t<!ATTLIST Summaries GUID CDATA #REQUIRED>\n"
                         "\t<!ELEMENT Summary (Subject, SummaryText, StartLocation, EndLocation)>\n"
                         "\t<!ATTLIST Summary ID ID #REQUIRED>\n"
                         "]>\n"
                         "<Summaries GUID=\"\">\n"
                         "\t<Summary ID=\"\">\n"
                         "\t\t<Subject></Subject>\n"
                         "\t\t<SummaryText></SummaryText>\n"
                         "\t\t<StartLocation Page=\"\" Line=\"\"/>\n"
                         "\t\t<EndLocation Page=\"\" Line=\"\"/>\n"
                         "\t</Summary>\n"
                         "</Summaries>\n";

int Decimal(const CString& text)
{
    return std::atoi(text.str().c_str());
}

} // namespace

// ---- CTranscriptSummary ------------------------------------------------------------------------

CTranscriptSummary::CTranscriptSummary()
{
    if (!CreateFromString(kSkeleton))
        return;
    m_pElement = FindChildNode(GetDocumentElement(), "Summary", 0);
    m_bValid = m_pElement != nullptr;
}

CTranscriptSummary::CTranscriptSummary(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& element)
    : m_pElement(element)
{
    m_pDoc = doc;
    m_bValid = doc && element;
}

// Copies the values into this object's own element instead of taking over the other's, so the
// target stays in its document. An invalid target is left unchanged. Locations lose their column,
// which the XML does not hold.
CTranscriptSummary& CTranscriptSummary::operator=(const CTranscriptSummary& other)
{
    if (this == &other || !m_bValid)
        return *this;
    SetID(other.GetID().str().c_str());
    SetSubject(other.GetSubject().str().c_str());
    SetSummaryText(other.GetSummaryText().str().c_str());
    SetStartLocation(other.GetStartLocation());
    SetEndLocation(other.GetEndLocation());
    return *this;
}

bool CTranscriptSummary::SetAttr(const IXMLDOMNodePtr& node, const char* name, const char* value)
{
    if (!m_bValid || !node)
        return false;
    // An existing attribute is overwritten and a missing one created. For the created one, success
    // is judged by looking for it afterwards.
    if (HasAttribute(node, name))
        return PutAttributeValue(node, name, value);
    SetAttribute(node, name, value);
    return HasAttribute(node, name);
}

CString CTranscriptSummary::GetID() const
{
    return m_bValid ? GetAttributeValue(m_pElement, "ID") : CString();
}

bool CTranscriptSummary::SetID(const char* text)
{
    return SetAttr(m_pElement, "ID", text);
}

IXMLDOMNodePtr CTranscriptSummary::Child(const char* name) const
{
    return m_bValid ? FindChildNode(m_pElement, name, 0) : nullptr;
}

CString CTranscriptSummary::ChildText(const char* name) const
{
    return GetNodeText(Child(name));
}

bool CTranscriptSummary::SetChildText(const char* name, const char* text)
{
    IXMLDOMNodePtr child = Child(name);
    // A missing child is reported as false, not added.
    if (!child)
        return false;
    PutNodeText(child, text);
    return true;
}

CTranscriptPoint CTranscriptSummary::Location(const char* name) const
{
    IXMLDOMNodePtr child = Child(name);
    if (!child)
        return CTranscriptPoint(0, 0, 0);
    // The column is 0 in the result, as the element stores page and line alone. Text that does not
    // start with a number reads as 0.
    return CTranscriptPoint(static_cast<unsigned>(Decimal(GetAttributeValue(child, "Page"))),
                            static_cast<unsigned>(Decimal(GetAttributeValue(child, "Line"))), 0);
}

bool CTranscriptSummary::SetLocation(const char* name, const CTranscriptPoint& point)
{
    IXMLDOMNodePtr child = Child(name);
    if (!child)
        return false;
    // The packed value holds the page in the upper 16 bits, the line in the next 8 and the column
    // in the lowest 8. For 12:7:3 it is 788227: shifting right by 16 gives 12, and shifting by 8
    // and masking gives 7. The column is dropped.
    uint32_t v = point.GetPacked();
    bool page = SetAttr(child, "Page", std::to_string(v >> 16).c_str());
    bool line = SetAttr(child, "Line", std::to_string((v >> 8) & 0xFF).c_str());
    // Both attributes have been written by now, so a failure on the page does not stop the line
    // from being set.
    return page && line;
}

// The copy is deep and has no parent, so the caller can change or insert it without touching this
// summary.
IXMLDOMNodePtr CTranscriptSummary::CloneNode() const
{
    return m_pElement ? m_pElement->cloneNode(true) : nullptr;
}

// ---- CTranscriptSummaries ----------------------------------------------------------------------

const char* CTranscriptSummaries::Skeleton()
{
    return kSkeleton;
}

CTranscriptSummaries::CTranscriptSummaries()
{
    m_bValid = CreateFromString(kSkeleton);
    m_pElement = m_bValid ? GetDocumentElement() : nullptr;
    m_bValid = m_pElement != nullptr;
}

CTranscriptSummaries::CTranscriptSummaries(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& element)
    : m_pElement(element)
{
    m_pDoc = doc;
    m_bValid = doc && element;
}

CTranscriptSummaries::CTranscriptSummaries(const CTranscriptSummaries& other) : CBundleXMLDoc()
{
    *this = other;
}

CTranscriptSummaries& CTranscriptSummaries::operator=(const CTranscriptSummaries& other)
{
    if (this == &other)
        return *this;
    m_bValid = other.m_bValid;
    m_pDoc = other.m_pDoc;
    m_bModified = other.m_bModified;
    m_strFileName = other.m_strFileName;
    m_pElement = other.m_pElement ? other.m_pElement->cloneNode(true) : nullptr;
    return *this;
}

bool CTranscriptSummaries::Load(const char* path, bool preserveWhiteSpace)
{
    bool loaded = CBundleXMLDoc::Load(path, preserveWhiteSpace);
    PutPreserveWhitespace(false);
    // The element taken at construction belongs to the document that the load replaced.
    m_pElement = loaded ? GetDocumentElement() : nullptr;
    // Validity depends on a root element being there, while the return value tells just whether
    // the load worked.
    m_bValid = m_pElement != nullptr;
    return loaded;
}

CString CTranscriptSummaries::GetGUID() const
{
    return m_bValid ? GetAttributeValue(m_pElement, "GUID") : CString();
}

void CTranscriptSummaries::SetGUID(const char* text)
{
    if (!m_bValid)
        return;
    if (HasAttribute(m_pElement, "GUID"))
        PutAttributeValue(m_pElement, "GUID", text);
    else
        SetAttribute(m_pElement, "GUID", text);
    // Marks the change but does not save it.
    m_bModified = true;
}

std::vector<IXMLDOMNodePtr> CTranscriptSummaries::Summaries() const
{
    std::vector<IXMLDOMNodePtr> out;
    IXMLDOMNodePtr root = m_bValid ? GetDocumentElement() : nullptr;
    // A root of another name gives an empty list, so the count is 0 and each index is out of
    // range.
    if (!root || root->nodeName() != "Summaries")
        return out;
    IXMLDOMNodeListPtr children = root->childNodes();
    for (long i = 0; i < children->length(); ++i) {
        IXMLDOMNodePtr child = children->item(i);
        if (child->nodeType() == NODE_ELEMENT && child->nodeName() == "Summary")
            out.push_back(child);
    }
    return out;
}

int CTranscriptSummaries::GetSummaryCount() const
{
    return static_cast<int>(Summaries().size());
}

CTranscriptSummary* CTranscriptSummaries::GetTxSummary(int index) const
{
    CXLOG_REPORT(CXLOG_DEBUG, "CTranscriptSummaries::GetTxSummary");
    std::vector<IXMLDOMNodePtr> summaries = Summaries();
    if (index < 0 || index >= static_cast<int>(summaries.size())) {
        CXLOG_REPORT(CXLOG_ERROR, "Transcript Summary out of range");
        return nullptr;
    }
    // The caller owns the result. It wraps a clone, so edits to it do not alter the list. With
    // three summaries the valid indexes are 0 to 2; others are logged and give null.
    return new CTranscriptSummary(m_pDoc, summaries[static_cast<size_t>(index)]->cloneNode(true));
}

std::shared_ptr<CTranscriptSummary> CTranscriptSummaries::GetSummary(int index) const
{
    // Takes ownership of the raw pointer; an index out of range gives an empty shared pointer.
    return std::shared_ptr<CTranscriptSummary>(GetTxSummary(index));
}

bool CTranscriptSummaries::AddSummary(const CTranscriptSummary& summary)
{
    if (!m_bValid || !summary.IsValid())
        return false;
    try {
        IXMLDOMNodePtr source = summary.GetElement();
        // A summary made on its own belongs to another document and must be imported before it can
        // be appended. One from this document is cloned, as appending the node itself would move
        // it.
        IXMLDOMNodePtr copy = source->Holder() == m_pElement->Holder() ? source->cloneNode(true)
                                                                        : m_pDoc->importNode(source, true);
        m_pElement->appendChild(copy);
    } catch (const CXmlDomError&) {
        return false;
    }
    // Reached after a successful append only, so a refused summary leaves the list unmodified.
    m_bModified = true;
    return true;
}
