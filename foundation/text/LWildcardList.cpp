#include "foundation/text/LWildcardList.h"

#include <cstring>

namespace QVFC {

LWildcardList::LWildcardList(const LString& patterns, int32_t caseSensitive) : m_caseSensitive(caseSensitive)
{
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        if (end > start) {
            LString piece(patterns, start, end - start);
            m_patterns.push_back(piece);
            m_lowerPatterns.push_back(piece.MakeLower());
        }
        start = end + 1;
    }
}

bool LWildcardList::Matches(const LString& name) const
{
    if (m_caseSensitive) {
        for (const auto& p : m_patterns)
            if (MatchPattern(p.c_str(), name.c_str()))
                return true;
        return false;
    }
    LString lower(name);
    lower.MakeLower();
    for (const auto& p : m_lowerPatterns)
        if (MatchPattern(p.c_str(), lower.c_str()))
            return true;
    return false;
}

bool LWildcardList::MatchPattern(const char* pattern, const char* name)
{
    if (std::strlen(name) < std::strlen(pattern))
        return false;
    if (std::strcmp(pattern, "*") == 0 || std::strcmp(pattern, "*.*") == 0)
        return true;
    const char* p = pattern;
    const char* n = name;
    while (*p && *p != '*') {
        if (*p != '?' && *p != *n)
            return false;
        ++p;
        ++n;
    }
    if (!*p)
        return !*n;
    // At a '*': runs of stars count as one.
    while (*p == '*')
        ++p;
    if (!*p)
        return true;
    // The rest of the pattern is tried at every place of the name where its first character
    // can stand; a '?' can stand anywhere.
    for (const char* at = n; *at; ++at)
        if ((*p == '?' || *at == *p) && MatchPattern(p, at))
            return true;
    return false;
}

} // namespace QVFC
