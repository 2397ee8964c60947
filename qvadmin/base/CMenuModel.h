#pragma once
// Menus as data: a popup is a list of commands, separators and sub-popups. The program's menu
// bars are kept in this form, pruned here (RemoveMenuCommand, TidyMenuSeparators) and only then
// turned into the toolkit's menus, so what a menu holds is decided without a window.
#include <string>
#include <vector>

struct CMenuItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    unsigned id = 0;        // commands only
    std::string text;       // commands and popups; "&" marks the access key, "\t" starts the key text
    std::vector<CMenuItem> items; // popups only

    static CMenuItem Command(unsigned id, std::string text) { return {Kind::Command, id, std::move(text), {}}; }
    static CMenuItem Separator() { return {Kind::Separator, 0, {}, {}}; }
    static CMenuItem Popup(std::string text, std::vector<CMenuItem> items)
    {
        return {Kind::Popup, 0, std::move(text), std::move(items)};
    }
    bool IsSeparator() const { return kind == Kind::Separator; }
};

// A menu bar, or the items of one popup.
using CMenuPopup = std::vector<CMenuItem>;

// Removes one command: with a text, the last item whose text contains it; without one (null or
// empty), the last item with that id. The walk goes from the last item to the first and searches
// a sub-popup before moving on past it; the first removal ends it. False when nothing matched or
// there is no popup.
bool RemoveMenuCommand(CMenuPopup* popup, const char* text, unsigned id);
// Of two adjacent separators the earlier one goes; then a separator in the first and one in the
// last place. Only this popup's own items are looked at.
void TidyMenuSeparators(CMenuPopup* popup);
// Whether the popup or one of its sub-popups holds the command.
bool MenuHasCommand(const CMenuPopup& popup, unsigned id);
// Gives every command and sub-popup without an access key one of its own within its popup, as
// the menu bars have them: the first letter of one of its words that no other item takes,
// else another of its letters or digits; an item that keeps its "&" keeps its key. Sub-popups
// get theirs the same way.
void AddAccessKeys(CMenuPopup* popup);
