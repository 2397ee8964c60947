#pragma once
// The two issue caches of an annotation: IssueSortCache holds the names of its issues,
// IssueColorCache their colour values in decimal, each item followed by "#|$"; both texts stay
// below 254 characters, a pair that does not fit being left out of both. The record holds them
// unpacked as two parallel lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KestrinConv {

// The separator after every cached item, and its length (worked out once at start).
extern const char* const kIssueCacheSeparator;
extern const size_t g_issueCacheSeparatorLength;
// Each cache text is shorter than this.
constexpr size_t kIssueCacheLimit = 254;

class CAnnotationCacheRecord {
public:
    void AddIssue(const std::string& name, int32_t value);
    void Clear();
    // The pairs that fit, in list order.
    void Pack(std::string& names, std::string& numbers) const;
    // Every piece before a separator; a number is its leading decimal digits (sign included).
    void Unpack(const std::string& names, const std::string& numbers);

    uint32_t RowId = 0;
    std::vector<std::string> Names;
    std::vector<int32_t> Values;
};

} // namespace KestrinConv
