// Any bytes as a Jet file: the copy answers a refusal or a copy, never a fault of ours, and a
// crash of the reader stays in its child. A refusal leaves no target; a copy is a SQLite file.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/jet/JetCopy.h"
#include "platform/jet/JetFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
using fuzzsupport::Check;

const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string made = fuzzsupport::ScratchFolder();
        jet::SetJetCopyProgram(JETCOPY_PROGRAM);
        return std::string(made);
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source = Folder() + "/in.mdb", target = Folder() + "/out.sqlite";
    std::ofstream(source, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ::unlink(target.c_str());
    std::string error;
    const jet::CopyResult result = jet::CopyJetToSqlite(source, target, error, 20000);
    if (result == jet::CopyResult::Copied) {
        Check(jet::SniffFile(target) == jet::FileKind::Sqlite, "a copy that is no SQLite file");
    } else {
        Check(!error.empty(), "a refusal without a reason");
        Check(access(target.c_str(), F_OK) != 0, "a refusal left its target");
    }
    ::unlink(target.c_str());
    return 0;
}
