#include "foundation/text/TextHelpers.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"
#include "platform/win/HexDigits.h"
#include "platform/win/WinHandle.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <sys/stat.h>

namespace QVFC {

namespace {
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool IsLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool WordOrPunct(char c) { return IsAlnum(c) || IsWordPunctuation(c); }
} // namespace

void FormatCString(LString& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    out.FormatV(format, args);
    va_end(args);
}

void FormatResourceString(LString& out, unsigned id, ...)
{
    std::string format;
    if (!LoadResourceString(id, format)) {
        out.clear();
        return;
    }
    va_list args;
    va_start(args, id);
    out.FormatV(format.c_str(), args);
    va_end(args);
}

void AddTrailingBackslash(LString& text)
{
    if (text.empty() || text.back() != '\\')
        text += '\\';
}

void CollapseWhiteSpace(LString& out, const char* source)
{
    out.clear();
    bool pending = false;
    for (const char* p = source ? source : ""; *p; ++p) {
        if (IsSpace(*p)) {
            pending = !out.empty();
            continue;
        }
        if (pending)
            out += ' ';
        pending = false;
        out += *p;
    }
}

void EscapeRtf(LString& out, const char* source, bool lineBreaks)
{
    out.clear();
    for (const char* p = source ? source : ""; *p; ++p) {
        if (*p == '\\' || *p == '{' || *p == '}')
            out += '\\';
        if (lineBreaks && *p == '\n') {
            out += "\r\\par ";
            continue;
        }
        out += *p;
    }
}

void NumberToText(LString& out, int32_t number, bool hex)
{
    char buffer[16];
    if (hex)
        std::snprintf(buffer, sizeof buffer, "%x", static_cast<uint32_t>(number));
    else
        std::snprintf(buffer, sizeof buffer, "%d", number);
    out = buffer;
}

char* CopyLine(const char* text, int index)
{
    const char* p = text ? text : "";
    for (int i = 0; i < index && p; ++i) {
        p = std::strchr(p, '\n');
        if (p)
            ++p;
    }
    size_t n = 0;
    if (p) {
        const char* end = std::strchr(p, '\n');
        n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    }
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy)
        return nullptr;
    if (n)
        std::memcpy(copy, p, n);
    copy[n] = '\0';
    return copy;
}

int WordLength(const char* text, int end, int start)
{
    if (!text || start >= end)
        return 0;
    int i = start;
    if (text[i] == '$' && i + 1 < end && IsDigit(text[i + 1]))
        ++i;
    while (i < end && text[i] && !IsSpace(text[i]) && (IsAlnum(text[i]) || (i + 1 < end && IsAlnum(text[i + 1]))))
        ++i;
    return i - start;
}

int NextWord(const char* text, int& index, char* buffer, size_t bufferSize, int* start, bool wildcards)
{
    if (!text || !buffer || bufferSize == 0)
        return 0;
    auto canStart = [&](int i) {
        char c = text[i];
        if (WordOrPunct(c))
            return true;
        if ((c == '$' || c == '#') && IsDigit(text[i + 1]))
            return true;
        return wildcards && (c == '?' || c == '*');
    };
    int i = index;
    while (text[i] && !canStart(i))
        ++i;
    if (!text[i])
        return 0;
    if (start)
        *start = i;
    std::string word(1, text[i++]);
    while (true) {
        char c = text[i];
        if (!c)
            break;
        ++i;
        if (IsSpace(c))
            break;
        if (WordOrPunct(c) || (wildcards && (c == '?' || c == '*'))) {
            word += c;
        } else if (WordOrPunct(text[i])) {
            word += c;
        } else if (c == ')' && word.find('(') != std::string::npos) {
            word += c;
        } else if (c == '%' && word.find_first_not_of("0123456789") == std::string::npos) {
            word += c;
        } else {
            break;
        }
    }
    index = i;
    size_t n = std::min(word.size(), bufferSize - 1);
    std::memcpy(buffer, word.data(), n);
    buffer[n] = '\0';
    return 1;
}

void MakeValidFileName(LString& out, const char* text, char replacement, bool keepBlanks)
{
    out = text ? text : "";
    for (char& c : out) {
        if (!keepBlanks && (c == ' ' || c == '\t'))
            c = replacement;
        if (std::strchr("<>:\"/\\|*?\t\r\n", c) && c != '\0')
            c = replacement;
    }
}

void MakeUniqueFileName(LString& out, const char* path)
{
    std::string p = path ? path : "";
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
        out = p;
        return;
    }
    size_t slash = p.find_last_of('/');
    size_t dot = p.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        dot = p.size();
    for (int n = 2; n < 2 + kUniqueFileNameTries; ++n) {
        std::string candidate = p.substr(0, dot) + " (" + std::to_string(n) + ")" + p.substr(dot);
        if (::stat(candidate.c_str(), &st) != 0) {
            out = candidate;
            return;
        }
    }
    out.clear();
    CXLogPPErrorF("No free file name was found for %s: %d numbered names are taken", p.c_str(), kUniqueFileNameTries);
}

void UrlDecode(LString& out, const char* url)
{
    out.clear();
    for (const char* p = url ? url : ""; *p; ++p) {
        const int high = *p == '%' ? HexNibbleValue(p[1]) : -1;
        const int low = high >= 0 ? HexNibbleValue(p[2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            p += 2;
        } else {
            out += *p;
        }
    }
}

// Unsafe characters of a URL (blanks, controls, bytes above 127 and " < > \ ^ ` { | } [ ])
// become escape sequences; everything else, '%' and '#' included, stays.
void UrlEncode(LString& out, const char* url)
{
    out.clear();
    for (const char* p = url ? url : ""; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c <= 32 || c >= 127 || std::strchr("\"<>\\^`{|}[]", c)) {
            char esc[4];
            std::snprintf(esc, sizeof esc, "%%%02X", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
}

bool FindCharRun(const char* text, const char* set, int* first, int* last, bool backwards, int start, int end)
{
    if (!first || !last || !text || !*text || !set)
        return false;
    int length = static_cast<int>(std::strlen(text));
    auto in = [&](int i) { return std::strchr(set, text[i]) != nullptr; };
    start = std::max(start, 0);
    end = std::clamp(end, 0, length - 1);
    if (!backwards) {
        if (start >= length || start > end)
            return false;
        int i = start;
        while (i <= end && !in(i))
            ++i;
        if (i > end)
            return false;
        int j = i;
        while (j + 1 <= end && in(j + 1))
            ++j;
        *first = i;
        *last = j;
        return true;
    }
    if (start < end || start >= length)
        return false;
    int i = start;
    while (i >= end && !in(i))
        --i;
    if (i < end)
        return false;
    int j = i;
    while (j - 1 >= end && in(j - 1))
        --j;
    *first = j;
    *last = i;
    return true;
}

void ProperCaseWord(LString& out, const char* word)
{
    std::string w = word ? word : "";
    if (w.empty()) {
        out.clear();
        return;
    }
    for (const char* keep : {"USA", "US", "GMC", "GEC", "IMF", "WHO", "NATO", "UN", "EU"})
        if (::strcasecmp(w.c_str(), keep) == 0) {
            out = w;
            return;
        }
    std::string lower = w;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find_first_not_of("ivx") == std::string::npos || lower == "to" || lower == "of") {
        out = lower.find_first_not_of("ivx") == std::string::npos ? w : lower;
        return;
    }
    if (w.size() >= 3 && lower.compare(0, 2, "mc") == 0)
        lower[2] = w[2];
    int notUpper = 0;
    for (char c : w)
        if (!IsUpper(c))
            ++notUpper;
    if (notUpper >= 2) {
        out = w;
        return;
    }
    lower[0] = w[0];
    out = lower;
}

int GetLetterCase(const char* text)
{
    bool lower = false, upper = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        lower = lower || IsLower(*p);
        upper = upper || IsUpper(*p);
    }
    if (!lower)
        return 2;
    return upper ? 1 : 0;
}

bool IsWordCharacter(char c)
{
    return IsAlnum(c) || IsWordPunctuation(c);
}

bool IsWordPunctuation(char c)
{
    return c != '\0' && std::strchr("-'/&", c) != nullptr;
}

void CopyTextBounded(char* destination, const char* source, int count)
{
    if (!destination || !source || count <= 0)
        return;
    std::strncpy(destination, source, static_cast<size_t>(count));
    destination[count] = '\0';
}

void AppendNumber(int32_t number, LString& text)
{
    text += std::to_string(number);
}

bool IsTextFile(const char* path)
{
    WinStdioFile file(path ? std::fopen(path, "rb") : nullptr);
    if (!file)
        return false;
    unsigned char block[4096];
    size_t n = std::fread(block, 1, sizeof block, file.Get());
    if (n == 0)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (block[i] < 32 && block[i] != 9 && block[i] != 10 && block[i] != 12 && block[i] != 13)
            return false;
    return true;
}

uint32_t HashText(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const char* p = text ? text : ""; *p; ++p)
        hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
    return hash;
}

uint32_t HashText(const LString& text)
{
    return HashText(text.c_str());
}

uint32_t HashTextNoCase(const LString& text)
{
    LString upper = text;
    upper.MakeUpper();
    return HashText(upper.c_str());
}

LString Trimmed(LString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

std::string TrimmedBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace QVFC
