/*
 * Flattens a page and its chain of lines into one malloc'd record. Pack writes the line count, the
 * line records, the two texts with their lengths, the page value and then one attribute per line,
 * so it walks the chain twice. The page number and second value stay out of the record.
 */
#include "foundation/CTranscriptPage.h"

#include <cstdlib>
#include <cstring>

namespace QVFC {

namespace {
constexpr uint32_t kPackStep = 1024;

void Put16(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
} // namespace

CTranscriptPage::CTranscriptPage(int pageNumber, uint32_t pageValue, CNumberedLine* firstLine,
                                 const char* firstText, const char* secondText, uint32_t secondValue)
    : m_pageNumber(pageNumber), m_pageValue(pageValue), m_firstLine(firstLine)
{
    // A zero value or null text is not assigned; Pack writes a null text as length 0, just like an
    // empty one.
    if (secondValue != 0)
        m_secondValue = secondValue;
    if (firstText)
        m_firstText = firstText;
    if (secondText)
        m_secondText = secondText;
}

unsigned char* CTranscriptPage::Pack(uint32_t* size) const
{
    *size = 0;
    const size_t t1 = m_firstText ? m_firstText->size() : 0;
    const size_t t2 = m_secondText ? m_secondText->size() : 0;
    if (t1 > 0xFFFF || t2 > 0xFFFF)
        return nullptr;
    uint32_t capacity = kPackStep;
    auto* buf = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buf)
        return nullptr;
    // Rounds up to whole steps unless exact: 1100 bytes needed gives 2048. When realloc fails the
    // old block is still allocated, so each caller frees buf before returning.
    auto grow = [&](uint32_t needed, bool exact) {
        const uint32_t want = exact ? needed : (needed + kPackStep - 1) / kPackStep * kPackStep;
        auto* bigger = static_cast<unsigned char*>(std::realloc(buf, want));
        if (!bigger)
            return false;
        buf = bigger;
        capacity = want;
        return true;
    };
    // Leaves room for the line count, which is known only after the loop.
    uint32_t used = 2;
    uint32_t lines = 0;
    for (const CNumberedLine* line = m_firstLine.get(); line; line = line->Next()) {
        const uint32_t rec = line->PackedSize();
        // The count has 2 bytes, so a line after the 65535th fails the whole page, as does a line
        // that does not fit its record.
        if (rec == 0 || lines == 0xFFFF) {
            std::free(buf);
            return nullptr;
        }
        if (used + rec > capacity && !grow(used + rec, false)) {
            std::free(buf);
            return nullptr;
        }
        line->PackInto(buf + used);
        used += rec;
        ++lines;
    }
    Put16(buf, lines);
    // One line of 10 bytes and texts of 3 and 0 give 12 + 5 + 2 + 4 + 2 = 25. Resizing to this
    // total means the writes below need no further checks.
    const uint32_t total = used + 2 + static_cast<uint32_t>(t1) + 2 + static_cast<uint32_t>(t2) + 4 + 2 * lines;
    if (!grow(total, true)) {
        std::free(buf);
        return nullptr;
    }
    Put16(buf + used, static_cast<uint32_t>(t1));
    if (t1)
        std::memcpy(buf + used + 2, m_firstText->data(), t1);
    used += 2 + static_cast<uint32_t>(t1);
    Put16(buf + used, static_cast<uint32_t>(t2));
    if (t2)
        std::memcpy(buf + used + 2, m_secondText->data(), t2);
    used += 2 + static_cast<uint32_t>(t2);
    for (int i = 0; i < 4; ++i)
        buf[used + i] = static_cast<unsigned char>(m_pageValue >> (8 * i));
    used += 4;
    // Attributes follow in chain order, matching the line records by position.
    for (const CNumberedLine* line = m_firstLine.get(); line; line = line->Next()) {
        Put16(buf + used, line->Attribute());
        used += 2;
    }
    *size = used;
    return buf;
}

void CTranscriptPage::FreePacked(unsigned char* record) { std::free(record); }

} // namespace QVFC
