/*
 * Declares an abstract lookup of highlight lists by page, with three signals of the same signature
 * as a single list's. The class implements just the three relay handlers; a derived class supplies
 * the lists and has to route their signals into these handlers, or the provider's listeners hear
 * nothing.
 */
#pragma once
// The source of a document's page highlight lists; its signals carry the changes of every page.
#include "images/view/CPageHilites.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>

namespace QvImage {

class CPageHilitesProvider {
public:
    explicit CPageHilitesProvider(float fScale) : m_fScale(fScale) {}
    CPageHilitesProvider(const CPageHilitesProvider&) = delete;
    CPageHilitesProvider& operator=(const CPageHilitesProvider&) = delete;
    virtual ~CPageHilitesProvider() = default;

    virtual size_t GetCount() const = 0;
    virtual CPageHilites& GetPageHilites(int nPage) = 0;
    virtual bool HasPageHilites(int nPage) const = 0;
    virtual bool ArePageHilitesLoaded(int nPage) const = 0;
    virtual void WalkPages(int32_t nArg) = 0;
    virtual void ClearAll() = 0;
    virtual void OnHiliteUpdated(CPageHilites& list, CPageHilite& hilite);
    virtual void OnHiliteAdded(CPageHilites& list, CPageHilite& hilite);
    virtual void OnHiliteRemoved(CPageHilites& list, CPageHilite& hilite);

    float GetScale() const { return m_fScale; }

    // The list comes along as an argument, so one listener can serve many pages and ask GetPage()
    // which one changed.
    CPageHilites::HiliteSignal m_sigHiliteUpdated;
    CPageHilites::HiliteSignal m_sigHiliteAdded;
    CPageHilites::HiliteSignal m_sigHiliteRemoved;

protected:
    float m_fScale;
};

} // namespace QvImage
