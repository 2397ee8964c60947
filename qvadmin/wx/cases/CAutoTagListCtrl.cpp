#include "qvadmin/wx/cases/CAutoTagListCtrl.h"

CAutoTagListCtrl::CAutoTagListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn("Auto Tag", wxLIST_FORMAT_LEFT, 240);
}

int CAutoTagListCtrl::AppendItem(const std::string& text, int32_t data)
{
    const long row = InsertItem(GetItemCount(), wxString::FromUTF8(text.c_str()));
    if (row < 0)
        return -1;
    SetItemData(row, static_cast<long>(data));
    return static_cast<int>(row);
}
