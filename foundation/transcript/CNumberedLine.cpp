/*
 * Converts numbered lines between stored records, linked objects and exported text. FromRecord
 * checks and unpacks a record, while PackedSize and PackInto build one in the same layout.
 * Classify derives a line's kind from its text and the kind of the line before, so lines must be
 * classified in page order. A line feed inside the text separates physical lines, which the
 * measuring and export methods handle one by one.
 */
#include "foundation/transcript/CNumberedLine.h"

#include "foundation/files/CSimpleFileWrapper.h"
#include "foundation/transcript/TranscriptText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QVFC {

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Blanks are written only in runs of 1 to 79.
bool WriteBlanks(CSimpleFileWrapper& writer, int n)
{
    // A run outside the range writes nothing and still counts as success. This covers a margin
    // that a note has used up: margin 5 with an 8-character note gives 5 - 9 = -4.
    if (n < 1 || n > 79)
        return true;
    char blanks[80];
    std::memset(blanks, ' ', static_cast<size_t>(n));
    return writer.Write(blanks, static_cast<size_t>(n));
}
} // namespace

CNumberedLine::CNumberedLine(int number, const char* text, const char* extra, CNumberedLine* previous)
    : m_number(number), m_text(text ? text : "")
{
    if (extra)
        m_extra = extra;
    // The previous line will delete this one, so a line built with a previous one must come from
    // new.
    if (previous)
        previous->m_next.reset(this);
}

CNumberedLine::~CNumberedLine()
{
    // Unlink iteratively: a page of many lines must not recurse once per line.
    std::unique_ptr<CNumberedLine> next = std::move(m_next);
    // The move empties the old line's link before that line is deleted, so its destructor finds no
    // successor.
    while (next)
        next = std::move(next->m_next);
}

// Each length is checked before the bytes it covers are read. A record with 10 text bytes and 3
// note bytes takes 5 + 10 + 3 = 18 bytes, and that stored length is reported even if a 0 byte
// shortens the strings, so a caller can step to the next record. On null the outputs stay unset.
CNumberedLine* CNumberedLine::FromRecord(const unsigned char* record, uint32_t available, CNumberedLine* previous,
                                         uint32_t* recordLength, int* physicalLines)
{
    if (available < 5)
        return nullptr;
    const uint32_t textLength = static_cast<uint32_t>(static_cast<int16_t>(record[2] | (record[3] << 8)) & 0xFFFF);
    if (record[3] & 0x80) // a negative length
        return nullptr;
    // The extra 1 is the note length byte, which is read next.
    if (4u + textLength + 1u > available)
        return nullptr;
    const uint32_t noteLength = record[4 + textLength];
    if (5u + textLength + noteLength > available)
        return nullptr;
    auto* line = new CNumberedLine;
    line->m_number = record[0];
    line->m_text.assign(reinterpret_cast<const char*>(record + 4), textLength);
    // The text is a C string to its users: a stored 0 byte ends it.
    line->m_text.resize(std::strlen(line->m_text.c_str()));
    if (noteLength) {
        line->m_extra.emplace(reinterpret_cast<const char*>(record + 5 + textLength), noteLength);
        line->m_extra->resize(std::strlen(line->m_extra->c_str()));
    }
    if (previous)
        previous->m_next.reset(line);
    *recordLength = 5 + textLength + noteLength;
    *physicalLines = 1 + static_cast<int>(std::count(line->m_text.begin(), line->m_text.end(), '\n'));
    return line;
}

uint32_t CNumberedLine::PackedSize() const
{
    const size_t extra = m_extra ? m_extra->size() : 0;
    // 0 can stand for failure because even an empty line needs 5 bytes. The text limit keeps the
    // sign bit of the stored length clear, as FromRecord requires.
    if (m_number < 0 || m_number > 0xFF || m_text.size() > 0x7FFF || extra > 0xFF)
        return 0;
    return static_cast<uint32_t>(m_text.size() + extra + 5);
}

// Checks nothing itself: call it only when PackedSize is not 0, with at least that much room.
void CNumberedLine::PackInto(unsigned char* p) const
{
    const size_t n = m_text.size();
    const size_t m = m_extra ? m_extra->size() : 0;
    p[0] = static_cast<unsigned char>(m_number);
    p[1] = 0;
    p[2] = static_cast<unsigned char>(n);
    p[3] = static_cast<unsigned char>(n >> 8);
    std::memcpy(p + 4, m_text.data(), n);
    p[4 + n] = static_cast<unsigned char>(m);
    if (m)
        std::memcpy(p + 5 + n, m_extra->data(), m);
}

unsigned char* CNumberedLine::Pack(uint32_t* size) const
{
    *size = 0;
    const uint32_t needed = PackedSize();
    if (needed == 0)
        return nullptr;
    auto* p = static_cast<unsigned char*>(std::malloc(needed));
    if (!p)
        return nullptr;
    PackInto(p);
    *size = needed;
    return p;
}

void CNumberedLine::FreePacked(unsigned char* record) { std::free(record); }

int32_t CNumberedLine::Classify(int32_t previousKind) const
{
    const int32_t carried = previousKind & kindCarried;
    const char* s = m_text.c_str();
    while (*s == ' ')
        ++s;
    // A blank line also drops the carried flag, so the lines after it no longer inherit it.
    if (*s == 0)
        return kindBlank;
    if ((s[0] == 'A' || s[0] == 'Q') && (s[1] == ' ' || s[1] == '.' || s[1] == ':') && s[2] == ' ')
        return carried | (s[0] == 'A' ? kindAnswer : kindQuestion);
    const int length = static_cast<int>(std::strlen(s));
    int i = 0;
    while (i < length && (IsLetter(s[i]) || s[i] == ' ' || s[i] == '.'))
        ++i;
    if (i < length && s[i] == ':' && i > 4) {
        const char before = s[i - 1];
        const char after = s[i + 1];
        const bool byName = s[i - 2] == 'B' && s[i - 1] == 'Y';
        if (before >= 'A' && before <= 'Z' && (after == ' ' || after == 0) && !byName &&
            (length - i > 6 || IsBlankText(s + i + 1)))
            return carried | kindSpeaker;
    }
    // Only the low byte passes on: after a question (0x1002) a plain line gets 0x02, which tells a
    // continuation from the line that opened the question.
    return carried | (previousKind & 0xFF);
}

int CNumberedLine::GetMaxSegmentLength() const
{
    int best = 0;
    int run = 0;
    for (char c : m_text) {
        if (c == '\n') {
            best = std::max(best, run);
            run = 0;
        } else
            ++run;
    }
    // The last physical line has no line feed to close it, so its run is compared here.
    return std::max(best, run);
}

int CNumberedLine::GetSpeakerPrefixLength(int start) const
{
    if (m_text.empty() || start < 0 || start >= static_cast<int>(m_text.size()))
        return 0;
    const char* s = m_text.c_str() + start;
    for (int i = 0; s[i]; ++i) {
        const char c = s[i];
        if (c == ':')
            return i + 1;
        // The two lower-case cases let names such as "McCOY:" (6) and "MacDONALD:" (10) through;
        // other lower-case letters give 0.
        const bool allowed = (c >= 'A' && c <= 'Z') || c == ' ' || c == '\'' || c == '.' || c == 'c' ||
                             (c == 'a' && s[i + 1] == 'c');
        if (!allowed)
            return 0;
    }
    return 0;
}

bool CNumberedLine::WriteText(CSimpleFileWrapper& writer, bool notesOn, bool notesLeft, bool doubleSpacing,
                              int leftMargin, int gap, bool numbered) const
{
    const char* note = GetNote();
    const int noteLength = note ? static_cast<int>(std::strlen(note)) : 0;
    const bool hasNote = noteLength > 0;
    int margin = leftMargin;
    if (notesOn && notesLeft && hasNote) {
        writer.WriteString(note);
        writer.WriteString(" ");
        // The note and its blank come out of the margin, so the number keeps its column: margin 12
        // with a 3-character note leaves 8 blanks.
        margin -= noteLength + 1;
    }
    WriteBlanks(writer, margin);
    if (numbered) {
        char number[16];
        // Two places wide, like the blanks written when numbering is off, so the text starts in
        // the same column up to number 99.
        std::snprintf(number, sizeof number, "%2d", m_number);
        writer.WriteString(number);
    } else
        writer.WriteString("  ");
    WriteBlanks(writer, gap);
    const char* text = m_text.c_str();
    const size_t total = m_text.size();
    size_t start = 0;
    int physical = 0;
    // Runs once more than there are line feeds, so a trailing one gives an empty last physical
    // line, matching the count in FromRecord.
    for (;;) {
        const char* lf = static_cast<const char*>(std::memchr(text + start, '\n', total - start));
        const size_t end = lf ? static_cast<size_t>(lf - text) : total;
        writer.Write(text + start, end - start);
        ++physical;
        if (notesOn && !notesLeft && hasNote) {
            WriteBlanks(writer, std::max(4, 69 - static_cast<int>(end)));
            writer.WriteString(note);
        }
        if (!lf)
            break;
        writer.WriteString("\n");
        WriteBlanks(writer, margin + gap + 2);
        start = end + 1;
    }
    writer.WriteString("\n");
    if (doubleSpacing && physical == 1)
        writer.WriteString("\n");
    return true;
}

} // namespace QVFC
