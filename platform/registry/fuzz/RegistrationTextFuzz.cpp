// Registration files come from installers, support staff and other machines. Whatever the
// text, importing it either refuses it or applies it; what is then exported imports again
// and exports the same.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/registry/WinReg.h"
#include "platform/registry/RegTree.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
const HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG};

using fuzzsupport::Check;

// Every input starts from an empty store.
void EmptyStore()
{
    for (HKEY root : kRoots)
        ::unlink(RegHiveFilePath(root).c_str());
}

std::string ExportAll()
{
    std::string all;
    for (HKEY root : kRoots) {
        std::string text;
        if (RegExportText(root, "", text) == ERROR_SUCCESS)
            all += text;
    }
    return all;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A store of the run's own, in memory where the machine has it.
    if (::access("/dev/shm", W_OK) == 0)
        ::setenv("TMPDIR", "/dev/shm", 1);
    ::setenv("TAVREL_HOME", fuzzsupport::ScratchFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tavrel::reg::TextKey> keys;
    std::string why;
    const bool parses = tavrel::reg::ParseText(text, keys, why);

    EmptyStore();
    std::string error;
    const LONG rc = RegImportText(text, &error);
    if (!parses)
        Check(rc != ERROR_SUCCESS, "a text that does not parse is imported");
    if (rc != ERROR_SUCCESS) {
        Check(!error.empty(), "a refused import gives no reason");
        EmptyStore();
        return 0;
    }

    // Each hive's export on its own, since one import text holds one signature line.
    std::vector<std::string> exported;
    for (HKEY root : kRoots) {
        std::string hive;
        if (RegExportText(root, "", hive) == ERROR_SUCCESS)
            exported.push_back(hive);
    }
    const std::string first = ExportAll();
    EmptyStore();
    for (const std::string& hive : exported)
        Check(RegImportText(hive, &error) == ERROR_SUCCESS, ("exported text does not import again: " + error).c_str(), hive);
    Check(ExportAll() == first, "exported text imports to another tree", first);
    EmptyStore();
    return 0;
}
