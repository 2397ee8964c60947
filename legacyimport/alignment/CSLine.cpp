#include "legacyimport/alignment/CSLine.h"

#include <cstring>

CSLine::CSLine(std::string text, unsigned pageIndex, unsigned lineNumber, SWordStore* store)
    : CDataItem(eKindLine), m_nLineNumber(static_cast<uint8_t>(lineNumber)),
      m_nPageIndex(static_cast<uint16_t>(pageIndex)), m_wordStore(store ? store->words : m_ownWords),
      m_words(0, store ? &store->nodes : nullptr), m_strText(std::move(text))
{
    // The lines were C strings: what follows a zero byte is not part of the line.
    const size_t end = m_strText.find('\0');
    if (end != std::string::npos)
        m_strText.resize(end);
    SplitWords();
}

CSLine::~CSLine()
{
    if (m_pPartner)
        m_pPartner->m_pPartner = nullptr;
}

void CSLine::SplitWords()
{
    // The line's key and its words' keys in one pass: the line's key counts the characters of all
    // its words, each word's only its own (up to kMaxWordText of them).
    textkey::SKeySum lineKey;
    const size_t length = m_strText.size();
    size_t i = 0;
    while (i < length) {
        while (i < length && IsTextKeyDelimiter(m_strText[i]))
            ++i;
        if (i >= length)
            break;
        const size_t start = i;
        textkey::SKeySum wordKey;
        for (; i < length && !IsTextKeyDelimiter(m_strText[i]); ++i) {
            lineKey.Add(m_strText[i]);
            if (i - start < kMaxWordText)
                wordKey.Add(m_strText[i]);
        }
        const size_t last = i - 1;
        m_words.Append(m_wordStore.Make(wordKey.sum, m_nPageIndex, m_nLineNumber, static_cast<unsigned>(start & 0xFF),
                                        static_cast<unsigned>(last & 0xFF)));
    }
    m_nKey = lineKey.sum;
}

int CSLine::Match(CDataItem* other)
{
    if (!other || other->GetKind() != eKindLine)
        return 0;
    auto* line = static_cast<CSLine*>(other);
    if (line == this || m_pPartner || line->m_pPartner || line->m_nKey != m_nKey)
        return 0;
    m_pPartner = line;
    line->m_pPartner = this;
    MatchWords();
    return 1;
}

void CSLine::MatchWords()
{
    if (!m_pPartner)
        return;
    // A matched word never takes another partner, so the partner's words up to its first
    // unmatched one need not be tried again, nor any for a word of this line already matched.
    // A line's words are its own CSWords.
    auto word = [](CListNode* node) { return static_cast<CSWord*>(node->m_pItem); };
    CListNode* firstFree = m_pPartner->m_words.GetHead();
    for (CListNode* mine = m_words.GetHead(); mine; mine = mine->m_pNext) {
        while (firstFree && word(firstFree)->GetPartnerWord())
            firstFree = firstFree->m_pNext;
        if (!firstFree)
            break;
        if (word(mine)->GetPartnerWord())
            continue;
        for (CListNode* theirs = firstFree; theirs; theirs = theirs->m_pNext)
            if (word(mine)->CSWord::Match(theirs->m_pItem))
                break;
    }
}

CSWord* CSLine::WordAtColumn(unsigned column, bool preferNext)
{
    column &= 0xFFu;
    CSWord* previous = nullptr;
    for (CListNode* node = m_words.GetHead(); node; node = node->m_pNext) {
        auto* word = static_cast<CSWord*>(node->m_pItem);
        if (column < word->GetStartColumn())
            return preferNext || !previous ? word : previous;
        if (column <= word->GetEndColumn())
            return word;
        previous = word;
    }
    return previous;
}

bool CSLine::IsFirstWord(const CSWord* word)
{
    return m_words.FindAndSetCurrent(word) && !m_words.PeekPrev();
}

bool CSLine::IsLastWord(const CSWord* word)
{
    return m_words.FindAndSetCurrent(word) && !m_words.PeekNext();
}

void CSLine::Print(FILE* file) const
{
    std::fprintf(file, "<%u:%u>", static_cast<unsigned>(m_nPageIndex), static_cast<unsigned>(m_nLineNumber));
}
