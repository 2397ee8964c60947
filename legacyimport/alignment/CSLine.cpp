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
    // The line's key and its words' keys in one pass. A word of n characters after o others adds
    // sum c_j (o + j) P^(o + j) = P^o (o A + B) to the line's key, with A = sum c_j P^j and
    // B = sum c_j j P^j over its own characters (j from 1): B is the word's key (up to kMaxWordText
    // characters), so each character costs one power and two products, not two keys' worth.
    uint32_t lineSum = 0;
    uint32_t before = 0;      // characters of the words before
    uint32_t powerBefore = 1; // P^before, wrapping
    const char* text = m_strText.data();
    const size_t length = m_strText.size();
    size_t i = 0;
    while (i < length) {
        while (i < length && IsTextKeyDelimiter(text[i]))
            ++i;
        if (i >= length)
            break;
        const size_t start = i;
        uint32_t a = 0, b = 0, power = 1, j = 0, wordKey = 0;
        for (; i < length && !IsTextKeyDelimiter(text[i]); ++i) {
            power *= textkey::kKeyPower;
            const uint32_t term = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i]))) * power;
            a += term;
            b += term * ++j;
            if (j == kMaxWordText)
                wordKey = b;
        }
        if (j < kMaxWordText)
            wordKey = b;
        lineSum += powerBefore * (before * a + b);
        before += j;
        powerBefore *= power;
        const size_t last = i - 1;
        m_words.Append(m_wordStore.Make(wordKey, m_nPageIndex, m_nLineNumber, static_cast<unsigned>(start & 0xFF),
                                        static_cast<unsigned>(last & 0xFF)));
    }
    m_nKey = lineSum;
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
