// SQLite orders its indexes by the collations of their columns, and a database file's texts
// come from anyone who can write the file: an order that is not consistent (a < b < c but
// c < a, or equal texts that order differently against a third) would make the engine's
// indexes miss rows. The input is three texts separated by new lines; each collation must
// order them consistently.
#include "platform/ado/sqlite/ValueCollations.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Compare = int (*)(const char*, size_t, const char*, size_t);

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

void Check(bool ok, const char* collation, const char* what, const std::string (&t)[3])
{
    if (!ok)
        fuzzsupport::Fail((std::string(collation) + ": " + what).c_str(),
                          "[" + t[0] + "]\n[" + t[1] + "]\n[" + t[2] + "]");
}

void CheckOrder(Compare compare, const char* collation, const std::string (&t)[3])
{
    auto c = [&](int i, int j) { return Sign(compare(t[i].data(), t[i].size(), t[j].data(), t[j].size())); };
    for (int i = 0; i < 3; ++i) {
        Check(c(i, i) == 0, collation, "a text differs from itself", t);
        for (int j = 0; j < 3; ++j) {
            Check(c(i, j) == -c(j, i), collation, "the order is not antisymmetric", t);
            for (int k = 0; k < 3; ++k) {
                if (c(i, j) <= 0 && c(j, k) <= 0)
                    Check(c(i, k) <= 0, collation, "the order is not transitive", t);
                if (c(i, j) == 0)
                    Check(c(i, k) == c(j, k), collation, "equal texts order differently", t);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string t[3];
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = i < 2 ? input.find('\n', at) : std::string::npos;
        t[i] = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? input.size() : end + 1;
    }
    CheckOrder(ado::CompareDecimalText, "TAVREL_DECIMAL", t);
    CheckOrder(ado::CompareGuidText, "TAVREL_GUID", t);
    return 0;
}
