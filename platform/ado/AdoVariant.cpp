#include "platform/ado/AdoVariant.h"

#include "platform/ado/AdoDefs.h"
#include "platform/ado/AdoError.h"
#include "platform/win/CivilDate.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace ado {
namespace {

// Taken off when making a date and added back when reading one, so that 1899-12-30 is day 0 in
// both directions.
const int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);

[[noreturn]] void Mismatch()
{
    throw ComError(DB_E_TYPEMISMATCH, "Type mismatch.");
}

// Succeeds only when the number fills the whole text: "12.5" stops at the point and fails, which
// sends ConvertedInt64 on to its reading as a double. The output is untouched on failure.
bool ParseInt64(const std::string& text, int64_t* value)
{
    if (text.empty())
        return false;
    // strtoll reports overflow through errno but never clears it, so an old error would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    *value = v;
    return true;
}

} // namespace

// 1899-12-29 06:00 is day -1 with fraction 0.25 and gives -1.25, not -0.75. OleDateToParts relies
// on this form.
double OleDateFromParts(const DateParts& p)
{
    const int64_t days = DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - kOleEpochDays;
    const double fraction = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
    // OLE dates before the epoch keep the time of day as a positive fraction of a negative day.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

DateParts OleDateToParts(double date)
{
    double whole = std::trunc(date);
    // The fraction counts forward from midnight on either side of the epoch: -1.25 gives day -1
    // and 21600 seconds, which is 06:00.
    double fraction = std::fabs(date - whole);
    int64_t seconds = std::llround(fraction * 86400.0);
    // Rounding can fill the day: 1.999999 gives 86400 seconds, which becomes day 2 at 00:00:00
    // instead of an hour 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += date >= 0 ? 1 : -1;
    }
    DateParts p;
    CivilFromDays(static_cast<int64_t>(whole) + kOleEpochDays, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

namespace {
// Takes digits alone, without the signs and blanks that scanf's %d lets through. A terminating NUL
// is no digit either, so the read ends there. On failure value may hold the digits read so far.
bool Digits(const char* p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

// The form the engines store, "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" with anything after the
// seconds, read without the scanner: it answers what the scanner answers for these texts.
bool ParseCanonicalIsoDate(const char* t, DateParts& p, bool& handled)
{
    handled = false;
    const size_t n = std::strlen(t);
    // The length test comes first because the fixed positions after it are read unchecked. A false
    // return may leave p partly filled; the caller goes by handled and starts p afresh.
    if (n < 10 || t[4] != '-' || t[7] != '-' || !Digits(t, 4, p.year) || !Digits(t + 5, 2, p.month) ||
        !Digits(t + 8, 2, p.day))
        return false;
    if (n == 10) {
        handled = true;
        return true;
    }
    if (n < 19 || (t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':' || !Digits(t + 11, 2, p.hour) ||
        !Digits(t + 14, 2, p.minute) || !Digits(t + 17, 2, p.second))
        return false;
    handled = true;
    return true;
}
} // namespace

bool ParseIsoDate(const std::string& text, double* date)
{
    return ParseIsoDate(text.c_str(), date);
}

bool ParseIsoDate(const char* text, double* date)
{
    DateParts p;
    p.hour = p.minute = p.second = 0;
    bool handled = false;
    ParseCanonicalIsoDate(text, p, handled);
    if (!handled) {
        // Drops whatever the quick reader stored before it gave up, since the scanner fills only
        // the fields it reaches.
        p = DateParts();
        p.hour = p.minute = p.second = 0;
        char sep = 0;
        int consumed = 0;
        // The scanner also takes short forms: "2024-1-5" fills three fields, and "2024-01-05
        // 10:30" fills six and leaves the seconds at 0. %n is not counted in the result.
        const int n = std::sscanf(text, "%4d-%2d-%2d%n%c%2d:%2d:%2d", &p.year, &p.month, &p.day,
                                  &consumed, &sep, &p.hour, &p.minute, &p.second);
        if (n < 3)
            return false;
        if (n > 3 && sep != ' ' && sep != 'T')
            return false;
        // A separator with nothing after it, or an hour without minutes, is refused rather than
        // read as a bare date.
        if (n == 4 || n == 5)
            return false;
    }
    // Both readers end here. Second 60 passes for a leap second and carries over in the sum:
    // 12:00:60 gives the same value as 12:01:00.
    if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour > 23 || p.minute > 59 || p.second > 60)
        return false;
    *date = OleDateFromParts(p);
    return true;
}

bool NormalizeGuidText(const std::string& text, std::string* braced)
{
    std::string t = text;
    // A single brace makes 37 characters and fails the length test below.
    if (t.size() == 38 && t.front() == '{' && t.back() == '}')
        t = t.substr(1, 36);
    if (t.size() != 36)
        return false;
    std::string out = "{";
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
            out += c;
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else {
            return false;
        }
    }
    *braced = out + "}";
    return true;
}

std::string FormatIsoDate(double date)
{
    const DateParts p = OleDateToParts(date);
    const int parts[] = {p.month, p.day, p.hour, p.minute, p.second};
    // The digit writer below keeps only the last digits of a value, so a year such as 10000 must
    // go through snprintf, which widens the field.
    if (p.year < 0 || p.year > 9999 || std::any_of(std::begin(parts), std::end(parts), [](int v) { return v < 0 || v > 99; })) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                      p.second);
        return buf;
    }
    // The common case without the formatter: every part in its width.
    std::string out = "0000-00-00 00:00:00";
    // Fills from the right, so leading zeros come by themselves: 7 in width 2 writes '7', then
    // '0'.
    auto put = [&](size_t at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[at + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, p.year, 4);
    put(5, p.month, 2);
    put(8, p.day, 2);
    put(11, p.hour, 2);
    put(14, p.minute, 2);
    put(17, p.second, 2);
    return out;
}

Variant Variant::Null()
{
    Variant v;
    v.m_vt = VT_NULL;
    return v;
}

Variant Variant::Date(double oleDate)
{
    Variant v;
    v.m_vt = VT_DATE;
    v.m_double = oleDate;
    return v;
}

// The text is not checked here; one that is no number raises only when it is converted to a
// number.
Variant Variant::Decimal(std::string text)
{
    Variant v;
    v.m_vt = VT_DECIMAL;
    v.m_text = std::move(text);
    return v;
}

// The bytes share the text's storage, which counts its length, so zero bytes survive.
Variant Variant::Binary(std::vector<uint8_t> bytes)
{
    Variant v;
    v.m_vt = VT_BLOB;
    v.m_text.assign(bytes.begin(), bytes.end());
    return v;
}

// A plain int16_t passed to a constructor would be promoted and become VT_I4; this keeps the kind
// VT_I2.
Variant Variant::Short(int16_t value)
{
    Variant v;
    v.m_vt = VT_I2;
    v.m_int = value;
    return v;
}

// Const readers call this, so reading a borrowed variant writes to it, and two threads must not do
// so at once. The copy comes before the flag is cleared: if it throws, the variant is still a
// valid view.
void Variant::Own() const
{
    if (!m_borrowed)
        return;
    m_text.assign(m_view, m_viewSize);
    m_borrowed = false;
}

int64_t Variant::ConvertedInt64() const
{
    Own();
    switch (m_vt) {
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_BOOL:
        return m_int;
    case VT_R8:
    case VT_DATE:
        // Halves round away from zero, and a date goes to the nearest day: 1.75 gives 2.
        return std::llround(m_double);
    case VT_BSTR:
    case VT_DECIMAL: {
        int64_t v = 0;
        // Whole numbers are tried first to stay exact: 9007199254740993 does not fit a double.
        // "12.5" then goes through strtod and gives 13.
        if (ParseInt64(m_text, &v))
            return v;
        char* end = nullptr;
        const double d = std::strtod(m_text.c_str(), &end);
        if (m_text.empty() || *end != '\0')
            Mismatch();
        return std::llround(d);
    }
    default:
        Mismatch();
    }
}

double Variant::ToDouble() const
{
    Own();
    switch (m_vt) {
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_BOOL:
        return static_cast<double>(m_int);
    case VT_R8:
    case VT_DATE:
        return m_double;
    case VT_BSTR:
    case VT_DECIMAL: {
        char* end = nullptr;
        const double d = std::strtod(m_text.c_str(), &end);
        // For an empty text strtod leaves end at the terminator, as if all had been read, hence
        // the separate test.
        if (m_text.empty() || *end != '\0')
            Mismatch();
        return d;
    }
    default:
        Mismatch();
    }
}

// Besides the two words, in any case, a text must be a number: "0" is false, "2" is true and "yes"
// raises.
bool Variant::ToBool() const
{
    Own();
    if (m_vt == VT_BSTR) {
        if (strcasecmp(m_text.c_str(), "true") == 0)
            return true;
        if (strcasecmp(m_text.c_str(), "false") == 0)
            return false;
    }
    return ToDouble() != 0;
}

// Text must be an ISO date, so the text "2" raises, while the integer 2 counts as days and means
// 1900-01-01.
double Variant::ToDate() const
{
    Own();
    if (m_vt == VT_DATE)
        return m_double;
    if (m_vt == VT_BSTR) {
        double d = 0;
        if (ParseIsoDate(m_text, &d))
            return d;
        Mismatch();
    }
    return ToDouble();
}

std::string Variant::FormattedString() const
{
    Own();
    switch (m_vt) {
    case VT_EMPTY:
    case VT_NULL:
        return {};
    case VT_I2:
    case VT_I4:
    case VT_I8:
        return std::to_string(m_int);
    case VT_BOOL:
        return m_int ? "True" : "False";
    case VT_R8: {
        char buf[64];
        // Fifteen digits print 0.1 as "0.1" rather than 0.10000000000000001; the last bits of some
        // doubles are lost in the text.
        std::snprintf(buf, sizeof buf, "%.15g", m_double);
        return buf;
    }
    case VT_DATE:
        return FormatIsoDate(m_double);
    default:
        return m_text;
    }
}

// Numbers and dates keep no text and so give no bytes.
std::vector<uint8_t> Variant::ToBytes() const
{
    Own();
    return std::vector<uint8_t>(m_text.begin(), m_text.end());
}

// Nothing is converted: a VT_I4 1 differs from a VT_I8 1, and the decimals "1.0" and "1.00" differ
// because their texts do.
bool Variant::operator==(const Variant& other) const
{
    Own();
    other.Own();
    if (m_vt != other.m_vt)
        return false;
    switch (m_vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_R8:
    case VT_DATE:
        return m_double == other.m_double;
    case VT_BSTR:
    case VT_DECIMAL:
    case VT_BLOB:
        return m_text == other.m_text;
    default:
        return m_int == other.m_int;
    }
}

void RefuseNulInText(const Variant& parameter, size_t position)
{
    if (parameter.vt() == VT_BLOB || parameter.IsNullOrEmpty())
        return;
    // Numbers and dates have an empty text here and pass.
    if (parameter.Text().find('\0') != std::string::npos)
        throw ComError(DB_E_ERRORSINCOMMAND, "Parameter " + std::to_string(position) +
                                                 " holds a NUL character, which a text value cannot hold.");
}

} // namespace ado
