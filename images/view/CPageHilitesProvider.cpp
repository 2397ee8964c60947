/*
 * Relays a change in one page's highlight list to the provider's own signals, passing on both
 * references as they came.
 */
#include "images/view/CPageHilitesProvider.h"

namespace QvImage {

void CPageHilitesProvider::OnHiliteUpdated(CPageHilites& list, CPageHilite& hilite)
{
    m_sigHiliteUpdated(list, hilite);
}

void CPageHilitesProvider::OnHiliteAdded(CPageHilites& list, CPageHilite& hilite)
{
    m_sigHiliteAdded(list, hilite);
}

void CPageHilitesProvider::OnHiliteRemoved(CPageHilites& list, CPageHilite& hilite)
{
    m_sigHiliteRemoved(list, hilite);
}

} // namespace QvImage
