#pragma once
// The view of a bundle publisher's Client element: the client's reference and text.
#include "exhibits/bundle/CBundleElementView.h"

class CBundleClient : public CBundleElementView {
public:
    CBundleClient();
    CBundleClient(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node);

    std::string GetText() const;
    void SetText(const std::string& text);
    std::string GetReference() const { return Attribute("Reference"); }
    void SetReference(const std::string& v) { SetAttribute("Reference", v); }

    static const char* Skeleton();
};
