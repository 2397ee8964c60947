#pragma once
// The name box of a case's persons (characters): its entries are the combo box's own items,
// filled from (ID, name) pairs; typed names match them as the combo box searches (case-blind
// prefix, in the items' order), a typed name is not added on leaving the field, the wheel walks
// the pop-up, and Escape with no pop-up cancels the dialog.
#include "wizard/controls/CComboBoxEditExLogic.h"

#include <map>
#include <utility>

class CCharacterNameComboBoxLogic : public CComboBoxEditExLogic {
public:
    using NameItem = std::pair<long, std::string>; // (ID, name)

    CCharacterNameComboBoxLogic() { m_bAutoAdd = false; }

    // Appends the names (sorted by name first with `sort`), each with its ID as item data.
    void AddItems(const std::vector<NameItem>& items, bool sort);

    bool OnWheel(int delta) override;
    void OnKillFocus(bool toPopup) override;

protected:
    void FillMatchList() override;
    void OnEscape() override;
    void OnTabAccept() override {}
    bool SwallowsDeleteInPopup() const override { return false; }
};

// Appends every (name, ID) of the map, in the map's order, as (ID, name).
void AppendNameMap(const std::map<std::string, long>& names, std::vector<CCharacterNameComboBoxLogic::NameItem>& items);
