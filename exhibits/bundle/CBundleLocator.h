#pragma once
// The view of one Locator element: where one file of a bundle entry lies (a path with its kind,
// a second path that takes precedence, the original name, the image type), its page, its
// identifier within the bundle and its GUID.
#include "exhibits/bundle/CBundleElementView.h"

#include <memory>
#include <string>

class CBundleLocator : public CBundleElementView {
public:
    // A locator inside a bundle exhibit of a document of its own.
    CBundleLocator();
    CBundleLocator(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node);
    // The bare locator: the document's root is the Locator; no prolog, no DOCTYPE.
    struct Fragment {};
    explicit CBundleLocator(Fragment);

    // A GUID is made when the attribute is empty.
    std::string GetGUID();
    void SetGUID(const std::string& guid);
    std::string GetID() const;
    // "L-%d" with the number.
    void SetID(int number);
    std::string GetIDREF() const;
    void SetIDREF(const std::string& text);
    long GetPage() const;
    void SetPage(long page);

    std::string GetOriginalName() const;
    void SetOriginalName(const std::string& text);
    std::string GetImageType() const;
    void SetImageType(const std::string& text);
    // PathV2 when the child exists (even empty), else Path.
    std::string GetPath() const;
    std::string GetPathType() const;
    void SetPath(const std::string& text);
    void SetPathType(const std::string& text);
    std::string GetPathV2() const;
    std::string GetPathV2Type() const;
    // Creates PathV2 (with an empty Type) when it is missing.
    void SetPathV2(const std::string& text);
    void SetPathV2Type(const std::string& text);
    // The source's path, GUID, path kind and image type written into this locator.
    void CopyFileOf(CBundleLocator& source);

    // Deletes the files Path and PathV2 name ("Relative" ones below the bundle file's folder);
    // a file that does not lie below that folder once resolved is logged and kept.
    void RemoveFiles(const std::string& bundleFilePath);

    static const char* Skeleton();
    static const char* FragmentSkeleton();

private:
    // Attributes work on whatever node the view holds.
    std::string NodeAttribute(const char* name) const;
    void SetNodeAttribute(const char* name, const std::string& value);
};

// The locator's path, a "Relative" one (any case) prefixed with the folder of the document's file.
std::string ResolveLocatorPath(const CBundleLocator& locator, const XMLDoc* bundle);
std::string ResolveLocatorPathV2(const CBundleLocator& locator, const XMLDoc* bundle);
// A "Relative" path with its first two characters (".\") replaced by the document's folder.
std::string ResolveRelativePath(const std::string& path, const std::string& kind, const XMLDoc* bundle);
