// The embedded server's catalog list is a file in its folder, which anyone with access to the
// folder can edit. A list the reader accepts is one the writer can write back unchanged: every
// change to the list rewrites it whole, so an entry read but refused on writing would block
// every later create, attach, detach and drop. What is written reads as the same entries.
#include "platform/ado/AdoError.h"
#include "platform/ado/sqlite/EmbeddedServer.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr const char* kFolder = "/srv/tavrel/data";

using fuzzsupport::Check;

bool Same(const std::vector<ado::CatalogEntry>& a, const std::vector<ado::CatalogEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].file != b[i].file)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ado::CatalogEntry> entries;
    try {
        entries = ado::ParseCatalogList(text, kFolder);
    } catch (const ado::ComError&) {
        return 0;
    }
    for (const ado::CatalogEntry& e : entries)
        Check(!e.name.empty() && !e.file.empty() && e.file.front() == '/', "an entry without a name or an absolute file:",
              text);
    std::string written;
    try {
        written = ado::FormatCatalogList(entries, kFolder);
    } catch (const ado::ComError& e) {
        Check(false, "a list that was read cannot be written back:", e.Description() + "\n" + text);
    }
    std::vector<ado::CatalogEntry> again;
    try {
        again = ado::ParseCatalogList(written, kFolder);
    } catch (const ado::ComError&) {
        Check(false, "the written list cannot be read:", written);
    }
    Check(Same(entries, again), "the written list reads as other entries:", written);
    Check(ado::FormatCatalogList(again, kFolder) == written, "writing the list twice gives two texts:", written);
    return 0;
}
