/*
 * Selects an element's Locator children afresh on each call, so counts and indexes follow the
 * current document.
 */
#include "exhibits/bundle/CBundleLocatorHolder.h"

IXMLDOMNodeListPtr CBundleLocatorHolder::Locators() const
{
    IXMLDOMNodeListPtr list;
    if (!m_bValid || !SelectChildNodes(m_pElement, "Locator", list))
        return nullptr;
    return list;
}

int CBundleLocatorHolder::GetLocatorCount() const
{
    IXMLDOMNodeListPtr list = Locators();
    return list ? static_cast<int>(list->length()) : 0;
}

CBundleLocator* CBundleLocatorHolder::GetLocator(int index) const
{
    IXMLDOMNodeListPtr list = Locators();
    if (!list)
        return nullptr;
    IXMLDOMNodePtr node = list->item(index);
    // The caller owns the returned object. It wraps a clone, so edits to it do not reach the
    // bundle's own Locator.
    return node ? new CBundleLocator(m_pDoc, CBundleXMLDoc::CloneNode(node)) : nullptr;
}

std::shared_ptr<CBundleLocator> CBundleLocatorHolder::GetLocatorShared(int index) const
{
    return std::shared_ptr<CBundleLocator>(GetLocator(index));
}
