#include "qvadmin/base/NaturalCompare.h"

#include <cstdint>

namespace {
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

// Digit by digit from the left: the first differing digit decides, the number whose digits end
// first is the smaller one.
int CompareFromLeft(const unsigned char* a, const unsigned char* b)
{
    for (;; ++a, ++b) {
        const bool da = IsDigit(*a), db = IsDigit(*b);
        if (!da && !db)
            return 0;
        if (!da)
            return -1;
        if (!db)
            return 1;
        if (*a != *b)
            return *a < *b ? -1 : 1;
    }
}

// As whole numbers: more digits is greater; with as many digits the first difference decides.
int CompareAsNumbers(const unsigned char* a, const unsigned char* b)
{
    int bias = 0;
    for (;; ++a, ++b) {
        const bool da = IsDigit(*a), db = IsDigit(*b);
        if (!da && !db)
            return bias;
        if (!da)
            return -1;
        if (!db)
            return 1;
        if (bias == 0 && *a != *b)
            bias = *a < *b ? -1 : 1;
    }
}

int Compare(const char* left, const char* right, bool fold)
{
    const auto* a = reinterpret_cast<const unsigned char*>(left ? left : "");
    const auto* b = reinterpret_cast<const unsigned char*>(right ? right : "");
    for (;;) {
        while (IsSpace(*a))
            ++a;
        while (IsSpace(*b))
            ++b;
        if (IsDigit(*a) && IsDigit(*b)) {
            const int byNumber = (*a == '0' || *b == '0') ? CompareFromLeft(a, b) : CompareAsNumbers(a, b);
            if (byNumber != 0)
                return byNumber;
        }
        if (*a == 0 && *b == 0)
            return 0;
        const unsigned char ca = fold ? Upper(*a) : *a;
        const unsigned char cb = fold ? Upper(*b) : *b;
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++a;
        ++b;
    }
}
} // namespace

int NaturalCompare(const char* a, const char* b) { return Compare(a, b, false); }

int NaturalCompareNoCase(const char* a, const char* b) { return Compare(a, b, true); }

void NaturalSortKey(const char* text, bool fold, std::string& key)
{
    // The comparison walks both texts in steps: blanks are passed over, a run of digits is one
    // step, any other byte is one (folded). A byte step is itself in the key; it is never a
    // digit, so the digit bytes mark the runs. A run that starts with 0 is less than any other
    // run and runs digit by digit from the left, a shorter run first: '0', each further digit
    // as 1 to 10, then 0. Any other run compares by its length, then by its digits: '1', the
    // length (one byte below 255, else 255 and four bytes), then the digits. A run against a
    // byte step compares by its first digit, which stands on the same side of the byte as '0'
    // or '1' does.
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        if (IsSpace(*p)) {
            ++p;
            continue;
        }
        if (!IsDigit(*p)) {
            key.push_back(static_cast<char>(fold ? Upper(*p) : *p));
            ++p;
            continue;
        }
        const unsigned char* end = p;
        while (IsDigit(*end))
            ++end;
        if (*p == '0') {
            key.push_back('0');
            for (const unsigned char* d = p + 1; d < end; ++d)
                key.push_back(static_cast<char>(*d - '0' + 1));
            key.push_back('\0');
        } else {
            const size_t length = static_cast<size_t>(end - p);
            key.push_back('1');
            if (length < 255)
                key.push_back(static_cast<char>(length));
            else {
                const uint32_t wide = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
                key.push_back(static_cast<char>(255));
                for (int shift = 24; shift >= 0; shift -= 8)
                    key.push_back(static_cast<char>((wide >> shift) & 0xFF));
            }
            key.append(reinterpret_cast<const char*>(p), length);
        }
        p = end;
    }
}
