/*
 * Compares two texts by what they say as a GUID or a decimal number. Each comparison first reads
 * both texts into a small key, GuidKey or Decimal, that points into the caller's bytes, so nothing
 * is allocated and a key must not outlive its text. Lengths travel with the pointers, so no
 * terminating null is needed. A text of the wrong form still gets a definite place, since a
 * collation has to order whatever a column holds.
 */
#include "platform/ado/sqlite/ValueCollations.h"

#include <algorithm>
#include <cstdint>

namespace ado {
namespace {

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text a GUID compares by: its 36 characters without braces, letters in upper case; any
// other text as it is.
struct GuidKey {
    const char* p;
    size_t n;
    bool guid;

    GuidKey(const char* text, size_t size) : p(text), n(size), guid(false)
    {
        // The size is tested first, so p[0] and p[37] are read only where they exist.
        if (n == 38 && p[0] == '{' && p[37] == '}')
            ++p, n = 36;
        guid = n == 36;
        // Checks the 8-4-4-4-12 grouping; the loop ends at the first mismatch and does not start
        // unless n is 36.
        for (size_t i = 0; guid && i < n; ++i)
            guid = (i == 8 || i == 13 || i == 18 || i == 23) ? p[i] == '-' : IsHex(p[i]);
        // A braced text that fails the check gets its braces back and orders by all its bytes.
        if (!guid)
            p = text, n = size;
    }
    unsigned char At(size_t i) const { return static_cast<unsigned char>(guid ? Upper(p[i]) : p[i]); }
};

// A decimal text read in place: its digits are the integer digits followed by the fraction
// digits; the significant ones run from the first to the last that is not 0.
struct Decimal {
    bool valid = false;
    bool negative = false;
    const char* whole = nullptr;
    size_t wholeSize = 0;
    const char* fraction = nullptr;
    size_t fractionSize = 0;
    size_t first = 0; // index of the first significant digit
    size_t count = 0; // significant digits; 0 for zero
    // Digits before the decimal point, counted from the first significant digit (negative
    // for 0.00…).
    int64_t point = 0;

    Decimal(const char* p, size_t n)
    {
        const char* end = p + n;
        while (p < end && *p == ' ')
            ++p;
        while (end > p && end[-1] == ' ')
            --end;
        if (p < end && (*p == '-' || *p == '+'))
            negative = *p++ == '-';
        whole = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        wholeSize = static_cast<size_t>(p - whole);
        if (p < end && *p == '.') {
            fraction = ++p;
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
            fractionSize = static_cast<size_t>(p - fraction);
        }
        // Texts without a digit, such as "", "+" or ".", stay invalid; ".5" and "5." pass.
        if (wholeSize + fractionSize == 0)
            return;
        int64_t exponent = 0;
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            bool down = false;
            if (p < end && (*p == '-' || *p == '+'))
                down = *p++ == '-';
            if (p == end)
                return;
            constexpr int64_t kLargest = int64_t{1} << 40; // beyond that every exponent orders alike
            // Capping at each step keeps exponent * 10 far inside int64_t, however many digits
            // follow.
            for (; p < end && *p >= '0' && *p <= '9'; ++p)
                exponent = std::min(kLargest, exponent * 10 + (*p - '0'));
            if (down)
                exponent = -exponent;
        }
        if (p != end)
            return;
        valid = true;
        const size_t total = wholeSize + fractionSize;
        // For "-012.50e1" the digits are 01250: first becomes 1, last 4, count 3 and point 3 - 1 +
        // 1 = 3, which reads as 0.125 * 10^3. For "0.005" count is 1 and point 1 - 3 = -2.
        while (first < total && Digit(first) == '0')
            ++first;
        size_t last = total;
        while (last > first && Digit(last - 1) == '0')
            --last;
        count = last - first;
        point = static_cast<int64_t>(wholeSize) - static_cast<int64_t>(first) + exponent;
        if (count == 0)
            negative = false; // -0 is 0
    }
    char Digit(size_t i) const { return i < wholeSize ? whole[i] : fraction[i - wholeSize]; }
    // The k-th significant digit, 0 beyond the last.
    char Significant(size_t k) const { return k < count ? Digit(first + k) : '0'; }
};

int Sign(int64_t v)
{
    // Narrowing a 64-bit difference straight to int could drop its high bits and with them the
    // order.
    return (v > 0) - (v < 0);
}

int CompareMagnitude(const Decimal& a, const Decimal& b)
{
    // Zero has no leading digit for point to refer to, so it is settled before points are
    // compared.
    if (a.count == 0 || b.count == 0)
        return (a.count != 0) - (b.count != 0);
    // The first significant digit is not 0, so the larger point is the larger magnitude: 10 has
    // point 2, 9 has point 1.
    if (a.point != b.point)
        return Sign(a.point - b.point);
    const size_t n = a.count > b.count ? a.count : b.count;
    // "12" and "125e-1" both have point 2; the third digit is a padded 0 against 5, so 12 is
    // smaller.
    for (size_t k = 0; k < n; ++k)
        if (a.Significant(k) != b.Significant(k))
            return a.Significant(k) < b.Significant(k) ? -1 : 1;
    return 0;
}

int CompareBytes(const char* a, size_t na, const char* b, size_t nb)
{
    for (size_t i = 0; i < na && i < nb; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    return Sign(static_cast<int64_t>(na) - static_cast<int64_t>(nb));
}

} // namespace

int CompareGuidText(const char* a, size_t na, const char* b, size_t nb)
{
    const GuidKey ka(a, na), kb(b, nb);
    for (size_t i = 0; i < ka.n && i < kb.n; ++i)
        if (ka.At(i) != kb.At(i))
            return ka.At(i) < kb.At(i) ? -1 : 1;
    return Sign(static_cast<int64_t>(ka.n) - static_cast<int64_t>(kb.n));
}

int CompareDecimalText(const char* a, size_t na, const char* b, size_t nb)
{
    const Decimal da(a, na), db(b, nb);
    if (!da.valid || !db.valid)
        return da.valid != db.valid ? (da.valid ? -1 : 1) : CompareBytes(a, na, b, nb);
    const bool negA = da.negative, negB = db.negative;
    // Relies on Decimal clearing the sign of zero; otherwise "-0" would sort before "0".
    if (negA != negB)
        return negA ? -1 : 1;
    const int magnitude = CompareMagnitude(da, db);
    return negA ? -magnitude : magnitude;
}

} // namespace ado
