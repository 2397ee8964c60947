// The query language: connector words, the scan into a flat list of terms and operators, the
// tree that links them by precedence, and the client's two small operations over the syntax.
#include "platform/win/tests/support/TestFolder.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/hits/CSearchTree.h"
#include "wordindex/tests/support/IndexFileBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Renders one node so that a case string pins kind, distance and depth together. The depth shows
// as a suffix only when it is not 0, so "(a OR b) BUT NOT c" gives "OR@1" but a bare "BUTNOT". A
// wildcard term gets a trailing "!" after its stored text: "lit!" is stored as "lit%" with the
// flag set and prints as "lit%!".
std::string NodeText(const CSearchTree& node)
{
    std::string text;
    switch (node.m_nKind) {
    case CSearchTree::eTerm:
        text = node.m_strText + (node.m_bWildcard ? "!" : "");
        break;
    case CSearchTree::eAnd:
        text = "AND";
        break;
    case CSearchTree::eButNot:
        text = "BUTNOT";
        break;
    case CSearchTree::eWithin:
        text = "WITHIN(" + std::to_string(node.m_nDistance) + ")";
        break;
    case CSearchTree::ePrecedes:
        text = "PRECEDES(" + std::to_string(node.m_nDistance) + ")";
        break;
    case CSearchTree::eOr:
        text = "OR";
        break;
    case CSearchTree::eAdjacent:
        text = "ADJ(" + std::to_string(node.m_nDistance) + ")";
        break;
    default:
        text = "?";
    }
    if (node.m_nDepth != 0)
        text += "@" + std::to_string(node.m_nDepth);
    return text;
}

// The flat list as words, or the result code when the parse fails.
std::string Parsed(const std::string& text)
{
    SearchTreeList list;
    // Declared after the list, so it is destroyed first, while the list it was given still exists.
    CSearchTreeListHold hold(list);
    const ESCResult result = SearchTerms::Parse(text, list);
    // A failed parse must also leave the list empty. If nodes remain, the text returned here
    // matches no expected string, so the case fails instead of passing on the code alone.
    if (result != ESCR_OK)
        return list.empty() ? std::to_string(result) : "failed but not empty";
    std::string out;
    for (const CSearchTree* node : list)
        out += (out.empty() ? "" : " ") + NodeText(*node);
    return out;
}

// Walks the tree in order and puts parentheses around each operator, which makes the grouping
// visible: "a & b c" prints as "(a AND (b OR c))". A term prints its text alone, without wildcard
// mark or depth, so "@" appears on operators only. A missing child prints as nothing.
std::string TreeText(const CSearchTree* node)
{
    if (!node)
        return "";
    if (node->IsTerm())
        return node->m_strText;
    return "(" + TreeText(node->m_pLeft) + " " + NodeText(*node) + " " + TreeText(node->m_pRight) + ")";
}

std::string Tree(const std::string& text)
{
    SearchTreeList list;
    CSearchTreeListHold hold(list);
    if (SearchTerms::Parse(text, list) != ESCR_OK)
        return "no parse";
    // The text is complete before the hold goes out of scope, so no node is read after that.
    return TreeText(SearchTerms::BuildTree(list));
}

} // namespace

TEST(SearchTerms, FlatListsOfTypedTexts)
{
    // The connector signs count only when they stand alone between spaces: "a & b" is an AND,
    // "a&b" is the single word "ab", and "a &b" fails. A trailing "AND" with nothing after it is
    // read as a term, hence "dog OR and". "/s" gives distance 0, and a distance too large for 32
    // bits stops at 4294967295.
    const struct {
        const char* text;
        // Either the nodes as Parsed joins them, or the decimal result code of a parse that must
        // fail.
        const char* list;
    } cases[] = {
        {"Dog", "dog"},
        {"DOG", "dog"},
        {"don't", "dont"},
        {"e-mail", "email"},
        {"dog and cat", "dog AND cat"},
        {"dog AND", "dog OR and"},
        {"dog & ", "23"},
        {"\"dogs AND cats\"", "dogs ADJ(1) and ADJ(1) cats"},
        {"a b", "a OR b"},
        {"a & b /3 c", "a AND b WITHIN(3) c"},
        {"\"hot dog\" stand", "hot ADJ(1) dog OR stand"},
        {"(a OR b) BUT NOT c", "a@1 OR@1 b BUTNOT c"},
        {"a but not b", "a BUTNOT b"},
        {"a /5 b", "a WITHIN(5) b"},
        {"a +2 b", "a PRECEDES(2) b"},
        {"a /s b", "a WITHIN(0) b"},
        {"a / b", "23"},
        {"a &b", "23"},
        {"lit!", "lit%!"},
        {"wom*n", "wom_n!"},
        {"\"a b", "24"},
        {"\"a b \" c", "c"},
        {"a )", "23"},
        {"(a", "23"},
        {")a", "24"},
        {"& a", "24"},
        {"a &", "23"},
        {"a & & b", "23"},
        {"", "24"},
        {"   ", "24"},
        {"'-'", "24"},
        {"[abc]d", "d"},
        {"\"new york\" & city", "new ADJ(1) york AND city"},
        {"a \"b c\"", "a OR b ADJ(1) c"},
        // As indexed: & and / between two word characters stay inside the word.
        {"at&t", "att"},
        {"and/or", "andor"},
        {"a&b", "ab"},
        {"a/5 b", "a5 OR b"},
        {"a & b", "a AND b"},
        {"\"at&t corp\"", "att ADJ(1) corp"},
        {"a% b", "a OR b"},
        {"a /99999999999 b", "a WITHIN(4294967295) b"},
    };
    // The braces in the message keep the empty text and leading or trailing spaces visible.
    for (const auto& c : cases)
        EXPECT_EQ(c.list, Parsed(c.text)) << "{" << c.text << "}";
}

TEST(SearchTerms, TreesGroupByPrecedence)
{
    // OR and WITHIN bind tighter than AND, and equal operators group to the right: "a % b % c"
    // becomes a BUTNOT (b BUTNOT c). Parentheses leave no node of their own; they only raise the
    // depth of what they enclose.
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"a % b % c", "(a BUTNOT (b BUTNOT c))"},
        {"a /2 b & c", "((a WITHIN(2) b) AND c)"},
        {"a & b c", "(a AND (b OR c))"},
        {"(a OR b) BUT NOT c", "((a OR@1 b) BUTNOT c)"},
        {"\"a b c\"", "(a ADJ(1) (b ADJ(1) c))"},
        {"a & (b & c)", "(a AND (b AND@1 c))"},
        {"(a & b) & c", "((a AND@1 b) AND c)"},
        // An implicit OR beside a group stands outside it, after a phrase as after a word.
        {"(gq & \"bq aq\") dq", "((gq AND@1 (bq ADJ(1)@1 aq)) OR dq)"},
        {"(gq & bq) dq", "((gq AND@1 bq) OR dq)"},
        {"dq (\"bq aq\" & gq)", "(dq OR ((bq ADJ(1)@1 aq) AND@1 gq))"},
        {"\"bq aq\" (gq & dq)", "((bq ADJ(1) aq) OR (gq AND@1 dq))"},
        {"(a (b \"c d\")) e", "((a OR@1 (b OR@2 (c ADJ(1)@2 d))) OR e)"},
        {"a", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.tree, Tree(c.text)) << "{" << c.text << "}";
}

TEST(SearchTerms, ConnectorWordsOnlyOutsideQuotes)
{
    EXPECT_EQ("A & B", SearchTerms::ReplaceConnectorWords("a and b"));
    // OR leaves nothing behind but the space, since two neighbouring terms are joined by an
    // implicit OR anyway.
    EXPECT_EQ("A B", SearchTerms::ReplaceConnectorWords("a OR b"));
    EXPECT_EQ("\"A AND B\" & C", SearchTerms::ReplaceConnectorWords("\"a and b\" and c"));
    // "and not" has to be taken as one connector before a plain "and" is looked for; otherwise
    // "not" would be left over as a word.
    EXPECT_EQ("A % B & C", SearchTerms::ReplaceConnectorWords("a and not b and c"));
    EXPECT_EQ("\"A AND NOT B\" % C", SearchTerms::ReplaceConnectorWords("\"a and not b\" and not c"));
    // An unpaired quote opens no stretch.
    EXPECT_EQ("\"A & B", SearchTerms::ReplaceConnectorWords("\"a and b"));
    EXPECT_EQ("A % B", SearchTerms::ReplaceConnectorWords("a but not b"));
}

TEST(SearchTerms, ClientSyntaxTestAndTermCount)
{
    CSearchClient client;
    EXPECT_FALSE(client.HasSearchSyntax("plain words"));
    EXPECT_FALSE(client.HasSearchSyntax(""));
    // Each text carries a different sign of the syntax, and one sign is enough for a true answer.
    for (const char* text : {"a*", "\"a\"", "a%", "a&b", "a+1", "a/1", "[a]", "a!"})
        EXPECT_TRUE(client.HasSearchSyntax(text)) << text;
    // Terms are counted, not nodes: the list holds new, ADJ, york, AND and city, which makes
    // three.
    EXPECT_EQ(3u, client.CountSearchTerms("\"new york\" & city"));
    // A text that does not parse counts as 0, even though "a" alone is a readable term.
    EXPECT_EQ(0u, client.CountSearchTerms("a &"));
    // UTF-8 arrives as Windows-1252 terms: the letter test is the code page's.
    SearchTreeList list;
    CSearchTreeListHold hold(list);
    ASSERT_EQ(ESCR_OK, client.ParseTerms("Caf\xC3\xA9 ok", list));
    // Two terms and the implicit OR between them.
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("caf\xE9", list[0]->m_strText);
}
