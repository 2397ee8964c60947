/*
 * Turns the bytes of an open load file into rows of cleaned UTF-8 fields. Open comes first, then
 * Start, which rewinds, settles the encoding and prepares the marker bytes, then ReadRow until it
 * returns -1. They share one buffer and a read position, which Available refills and Match
 * advances. A finished field has its blanks trimmed and is then converted to UTF-8.
 */
#include "wizard/loadfile/CLoadFileParser.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/text/LString.h"
#include "platform/win/AsciiText.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"

#include <cstring>

// The buffer and markers of an earlier file stay in place until Start, so ReadRow must not follow
// Open directly.
bool CLoadFileParser::Open(const std::string& path)
{
    m_nRow = 0;
    m_file.Close();
    int cause = 0;
    if (m_file.Open(path, cause)) {
        m_strPath = path;
        return true;
    }
    m_strPath.clear();
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(QVFC::LString::Formatted("Unable to open Load File %s. CFile cause %d", path.c_str(), cause),
                       XMB_OK, 0);
    return false;
}

// Marker values are Windows-1252 bytes. In a UTF-8 file the byte 0xFE, for example, becomes the
// two bytes C3 BE, because that is how the character stands in the file. Start must therefore set
// m_bUtf8 before it calls this.
std::string CLoadFileParser::MarkerBytes(const std::string& value, size_t characters) const
{
    std::string bytes;
    for (size_t i = 0; i < value.size() && i < characters; ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (m_bUtf8 && byte > 127)
            AppendUtf8(bytes, Windows1252ToCodePoint(byte));
        else
            bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

void CLoadFileParser::Start(const std::string& fieldDelim, const std::string& subfieldDelim,
                            const std::string& textQual, const std::string& rowDelim, const std::string& formatName)
{
    m_strFieldDelim = fieldDelim;
    m_strSubfieldDelim = subfieldDelim;
    m_strTextQual = textQual;
    m_strRowDelim = rowDelim;
    m_strFormat = formatName;
    m_nRow = 0;
    m_buffer.clear();
    m_nPos = 0;
    m_bEnd = !m_file.Rewind();
    // The result is ignored, since a file shorter than two blocks is fine; m_bEnd then tells
    // LooksLikeUtf8 that it sees the whole file.
    Available(2 * kBlockSize);
    m_bUtf8Mark = m_buffer.size() >= 3 && std::memcmp(m_buffer.data(), "\xEF\xBB\xBF", 3) == 0;
    if (m_bUtf8Mark)
        m_nPos = 3;
    m_bUtf8 = m_bUtf8Mark || LooksLikeUtf8(std::string_view(m_buffer.data(), m_buffer.size()), m_bEnd);
    m_d = MarkerBytes(fieldDelim, 1);
    m_q = MarkerBytes(textQual, 1);
    m_r1 = MarkerBytes(rowDelim, 1);
    m_r2 = rowDelim.size() > 1 ? MarkerBytes(rowDelim.substr(1), 1) : std::string();
    m_bLoneLf = rowDelim.compare(0, 2, "\r\n") == 0;
    // ReadRow copies bytes in bulk until it meets one flagged here, so each marker's first byte
    // must be set or that marker would pass as data. m_r2 needs no flag, because it is only looked
    // for right after m_r1.
    m_special.fill(false);
    for (const std::string* token : {&m_d, &m_q, &m_r1})
        if (!token->empty())
            m_special[static_cast<unsigned char>((*token)[0])] = true;
    if (m_bLoneLf)
        m_special['\n'] = true;
    m_special[0] = true;
}

bool CLoadFileParser::LooksLikeUtf8(std::string_view start, bool whole)
{
    bool high = false;
    for (const char c : start)
        high = high || static_cast<unsigned char>(c) > 127;
    // Plain ASCII reads the same in both encodings, so it proves nothing and counts as
    // Windows-1252.
    if (!high)
        return false;
    // The bytes read may end inside a character, which the next block completes.
    if (!whole) {
        // Steps back over at most three continuation bytes to the last lead byte. A sample ending
        // in E2 82 has two bytes of a three-byte character, so it is cut before E2 and the check
        // does not fail on the block boundary.
        size_t lead = start.size();
        while (lead > 0 && start.size() - lead < 3 && (static_cast<unsigned char>(start[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0) {
            const auto byte = static_cast<unsigned char>(start[lead - 1]);
            const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (start.size() - (lead - 1) < length)
                start = start.substr(0, lead - 1);
        }
    }
    return IsValidUtf8(start);
}

void CLoadFileParser::ToUtf8(std::string& field) const
{
    if (!m_bUtf8 && !IsAsciiText(field))
        field = Windows1252ToUtf8(field);
}

// May erase consumed bytes and reallocate the buffer, so pointers into it and copies of m_nPos
// don't survive a call. A read error counts as the end of the file.
bool CLoadFileParser::Available(size_t count)
{
    while (m_buffer.size() - m_nPos < count) {
        if (m_bEnd)
            return false;
        if (m_nPos >= kBlockSize) { // a consumed block makes room for the next
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_nPos));
            m_nPos = 0;
        }
        const size_t old = m_buffer.size();
        m_buffer.resize(old + kBlockSize);
        const ssize_t got = m_file.Read(m_buffer.data() + old, kBlockSize);
        m_buffer.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
        if (got <= 0)
            m_bEnd = true;
    }
    return true;
}

// Growing the vector can move its strings, so a field pointer taken earlier must be replaced by
// the one returned.
std::string& CLoadFileParser::NextField(std::vector<std::string>& fields, size_t& count)
{
    if (count == fields.size())
        fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    return field;
}

int CLoadFileParser::ReadRow(std::vector<std::string>& fields)
{
    // The fields' strings are kept from row to row, so that their room is allocated once.
    size_t count = 0;
    std::string* field = &NextField(fields, count);
    bool inSection = false;
    bool qualified = false; // the field had a section whose qualifiers were removed
    size_t sectionStart = 0;
    const bool keep = KeepsQualifiers();
    static const std::string lf = "\n";
    while (m_nPos < m_buffer.size() || Available(1)) {
        // Bytes that begin no marker go straight into the field.
        size_t plain = m_nPos;
        while (plain < m_buffer.size() && !m_special[static_cast<unsigned char>(m_buffer[plain])])
            ++plain;
        if (plain > m_nPos) {
            field->append(m_buffer.data() + m_nPos, plain - m_nPos);
            m_nPos = plain;
            continue;
        }
        // Inside a section only the qualifier has meaning; delimiters fall through to the
        // single-byte step below and become data.
        if (inSection) {
            if (Match(m_q)) {
                if (Match(m_q)) {
                    *field += m_q; // a doubled qualifier is one
                } else {
                    inSection = false;
                    if (keep)
                        *field += m_q;
                }
                continue;
            }
        } else {
            // A section may open anywhere in a field: with a comma and double quotes, ab"c,d"e
            // gives the one field abc,de.
            if (Match(m_q)) {
                inSection = true;
                qualified = !keep;
                sectionStart = field->size();
                if (keep)
                    *field += m_q;
                continue;
            }
            if (Match(m_d)) {
                if (!field->empty())
                    CleanParsed(*field, qualified);
                ToUtf8(*field);
                field = &NextField(fields, count);
                qualified = false;
                continue;
            }
            // Both parts must match, so with "\r\n" a lone CR stays in the field.
            if (Match(m_r1, m_r2))
                break;
            if (m_bLoneLf && Match(lf))
                break;
        }
        const char byte = m_buffer[m_nPos++];
        if (byte != '\0')
            field->push_back(byte);
    }
    // The file ended inside a section. The opening qualifier that was kept has no partner, so it
    // is taken out again at the place noted when the section began.
    if (inSection && keep)
        field->erase(sectionStart, m_q.size());
    // "a,b," gives two fields and "a,," gives "a" and an empty one, as only the field after the
    // last delimiter is dropped.
    if (field->empty()) {
        --count; // no last field
    } else {
        CleanParsed(*field, qualified);
        ToUtf8(*field);
    }
    fields.resize(count);
    // An empty row counts only when more bytes follow, so the line end after the last row, or one
    // empty line after it, gives -1.
    if (m_nPos < m_buffer.size() || Available(1) || !fields.empty())
        return ++m_nRow;
    return -1;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The tail is cut first, so that begin still points at the right character. Text of blanks only
// becomes empty.
void TrimBlanks(std::string& text)
{
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    text.erase(end);
    text.erase(0, begin);
}

} // namespace

// For example, the six characters " ab " with their quotes give end 4 and begin 2, and "ab"
// remains in its quotes. Stopping at index 1 protects the opening quote when there are only blanks
// between the two.
void CLoadFileParser::CleanField(std::string& text) const
{
    TrimBlanks(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        // The blanks just inside the quotes go too, in place.
        size_t end = text.size() - 1;
        while (end > 1 && IsBlank(text[end - 1]))
            --end;
        size_t begin = 1;
        while (begin < end && IsBlank(text[begin]))
            ++begin;
        text.erase(end, text.size() - 1 - end);
        text.erase(1, begin - 1);
    }
}

// With double quotes as the qualifier, """Hi"" he" is parsed to "Hi" he, which begins with a
// literal quote. It leaves here as ""Hi" he", and removing one outer pair restores it.
void CLoadFileParser::CleanParsed(std::string& text, bool qualifiersRemoved) const
{
    CleanField(text);
    if (qualifiersRemoved && !text.empty() && text.front() == '"') {
        text.insert(text.begin(), '"');
        text.push_back('"');
    }
}
