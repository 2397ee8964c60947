// Database link files as anybody may have written them. Reading never fails; a link that reads
// as JET or MSSQL is written again, and its numbers and texts (converted location; catalog,
// user and password) read back the same whatever they hold.
#include "kestrindb/core/ZelDbLinkFile.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
using fuzzsupport::Check;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::InputFile("in.zxl", data, size);
    const std::string out = fuzzsupport::ScratchFolder() + "/out.zxl";
    CZelDbInit link;
    const int read = link.ReadLinkFile(path);
    Check(read == 0 || read == 1, "answer");
    Check(read == 0 || link.Provider != CZelDbInit::eNone, "provider");
    if (read == 0)
        return 0;
    Check(link.WriteLinkFile(out) == 1, "write");
    CZelDbInit back;
    Check(back.ReadLinkFile(out) == 1, "read back");
    Check(back.Provider == link.Provider && back.ProjectID == link.ProjectID && back.Create == link.Create &&
              back.Replicable == link.Replicable,
          "numbers");
    if (link.Provider == CZelDbInit::eMSSQL) {
        Check(back.ZxlLink == 0, "no ZxlLink in the MSSQL layout");
        Check(back.Catalog == link.Catalog && back.User == link.User && back.Pass == link.Pass, "texts");
    } else {
        Check(back.ZxlLink == link.ZxlLink, "ZxlLink");
        Check(back.ConvertedLocation == link.ConvertedLocation, "converted location");
    }
    return 0;
}
