#pragma once
// A list of names the person finds by typing (users, groups, cases): a "Find:" box over a
// virtual list of one column, so that only the rows in view are asked for and a list of
// 100,000 names opens as fast as one of 100. Up and Down in the box move the choice.
#include "qvadmin/base/CFindListModel.h"

#include <wx/panel.h>

#include <string>
#include <vector>

class wxListView;
class wxTextCtrl;

class CFindList : public wxPanel {
public:
    // visibleRows: the list's height in rows.
    CFindList(wxWindow* parent, wxWindowID id, int visibleRows = 6);

    // The names in the order shown; nothing chosen, the box emptied.
    void Set(std::vector<std::string> texts);
    // The names of a list of entries, by the entry's text.
    template <class Entries, class TextOf>
    void SetFrom(const Entries& entries, TextOf textOf)
    {
        std::vector<std::string> texts;
        texts.reserve(entries.size());
        for (const auto& entry : entries)
            texts.emplace_back(textOf(entry));
        Set(std::move(texts));
    }
    size_t GetCount() const { return m_model.ItemCount(); }
    // The chosen name's index, or -1 (wxNOT_FOUND).
    int GetSelection() const { return m_model.Selection(); }
    void SetSelection(int item);

    // A list that cannot be used shows its names greyed and none of them chosen (the choice is
    // kept and shown again when it can): the toolkit paints the chosen row of a disabled list as
    // brightly as ever, which reads as a choice made.
    bool Enable(bool enable = true) override;

    const CFindListModel& Model() const { return m_model; }
    wxTextCtrl* FindBox() const { return m_find; }
    wxListView* List() const { return m_list; }

private:
    void OnFindText();
    void ShowRows();
    void MoveChoice(int by);

    CFindListModel m_model;
    wxTextCtrl* m_find = nullptr;
    wxListView* m_list = nullptr;
    long m_shownRow = -1; // the row the list shows chosen
    bool m_bShowing = false; // ShowRows is choosing the list's row
};
