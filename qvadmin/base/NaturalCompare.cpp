#include "qvadmin/base/NaturalCompare.h"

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
