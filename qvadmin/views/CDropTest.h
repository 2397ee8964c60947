#pragma once
// What the drop target of the list and tree views decides, without a window: whether the tree
// item under the cursor (or its parent) takes the dragged entities, and whether a point near a
// view's edge scrolls it. The images are those of the application image list on the tree's
// root, the item under the cursor and that item's parent.
#include <cstdint>

namespace DropTest {

enum class ETarget { eNone, eHit, eParent };

struct SDropQuery {
    int draggedKind = 0;     // of the drag selection's first entity: 1 case, 2 user, 3 group
    int rootImage = -1;      // -1: no root
    int hitImage = -1;       // -1: no item under the cursor
    int parentImage = -1;    // -1: no parent
    uint32_t rootCaseFlags = 0; // the flags of the case entry on a root of image 1
};

// Which item takes the drop in a tree view. List views take none.
ETarget TreeDropTarget(const SDropQuery& query);

// The scroll a drag-over asks for at a point, both in the same coordinates: -1 up (left), +1 down
// (right), 0 none.
struct SScroll {
    int vertical = 0;
    int horizontal = 0;
};
constexpr int kScrollMargin = 10;
SScroll EdgeScroll(int left, int top, int right, int bottom, int x, int y);

// The drop effect with Shift held (move) or not (copy), as the system's numbers have it.
constexpr int kDropEffectNone = 0, kDropEffectCopy = 1, kDropEffectMove = 2;
constexpr int DropEffect(bool shiftDown)
{
    return shiftDown ? kDropEffectMove : kDropEffectCopy;
}

} // namespace DropTest
