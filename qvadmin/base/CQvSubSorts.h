#pragma once
// Secondary sort keys of a text cell of the selection grids, compared when the cells' own texts
// tie. A key flagged to keep ascending order orders its cells ascending in a descending column
// too.
#include <string>
#include <vector>

class CQvSubSorts {
public:
    void RemoveAll()
    {
        m_keys.clear();
        m_keepAscending.clear();
    }
    void Add(const std::string& text, bool keepAscending)
    {
        m_keys.push_back(text);
        m_keepAscending.push_back(keepAscending);
    }
    size_t GetCount() const { return m_keys.size(); }

    // The first keys that differ (compared case-blind) decide; only as many keys are compared
    // as both cells have. A flagged key is negated in a descending column, so that after the
    // grid's own reversal it still orders ascending.
    int Compare(const CQvSubSorts& other, bool descending) const;

private:
    std::vector<std::string> m_keys;
    std::vector<bool> m_keepAscending;
};
