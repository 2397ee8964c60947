/*
 * Keeps one page's highlights in order as shared pointers and reports changes through three
 * signals. Adding stamps the list's page and scale on each highlight before any signal is raised,
 * and removal erases the entry before its signal, so slots see the list in its new state. Copies
 * share the highlight objects but not the connections. Clearing raises nothing.
 */
#include "images/view/CPageHilites.h"

namespace QvImage {

CPageHilites::CPageHilites(const CPageHilites& other)
    : m_fScale(other.m_fScale), m_nPage(other.m_nPage), m_vecHilites(other.m_vecHilites)
{
}

CPageHilites& CPageHilites::operator=(const CPageHilites& other)
{
    m_fScale = other.m_fScale;
    m_nPage = other.m_nPage;
    m_vecHilites = other.m_vecHilites;
    return *this;
}

// Raises at most one updated signal, for the first highlight, however many are added; the
// highlights must not be null.
bool CPageHilites::AddHilites(const PageHiliteVector& hilites, bool bNotify)
{
    for (const auto& hilite : hilites) {
        hilite->SetPage(m_nPage);
        hilite->SetScale(m_fScale);
    }
    m_vecHilites.insert(m_vecHilites.end(), hilites.begin(), hilites.end());
    if (bNotify && !hilites.empty())
        OnHiliteUpdated(*hilites.front());
    return true;
}

bool CPageHilites::AddHilite(const PageHilitePtr& hilite)
{
    hilite->SetPage(m_nPage);
    hilite->SetScale(m_fScale);
    m_vecHilites.push_back(hilite);
    OnHiliteAdded(*hilite);
    return true;
}

bool CPageHilites::RemoveHilite(const CPageHilite& query)
{
    for (auto it = m_vecHilites.begin(); it != m_vecHilites.end(); ++it) {
        // Here the query is asked whether it identifies the entry; RemoveIdentifiedHilites asks
        // the entry instead.
        if (query.Identifies(**it)) {
            PageHilitePtr removed = *it;
            m_vecHilites.erase(it);
            OnHiliteRemoved(*removed);
            return true;
        }
    }
    return false;
}

// A slot may still use the removed highlight: it is held until its signal returns, and the entry
// that moved into its place is tested next.
template <class Test>
void CPageHilites::RemoveWhere(Test test)
{
    // An index, with the size read again on each turn, stays usable if a slot adds a highlight and
    // the vector reallocates.
    size_t i = 0;
    while (i < m_vecHilites.size()) {
        if (!test(*m_vecHilites[i])) {
            ++i;
            continue;
        }
        PageHilitePtr removed = m_vecHilites[i];
        m_vecHilites.erase(m_vecHilites.begin() + static_cast<std::ptrdiff_t>(i));
        OnHiliteRemoved(*removed);
    }
}

void CPageHilites::RemoveMatchingHilites(const CPageHilite& query)
{
    RemoveWhere([&](const CPageHilite& h) { return h.Matches(query); });
}

void CPageHilites::RemoveIdentifiedHilites(const CPageHilite& query)
{
    RemoveWhere([&](const CPageHilite& h) { return h.Identifies(query); });
}

void CPageHilites::Clear()
{
    ClearHilites();
}

bool CPageHilites::FindHilite(const CPageHilite& query, PageHilitePtr& found) const
{
    // A failed search leaves the result null, unlike FindEqualHilite, which leaves it as it was.
    found.reset();
    for (const auto& hilite : m_vecHilites) {
        if (query.Identifies(*hilite)) {
            found = hilite;
            return true;
        }
    }
    return false;
}

void CPageHilites::ClearHilites()
{
    m_vecHilites.clear();
}

void CPageHilites::HitTest(const Gdiplus::PointF& pt, PageHiliteVector& hits, bool bIncludeAll) const
{
    hits.clear();
    for (const auto& hilite : m_vecHilites) {
        if ((bIncludeAll || hilite->IsHitTestable()) && hilite->GetRect().Contains(pt))
            hits.push_back(hilite);
    }
}

// Gives out the vector itself, so changes made through it raise no signal.
PageHiliteVector& CPageHilites::GetHilites()
{
    return m_vecHilites;
}

void CPageHilites::GetRectsByColour(RectsByColour& rects) const
{
    rects.clear();
    for (const auto& hilite : m_vecHilites)
        rects[hilite->GetColour()].push_back(hilite->GetRect());
}

void CPageHilites::OnHiliteUpdated(CPageHilite& hilite)
{
    m_sigHiliteUpdated(*this, hilite);
}

void CPageHilites::OnHiliteAdded(CPageHilite& hilite)
{
    m_sigHiliteAdded(*this, hilite);
}

void CPageHilites::OnHiliteRemoved(CPageHilite& hilite)
{
    m_sigHiliteRemoved(*this, hilite);
}

bool CPageHilites::FindEqualHilite(const CPageHilite& query, PageHilitePtr& found) const
{
    // Scaled rectangles are compared, so a stored width of 1 at scale 2 equals a query width of 2
    // at scale 1.
    const Gdiplus::RectF want = query.GetRect();
    for (const auto& hilite : m_vecHilites) {
        if (hilite->Matches(query) && hilite->GetRect() == want) {
            found = hilite;
            return true;
        }
    }
    return false;
}

} // namespace QvImage
