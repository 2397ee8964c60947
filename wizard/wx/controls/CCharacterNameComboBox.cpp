/*
 * Builds the person-name box by giving the auto-complete combo box its name logic.
 */
#include "wizard/wx/controls/CCharacterNameComboBox.h"

// NameLogic() casts to the logic type made here without a check, so the two must stay the same.
CCharacterNameComboBox::CCharacterNameComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CComboBoxEditEx(parent, id, std::make_unique<CCharacterNameComboBoxLogic>(), pos, size)
{
}
