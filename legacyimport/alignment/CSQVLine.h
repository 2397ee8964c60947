#pragma once
// A line of the alignment read from an older-generation transcript text or from the converted
// transcript: a CSLine of its own class, so that the synchronizer's lines are told apart, and
// knowing its place among its text's lines.
#include "legacyimport/alignment/CSLine.h"

#include <cstddef>

class CSQVLine : public CSLine {
public:
    CSQVLine(std::string text, unsigned pageIndex, unsigned lineNumber, size_t index = 0, SWordStore* store = nullptr)
        : CSLine(std::move(text), pageIndex, lineNumber, store), m_nIndex(index)
    {
    }
    ~CSQVLine() override = default;

    // 0-based, among the lines of its text.
    size_t GetIndex() const { return m_nIndex; }

private:
    size_t m_nIndex;
};
