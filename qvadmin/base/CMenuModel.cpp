#include "qvadmin/base/CMenuModel.h"

bool RemoveMenuCommand(CMenuPopup* popup, const char* text, unsigned id)
{
    if (!popup)
        return false;
    const bool byText = text && *text;
    for (size_t i = popup->size(); i-- > 0;) {
        CMenuItem& item = (*popup)[i];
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
