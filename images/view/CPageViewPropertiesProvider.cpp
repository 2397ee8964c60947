/*
 * Passes a page's property change on to the provider's listeners.
 */
#include "images/view/CPageViewPropertiesProvider.h"

namespace QvImage {

void CPageViewPropertiesProvider::OnPageViewPropertiesChanged(CPageViewProperties& properties)
{
    m_sigChanged(properties);
}

} // namespace QvImage
