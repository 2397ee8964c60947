#pragma once
// A drawing context of our own in the shape of a GDI device context: device capabilities,
// the selected font, text colour, background and alignment modes, the mapping modes the printing
// code uses (MM_TEXT and MM_ISOTROPIC with window and viewport extents and origins), clipping by
// rectangles, text, rectangles, lines, alpha text and images, and the document calls of a
// printer context. The base class keeps the state and the mapping; a backend draws in device
// units (CCairoDC over cairo surfaces, CRecordingDC for tests).
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace gdi {

// The geometry of a context: resolution, printable area, paper and the unprintable border.
struct DeviceMetrics {
    int logPixelsX = 96;
    int logPixelsY = 96;
    int horzRes = 816;        // printable width, device units
    int vertRes = 1056;       // printable height
    int physicalWidth = 816;  // paper
    int physicalHeight = 1056;
    int physicalOffsetX = 0;  // unprintable border at the left and top
    int physicalOffsetY = 0;

    // A printer page: paper size in inches, a border in inches on every side, at a resolution.
    static DeviceMetrics ForPaper(double widthInches, double heightInches, int dpi, double borderInches);
};

struct RectD {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class DeviceContext {
public:
    explicit DeviceContext(const DeviceMetrics& metrics);
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    virtual ~DeviceContext();

    virtual int GetDeviceCaps(int index) const;
    const DeviceMetrics& Metrics() const { return m_metrics; }

    // ---- state ----
    HFONT SelectFont(HFONT font);
    const HFONT& GetCurrentFont() const { return m_state.font; }
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_state.textColour; }
    COLORREF SetBkColor(COLORREF colour);
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_state.textAlign; }
    COLORREF SetPenColor(COLORREF colour);
    // Saves the whole state (font, colours, modes, mapping, clip, position); RestoreDC(-1) the last.
    int SaveDC();
    bool RestoreDC(int saved);

    // ---- mapping ----
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    bool SetWindowExtEx(int cx, int cy, SIZE* old = nullptr);
    bool SetViewportExtEx(int cx, int cy, SIZE* old = nullptr);
    bool SetWindowOrgEx(int x, int y, POINT* old = nullptr);
    bool SetViewportOrgEx(int x, int y, POINT* old = nullptr);
    SIZE GetWindowExt() const { return m_state.windowExt; }
    SIZE GetViewportExt() const { return m_state.viewportExt; }
    POINT GetWindowOrg() const { return m_state.windowOrg; }
    POINT GetViewportOrg() const { return m_state.viewportOrg; }
    POINT LPtoDP(POINT pt) const;
    double ScaleX() const;
    double ScaleY() const;

    // ---- clipping (rectangles in logical units) ----
    void IntersectClipRect(const RECT& r);
    void ExcludeClipRect(const RECT& r);
    void SelectClipRect(const RECT* r);  // none: no clipping

    // ---- text ----
    bool GetTextMetrics(TEXTMETRICA& tm) const;
    bool GetCharWidth(UINT first, UINT last, int* widths) const;
    // ABC widths exist for outline faces only: false for a bitmap face.
    virtual bool GetCharABCWidthsFloat(UINT first, UINT last) const;
    SIZE GetTextExtentPoint(const char* text, int length) const;
    bool TextOut(int x, int y, const char* text, int length);
    // With advances: each character moves the pen by its entry (logical units).
    bool ExtTextOut(int x, int y, UINT options, const RECT* clip, const char* text, int length, const int* advances);
    // Single-line placement within the rectangle (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM);
    // DT_CALCRECT only measures. Answers the text height.
    int DrawText(const char* text, int length, RECT& r, UINT flags);

    // ---- shapes ----
    void FillRect(const RECT& r, COLORREF brush);
    bool MoveToEx(int x, int y, POINT* old = nullptr);
    bool LineTo(int x, int y);
    // Text in a colour with alpha (0xAARRGGBB) at logical (x, y), top-left aligned.
    void DrawStringAlpha(const std::string& text, const HFONT& font, double x, double y, uint32_t argb);
    // An image of 0xAARRGGBB pixels (rows top down) stretched into the logical rectangle.
    void StretchImage(const std::vector<uint32_t>& pixels, int width, int height, const RECT& dest, DWORD rop);

    // ---- document (printer contexts) ----
    // Each answers > 0 on success, <= 0 on failure, as the spooler calls do.
    virtual int StartDoc(const std::string& documentName);
    virtual int StartPage();
    virtual int EndPage();
    virtual int EndDoc();
    virtual int AbortDoc();
    // ResetDC with a new orientation: the page's width and height trade places.
    virtual bool SetOrientation(bool portrait);
    bool IsPortrait() const { return m_metrics.physicalHeight >= m_metrics.physicalWidth; }

protected:
    // Backends draw in device units of the printable area.
    virtual void DoFillRect(const RectD& r, COLORREF colour, double alpha) = 0;
    virtual void DoLine(double x1, double y1, double x2, double y2, COLORREF colour, double width) = 0;
    // Text with its baseline at y, each character's advance in `advances` (device units).
    virtual void DoText(double x, double baseline, const std::string& text, const Font& font, double emSize,
                        COLORREF colour, double alpha, const std::vector<double>& advances) = 0;
    virtual void DoImage(const std::vector<uint32_t>& pixels, int width, int height, const RectD& dest, DWORD rop) = 0;
    // The clip changed (ClipRect, ExcludedRects).
    virtual void DoClipChanged() {}
    // Metrics of a font at an em size; the recording context answers fixed ones.
    virtual const FontMetrics& FontMetricsAt(const Font& font, double emSize) const;
    virtual double MeasureWidth(const Font& font, double emSize, const std::string& text) const;

    const std::optional<RectD>& ClipRect() const { return m_state.clip; }
    const std::vector<RectD>& ExcludedRects() const { return m_state.excluded; }
    double EmSize() const;
    RectD ToDevice(const RECT& r) const;

    DeviceMetrics m_metrics;

private:
    struct State {
        HFONT font;
        COLORREF textColour = RGB(0, 0, 0);
        COLORREF bkColour = RGB(255, 255, 255);
        COLORREF penColour = RGB(0, 0, 0);
        int bkMode = OPAQUE;
        UINT textAlign = TA_LEFT | TA_TOP;
        int mapMode = MM_TEXT;
        SIZE windowExt{1, 1};
        SIZE viewportExt{1, 1};
        POINT windowOrg;
        POINT viewportOrg;
        std::optional<RectD> clip;
        std::vector<RectD> excluded;
        POINT position;
    };
    void TextAt(double x, double y, const std::string& text, const std::vector<double>& advances);
    State m_state;
    std::vector<State> m_saved;
};

using HDC = DeviceContext*;

} // namespace gdi
