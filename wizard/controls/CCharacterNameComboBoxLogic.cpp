/*
 * Fills a name box and handles its matching, Escape, wheel and loss of focus. Typed text is looked
 * up with FindString, both to build the pop-up's entries and to pick an item when the field is
 * left.
 */
#include "wizard/controls/CCharacterNameComboBoxLogic.h"

#include <algorithm>
#include <strings.h>

void CCharacterNameComboBoxLogic::AddItems(const std::vector<NameItem>& items, bool sort)
{
    std::vector<NameItem> ordered = items;
    if (sort)
        std::stable_sort(ordered.begin(), ordered.end(), [](const NameItem& a, const NameItem& b) {
            const int folded = strcasecmp(a.second.c_str(), b.second.c_str());
            // Names equal but for case are ordered by their bytes, so "Adam" precedes "adam".
            // Identical names keep their input order because the sort is stable.
            return folded != 0 ? folded < 0 : a.second < b.second;
        });
    for (const NameItem& item : ordered)
        AppendItem(item.second, item.first);
}

void CCharacterNameComboBoxLogic::FillMatchList()
{
    // The combo box's own search: case-blind prefix, from the start, until it wraps.
    std::vector<std::string> matches;
    int previous = -1;
    // With matches at 2 and 5 the search gives 2, 5, then 2 again, and 2 > 5 ends the loop. With
    // no match, -1 > -1 fails at once.
    for (int index = FindString(-1, Text()); index > previous; index = FindString(index, Text())) {
        std::string text;
        GetItemText(index, text);
        matches.push_back(text);
        previous = index;
    }
    SetPopupEntries(std::move(matches));
}

void CCharacterNameComboBoxLogic::OnEscape()
{
    // The first Escape closes the pop-up and restores the text from before the edit; the cancel is
    // posted only when no pop-up is shown.
    if (IsPopupShown()) {
        Hide();
        SetTextEx(m_strPreEdit);
    } else if (View()) {
        View()->PostCancel();
    }
}

bool CCharacterNameComboBoxLogic::OnWheel(int delta)
{
    if (!IsPopupShown() || delta == 0)
        return false;
    // One step per call, whatever the size of delta; a positive delta moves up.
    StepPopup(delta > 0 ? -1 : +1);
    return true;
}

void CCharacterNameComboBoxLogic::OnKillFocus(bool toPopup)
{
    if (m_bTyping) {
        const std::string typed = Text();
        const int index = FindString(-1, typed);
        if (index >= 0)
            SetCurSelQuiet(index);
        // The typed text is written back after the selection, so the field ends with what was
        // typed even when it matched a longer name.
        SetTextEx(typed);
    }
    ResetEdit();
    if (!toPopup)
        Hide();
}

void AppendNameMap(const std::map<std::string, long>& names, std::vector<CCharacterNameComboBoxLogic::NameItem>& items)
{
    for (const auto& [name, id] : names)
        items.emplace_back(id, name);
}
