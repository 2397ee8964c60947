/*
 * Orders titles the way a reader expects by cutting each text into alternating digit and non-digit
 * runs. Split makes the runs whenever the text or the flags change, and Compare walks the runs of
 * two strings side by side. With flags 0 no runs are kept and the whole texts are compared.
 */
#include "kestrindb/core/NaturalSortString.h"

#include "repositorydb/model/MachineIdentity.h"

#include <strings.h>

namespace {
// Digits are ASCII digits: bytes of UTF-8 sequences are never taken for them.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}
} // namespace

int CNaturalSortString::GetDefaultFlags()
{
    return ReadUserRegistryInt("Software\\Quorvane\\Talmer Quorvane\\PrivateOptions", "NS_GetDefaultFlagsForComplete", 1);
}

CNaturalSortString::CNaturalSortString() : m_nFlags(GetDefaultFlags()) {}

CNaturalSortString::CNaturalSortString(const CString& text) : m_strText(text), m_nFlags(GetDefaultFlags())
{
    Split();
}

CNaturalSortString::CNaturalSortString(const CString& text, int flags) : m_strText(text), m_nFlags(flags)
{
    Split();
}

CNaturalSortString& CNaturalSortString::operator=(const CString& text)
{
    m_strText = text;
    Split();
    return *this;
}

void CNaturalSortString::SetFlags(int flags)
{
    m_nFlags = flags;
    // The runs depend on the flags: going from 0 to another value has to build them, going back to
    // 0 drops them.
    Split();
}

void CNaturalSortString::Split()
{
    m_segments.clear();
    const std::string& s = m_strText.str();
    if (m_nFlags == 0 || s.empty())
        return;
    size_t i = 0;
    while (i < s.size()) {
        const bool number = IsDigit(s[i]);
        size_t j = i;
        while (j < s.size() && IsDigit(s[j]) == number)
            ++j;
        SSegment seg{s.substr(i, j - i), number, {}};
        if (number) {
            // "007" keeps the digits "7"; a run of zeros alone keeps none and so sorts below every
            // other number.
            const size_t first = seg.text.find_first_not_of('0');
            seg.digits = first == std::string::npos ? std::string() : seg.text.substr(first);
        }
        m_segments.push_back(std::move(seg));
        i = j;
    }
}

int CNaturalSortString::Compare(const CNaturalSortString& other) const
{
    // This side's flags alone choose the comparison, so both strings need the same flags; one with
    // flags 0 has no segments to offer.
    if (m_nFlags == 0)
        return Sign(strcasecmp(m_strText.GetString(), other.m_strText.GetString()));
    const size_t n = std::min(m_segments.size(), other.m_segments.size());
    for (size_t i = 0; i < n; ++i) {
        const SSegment& a = m_segments[i];
        const SSegment& b = other.m_segments[i];
        int r;
        if (a.number && b.number)
            // By value: a longer run without leading zeros is the larger number.
            r = a.digits.size() != b.digits.size() ? (a.digits.size() < b.digits.size() ? -1 : 1)
                                                   : a.digits.compare(b.digits);
        else if (m_nFlags & eCaseSensitive)
            r = a.text.compare(b.text);
        else
            r = strcasecmp(a.text.c_str(), b.text.c_str());
        if (r != 0)
            return Sign(r);
    }
    // All shared runs matched, so the text with more runs comes last: "Exhibit" before "Exhibit
    // 9". "A01" and "A1" give 0 here though operator== tells them apart.
    if (m_segments.size() == other.m_segments.size())
        return 0;
    return m_segments.size() < other.m_segments.size() ? -1 : 1;
}
