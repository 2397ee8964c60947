// The text alignment: keys, lists, words, the key tree and the anchor matching of two texts.
#include "legacyimport/alignment/CBinTree.h"
#include "legacyimport/alignment/CSLine.h"
#include "legacyimport/alignment/CSList.h"
#include "legacyimport/alignment/CSQVLine.h"
#include "legacyimport/alignment/CSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The key as the definition gives it, computed in 64 bits and cut at the end.
uint32_t ReferenceKey(const std::string& text)
{
    // Sums c * k * 6293815^k over the characters that are not delimiters, k being the character's
    // position among them from 1. Unsigned arithmetic wraps at 2^64, a multiple of 2^32, so the
    // low 32 bits returned at the end are exact.
    uint64_t sum = 0;
    uint64_t k = 0;
    const std::string delimiters = " .,\t\n!;:?";
    for (char ch : text) {
        // A delimiter is passed over before k is raised, so "a b" and "ab" give the same sum.
        if (delimiters.find(ch) != std::string::npos)
            continue;
        ++k;
        uint64_t power = 1;
        // The power is cut to 32 bits after each multiplication; the next product with the 23-bit
        // factor then always fits in 64 bits.
        for (uint64_t i = 0; i < k; ++i)
            power = (power * 6293815u) & 0xFFFFFFFFu;
        // Bytes above 127 count as negative on platforms with unsigned char too: 0xE9 is -23.
        const int64_t c = static_cast<signed char>(ch);
        sum += static_cast<uint64_t>(c) * k * power;
    }
    return static_cast<uint32_t>(sum);
}

std::string Printed(const std::function<void(FILE*)>& print)
{
    char* buffer = nullptr;
    size_t size = 0;
    // Print methods write to a FILE*, so a memory stream catches their text without a file on
    // disk.
    FILE* file = open_memstream(&buffer, &size);
    print(file);
    // Closing flushes the stream and settles buffer and size, so it has to come before they are
    // read. The buffer is then the caller's to free.
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// A list of lines (owning) from texts, one page.
std::unique_ptr<CSList> Lines(const std::vector<std::string>& texts)
{
    // The 1 makes the list the owner of the lines created below, so the tests never delete them.
    // Lists that only refer to another list's items are made with 0.
    auto list = std::make_unique<CSList>(1);
    unsigned number = 1;
    for (const auto& text : texts)
        list->Append(new CSQVLine(text, 0, number++));
    return list;
}

// Walks the nodes directly and leaves the list's cursor where it was, which the cursor tests rely
// on.
std::vector<CSLine*> Items(CSList& list)
{
    std::vector<CSLine*> out;
    for (CListNode* node = list.GetHead(); node; node = node->m_pNext)
        out.push_back(static_cast<CSLine*>(node->m_pItem));
    return out;
}

// For each line of the first list, the index of its partner in the second, or -1.
std::vector<int> PartnerIndexes(CSList& first, CSList& second)
{
    // An unmatched line has a null partner, which equals no entry here and so gives -1.
    std::vector<CSLine*> theirs = Items(second);
    std::vector<int> out;
    for (CSLine* line : Items(first)) {
        int found = -1;
        for (size_t i = 0; i < theirs.size(); ++i)
            if (line->GetPartner() == theirs[i])
                found = static_cast<int>(i);
        out.push_back(found);
    }
    return out;
}

// Runs one matching pass over both lists; null end nodes make a section span its whole list. The
// result is 1 when the pass matched something and 0 otherwise. The sections are gone on return,
// but the partners stay in the lines.
int MatchWhole(CSList& first, CSList& second)
{
    CSection a(&first, nullptr, nullptr);
    CSection b(&second, nullptr, nullptr);
    return a.MatchSections(&b);
}

} // namespace

TEST(TextKey, Cases)
{
    struct Case {
        std::string text;
        uint32_t expected;
    };
    const uint32_t f = 6293815u;
    // The short keys can be worked out by hand: "ab" gives 97 at position 1 times f, plus 98 at
    // position 2 times f squared. A text made up of delimiters gives 0 like the empty one. The
    // longer texts are checked against ReferenceKey.
    const Case cases[] = {
        {"", 0},
        {" .,\t\n!;:?", 0},
        {"a", 97u * f},
        {"ab", 97u * f + 98u * 2u * f * f},
        {"\xE9", static_cast<uint32_t>(-23) * f},
        {"The witness said, \"Yes.\"", ReferenceKey("The witness said, \"Yes.\"")},
        {std::string(400, 'x'), ReferenceKey(std::string(400, 'x'))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeTextKey(c.text), c.expected) << c.text;
    // The cast selects the overload for plain character pointers; a std::string cannot be made
    // from a null pointer.
    EXPECT_EQ(ComputeTextKey(static_cast<const char*>(nullptr)), 0u);
}

TEST(TextKey, DelimitersAndBlanksDoNotCount)
{
    const char* const same[][2] = {
        {"Yes, I did.", "Yes I did"},
        {"Yes, I did.", "YesIdid"},
        {"a\tb\nc", "a;b:c?"},
    };
    for (const auto& pair : same)
        EXPECT_EQ(ComputeTextKey(pair[0]), ComputeTextKey(pair[1])) << pair[0];
    EXPECT_NE(ComputeTextKey("Yes I did"), ComputeTextKey("Yes I didn't"));
    // The position enters both as a factor and as the exponent, so the same letters in another
    // order give another key.
    EXPECT_NE(ComputeTextKey("ab"), ComputeTextKey("ba"));
}

TEST(DataItem, ComparisonsByUnsignedKey)
{
    // Two texts whose keys differ in their top bit: signed comparison would order them the
    // other way.
    std::string lowText, highText;
    // Tries k0, k1 and so on until there is a text with the top bit of its key clear and one with
    // it set; the side found first is overwritten until the other is filled.
    for (int i = 0; lowText.empty() || highText.empty(); ++i) {
        const std::string text = "k" + std::to_string(i);
        (ComputeTextKey(text) & 0x80000000u ? highText : lowText) = text;
    }
    CSQVLine low(lowText, 0, 1);
    // The same text on another page and line: comparisons look at the key alone, and a word can be
    // compared with a line.
    CSQVLine same(lowText, 3, 9);
    CSWord high(highText, 0, 1, 0, 1);
    ASSERT_LT(low.GetKey(), high.GetKey());
    EXPECT_TRUE(low.IsEqual(&same));
    EXPECT_FALSE(low.IsGreater(&same));
    EXPECT_FALSE(low.IsLess(&same));
    EXPECT_TRUE(high.IsGreater(&low));
    EXPECT_TRUE(low.IsLess(&high));
    EXPECT_FALSE(low.IsEqual(&high));
    // Candidates are a matter for sections; a line refuses one and stores nothing.
    EXPECT_EQ(low.SetCandidate(&same), 0);
    EXPECT_EQ(low.GetCandidate(), nullptr);
}

TEST(SList, CursorOperations)
{
    auto list = Lines({"one", "two", "three"});
    std::vector<CSLine*> items = Items(*list);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->Current(), items[0]) << "the first append sets the cursor";
    EXPECT_EQ(list->Next(), items[1]);
    EXPECT_EQ(list->PeekNext(), items[2]);
    EXPECT_EQ(list->PeekPrev(), items[0]);
    EXPECT_EQ(list->Current(), items[1]) << "peeking leaves the cursor";
    EXPECT_EQ(list->Last(), items[2]);
    // Stepping past the tail clears the cursor. From then on neither Next nor Prev brings it back;
    // the test uses First to set it again.
    EXPECT_EQ(list->Next(), nullptr) << "past the tail";
    EXPECT_EQ(list->CurrentNode(), nullptr);
    EXPECT_EQ(list->Next(), nullptr) << "no cursor";
    EXPECT_EQ(list->Prev(), nullptr);
    EXPECT_EQ(list->CurrentNode(), nullptr);
    EXPECT_EQ(list->First(), items[0]);
    EXPECT_EQ(list->Prev(), nullptr) << "past the head";

    list->Append(nullptr);
    EXPECT_EQ(list->GetCount(), 3);

    EXPECT_EQ(list->FindAndSetCurrent(items[2]), items[2]);
    EXPECT_EQ(list->Current(), items[2]);
    // Another object with the text of items[1]: its key is equal but it is not in the list, which
    // separates the search by identity from the search by key.
    CSQVLine stranger("two", 0, 1);
    EXPECT_EQ(list->Find(&stranger), nullptr) << "Find looks for the very item";
    EXPECT_EQ(list->FindEqual(&stranger)->m_pItem, items[1]) << "FindEqual for an equal key";
    EXPECT_EQ(list->FindNextEqual(&stranger), nullptr);
    EXPECT_EQ(list->SetCurrentNode(list->GetHead()), items[0]);

    // This list must not own its items: they belong to the first list, and each is entered twice.
    CSList view(0);
    view.AppendAll(*list);
    view.AppendAll(*list);
    EXPECT_EQ(view.GetCount(), 6);
    EXPECT_EQ(view.FindEqual(&stranger)->m_pItem, items[1]);
    EXPECT_EQ(view.FindNextEqual(&stranger)->m_pItem, items[1]) << "the second occurrence";
    // Both searches return the same item, so only the node shows which occurrence was hit: index 4
    // of the six, not index 1.
    EXPECT_NE(view.GetFound(), view.GetHead()->m_pNext);
}

TEST(SList, SkipRunEndsOnTheRunsLastItem)
{
    auto first = Lines({"a", "b", "c", "x", "d"});
    auto second = Lines({"a", "b", "c", "y", "d"});
    std::vector<CSLine*> mine = Items(*first);
    std::vector<CSLine*> theirs = Items(*second);
    // Index 3 is left out because "x" and "y" differ. The list then has a matched run of three, an
    // unmatched run of one and a matched run of one.
    for (int i : {0, 1, 2, 4})
        ASSERT_EQ(mine[i]->Match(theirs[i]), 1);
    first->First();
    // The argument says whether matched or unmatched items are skipped. The cursor stops on the
    // run's last item, so Next is needed before the following run can be skipped.
    EXPECT_EQ(first->SkipRun(true), mine[2]);
    first->Next();
    EXPECT_EQ(first->SkipRun(false), mine[3]);
    first->Next();
    EXPECT_EQ(first->SkipRun(true), mine[4]) << "a run at the tail";
}

TEST(SLine, WordsFollowTheDelimiters)
{
    struct Case {
        std::string text;
        std::vector<std::pair<unsigned, unsigned>> columns;
    };
    // Columns are inclusive, so "Yes" is 0 to 2. A hyphen is no delimiter: the bytes 0x80 and
    // 0xFF, the hyphen and the "x" form one word at columns 5 to 8. The 300 letters end at column
    // 299, which is kept in 8 bits as 43.
    const Case cases[] = {
        {"", {}},
        {" .,!? ", {}},
        {"Yes, sir.", {{0, 2}, {5, 7}}},
        {"  Q.\tWhere?", {{2, 2}, {5, 9}}},
        {std::string(300, 'w'), {{0, 299 & 0xFF}}},
        {"caf\xE9 \x80\xFF-x, ok", {{0, 3}, {5, 8}, {11, 12}}}, // bytes above 127 count as negative
    };
    for (const auto& c : cases) {
        CSQVLine line(c.text, 2, 7);
        std::vector<std::pair<unsigned, unsigned>> got;
        for (CListNode* node = line.GetWords().GetHead(); node; node = node->m_pNext) {
            auto* word = static_cast<CSWord*>(node->m_pItem);
            EXPECT_EQ(word->GetStart() >> 8, (2u << 8) | 7u);
            got.emplace_back(word->GetStartColumn(), word->GetEndColumn());
            // Cutting the word out of the text needs its true columns, which a longer line no
            // longer gives.
            if (c.text.size() < 256) { // columns wrap past 255
                EXPECT_EQ(word->GetKey(), ComputeTextKey(c.text.substr(word->GetStartColumn(),
                                                                       word->GetEndColumn() - word->GetStartColumn() + 1)))
                    << c.text;
            }
        }
        EXPECT_EQ(got, c.columns) << c.text;
        EXPECT_EQ(line.GetKey(), ComputeTextKey(c.text)) << "a line's key counts the characters of all its words";
    }
    CSQVLine longLine(std::string(300, 'w'), 0, 1);
    auto* word = static_cast<CSWord*>(longLine.GetWords().GetHead()->m_pItem);
    EXPECT_EQ(word->GetEndColumn(), 43u);
    EXPECT_EQ(word->GetKey(), ComputeTextKey(std::string(128, 'w'))) << "the word's text is its first 128 characters";
    EXPECT_EQ(longLine.GetKey(), ComputeTextKey(std::string(300, 'w'))) << "the line's key is over all of it";
    // Words after a long one: the line's key still counts every character before them.
    const std::string longFirst = std::string(200, 'w') + " ab.cd";
    CSQVLine mixed(longFirst, 0, 1);
    EXPECT_EQ(static_cast<CSWord*>(mixed.GetWords().GetHead()->m_pItem)->GetKey(), ComputeTextKey(std::string(128, 'w')));
    EXPECT_EQ(static_cast<CSWord*>(mixed.GetWords().GetTail()->m_pItem)->GetKey(), ComputeTextKey("cd"));
    EXPECT_EQ(mixed.GetKey(), ComputeTextKey(longFirst));
}

TEST(SLine, WordAtColumn)
{
    CSQVLine line("abcd   hij", 0, 1); // words 0-3 and 7-9
    CSWord* first = static_cast<CSWord*>(line.GetWords().GetHead()->m_pItem);
    CSWord* second = static_cast<CSWord*>(line.GetWords().GetTail()->m_pItem);
    struct Case {
        unsigned column;
        bool preferNext;
        CSWord* expected;
    };
    // Column 5 lies in the gap between the words, and there the flag decides. Within a word it
    // makes no difference, and behind the last word there is no next one, so 12 gives "hij" even
    // when the next is preferred. 264 gives "hij" whether it is cut to 8 bits, which makes 8, or
    // taken as past the end.
    const Case cases[] = {
        {5, true, second}, {5, false, first}, {0, false, first}, {3, true, first},  {7, false, second},
        {9, true, second}, {12, true, second}, {255, false, second}, {256 + 8, false, second},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line.WordAtColumn(c.column, c.preferNext), c.expected) << c.column << " " << c.preferNext;
    // The previous word is asked for, but none stands before column 1, so the next one is returned
    // instead of null.
    CSQVLine indented("   word", 0, 1);
    EXPECT_EQ(indented.WordAtColumn(1, false), indented.GetWords().GetHead()->m_pItem) << "no word before it";
    CSQVLine empty("  ", 0, 1);
    EXPECT_EQ(empty.WordAtColumn(0, true), nullptr);

    EXPECT_TRUE(line.IsFirstWord(first));
    EXPECT_FALSE(line.IsLastWord(first));
    EXPECT_TRUE(line.IsLastWord(second));
    EXPECT_EQ(line.GetWords().Current(), second) << "the test moves the cursor";
    // Its word has the same text and key as the first word of the other line, yet the answer is
    // false: the test is for the very object.
    CSQVLine other("abcd", 0, 1);
    EXPECT_FALSE(line.IsFirstWord(static_cast<CSWord*>(other.GetWords().GetHead()->m_pItem)));
}

TEST(SLine, MatchTakesEqualUnmatchedLinesAndTheirWords)
{
    CSQVLine a("Yes, sir.", 0, 1);
    // Punctuation and blanks do not enter the key, so this text equals "Yes, sir." and can be
    // matched with it although page, line and columns differ.
    CSQVLine b("Yes sir", 4, 2);
    CSQVLine c("Yes sir", 5, 2);
    CSQVLine d("No", 0, 3);
    CSWord word("Yes", 0, 1, 0, 2);
    EXPECT_EQ(a.Match(&d), 0) << "keys differ";
    EXPECT_EQ(a.Match(&word), 0) << "a word is no line";
    EXPECT_EQ(a.Match(nullptr), 0);
    ASSERT_EQ(a.Match(&b), 1);
    EXPECT_EQ(a.GetPartner(), &b);
    EXPECT_EQ(b.GetPartner(), &a);
    // Being matched blocks both sides: a line that has a partner neither takes another one nor is
    // taken by one.
    EXPECT_EQ(a.Match(&c), 0) << "already matched";
    EXPECT_EQ(c.Match(&b), 0);
    auto* aw = static_cast<CSWord*>(a.GetWords().GetHead()->m_pItem);
    auto* bw = static_cast<CSWord*>(b.GetWords().GetHead()->m_pItem);
    // Matching two lines also pairs their words in order, which is how a word of one text is later
    // found in the other.
    EXPECT_EQ(aw->GetPartner(), bw);
    EXPECT_EQ(bw->GetPartner(), aw);
    EXPECT_EQ(bw->GetStart(), (4u << 16) | (2u << 8));
}

TEST(SLine, DestroyingAnItemUnlinksItsPartner)
{
    CSQVLine a("same words", 0, 1);
    CSWord* bWord = nullptr;
    {
        // Lives only inside this block. Its destruction must clear the links in the surviving line
        // and in that line's words, or they would point to freed objects. bWord is likewise used
        // only in here.
        CSQVLine b("same words", 0, 1);
        ASSERT_EQ(a.Match(&b), 1);
        bWord = static_cast<CSWord*>(b.GetWords().GetHead()->m_pItem);
        ASSERT_NE(bWord, nullptr);
    }
    EXPECT_EQ(a.GetPartner(), nullptr);
    EXPECT_EQ(static_cast<CSWord*>(a.GetWords().GetHead()->m_pItem)->GetPartner(), nullptr);
}

TEST(BinTree, CountsKeysAndKeepsTheFirstItem)
{
    CSQVLine l1("five", 0, 1), l2("three", 0, 2), l3("five", 0, 3), l4("eight", 0, 4), l5("nine", 0, 5);
    CBinTree tree;
    EXPECT_EQ(tree.Count(&l1), 0);
    // The null at the end must be passed over without changing a count.
    for (CDataItem* item : std::initializer_list<CDataItem*>{&l1, &l2, &l3, &l4, nullptr})
        tree.Insert(item);
    EXPECT_EQ(tree.Count(&l1), 2);
    EXPECT_EQ(tree.Count(&l3), 2);
    EXPECT_EQ(tree.Count(&l2), 1);
    EXPECT_EQ(tree.Count(&l4), 1);
    EXPECT_EQ(tree.Count(&l5), 0);
    bool found = false;
    // The tree is asked with the second "five" and answers with the first one inserted; later
    // items of the same key only raise the count.
    EXPECT_EQ(tree.Find(&l3, &found), &l1);
    EXPECT_TRUE(found);
    EXPECT_EQ(tree.Find(&l5, &found), nullptr);
    EXPECT_FALSE(found);
}

TEST(BinTree, KeysInOrderMakeAChain)
{
    // Section keys are their indexes: inserted in order they make a chain as deep as it is long,
    // which the tree still counts and frees.
    std::vector<std::unique_ptr<CSection>> sections;
    // Declared after the sections, so it is destroyed before them, while the items it points to
    // still exist.
    CBinTree tree;
    for (uint32_t i = 0; i < 3000; ++i) {
        sections.push_back(std::make_unique<CSection>(nullptr, nullptr, nullptr));
        // The 3000 sections share 2000 keys: 0 to 999 occur twice and 1000 to 1999 once. Key 5
        // belongs to sections 5 and 2005, and the first of these is the one found.
        sections.back()->SetIndex(i % 2000);
        tree.Insert(sections.back().get());
    }
    EXPECT_EQ(tree.Count(sections[1999].get()), 1);
    EXPECT_EQ(tree.Count(sections[5].get()), 2);
    EXPECT_EQ(tree.Find(sections[2005].get()), sections[5].get());
}

TEST(Section, FirstAndLastItem)
{
    auto list = Lines({"a", "b", "c", "d"});
    std::vector<CSLine*> items = Items(*list);
    // Covers "b" and "c", the items 1 and 2 of the list.
    CSection middle(list.get(), list->GetHead()->m_pNext, list->GetHead()->m_pNext->m_pNext);
    EXPECT_TRUE(middle.IsFirstItem(items[1]));
    EXPECT_FALSE(middle.IsLastItem(items[1]));
    EXPECT_TRUE(middle.IsLastItem(items[2]));
    // Asking for the last item moves the cursor of the underlying list, which all sections over
    // that list share; code walking the list must expect that.
    EXPECT_EQ(list->Current(), items[2]);
    EXPECT_FALSE(middle.IsFirstItem(items[0])) << "outside the section";
    EXPECT_FALSE(middle.IsLastItem(items[3]));
    CSection single(list.get(), list->GetTail(), list->GetTail());
    EXPECT_TRUE(single.IsFirstItem(items[3]));
    EXPECT_TRUE(single.IsLastItem(items[3]));
    // Null nodes stand for the head and the tail of the list.
    CSection whole(list.get(), nullptr, nullptr);
    EXPECT_EQ(whole.GetFirstNode(), list->GetHead());
    EXPECT_EQ(whole.GetLastNode(), list->GetTail());
}

TEST(Section, MatchAndCandidate)
{
    auto list = Lines({"a"});
    // Held by pointer so that it can be destroyed before its partner s3 at the end of the test.
    auto s1 = std::make_unique<CSection>(list.get(), nullptr, nullptr);
    CSection s2(list.get(), nullptr, nullptr);
    CSection s3(list.get(), nullptr, nullptr);
    CSQVLine line("a", 0, 1);
    EXPECT_EQ(s1->SetCandidate(&line), 0) << "a line is no section";
    // The link is made on both sides at once. Matching s1 with s3 then has to clear it in s2 as
    // well, although s2 takes no part in that match.
    ASSERT_EQ(s1->SetCandidate(&s2), 1);
    EXPECT_EQ(s2.GetCandidate(), s1.get());
    ASSERT_EQ(s1->Match(&s3), 1);
    EXPECT_EQ(s1->GetCandidate(), nullptr) << "matching clears both candidates";
    EXPECT_EQ(s2.GetCandidate(), nullptr);
    EXPECT_EQ(s1->Match(&s2), 0);
    EXPECT_EQ(s2.SetCandidate(s1.get()), 0) << "a matched section takes no candidate";
    s1.reset();
    EXPECT_EQ(s3.GetPartner(), nullptr) << "destroying a section clears its partner's link";
}

TEST(Section, MatchRunAt)
{
    struct Case {
        const char* name;
        std::vector<std::string> first;
        std::vector<std::string> second;
        int at1, at2;
        int result;
        std::vector<int> partners;
    };
    // The run starts at the given nodes and grows both ways while the keys agree. In "both
    // directions" it starts at "b", goes back to "a" and on to "d", and stops at the differing
    // ends. In "shifted lists" it starts at "c", takes "b" before it and stops where the second
    // list ends. When the starting keys differ nothing is matched, not even the equal lines after
    // them.
    const Case cases[] = {
        {"keys differ", {"a", "b"}, {"c", "b"}, 0, 0, 0, {-1, -1}},
        {"both directions", {"x", "a", "b", "c", "d", "y"}, {"z", "a", "b", "c", "d", "w"}, 2, 2, 1, {-1, 1, 2, 3, 4, -1}},
        {"runs past one end", {"a", "b", "c"}, {"q", "a", "b", "c"}, 1, 2, 1, {1, 2, 3}},
        {"shifted lists", {"a", "b", "c", "d"}, {"b", "c"}, 2, 1, 1, {-1, 0, 1, -1}},
    };
    for (const auto& c : cases) {
        auto first = Lines(c.first);
        auto second = Lines(c.second);
        CSection a(first.get(), nullptr, nullptr);
        CSection b(second.get(), nullptr, nullptr);
        CListNode* n1 = first->GetHead();
        for (int i = 0; i < c.at1; ++i)
            n1 = n1->m_pNext;
        CListNode* n2 = second->GetHead();
        for (int i = 0; i < c.at2; ++i)
            n2 = n2->m_pNext;
        EXPECT_EQ(a.MatchRunAt(n1, &b, n2), c.result) << c.name;
        EXPECT_EQ(PartnerIndexes(*first, *second), c.partners) << c.name;
    }
    auto list = Lines({"a"});
    CSection a(list.get(), nullptr, nullptr);
    // A missing section or node gives 0 and no match.
    EXPECT_EQ(a.MatchRunAt(list->GetHead(), nullptr, list->GetHead()), 0);
    EXPECT_EQ(a.MatchRunAt(nullptr, &a, list->GetHead()), 0);
}

TEST(Section, MatchSectionsByUniqueAnchors)
{
    struct Case {
        const char* name;
        std::vector<std::string> first;
        std::vector<std::string> second;
        int result;
        std::vector<int> partners;
    };
    // In "a line inserted" the lines around "new" keep their order, so "a" maps to 1 while "b" and
    // "c" map to 3 and 4. In "only duplicates" the keys at both ends differ and "x" is not unique,
    // so there is no place to start and the pass returns 0.
    const Case cases[] = {
        {"identical", {"a", "b", "c"}, {"a", "b", "c"}, 1, {0, 1, 2}},
        {"nothing in common", {"a", "b"}, {"c", "d"}, 0, {-1, -1}},
        {"a changed line in the middle", {"a", "b", "X", "d", "e"}, {"a", "b", "Y", "d", "e"}, 1, {0, 1, -1, 3, 4}},
        {"a line inserted", {"p", "a", "b", "c", "q"}, {"z", "a", "new", "b", "c", "w"}, 1, {-1, 1, 3, 4, -1}},
        // "dup" occurs twice on each side: never an anchor; the run from "m" takes the second.
        {"duplicates are no anchors", {"dup", "k", "dup", "m"}, {"dup", "j", "dup", "m"}, 1, {0, -1, 2, 3}},
        {"only duplicates", {"s", "x", "x", "t"}, {"u", "x", "x", "v"}, 0, {-1, -1, -1, -1}},
        // The run from "a" walks back past the head, which ends the pass: "c d" waits for the next.
        {"a block moved", {"a", "b", "c", "d"}, {"c", "d", "a", "b"}, 1, {2, 3, -1, -1}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since partners stay in the lines after matching.
        auto first = Lines(c.first);
        auto second = Lines(c.second);
        EXPECT_EQ(MatchWhole(*first, *second), c.result) << c.name;
        EXPECT_EQ(PartnerIndexes(*first, *second), c.partners) << c.name;
    }
}

TEST(Section, ADuplicateAnchorsOnceItsTwinIsMatched)
{
    // "x" occurs twice on each side; the run from the unique "a" takes the first "x" during the
    // pass, whose key tree still counts two; the next pass finds the other "x" unique.
    auto first = Lines({"p", "a", "x", "q", "x", "r"});
    auto second = Lines({"s", "a", "x", "t", "x", "w"});
    EXPECT_EQ(MatchWhole(*first, *second), 1);
    EXPECT_EQ(PartnerIndexes(*first, *second), (std::vector<int>{-1, 1, 2, -1, -1, -1}));
    // The lines matched so far no longer count, which leaves one "x" on each side, index 4 in both
    // lists.
    EXPECT_EQ(MatchWhole(*first, *second), 1) << "the second pass";
    EXPECT_EQ(PartnerIndexes(*first, *second), (std::vector<int>{-1, 1, 2, -1, 4, -1}));
    // A pass that finds nothing returns 0, so callers can repeat until then.
    EXPECT_EQ(MatchWhole(*first, *second), 0) << "nothing left";
}

TEST(Section, FirstAndLastMatchedItemAndSameAnchor)
{
    auto first = Lines({"u", "a", "b", "v"});
    auto second = Lines({"a", "b"});
    MatchWhole(*first, *second);
    std::vector<CSLine*> mine = Items(*first);
    std::vector<CSLine*> theirs = Items(*second);
    // "u" and "v" have no equal in the second list. The matched items are therefore 1 and 2,
    // inside the section and not at its ends.
    CSection s1(first.get(), nullptr, nullptr);
    CSection s2(second.get(), nullptr, nullptr);
    EXPECT_EQ(s1.FirstMatchedItem(), mine[1]);
    EXPECT_EQ(s1.LastMatchedItem(), mine[2]);
    EXPECT_TRUE(s1.HasSameAnchor(&s2));
    EXPECT_TRUE(s2.HasSameAnchor(&s1));
    // The tail "v" alone holds no matched item, so there is no anchor to compare.
    CSection tail(first.get(), first->GetTail(), first->GetTail());
    EXPECT_EQ(tail.FirstMatchedItem(), nullptr);
    EXPECT_FALSE(tail.HasSameAnchor(&s2));
}

TEST(Print, Texts)
{
    CSQVLine line("ab cd", 3, 12);
    // A line prints as page index and line number; a word adds its first and last column, 3 and 4
    // for "cd".
    EXPECT_EQ(Printed([&](FILE* f) { line.Print(f); }), "<3:12>");
    auto* word = static_cast<CSWord*>(line.GetWords().GetTail()->m_pItem);
    EXPECT_EQ(Printed([&](FILE* f) { word->Print(f); }), "<3:12  3-4>");

    auto first = Lines({"a", "b"});
    auto second = Lines({"a", "c"});
    MatchWhole(*first, *second);
    CSection s1(first.get(), first->GetHead(), first->GetHead());
    CSection s2(second.get(), second->GetHead(), second->GetHead());
    s1.SetIndex(4);
    s2.SetIndex(7);
    s1.SetType(CSection::eTypeMatched);
    // The sections used by MatchWhole paired the lines but are gone, so these two have to be
    // paired here for the partner's index 7 to be printed.
    s1.Match(&s2);
    // With true, each line is followed by an arrow and its partner; Print leaves the arrows out.
    // In the gap section below "b" has no partner and the arrow stands alone.
    EXPECT_EQ(Printed([&](FILE* f) { s1.PrintSection(f, true); }), "<SEC 4 - Matched 7>\n<0:1>\n--> <0:1>\n</SEC>\n");
    EXPECT_EQ(Printed([&](FILE* f) { s1.Print(f); }), "<SEC 4 - Matched 7>\n<0:1>\n</SEC>\n");
    CSection gap(first.get(), first->GetTail(), first->GetTail());
    gap.SetType(CSection::eTypeFirstUnmatched);
    EXPECT_EQ(Printed([&](FILE* f) { gap.PrintSection(f, true); }), "<SEC 0>\n<0:2>\n--> \n</SEC>\n");
    EXPECT_EQ(Printed([&](FILE* f) { first->Print(f, false); }), "<0:1>\n<0:2>\n");
}

// Texts of distinct lines: after matching, a line has a partner exactly when the other text
// holds it, and then the partner is that line.
TEST(Section, PropertyDistinctLinesAreMatchedWhenPresentOnBothSides)
{
    // A fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random(92);
    for (int round = 0; round < 200; ++round) {
        const int count = 1 + static_cast<int>(random() % 60);
        std::vector<std::string> first;
        for (int i = 0; i < count; ++i)
            first.push_back("line " + std::to_string(round) + "." + std::to_string(i));
        std::vector<std::string> second;
        int fresh = 0;
        for (const auto& text : first) {
            // About one line in ten is dropped and one in ten gets a new line before it; the rest
            // are copied as they are.
            const unsigned roll = random() % 10;
            if (roll == 0)
                continue; // deleted
            if (roll == 1)
                second.push_back("new " + std::to_string(fresh++));
            second.push_back(text);
        }
        // In about a quarter of the rounds the first third of the lines is moved to the end, so
        // nine lines then start with the fourth. This checks that lines are found again when
        // blocks change places.
        if (random() % 4 == 0 && second.size() > 3)
            std::rotate(second.begin(), second.begin() + static_cast<long>(second.size() / 3), second.end());
        auto a = Lines(first);
        auto b = Lines(second);
        // One pass may leave lines for the next, such as a moved block. The loop ends because a
        // pass that returns 1 has matched at least one more line, and the lines are finite.
        while (MatchWhole(*a, *b)) {
        }
        std::vector<CSLine*> theirs = Items(*b);
        std::set<std::string> present(second.begin(), second.end());
        for (CSLine* line : Items(*a)) {
            const bool there = present.count(line->GetText()) != 0;
            ASSERT_EQ(line->GetPartner() != nullptr, there) << line->GetText();
            if (there) {
                ASSERT_EQ(line->GetPartnerLine()->GetText(), line->GetText());
                // The link must hold in both directions: the partner's partner is the line itself.
                ASSERT_EQ(line->GetPartnerLine()->GetPartner(), line);
            }
        }
    }
}
