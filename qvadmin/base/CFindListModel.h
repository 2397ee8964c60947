#pragma once
// What a list that the person searches by typing holds, without a window: the texts in their
// order, the rows that the typed text leaves shown (every text that contains it, letter case
// not counting) and the chosen text. A window over it shows only the rows in view, so a list of
// 100,000 users opens as fast as one of 100.
#include <string>
#include <vector>

class CFindListModel {
public:
    // The texts in the order shown; the filter is cleared and nothing is chosen.
    void SetItems(std::vector<std::string> texts);
    size_t ItemCount() const { return m_texts.size(); }
    const std::string& ItemText(int item) const { return m_texts.at(size_t(item)); }

    // The typed text: the rows are the texts containing it. The text last chosen with Select
    // is chosen whenever it is shown (clearing the text brings it back); else the one chosen
    // stays when it is still shown, else the first row is chosen (none when no row is left).
    void SetFilter(const std::string& text);
    const std::string& Filter() const { return m_filter; }
    size_t RowCount() const { return m_rows.size(); }
    // The item a row shows, and the row that shows an item (-1 when the filter hides it).
    int ItemOfRow(long row) const;
    long RowOfItem(int item) const;

    // The chosen item, -1 for none. Choosing an item the filter hides clears the filter.
    int Selection() const { return m_selection; }
    void Select(int item);

private:
    std::vector<std::string> m_texts;
    std::vector<std::string> m_folded;
    std::vector<int> m_rows;
    std::string m_filter;
    int m_selection = -1;
    int m_chosen = -1; // the last Select's, which the filter never replaces
};
