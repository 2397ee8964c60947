#pragma once
// The view of a bundle's CaseDescriptor element: the parties, number and kind of the case.
#include "exhibits/bundle/CBundleElementView.h"

class CBundleCaseDescriptor : public CBundleElementView {
public:
    CBundleCaseDescriptor();
    CBundleCaseDescriptor(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node);

    std::string GetPlaintiff() const { return Attribute("Plaintiff"); }
    void SetPlaintiff(const std::string& v) { SetAttribute("Plaintiff", v); }
    std::string GetDefendant() const { return Attribute("Defendant"); }
    void SetDefendant(const std::string& v) { SetAttribute("Defendant", v); }
    std::string GetNumber() const { return Attribute("Number"); }
    void SetNumber(const std::string& v) { SetAttribute("Number", v); }
    std::string GetType() const { return Attribute("Type"); }
    void SetType(const std::string& v) { SetAttribute("Type", v); }
    std::string GetText() const;
    void SetText(const std::string& text);

    static const char* Skeleton();
};
