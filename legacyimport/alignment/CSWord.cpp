/*
 * Words pair up one to one when their keys are equal. Both constructors end in the one that takes
 * a key, Match sets the partner pointer on both sides at once, and the destructor undoes the other
 * side.
 */
#include "legacyimport/alignment/CSWord.h"

namespace {

uint32_t Pack(unsigned page, unsigned line, unsigned column)
{
    return (static_cast<uint32_t>(page) << 16) | ((line & 0xFFu) << 8) | (column & 0xFFu);
}

} // namespace

CSWord::CSWord(std::string_view text, unsigned pageIndex, unsigned lineNumber, unsigned startColumn,
               unsigned endColumn)
    : CSWord(ComputeTextKey(text), pageIndex, lineNumber, startColumn, endColumn)
{
}

CSWord::CSWord(uint32_t key, unsigned pageIndex, unsigned lineNumber, unsigned startColumn, unsigned endColumn)
    : CDataItem(eKindWord), m_nKey(key), m_nStart(Pack(pageIndex, lineNumber, startColumn)),
      m_nEnd(Pack(pageIndex, lineNumber, endColumn))
{
}

CSWord::~CSWord()
{
    // The partner may outlive this word, so its pointer is cleared; it can then be matched again.
    if (m_pPartner)
        m_pPartner->m_pPartner = nullptr;
}

int CSWord::Match(CDataItem* other)
{
    if (!other || other->GetKind() != eKindWord)
        return 0;
    auto* word = static_cast<CSWord*>(other);
    if (word == this || m_pPartner || word->m_pPartner || word->m_nKey != m_nKey)
        return 0;
    m_pPartner = word;
    word->m_pPartner = this;
    return 1;
}

void CSWord::Print(FILE* file) const
{
    std::fprintf(file, "<%u:%u  %u-%u>", m_nStart >> 16, (m_nStart >> 8) & 0xFFu, GetStartColumn(), GetEndColumn());
}
