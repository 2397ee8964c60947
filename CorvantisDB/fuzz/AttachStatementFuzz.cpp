// Attach statements reach the server utilities as text (logged and replayed by the tools), and
// the one FormatAttachIfMissingSql makes is read back for its database name and file so that
// the engine attaches them instead of running T-SQL. Whatever the reader takes from a text,
// formatting it again gives a statement that reads as the same name and file; and the text made
// from a name and a file reads back as them. The input is a statement, or (after a zero byte
// splitting it) a name and a file.
#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
using fuzzsupport::Check;

void RoundTrip(const std::string& name, const std::string& file)
{
    CSQLServerUtils utils;
    const std::string statement = utils.FormatAttachIfMissingSql(file.c_str(), name.c_str()).str();
    std::string readName, readFile;
    Check(ReadAttachIfMissingSql(statement, readName, readFile), "a formatted statement does not read back:", statement);
    Check(readName == name && readFile == file, "a formatted statement reads as another name or file:", statement);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    if (zero != std::string::npos) {
        const std::string file = input.substr(zero + 1);
        if (file.find('\0') == std::string::npos)
            RoundTrip(input.substr(0, zero), file);
        return 0;
    }
    std::string name, file;
    if (ReadAttachIfMissingSql(input, name, file) && name.find('\0') == std::string::npos &&
        file.find('\0') == std::string::npos)
        RoundTrip(name, file);
    return 0;
}
