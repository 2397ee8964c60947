#pragma once
// The image object: the view model over FreeImage. It opens a page-image file (the plug-ins make
// JBIG2, PDF and PEX files look like any other format), keeps one page as the current bitmap,
// switches pages, saves or appends the current page in another format, answers size and
// resolution questions, and gives raster and OCR views of the document. Failures are results,
// with the reason in the last message of the thread that failed.
#include "images/objects/CQvImage.h"

#include <string>

namespace QvImage {

class CQvImageFIImpl : public CQvImage {
public:
    explicit CQvImageFIImpl(bool bLimitedLoad);
    ~CQvImageFIImpl() override;

    using CQvImage::Load;
    using CQvImage::Save;

    // Frees what was open, then the current bitmap becomes a copy of the GDI bitmap.
    bool CreateFromHBITMAP(HBITMAP bitmap) override;
    int Load(const CString& path, const CString& cachePath, int nPage, PageViewPropertiesProviderPtr viewProperties,
             PageHilitesProviderPtr hilites) override;
    int Save(const CString& path, bool bJpegAdjust) override;
    int AppendPage(FIMULTIBITMAP* multiBitmap) override;
    int IsLoaded() override { return m_pDib != nullptr; }
    bool IsPDFDocument(const CString& path) override;
    Gdiplus::SizeF GetSize() override;
    Gdiplus::SizeF GetRes() override;
    Gdiplus::SizeF GetOriginalRes() override;
    const BITMAPINFOHEADER* GetBitmapInfoHeader() override;
    const BITMAPINFO* GetBitmapInfo() override;
    const void* GetBitmapBits() override;
    std::shared_ptr<Gdiplus::Bitmap> GetGdipBitmap() override { return m_spGdipBitmap; }
    CString GetRectText(const RECT& rect) override;
    bool CreateRtfFile(const CString& path) override;
    int SetNewPage(int nPage) override;
    // Only logs: the bitmap is not rotated.
    void PerformRotation(double dAngle) override;

    // With release, frees the open file's bitmaps first; then deletes the temporary PDF copy and
    // returns to no file. The PDF-check memo survives.
    void Init(int bRelease);
    FIBITMAP* GetFIBITMAP();
    FREE_IMAGE_FORMAT GetFormat() const { return static_cast<FREE_IMAGE_FORMAT>(m_fif); }
    const CString& GetOcrFile() const { return m_strOcrFile; }
    const CString& GetOcrGuid() const { return m_strOcrGuid; }
    const CString& GetTempFile() const { return m_strTempFile; }

    // FreeImage's message handler: the message becomes the thread's last message and goes to the
    // debug log.
    static void DLL_CALLCONV OutputMessage(FREE_IMAGE_FORMAT fif, const char* message);
    // ICO, TIFF and GIF, and the plug-ins' formats (JBIG2, PDF, PEX) up to the first that did not
    // register.
    static int IsMultiPage(FREE_IMAGE_FORMAT fif);
    // Both take the bitmap and answer it or its replacement; null on failure.
    static FIBITMAP* LimitTo24BitColor(FIBITMAP* bitmap);
    static FIBITMAP* MakeAcceptableForJPEG(FIBITMAP* bitmap);

    // The last message of FreeImage, a plug-in or this class, one per thread: a caller reads it on
    // the thread whose load or save failed.
    static thread_local CString s_strLastMessage;

    static void SetPDFSizeLimitEnabled(int enabled);
    static int IsPDFSizeLimitEnabled();
    static void SetPDFPageWasLimited(int limited);
    static int WasPDFPageLimited();
    static void SetPDFPageFullSize(int width, int height);
    static void GetPDFPageFullSize(int& width, int& height);

private:
    // A PEX file whose first page file is a PDF is opened as a temporary copy of that PDF; the
    // document's OCR file is found below the cache path.
    int CachePDF(const CString& path, const CString& cachePath);
    void SetDib(FIBITMAP* bitmap);
    void SetLastMessage(const std::string& text);

    int m_nImageType = 0;
    int m_fif = FIF_UNKNOWN;
    FIMULTIBITMAP* m_hMultiBitmap = nullptr;
    FIBITMAP* m_pDib = nullptr;
    CString m_strPdfCheckedPath;
    CString m_strTempFile;
    CString m_strOcrGuid;
    CString m_strOcrFile;
    int m_bPdfChecked = 0;
    std::shared_ptr<Gdiplus::Bitmap> m_spGdipBitmap;
};

} // namespace QvImage
