// The windows' logic without windows: natural order, the trees' selection, the menu tables and
// their pruning, the progress rules and the tab list.
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/base/CMenuModel.h"
#include "qvadmin/base/CProgressState.h"
#include "qvadmin/commands/CAdminContextMenus.h"
#include "qvadmin/shell/CTabViewModel.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/views/CTreeSelection.h"
#include "qvadmin/base/ListPress.h"
#include "qvadmin/base/NaturalCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Reduces a result to -1, 0 or 1, since a comparison promises only the sign of what it returns.
// For v = -7 this is 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }
} // namespace

// The rows give the selection before the press, the pressed row and the modifiers. The answer
// lists the rows to deselect and leaves out the pressed one: with {0, 3, 5} selected and row 2
// pressed, all three go.
TEST(ListPress, APlainPressOnAnUnselectedRowLeavesItAloneSelected)
{
    struct Row {
        std::vector<int> selected;
        int pressed;
        bool shift, ctrl;
        // Compared as a whole vector, so the order counts too: the rows must come back in the
        // order of the selection.
        std::vector<int> deselected;
    } rows[] = {
        {{3}, 2, false, false, {3}},       // the row chosen before goes: the drag carries row 2 only
        {{0, 3, 5}, 2, false, false, {0, 3, 5}},
        {{}, 2, false, false, {}},
        {{2, 3}, 2, false, false, {}},     // on the selection: a drag carries all of it
        {{3}, 2, true, false, {}},         // Shift and Ctrl extend the selection
        {{3}, 2, false, true, {}},
        {{3}, -1, false, false, {}},       // below the rows: the control decides
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.deselected, RowsDeselectedByPress(row.selected, row.pressed, row.shift, row.ctrl))
            << row.pressed << " shift " << row.shift << " ctrl " << row.ctrl;
}

TEST(NaturalOrder, NumbersByValueBlanksIgnoredLeadingZerosDigitByDigit)
{
    // A run of digits counts as one number, so "name2" comes before "name10" although '2' is above
    // '1' as a character. A leading zero switches the run to digit by digit: "x007" meets "x7" as
    // 0 against 7 and comes first, so the two are not equal although both stand for seven.
    struct Row {
        const char *a, *b;
        int exact, folded;
    } rows[] = {
        {"name2", "name10", -1, -1},
        {"name10", "name2", 1, 1},
        {"a 1", "a1", 0, 0},
        {"  x", "x", 0, 0},
        {"x01", "x1", -1, -1},
        {"x1", "x01", 1, 1},
        {"x001", "x01", -1, -1},   // digit by digit: the second digit 0 < 1
        {"x007", "x7", -1, -1},
        {"case 9b", "case 10a", -1, -1},
        {"v1.10", "v1.9", 1, 1},
        {"abc", "ABC", 1, 0},      // 'a' > 'A' unless folded
        {"Abc", "abd", -1, -1},
        {"item", "item2", -1, -1},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"12", "12", 0, 0},
        {"99", "100", -1, -1},
        {"123", "124", -1, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Sign(NaturalCompare(row.a, row.b)), row.exact) << row.a << " / " << row.b;
        EXPECT_EQ(Sign(NaturalCompareNoCase(row.a, row.b)), row.folded) << row.a << " / " << row.b;
    }
    // A null text compares equal to an empty one and must not be read.
    EXPECT_EQ(NaturalCompare(nullptr, ""), 0);
}

TEST(NaturalOrder, SortKeysOrderAsTheComparisonDoes)
{
    // Every pair, both ways, exact and folded: the keys' byte order must give the comparison's
    // sign, equal keys included (the stable sort keeps such rows in place).
    const std::string longRun(300, '7'), longerRun(301, '1');
    // The texts sit where a key is most easily wrong: '/' and ':' are the bytes directly beside
    // the digits, 0x7F and the UTF-8 letters test the high bytes, and blanks stand inside and
    // around digit runs. The runs of 300 and 301 digits fit no integer type and have lengths
    // beyond one byte; 301 ones must still come after 300 sevens.
    const std::vector<std::string> texts{
        "", " ", "a", "A", "b", "B", "_", "-", "/", ":", "~", "\x7f", "\xc3\xa9", "\xc3\x89", "0", "00", "000",
        "01", "010", "001", "0 1", "1", "1 0", "10", "9", "09", "90", "99", "100", "1000000", "x", "x0", "x00",
        "x01", "x1", "x 1", "x1 ", "x1a", "x1A", "x1-", "x1:", "x10", "x2", "x02", "x20", "x1.9", "x1.10",
        "x1.09", "user2", "User10", "user 10", "a1b2", "a1b10", "a01b2", "A1B02", "a\tb", "ab", "a b 1",
        "a b1", "ab01", "0a", "1a", "a0", "a9", "a:", "a@", "a`", "a{", longRun, longerRun, "x" + longRun,
        "x" + longerRun, longRun + "a", "0" + longRun};
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (bool fold : {false, true}) {
        std::vector<std::string> keys;
        for (const std::string& text : texts) {
            // NaturalSortKey must append to the string it is given. The prefix is exactly 12
            // characters, so erasing 12 leaves the bare key; if the call replaced the text
            // instead, the erase would cut into the key and the comparisons below would fail.
            keys.emplace_back("prefix kept ");
            NaturalSortKey(text.c_str(), fold, keys.back());
            keys.back().erase(0, 12);
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = 0; j < texts.size(); ++j) {
                // j starts at 0, not at i + 1, so each pair is checked in both directions and each
                // text against itself.
                const int compared = fold ? NaturalCompareNoCase(texts[i].c_str(), texts[j].c_str())
                                          : NaturalCompare(texts[i].c_str(), texts[j].c_str());
                // std::string::compare orders bytes as unsigned values, so the bytes of the UTF-8
                // letters count as greater than ASCII. The two magnitudes are unrelated; just the
                // signs have to agree.
                EXPECT_EQ(sign(keys[i].compare(keys[j])), sign(compared))
                    << (fold ? "folded: " : "exact: ") << texts[i].substr(0, 20) << " / " << texts[j].substr(0, 20);
            }
    }
    std::string key;
    // A null text adds nothing to the key, the same key as an empty text should have, in line with
    // the comparison treating both as equal.
    NaturalSortKey(nullptr, true, key);
    EXPECT_TRUE(key.empty());
}

namespace {
// A small tree: A (A1, A2), B (B1), C; every parent expanded unless collapsed by a step.
class FakeTree : public CTreeSelection::IHost {
public:
    // The parent follows from the name's length: a two-character name such as "A1" belongs to its
    // first letter "A", and a one-character name gets an empty parent, which marks a root.
    FakeTree()
    {
        for (const char* name : {"A", "A1", "A2", "B", "B1", "C"})
            m_nodes[name] = Node{name, std::string(name).size() == 2 ? std::string(1, name[0]) : ""};
    }
    // An item is the address of its node in the map. A std::map does not move its elements, so the
    // address stays valid for the tree's life. at() throws on an unknown name, so a misspelt
    // script stops the test instead of quietly adding a node.
    CTreeSelection::Item Find(const std::string& name) { return &m_nodes.at(name); }
    // A null item reads as "-", so a missing caret or anchor can be logged and compared like a
    // name.
    std::string Name(CTreeSelection::Item item) { return item ? static_cast<const Node*>(item)->name : "-"; }

    // Answers the items from top to bottom as a tree would show them, which is the order that
    // ranges and the arrow keys follow. Looking at the direct parent alone is enough because the
    // tree has just two levels.
    std::vector<CTreeSelection::Item> VisibleItems() override
    {
        std::vector<CTreeSelection::Item> items;
        for (const char* name : {"A", "A1", "A2", "B", "B1", "C"}) {
            const Node& node = m_nodes.at(name);
            if (node.parent.empty() || !m_collapsed.count(node.parent))
                items.push_back(&node);
        }
        return items;
    }
    // Direct children are all the descendants there are in a tree of two levels. A deeper test
    // tree would need a recursive walk here. Collapsed children are included, unlike in
    // VisibleItems.
    std::vector<CTreeSelection::Item> Descendants(CTreeSelection::Item item) override
    {
        std::vector<CTreeSelection::Item> items;
        for (auto& [name, node] : m_nodes)
            if (node.parent == Name(item))
                items.push_back(&node);
        return items;
    }
    bool IsSelected(CTreeSelection::Item item) override { return m_selected.count(Name(item)) > 0; }
    // Changes the set without writing to the log. The log therefore shows the notifications that
    // the selection logic sends itself, not side effects of the fake.
    void SetSelected(CTreeSelection::Item item, bool selected) override
    {
        if (selected)
            m_selected.insert(Name(item));
        else
            m_selected.erase(Name(item));
    }
    CTreeSelection::Item GetCaret() override { return m_caret; }
    void SetCaret(CTreeSelection::Item item) override { m_caret = item; }
    void NotifySelChanging(CTreeSelection::Item item) override { m_log += "changing " + Name(item) + ";"; }
    void NotifySelChanged(CTreeSelection::Item oldItem, CTreeSelection::Item newItem) override
    {
        m_log += "changed " + Name(oldItem) + ">" + Name(newItem) + ";";
    }
    void NotifyKeyDown(int key) override { m_log += "key " + std::to_string(key) + ";"; }

    // Joins the selected names in tree order, whatever order they were selected in, so an expected
    // text such as "A1 A2 B B1" is unambiguous. An empty selection gives an empty text.
    std::string Selected()
    {
        std::string out;
        for (const char* name : {"A", "A1", "A2", "B", "B1", "C"})
            if (m_selected.count(name))
                out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }

    struct Node {
        std::string name, parent;
    };
    std::map<std::string, Node> m_nodes;
    std::set<std::string> m_selected;
    // Names of collapsed parents, not of the hidden children. RunSteps fills it, and VisibleItems
    // reads it.
    std::set<std::string> m_collapsed;
    CTreeSelection::Item m_caret = nullptr;
    std::string m_log;
};

// Runs steps such as "click A", "shift B", "ctrl B", "down A", "up", "move 9 0", "key down",
// "skey up", "collapse A", "right B", "caret A2" and answers the log of the last step.
std::string RunSteps(FakeTree& tree, CTreeSelection& sel, const std::string& script)
{
    // Steps are separated by commas and their words by blanks; a missing argument stays empty.
    // Tree and selection keep their state between steps and between calls, so a later script
    // continues where the last one ended.
    std::istringstream steps(script);
    std::string step;
    while (std::getline(steps, step, ',')) {
        std::istringstream words(step);
        std::string verb, arg, arg2;
        words >> verb >> arg >> arg2;
        // Cleared before each step, so the returned log belongs to the last step alone. An empty
        // log after "click A,ctrl B,down A" thus says that the final press notified nothing,
        // although the two clicks did.
        tree.m_log.clear();
        if (verb == "click" || verb == "shift" || verb == "ctrl")
            sel.SelectOnClick(tree.Find(arg), verb == "shift", verb == "ctrl");
        else if (verb == "down" || verb == "sdown" || verb == "cdown")
            sel.OnLeftDown(tree.Find(arg), verb == "sdown", verb == "cdown", 0, 0, false);
        else if (verb == "up")
            sel.OnLeftUp(false, false);
        else if (verb == "move") {
            // Presses are made at 0, 0 and the drag distance is 4 each way. A move to 4, 4 is
            // still no drag, while 0, 5 exceeds it in one direction and starts one. The returned
            // item is the one being dragged, null if none.
            if (CTreeSelection::Item dragged = sel.OnMouseMove(std::stoi(arg), std::stoi(arg2), 4, 4))
                tree.m_log += "drag " + tree.Name(dragged) + ";";
        } else if (verb == "key" || verb == "skey")
            sel.OnKey(arg == "up" ? CTreeSelection::Key::Up : CTreeSelection::Key::Down, arg == "up" ? 38 : 40,
                      verb == "skey");
        else if (verb == "collapse") {
            // The selection logic is told first, while the children are still visible, and the
            // fake hides them afterwards. Swapping the lines would test a collapse that has
            // already taken place.
            sel.OnCollapsing(tree.Find(arg));
            tree.m_collapsed.insert(arg);
        } else if (verb == "right")
            sel.OnRightDown(tree.Find(arg));
        else if (verb == "caret")
            tree.m_caret = tree.Find(arg);
        else
            ADD_FAILURE() << "unknown step " << step;
    }
    return tree.m_log;
}
} // namespace

TEST(TreeSelection, MouseKeysAndCollapse)
{
    // A "-" for the anchor or caret would mean none. Scripts starting with "caret" set the caret
    // directly and leave the anchor unset, which is how the rows without an anchor are built. The
    // last log can name an item that does not become the caret: removing A by Ctrl logs "changed
    // B>A;" and the caret stays on B.
    struct Row {
        const char* name;
        const char* script;
        const char* selected;
        const char* caret;
        const char* anchor;
        const char* lastLog;
    } rows[] = {
        {"plain click selects only the item", "click A1,click B", "B", "B", "B", "changed A1>B;"},
        {"shift extends from the anchor", "click A1,shift B1", "A1 A2 B B1", "B1", "A1", "changed A1>B1;"},
        {"shift range upwards", "click B1,shift A2", "A2 B B1", "A2", "B1", "changed B1>A2;"},
        {"shift without anchor starts at the caret", "caret A2,shift B", "A2 B", "B", "A2", "changed A2>B;"},
        {"ctrl adds and moves the caret", "click A,ctrl B", "A B", "B", "A", "changing B;changed A>B;"},
        {"ctrl removes, caret stays", "click A,ctrl B,ctrl A", "B", "B", "A", "changing A;changed B>A;"},
        {"ctrl on the only selected item leaves the caret", "click A,ctrl B,ctrl B,ctrl A", "", "B", "A",
         "changing A;changed B>A;"},
        {"press on a selected item waits for the button", "click A,ctrl B,down A", "A B", "B", "A", ""},
        {"deferred selection decided on release", "click A,ctrl B,down A,up", "A", "A", "A", "changed B>A;"},
        {"dragging drops the deferred selection", "click A,ctrl B,down A,move 9 0,up", "A B", "B", "A", ""},
        {"drag starts past the drag distance only", "click A,down B,move 4 4", "B", "B", "B", ""},
        {"drag names the pressed item", "click A,down B,move 0 5", "B", "B", "B", "drag B;"},
        {"press on an unselected item selects at once", "click A,down C", "C", "C", "C", "changed A>C;"},
        {"shift+down extends, anchor stays", "click A,skey down,skey down", "A A1 A2", "A2", "A",
         "changed A1>A2;key 40;"},
        {"down without shift collapses the range", "click A,skey down,key down", "A2", "A2", "A2",
         "changed A1>A2;"},
        {"shift+down at the last item only reports the key", "click C,skey down", "C", "C", "C", "key 40;"},
        {"shift+up without anchor starts at the caret", "caret B,skey up", "A2 B", "A2", "B", "changed B>A2;key 38;"},
        {"collapse deselects the hidden items only", "click A1,ctrl B1,collapse A", "B1", "B1", "A1", ""},
        {"range over a collapsed parent skips its children", "collapse A,click A,shift B", "A B", "B", "A",
         "changed A>B;"},
        {"right press on an unselected item selects it alone", "click A,ctrl B,right C", "C", "C", "A",
         "changed B>C;"},
        {"right press on a selected item keeps the selection", "click A,ctrl B,right A", "A B", "B", "A", ""},
    };
    for (const Row& row : rows) {
        // Each row gets a new tree and selection, so no anchor, deferred press or collapsed parent
        // carries over. The tree comes first because the selection works on it and must be
        // destroyed before it.
        FakeTree tree;
        CTreeSelection sel(tree);
        const std::string log = RunSteps(tree, sel, row.script);
        EXPECT_EQ(tree.Selected(), row.selected) << row.name;
        EXPECT_EQ(tree.Name(tree.GetCaret()), row.caret) << row.name;
        EXPECT_EQ(tree.Name(sel.Anchor()), row.anchor) << row.name;
        EXPECT_EQ(log, row.lastLog) << row.name;
        // Whatever a script did, Notifying() must read true at its end; a step that left it false
        // would show up here.
        EXPECT_TRUE(sel.Notifying()) << row.name;
    }
}

TEST(TreeSelection, RangeWithoutVisibleEndsAndLabelEditTimer)
{
    FakeTree tree;
    CTreeSelection sel(tree);
    RunSteps(tree, sel, "click A,collapse A");
    // With A collapsed, A1 and A2 are missing from the visible items, so the range has no ends. It
    // must answer false and leave the selection on A untouched.
    EXPECT_FALSE(sel.SelectRange(tree.Find("A1"), tree.Find("A2")));
    EXPECT_EQ(tree.Selected(), "A");

    // A press on the caret's label in an editing tree waits for the double-click time.
    RunSteps(tree, sel, "click B,ctrl C");
    // The script leaves B and C selected with the caret on C. Setting the field moves the caret
    // back to B without touching the selection, so the press below meets a caret item within a
    // multiple selection. That press selects B alone at once.
    tree.m_caret = tree.Find("B");
    EXPECT_EQ(sel.OnLeftDown(tree.Find("B"), false, false, 0, 0, true), CTreeSelection::Press::StartEditTimer);
    EXPECT_EQ(tree.Selected(), "B");
    // The timer answers true once per press: the second call finds nothing pending.
    EXPECT_TRUE(sel.OnEditTimer());
    EXPECT_FALSE(sel.OnEditTimer());
    sel.OnLeftDown(tree.Find("B"), false, false, 0, 0, true);
    // A double click in the waiting time drops the pending edit, so the timer that fires later
    // must answer false.
    sel.OnLeftDoubleClick();
    EXPECT_FALSE(sel.OnEditTimer());
    EXPECT_EQ(sel.OnLeftDown(nullptr, false, false, 0, 0, false), CTreeSelection::Press::Default);
}

TEST(MenuHelpers, RemoveByIdOrTextFromTheLastItemDownIntoSubPopups)
{
    using I = CMenuItem;
    // Id 2 stands both inside the sub-popup and after it. This shows the direction of the search:
    // from ids 1, 2, 3, 2 a removal of 2 leaves 1, 2, 3, and a second call would be needed for the
    // inner one.
    const CMenuPopup base = {I::Command(1, "&One"), I::Popup("Sub", {I::Command(2, "Two"), I::Command(3, "Three")}),
                             I::Command(2, "Two again"), I::Separator()};
    struct Row {
        const char* text;
        unsigned id;
        bool removed;
        std::vector<unsigned> left; // ids after the walk, depth first
    } rows[] = {
        {nullptr, 2, true, {1, 2, 3}},   // the last matching item goes, the sub-popup's stays
        {nullptr, 3, true, {1, 2, 2}},   // found inside the sub-popup
        {"", 1, true, {2, 3, 2}},        // an empty text means by id
        {"Thr", 0, true, {1, 2, 2}},     // text contained in the item's text
        {"Two", 0, true, {1, 2, 3}},
        {nullptr, 99, false, {1, 2, 3, 2}},
        {"nothing", 0, false, {1, 2, 3, 2}},
    };
    for (const Row& row : rows) {
        // The removal edits the menu in place, so each row works on its own copy of the base.
        CMenuPopup menu = base;
        EXPECT_EQ(RemoveMenuCommand(&menu, row.text, row.id), row.removed) << row.id;
        std::vector<unsigned> ids;
        // A std::function, because the lambda has to call itself by name. Popups add no id of
        // their own, just the commands below them.
        std::function<void(const CMenuPopup&)> walk = [&](const CMenuPopup& p) {
            for (const CMenuItem& item : p) {
                if (item.kind == CMenuItem::Kind::Command)
                    ids.push_back(item.id);
                walk(item.items);
            }
        };
        walk(menu);
        EXPECT_EQ(ids, row.left) << (row.text ? row.text : "") << row.id;
    }
    EXPECT_FALSE(RemoveMenuCommand(nullptr, nullptr, 1));
}

TEST(MenuHelpers, TidySeparators)
{
    // Separators at either end go and a run between commands shrinks to one: "-c--c-" becomes
    // "c-c", and a menu of nothing but separators becomes empty.
    struct Row {
        const char *in, *out; // 'c' a command, '-' a separator
    } rows[] = {
        {"-c--c-", "c-c"}, {"---", ""}, {"c---c", "c-c"}, {"c", "c"}, {"", ""}, {"-", ""}, {"c-c", "c-c"},
    };
    for (const Row& row : rows) {
        CMenuPopup menu;
        for (const char* p = row.in; *p; ++p)
            menu.push_back(*p == '-' ? CMenuItem::Separator() : CMenuItem::Command(1, "x"));
        TidyMenuSeparators(&menu);
        std::string out;
        for (const CMenuItem& item : menu)
            out += item.IsSeparator() ? '-' : 'c';
        EXPECT_EQ(out, row.out) << row.in;
    }
    // A null menu must simply be accepted; there is no result to check.
    TidyMenuSeparators(nullptr);
}

TEST(MenuHelpers, HostedPruningLeavesNoStraySeparators)
{
    // The hosted installation's removals, then the tidy, on every popup of both bars.
    const unsigned hosted[] = {32820, 32919, 32873, 32877, 32814, 32914, 32815, 32920, 32924, 32923, 32804, 32786, 32955};
    for (unsigned bar : {128u, 129u}) {
        CMenuPopup menu = AdminMenuBar(bar);
        // An empty bar would let the loops below pass without checking anything.
        ASSERT_FALSE(menu.empty());
        for (CMenuItem& popup : menu) {
            // Most ids are not in a given popup, so the result of the removal is ignored. One call
            // removes one item, and the check further down therefore also demands that no popup
            // holds the same id twice.
            for (unsigned id : hosted)
                RemoveMenuCommand(&popup.items, nullptr, id);
            TidyMenuSeparators(&popup.items);
            for (unsigned id : hosted)
                EXPECT_FALSE(MenuHasCommand(popup.items, id)) << bar << " " << id;
            for (size_t i = 0; i < popup.items.size(); ++i) {
                const bool sep = popup.items[i].IsSeparator();
                // The test for i == 0 has to stand before the look at item i - 1, as the unsigned
                // index would wrap around there.
                EXPECT_FALSE(sep && (i == 0 || i + 1 == popup.items.size() || popup.items[i - 1].IsSeparator()))
                    << bar << " " << popup.text << " " << i;
            }
        }
    }
    EXPECT_TRUE(AdminMenuBar(7).empty());
}

// Every popup and command of the bars can be reached from the keyboard: a mnemonic of its own
// within its popup, and the usual shortcuts of the commands an administrator uses most.
TEST(AdminMenus, EveryItemHasAMnemonicAndTheCommonCommandsShortcuts)
{
    // Answers the letter after the first '&' in lower case, as access keys ignore case: "E&xit"
    // gives 'x'. Without an '&', or with one at the very end, it answers '\0'.
    auto mnemonic = [](const std::string& text) {
        const size_t at = text.find('&');
        return at == std::string::npos || at + 1 >= text.size() ? '\0' : static_cast<char>(std::tolower(text[at + 1]));
    };
    for (unsigned bar : {128u, 129u}) {
        std::set<char> popups;
        for (const CMenuItem& popup : AdminMenuBar(bar)) {
            EXPECT_NE('\0', mnemonic(popup.text)) << popup.text;
            // insert() reports false in its second member for a letter already present, which is
            // how a clash is found. "&Repository" and "Re&port" can share a bar since they use 'r'
            // and 'p'.
            EXPECT_TRUE(popups.insert(mnemonic(popup.text)).second) << bar << " " << popup.text;
            std::set<char> items;
            for (const CMenuItem& item : popup.items) {
                if (item.IsSeparator())
                    continue;
                EXPECT_NE('\0', mnemonic(item.text)) << bar << " " << popup.text << " " << item.text;
                EXPECT_TRUE(items.insert(mnemonic(item.text)).second) << bar << " " << popup.text << " " << item.text;
            }
        }
    }
    // Looks through the direct items of bar 129. An unknown command gives an empty text, so the
    // comparison fails instead of reading a missing item.
    auto label = [](unsigned command) {
        for (const CMenuItem& popup : AdminMenuBar(129))
            for (const CMenuItem& item : popup.items)
                if (item.id == command)
                    return item.text;
        return std::string();
    };
    EXPECT_EQ("&New ...\tCtrl+U", label(AdminCmd::NewUser));
    EXPECT_EQ("&New ...\tCtrl+G", label(AdminCmd::NewGroup));
    EXPECT_EQ("&Refresh\tF5", label(AdminCmd::Refresh));
}

TEST(AdminMenus, ContextMenusGetAnAccessKeyOfTheirOwnForEveryItem)
{
    // Every context menu of the program, and a popup whose items compete for one letter.
    std::vector<CMenuPopup> menus;
    for (unsigned id : {190u, 245u, 246u, 163u, 230u, 247u, 242u, 243u, 144u, 195u, 199u, 192u, 194u, 228u, 202u,
                        240u, 241u, 227u, 193u, 197u, 198u, 229u})
        menus.push_back(AdminContextMenu(id));
    // This popup has to stay the last one added, as it is read back through menus.back(). "Edit"
    // takes E, "E&xit" keeps x, so "Export" finds both taken and falls to p.
    menus.push_back({CMenuItem::Command(1, "Edit"), CMenuItem::Command(2, "E&xit"), CMenuItem::Command(3, "Export"),
                     CMenuItem::Command(4, "Report\tCtrl+R")});
    for (CMenuPopup& menu : menus) {
        ASSERT_FALSE(menu.empty());
        AddAccessKeys(&menu);
        // The letters are collected per popup, so a sub-popup may reuse those of its parent.
        // ASSERT_NE needs a function without a result and leaves just this call of the lambda, not
        // the whole test.
        std::function<void(const CMenuPopup&)> check = [&](const CMenuPopup& popup) {
            std::set<char> keys;
            for (const CMenuItem& item : popup) {
                if (item.IsSeparator())
                    continue;
                const size_t at = item.text.find('&');
                ASSERT_NE(std::string::npos, at) << item.text;
                EXPECT_TRUE(keys.insert(static_cast<char>(std::tolower(item.text[at + 1]))).second) << item.text;
                if (item.kind == CMenuItem::Kind::Popup)
                    check(item.items);
            }
        };
        check(menu);
    }
    const CMenuPopup& competing = menus.back();
    EXPECT_EQ("&Edit", competing[0].text);
    EXPECT_EQ("E&xit", competing[1].text); // its own kept
    EXPECT_EQ("Ex&port", competing[2].text);
    EXPECT_EQ("&Report\tCtrl+R", competing[3].text); // never a key in the shortcut's text
}

TEST(AdminMenus, BarsHoldTheirPopupsInOrderWithTheirSeparators)
{
    const CMenuPopup m128 = AdminMenuBar(128), m129 = AdminMenuBar(129);
    std::vector<std::string> popups;
    for (const CMenuItem& p : m129)
        popups.push_back(p.text);
    // The frame's popup handler finds &Case at 2 and Report at 5.
    EXPECT_EQ(popups, (std::vector<std::string>{"&Repository", "&View", "&Case", "&User", "&Group", "Re&port",
                                                "&Options", "&Help"}));
    // The sizes are asserted before the fixed indexes are used, so a shorter bar ends the test
    // instead of reading past the end.
    ASSERT_EQ(m128.size(), 3u);
    const CMenuPopup& repo128 = m128[0].items;
    ASSERT_EQ(repo128.size(), 6u);
    EXPECT_TRUE(repo128[2].IsSeparator());
    EXPECT_EQ(repo128[3].id, AdminCmd::InstallSqlServerRepository);
    EXPECT_TRUE(repo128[4].IsSeparator());
    EXPECT_EQ(repo128[5].text, "E&xit");
    EXPECT_EQ(repo128[0].text, "&Open...\tCtrl+O");
    const CMenuPopup& repo129 = m129[0].items;
    EXPECT_EQ(repo129[0].text, "&Open...\tCtrl+O"); // another repository beside the open one
    EXPECT_TRUE(repo129[2].IsSeparator());
    // Counted from the end, so that commands added further up in the popup do not shift this
    // check.
    EXPECT_TRUE(repo129[repo129.size() - 3].IsSeparator());
    EXPECT_EQ(repo129[repo129.size() - 2].id, AdminCmd::CloseRepository);
    EXPECT_TRUE(m129[2].items[7].IsSeparator());
    EXPECT_EQ(m129[2].items[8].id, AdminCmd::UpdateSearchIndex);
    EXPECT_TRUE(m129[7].items[2].IsSeparator());
    EXPECT_FALSE(MenuHasCommand(m128, AdminCmd::NewCase));
    EXPECT_TRUE(MenuHasCommand(m129, AdminCmd::ReportOfflineUsers));

    // Every command has a toolkit id below 0x7FFF that leads back to it.
    std::function<void(const CMenuPopup&)> check = [&](const CMenuPopup& p) {
        for (const CMenuItem& item : p) {
            if (item.kind == CMenuItem::Kind::Command) {
                // Ids such as 32803 are above 0x7FFF, which is 32767, and cannot serve as their
                // own toolkit id. The mapping must be reversible, or a chosen menu item would run
                // another command. An unmapped command gives -1, and an invalid toolkit id gives
                // 0.
                const int id = ToolkitCommandId(item.id);
                EXPECT_TRUE(id >= 0 && id < 0x7FFF) << item.id;
                EXPECT_EQ(CommandFromToolkitId(id), item.id);
            }
            check(item.items);
        }
    };
    check(m128);
    check(m129);
    EXPECT_EQ(ToolkitCommandId(100), -1);
    EXPECT_EQ(CommandFromToolkitId(-1), 0u);

    std::vector<unsigned> tools;
    for (const SToolButton& b : AdminToolbar())
        tools.push_back(b.command);
    EXPECT_EQ(tools, (std::vector<unsigned>{32803, 32814, 32875, 32804, 32805}));
}

TEST(AdminMenus, OnlyKeysOfHandledCommandsAreBound)
{
    EXPECT_EQ(AdminAccelerators().size(), 16u);
    const std::set<unsigned> handled = {AdminCmd::New, AdminCmd::Open, AdminCmd::Help, AdminCmd::ContextHelp};
    // The predicate decides which keys are bound: 4 of the 16 remain for the handled commands.
    // Without a predicate nothing is bound.
    const std::vector<SAccelerator> bound = BoundAccelerators([&](unsigned id) { return handled.count(id) > 0; });
    ASSERT_EQ(bound.size(), 4u);
    for (const SAccelerator& a : bound)
        EXPECT_TRUE(handled.count(a.command));
    EXPECT_TRUE(BoundAccelerators(nullptr).empty());
}

TEST(ProgressRules, CancelStatusAndSteps)
{
    // A null cancel text falls back to "Cancel". With false as the second argument, cancelling
    // replaces the status by "Canceling..." and refuses later ones.
    CProgressState dropStatus(nullptr, false);
    EXPECT_EQ(dropStatus.CancelText(), "Cancel");
    EXPECT_TRUE(dropStatus.SetStatus("Copying"));
    dropStatus.SetRange(0, 10);
    EXPECT_TRUE(dropStatus.Step(3));
    dropStatus.Cancel();
    EXPECT_TRUE(dropStatus.IsCancelled());
    EXPECT_EQ(dropStatus.Status(), "Canceling...");
    EXPECT_FALSE(dropStatus.SetStatus("later"));
    EXPECT_EQ(dropStatus.Status(), "Canceling...");
    // After a cancel, Step answers false even for a step of 0, so a caller can ask without moving.
    // The refused Step(2) leaves the position at 3.
    EXPECT_FALSE(dropStatus.Step(0));
    EXPECT_FALSE(dropStatus.Step(2));
    EXPECT_EQ(dropStatus.Pos(), 3);

    // With true, the status survives the cancel and can still be changed afterwards.
    CProgressState keepStatus("Stop", true);
    EXPECT_EQ(keepStatus.CancelText(), "Stop");
    keepStatus.SetCancelText("");
    EXPECT_EQ(keepStatus.CancelText(), "Cancel");
    keepStatus.SetStatus("first");
    keepStatus.Cancel();
    EXPECT_EQ(keepStatus.Status(), "first");
    EXPECT_TRUE(keepStatus.SetStatus("second"));
    EXPECT_EQ(keepStatus.Status(), "second");

    // The bar stays inside its range whatever the steps and positions.
    CProgressState bar(nullptr, false);
    // Reversed limits are swapped. Positions are held to the range: 0 + 25 stops at 10, -4 becomes
    // 0, and narrowing the range to 5 pulls a position of 7 down with it.
    bar.SetRange(10, 0);
    EXPECT_EQ(bar.Lower(), 0);
    EXPECT_EQ(bar.Upper(), 10);
    bar.Step(25);
    EXPECT_EQ(bar.Pos(), 10);
    bar.SetPos(-4);
    EXPECT_EQ(bar.Pos(), 0);
    bar.SetPos(7);
    bar.SetRange(0, 5);
    EXPECT_EQ(bar.Pos(), 5);
}

TEST(ProgressRules, OnePumpPerHundredMillisecondsForTheWholeProcess)
{
    // The calls share one state, so their order matters. More than 100 ms must pass since the last
    // granted pump: t + 100 is refused, t + 101 granted. Refused calls do not restart the wait,
    // but a granted one does, so t + 150 is just 49 ms on.
    const uint64_t t = 1'000'000;
    EXPECT_TRUE(CProgressState::PumpDue(t));
    EXPECT_FALSE(CProgressState::PumpDue(t + 40));
    EXPECT_FALSE(CProgressState::PumpDue(t + 100));
    EXPECT_TRUE(CProgressState::PumpDue(t + 101));
    EXPECT_FALSE(CProgressState::PumpDue(t + 150));

    EXPECT_FALSE(CProgressState::AnyDialogUp());
    // Openings are counted, so closing one of two leaves a dialog up. A close too many must still
    // read as no dialog up.
    CProgressState::DialogOpened();
    CProgressState::DialogOpened();
    CProgressState::DialogClosed();
    EXPECT_TRUE(CProgressState::AnyDialogUp());
    CProgressState::DialogClosed();
    CProgressState::DialogClosed();
    EXPECT_FALSE(CProgressState::AnyDialogUp());
}

TEST(TabList, ActivationRulesAndLabelLength)
{
    CTabViewModel tabs;
    EXPECT_FALSE(tabs.Activate(0));
    EXPECT_EQ(tabs.Add("Cases"), 0);
    tabs.Add("Users");
    tabs.Add(std::string(40, 'x'));
    EXPECT_EQ(tabs.Label(2).size(), 31u);
    // The limit counts characters, not bytes. The text is 30 letters and two letters of two bytes
    // each; the cut keeps 31 characters in 32 bytes, where a cut at 31 bytes would split the first
    // accented letter.
    EXPECT_EQ(CTabViewModel::CutLabel(std::string(30, 'a') + "\xC3\xA9\xC3\xA9"), std::string(30, 'a') + "\xC3\xA9");
    EXPECT_FALSE(tabs.Activate(-1));
    EXPECT_TRUE(tabs.Activate(1));
    EXPECT_FALSE(tabs.Activate(1)); // the shown tab: nothing changes
    EXPECT_FALSE(tabs.Activate(3));
    EXPECT_EQ(tabs.Active(), 1);
    // Removing a tab before the active one moves the active index from 1 to 0, so "Users" stays
    // the active tab.
    EXPECT_TRUE(tabs.Remove(0));
    EXPECT_EQ(tabs.Active(), 0);
    EXPECT_EQ(tabs.Label(0), "Users");
    // Removing the active tab itself leaves none active, although another tab remains; choosing
    // the next one is up to the caller.
    EXPECT_TRUE(tabs.Remove(0));
    EXPECT_EQ(tabs.Active(), -1);
    EXPECT_FALSE(tabs.Remove(5));
}
