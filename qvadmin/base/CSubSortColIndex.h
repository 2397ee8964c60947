#pragma once
// A second base of the selection grids' cells: the column whose text breaks a tie (-1: none) and
// whether that column compares as numbers.
#include <cstdint>

class CSubSortColIndex {
public:
    virtual ~CSubSortColIndex() = default;
    int32_t m_nSubSortColIndex = -1;
    bool m_bCompareAsNumbers = false;
};
