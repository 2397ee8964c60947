// Search texts as a user types them, any bytes: the parse either succeeds, and the tree holds
// every node of the list once with the terms in their typed order, or fails with an empty list.
// Nothing faults or leaks.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Windows1252.h"
#include "wordindex/hits/CSearchTree.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fuzzsupport::Fail;

// The nodes of the tree in order (left, node, right), without recursion: a long text makes a
// long chain.
std::vector<CSearchTree*> InOrder(CSearchTree* root, size_t limit)
{
    std::vector<CSearchTree*> out, stack;
    CSearchTree* node = root;
    while (node || !stack.empty()) {
        while (node) {
            stack.push_back(node);
            if (stack.size() > limit)
                Fail("the tree has a loop");
            node = node->m_pLeft;
        }
        node = stack.back();
        stack.pop_back();
        out.push_back(node);
        if (out.size() > limit)
            Fail("the tree visits a node twice");
        node = node->m_pRight;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string typed(reinterpret_cast<const char*>(data), size);
    for (const std::string& text : {typed, Utf8ToWindows1252(typed)}) {
        SearchTreeList list;
        CSearchTreeListHold hold(list);
        const ESCResult result = SearchTerms::Parse(text, list);
        if (result != ESCR_OK) {
            if (result != ESCR_SYNTAX_ERROR && result != ESCR_NO_TERMS)
                Fail("unexpected result");
            if (!list.empty())
                Fail("a failed parse left nodes");
            continue;
        }
        if (list.empty())
            Fail("a parse without nodes succeeded");
        if (!list.front()->IsTerm() || !list.back()->IsTerm())
            Fail("the list begins or ends with an operator");
        CSearchTree* root = SearchTerms::BuildTree(list);
        const std::vector<CSearchTree*> ordered = InOrder(root, list.size());
        if (ordered != list)
            Fail("the tree's nodes in order are not the parsed list");
        for (const CSearchTree* node : list)
            if (node->IsTerm() != (!node->m_pLeft && !node->m_pRight) ||
                (!node->IsTerm() && (!node->m_pLeft || !node->m_pRight)))
                Fail("a term has operands or an operator lacks one");
    }
    return 0;
}
