/*
 * Reads and edits transcript links held as elements of an XML DOM document. Each object pairs a
 * document with one element, and m_bValid, settled at construction, guards access to it.
 * CTranscriptLinks finds its links afresh in the DOM on each call and hands out copies, so a
 * changed link takes effect only when UpdateLink puts it back. Successful changes to the links set
 * m_bModified, which the destructor reads to decide on saving.
 */
#include "transcripts/xml/CTranscriptLink.h"

#include <cstdlib>

namespace {

// The "%s" line is a placeholder that must be filled before the text is well-formed XML; the
// constructor passes the skeleton to CreateFromString as it stands. The empty attributes and
// elements matter too, since WritePoint does not create a missing point.
const char kLinkSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n"
                             "%s\r\n"
                             "<TranscriptLinkData>\r\n"
                             "<Transcript GUID=\"\">\r\n"
                             "<TranscriptLink ExhibitID=\"\" ExhibitFile=\"\" Action=\"\">\r\n"
                             "<StartPoint Page=\"\" Line=\"\" Pos=\"\" RawPoint=\"\"/>\r\n"
                             "<EndPoint Page=\"\" Line=\"\" Pos=\"\" RawPoint=\"\"/>\r\n"
                             "<Title></Title>\r\n"
                             "<Test></Test>\r\n"
                             "</TranscriptLink>\r\n"
                             "</Transcript>\r\n"
                             "</TranscriptLinkData>\r\n";

const char kLinksSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n"
                              "%s\r\n"
                              "<TranscriptLinkData>\r\n"
                              "<Transcript GUID=\"\">\r\n"
                              "</Transcript>\r\n"
                              "</TranscriptLinkData>\r\n";

// atoi gives 0 for empty text, so the blank attributes of a new link read as 0.
int Decimal(const CString& text)
{
    return std::atoi(text.str().c_str());
}

// Collects direct children only, in document order, passing over white space and other elements.
// The vector is a snapshot, so a caller can remove a node from the tree without upsetting its own
// loop. A null node gives an empty result.
std::vector<IXMLDOMNodePtr> ElementChildren(const IXMLDOMNodePtr& node, const char* name)
{
    std::vector<IXMLDOMNodePtr> out;
    if (!node)
        return out;
    IXMLDOMNodeListPtr children = node->childNodes();
    for (long i = 0; i < children->length(); ++i) {
        IXMLDOMNodePtr child = children->item(i);
        if (child->nodeType() == NODE_ELEMENT && child->nodeName() == name)
            out.push_back(child);
    }
    return out;
}

} // namespace

// ---- CTranscriptLink ---------------------------------------------------------------------------

const char* CTranscriptLink::Skeleton()
{
    return kLinkSkeleton;
}

// Any step that fails leaves m_bValid false, and the object then reads as empty and ignores its
// setters.
CTranscriptLink::CTranscriptLink()
{
    if (!CreateFromString(kLinkSkeleton, "TranscriptLinkList"))
        return;
    IXMLDOMNodePtr transcript = FindChildNode(GetDocumentElement(), "Transcript", 0);
    m_pElement = FindChildNode(transcript, "TranscriptLink", 0);
    m_bValid = m_pElement != nullptr;
}

// Wraps the element without cloning it, so setters change the caller's tree. Code that wants an
// independent link must clone first, as FindLink does.
CTranscriptLink::CTranscriptLink(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& element)
    : m_pElement(element)
{
    m_pDoc = doc;
    m_bValid = doc && element;
}

// Copies values into this link's own element; the element and document pointers stay as they are.
// An invalid target is left alone without notice.
CTranscriptLink& CTranscriptLink::operator=(const CTranscriptLink& other)
{
    if (this == &other || !m_bValid)
        return *this;
    // A link without a number stays without one: "BI-0" on many links would repeat an ID.
    if (HasAttribute(other.m_pElement, "ID"))
        SetID(other.GetID());
    SetExhibitID(other.GetExhibitID().str().c_str());
    SetExhibitFile(other.GetExhibitFile().str().c_str());
    SetAction(other.GetAction().str().c_str());
    SetStartPoint(other.GetStartPoint());
    SetEndPoint(other.GetEndPoint());
    return *this;
}

// The validity tested is this object's, while the node may also be one of its point children.
void CTranscriptLink::SetAttr(const IXMLDOMNodePtr& node, const char* name, const char* value)
{
    if (!m_bValid || !node)
        return;
    if (HasAttribute(node, name))
        PutAttributeValue(node, name, value);
    else
        SetAttribute(node, name, value);
}

CString CTranscriptLink::Attribute(const char* name) const
{
    return m_bValid ? GetAttributeValue(m_pElement, name) : CString();
}

IXMLDOMNodePtr CTranscriptLink::Child(const char* name) const
{
    return m_bValid ? FindChildNode(m_pElement, name, 0) : nullptr;
}

// Skips three characters without checking them: "BI-12" gives 12, while "BI-" and a missing ID
// give 0. So 0 also stands for no number.
int CTranscriptLink::GetID() const
{
    std::string id = Attribute("ID").str();
    return id.size() > 3 ? std::atoi(id.c_str() + 3) : 0;
}

void CTranscriptLink::SetID(int number)
{
    SetAttr(m_pElement, "ID", ("BI-" + std::to_string(number)).c_str());
}

// All three outputs are set in every case, to 0 when the child is missing, which is why callers
// may pass uninitialised variables.
void CTranscriptLink::ReadPoint(const char* child, int& page, int& line, int& pos) const
{
    IXMLDOMNodePtr node = Child(child);
    page = node ? Decimal(GetAttributeValue(node, "Page")) : 0;
    line = node ? Decimal(GetAttributeValue(node, "Line")) : 0;
    pos = node ? Decimal(GetAttributeValue(node, "Pos")) : 0;
}

// Nothing is stored when the child element is missing. RawPoint is written beside the three parts
// but ReadPoint does not use it, so the two forms must be kept in step here.
void CTranscriptLink::WritePoint(const char* child, int page, int line, int pos, int raw)
{
    IXMLDOMNodePtr node = Child(child);
    if (!node)
        return;
    SetAttr(node, "Page", std::to_string(page).c_str());
    SetAttr(node, "Line", std::to_string(line).c_str());
    SetAttr(node, "Pos", std::to_string(pos).c_str());
    SetAttr(node, "RawPoint", std::to_string(raw).c_str());
}

CTranscriptPoint CTranscriptLink::GetStartPoint() const
{
    int page, line, pos;
    GetStartPoint(page, line, pos);
    return CTranscriptPoint(static_cast<unsigned>(page), static_cast<unsigned>(line), static_cast<unsigned>(pos));
}

CTranscriptPoint CTranscriptLink::GetEndPoint() const
{
    int page, line, pos;
    GetEndPoint(page, line, pos);
    return CTranscriptPoint(static_cast<unsigned>(page), static_cast<unsigned>(line), static_cast<unsigned>(pos));
}

int CTranscriptLink::GetStartPage() const
{
    int page, line, pos;
    GetStartPoint(page, line, pos);
    return page;
}

int CTranscriptLink::GetStartLine() const
{
    int page, line, pos;
    GetStartPoint(page, line, pos);
    return line;
}

int CTranscriptLink::GetStartPos() const
{
    int page, line, pos;
    GetStartPoint(page, line, pos);
    return pos;
}

int CTranscriptLink::GetEndPage() const
{
    int page, line, pos;
    GetEndPoint(page, line, pos);
    return page;
}

int CTranscriptLink::GetEndLine() const
{
    int page, line, pos;
    GetEndPoint(page, line, pos);
    return line;
}

int CTranscriptLink::GetEndPos() const
{
    int page, line, pos;
    GetEndPoint(page, line, pos);
    return pos;
}

void CTranscriptLink::SetStartPoint(const CTranscriptPoint& point)
{
    uint32_t v = point.GetPacked();
    SetStartPoint(static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                  static_cast<int32_t>(v));
}

void CTranscriptLink::SetEndPoint(const CTranscriptPoint& point)
{
    uint32_t v = point.GetPacked();
    SetEndPoint(static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                static_cast<int32_t>(v));
}

CString CTranscriptLink::ChildText(const char* name) const
{
    return GetNodeText(Child(name));
}

void CTranscriptLink::SetChildText(const char* name, const char* text)
{
    PutNodeText(Child(name), text);
}

// A deep copy has no parent, so it must be inserted somewhere before it is part of a document.
IXMLDOMNodePtr CTranscriptLink::CloneNode() const
{
    return m_pElement ? m_pElement->cloneNode(true) : nullptr;
}

// ---- CTranscriptLinks --------------------------------------------------------------------------

const char* CTranscriptLinks::Skeleton()
{
    return kLinksSkeleton;
}

CTranscriptLinks::CTranscriptLinks()
{
    if (!CreateFromString(kLinksSkeleton, "TranscriptLinkList"))
        return;
    m_pElement = FindChildNode(GetDocumentElement(), "Transcript", 0);
    m_bValid = m_pElement != nullptr;
}

CTranscriptLinks::CTranscriptLinks(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& element)
    : m_pElement(element)
{
    m_pDoc = doc;
    m_bValid = doc && element;
}

// Saves only a valid, modified list that has a file name.
CTranscriptLinks::~CTranscriptLinks()
{
    if (m_bModified && m_bValid && !m_strFileName.IsEmpty())
        SaveAtomic(m_strFileName.str().c_str());
}

CString CTranscriptLinks::GetGUID() const
{
    return m_bValid ? GetAttributeValue(m_pElement, "GUID") : CString();
}

void CTranscriptLinks::SetGUID(const char* text)
{
    if (!m_bValid)
        return;
    if (HasAttribute(m_pElement, "GUID"))
        PutAttributeValue(m_pElement, "GUID", text);
    else
        SetAttribute(m_pElement, "GUID", text);
}

// Built anew on each call, so an index is good only until the list changes; RemoveLink, for one,
// shifts the links after it.
std::vector<IXMLDOMNodePtr> CTranscriptLinks::Links() const
{
    return m_bValid ? ElementChildren(m_pElement, "TranscriptLink") : std::vector<IXMLDOMNodePtr>();
}

int CTranscriptLinks::GetLinkCount() const
{
    return static_cast<int>(Links().size());
}

CTranscriptLink* CTranscriptLinks::GetLink(int index) const
{
    return NewCopyOfElementAt<CTranscriptLink>(m_pDoc, Links(), index);
}

std::shared_ptr<CTranscriptLink> CTranscriptLinks::GetLinkPtr(int index) const
{
    return std::shared_ptr<CTranscriptLink>(GetLink(index));
}

// The view wraps the stored node just to read its number, while the result wraps a clone that the
// caller must delete. The first match in document order wins, and 0 also matches a link without an
// ID.
CTranscriptLink* CTranscriptLinks::FindLink(int number) const
{
    for (const IXMLDOMNodePtr& node : Links()) {
        CTranscriptLink view(m_pDoc, node);
        if (view.GetID() == number)
            return new CTranscriptLink(m_pDoc, node->cloneNode(true));
    }
    return nullptr;
}

bool CTranscriptLinks::AddLink(const CTranscriptLink& link)
{
    if (!m_bValid || !link.IsValid())
        return false;
    try {
        IXMLDOMNodePtr source = link.GetElement();
        // A DOM node belongs to the document that made it, so one with another Holder is imported
        // rather than cloned. Either way a copy is appended, and the caller's link stays where it
        // was.
        IXMLDOMNodePtr copy = source->Holder() == m_pElement->Holder() ? source->cloneNode(true)
                                                                        : m_pDoc->importNode(source, true);
        m_pElement->appendChild(copy);
    } catch (const CXmlDomError&) {
        return false;
    }
    // Reached only after the append worked; a DOM error returns false with the flag unchanged.
    m_bModified = true;
    return true;
}

bool CTranscriptLinks::RemoveLink(const CTranscriptLink& link)
{
    if (!m_bValid)
        return false;
    // Compares the whole ID text, unlike FindLink, which compares numbers. A link without an ID is
    // looked up as "BI-0" and so does not match a stored link that lacks the attribute.
    std::string id = "BI-" + std::to_string(link.GetID());
    for (const IXMLDOMNodePtr& node : Links()) {
        if (GetAttributeValue(node, "ID").str() != id)
            continue;
        try {
            m_pElement->removeChild(node);
        } catch (const CXmlDomError&) {
            return false;
        }
        m_bModified = true;
        // Returns after the first match; another link with the same ID would stay.
        return true;
    }
    return false;
}

bool CTranscriptLinks::UpdateLink(const CTranscriptLink& link)
{
    if (!m_bValid)
        return false;
    // Starts from a copy of the stored link, so that anything in it which the assignment does not
    // cover is kept. The unique_ptr frees the object FindLink allocated.
    std::unique_ptr<CTranscriptLink> stored(FindLink(link.GetID()));
    if (!stored)
        return false;
    *stored = link;
    // The assignment leaves out title and test, so they are carried over one by one.
    stored->SetTitle(link.GetTitle().str().c_str());
    stored->SetTest(link.GetTest().str().c_str());
    // Replacing is a removal and an append, so the updated link moves to the end: updating 2 in 1,
    // 2, 3 gives 1, 3, 2.
    if (!RemoveLink(link) || !AddLink(*stored))
        return false;
    m_bModified = true;
    return true;
}

// Copies the Transcript element with all its links; null when there is no element.
IXMLDOMNodePtr CTranscriptLinks::CloneNode() const
{
    return m_pElement ? m_pElement->cloneNode(true) : nullptr;
}
