#pragma once
// The exhibit files of a 5.5x project as the tests need them: TIFF files of a number of pages
// written with libtiff, and other bytes under any name, in the project's exhibit folder (the
// link file's path with ".dir", then "Exhibits").
#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kestrinconvtest {

// The exhibit folder of the project whose link file is dudPath, created.
inline std::string MakeExhibitFolder(const std::string& dudPath)
{
    std::filesystem::path folder(dudPath);
    folder.replace_extension(".dir");
    folder /= "Exhibits";
    std::filesystem::create_directories(folder);
    return folder.string();
}

// A bilevel TIFF file of that many 16 × 4 pages; false when libtiff cannot write it.
inline bool WriteTiffPages(const std::string& path, int pages)
{
    struct Closer {
        void operator()(TIFF* t) const { TIFFClose(t); }
    };
    std::unique_ptr<TIFF, Closer> tiff(TIFFOpen(path.c_str(), "wl"));
    if (!tiff)
        return false;
    const uint32_t width = 16, height = 4;
    std::vector<uint8_t> row(width / 8, 0x5A);
    for (int page = 0; page < pages; ++page) {
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(1));
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_PACKBITS));
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, height);
        for (uint32_t y = 0; y < height; ++y)
            if (TIFFWriteScanline(tiff.get(), row.data(), y, 0) != 1)
                return false;
        if (!TIFFWriteDirectory(tiff.get()))
            return false;
    }
    return true;
}

// Any bytes under a name (a file named .tif that is no TIFF file, a PDF).
inline bool WriteExhibitBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace kestrinconvtest
