#pragma once
// The foundation's narrow string: a standard string with a few added operations.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace QVFC {

class LString : public std::string {
public:
    LString() = default;
    LString(const LString& other) = default;
    LString(LString&& other) noexcept = default;
    LString(const LString& other, size_t pos, size_t count) : std::string(other, pos, count) {}
    LString(const std::string& text) : std::string(text) {}
    LString(std::string&& text) noexcept : std::string(std::move(text)) {}
    LString(size_t count, char ch) : std::string(count, ch) {}
    LString(const char* text) : std::string(text) {}
    LString(const char* data, int length) : std::string(data, static_cast<size_t>(length)) {}
    LString(const char* first, const char* last) : std::string(first, last) {}
    virtual ~LString() = default;

    LString& operator=(const LString& other) = default;
    LString& operator=(LString&& other) noexcept = default;
    LString& operator=(const std::string& text)
    {
        std::string::operator=(text);
        return *this;
    }
    LString& operator=(const char* text)
    {
        std::string::operator=(text);
        return *this;
    }

    bool operator==(const LString& other) const
    {
        return static_cast<const std::string&>(*this) == static_cast<const std::string&>(other);
    }
    // Compared with a standard string directly: otherwise the standard library's operator and
    // the one above are equally good matches, which clang refuses as ambiguous.
    bool operator==(const std::string& other) const { return static_cast<const std::string&>(*this) == other; }
    bool operator==(const char* text) const;
    bool operator<(const LString& other) const
    {
        return static_cast<const std::string&>(*this) < static_cast<const std::string&>(other);
    }
    bool operator>(const LString& other) const { return other < *this; }
    bool operator<(const char* text) const { return compare(text) < 0; }
    bool operator>(const char* text) const { return compare(text) > 0; }

    // The C library's case-blind comparison of the two texts as C strings.
    int CompareNoCase(const LString& other) const;

    operator const char*() const { return c_str(); }

    // printf-style formatting, Microsoft size prefixes (%I64d) included.
    LString& Format(const char* format, ...);
    static LString Formatted(const char* format, ...);
    LString& FormatV(const char* format, va_list args);

    LString& TrimLeft();
    LString& TrimRight();
    LString& MakeLower();
    LString& MakeUpper();

    // The first run of decimal digits (signs are never part of it), converted; value is always
    // written, 0 when there is no digit.
    bool ToLong(int32_t* value) const;
    // The first run of digits and points, converted.
    bool ToDouble(double* value) const;
    bool HasInnerChar(char ch) const;
    int Tokenize(const char* delimiters, std::vector<LString>& tokens) const;
    int32_t Hash() const;
    int32_t HashNoCase() const;
    LString& RemoveCarriageReturns();
    LString& EscapeNonPrintable();
};

} // namespace QVFC
