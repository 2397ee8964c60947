/*
 * Prunes, searches and completes a menu tree in place, recursing into sub-popups except when
 * tidying separators. Removing a command can leave separators adjacent or at an edge, so tidying
 * belongs after the removals, once for each popup affected.
 */
#include "qvadmin/base/CMenuModel.h"

#include <algorithm>
#include <cctype>
#include <set>

bool RemoveMenuCommand(CMenuPopup* popup, const char* text, unsigned id)
{
    if (!popup)
        return false;
    const bool byText = text && *text;
    for (size_t i = popup->size(); i-- > 0;) {
        CMenuItem& item = (*popup)[i];
        // By text a sub-popup can match as well and goes with all its items; by id only commands
        // match.
        const bool match = byText ? (!item.IsSeparator() && item.text.find(text) != std::string::npos)
                                  : (item.kind == CMenuItem::Kind::Command && item.id == id);
        if (match) {
            popup->erase(popup->begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        if (item.kind == CMenuItem::Kind::Popup && RemoveMenuCommand(&item.items, text, id))
            return true;
    }
    return false;
}

void TidyMenuSeparators(CMenuPopup* popup)
{
    if (!popup)
        return;
    // Erasing the earlier separator shifts the later one down to i - 1, where the next step
    // compares it with its new neighbour. A run of three thus shrinks to one in a single pass, and
    // one check at each end is enough afterwards.
    for (size_t i = popup->size(); i-- > 1;) {
        if ((*popup)[i].IsSeparator() && (*popup)[i - 1].IsSeparator())
            popup->erase(popup->begin() + static_cast<std::ptrdiff_t>(i - 1));
    }
    if (!popup->empty() && popup->front().IsSeparator())
        popup->erase(popup->begin());
    if (!popup->empty() && popup->back().IsSeparator())
        popup->pop_back();
}

bool MenuHasCommand(const CMenuPopup& popup, unsigned id)
{
    for (const CMenuItem& item : popup) {
        if (item.kind == CMenuItem::Kind::Command && item.id == id)
            return true;
        if (item.kind == CMenuItem::Kind::Popup && MenuHasCommand(item.items, id))
            return true;
    }
    return false;
}

namespace {

char KeyOf(const std::string& text)
{
    const size_t at = text.find('&');
    return at == std::string::npos || at + 1 >= text.size() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1])));
}

bool IsKeyLetter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

} // namespace

void AddAccessKeys(CMenuPopup* popup)
{
    if (!popup)
        return;
    // Existing keys are gathered first, so that an item without one can't take the key of an item
    // further down.
    std::set<char> taken;
    for (const CMenuItem& item : *popup)
        if (const char key = KeyOf(item.text))
            taken.insert(key);
    for (CMenuItem& item : *popup) {
        if (item.kind == CMenuItem::Kind::Popup)
            AddAccessKeys(&item.items);
        if (item.IsSeparator() || KeyOf(item.text))
            continue;
        // Stops at the tab so that the key text, as in "Save\tCtrl+S", never receives the mark.
        const size_t end = std::min(item.text.find('\t'), item.text.size());
        // Words' first letters first, then the other letters in their order.
        std::vector<size_t> places;
        for (size_t i = 0; i < end; ++i)
            if (IsKeyLetter(item.text[i]) && (i == 0 || !IsKeyLetter(item.text[i - 1])))
                places.push_back(i);
        for (size_t i = 0; i < end; ++i)
            if (IsKeyLetter(item.text[i]) && (i > 0 && IsKeyLetter(item.text[i - 1])))
                places.push_back(i);
        // With "s" taken, "Save As" tries S, then A, and becomes "Save &As". If every place is
        // taken, the text stays unmarked.
        for (const size_t at : places) {
            const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(item.text[at])));
            if (taken.insert(key).second) {
                item.text.insert(at, "&");
                break;
            }
        }
    }
}
