// Archives and compressed files come from outside (exhibit packages, downloads, copied cases).
// The first byte chooses the reader: a zip archive read entry by entry and whole, a zlib
// stream or a gzip file; the rest is the file.
#include "foundation/zip/CZipTempDir.h"
#include "foundation/zip/ZlibEngine.h"
#include "foundation/zip/ZlibEngineEx.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace QVFC;

namespace {
std::string g_folder;

using fuzzsupport::Check;

void ReadArchive(const uint8_t* data, size_t size)
{
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return;
    ZlibEngineEx engine;
    if (ZipHandle* zip = engine.OpenZipFile(f)) {
        const int count = engine.GetEntryCount(zip);
        for (int i = 0; i < count && i < 64; ++i) {
            if (const char* name = engine.GetEntryName(zip, i)) {
                (void)IsSafeZipEntryName(name);
                Check(engine.FindEntry(zip, name) >= 0, "an entry is not found by its own name");
            }
            (void)engine.GetEntrySize(zip, i);
            // Read in small pieces, as the streams over entries do; an entry that inflates
            // without end is cut off after 16 MiB.
            if (engine.OpenEntry(zip, i)) {
                unsigned char buffer[4096];
                size_t total = 0;
                int n;
                while ((n = engine.ReadEntry(buffer, sizeof buffer, zip)) > 0 && total < (16u << 20))
                    total += static_cast<size_t>(n);
                Check(engine.CloseEntry(zip) == 0, "an open entry does not close");
            }
            void* block = nullptr;
            uint32_t length = 0;
            if (engine.ExtractEntry(zip, i, &block, &length)) {
                Check(block != nullptr && length == engine.GetEntrySize(zip, i), "an extracted entry has another size than its record");
                std::free(block);
            }
        }
        Check(engine.CloseZip(zip) == 0, "the archive does not close with no entry open");
    }
    std::fclose(f);
}

// The file readers take paths: the input goes to a file of its own in the run's folder.
void ReadFile(bool gzip, const uint8_t* data, size_t size)
{
    const std::string in = g_folder + "/input";
    const std::string out = g_folder + "/output";
    FILE* f = std::fopen(in.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ZlibEngine engine;
    if (gzip)
        engine.GZIPdecompress(in.c_str(), out.c_str());
    else
        engine.Decompress(in.c_str(), out.c_str());
    ::unlink(out.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine reads its block size from the registry store: a store of the run's own.
    g_folder = fuzzsupport::ScratchFolder();
    ::setenv("TAVREL_HOME", g_folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 4) {
    case 1:
        ReadFile(false, data + 1, size - 1);
        break;
    case 2:
        ReadFile(true, data + 1, size - 1);
        break;
    default:
        ReadArchive(data + 1, size - 1);
        break;
    }
    return 0;
}
