#pragma once
// The list of a repository slot table as the manage, open and upgrade dialogs show it: a prompt,
// the list box of the table's lines, which takes the dialog's growth, and a column of buttons
// beside it that keeps to the right edge (the buttons after the gap keep to the lower right
// corner). The owner binds the buttons' commands and hears of the list's selection and double
// clicks; Sync shows the table's lines and selection again. UI thread only.
#include "qvadmin/base/CRepositorySlotTable.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

class wxButton;
class wxListBox;

class CRepositorySlotPanel : public wxPanel {
public:
    static constexpr int kIdList = 1045;
    static constexpr int kIdPrompt = 1052;

    struct SButton {
        int id;
        const char* label;
        bool afterGap = false;   // the first button below the column's gap
    };

    CRepositorySlotPanel(wxWindow* parent, const CRepositorySlotTable& table, const wxString& prompt,
                         const std::vector<SButton>& buttons);

    void Sync();
    // The handlers get the list's selected line (-1 none).
    void OnSelect(std::function<void(int)> handler) { m_onSelect = std::move(handler); }
    void OnDoubleClick(std::function<void(int)> handler) { m_onDoubleClick = std::move(handler); }

    wxListBox* List() const { return m_pList; }
    wxButton* Button(int id) const;

private:
    int Selection() const;

    const CRepositorySlotTable& m_table;
    wxListBox* m_pList;
    std::function<void(int)> m_onSelect, m_onDoubleClick;
};
