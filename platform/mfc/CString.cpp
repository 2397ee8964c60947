/*
 * Adapts std::string to int positions and C texts that may be null. Overloads funnel into a few
 * workers: Left, Right and Mid(first) into the two-argument Mid, the trims into the TrimLeft and
 * TrimRight that take a set, Format and AppendFormat into AppendFormatV. Searches turn npos into
 * -1. Methods returning CString& change this object and allow chaining, while the extracting ones
 * return new strings. After writing through GetBuffer, ReleaseBuffer must set the real length.
 */
#include "platform/mfc/CString.h"

#include "platform/win/MsFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {
const char k_whiteSpace[] = " \t\n\v\f\r";

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Building a string_view from a null pointer is undefined, so null becomes an empty view here.
std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

std::strong_ordering Order(std::string_view a, std::string_view b)
{
    int c = a.compare(b); // char_traits<char> compares bytes as unsigned values
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}
} // namespace

// The length decides, not a terminator, so 0 bytes within the data are kept. Null data or a length
// below 1 gives an empty string.
CString::CString(const char* data, int length)
{
    if (data && length > 0)
        m_str.assign(data, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_str.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text)
{
    m_str = text ? text : "";
    return *this;
}

CString& CString::operator=(const std::string& text)
{
    m_str = text;
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    // An index equal to the length is refused too, so the terminating 0 cannot be read here.
    if (index < 0 || index >= GetLength())
        throw std::out_of_range("CString index out of range");
    return m_str[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength())
        throw std::out_of_range("CString index out of range");
    m_str[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text)
{
    m_str += text.m_str;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    if (text)
        m_str += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str.push_back(ch);
    return *this;
}

void CString::Append(const char* text, int length)
{
    if (text && length > 0)
        m_str.append(text, static_cast<size_t>(length));
}

std::strong_ordering CString::operator<=>(const CString& other) const { return Order(m_str, other.m_str); }
std::strong_ordering CString::operator<=>(const char* text) const { return Order(m_str, View(text)); }

// The library promises only the sign of its result; Sign narrows it to -1, 0 or 1.
int CString::Compare(const char* text) const { return Sign(std::string_view(m_str).compare(View(text))); }

// Compares the lowered bytes, then lets the shorter text come first. Lowering affects the order as
// well as equality: "A" sorts after "_" here (0x61 against 0x5F) but before it in Compare (0x41).
int CString::CompareNoCase(const char* text) const
{
    std::string_view other = View(text);
    size_t n = std::min(m_str.size(), other.size());
    for (size_t i = 0; i < n; ++i) {
        auto a = static_cast<unsigned char>(AsciiLower(m_str[i]));
        auto b = static_cast<unsigned char>(AsciiLower(other[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return m_str.size() == other.size() ? 0 : (m_str.size() < other.size() ? -1 : 1);
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    // Unlike the substring search, a start equal to the length fails at once, since no character
    // is left to match.
    if (start >= GetLength())
        return -1;
    size_t pos = m_str.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const
{
    if (!sub)
        return -1;
    if (start < 0)
        start = 0;
    // A start equal to the length is let through, because an empty sub matches there.
    if (start > GetLength())
        return -1;
    size_t pos = m_str.find(sub, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* chars) const
{
    if (!chars || !*chars)
        return -1;
    size_t pos = m_str.find_first_of(chars);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// The full length is more than can remain after a positive first; the two-argument form cuts it
// down.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    int len = GetLength();
    // The order matters: count is limited by what remains after the clamped first. On "hello",
    // Mid(3, 10) gives "lo", and Mid(-2, 3) gives "hel", as a negative first does not shorten the
    // count.
    first = std::clamp(first, 0, len);
    count = std::clamp(count, 0, len - first);
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    // Clamped before the subtraction, so that a count above the length starts at 0 and still takes
    // the whole text.
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* chars) const
{
    // When every character belongs to the set, end is npos and substr takes the whole text.
    size_t end = m_str.find_first_not_of(chars ? chars : "");
    return CString(m_str.substr(0, end));
}

CString CString::SpanExcluding(const char* chars) const
{
    if (!chars || !*chars)
        return *this;
    size_t end = m_str.find_first_of(chars);
    return CString(m_str.substr(0, end));
}

CString& CString::MakeUpper()
{
    for (char& c : m_str)
        c = AsciiUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_str)
        c = AsciiLower(c);
    return *this;
}

CString& CString::TrimLeft(const char* chars)
{
    // If nothing but trimmed characters is found, the search gives npos and erase removes the
    // whole text.
    m_str.erase(0, m_str.find_first_not_of(chars ? chars : ""));
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    size_t last = m_str.find_last_not_of(chars ? chars : "");
    // last is the final character to keep, so erasing starts one after it, or at 0 when there is
    // none.
    m_str.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

// Cutting the tail first leaves fewer bytes for TrimLeft to move down.
CString& CString::Trim(const char* chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::Trim() { return Trim(k_whiteSpace); }
CString& CString::TrimLeft() { return TrimLeft(k_whiteSpace); }
CString& CString::TrimRight() { return TrimRight(k_whiteSpace); }

CString& CString::Trim(char ch)
{
    // The set is passed on as C text, so it needs its own terminator. A ch of 0 could not be told
    // from that terminator and leaves the text unchanged.
    const char set[2] = {ch, 0};
    return ch ? Trim(set) : *this;
}

CString& CString::TrimLeft(char ch)
{
    const char set[2] = {ch, 0};
    return ch ? TrimLeft(set) : *this;
}

CString& CString::TrimRight(char ch)
{
    const char set[2] = {ch, 0};
    return ch ? TrimRight(set) : *this;
}

// Counts matches, so replacing a character by itself still reports how often it occurs.
int CString::Replace(char oldCh, char newCh)
{
    int n = 0;
    for (char& c : m_str)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

// Builds the result in a second string, so m_str, which either argument may point into, stays
// intact during the search. A null newText deletes the matches.
int CString::Replace(const char* oldText, const char* newText)
{
    std::string_view from = View(oldText);
    std::string_view to = View(newText);
    // An empty pattern would match at pos without moving it, and the loop would not end.
    if (from.empty())
        return 0;
    int n = 0;
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t hit = m_str.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(m_str, pos, hit - pos);
        out.append(to);
        // The search resumes after the matched text and does not look at what was put in: "aaa"
        // with "aa" replaced by "b" becomes "ba", one replacement.
        pos = hit + from.size();
        ++n;
    }
    // Without a match the text is left as it was; otherwise the tail after the last match is still
    // to be copied.
    if (n > 0) {
        out.append(m_str, pos, std::string::npos);
        m_str = std::move(out);
    }
    return n;
}

int CString::Remove(char ch)
{
    size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, char ch)
{
    // A negative index inserts at the front, one past the end appends.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    index = std::clamp(index, 0, GetLength());
    if (text)
        m_str.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    index = std::max(index, 0);
    // Only the start is checked against the text; the count is cut to what remains, so deleting
    // too much removes the tail.
    if (count > 0 && index < GetLength())
        m_str.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, GetLength() - index)));
    return GetLength();
}

void CString::FormatV(const char* format, va_list args)
{
    m_str.clear();
    AppendFormatV(format, args);
}

void CString::AppendFormatV(const char* format, va_list args)
{
    // The new text is complete before m_str grows, so an argument may point into this string.
    m_str += FormatStringV(format, args);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

// Called repeatedly with the same pos, starting at 0, until pos is -1. On "a,b" with ",": "a" and
// pos 2, "b" and pos 4, then empty and pos -1. Runs of delimiters give no empty tokens.
CString CString::Tokenize(const char* delimiters, int& pos) const
{
    int len = GetLength();
    if (pos < 0 || pos >= len) {
        pos = -1;
        return CString();
    }
    if (!delimiters || !*delimiters) {
        CString rest = Mid(pos);
        pos = len;
        return rest;
    }
    size_t start = m_str.find_first_not_of(delimiters, static_cast<size_t>(pos));
    if (start == std::string::npos) {
        pos = -1;
        return CString();
    }
    size_t end = m_str.find_first_of(delimiters, start);
    if (end == std::string::npos)
        end = m_str.size();
    // Steps over the delimiter that ended the token. For the last token this is one past the
    // length, which the next call's range check takes as the end.
    pos = static_cast<int>(end) + 1;
    return CString(m_str.substr(start, end - start));
}

// Growing pads with 0 bytes, and GetLength counts them until ReleaseBuffer is called. The pointer
// holds only until the string next changes its storage.
char* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_str.resize(static_cast<size_t>(minLength));
    return m_str.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_str.resize(static_cast<size_t>(std::max(length, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // The search for a 0 byte is bounded by the current size, so a buffer filled to the brim keeps
    // its full length.
    if (newLength < 0)
        newLength = static_cast<int>(::strnlen(m_str.data(), m_str.size()));
    // Can only shorten: a length beyond the buffer is cut to it.
    m_str.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

// The operators copy the left side and append to the copy, so neither operand changes; a null C
// text adds nothing.
CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
