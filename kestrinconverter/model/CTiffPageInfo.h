#pragma once
// The pages of a TIFF exhibit file, read from its header and its chain of image file directories
// without an imaging library: the page count and, per page, the horizontal resolution in dots
// per inch, whether the page is bilevel, and whether it is bilevel WhiteIsZero packed with
// PackBits. Nothing is reported as an error: a file that cannot be read has no pages, and a
// chain broken by a short read ends where it breaks.
#include <cstdint>
#include <string>
#include <vector>

namespace KestrinConv {

class CTiffPageInfo {
public:
    // Longest path taken, in characters; a longer one is not opened (no pages).
    static constexpr size_t kMaxPath = 259;

    // Reads the file at once. A drive letter followed by a doubled backslash counts as one; a
    // Windows-form path reaches the file through the process's path map. In first-page mode only
    // the first directory is read, and HasMorePages tells whether another follows.
    CTiffPageInfo(const std::string& path, bool firstPageOnly);

    std::vector<float> Resolutions;
    // Per page: 1 when BitsPerSample is 1, PhotometricInterpretation 0 and Compression 32773.
    std::vector<uint8_t> PackBitsBilevel;
    // Per page: 1 when BitsPerSample is 1.
    std::vector<uint8_t> Bilevel;
    int32_t PageCount = 0;
    // Of the last directory read; a directory without the tag keeps the value before it.
    int32_t Photometric = 0;
    int32_t BitsPerSample = 1;
    int32_t Compression = 0;
    uint8_t HasMorePages = 0;
    // The file does not start with "II" or "MM".
    uint8_t NotTiff = 0;

private:
    void Read(const std::string& osPath, bool firstPageOnly);
};

} // namespace KestrinConv
