#pragma once
// A list control of the program that the auto-tag list fills: one row per tag, its phrase as
// the text and its id as the row's data.
#include "kestrindb/issues/AutoTagQuerySets.h"

#include <wx/listctrl.h>

class CAutoTagListCtrl : public wxListCtrl, public IAutoTagListControl {
public:
    // A report list of one column, "Auto Tag".
    CAutoTagListCtrl(wxWindow* parent, wxWindowID id = wxID_ANY);

    // IAutoTagListControl: the row appended at the end; -1 when the control refused it.
    int AppendItem(const std::string& text, int32_t data) override;
};
