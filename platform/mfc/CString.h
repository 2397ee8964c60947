#pragma once
// The framework's narrow string, held as UTF-8 in a std::string. Positions and lengths count
// bytes. Case change and case-blind comparison work on ASCII letters only, so the bytes of a
// multi-byte UTF-8 sequence are never altered; white space is the ASCII set " \t\n\v\f\r".
#include "platform/win/WinTypes.h"

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const char* text) : m_str(text ? text : "") {}            // NOLINT: as the framework
    CString(const std::string& text) : m_str(text) {}                 // NOLINT
    CString(std::string&& text) noexcept : m_str(std::move(text)) {}  // NOLINT
    CString(const char* data, int length);
    explicit CString(char ch, int repeat = 1);
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* text);
    CString& operator=(const std::string& text);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Byte access; an index outside 0..length-1 throws std::out_of_range.
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }

    operator LPCSTR() const { return m_str.c_str(); } // NOLINT: the framework converts implicitly
    LPCSTR GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    void Append(const char* text, int length);

    bool operator==(const CString& other) const { return m_str == other.m_str; }
    bool operator==(const char* text) const { return Compare(text) == 0; }
    std::strong_ordering operator<=>(const CString& other) const;
    std::strong_ordering operator<=>(const char* text) const;

    // strcmp-like: bytes compared as unsigned values.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    // -1 when not found or when start lies beyond the text.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    // Out-of-range arguments are clamped as the framework clamps them.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* chars) const;
    CString SpanExcluding(const char* chars) const;

    CString& MakeUpper();
    CString& MakeLower();

    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* chars);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* chars);

    // Each returns the number of replacements or removals.
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    // Each returns the new length; the index is clamped to the text.
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    // printf-style formatting with the Microsoft size prefixes (%I64d). Pass strings as
    // const char* (GetString()), never as CString.
    void Format(const char* format, ...);
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...);
    void AppendFormatV(const char* format, va_list args);

    // The next token after pos, skipping leading delimiters; pos moves past the token's end.
    // At the end (or for a negative pos) the result is empty and pos becomes -1. Without
    // delimiters the rest of the text is one token.
    CString Tokenize(const char* delimiters, int& pos) const;

    // Writable storage of at least minLength bytes (plus a terminating 0). ReleaseBuffer sets
    // the length: the given one, or up to the first 0 byte when it is -1.
    char* GetBuffer(int minLength);
    char* GetBuffer() { return m_str.data(); }
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);
