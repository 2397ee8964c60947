/*
 * Stands in for a real tree control: items are numbered handles into a map of nodes, and each node
 * keeps its parent and the ordered handles of its children. Handle 0 means the top level, whose
 * items are listed in roots. Adding and deleting keep the map and these lists in step, so a test
 * can read the resulting tree back directly.
 */
#pragma once
// A report tree that records its items in memory, for the report models' tests.
#include "qvadmin/views/IReportTree.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class CRecordingTree : public IReportTree {
public:
    struct SNode {
        Item parent;
        std::string text;
        int image;
        CEntity entity;
        std::vector<Item> children;
    };
    Item AddItem(Item parent, const std::string& text, int image, const CEntity& entity) override
    {
        // Counting up before use makes the first handle 1, so none collides with 0; handles of
        // deleted items are not reused.
        const Item item = ++m_next;
        nodes[item] = {parent, text, image, entity, {}};
        (parent ? nodes[parent].children : roots).push_back(item);
        return item;
    }
    void SetItem(Item item, const std::string& text, int image, const CEntity& entity) override
    {
        nodes[item].text = text;
        nodes[item].image = image;
        nodes[item].entity = entity;
        // Counts updates only; AddItem leaves it alone.
        ++sets;
    }
    void DeleteItem(Item item) override
    {
        // Walks a copy, because each recursive call removes the child from this node's own list.
        for (Item child : std::vector<Item>(nodes[item].children))
            DeleteItem(child);
        // The parent must be looked up before the node is erased below.
        auto& siblings = nodes[item].parent ? nodes[nodes[item].parent].children : roots;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
        nodes.erase(item);
    }
    std::vector<Item> Children(Item item) override { return item ? nodes[item].children : roots; }
    std::string Text(Item item) override { return nodes[item].text; }
    int Image(Item item) override { return nodes[item].image; }
    void Expand(Item item) override { expanded.push_back(item); }
    void SortChildren(Item item) override
    {
        auto& c = nodes[item].children;
        // Reorders the handles by byte-wise text comparison, so "B" comes before "a"; the nodes
        // stay put.
        std::sort(c.begin(), c.end(), [this](Item a, Item b) { return nodes[a].text < nodes[b].text; });
    }
    // "text/image" of the children.
    std::vector<std::string> Shown(Item item)
    {
        std::vector<std::string> out;
        // A child with text "Intro" and image 2 yields "Intro/2".
        for (Item child : Children(item))
            out.push_back(nodes[child].text + "/" + std::to_string(nodes[child].image));
        return out;
    }

    std::map<Item, SNode> nodes;
    std::vector<Item> roots;
    // Keeps call order and repeats.
    std::vector<Item> expanded;
    int sets = 0;

private:
    Item m_next = 0;
};
