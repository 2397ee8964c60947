#pragma once
// A list of file-name patterns given as one semicolon-separated text ("*.doc;*.txt"), matched
// with "*" and "?".
#include "foundation/text/LString.h"

#include <cstdint>
#include <vector>

namespace QVFC {

class LWildcardList {
public:
    // caseSensitive 0 (what callers use) matches lower-cased names against lower-cased patterns.
    explicit LWildcardList(const LString& patterns, int32_t caseSensitive = 0);

    bool Matches(const LString& name) const;
    // One pattern against one name. A name shorter than the pattern never matches, so "abc*"
    // does not match "abc" and "*.*" matches "readme" but not "ab".
    static bool MatchPattern(const char* pattern, const char* name);

    const std::vector<LString>& Patterns() const { return m_patterns; }

private:
    std::vector<LString> m_patterns;
    std::vector<LString> m_lowerPatterns;
    int32_t m_caseSensitive;
};

} // namespace QVFC
