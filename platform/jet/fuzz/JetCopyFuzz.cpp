// Any bytes as a Jet file: the copy answers a refusal or a copy, never a fault of ours, and a
// crash of the reader stays in its child. A refusal leaves no target; a copy is a SQLite file.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/jet/JetCopy.h"
#include "platform/jet/JetFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
using fuzzsupport::Check;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    jet::SetJetCopyProgram(JETCOPY_PROGRAM);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source = fuzzsupport::InputFile("in.mdb", data, size);
    const std::string target = fuzzsupport::ScratchFolder() + "/out.sqlite";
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
