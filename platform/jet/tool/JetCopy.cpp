// JetCopy -- <Jet file> <SQLite file>: copies every user table of a Jet database, opened
// read-only, into a new SQLite file. Exit 0 copied, 1 wrong arguments, 2 no Jet file, 3 a
// damaged Jet file, 4 the copy could not be written; one line on standard error says why.
#include "platform/jet/JetCopy.h"
#include "platform/jet/JetFile.h"
#include "platform/jet/JetSqliteCopy.h"
#include "platform/jet/tool/MdbTableReader.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
int Refuse(int code, const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    return code;
}
} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--") == 0)
        first = 2;
    if (argc - first != 2)
        return Refuse(jet::kExitUsage, "usage: JetCopy -- <Jet file> <SQLite file>");
    const std::string source = argv[first], target = argv[first + 1];
    // A damaged file must not make the reader take the machine's memory.
    const rlimit memory{rlim_t(4) << 30, rlim_t(4) << 30};
    setrlimit(RLIMIT_AS, &memory);

    const int version = jet::JetHeaderVersion(source);
    if (version < 0)
        return Refuse(jet::kExitNotJet, "The file " + source + " is no Jet database");
    struct stat st {};
    const unsigned page = jet::JetPageSize(version);
    if (stat(source.c_str(), &st) != 0 || st.st_size < static_cast<off_t>(2 * page) || st.st_size % page != 0)
        return Refuse(jet::kExitDamaged, "The Jet database " + source + " is truncated");

    jet::CMdbTableReader reader;
    std::string error;
    if (!reader.Open(source, error))
        return Refuse(jet::kExitDamaged, error);
    bool readFailed = false;
    if (!jet::CopyTablesToSqlite(reader, target, error, &readFailed))
        return Refuse(readFailed ? jet::kExitDamaged : jet::kExitWriteFailed, error);
    return jet::kExitCopied;
}
