#pragma once
// A drawing context over a cairo surface: a PDF or PostScript document streamed to a sink (a
// file, a print job), an image of the preview, or a reference context that only measures (the
// metrics of a printer or of a PDF target, nothing drawn). Device units are those of the
// metrics' resolution; (0, 0) is the printable area's corner, as on a printer.
#include "platform/gdi/CDeviceContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayout PangoLayout;

namespace gdi {

// Where a document's bytes go. Open is told the document name at StartDoc; Write gets the
// stream; Close is told whether the document was aborted, and answers whether it was kept.
class IDocumentSink {
public:
    virtual ~IDocumentSink() = default;
    virtual bool Open(const std::string& documentName) = 0;
    virtual bool Write(const unsigned char* data, size_t length) = 0;
    virtual bool Close(bool aborted) = 0;
};

// A sink that writes a file (made at StartDoc, removed on abort).
std::unique_ptr<IDocumentSink> MakeFileSink(const std::string& path);

class CCairoDC : public DeviceContext {
public:
    enum class Kind { Pdf, PostScript, Image, Information };

    // A document context (Pdf, PostScript) writing into the sink, page by page.
    static std::unique_ptr<CCairoDC> CreateDocument(Kind kind, const DeviceMetrics& metrics,
                                                    std::unique_ptr<IDocumentSink> sink);
    // A reference context with the metrics: measures, draws nothing, prints nothing.
    static std::unique_ptr<CCairoDC> CreateInformation(const DeviceMetrics& metrics);
    // An image of width × height pixels at the metrics' resolution, white at first; drawing's
    // (0, 0) lies at the device origin given.
    static std::unique_ptr<CCairoDC> CreateImage(const DeviceMetrics& metrics, int width, int height);

    ~CCairoDC() override;

    Kind GetKind() const { return m_kind; }
    int StartDoc(const std::string& documentName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;
    int PagesEnded() const { return m_pagesEnded; }

    // Image contexts: where device (0, 0) lies on the image, and the pixels (0xAARRGGBB, rows
    // top down, `ImageStride` bytes a row).
    void SetDeviceOrigin(double x, double y);
    const unsigned char* ImageData();
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    int ImageStride() const;
    void ClearImage(COLORREF colour);

protected:
    void DoFillRect(const RectD& r, COLORREF colour, double alpha) override;
    void DoLine(double x1, double y1, double x2, double y2, COLORREF colour, double width) override;
    void DoText(double x, double baseline, const std::string& text, const Font& font, double emSize,
                COLORREF colour, double alpha, const std::vector<double>& advances) override;
    void DoImage(const std::vector<uint32_t>& pixels, int width, int height, const RectD& dest, DWORD rop) override;
    void DoClipChanged() override;

private:
    CCairoDC(Kind kind, const DeviceMetrics& metrics);
    void BeginPageTransform();
    bool Drawing() const { return m_cr != nullptr && (m_kind == Kind::Image || m_inPage); }
    static int WriteToSink(void* closure, const unsigned char* data, unsigned int length);
    friend struct CairoWriter;

    Kind m_kind;
    std::unique_ptr<IDocumentSink> m_sink;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    PangoLayout* m_layout = nullptr;
    bool m_inDoc = false;
    bool m_inPage = false;
    bool m_writeFailed = false;
    int m_pagesEnded = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    double m_originX = 0;
    double m_originY = 0;
};

} // namespace gdi
