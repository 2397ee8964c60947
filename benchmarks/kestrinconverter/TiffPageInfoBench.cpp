// The page count of a 2,000-page TIFF (bilevel PackBits pages at 300 dpi, written by libtiff in
// both byte orders) read by the converter's own directory walk, with every page's resolution and
// flags, beside libtiff opening the file and counting its directories (TIFFNumberOfDirectories).
// Prints the ratio per byte order at the end.
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/Timing.h"
#include "kestrinconverter/model/CTiffPageInfo.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace KestrinConv;

namespace {

constexpr int kPages = 2000;

std::map<std::string, double> g_seconds;

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

// The file of that byte order, written once; empty when libtiff could not write it.
const std::string& Prepared(bool bigEndian)
{
    static std::string paths[2];
    std::string& path = paths[bigEndian];
    if (!path.empty())
        return path;
    const std::string file = benchsupport::Folder().Path() + (bigEndian ? "/pages-mm.tif" : "/pages-ii.tif");
    Tiff tiff(TIFFOpen(file.c_str(), bigEndian ? "wb" : "wl"));
    if (!tiff)
        return path;
    const uint32_t width = 64, height = 8;
    const std::vector<uint8_t> row(width / 8, 0x0F);
    for (int p = 0; p < kPages; ++p) {
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(1));
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_PACKBITS));
        TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, height);
        TIFFSetField(tiff.get(), TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(tiff.get(), TIFFTAG_YRESOLUTION, 300.0f);
        TIFFSetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
        for (uint32_t y = 0; y < height; ++y)
            if (TIFFWriteScanline(tiff.get(), const_cast<uint8_t*>(row.data()), y, 0) != 1)
                return path;
        if (!TIFFWriteDirectory(tiff.get()))
            return path;
    }
    tiff.reset();
    path = file;
    return path;
}

void Count(benchmark::State& state, bool bigEndian, bool library)
{
    const std::string& path = Prepared(bigEndian);
    if (path.empty()) {
        state.SkipWithError("libtiff did not write the file");
        return;
    }
    // libtiff's warnings on the pages it is not asked to decode stay out of the timing.
    TIFFSetWarningHandler(nullptr);
    const double seconds = benchsupport::TimeIterations(state, [&] {
        if (library) {
            Tiff tiff(TIFFOpen(path.c_str(), "r"));
            return tiff && TIFFNumberOfDirectories(tiff.get()) == kPages;
        }
        const CTiffPageInfo info(path, false);
        return info.PageCount == kPages && info.Resolutions.back() == 300.0f && info.PackBitsBilevel.back() == 1;
    });
    state.SetItemsProcessed(state.iterations() * kPages);
    g_seconds[std::string(bigEndian ? "MM" : "II") + (library ? " libtiff" : " own")] = seconds;
}

void OwnWalk(benchmark::State& state, bool bigEndian) { Count(state, bigEndian, false); }
void Libtiff(benchmark::State& state, bool bigEndian) { Count(state, bigEndian, true); }

} // namespace

BENCHMARK_CAPTURE(OwnWalk, II, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libtiff, II, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OwnWalk, MM, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libtiff, MM, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        for (const char* order : {"II", "MM"}) {
            const std::string o = order;
            const auto own = g_seconds.find(o + " own"), lib = g_seconds.find(o + " libtiff");
            if (own != g_seconds.end() && lib != g_seconds.end() && lib->second > 0)
                std::printf("%s: CTiffPageInfo %.3f ms, TIFFNumberOfDirectories %.3f ms, ratio %.2f\n", order,
                            own->second * 1e3, lib->second * 1e3, own->second / lib->second);
        }
    });
}
