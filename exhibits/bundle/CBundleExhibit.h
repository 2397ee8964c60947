#pragma once
// The view of one BundleExhibit entry of a bundle: an exhibit or document of the case with its
// descriptive fields and the locators of its files.
#include "exhibits/bundle/CBundleLocatorHolder.h"

#include <string>

class CBundleExhibit : public CBundleLocatorHolder {
public:
    // A new exhibit (with a new GUID) in a document of its own.
    CBundleExhibit();
    CBundleExhibit(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node);

    std::string GetGUID() const { return Attribute("GUID"); }
    void SetGUID(const std::string& v) { SetAttribute("GUID", v); }
    std::string GetType() const { return Attribute("Type"); }
    void SetType(const std::string& v) { SetAttribute("Type", v); }
    std::string GetPrefix() const { return Attribute("Prefix"); }
    void SetPrefix(const std::string& v) { SetAttribute("Prefix", v); }
    std::string GetNumber() const { return Attribute("Number"); }
    void SetNumber(const std::string& v) { SetAttribute("Number", v); }
    long GetPages() const;
    void SetPages(long pages);
    bool IsOCR() const;
    void SetOCR(bool ocr);
    // True unless Status begins with "D" (any case).
    bool IsExhibit() const;
    // "EXHIBIT" or "DOCUMENT".
    void SetStatus(bool exhibit);
    bool IsBundleExhibit() const;

    // The transcript; the page index and line number into the outputs. All 0 without Marked.
    long GetMarked(long& pageIndex, long& lineNumber) const;
    void SetMarked(long transcript, long pageIndex, long lineNumber);
    std::string GetBatesStart() const { return AttributeOf(Child("BatesNumber"), "Start"); }
    void SetBatesStart(const std::string& v) { SetAttributeOf(Child("BatesNumber"), "Start", v); }
    std::string GetBatesEnd() const { return AttributeOf(Child("BatesNumber"), "End"); }
    void SetBatesEnd(const std::string& v) { SetAttributeOf(Child("BatesNumber"), "End", v); }

    std::string GetName() const { return ChildText("Name"); }
    void SetName(const std::string& v) { SetChildText("Name", v); }
    std::string GetDescription() const { return ChildText("Description"); }
    void SetDescription(const std::string& v) { SetChildText("Description", v); }
    std::string GetAuthor() const { return ChildText("Author"); }
    void SetAuthor(const std::string& v) { SetChildText("Author", v); }
    std::string GetRecipient() const { return ChildText("Recipient"); }
    void SetRecipient(const std::string& v) { SetChildText("Recipient", v); }
    std::string GetCC() const { return ChildText("CC"); }
    void SetCC(const std::string& v) { SetChildText("CC", v); }
    std::string GetBCC() const { return ChildText("BCC"); }
    void SetBCC(const std::string& v) { SetChildText("BCC", v); }
    std::string GetCustodian() const { return ChildText("Custodian"); }
    void SetCustodian(const std::string& v) { SetChildText("Custodian", v); }

    COleDateTime GetDateTime() const;
    // Invalid: "0" six times; valid: its parts; null: "-1" six times.
    void SetDateTime(const COleDateTime& date);

    // The OCR file's path and kind; true when OCRData and its Path exist.
    bool GetOCRData(std::string& path, std::string& type) const;
    void SetOCRData(const std::string& path, const std::string& type);

    bool AppendLocator(const CBundleLocator& locator);
    // Copies the source's path, GUID, path kind and image type into the index-th locator itself.
    bool SetLocator(CBundleLocator& source, int index);
    bool RemoveLocator();

    static const char* Skeleton();
};
