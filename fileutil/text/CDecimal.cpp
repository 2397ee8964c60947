/*
 * Converts numbers between text and a fixed-point value, and checks or tidies typed text. Input
 * goes through Parse, which unifies the separators, takes off the sign, cuts surplus decimals and
 * stores the digits in Lo64 with three decimals, so 12.5 is held as 12500 with scale 3. Output
 * goes through FractionText or ToIntegerString, which add separators and sign. Separator codes
 * come from the user's settings, read at construction unless the object is a copy. The validity
 * checks and Normalize leave the stored number alone, while Reformat overwrites it.
 */
#include "fileutil/text/CDecimal.h"

#include "fileutil/text/CCustPropSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {
int Places(int kind)
{
    return kind == CDecimal::kCurrency ? 2 : kind == CDecimal::kDecimal ? 3 : 0;
}
} // namespace

CDecimal::CDecimal()
{
    Clear();
    LoadSettings();
}

CDecimal::CDecimal(const DECIMAL& value)
{
    Clear();
    scale = value.scale;
    sign = value.sign;
    Lo64 = value.Lo64;
    LoadSettings();
}

CDecimal::CDecimal(const CDecimal& other) : DECIMAL()
{
    *this = other;
}

// The display settings travel with the number, so a copy is written like its source without the
// settings being read again.
CDecimal& CDecimal::operator=(const CDecimal& other)
{
    scale = other.scale;
    sign = other.sign;
    Hi32 = 0;
    Lo64 = other.Lo64;
    m_strCurrencySymbol = other.m_strCurrencySymbol;
    m_nCurrencyThousands = other.m_nCurrencyThousands;
    m_nCurrencyDecimalSep = other.m_nCurrencyDecimalSep;
    m_nDecimalThousands = other.m_nDecimalThousands;
    m_nDecimalDecimalSep = other.m_nDecimalDecimalSep;
    m_nIntegerThousands = other.m_nIntegerThousands;
    m_bMinusSign = other.m_bMinusSign;
    return *this;
}

void CDecimal::Clear()
{
    scale = 0;
    sign = 0;
    Hi32 = 0;
    Lo64 = 0;
}

void CDecimal::LoadSettings()
{
    CCustPropSettings settings;
    settings.Load(nullptr);
    settings.GetString(CCustPropSettings::kCurrencySymbol, &m_strCurrencySymbol);
    int value = 0;
    // A setter runs only for a value that was found, and maps a code out of range to a usable one.
    if (settings.GetInt(0, &value))
        SetCurrencyThousands(value);
    if (settings.GetInt(1, &value))
        SetCurrencyDecimalSep(value);
    if (settings.GetInt(2, &value))
        SetDecimalThousands(value);
    if (settings.GetInt(3, &value))
        SetDecimalDecimalSep(value);
    if (settings.GetInt(4, &value))
        SetIntegerThousands(value);
}

// Group codes are 0 for none, 1 for ',' and 2 for '.'.
void CDecimal::SetCurrencyThousands(int code) { m_nCurrencyThousands = code >= 0 && code <= 2 ? code : 1; }
// A fraction separator cannot be left out, so 0 is refused too and becomes 2, the '.'.
void CDecimal::SetCurrencyDecimalSep(int code) { m_nCurrencyDecimalSep = code == 1 || code == 2 ? code : 2; }
// Unlike currency, a code out of range turns grouping off here.
void CDecimal::SetDecimalThousands(int code) { m_nDecimalThousands = code >= 0 && code <= 2 ? code : 0; }
void CDecimal::SetDecimalDecimalSep(int code) { m_nDecimalDecimalSep = code == 1 || code == 2 ? code : 2; }
void CDecimal::SetIntegerThousands(int code) { m_nIntegerThousands = code >= 0 && code <= 2 ? code : 0; }

// Returns true when nothing was dropped. A ')' is dropped whatever the flags, since the '(' alone
// tells TakeSign the number is negative.
bool CDecimal::FilterText(std::string& text, bool keepPoint, bool keepSigns)
{
    std::string out;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) || (keepPoint && c == '.') ||
            (keepSigns && (c == '-' || c == '(')))
            out += c;
    }
    bool kept = out.size() == text.size();
    text = out;
    return kept;
}

// A leading '-' or a '(' anywhere makes the number negative. Without either, a '-' further in
// stays in the text, and the caller's next FilterText drops it.
bool CDecimal::TakeSign(std::string& text)
{
    bool negative = !text.empty() && text[0] == '-';
    size_t before = text.size();
    std::erase(text, '(');
    negative = negative || text.size() != before;
    if (negative)
        std::erase(text, '-');
    return negative;
}

// For currency and decimal, power receives the number of zeros the digits still need to reach
// three decimals: "12.5" gives 2, while "12.345" as currency is cut, not rounded, to "12.34" and
// gives 1. The result is false only when digits were cut.
bool CDecimal::CutFraction(std::string& text, int kind, int separatorCode, int* power)
{
    char sep = SeparatorChar(separatorCode);
    size_t p = text.rfind(sep);
    int unused;
    int& pw = power ? *power : unused;
    if (p == std::string::npos) {
        // The zeros added here already do the scaling, so power is -1 and the loop in Parse adds
        // none: "7" becomes "7.000" and is stored as 7000.
        if (kind != kInteger)
            text += ".000";
        pw = -1;
        return true;
    }
    size_t f = text.size() - p - 1;
    bool cut = false;
    if (kind == kInteger) {
        if (f > 0) {
            text.erase(p);
            cut = true;
        }
    } else {
        size_t keep = static_cast<size_t>(Places(kind));
        if (f > keep) {
            text.erase(p + 1 + keep);
            cut = true;
        }
    }
    size_t again = text.rfind(sep);
    pw = again == std::string::npos ? 0 : 3 - static_cast<int>(text.size() - again - 1);
    return !cut;
}

// A fraction written with ',' (separator code 1) is read as the settings say: '.' is then the
// group separator and is dropped, ',' the decimal point.
void CDecimal::Parse(const std::string& input, int kind, int separatorCode)
{
    std::string text = input;
    // With code 1, "1.234,56" becomes "1234.56". With code 2 the commas are group marks, which
    // FilterText drops.
    if (separatorCode == 1) {
        std::erase(text, '.');
        for (char& c : text)
            if (c == ',')
                c = '.';
    }
    // The order matters: signs must survive until TakeSign has read them, and the point until
    // CutFraction has counted the decimals. Only then does the second filter leave bare digits.
    FilterText(text, true, true);
    bool negative = TakeSign(text);
    int power = 0;
    CutFraction(text, kind, 2, &power);
    FilterText(text, false, false);
    // The stored column holds 18 digits: a longer number stays at the largest it can hold
    // (atoll and the scaling below would overflow).
    constexpr unsigned long long kLargest = 999999999999999999ULL;
    // Comparing with the divided limit avoids the overflow that multiplying first could cause.
    // Once v is at the limit, further digits leave it there.
    auto scaled = [](unsigned long long value, unsigned long long factor) {
        return value > kLargest / factor ? kLargest : value * factor;
    };
    unsigned long long v = 0;
    for (char c : text)
        v = std::min(kLargest, scaled(v, 10) + static_cast<unsigned>(c - '0'));
    scale = static_cast<BYTE>(m_nDigits);
    Hi32 = 0;
    sign = 0;
    // Zero gets no sign, so "-0" is later written without parentheses.
    if (v != 0) {
        sign = negative ? DECIMAL_NEG : 0;
        if (kind == kInteger) {
            v = scaled(v, 1000);
        } else {
            for (int i = 0; i < power; ++i)
                v = scaled(v, 10);
        }
    }
    Lo64 = static_cast<ULONGLONG>(v);
}

CDecimal CDecimal::FromCurrencyString(const std::string& text)
{
    Parse(text, kCurrency, m_nCurrencyDecimalSep);
    return *this;
}

CDecimal CDecimal::FromDecimalString(const std::string& text)
{
    Parse(text, kDecimal, m_nDecimalDecimalSep);
    return *this;
}

CDecimal CDecimal::FromIntegerString(const std::string& text)
{
    Parse(text, kInteger, 2);
    return *this;
}

std::string CDecimal::FractionText(int kind, int separatorCode, int groupCode) const
{
    std::string d = std::to_string(static_cast<long long>(Lo64));
    size_t n = d.size();
    // The last digits, as many as scale says, are the fraction, padded on the left when there are
    // too few: 50 with scale 3 gives the fraction "050" and the integer part "0".
    size_t k = std::min<size_t>(n, scale);
    std::string fraction = d.substr(n - k);
    fraction.insert(0, scale - k, '0');
    std::string integer = d.substr(0, n - k);
    if (integer.empty())
        integer = "0";
    if (kind == kCurrency && fraction.size() > static_cast<size_t>(m_nCurrencyPlaces))
        fraction.resize(static_cast<size_t>(m_nCurrencyPlaces));
    // Trailing zeros go but one digit stays: "500" becomes "5" and "000" becomes "0", so seven is
    // written 7.0.
    if (kind == kDecimal && !fraction.empty()) {
        size_t last = fraction.find_last_not_of('0');
        fraction.resize(last == std::string::npos ? 1 : last + 1);
    }
    std::string body = integer;
    if (!fraction.empty())
        body.append(1, separatorCode == 2 ? '.' : ',').append(fraction);
    // Grouping comes before symbol and sign, because positions are counted from the start of the
    // text. A negative currency value of 1234560 with codes 1 and 2 grows from "1234.56" to
    // "1,234.56", "$1,234.56" and "($1,234.56)".
    if (groupCode != 0)
        InsertGroupSeparators(body, groupCode, separatorCode);
    if (kind == kCurrency)
        body.insert(0, m_strCurrencySymbol);
    if (sign != 0) {
        body.insert(0, 1, m_bMinusSign ? '-' : '(');
        if (!m_bMinusSign)
            body += ')';
    }
    return body;
}

std::string CDecimal::ToCurrencyString() const
{
    return FractionText(kCurrency, m_nCurrencyDecimalSep, m_nCurrencyThousands);
}

std::string CDecimal::ToDecimalString() const
{
    return FractionText(kDecimal, m_nDecimalDecimalSep, m_nDecimalThousands);
}

// Writing the integer form leaves the value as it is (fraction digits included).
std::string CDecimal::ToIntegerString() const
{
    // Drops the decimals without rounding, so 12750 gives 12. This counts on the scale of 3 that
    // Parse sets.
    std::string text = std::to_string(static_cast<long long>(Lo64 / 1000));
    if (m_nIntegerThousands != 0)
        InsertGroupSeparators(text, m_nIntegerThousands, 1);
    if (sign != 0) {
        text.insert(0, 1, '(');
        text += ')';
    }
    return text;
}

void CDecimal::InsertGroupSeparators(std::string& text, int groupCode, int separatorCode)
{
    if (groupCode == 0)
        return;
    size_t p = text.find(SeparatorChar(separatorCode));
    size_t m = (p != std::string::npos && p > 0) ? p : text.size();
    char group = groupCode == 2 ? '.' : ',';
    // Working from the right keeps the positions still to come valid: "1234567" gets a mark at 4,
    // then at 1, and becomes "1,234,567".
    for (long pos = static_cast<long>(m) - 3; pos > 0; pos -= 3)
        text.insert(static_cast<size_t>(pos), 1, group);
}

bool CDecimal::HasInvalidCharacters(int kind, const std::string& input) const
{
    if (input.empty())
        return true;
    std::string text = input;
    // An empty symbol would be found at position 0 for ever, hence the test. Removing the symbol
    // first lets the '-' of "$-5" count as leading.
    if (kind == kCurrency && !m_strCurrencySymbol.empty())
        for (size_t at; (at = text.find(m_strCurrencySymbol)) != std::string::npos;)
            text.erase(at, m_strCurrencySymbol.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c) || c == ' ' || std::iscntrl(c) || c == ',')
            continue;
        if (c == '.' && kind != kInteger)
            continue;
        if ((c == '-' || c == '(') && i == 0)
            continue;
        if (c == ')' && i == text.size() - 1)
            continue;
        return true;
    }
    return false;
}

bool CDecimal::HasTooManyDigits(const std::string& input, int kind)
{
    if (input.empty())
        return false;
    std::string text = input;
    FilterText(text, true, false);
    size_t p = text.rfind('.');
    size_t integer = p == std::string::npos ? text.size() : p;
    size_t fraction = p == std::string::npos ? 0 : text.size() - p - 1;
    // Fifteen integer digits and three decimals fill the 18 digits Parse can store. "1.234" is too
    // long for currency but fits decimal.
    return integer > 15 || fraction > static_cast<size_t>(Places(kind));
}

bool CDecimal::IsValidText(int kind, const std::string& text) const
{
    return !HasInvalidCharacters(kind, text) && !HasTooManyDigits(text, kind);
}

void CDecimal::Reformat(int kind, std::string& text)
{
    if (kind == kCurrency)
        text = FromCurrencyString(text).ToCurrencyString();
    else if (kind == kDecimal)
        text = FromDecimalString(text).ToDecimalString();
    else if (kind == kInteger)
        text = FromIntegerString(text).ToIntegerString();
}

// Writes a plain form with '-' as the only sign: as currency, "(12.5)" gives "-12.5" and "7" gives
// "7.000". The result is false when decimals were cut or an inner '-' was dropped, and for an
// unknown kind, which leaves out untouched.
bool CDecimal::Normalize(const std::string& input, int kind, std::string& out)
{
    if (kind != kCurrency && kind != kDecimal && kind != kInteger)
        return false;
    std::string text = input;
    bool point = kind != kInteger;
    FilterText(text, point, true);
    bool negative = TakeSign(text);
    // Input with nothing left after filtering, such as "-", counts as an empty value and not as an
    // error.
    if (text.empty()) {
        out.clear();
        return true;
    }
    bool kept = FilterText(text, point, false);
    bool whole = CutFraction(text, kind, 0, nullptr);
    out = text;
    if (negative && text != "0")
        out.insert(0, 1, '-');
    return kept && whole;
}
