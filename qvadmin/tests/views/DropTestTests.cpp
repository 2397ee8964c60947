// The drop test of the report trees and the edge scrolling of a drag, as tables.
#include "qvadmin/views/CDropTest.h"

#include <gtest/gtest.h>

using namespace DropTest;

TEST(DropTest, TreeItemsTakeTheirKindOrHandItToTheirFolder)
{
    struct Row {
        int kind, root, hit, parent;
        uint32_t flags;
        ETarget expected;
    };
    const Row rows[] = {
        // users into a managed case's tree: the folder takes them, a user hands them to it
        {2, 1, 6, 1, 0, ETarget::eHit},
        {2, 1, 7, 6, 0, ETarget::eParent},
        {2, 1, 7, 13, 0, ETarget::eNone},
        {2, 1, 14, 13, 0, ETarget::eNone},
        // a case that is not managed (flag 2) takes neither users nor groups
        {2, 1, 6, 1, 2, ETarget::eNone},
        {3, 1, 13, 1, 2, ETarget::eNone},
        {3, 1, 13, 1, 0, ETarget::eHit},
        {3, 1, 14, 13, 0, ETarget::eParent},
        // the flag only matters on the tree of one case
        {2, 6, 6, -1, 2, ETarget::eHit},
        // cases: the cases folder, or a case of either image under it
        {1, 6, 0, 6, 0, ETarget::eHit},
        {1, 6, 1, 0, 0, ETarget::eParent},
        {1, 6, 15, 0, 0, ETarget::eParent},
        {1, 6, 15, 6, 0, ETarget::eNone},
        {1, 6, 6, -1, 0, ETarget::eNone},
        // nothing under the cursor, an unknown kind
        {2, 1, -1, -1, 0, ETarget::eNone},
        {0, 1, 6, 1, 0, ETarget::eNone},
    };
    for (const Row& row : rows) {
        SDropQuery query;
        query.draggedKind = row.kind;
        query.rootImage = row.root;
        query.hitImage = row.hit;
        query.parentImage = row.parent;
        query.rootCaseFlags = row.flags;
        EXPECT_EQ(row.expected, TreeDropTarget(query))
            << "kind " << row.kind << " root " << row.root << " hit " << row.hit << " parent " << row.parent;
    }
}

TEST(DropTest, EdgesWithinTenPixelsScroll)
{
    struct Row {
        int x, y, vertical, horizontal;
    };
    // A client area from (100, 200) to (400, 600).
    const Row rows[] = {
        {250, 595, 1, 0},  {250, 590, 1, 0}, {250, 589, 0, 0}, {250, 205, -1, 0},
        {250, 211, 0, 0},  {105, 400, 0, -1}, {395, 400, 0, 1}, {395, 595, 1, 1},
        {250, 400, 0, 0},
    };
    for (const Row& row : rows) {
        const SScroll scroll = EdgeScroll(100, 200, 400, 600, row.x, row.y);
        EXPECT_EQ(row.vertical, scroll.vertical) << row.x << "," << row.y;
        EXPECT_EQ(row.horizontal, scroll.horizontal) << row.x << "," << row.y;
    }
    EXPECT_EQ(kDropEffectMove, DropEffect(true));
    EXPECT_EQ(kDropEffectCopy, DropEffect(false));
}
