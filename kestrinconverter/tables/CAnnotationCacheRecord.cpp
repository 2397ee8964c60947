#include "kestrinconverter/tables/CAnnotationCacheRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace KestrinConv {

const char* const kIssueCacheSeparator = "#|$";
const size_t g_issueCacheSeparatorLength = std::strlen(kIssueCacheSeparator);

namespace {

// The pieces of a cache text, each ended by the separator; what follows the last one is no item.
std::vector<std::string> SplitCache(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(kIssueCacheSeparator); at != std::string::npos;
         at = text.find(kIssueCacheSeparator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + g_issueCacheSeparatorLength;
    }
    return pieces;
}

// The leading decimal number of a piece, 0 when it has none; values beyond 32 bits are cut to
// the nearest end of the range.
int32_t LeadingNumber(const std::string& piece)
{
    errno = 0;
    const long long value = std::strtoll(piece.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

void CAnnotationCacheRecord::AddIssue(const std::string& name, int32_t value)
{
    Names.push_back(name);
    Values.push_back(value);
}

void CAnnotationCacheRecord::Clear()
{
    RowId = 0;
    Names.clear();
    Values.clear();
}

void CAnnotationCacheRecord::Pack(std::string& names, std::string& numbers) const
{
    names.clear();
    numbers.clear();
    const size_t count = std::min(Names.size(), Values.size());
    for (size_t i = 0; i < count; ++i) {
        const std::string number = std::to_string(Values[i]);
        if (names.size() + Names[i].size() + g_issueCacheSeparatorLength >= kIssueCacheLimit ||
            numbers.size() + number.size() + g_issueCacheSeparatorLength >= kIssueCacheLimit)
            continue;
        names += Names[i];
        names += kIssueCacheSeparator;
        numbers += number;
        numbers += kIssueCacheSeparator;
    }
}

void CAnnotationCacheRecord::Unpack(const std::string& names, const std::string& numbers)
{
    Names = SplitCache(names);
    Values.clear();
    for (const std::string& piece : SplitCache(numbers))
        Values.push_back(LeadingNumber(piece));
}

} // namespace KestrinConv
