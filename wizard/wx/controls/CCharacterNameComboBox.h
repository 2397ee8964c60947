#pragma once
// The window of a case's person-name box (CCharacterNameComboBoxLogic) over the auto-complete
// combo box.
#include "wizard/controls/CCharacterNameComboBoxLogic.h"
#include "wizard/wx/controls/CComboBoxEditEx.h"

class CCharacterNameComboBox : public CComboBoxEditEx {
public:
    CCharacterNameComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize);

    CCharacterNameComboBoxLogic& NameLogic() { return static_cast<CCharacterNameComboBoxLogic&>(Logic()); }
    // Fills the box from (ID, name) pairs, sorted by name first with `sort`.
    void AddItems(const std::vector<CCharacterNameComboBoxLogic::NameItem>& items, bool sort)
    {
        NameLogic().AddItems(items, sort);
    }
    void ResetContent() { Logic().ResetContent(); }
};
