// Stand-ins of the KestrinConverter library for the binding's and the conversion's tests. Every
// load and call is appended to the file KESTRIN_TEST_LOG names. Built once with the export
// (Convert copies the source's database into the target as version 7.0 would be, see below) and
// once without it (KESTRIN_TEST_NO_EXPORT).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void Log(const std::string& line)
{
    if (const char* path = std::getenv("KESTRIN_TEST_LOG"))
        std::ofstream(path, std::ios::app) << line << "\n";
}

__attribute__((constructor)) void Loaded() { Log("load"); }

} // namespace

#ifndef KESTRIN_TEST_NO_EXPORT
// Converts by copying: the project that KESTRIN_TEST_CONVERTED names (a link file already in the
// newer layout, prepared by the test) is copied to target, with the database KESTRIN_TEST_CONVERTED_DB
// names beside it, so the conversion reads a real
// project afterwards. Refuses every version but the two old ones, as the library does, and fails
// when KESTRIN_TEST_FAIL is set.
extern "C" bool Convert(void* parent, uint32_t version, const char* source, const char* target)
{
    std::ostringstream line;
    line << "convert " << (parent ? "parent" : "none") << " " << std::hex << version << " " << source << " " << target;
    Log(line.str());
    if (version != 0x40000 && version != 0x80000)
        return false;
    if (std::getenv("KESTRIN_TEST_FAIL"))
        return false;
    const char* converted = std::getenv("KESTRIN_TEST_CONVERTED");
    if (!converted)
        return true;
    auto copy = [](const std::string& from, const std::string& to) {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(to, std::ios::binary);
        out << in.rdbuf();
        return static_cast<bool>(in) && static_cast<bool>(out);
    };
    if (!copy(converted, target))
        return false;
    // The link file names its database by file name, beside it: the database goes along.
    if (const char* database = std::getenv("KESTRIN_TEST_CONVERTED_DB")) {
        const std::string to(target);
        const std::string folder = to.substr(0, to.find_last_of('/') + 1);
        const std::string from(database);
        return copy(from, folder + from.substr(from.find_last_of('/') + 1));
    }
    return true;
}
#else
extern "C" bool ConvertProject(void*, uint32_t, const char*, const char*) { return true; }
#endif
