#pragma once
// How a PDF page is exported as an image file: TIFF or JPEG, the resolution stored in the file,
// the JPEG quality (25, 50, 100 or other), the colour mode (0 colour, 1 greyscale, 2 monochrome)
// and, for monochrome TIFF, the compression (0 CCITT Group 4, 1 LZW, 2 PackBits, other FreeImage's
// default). The caller fills it.
namespace QvImage {

class CPdfExportOptions {
public:
    int IsTiff() const { return m_bTiff; }
    int GetColorMode() const { return m_nColorMode; }
    int GetTiffCompression() const { return m_nTiffCompression; }
    int GetJpegQuality() const { return m_nJpegQuality; }

    int m_bTiff = 0;
    int m_nDPI = 300;
    int m_nJpegQuality = 100;
    int m_nColorMode = 0;
    int m_nTiffCompression = 0;
};

} // namespace QvImage
