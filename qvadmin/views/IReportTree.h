#pragma once
// The tree a report model drives (the user, case and group reports): the report pane's tree
// control, or a tree in memory in the tests. Items are the tree's own handles; 0 is none.
#include "qvadmin/document/CEntity.h"

#include <cstdint>
#include <string>
#include <vector>

class IReportTree {
public:
    using Item = uintptr_t;
    virtual ~IReportTree() = default;
    // A new last child of parent (0: the root item).
    virtual Item AddItem(Item parent, const std::string& text, int image, const CEntity& entity) = 0;
    virtual void SetItem(Item item, const std::string& text, int image, const CEntity& entity) = 0;
    // The item with its descendants.
    virtual void DeleteItem(Item item) = 0;
    virtual std::vector<Item> Children(Item item) = 0;
    virtual std::string Text(Item item) = 0;
    virtual int Image(Item item) = 0;
    virtual void Expand(Item item) = 0;
    virtual void SortChildren(Item item) = 0;
};
