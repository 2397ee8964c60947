// The issue caches of an annotation row over arbitrary texts: the bytes up to the first NUL are
// the names text, the rest the numbers text. Unpacking yields one name per separator; what packs
// stays below the limit on both texts and unpacks to the same lists, which pack to the same
// texts again.
#include "kestrinconverter/tables/CAnnotationCacheRecord.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace KestrinConv;

namespace {

using fuzzsupport::Check;

size_t Separators(const std::string& text)
{
    size_t count = 0;
    for (size_t at = text.find(kIssueCacheSeparator); at != std::string::npos;
         at = text.find(kIssueCacheSeparator, at + g_issueCacheSeparatorLength))
        ++count;
    return count;
}

bool EndsWithSeparator(const std::string& text)
{
    return text.size() >= g_issueCacheSeparatorLength &&
           text.compare(text.size() - g_issueCacheSeparatorLength, g_issueCacheSeparatorLength,
                        kIssueCacheSeparator) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\0');
    const std::string names = all.substr(0, cut);
    const std::string numbers = cut == std::string::npos ? std::string() : all.substr(cut + 1);

    CAnnotationCacheRecord record;
    record.Unpack(names, numbers);
    Check(record.Names.size() == Separators(names), "a name for each separator");
    Check(record.Values.size() == Separators(numbers), "a value for each separator");
    for (const std::string& name : record.Names)
        Check(name.find(kIssueCacheSeparator) == std::string::npos, "a name holds the separator");

    std::string packedNames, packedNumbers;
    record.Pack(packedNames, packedNumbers);
    Check(packedNames.size() < kIssueCacheLimit && packedNumbers.size() < kIssueCacheLimit, "a text over the limit");
    Check(Separators(packedNames) == Separators(packedNumbers), "the texts' pairs differ in number");
    Check(packedNames.empty() || EndsWithSeparator(packedNames), "the names do not end with the separator");
    Check(packedNumbers.empty() || EndsWithSeparator(packedNumbers), "the numbers do not end with the separator");

    CAnnotationCacheRecord again;
    again.Unpack(packedNames, packedNumbers);
    Check(again.Names.size() == again.Values.size(), "packed texts unpack to lists of different lengths");
    std::string namesAgain, numbersAgain;
    again.Pack(namesAgain, numbersAgain);
    Check(namesAgain == packedNames && numbersAgain == packedNumbers, "packed texts change when packed again");
    return 0;
}
