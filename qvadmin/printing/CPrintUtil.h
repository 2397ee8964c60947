#pragma once
// The drawing routines of one printed or previewed transcript page: conversions between the
// reference context (the printer, whose device units all geometry is given in) and the drawing
// context (the printer itself or a preview), header and footer rows, page numbers, borders and
// the shadow, the draft stamp, the custom watermark, stationery and images on a text baseline;
// and the text routines: lines written character by character with bold runs or colour
// highlights, the certificate signature search, non-speaker lines and page ranges. Every
// conversion multiplies by the drawing context's LOGPIXELS ÷ the reference's × s ÷ 2, none when
// both contexts are one; thicknesses and paddings are half-points (1/144 inch).
#include "platform/gdi/CDeviceContext.h"
#include "qvadmin/printing/CFontSpec.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBasePS;
class CTXFile;
class IHdrFtr;

// A run of characters inside a line: first and last (inclusive) index, a colour and a flag.
struct TextRun {
    int32_t first = 0;
    int32_t last = 0;
    gdi::COLORREF colour = 0;
    int32_t flag = 0;
};

// An image placed on a text baseline: its size, its kind (1 draws nothing) and its pixels
// (0xAARRGGBB, rows top down); a mask makes it a masked bitmap.
struct BaselineImage {
    int width = 0;
    int height = 0;
    int kind = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> mask;
};

// The stationery of a page: a picture (pixels) or an RTF text, at a position 1 to 6.
struct StationeryRecord {
    int kind = -1;  // 0 picture, 1 RTF
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::string rtf;
    int position = 1;
};

// Draws RTF stationery over the whole printable page (the RTF print handlers give it).
using RtfStationeryPrinter = void (*)(gdi::HDC draw, gdi::HDC reference, const std::string& rtf, const RECT& page,
                                      float s);

class CPrintUtil {
public:
    // ---- conversions and small helpers ----
    static int ConvertX(gdi::HDC draw, gdi::HDC reference, int length, float s);
    static int ConvertY(gdi::HDC draw, gdi::HDC reference, int length, float s);
    static int ConvertRect(gdi::HDC draw, gdi::HDC reference, RECT& r, float s);
    static void ScaleRect(RECT& r, double fx, double fy);
    static void LogRect(const char* label, const RECT& r);
    static int HundredthsToX(gdi::HDC dc, int value);
    static int HundredthsToY(gdi::HDC dc, int value);
    // Half-points in device units of the context, at least 1 for a value that is not 0.
    static int HalfPointsToX(gdi::HDC dc, int value);
    static int HalfPointsToY(gdi::HDC dc, int value);
    static void GetPreviewPageRect(gdi::HDC display, gdi::HDC printer, float s, RECT& rect, POINT& offsets);
    static void FillHorzBar(gdi::HDC draw, gdi::HDC reference, int left, int right, int top, int height,
                            gdi::COLORREF brush, float s);
    static void FillVertBar(gdi::HDC draw, gdi::HDC reference, int left, int top, int bottom, int width,
                            gdi::COLORREF brush, float s);
    static void FillRectScaled(gdi::HDC draw, gdi::HDC reference, const RECT& r, gdi::COLORREF brush, float s);
    static void DrawLine(gdi::HDC draw, gdi::HDC reference, int x1, int y1, int x2, int y2, float s);
    static void TruncateToWidth(gdi::HDC dc, const std::string& text, std::string& out, int width);
    static uint32_t PackBytes(int a, int b, int c, int d);
    static int ImageBottom(int y, int h);
    static int ImageTop(int y, int h);
    static int ImageOverhang(int y, int h);

    // ---- page decorations ----
    static void DrawPageDecorations(gdi::HDC draw, gdi::HDC reference, RECT& rect, float s, bool drawIt,
                                    bool numberPages, int pageNumber, const CBasePS& setup, bool fullSizePage,
                                    const IHdrFtr* hdrFtr, const std::string& rangeText, bool numbersInsideRows,
                                    int padding, bool separateFonts);
    static void DrawHdrFtrRow(gdi::HDC draw, gdi::HDC reference, RECT& rect, float s, int row, const CBasePS& setup,
                              const CFontSpec* spec, const IHdrFtr& hdrFtr, bool drawIt, bool truncate);
    static CFontSpecPtr MakeHdrFtrFontSpec(gdi::HDC draw, gdi::HDC reference, const RECT& rect, float s,
                                           const CBasePS& setup, const IHdrFtr& hdrFtr);
    // Answers the accepted size in points.
    static int FitHdrFtrFont(gdi::HDC draw, gdi::HDC reference, const RECT& rect, float s, gdi::HFONT& drawFont,
                             gdi::HFONT& referenceFont, const std::string& left, const std::string& centre,
                             const std::string& right, int size, bool bold, const std::string& face);
    static void TruncateHdrFtrTexts(gdi::HDC reference, std::string& left, std::string& centre, std::string& right,
                                    int width);
    static void DrawPageNumberWithFont(gdi::HDC draw, gdi::HDC reference, float s, const CBasePS& setup, RECT& rect,
                                       bool drawIt, int position, int number, const std::string& suffix, double size,
                                       bool keepReservation);
    static void DrawPageNumber(gdi::HDC draw, gdi::HDC reference, float s, const CBasePS& setup, RECT& rect,
                               bool drawIt, int position, int textHeight, bool withWord, int number,
                               const std::string& suffix, bool brackets, bool keepReservation);
    static std::string PageNumberLabel(bool withWord, int number, const std::string& suffix, bool brackets);
    static void CreateMatchedFont(gdi::HDC draw, gdi::HDC reference, double size, float s, bool bold,
                                  BYTE pitchAndFamily, const std::string& face, gdi::HFONT& referenceFont,
                                  gdi::HFONT& drawFont, bool italic = false, bool underline = false);

    // ---- borders, stamp, watermark, stationery, images ----
    static void DrawBordersAndStamp(gdi::HDC draw, gdi::HDC reference, const CBasePS& setup, RECT& rect, float s,
                                    bool drawIt, bool draft, bool consume);
    static void DrawBorderLines(gdi::HDC draw, gdi::HDC reference, const CBasePS& setup, RECT& rect, float s,
                                bool drawIt, bool consume, int tx, int ty);
    static void DrawStampText(gdi::HDC draw, gdi::HDC reference, const RECT& rect, float s);
    static void DrawCustomWatermark(gdi::HDC draw, gdi::HDC reference, const std::string& text, const RECT& rect,
                                    float s);
    static void DrawStationery(gdi::HDC draw, gdi::HDC reference, RECT& page, float s, bool drawIt,
                               const StationeryRecord& stationery, const RECT& area, int padding);
    static void SetRtfStationeryPrinter(RtfStationeryPrinter printer);
    static bool DrawBitmapAtBaseline(gdi::HDC draw, const BaselineImage& image, int x, int baseline, float s,
                                     bool fullSize, int pageTop, int rightLimit, int shiftLeft);
    static bool DrawTransparentImageAtBaseline(gdi::HDC draw, gdi::HDC reference, const BaselineImage& image, int x,
                                               int baseline, int widthHundredths, int heightHundredths, float s,
                                               bool black);
    static void DrawBitmapByColourRuns(gdi::HDC draw, const BaselineImage& image, const RECT& dest, bool black);

    // ---- text runs ----
    static std::optional<size_t> ContainsNoCase(const char* text, const char* word);
    static bool IsBlankText(const char* text);
    // The rectangle of `length` characters from (x, y) (leftward for a negative length), each
    // its width plus the spacing; stops where the run plus "..." would pass the clip width.
    static RECT MeasureRun(gdi::HDC reference, const int* widths, int x, int y, const std::string& text, int length,
                           double spacingPoints, int clipWidth, int textHeight);
    // Answers the x after the last character written (reference units).
    static int DrawCharacters(gdi::HDC draw, gdi::HDC reference, const int* widths, int x, int y, float s,
                              const std::string& text, int length, double spacingPoints, int clipWidth,
                              std::vector<int>* advances);
    static int DrawBoldRuns(gdi::HDC draw, gdi::HDC reference, const CFontSpec& normal, const CFontSpec& bold, int x,
                            int y, float s, const std::string& text, const std::vector<TextRun>& runs,
                            double spacingPoints, int clipWidth);
    // With `regions`, the highlights are collected by colour (for the caller to paint) instead
    // of filled at once.
    static int DrawColourRuns(gdi::HDC draw, gdi::HDC reference, const CFontSpec& font, int x, int y, float s,
                              const std::string& text, const std::vector<TextRun>& runs, double spacingPoints,
                              int clipWidth, std::map<gdi::COLORREF, std::vector<RECT>>* regions);

    // ---- text tests ----
    static void FindCertificateSignature(CTXFile& transcript, int& page, int& line, int& column);
    static void LoadNonSpeakerWordList();
    static void SetNonSpeakerWordList(std::vector<std::string> words);
    static const std::vector<std::string>& NonSpeakerWordList();
    static bool IsNonSpeakerLine(const std::string& line);
    static bool IsPageInRange(const std::string& rangeText, int page);
};
