/*
 * Keeps one portable exhibit entry and edits its Locator children in place. Each change selects
 * the children again through the base class and works on the live nodes, not on the detached
 * copies that GetLocator hands out.
 */
#include "exhibits/bundle/CBundlePortableExhibit.h"

#include <strings.h>

namespace {

// There is no Locator here, so a new entry has none until AppendLocator adds one.
const char kSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n"
                         "<Bundle GUID=\"\" Version=\"0\">\r\n"
                         "<Case>\r\n"
                         "<BundleSet>\r\n"
                         "<BundlePortableExhibit GUID=\"\" ExhibitName=\"\" ExhibitTitle=\"\" ExhibitNum=\"\" OCR=\"FALSE\">"
                         "</BundlePortableExhibit>\r\n"
                         "</BundleSet>\r\n"
                         "</Case>\r\n"
                         "</Bundle>\r\n";

} // namespace

const char* CBundlePortableExhibit::Skeleton()
{
    return kSkeleton;
}

CBundlePortableExhibit::CBundlePortableExhibit()
{
    MakeFromSkeleton(kSkeleton, {"Case", "BundleSet", "BundlePortableExhibit"});
    if (m_pElement)
        NewGUID();
}

CBundlePortableExhibit::CBundlePortableExhibit(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node)
    : CBundleLocatorHolder(doc, node)
{
}

bool CBundlePortableExhibit::HasExhibitName() const
{
    // Tells a missing attribute from an empty one, which GetExhibitName alone does not show.
    return m_bValid && m_pElement && HasAttribute(m_pElement, "ExhibitName");
}

bool CBundlePortableExhibit::IsOCR() const
{
    return strcasecmp(Attribute("OCR").c_str(), "TRUE") == 0;
}

bool CBundlePortableExhibit::IsBundlePortableExhibit() const
{
    return m_pElement && GetNodeName(m_pElement).CompareNoCase("BundlePortableExhibit") == 0;
}

bool CBundlePortableExhibit::SetLocator(CBundleLocator& source, int index)
{
    IXMLDOMNodeListPtr list = Locators();
    if (!list)
        return false;
    IXMLDOMNodePtr node = list->item(index);
    // An index without a node changes nothing yet still returns true; false means only that the
    // list could not be had.
    if (!node)
        return true;
    CBundleLocator target(m_pDoc, node);
    target.CopyFileOf(source);
    if (!source.GetPathV2().empty()) {
        // The path goes first because SetPathV2 creates the child that SetPathV2Type then writes
        // to.
        target.SetPathV2(source.GetPathV2());
        target.SetPathV2Type(source.GetPathV2Type());
    }
    return true;
}

bool CBundlePortableExhibit::RemoveLocator()
{
    IXMLDOMNodeListPtr list = Locators();
    if (!list)
        return false;
    // Removes one locator per call, the first that the element lets go; a node whose removal
    // throws is passed over. Emptying the entry takes repeated calls until false comes back.
    for (long i = 0; i < list->length(); ++i) {
        try {
            m_pElement->removeChild(list->item(i));
            return true;
        } catch (const CXmlDomError&) {
        }
    }
    return false;
}

bool CBundlePortableExhibit::AppendLocator(const CBundleLocator& locator)
{
    if (!m_bValid || !m_pElement || !locator.GetElement())
        return false;
    try {
        // A node belongs to its document, so a deep copy is imported before it is attached. The
        // given locator stays where it was, and later changes to it do not show here.
        m_pElement->appendChild(m_pDoc->importNode(locator.GetElement(), true));
        return true;
    } catch (const CXmlDomError&) {
        return false;
    }
}
