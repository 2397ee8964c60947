#pragma once
// The element views whose element holds the Locator children of an entry's files (an exhibit, a
// portable exhibit): counting them, detached copies of them, and the list they are changed in.
#include "exhibits/bundle/CBundleLocator.h"

#include <memory>

class CBundleLocatorHolder : public CBundleElementView {
public:
    int GetLocatorCount() const;
    // A detached copy; null outside the list.
    CBundleLocator* GetLocator(int index) const;
    std::shared_ptr<CBundleLocator> GetLocatorShared(int index) const;

protected:
    CBundleLocatorHolder() = default;
    CBundleLocatorHolder(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node) : CBundleElementView(doc, node) {}

    // The Locator children of the element; null when the view is not valid or the selection is
    // refused.
    IXMLDOMNodeListPtr Locators() const;
};
