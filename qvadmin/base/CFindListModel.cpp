/*
 * Matches by folding the item texts and the typed text with ado::FoldCase, and keeps the indices
 * of the texts that contain it as rows. The rows are rebuilt in ascending item order, which the
 * binary search in RowOfItem depends on.
 */
#include "qvadmin/base/CFindListModel.h"

#include "platform/ado/sqlite/CaseFold.h"

#include <algorithm>
#include <numeric>

void CFindListModel::SetItems(std::vector<std::string> texts)
{
    m_texts = std::move(texts);
    // Folded when first searched: a list that is only shown costs no more than its texts.
    m_folded.clear();
    m_filter.clear();
    m_rows.resize(m_texts.size());
    std::iota(m_rows.begin(), m_rows.end(), 0);
    m_selection = m_chosen = -1;
}

void CFindListModel::SetFilter(const std::string& text)
{
    m_filter = text;
    const std::string folded = ado::FoldCase(text);
    if (!folded.empty() && m_folded.size() != m_texts.size()) {
        m_folded.reserve(m_texts.size());
        for (size_t item = m_folded.size(); item < m_texts.size(); ++item)
            m_folded.push_back(ado::FoldCase(m_texts[item]));
    }
    m_rows.clear();
    for (size_t item = 0; item < m_texts.size(); ++item)
        if (folded.empty() || m_folded[item].find(folded) != std::string::npos)
            m_rows.push_back(int(item));
    // After Select(7), a filter that hides item 7 moves m_selection to a shown row but leaves
    // m_chosen at 7, so clearing the text selects 7 again.
    if (RowOfItem(m_chosen) >= 0)
        m_selection = m_chosen;
    else if (RowOfItem(m_selection) < 0)
        m_selection = m_rows.empty() ? -1 : m_rows.front();
}

int CFindListModel::ItemOfRow(long row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)] : -1;
}

long CFindListModel::RowOfItem(int item) const
{
    // The rows keep the items' order.
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), item);
    // With rows {2, 5, 9}, item 5 gives row 1, while item 6 lands on 9 and gives -1.
    return item >= 0 && at != m_rows.end() && *at == item ? long(at - m_rows.begin()) : -1;
}

void CFindListModel::Select(int item)
{
    if (item < 0 || size_t(item) >= m_texts.size()) {
        m_selection = m_chosen = -1;
        return;
    }
    m_chosen = item;
    if (RowOfItem(item) < 0)
        SetFilter({});
    m_selection = item;
}
