#pragma once
// One word of a line of the text alignment: the key of its text and where it lies, as
// transcript points of its first and last character (page index, line number and column, each
// cut to the point's width).
#include "legacyimport/alignment/CDataItem.h"

#include <string_view>

class CSWord : public CDataItem {
public:
    CSWord(std::string_view text, unsigned pageIndex, unsigned lineNumber, unsigned startColumn, unsigned endColumn);
    // With the text's key already summed (ComputeTextKey of the word's text).
    CSWord(uint32_t key, unsigned pageIndex, unsigned lineNumber, unsigned startColumn, unsigned endColumn);
    ~CSWord() override;

    uint32_t GetKey() const override { return m_nKey; }
    // Only with another unmatched word of the same key, this one unmatched too.
    int Match(CDataItem* other) override;
    CDataItem* GetPartner() const override { return m_pPartner; }
    // "<page:line  start-end>".
    void Print(FILE* file) const override;

    CSWord* GetPartnerWord() const { return m_pPartner; }
    uint32_t GetStart() const { return m_nStart; }
    uint32_t GetEnd() const { return m_nEnd; }
    unsigned GetStartColumn() const { return m_nStart & 0xFFu; }
    unsigned GetEndColumn() const { return m_nEnd & 0xFFu; }

private:
    CSWord* m_pPartner = nullptr;
    uint32_t m_nKey;
    uint32_t m_nStart; // page index << 16 | (line & 0xFF) << 8 | (column & 0xFF)
    uint32_t m_nEnd;
};
