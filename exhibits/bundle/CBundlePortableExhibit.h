#pragma once
// The view of one BundlePortableExhibit entry of a bundle: a PEX file the bundle carries, with
// its GUID, name, title, number, OCR flag and the locators of its files.
#include "exhibits/bundle/CBundleLocatorHolder.h"

#include <string>

class CBundlePortableExhibit : public CBundleLocatorHolder {
public:
    // A new entry (with a new GUID) in a document of its own.
    CBundlePortableExhibit();
    CBundlePortableExhibit(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node);

    std::string GetGUID() const { return Attribute("GUID"); }
    void SetGUID(const std::string& v) { SetAttribute("GUID", v); }
    std::string GetExhibitName() const { return Attribute("ExhibitName"); }
    std::string GetExhibitTitle() const { return Attribute("ExhibitTitle"); }
    std::string GetExhibitNum() const { return Attribute("ExhibitNum"); }
    bool HasExhibitName() const;
    void SetExhibitName(const std::string& v) { SetAttribute("ExhibitName", v); }
    void SetExhibitTitle(const std::string& v) { SetAttribute("ExhibitTitle", v); }
    void SetExhibitNum(const std::string& v) { SetAttribute("ExhibitNum", v); }
    bool IsOCR() const;
    void SetOCR(bool ocr) { SetAttribute("OCR", ocr ? "TRUE" : "FALSE"); }
    bool IsBundlePortableExhibit() const;

    // Copies path, GUID, path kind, image type (and a second path) into the index-th locator.
    bool SetLocator(CBundleLocator& source, int index);
    bool RemoveLocator();
    bool AppendLocator(const CBundleLocator& locator);

    static const char* Skeleton();
};
