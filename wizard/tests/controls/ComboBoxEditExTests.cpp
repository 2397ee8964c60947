// The auto-complete combo boxes without a window: the pop-up's matches and height, walking it
// with wrap-around, Escape, Enter, Tab, the file-name filter, the entry set, the best match,
// and the character-name box's own matching, wheel and leaving.
#include "wizard/controls/CCharacterNameComboBoxLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the window's place: what the logic asks of the view is noted in plain fields that the
// tests read back. Counters and lists keep growing for as long as the view lives, so a test that
// goes on using one view has to count the earlier calls too.
struct SView : IComboBoxView {
    std::string shown;
    int popupRows = 0;
    bool popup = false;
    int beeps = 0, cancels = 0;
    std::vector<int> commands;
    std::vector<bool> focusMoves;
    void ShowText(const std::string& text) override { shown = text; }
    void ShowPopup(const std::vector<std::string>&, int rows, int) override
    {
        popup = true;
        // Keeps the last height even after HidePopup, so it tells something about the present
        // pop-up while popup is true. The entries passed in are dropped here; tests read them from
        // the box with PopupEntries.
        popupRows = rows;
    }
    void HidePopup() override { popup = false; }
    void Beep() override { ++beeps; }
    void SendCommand(int id) override { commands.push_back(id); }
    void PostCancel() override { ++cancels; }
    void MoveFocus(bool backward) override { focusMoves.push_back(backward); }
};

using EKey = CComboBoxEditExLogic::EKey;

// Types the text one character at a time, as the field reports it.
void Type(CComboBoxEditExLogic& box, const std::string& text)
{
    // Starting from the box's present text makes calls add up: after "smi", typing "th h" reports
    // "smit", "smith", "smith " and "smith h".
    std::string field = box.Text();
    for (char c : text)
        if (box.OnChar(char32_t(c))) {
            // A character OnChar refuses is left out of the field and no OnEditChange follows for
            // it, which is how "a.b.c" ends as "a.bc" in the filter test.
            field += c;
            box.OnEditChange(field);
        }
}

TEST(ComboBoxEditEx, PopupMatchesHeightAndWrap)
{
    SView view;
    CComboBoxEditExLogic box;
    // The box gets a plain pointer, so the view is declared before it and is destroyed after it.
    box.SetView(&view);
    for (const char* name : {"smith a", "smith b", "smith c", "smith d", "smith e", "smith f", "smith g", "smith h",
                             "Smithers", "jones"})
        box.AddString(name);
    Type(box, "smi");
    // The eight lower-case "smith" names begin with "smi"; "Smithers" drops out through its
    // capital and "jones" altogether.
    EXPECT_EQ(box.MatchCount(), 8) << "matching keeps case";
    // The height is not the match count: eight matches give 7 rows here, and the single match
    // below gives 2.
    EXPECT_EQ(view.popupRows, 7);
    EXPECT_TRUE(box.IsPopupShown());
    Type(box, "th h");
    EXPECT_EQ(box.MatchCount(), 1);
    EXPECT_EQ(view.popupRows, 2);
    Type(box, "x");
    EXPECT_FALSE(view.popup) << "no match hides the pop-up";
    // Replaces the whole field in one step, as a paste would. The shorter text has matches again,
    // so the pop-up hidden by the "x" has to come back.
    box.OnEditChange("smith");
    EXPECT_TRUE(view.popup);
    box.OnMouseDown();
    EXPECT_FALSE(view.popup) << "a click on the box takes the pop-up away";

    CComboBoxEditExLogic walk;
    // The second box reuses the view, whose popup flag is false again after the click, so shown
    // from here on holds what this box writes.
    walk.SetView(&view);
    for (const char* name : {"ann", "anna", "anne"})
        walk.AddString(name);
    Type(walk, "an");
    // Typing alone already marks the first match. The wrap checks count from this index: Up goes
    // from 0 to 2, then Down from 2 to 0.
    ASSERT_EQ(walk.PopupSelection(), 0);
    EXPECT_TRUE(walk.OnKey(EKey::Up, false, false));
    EXPECT_EQ(walk.PopupSelection(), 2) << "Up on the first goes to the last";
    EXPECT_EQ(view.shown, "anne");
    EXPECT_TRUE(walk.OnKey(EKey::Down, false, false));
    EXPECT_EQ(walk.PopupSelection(), 0) << "Down on the last goes to the first";
    // Walking changes the box's own text as well as the shown one: the typed "an" has become the
    // marked entry.
    EXPECT_EQ(walk.Text(), "ann");
}

TEST(ComboBoxEditEx, EscapeEnterAndTab)
{
    struct Case {
        const char* name;
        bool characterBox;
        bool enterCommand;
        bool nextIsOk;
        // Ids expected from SendCommand, in order: 1 in the rows where Enter presses OK, 4711
        // where the box's own command is switched on. The second row sets both conditions and
        // expects 4711 alone, so the box's own command goes before OK.
        std::vector<int> commands;
        int focusMoves;
    } cases[] = {
        {"Enter before OK presses OK", false, false, true, {1}, 0},
        {"Enter with the command set sends it", false, true, true, {4711}, 0},
        {"Enter elsewhere moves on", false, false, false, {}, 1},
        {"character box: Enter before OK", true, false, true, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SView view;
        CCharacterNameComboBoxLogic names;
        CComboBoxEditExLogic plain;
        // The cast makes both arms lvalues of the base type, so box refers to one of the two
        // objects and not to a copy; calls through it reach the character box's overrides.
        CComboBoxEditExLogic& box = c.characterBox ? static_cast<CComboBoxEditExLogic&>(names) : plain;
        box.SetView(&view);
        // The id is handed over in every row, even with the flag off, so the rows without the flag
        // also check that 4711 is not sent then.
        box.SetEnterCommand(c.enterCommand, 4711);
        Type(box, "Doe");
        EXPECT_TRUE(box.OnKey(EKey::Return, false, c.nextIsOk));
        EXPECT_EQ(view.commands, c.commands);
        EXPECT_EQ(int(view.focusMoves.size()), c.focusMoves);
        // The list was empty before, so index 0 can only be the entry Enter made from "Doe".
        // Leaving by OnKillFocus in the "Quinn" case further down adds nothing.
        EXPECT_EQ(box.GetCurSel(), 0) << "the typed text was added and selected";
        EXPECT_FALSE(box.IsTyping());
    }

    // Escape restores what the field held before typing; a second one cancels the dialog in
    // the character box only.
    for (bool characterBox : {true, false}) {
        SCOPED_TRACE(characterBox);
        SView view;
        CCharacterNameComboBoxLogic names;
        CComboBoxEditExLogic plain;
        CComboBoxEditExLogic& box = characterBox ? static_cast<CComboBoxEditExLogic&>(names) : plain;
        box.SetView(&view);
        if (characterBox)
            names.AddItems({{1, "Alder"}, {2, "Albright"}}, false);
        else
            box.AddString("Albright"), box.AddString("Alder");
        box.SetTextEx("Before");
        box.OnKillFocus(false); // accepted: the next edit starts from "Before"
        // Emptied so that "Before" can only get back into shown through the Escape below.
        view.shown.clear();
        box.OnEditChange("Al");
        ASSERT_TRUE(box.IsPopupShown());
        // Escape answers false although it restores the text and closes the pop-up, unlike the
        // Return, Tab and arrow keys tested here, which answer true.
        EXPECT_FALSE(box.OnKey(EKey::Escape, false, false));
        EXPECT_EQ(view.shown, "Before");
        EXPECT_FALSE(box.IsPopupShown());
        box.OnKey(EKey::Escape, false, false);
        // The count covers both key presses, so 1 also shows that the first Escape, spent on the
        // pop-up, did not cancel.
        EXPECT_EQ(view.cancels, characterBox ? 1 : 0);
    }

    // Tab takes the pop-up's entry and moves the focus (back with Shift).
    SView view;
    CComboBoxEditExLogic box;
    box.SetView(&view);
    box.AddString("Carter");
    Type(box, "Ca");
    EXPECT_TRUE(box.OnKey(EKey::Tab, true, false));
    EXPECT_EQ(box.Text(), "Carter");
    // Comparing the whole list checks two things: the focus moved once, and backward, because
    // Shift was passed as true.
    EXPECT_EQ(view.focusMoves, std::vector<bool>{true});
    EXPECT_FALSE(box.IsPopupShown());
}

TEST(ComboBoxEditEx, FileNameFilter)
{
    SView view;
    CComboBoxEditExLogic box;
    box.SetView(&view);
    box.SetFileNameFilter(true);
    Type(box, "a.b.c");
    EXPECT_EQ(box.Text(), "a.bc");
    // The beep is for the second dot: "a.b" already holds one, so the next is refused and "c"
    // follows directly.
    EXPECT_EQ(view.beeps, 1);
    for (char refused : std::string("\"*/:<>?\\|")) {
        EXPECT_FALSE(box.OnChar(char32_t(refused))) << refused;
    }
    // One beep from the second dot plus one for each of the nine refused characters.
    EXPECT_EQ(view.beeps, 10);
    // The dot deleted again may be typed anew.
    box.OnEditChange("ab");
    EXPECT_TRUE(box.OnChar('.'));
    EXPECT_FALSE(box.OnChar('\t'));
    EXPECT_EQ(view.beeps, 10) << "Tab and Enter characters are swallowed without a beep";
}

TEST(ComboBoxEditEx, EntriesAndBestMatch)
{
    CComboBoxEditExLogic box;
    // The refused empty text takes no place, so "beta" still gets index 0. Entries stay in the
    // order they were added, not sorted.
    EXPECT_EQ(box.AddString(""), -1);
    EXPECT_EQ(box.AddString("beta"), 0);
    EXPECT_EQ(box.AddString("alpha"), 1);
    EXPECT_EQ(box.AddString("beta"), 0) << "an existing text answers its index";
    EXPECT_EQ(box.GetCount(), 2);
    EXPECT_EQ(box.DeleteString("gamma"), -1);
    // The answer matches the number of entries left, not the index 0 that "beta" had. "alpha" then
    // moves down from index 1 to 0.
    EXPECT_EQ(box.DeleteString("beta"), 1);
    std::string text = "unchanged";
    EXPECT_EQ(box.GetItemText(-1, text), -1);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(box.GetItemText(0, text), 0);
    EXPECT_EQ(text, "alpha");

    // Neither box in this test is given a view, so the entry calls, OnEditChange and GetBestMatch
    // have to work without one.
    CComboBoxEditExLogic match;
    for (const char* name : {"Rob", "Robert", "Roberta"})
        match.AddString(name);
    match.OnEditChange("Robert");
    EXPECT_EQ(match.GetBestMatch("Robert"), "Robert") << "the equal entry wins";
    match.OnEditChange("Rob");
    EXPECT_EQ(match.GetBestMatch("Ro"), "Rob") << "else the first";
    match.ResetContent();
    EXPECT_EQ(match.GetCount(), 0);
    EXPECT_TRUE(match.EntrySet().empty());
}

TEST(ComboBoxEditEx, CharacterBoxMatchesAsTheComboSearches)
{
    SView view;
    CCharacterNameComboBoxLogic names;
    names.SetView(&view);
    std::vector<CCharacterNameComboBoxLogic::NameItem> items;
    AppendNameMap({{"zed", 3}, {"Ada", 1}, {"adams", 2}}, items);
    // The pairs go in as name and id and come out as id and name, with "Ada" ahead of "zed"
    // although "zed" was written first.
    ASSERT_EQ(items.front(), (CCharacterNameComboBoxLogic::NameItem{1, "Ada"}));
    names.AddItems(items, true);
    EXPECT_EQ(names.GetItemData(0), 1);
    EXPECT_EQ(names.GetItemData(2), 3);
    EXPECT_TRUE(names.EntrySet().empty()) << "AddItems leaves the entry set alone";

    names.OnEditChange("AD");
    // Here "AD" finds both "Ada" and "adams": the character box ignores case, where the plain box
    // told "smi" from "Smithers".
    EXPECT_EQ(names.PopupEntries(), (std::vector<std::string>{"Ada", "adams"}));
    // One wheel notch towards the user steps one entry down, from the first match to the second; a
    // turn of 0 moves nothing and answers false.
    EXPECT_TRUE(names.OnWheel(-120));
    EXPECT_EQ(names.Text(), "adams");
    EXPECT_TRUE(names.OnWheel(-120));
    EXPECT_EQ(names.Text(), "Ada") << "the wheel wraps";
    EXPECT_FALSE(names.OnWheel(0));

    // A name no item begins with stays as typed, nothing selected, nothing added.
    CCharacterNameComboBoxLogic fresh;
    fresh.SetView(&view);
    fresh.AddItems({{7, "Baker"}}, false);
    fresh.OnEditChange("Quinn");
    fresh.OnKillFocus(false);
    EXPECT_EQ(fresh.Text(), "Quinn");
    EXPECT_EQ(fresh.GetCurSel(), -1);
    EXPECT_EQ(fresh.GetCount(), 1);
    EXPECT_FALSE(fresh.IsPopupShown());
    fresh.OnEditChange("bak");
    fresh.OnKillFocus(false);
    EXPECT_EQ(fresh.GetCurSel(), 0) << "a prefix of an item selects it";
    // After leaving, text and selection can differ, so code that wants the item "Baker" has to go
    // by the selection.
    EXPECT_EQ(fresh.Text(), "bak") << "and the field keeps what was typed";
}

} // namespace
