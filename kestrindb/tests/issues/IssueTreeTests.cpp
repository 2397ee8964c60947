// The issue tree in memory: numbering, sort keys, splitting numbers, the vector's sorts, copies
// and updates, the colour palette and the text form of issue lists.
#include "kestrindb/issues/IssueTblQuerySets.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// The parent is linked directly and m_strNumbering stays empty, so any number a test reads from
// such an issue was worked out from the ranks.
std::shared_ptr<CIssueData> Issue(uint32_t id, const std::string& name, int rank,
                                  std::shared_ptr<CIssueData> parent = nullptr)
{
    auto issue = std::make_shared<CIssueData>();
    issue->m_nId = id;
    issue->m_strName = name;
    issue->m_nRank = rank;
    issue->m_pParent = std::move(parent);
    return issue;
}

std::vector<uint32_t> Ids(const CCIssueDataVector& v)
{
    std::vector<uint32_t> ids;
    for (const auto& i : v)
        ids.push_back(i->m_nId);
    return ids;
}

} // namespace

TEST(IssueTree, NumberingSortKeysAndSplitting)
{
    auto root = Issue(1, "Root", 4);
    auto child = Issue(2, "Child", 1, root);
    auto grandchild = Issue(3, "Grand|child", 3, child);
    // The number is built from the ranks on the way down from the root. Only a root shows the
    // closing ".0"; its child reads 4.1, not 4.0.1.
    EXPECT_EQ("4.0", root->GetNumberingText());
    EXPECT_EQ("4.1", child->GetNumberingText());
    EXPECT_EQ("4.1.3", grandchild->GetNumberingText());
    EXPECT_EQ(2, grandchild->GetDepth());
    // The bar separates the levels of a path, so a bar inside a name is turned into "!" and cannot
    // pass for another level.
    EXPECT_EQ("Root|Child|Grand!child", grandchild->GetPathText());
    // The indent is four spaces for each level, here one. With the last argument false the number
    // comes from the ranks; with true, as below, the stored text is shown even when it disagrees
    // with them.
    EXPECT_EQ("    4.1 Child", child->GetDisplayName(true, 4, false));
    child->m_strNumbering = "9.9";
    EXPECT_EQ("9.9 Child", child->GetDisplayName(true, 0, true));
    child->UpdateNumbering();
    EXPECT_EQ("4.1", child->m_strNumbering);

    // Three base-36 digits for each of three levels, so plain text order follows the numbers: 12
    // becomes 00c. The largest value that fits is 46655, zzz; 46656 starts over at 000. A fourth
    // level is dropped, and text or a negative number gives 000.
    const std::tuple<const char*, const char*> keys[] = {
        {"3.0", "003000000"}, {"3.12", "00300c000"}, {"46656.1", "000001000"}, {"46655", "zzz000000"},
        {"1.2.3.4", "001002003"}, {"", "000000000"}, {"a.b", "000000000"}, {"-1.2", "000002000"},
    };
    for (const auto& [numbering, key] : keys)
        EXPECT_EQ(key, CIssueData::GetSortOrderKey(numbering)) << numbering;

    // A closing ".0" or a lone number means a root, with an empty parent. When the last part is no
    // number or does not fit an int the split fails with rank 0, though "4.x" still yields its
    // parent "4".
    const std::tuple<const char*, bool, const char*, int> splits[] = {
        {"4.0", true, "", 4},   {"4.1.3", true, "4.1", 3}, {"7", true, "", 7},
        {"", false, "", 0},     {"4.x", false, "4", 0},    {"99999999999", false, "", 0},
    };
    for (const auto& [numbering, ok, parent, rank] : splits) {
        CIssueData issue;
        issue.m_strNumbering = numbering;
        // The stale values show that both outputs are written on failure as well.
        std::string parentText = "stale";
        int r = -5;
        EXPECT_EQ(ok, SplitIssueNumbering(issue, parentText, r)) << numbering;
        EXPECT_EQ(parent, parentText) << numbering;
        EXPECT_EQ(rank, r) << numbering;
    }
}

TEST(IssueTree, VectorSortsCopiesAndUpdates)
{
    CCIssueDataVector v;
    EXPECT_FALSE(v.AddIssue(nullptr, 0, false, nullptr));
    // Ranks start at 1, also in an empty vector.
    EXPECT_EQ(1, v.GetNextRank(nullptr));
    int index = -1;
    // A parent id of 0 asks for a root.
    ASSERT_TRUE(v.AddIssue(Issue(1, "b", 2), 0, false, nullptr));
    ASSERT_TRUE(v.AddIssue(Issue(2, "a", 1), 0, false, nullptr));
    ASSERT_TRUE(v.AddIssue(Issue(3, "c", 1), 1, true, &index));
    ASSERT_TRUE(v.AddIssue(Issue(4, "B", 2), 9, false, nullptr)); // parent absent: stays a root
    EXPECT_EQ(v.FindById(1), v.FindById(3)->m_pParent);
    EXPECT_FALSE(v.FindById(4)->m_pParent);
    EXPECT_EQ(2, v.GetNextRank(v.FindById(1)));
    // The next rank is the highest among the siblings plus one, not their count: the three roots
    // have ranks 2, 1 and 2, which gives 3.
    EXPECT_EQ(3, v.GetNextRank(nullptr));

    v.SortByRank();
    // Roots 2 (rank 1), then 1 and 4 (rank 2, stable), the child of 1 under it by path.
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 4, 3}), Ids(v));
    v.SortByName();
    EXPECT_EQ((std::vector<uint32_t>{4, 2, 1, 3}), Ids(v)); // case-sensitive: "B" < "a"
    EXPECT_EQ(v.FindById(4), v.FindRootByName("b")); // the first root of that name, case-blind

    CCIssueDataVector copy;
    v.CopyTo(copy);
    EXPECT_TRUE(copy.IsEqual(v));
    EXPECT_NE(v.FindById(3).get(), copy.FindById(3).get());
    // Parents in the copy point at the copy's own issues, so changing one vector leaves the other
    // intact.
    EXPECT_EQ(copy.FindById(1), copy.FindById(3)->m_pParent);
    // The path is compared by names, so an issue from another vector can serve as the key.
    EXPECT_EQ(copy.FindById(3), copy.FindByPath(*v.FindById(3)));

    CIssueData changed = *v.FindById(3);
    changed.m_strName = "moved";
    changed.m_nRank = 5;
    // The issue is found by the id in the changed record, and the parent comes from the second
    // argument, not from the record's old link to 1. Issue 2 has rank 1, so the number becomes
    // 1.5.
    EXPECT_TRUE(v.UpdateIssue(changed, 2, false, &index));
    EXPECT_EQ(v.FindById(2), v.FindById(3)->m_pParent);
    EXPECT_EQ("1.5", v.FindById(3)->GetNumberingText());
    EXPECT_FALSE(copy.IsEqual(v));
    // An id the vector does not hold is refused, not added.
    changed.m_nId = 77;
    EXPECT_FALSE(v.UpdateIssue(changed, 0, false, nullptr));

    // The children of 2 move to 4 before 2 is removed, so 3 keeps a parent that is still in the
    // vector.
    v.ReplaceParent(v.FindById(2), v.FindById(4));
    EXPECT_EQ(v.FindById(4), v.FindById(3)->m_pParent);
    EXPECT_TRUE(v.RemoveIssue(2));
    EXPECT_FALSE(v.RemoveIssue(2));
    EXPECT_EQ((std::vector<uint32_t>{4, 1, 3}), Ids(v));
}

TEST(IssueTree, RecordsFromAndUpdatedByTheWritersRows)
{
    // The colour 0x1000005 lies beyond the palette: the base 0x1000000 marks a colour value held
    // directly, here 5.
    const SIssueRowRecord row{7, "Damages", "2.3", 0x1000005, 3, 4};
    const CIssueData made(row);
    EXPECT_EQ(7u, made.m_nId);
    EXPECT_EQ("Damages", made.m_strName);
    EXPECT_EQ("2.3", made.m_strNumbering);
    EXPECT_EQ(0x1000005, made.m_nColor);
    EXPECT_EQ(3, made.m_nRank);
    EXPECT_FALSE(made.m_bLoadedFlag);
    EXPECT_FALSE(made.m_pParent); // the parent is linked by the vector, by id

    // An update takes colour, name, rank and numbering; the id, flags and parent are the record's.
    auto parent = Issue(1, "Root", 1);
    // The record's id 9 differs from the row's 7, so an id taken over from the row would show.
    auto issue = Issue(9, "Old", 1, parent);
    issue->m_bLoadedFlag = issue->m_bSecondFlag = true;
    issue->UpdateFrom(row);
    EXPECT_EQ(9u, issue->m_nId);
    EXPECT_EQ("Damages", issue->m_strName);
    EXPECT_EQ("2.3", issue->m_strNumbering);
    EXPECT_EQ(0x1000005, issue->m_nColor);
    EXPECT_EQ(3, issue->m_nRank);
    EXPECT_TRUE(issue->m_bLoadedFlag && issue->m_bSecondFlag);
    EXPECT_EQ(parent, issue->m_pParent);
}

TEST(IssueTree, PaletteNamesAndParsing)
{
    int count = 0;
    const SIssueColor* palette = GetIssueColorPalette(count);
    EXPECT_EQ(22, count);
    EXPECT_EQ(22, GetIssueColorCount());
    // Windows colour values hold red in the lowest byte, so the byte order is the reverse of the #
    // notation.
    EXPECT_EQ(0xFAE6E6u, palette[1].color); // Lavender #E6E6FA as a Windows colour value
    EXPECT_EQ(0xB197FFu, GetIssueColorRGB(21));
    EXPECT_EQ(0x123456u, GetIssueColorRGB(0x1000000 + 0x123456));
    // The last palette index is 21; a code past it but below 0x1000000 comes back unchanged.
    EXPECT_EQ(22u, GetIssueColorRGB(22));

    // Code 22, equal to the palette size, has no name, while 23 is written as a colour: 0x17 is
    // the red byte, hence #170000.
    const std::tuple<int32_t, const char*> names[] = {
        {0, "Pale green"}, {21, "Light coral"}, {22, ""}, {23, "#170000"}, {0x1000000 + 0x563412, "#123456"}};
    for (const auto& [code, name] : names) {
        CString text = "stale";
        GetIssueColorName(code, text);
        EXPECT_EQ(name, text.str()) << code;
    }
    // With no colour given (-1) the id picks one, 27 modulo 22 = 5; a colour already chosen is
    // kept.
    EXPECT_EQ(5, GetDefaultIssueColor(27, -1));
    EXPECT_EQ(9, GetDefaultIssueColor(27, 9));

    // Names must match in case. The flag swaps red and blue in # texts, turning 0x123456 into
    // 0x563412. Whatever cannot be read, or needs more than 24 bits, falls back to 0xAAFFAA.
    const std::tuple<const char*, bool, uint32_t> parsed[] = {
        {"Sky blue", false, 0xFFCB97}, {"sky blue", false, 0xAAFFAA}, {"#123456", false, 0x123456},
        {"#123456", true, 0x563412},   {"#1000000", false, 0xAAFFAA}, {"#", false, 0xAAFFAA},
        {"#12g", false, 0xAAFFAA},     {"", true, 0xAAFFAA},
    };
    for (const auto& [text, swap, color] : parsed)
        EXPECT_EQ(color, ParseIssueColor(text, swap)) << text;

    const CIssueColorNames lookup;
    EXPECT_EQ("Pale gold", lookup.Lookup(0x79DEFF).str());
    EXPECT_EQ("#ABCDEF", lookup.Lookup(0xEFCDAB).str());
}

TEST(IssueTree, TextFormsEscapeSeparatorsOneWay)
{
    EXPECT_EQ("Fraud!#!3", FormatIssueEntry("Fraud", 3));
    // Separators inside a name are altered, "!$!" to "$!$" and "!#!" to "#!#", so that they cannot
    // split the entry.
    EXPECT_EQ("a$!$b#!#c!#!-2!#!1", FormatIssueEntryWithFlag("a!$!b!#!c", -2, true));
    // The shorter vector sets the length, so "z" without a number is left out. The last entry gets
    // its end mark too.
    EXPECT_EQ("x!#!1!$!y!#!2!$!", FormatIssueList({"x", "y", "z"}, {1, 2}));

    std::vector<std::pair<std::string, int>> entries{{"old", 1}};
    EXPECT_TRUE(ParseIssueList(FormatIssueList({"a!$!b", "c"}, {5, 6}) + "tail!#!9", entries));
    // The escaped name is not turned back, and a piece without its end is not taken.
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"a$!$b", 5}, {"c", 6}}), entries);
    // A piece without a number is skipped and the call still succeeds. The entries of the earlier
    // parse are replaced, not added to.
    EXPECT_TRUE(ParseIssueList("noseparator!$!n!#!4!$!", entries));
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"n", 4}}), entries);

    std::string name;
    int number = -1;
    bool flag = true;
    EXPECT_FALSE(ParseIssueEntry("plain", name, number));
    EXPECT_EQ("plain", name);
    EXPECT_EQ(0, number);
    // Any non-zero flag text counts as set; here it is 3.
    EXPECT_TRUE(ParseIssueEntryWithFlag("n!#!12!#!3", name, number, flag));
    EXPECT_EQ(12, number);
    EXPECT_TRUE(flag);
    // Without the flag part the whole entry fails, and the number is reset to 0 although 12 could
    // be read.
    EXPECT_FALSE(ParseIssueEntryWithFlag("n!#!12", name, number, flag));
    EXPECT_EQ(0, number);
    EXPECT_FALSE(flag);
}
