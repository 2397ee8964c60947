#pragma once
// RTF printing: CRTFPrintHandler prints RTF text held in memory (covers and stationery), and
// CRTFPrintHandler2 an RTF file, both page by page through the hidden rich-edit control's
// format range. The text and the name are copied, so the caller's buffers may go.
#include "platform/richedit/CRichEditControl.h"
#include "qvadmin/printing/CPreviewHandler.h"

#include <string>
#include <vector>

class CRTFPrintHandler : public CPreviewHandler {
public:
    CRTFPrintHandler(CBasePS* fullSize, CBasePS* wordIndex, CBasePS* dictionary, CBasePS* coverPage, bool body,
                     bool richEdit20 = true);
    ~CRTFPrintHandler() override;

    void SetText(const char* rtf, long length, bool singlePage, int printSetupKind, const char* name);
    void SetPageRect(const RECT& rect) { m_pageRect = rect; }

    int GetPrintSetupKind() const override { return m_printSetupKind; }
    void SetZoom(double zoom) override { m_zoom = zoom; }
    const char* GetDocumentName() const override;
    double GetPrinterResolution() const override { return m_printerResolution; }
    int PaginateContexts(gdi::HDC screen, gdi::HDC printer) override;
    int Paginate(void* window, gdi::HDC screen, gdi::HDC printer, bool duplexActive) override;
    bool DrawPage(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, bool backSide) override;
    int GetLastPageNumber(int) const override { return m_pageCount; }

    virtual bool DrawRtf(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, const RECT& rect,
                         bool singlePass);
    virtual bool DrawStationeryRtf(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, const RECT& rect);
    virtual int DrawMultiPageRtf(gdi::HDC reference, gdi::HDC draw, int pageWanted, double zoom, const RECT& rect,
                                 bool measure);
    virtual void HookUnset() {}
    virtual void AfterPage(const RECT&, double, double) {}
    virtual void AfterPass() {}

    int PageCount() const { return m_pageCount; }
    const std::vector<int32_t>& PageStarts() const { return m_pageStarts; }
    bool IsFinished() const { return m_finished; }
    // The viewport factor of the last drawing (1 on one context).
    double LastViewportFactor() const { return m_lastFactor; }

protected:
    // Streams the RTF into the control; false (logged) on a streaming error.
    virtual bool Stream(richedit::CRichEditControl& control);
    bool DrawOne(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, const RECT& rect, bool singlePass,
                 double fx, double fy, POINT logicalOrigin);
    int MultiPage(gdi::HDC reference, gdi::HDC draw, int pageWanted, double zoom, const RECT& rect, bool measure,
                  int pageLimit);

    std::string m_rtf;
    std::string m_name;
    bool m_body;
    bool m_richEdit20;
    bool m_singlePage = false;
    bool m_measuring = false;
    bool m_morePages = false;
    bool m_finished = false;
    std::vector<int32_t> m_pageStarts;
    int m_pageCount = 0;
    double m_zoom = 2.0;
    RECT m_pageRect{};
    RECT m_printRect{};
    double m_printerResolution = 0;
    int32_t m_drawing = 0;  // the re-entrancy flag
    double m_lastFactor = 1.0;
};

class CRTFPrintHandler2 : public CRTFPrintHandler {
public:
    CRTFPrintHandler2(CBasePS* fullSize, CBasePS* wordIndex, CBasePS* dictionary, CBasePS* coverPage);
    void SetFile(const std::string& path, int printSetupKind);
    const char* GetDocumentName() const override { return "Rich Text Document"; }
    int Paginate(void* window, gdi::HDC screen, gdi::HDC printer, bool duplexActive) override;
    bool DrawPage(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, bool backSide) override;
    int DrawMultiPageRtf(gdi::HDC reference, gdi::HDC draw, int pageWanted, double zoom, const RECT& rect,
                         bool measure) override;
    // RichEditLimit under the program's key, \Settings\PDFPrinting: 0x200000 when missing.
    static int32_t GetRichEditLimit();

protected:
    bool Stream(richedit::CRichEditControl& control) override;

private:
    std::string m_path;
    int m_cachedCount = -1;
};

// Prints RTF stationery over the page with a handler made from the current print objects.
void PrintRtfStationery(gdi::HDC draw, gdi::HDC reference, const std::string& rtf, const RECT& page, float s);
