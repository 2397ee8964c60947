/*
 * Builds and edits one transcript element inside a bundle's XML tree. The default constructor
 * makes a whole document from the skeleton, while the other works on a node of a document that
 * already exists. The accessors look up child elements by name at each call and read or write the
 * DOM directly, so the values live in the tree. Date and locator setters rely on children the
 * skeleton provides; the GUID history list is created on demand.
 */
#include "exhibits/bundle/CBundleTranscript.h"

#include <strings.h>

namespace {

// The history list's tags end with a bare line feed.
const char kSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n"
                         "<Bundle GUID=\"\" Version=\"0\">\r\n"
                         "<Publisher></Publisher>\r\n"
                         "<Case>\r\n"
                         "<BundleSet>\r\n"
                         "<BundleTranscript PID=\"\" Type=\"\" GUID=\"\">\r\n"
                         "<Name></Name>\r\n"
                         "<DateTime Year=\"\" Month=\"\" Day=\"\" Hour=\"0\" Minute=\"0\" Second=\"0\"/>\r\n"
                         "<Locator Page=\"\" ID=\"\" IDREF=\"\" GUID=\"\">\r\n"
                         "<Path Type=\"\"></Path>\r\n"
                         "</Locator>\r\n"
                         "<Flags IsDraft=\"No\" IsSigned=\"No\" IsMediaPresent=\"No\"/>\r\n"
                         "<GuidHistoryList>\n"
                         "</GuidHistoryList>\n"
                         "</BundleTranscript>\r\n"
                         "</BundleSet>\r\n"
                         "</Case>\r\n"
                         "</Bundle>\r\n";

} // namespace

const char* CBundleTranscript::Skeleton()
{
    return kSkeleton;
}

CBundleTranscript::CBundleTranscript()
{
    // The names lead from the root down to the element this view edits, in the order they are
    // nested in kSkeleton.
    MakeFromSkeleton(kSkeleton, {"Case", "BundleSet", "BundleTranscript"});
}

CBundleTranscript::CBundleTranscript(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node)
    : CBundleElementView(doc, node)
{
}

CBundleTranscript::~CBundleTranscript() = default;

std::string CBundleTranscript::GetLocatorPath(std::string& type) const
{
    IXMLDOMNodePtr locator = Child("Locator");
    // Without a Locator the second lookup is skipped, as there is no parent to search in.
    IXMLDOMNodePtr path = locator ? FindChildNode(locator, "Path", 0) : nullptr;
    if (!path)
        return std::string();
    type = GetAttributeValue(path, "Type").str();
    return GetNodeText(path).str();
}

void CBundleTranscript::SetLocatorPath(const std::string& path, const std::string& type)
{
    IXMLDOMNodePtr locator = Child("Locator");
    IXMLDOMNodePtr node = locator ? FindChildNode(locator, "Path", 0) : nullptr;
    // Locator and Path are not created here: unless both exist, the call leaves the tree as it
    // was.
    if (!node)
        return;
    PutNodeText(node, path.c_str());
    SetAttributeOf(node, "Type", type);
}

COleDateTime CBundleTranscript::GetDateTime() const
{
    return ReadBundleDateTime(Child("DateTime"));
}

void CBundleTranscript::SetDateTime(const COleDateTime& date)
{
    IXMLDOMNodePtr node = Child("DateTime");
    if (!node)
        return;
    // BundleDateParts must fill the strings in the order of kBundleDateAttributes, because one
    // index picks both the attribute and its value.
    std::string parts[6];
    BundleDateParts(date, parts);
    for (int i = 0; i < 6; ++i)
        SetAttributeOf(node, kBundleDateAttributes[i], parts[i]);
}

bool CBundleTranscript::Flag(const char* name) const
{
    // Case is ignored, so "YES" counts as set; other text, such as an empty one, reads as false.
    return strcasecmp(AttributeOf(Child("Flags"), name).c_str(), "Yes") == 0;
}

void CBundleTranscript::SetFlag(const char* name, bool value)
{
    SetAttributeOf(Child("Flags"), name, value ? "Yes" : "No");
}

void CBundleTranscript::AppendText(const IXMLDOMNodePtr& node, const std::string& text)
{
    node->appendChild(m_pDoc->createTextNode(text));
}

// Records the GUID the element has at the time of the call, so a caller that replaces the GUID
// must call this before SetGUID to keep the former one.
void CBundleTranscript::AddGuidToHistory()
{
    if (!m_bValid)
        return;
    IXMLDOMNodePtr list = Child("GuidHistoryList");
    if (!list) {
        list = m_pDoc->createNode(NODE_ELEMENT, "GuidHistoryList", "");
        if (!list)
            return;
        // Text nodes serve as layout: a new list starts with a return and ten blanks before its
        // first item, and a return and six blanks follow the list itself.
        AppendText(list, "\r");
        AppendText(list, std::string(10, ' '));
        m_pElement->appendChild(list);
        AppendText(m_pElement, "\r");
        AppendText(m_pElement, std::string(6, ' '));
    }
    // Earlier items are not compared, so two calls without a change of GUID add two equal items.
    IXMLDOMNodePtr item = m_pDoc->createNode(NODE_ELEMENT, "GuidHistoryItem", "");
    if (!item)
        return;
    PutNodeText(item, GetGUID().c_str());
    list->appendChild(item);
    // Prepares the place of the next item or the closing tag; in a new list the first item stands
    // after ten blanks and the second after eight.
    AppendText(list, "\r");
    AppendText(list, std::string(8, ' '));
}
