/*
 * Converts recent-case lists and issue numbers between vectors and their stored preference texts.
 * The two parsers append to the caller's vector without clearing it, so one list can be gathered
 * over several stored values. The two writers produce text in the form those parsers read. Nothing
 * is kept between calls.
 */
#include "legacyimport/firebird/UserPrefTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace FBDB {

namespace {
bool IsDigit(char c)
{
    // A plain char can be negative, and the ctype functions are undefined for negative values
    // other than EOF, hence the cast here and in the two helpers below.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

QVFC::LString RecentCasesKey(int n)
{
    return QVFC::LString("MyCases.") + std::to_string(n);
}

QVFC::LString CurrentIssuesKey(const QVFC::LIdent& caseIdent)
{
    std::string hex = caseIdent.ToHexString();
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return QVFC::LString("Case.0x") + hex + ".CurrentIssues";
}

void ParseRecentCases(const QVFC::LString& value, std::vector<QVFC::LIdent>& list)
{
    static constexpr const char* kSeparators = " |,.;:";
    size_t at = 0;
    while (at < value.size()) {
        at = value.find_first_not_of(kSeparators, at);
        if (at == std::string::npos)
            break;
        const size_t end = value.find_first_of(kSeparators, at);
        const std::string token = value.substr(at, end == std::string::npos ? std::string::npos : end - at);
        QVFC::LIdent ident;
        ident.SetFromBase32(token.c_str());
        if (!ident.IsEmpty())
            list.push_back(ident);
        // After the last token end is npos, which is not below value.size(), so the loop stops.
        at = end;
    }
}

std::vector<QVFC::LString> RecentCasesValues(const std::vector<QVFC::LIdent>& list)
{
    std::vector<QVFC::LString> values;
    QVFC::LString text;
    for (const QVFC::LIdent& ident : list) {
        const QVFC::LString piece = ident.ToBase32String() + " ";
        // No value could hold it: such an identifier is no case's and is left out.
        if (piece.size() >= kRecentCasesValueLimit)
            continue;
        // The limit itself is already too long: with 20-character pieces, 25 make 500 and stay,
        // while a 26th would make 520 and opens the next value.
        if (!text.empty() && text.size() + piece.size() >= kRecentCasesValueLimit) {
            values.push_back(text);
            text.clear();
        }
        text += piece;
    }
    // Each flush above is followed by an append, so an empty text means that no identifier was
    // taken and values is empty too.
    if (text.empty())
        return values;
    values.push_back(text);
    values.emplace_back();
    return values;
}

void ParseCurrentIssues(const QVFC::LString& value, std::vector<int>& issues)
{
    const size_t n = value.size();
    size_t at = 0;
    while (at < n) {
        while (at < n && IsSpace(value[at]))
            ++at;
        if (at >= n || !IsDigit(value[at]))
            break;
        if (at + 1 < n && value[at + 1] == 'x') {
            size_t end = at + 2;
            while (end < n && IsHexDigit(value[end]))
                ++end;
            QVFC::LIdent bytes;
            bytes.SetFromHex(value.substr(at + 2, end - at - 2).c_str());
            // "0x0c000000" gives 12, the first byte being the lowest.
            issues.push_back(bytes.ToInt());
            at = end;
        } else {
            size_t end = at;
            while (end < n && IsDigit(value[end]))
                ++end;
            // Digits beyond an int's range saturate rather than overflow.
            const long number = std::strtol(value.substr(at, std::min<size_t>(end - at, 11)).c_str(), nullptr, 10);
            // At most eleven digits are converted, so "99999999999" becomes 2147483647; the scan
            // still moves past the whole run of digits.
            issues.push_back(static_cast<int>(std::clamp<long>(number, INT32_MIN, INT32_MAX)));
            at = end;
        }
        // Drops hexadecimal letters stuck to a decimal number: "12ab, 7" gives 12 and 7. Any
        // character left here other than a comma, blank or digit, such as the closing ";", ends
        // the list on the next pass.
        while (at < n && IsHexDigit(value[at]))
            ++at;
        if (at < n && value[at] == ',')
            ++at;
    }
}

QVFC::LString CurrentIssuesValue(const std::vector<int>& issues)
{
    QVFC::LString text;
    for (size_t i = 0; i < issues.size(); ++i) {
        QVFC::LIdent bytes;
        bytes.SetULong(static_cast<uint32_t>(issues[i]));
        std::string hex = bytes.ToHexString();
        std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        text += (i ? ", 0x" : "0x") + hex;
    }
    // {10, 12} gives "0x0a000000, 0x0c000000;" and an empty list gives ";", which parses back to
    // no issues.
    return text + ";";
}

} // namespace FBDB
