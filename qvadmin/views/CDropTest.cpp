#include "qvadmin/views/CDropTest.h"

namespace DropTest {

ETarget TreeDropTarget(const SDropQuery& query)
{
    // The tree of a case that is not managed takes no explicit users or groups.
    if ((query.draggedKind == 2 || query.draggedKind == 3) && query.rootImage == 1 && (query.rootCaseFlags & 2))
        return ETarget::eNone;
    // The folder image that takes the kind, and the image of its items.
    int folder, item, otherItem = -1;
    switch (query.draggedKind) {
    case 1: folder = 0; item = 1; otherItem = 15; break;
    case 2: folder = 6; item = 7; break;
    case 3: folder = 13; item = 14; break;
    default: return ETarget::eNone;
    }
    if (query.hitImage < 0)
        return ETarget::eNone;
    if (query.hitImage == folder)
        return ETarget::eHit;
    const int parent = query.parentImage <= 13 ? query.parentImage : -1;
    if ((query.hitImage == item || query.hitImage == otherItem) && parent == folder)
        return ETarget::eParent;
    return ETarget::eNone;
}

SScroll EdgeScroll(int left, int top, int right, int bottom, int x, int y)
{
    SScroll scroll;
    if (bottom - y <= kScrollMargin && y <= bottom)
        scroll.vertical = 1;
    else if (y - top <= kScrollMargin && y >= top)
        scroll.vertical = -1;
    if (x - left <= kScrollMargin && x >= left)
        scroll.horizontal = -1;
    else if (right - x <= kScrollMargin && x <= right)
        scroll.horizontal = 1;
    return scroll;
}

} // namespace DropTest
