/*
 * Packs a page into its stored body, rebuilds a page from such a body, and answers questions about
 * the lines of the page or prints it as text. Pack and FromBody mirror each other field by field,
 * so a change to one layout needs the same change in the other. All the walks follow the chain
 * from m_firstLine, where one numbered line may hold several physical lines parted by 0x0A. The
 * physical line count is not stored; FromBody derives it again while it reads the records.
 */
#include "foundation/transcript/CTranscriptPage.h"

#include "foundation/files/CSimpleFileWrapper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace QVFC {

namespace {
constexpr uint32_t kPackStep = 1024;

// Low byte first, the order FromBody's get16 reads; bits above 16 are dropped, so callers check
// the range beforehand.
void Put16(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
} // namespace

// A null header or footer stays absent rather than becoming an empty text. The index stays -1 and
// the noted line count 0, as only FromBody sets those.
CTranscriptPage::CTranscriptPage(int pageNumber, uint32_t pageFlags, CNumberedLine* firstLine, const char* header,
                                 const char* footer, uint32_t physicalLineCount)
    : m_pageNumber(pageNumber), m_pageValue(pageFlags), m_firstLine(firstLine)
{
    const char* firstText = header;
    const char* secondText = footer;
    const uint32_t secondValue = physicalLineCount;
    if (secondValue != 0)
        m_secondValue = secondValue;
    if (firstText)
        m_firstText = firstText;
    if (secondText)
        m_secondText = secondText;
}

// Works in two passes over the chain: the records go in first while the buffer grows, then one
// exact resize makes room for the texts, flags and kinds. The caller owns the result and returns
// it through FreePacked.
unsigned char* CTranscriptPage::Pack(uint32_t* size) const
{
    *size = 0;
    // Lengths are read back as signed 16-bit values, so 0x7FFF is the longest text that survives.
    // An absent text is stored with length 0 and comes back as an empty one.
    const size_t t1 = m_firstText ? m_firstText->size() : 0;
    const size_t t2 = m_secondText ? m_secondText->size() : 0;
    if (t1 > 0x7FFF || t2 > 0x7FFF)
        return nullptr;
    uint32_t capacity = kPackStep;
    auto* buf = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buf)
        return nullptr;
    // On failure buf still points to the old block, as realloc leaves it alone, so each caller
    // frees it before giving up.
    auto grow = [&](uint32_t needed, bool exact) {
        // Rounds up to whole steps so that not every record causes a realloc: 1030 needed bytes
        // give 2048. The exact form may also shrink the block.
        const uint32_t want = exact ? needed : (needed + kPackStep - 1) / kPackStep * kPackStep;
        auto* bigger = static_cast<unsigned char*>(std::realloc(buf, want));
        if (!bigger)
            return false;
        buf = bigger;
        capacity = want;
        return true;
    };
    // The first two bytes are kept for the line count, which is known only after the walk.
    uint32_t used = 2;
    uint32_t lines = 0;
    for (const CNumberedLine* line = m_firstLine.get(); line; line = line->Next()) {
        const uint32_t rec = line->PackedSize();
        if (rec == 0 || lines == 0x7FFF) {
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
    // With 102 bytes used, a 5-byte header, no footer and 3 lines this is 102 + 2 + 5 + 2 + 0 + 4
    // + 6 = 121. The writes below rely on this sum and check no capacity themselves.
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
    for (const CNumberedLine* line = m_firstLine.get(); line; line = line->Next()) {
        Put16(buf + used, line->Attribute());
        used += 2;
    }
    *size = used;
    return buf;
}

// The record comes from malloc and realloc, so it must go back through free and not delete.
void CTranscriptPage::FreePacked(unsigned char* record) { std::free(record); }

CTranscriptPage::~CTranscriptPage() = default;

// The unique_ptr holds the unfinished page, so each early return for a damaged body frees it;
// release hands it to the caller at the end.
CTranscriptPage* CTranscriptPage::FromBody(const unsigned char* body, uint32_t size, int pageIndex,
                                           int32_t printedNumber, CTranscriptPage* nextInBucket, bool* kindsStored)
{
    *kindsStored = false;
    if (!body || size < 2)
        return nullptr;
    auto get16 = [body](uint32_t at) { return static_cast<int16_t>(body[at] | (body[at + 1] << 8)); };
    const int n = get16(0);
    if (n < 0)
        return nullptr;
    std::unique_ptr<CTranscriptPage> page(new CTranscriptPage);
    page->m_index = pageIndex;
    page->m_pageNumber = printedNumber;
    page->m_nextInBucket = nextInBucket;
    uint32_t pos = 2;
    // Starts with one physical line per record and adds the extra ones: 25 records, one of them
    // with 3 physical lines, give 27.
    int physical = n;
    CNumberedLine* last = nullptr;
    for (int i = 0; i < n; ++i) {
        uint32_t length = 0;
        int lines = 0;
        CNumberedLine* line = CNumberedLine::FromRecord(body + pos, size - pos, last, &length, &lines);
        if (!line)
            return nullptr;
        if (!last)
            page->m_firstLine.reset(line);
        last = line;
        pos += length;
        physical += lines - 1;
        if (line->GetNote())
            ++page->m_notedLines;
    }
    // A body may end right after the line records, leaving both texts absent and the flags 0. Once
    // anything follows, both texts must be there; the flags may be missing, but not cut short.
    if (pos < size) {
        for (std::optional<std::string>* text : {&page->m_firstText, &page->m_secondText}) {
            if (size - pos < 2)
                return nullptr;
            const int length = get16(pos);
            pos += 2;
            if (length < 0 || static_cast<uint32_t>(length) > size - pos)
                return nullptr;
            // The text is cut at its first zero byte, while pos still moves by the stored length
            // to reach the next field.
            text->emplace(reinterpret_cast<const char*>(body + pos), static_cast<size_t>(length));
            (*text)->resize(std::strlen((*text)->c_str()));
            pos += static_cast<uint32_t>(length);
        }
        if (pos < size) {
            if (size - pos < 4)
                return nullptr;
            const uint32_t remained = size - pos;
            // The top byte is shifted as unsigned, since shifting it as int could run into the
            // sign bit.
            page->m_pageValue = static_cast<uint32_t>(body[pos] | (body[pos + 1] << 8) | (body[pos + 2] << 16)) |
                                (static_cast<uint32_t>(body[pos + 3]) << 24);
            pos += 4;
            if (remained > 4) {
                *kindsStored = true;
                // A short kind list is no damage: lines beyond its end keep the kind they have.
                for (CNumberedLine* line = page->m_firstLine.get(); line && size - pos >= 2; line = line->GetNext()) {
                    line->SetKind(get16(pos));
                    pos += 2;
                }
            }
        }
    }
    page->m_secondValue = static_cast<uint32_t>(physical);
    return page.release();
}

// Walks the chain counting physical lines until the wanted one falls inside a numbered line. When
// it answers false, lineNumber and kind are left unwritten.
bool CTranscriptPage::GetPhysicalLine(int physicalIndex, char* destination, int size, int* offset, int* lineNumber,
                                      int32_t* kind) const
{
    if (destination && size > 0)
        destination[0] = 0;
    if (offset)
        *offset = 0;
    if (physicalIndex < 0)
        return false;
    int index = 0;
    for (const CNumberedLine* line = m_firstLine.get(); line; line = line->GetNext()) {
        const char* text = line->GetText();
        // An empty numbered line still takes up one physical line, so the later ones keep their
        // indexes.
        const int segments = 1 + static_cast<int>(std::count(text, text + std::strlen(text), '\n'));
        if (physicalIndex < index + segments) {
            if (*text == 0)
                return false;
            int start = 0;
            // Steps over one 0x0A per physical line: for "ab\ncd" as the first line and index 1,
            // start becomes 3 and the length 2. The strchr cannot give null here, as the segment
            // count proved the break exists.
            for (int k = index; k < physicalIndex; ++k)
                start = static_cast<int>(std::strchr(text + start, '\n') - text) + 1;
            const char* lf = std::strchr(text + start, '\n');
            const int length = lf ? static_cast<int>(lf - text) - start : static_cast<int>(std::strlen(text + start));
            // Longer text is cut to leave room for the closing zero; offset, number and kind are
            // answered even without a destination.
            if (destination && size > 0) {
                const int copied = std::min(length, size - 1);
                std::memcpy(destination, text + start, static_cast<size_t>(copied));
                destination[copied] = 0;
            }
            if (offset)
                *offset = start;
            if (lineNumber)
                *lineNumber = line->GetLineNumber();
            if (kind)
                *kind = line->GetKind();
            return true;
        }
        index += segments;
    }
    return false;
}

// Answers true in both cases, so the result does not tell whether the number was found.
bool CTranscriptPage::FindPhysicalLine(int lineNumber, int column, int* index, int* lastBreak) const
{
    int before = 0;
    if (lastBreak)
        *lastBreak = 0;
    for (const CNumberedLine* line = m_firstLine.get(); line; line = line->GetNext()) {
        const char* text = line->GetText();
        const int length = static_cast<int>(std::strlen(text));
        if (line->GetLineNumber() == lineNumber) {
            // Only breaks before the column count: in "ab\ncd" column 2 is still on the first
            // physical line, column 3 on the second with lastBreak 2. Without a break lastBreak
            // stays 0.
            const int upTo = std::clamp(column, 0, length);
            int breaks = 0;
            for (int i = 0; i < upTo; ++i) {
                if (text[i] == '\n') {
                    ++breaks;
                    if (lastBreak)
                        *lastBreak = i;
                }
            }
            if (index)
                *index = before + breaks;
            return true;
        }
        before += 1 + static_cast<int>(std::count(text, text + length, '\n'));
    }
    if (index)
        *index = before;
    return true;
}

int CTranscriptPage::GetMaxLineWidth() const
{
    int widest = 0;
    for (const CNumberedLine* line = m_firstLine.get(); line; line = line->GetNext()) {
        const char* text = line->GetText();
        const int t = static_cast<int>(std::strlen(text));
        if (t == 0)
            continue;
        const char* lf = std::strchr(text, '\n');
        // Without a 0x0A p is 0, so t - p is the whole length.
        const int p = lf ? static_cast<int>(lf - text) : 0;
        widest = std::max(widest, std::max(p, t - p));
    }
    return widest;
}

// Also keeps the note it found for GetLongestNote, which has nothing to give until this has run.
// Of equally long notes the first one stays.
int CTranscriptPage::GetMaxNoteLength()
{
    int longest = 0;
    for (const CNumberedLine* line = m_firstLine.get(); line; line = line->GetNext()) {
        const char* note = line->GetNote();
        const int length = note ? static_cast<int>(std::strlen(note)) : 0;
        if (length > longest) {
            longest = length;
            m_longestNote = note;
        }
    }
    return longest;
}

// Output order is top number, header, lines, footer, bottom number, form feed. A numberPosition
// outside the four values, such as the default -1, prints no page number.
bool CTranscriptPage::WriteText(CSimpleFileWrapper& writer, const TextOptions& o) const
{
    std::string format = "%";
    // The field width puts the number's last digit in a fixed column: margin 5 and gap 2 give
    // "%68ld\n". Zero padding uses the precision, so 4 digits print 12 as 0012.
    if (o.numberPosition == numberTopRight || o.numberPosition == numberBottomRight)
        format += std::to_string(o.leftMargin + o.gap + 61);
    if (o.zeroPadded)
        format += "." + std::to_string(o.digits);
    format += "ld\n";
    const int32_t flags = GetFlags();
    // numberEveryPage overrides the page's own flag, here and for the line numbers below.
    const bool printNumber = o.numberEveryPage || !(flags & flagNoPageNumber);
    auto writeNumber = [&] {
        char text[128];
        std::snprintf(text, sizeof text, format.c_str(), static_cast<long>(m_pageNumber));
        writer.WriteString(text);
    };
    auto writeCentred = [&](const std::string& text) {
        if (text.find('\n') == std::string::npos) {
            const int c = o.leftMargin + o.gap + 2;
            // Centres between column c and column 64, with at most 32 blanks: margin 5 and gap 3
            // make c 10, so a 20-character text gets 17 + 10 = 27. Text too long for that starts
            // at the left edge, and text with its own line breaks is written unindented.
            const int blanks = std::min(32, std::max(0, (64 - c - static_cast<int>(text.size())) / 2 + c));
            if (blanks >= 1 && blanks <= 79)
                writer.WriteString(std::string(static_cast<size_t>(blanks), ' ').c_str());
        }
        writer.WriteString(text.c_str());
        writer.WriteString("\n");
    };
    if (printNumber && (o.numberPosition == numberTopLeft || o.numberPosition == numberTopRight))
        writeNumber();
    if (o.doubleSpacing)
        writer.WriteString("\n\n\n");
    if (o.headersOn && m_firstText && !m_firstText->empty()) {
        writeCentred(*m_firstText);
        if (o.doubleSpacing)
            writer.WriteString("\n");
    }
    const bool numbered = !((flags & flagNoLineNumbers) && !o.numberEveryPage);
    for (const CNumberedLine* line = m_firstLine.get(); line; line = line->GetNext())
        line->WriteText(writer, o.notesOn, o.notesLeft, o.doubleSpacing, o.leftMargin, o.gap, numbered);
    if (o.headersOn && m_secondText && !m_secondText->empty()) {
        if (o.doubleSpacing)
            writer.WriteString("\n");
        writeCentred(*m_secondText);
    }
    if (printNumber && (o.numberPosition == numberBottomLeft || o.numberPosition == numberBottomRight))
        writeNumber();
    if (o.doubleSpacing)
        writer.WriteString("\n");
    if (o.formFeed)
        writer.WriteString("\f\n");
    return true;
}

} // namespace QVFC
