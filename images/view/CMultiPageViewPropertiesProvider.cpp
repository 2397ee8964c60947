/*
 * Creates view properties per page and routes their change signals to the provider's handler.
 */
#include "images/view/CMultiPageViewPropertiesProvider.h"

namespace QvImage {

void CMultiPageViewPropertiesProvider::Attach(CPageViewProperties& properties)
{
    using Slot = CPageViewProperties::ChangedSignal::slot_type;
    // The slot captures this, so tracking the token keeps it from running on a destroyed provider.
    properties.m_sigChanged.connect(
        Slot([this](CPageViewProperties& changed) { OnPageViewPropertiesChanged(changed); })
            .track_foreign(std::weak_ptr<int>(m_spAlive)));
}

CPageViewProperties& CMultiPageViewPropertiesProvider::GetPageViewProperties(int nPage)
{
    auto [it, bNew] = m_mapPages.try_emplace(nPage);
    if (bNew) {
        it->second.SetPage(nPage);
        Attach(it->second);
    }
    return it->second;
}

} // namespace QvImage
