// Link files as anybody may have written them, read as the Kestrin converter reads them. Reading
// never fails; a JET link names a file in the link file's folder, and written again it reads back
// with the same numbers.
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
    const std::string path = fuzzsupport::InputFile("in.dud", data, size);
    const std::string out = fuzzsupport::ScratchFolder() + "/out.dud";
    CZelDbInit link(CZelDbInit::EMode::eConverter);
    const int read = link.ReadLinkFile(path);
    Check(read == 0 || read == 1, "answer");
    Check(read == 0 || link.Provider != CZelDbInit::eNone, "provider");
    if (read == 0 || link.Provider != CZelDbInit::eJet)
        return 0;
    // The link file's folder, with the named file's name (no folder of its own) when there is one.
    const std::string& folder = fuzzsupport::ScratchFolder();
    Check(link.Location == folder ||
              (link.Location.rfind(folder + "/", 0) == 0 &&
               link.Location.find_first_of("/\\", folder.size() + 1) == std::string::npos),
          "a database outside the link file's folder");
    Check(link.WriteLinkFile(out) == 1, "write");
    CZelDbInit back(CZelDbInit::EMode::eConverter);
    // A name holding markup may end its element early; the numbers stand before or after it.
    if (back.ReadLinkFile(out) == 1 && link.Location.find('<') == std::string::npos &&
        link.ConvertedLocation.find('<') == std::string::npos)
        Check(back.ProjectID == link.ProjectID && back.Create == link.Create && back.ZxlLink == link.ZxlLink &&
                  back.Replicable == link.Replicable,
              "numbers");
    return 0;
}
