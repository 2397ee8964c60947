#include "images/view/CMultiPageHilitesProvider.h"

namespace QvImage {

CPageHilites& CMultiPageHilitesProvider::GetPageHilites(int nPage)
{
    auto [it, bNew] = m_mapPages.try_emplace(nPage);
    CPageHilites& list = it->second;
    if (bNew) {
        list.SetPage(nPage);
        // The list lives inside this provider and its destruction ends the connections.
        list.m_sigHiliteUpdated.connect([this](CPageHilites& l, CPageHilite& h) { OnHiliteUpdated(l, h); });
        list.m_sigHiliteAdded.connect([this](CPageHilites& l, CPageHilite& h) { OnHiliteAdded(l, h); });
    }
    return list;
}

bool CMultiPageHilitesProvider::HasPageHilites(int nPage) const
{
    auto it = m_mapPages.find(nPage);
    return it != m_mapPages.end() && it->second.GetCount() > 0;
}

bool CMultiPageHilitesProvider::ArePageHilitesLoaded(int nPage) const
{
    return m_mapPages.find(nPage) != m_mapPages.end();
}

// Nothing is done per list; the walk leaves every list as it is.
void CMultiPageHilitesProvider::WalkPages(int32_t) {}

void CMultiPageHilitesProvider::ClearAll()
{
    for (auto& entry : m_mapPages)
        entry.second.Clear();
    m_mapPages.clear();
}

} // namespace QvImage
