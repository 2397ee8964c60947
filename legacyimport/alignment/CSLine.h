#pragma once
// One line of a text for the alignment: its key, where it lies (page index and line number on
// the page), its text and its words, cut at the same delimiters as the key. Two lines are
// matched only when their keys are equal; their words are then matched too.
#include "legacyimport/alignment/CDataItem.h"
#include "legacyimport/alignment/CNodeArena.h"
#include "legacyimport/alignment/CSList.h"
#include "legacyimport/alignment/CSWord.h"

#include <cstdint>
#include <string>

class CSLine : public CDataItem {
public:
    static constexpr size_t kMaxWordText = 128;

    // Where the words of many lines and their list nodes are made, freed all together: a text's
    // lines share one, which outlives them.
    struct SWordStore {
        CNodeArena<CSWord> words;
        CNodeArena<CListNode> nodes;
    };

    // The text up to its first zero byte, as Windows-1252 bytes. Without a store the line keeps
    // its words itself.
    CSLine(std::string text, unsigned pageIndex, unsigned lineNumber, SWordStore* store = nullptr);
    ~CSLine() override;

    uint32_t GetKey() const override { return m_nKey; }
    // Only with another unmatched line of the same key, this one unmatched too; then the words.
    int Match(CDataItem* other) override;
    CDataItem* GetPartner() const override { return m_pPartner; }
    // "<page:line>".
    void Print(FILE* file) const override;

    // Each word of this line takes the first word of the partner's that matches it.
    void MatchWords();
    // The word at a column (8 bits): the word holding it; before a word, that word when
    // preferNext is set or no word comes before, else the word before; after the last word, the
    // last word; none without words.
    CSWord* WordAtColumn(unsigned column, bool preferNext);
    // The word is in this line's list (the cursor moved to it) and no word comes before it, or
    // after it.
    bool IsFirstWord(const CSWord* word);
    bool IsLastWord(const CSWord* word);

    CSLine* GetPartnerLine() const { return m_pPartner; }
    CSList& GetWords() { return m_words; }
    const CSList& GetWords() const { return m_words; }
    const std::string& GetText() const { return m_strText; }
    unsigned GetPageIndex() const { return m_nPageIndex; }
    unsigned GetLineNumber() const { return m_nLineNumber; }

private:
    void SplitWords();

    uint8_t m_nLineNumber;
    uint16_t m_nPageIndex;
    uint32_t m_nKey;
    CSLine* m_pPartner = nullptr;
    // The words are made in the store given or in the line's own, freed with the line; the list
    // points at them.
    CNodeArena<CSWord> m_ownWords;
    CNodeArena<CSWord>& m_wordStore;
    CSList m_words;
    std::string m_strText;
};
