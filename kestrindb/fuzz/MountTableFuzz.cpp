// The kernel's mount table as the project settings read it: any text parses into whole entries,
// and a path is either placed with a server named or told to be on this computer.
#include "kestrindb/core/CNetProjectMgr.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
using fuzzsupport::Check;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const SMountEntry& entry : ParseMountTable(text))
        Check(!entry.device.empty() && !entry.type.empty(), "an entry without its fields");
    static CNetProjectMgr manager("Software\\MountTableFuzz");
    manager.SetMountTable(fuzzsupport::InputFile("mounts", data, size));
    for (const char* path : {"/", "/mnt/share/case.qvs", "/home/a b/case.qvs", "relative/case.qvs"}) {
        std::string server;
        if (manager.IsPathOnThisComputer(path, server))
            Check(!server.empty(), "on this computer without its name");
    }
    return 0;
}
