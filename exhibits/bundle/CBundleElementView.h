#pragma once
// The shape every element view of a bundle document shares: a bundle XML document that holds
// one element node of it, valid when both are there. Made over a document and a node (sharing
// the document), or as a document of its own from the class's skeleton, walking from the root
// along the element path to the element it holds.
#include "platform/mfc/COleDateTime.h"
#include "transcripts/xml/CBundleXMLDoc.h"

#include <initializer_list>
#include <string>

class CBundleElementView : public CBundleXMLDoc {
public:
    CBundleElementView(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node);
    ~CBundleElementView() override;

    bool IsValid() const { return m_bValid; }
    const IXMLDOMNodePtr& GetElement() const { return m_pElement; }
    // A deep copy of the element, outside any tree; null without one.
    IXMLDOMNodePtr CloneNode() const { return CBundleXMLDoc::CloneNode(m_pElement); }
    // A new GUID in the element's GUID attribute.
    void NewGUID() { CBundleXMLDoc::NewGUID(m_pElement); }

    // The prolog every skeleton but the bare locator begins with: the declaration and the
    // DOCTYPE slot.
    static constexpr const char* kProlog = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n";

protected:
    CBundleElementView() = default;
    // Creates the document from the skeleton (DOCTYPE "Bundle") and walks the path from the root.
    void MakeFromSkeleton(const char* skeleton, std::initializer_list<const char*> path);

    // Empty (or 0, or no change) when the view is not valid or the attribute or child is missing.
    std::string Attribute(const char* name) const;
    void SetAttribute(const char* name, const std::string& value);
    IXMLDOMNodePtr Child(const char* name) const;
    std::string ChildText(const char* name) const;
    void SetChildText(const char* name, const std::string& text);
    std::string AttributeOf(const IXMLDOMNodePtr& node, const char* name) const;
    void SetAttributeOf(const IXMLDOMNodePtr& node, const char* name, const std::string& value);

    IXMLDOMNodePtr m_pElement;
    bool m_bValid = false;
};

// A number as C's atol reads it, within 32 bits.
long BundleAtol(const std::string& text);
// The date of a DateTime element's six attributes: valid when they make a date, and whenever one
// of them is not 0; invalid for all zero (or none) and for a null node.
COleDateTime ReadBundleDateTime(const IXMLDOMNodePtr& node);
// The six components of a valid date that converts, in decimal; "-1" each otherwise.
void BundleDateParts(const COleDateTime& date, std::string parts[6]);
extern const char* const kBundleDateAttributes[6];
