#pragma once
// The highlights of one page, in insertion order, with signals for changes, additions and
// removals. Copies share the highlight objects but not the connections.
#include "images/view/CPageHilite.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace QvImage {

using PageHilitePtr = std::shared_ptr<CPageHilite>;
using PageHiliteVector = std::vector<PageHilitePtr>;

class CPageHilites {
public:
    using HiliteSignal = boost::signals2::signal<void(CPageHilites&, CPageHilite&)>;
    using RectsByColour = std::map<uint32_t, std::vector<Gdiplus::RectF>>;

    CPageHilites() = default;
    CPageHilites(const CPageHilites& other);
    CPageHilites& operator=(const CPageHilites& other);
    virtual ~CPageHilites() = default;

    // Bulk additions raise the updated signal once, with the first highlight added.
    virtual bool AddHilites(const PageHiliteVector& hilites, bool bNotify);
    virtual bool AddHilite(const PageHilitePtr& hilite);
    virtual bool RemoveHilite(const CPageHilite& query);
    virtual void RemoveMatchingHilites(const CPageHilite& query);
    virtual void RemoveIdentifiedHilites(const CPageHilite& query);
    virtual void Clear();
    virtual bool FindHilite(const CPageHilite& query, PageHilitePtr& found) const;
    // Drops every highlight without a signal.
    virtual void ClearHilites();
    virtual void HitTest(const Gdiplus::PointF& pt, PageHiliteVector& hits, bool bIncludeAll) const;
    virtual PageHiliteVector& GetHilites();
    virtual void GetRectsByColour(RectsByColour& rects) const;
    virtual void OnHiliteUpdated(CPageHilite& hilite);
    virtual void OnHiliteAdded(CPageHilite& hilite);
    virtual void OnHiliteRemoved(CPageHilite& hilite);

    int32_t GetPage() const { return m_nPage; }
    void SetPage(int32_t nPage) { m_nPage = nPage; }
    void SetScale(float fScale) { m_fScale = fScale; }
    size_t GetCount() const { return m_vecHilites.size(); }
    // The first highlight matching the query with the same scaled rectangle; the out pointer is
    // left alone when there is none.
    bool FindEqualHilite(const CPageHilite& query, PageHilitePtr& found) const;

    HiliteSignal m_sigHiliteUpdated;
    HiliteSignal m_sigHiliteAdded;
    HiliteSignal m_sigHiliteRemoved;

private:
    template <class Test>
    void RemoveWhere(Test test);

    float m_fScale = 1.0f;
    int32_t m_nPage = -1;
    PageHiliteVector m_vecHilites;
};

} // namespace QvImage
