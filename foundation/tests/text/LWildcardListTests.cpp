/*
 * Checks single wildcard patterns and semicolon-separated lists of them, including the cases where
 * '*' differs from common shell matching.
 */
#include "foundation/text/LWildcardList.h"

#include <gtest/gtest.h>

using QVFC::LWildcardList;

TEST(LWildcardList, MatchPattern)
{
    // '*' has to take at least one character, so "abc*" refuses "abc". "*.*" accepts "readme"
    // although it has no dot, yet refuses the two-letter "ab".
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"a?c", "abc", true},
        {"a?c", "abcd", false},
        {"*.*", "readme", true},
        {"*.*", "ab", false},
        {"*", "x", true},
        {"*", "", false},
        {"abc*", "abc", false},
        {"abc*", "abcd", true},
        {"*.txt", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.t?t", "a.b.tet", true},
        {"*b*d", "abcbd", true},
        {"*?.doc", "ab.doc", true}, // '?' after '*' stands for any character
        {"**.doc", "ab.doc", true},
        {"exact", "exact", true},
        {"exact", "exacT", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LWildcardList::MatchPattern(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(LWildcardList, ListSplitsAndFoldsCase)
{
    LWildcardList list("*.TXT;;*.doc;");
    // Empty pieces are dropped and the patterns keep their case; folding happens when matching.
    EXPECT_EQ(list.Patterns(), (std::vector<QVFC::LString>{"*.TXT", "*.doc"}));
    EXPECT_TRUE(list.Matches("Report.Txt"));
    EXPECT_TRUE(list.Matches("MEMO.DOC"));
    EXPECT_FALSE(list.Matches("image.tif"));

    // A second argument of 1 makes matching case-sensitive.
    LWildcardList exact("*.TXT", 1);
    EXPECT_FALSE(exact.Matches("Report.Txt"));
    EXPECT_TRUE(exact.Matches("Report.TXT"));
    EXPECT_FALSE(LWildcardList(";;").Matches("anything"));
}
