#include "foundation/text/LString.h"

#include "platform/win/MsFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

namespace QVFC {

namespace {
bool IsTrimSpace(unsigned char c)
{
    return c >= 1 && c <= 127 && std::isspace(c);
}

std::string FirstRun(const std::string& text, const char* allowed)
{
    size_t start = text.find_first_of(allowed);
    if (start == std::string::npos)
        return std::string();
    size_t end = text.find_first_not_of(allowed, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int32_t HashBytes(const std::string& text, bool noCase)
{
    uint32_t hash = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (noCase)
            byte = static_cast<unsigned char>(std::tolower(byte));
        int32_t widened = static_cast<int8_t>(byte);
        hash ^= static_cast<uint32_t>(widened) << (8 * (3 - i % 4));
    }
    return static_cast<int32_t>(hash);
}
} // namespace

bool LString::operator==(const char* text) const
{
    size_t n = std::strlen(text);
    return size() == n && std::memcmp(data(), text, n) == 0;
}

int LString::CompareNoCase(const LString& other) const
{
    return ::strcasecmp(c_str(), other.c_str());
}

LString& LString::FormatV(const char* format, va_list args)
{
    std::string::operator=(FormatStringV(format, args));
    return *this;
}

LString& LString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

LString LString::Formatted(const char* format, ...)
{
    LString s;
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
    return s;
}

LString& LString::TrimLeft()
{
    size_t i = 0;
    while (i < size() && IsTrimSpace(static_cast<unsigned char>((*this)[i])))
        ++i;
    erase(0, i);
    return *this;
}

LString& LString::TrimRight()
{
    size_t n = size();
    while (n > 0 && IsTrimSpace(static_cast<unsigned char>((*this)[n - 1])))
        --n;
    resize(n);
    return *this;
}

LString& LString::MakeLower()
{
    for (char& c : *this)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

LString& LString::MakeUpper()
{
    for (char& c : *this)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

bool LString::ToLong(int32_t* value) const
{
    std::string run = FirstRun(*this, "0123456789");
    // atol saturates on overflow; keep that within the 32 bits of long on Windows.
    long long v = std::strtoll(run.c_str(), nullptr, 10);
    if (v > std::numeric_limits<int32_t>::max())
        v = std::numeric_limits<int32_t>::max();
    *value = static_cast<int32_t>(v);
    return !run.empty();
}

bool LString::ToDouble(double* value) const
{
    std::string run = FirstRun(*this, "0123456789.");
    *value = std::atof(run.c_str());
    return !run.empty();
}

bool LString::HasInnerChar(char ch) const
{
    for (size_t i = 0;; ++i) {
        size_t found = find(ch, i);
        if (found == npos)
            return false;
        if (found != i)
            return true;
    }
}

int LString::Tokenize(const char* delimiters, std::vector<LString>& tokens) const
{
    tokens.clear();
    std::string text(c_str()); // up to the first 0 byte
    size_t pos = 0;
    while (true) {
        size_t start = text.find_first_not_of(delimiters, pos);
        if (start == std::string::npos)
            break;
        size_t end = text.find_first_of(delimiters, start);
        tokens.emplace_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return static_cast<int>(tokens.size());
}

int32_t LString::Hash() const { return HashBytes(*this, false); }
int32_t LString::HashNoCase() const { return HashBytes(*this, true); }

LString& LString::RemoveCarriageReturns()
{
    erase(std::remove(begin(), end(), '\r'), end());
    return *this;
}

LString& LString::EscapeNonPrintable()
{
    const char* text = c_str();
    size_t n = std::strlen(text);
    bool any = false;
    for (size_t i = 0; i < n && !any; ++i)
        any = !std::isprint(static_cast<unsigned char>(text[i]));
    if (!any)
        return *this;
    std::string out;
    out.reserve(n + 16);
    char buf[8];
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isprint(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            std::snprintf(buf, sizeof buf, "[0x%02X]", c);
            out += buf;
        }
    }
    std::string::operator=(std::move(out));
    return *this;
}

} // namespace QVFC
