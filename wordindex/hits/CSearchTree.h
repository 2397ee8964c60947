#pragma once
// A typed search text as the search evaluates it: the nodes of the flat, infix list that the
// scan makes (terms and operators, each with the number of parentheses around it) and the
// binary tree that links them by precedence. The list owns the nodes; the tree's links point
// into it.
//
// Texts here are Windows-1252 bytes, as the index stores its words.
#include "wordindex/files/ESCResult.h"
#include "wordindex/hits/WordHits.h"

#include <cstdint>
#include <string>
#include <vector>

class CSearchTree {
public:
    // The kinds take part in the precedence key, so their numbers are fixed.
    enum EKind : int32_t {
        eTerm = 0x0FFFFFFF,
        eAnd = 0,
        eButNot = 1,
        eWithin = 2,
        ePrecedes = 3,
        eOr = 4,
        eAdjacent = 5,
    };

    CSearchTree() : m_nKind(eTerm) {}
    explicit CSearchTree(int32_t kind) : m_nKind(kind) {}
    CSearchTree(int32_t kind, uint32_t distance, uint32_t unit) : m_nKind(kind), m_nDistance(distance), m_nUnit(unit) {}
    virtual ~CSearchTree() = default;
    CSearchTree(const CSearchTree&) = delete;
    CSearchTree& operator=(const CSearchTree&) = delete;

    bool IsTerm() const { return m_nKind == eTerm; }
    // A lower key binds more loosely: (depth << 16) | kind, unsigned.
    uint32_t Key() const { return (static_cast<uint32_t>(m_nDepth) << 16) | static_cast<uint32_t>(m_nKind); }

    bool m_bWildcard = false;
    int32_t m_nKind;
    // The term's text (lower case, wildcards as "%" and "_"); for WITHIN and PRECEDES what was
    // written after the operator.
    std::string m_strText;
    LocatableWords m_words;
    CSearchTree* m_pLeft = nullptr;
    CSearchTree* m_pRight = nullptr;
    uint32_t m_nDistance = 0;
    uint32_t m_nUnit = 1;
    int32_t m_nDepth = 0;
};

using SearchTreeList = std::vector<CSearchTree*>;

// Deletes the nodes of a list when it goes out of scope.
class CSearchTreeListHold {
public:
    explicit CSearchTreeListHold(SearchTreeList& list) : m_list(list) {}
    ~CSearchTreeListHold() { Clear(m_list); }
    CSearchTreeListHold(const CSearchTreeListHold&) = delete;
    CSearchTreeListHold& operator=(const CSearchTreeListHold&) = delete;
    static void Clear(SearchTreeList& list);

private:
    SearchTreeList& m_list;
};

namespace SearchTerms {

// The upper-case copy of the text with " AND NOT ", " AND ", " OR " and " BUT NOT " outside
// quoted stretches turned into " % ", " & ", " " and " % ".
std::string ReplaceConnectorWords(const std::string& text);
// Scans a Windows-1252 text into the flat list: 0, 23 (syntax) or 24 (no term); on a failure
// the list is empty.
ESCResult Parse(const std::string& text, SearchTreeList& list);
// Links a non-empty list into a tree; the root.
CSearchTree* BuildTree(const SearchTreeList& list);
// Any of the nine characters of the search syntax.
bool HasSearchSyntax(const std::string& text);

} // namespace SearchTerms
