#pragma once
// The view model of one open page-image document: file, page count and current page, zoom limits
// (settings "MinZoom" and "MaxZoom" under "Settings\Image"), the document-wide view properties and
// per-page view properties and highlight lists from two providers. It owns no pixels: loading,
// saving, page switching and the bitmap questions belong to the implementation.
#include "foundation/settings/CZelSettings.h"
#include "images/codecs/FreeImageApi.h"
#include "images/view/CGlobalViewProperties.h"
#include "images/view/CPageHilitesProvider.h"
#include "images/view/CPageViewPropertiesProvider.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinPlacement.h"

#include <boost/signals2/signal.hpp>

#include <memory>

namespace QvImage {

using PageViewPropertiesProviderPtr = std::shared_ptr<CPageViewPropertiesProvider>;
using PageHilitesProviderPtr = std::shared_ptr<CPageHilitesProvider>;

class CQvImage : public CZelSettings {
public:
    using PageChangedSignal = boost::signals2::signal<void(int)>;

    // With bLimitedLoad set the implementation loads pages in display mode (FreeImage flag 1).
    explicit CQvImage(bool bLimitedLoad);
    ~CQvImage() override;
    CQvImage(const CQvImage&) = delete;
    CQvImage& operator=(const CQvImage&) = delete;

    // The settings: the base's, then "MinZoom" and "MaxZoom".
    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;
    const char* GetSectionName() override { return "Settings\\Image"; }

    virtual bool CreateFromHBITMAP(HBITMAP bitmap) = 0;
    // The full form with an empty cache path and providers of the model's own.
    virtual int Load(const CString& path, int nPage);
    // The implementation's; CQvImage::Load itself installs the providers, or makes the model's own
    // for those not given, and answers 1.
    virtual int Load(const CString& path, const CString& cachePath, int nPage,
                     PageViewPropertiesProviderPtr viewProperties, PageHilitesProviderPtr hilites) = 0;
    virtual int Save(const CString& path, bool bJpegAdjust) = 0;
    virtual int AppendPage(FIMULTIBITMAP* multiBitmap) = 0;
    virtual int IsLoaded() = 0;
    virtual const CString& GetFilePath() const { return m_strFilePath; }
    virtual int IsMultiPageImage() const { return m_bIsMultiPage; }
    virtual bool IsPDFDocument(const CString& path) = 0;
    virtual int GetCurrentPage() const { return m_nCurrentPage; }
    virtual int GetPageCount() const { return m_nPageCount; }
    virtual int HasPrevPage() const { return m_nCurrentPage > 0; }
    virtual int HasNextPage() const { return m_nCurrentPage < m_nPageCount - 1; }
    virtual int SetPrevPage();
    virtual int SetNextPage();
    // A page outside the document is ignored.
    virtual void SetPage(int nPage);
    virtual Gdiplus::SizeF GetSize() = 0;
    virtual Gdiplus::SizeF GetRes() = 0;
    virtual Gdiplus::SizeF GetOriginalRes() = 0;
    virtual const BITMAPINFOHEADER* GetBitmapInfoHeader() = 0;
    virtual const BITMAPINFO* GetBitmapInfo() = 0;
    virtual const void* GetBitmapBits() = 0;
    virtual std::shared_ptr<Gdiplus::Bitmap> GetGdipBitmap() = 0;
    virtual CString GetRectText(const RECT& rect) = 0;
    virtual bool CreateRtfFile(const CString& path) = 0;
    virtual void RotateRight();
    virtual void RotateLeft();
    virtual void Rotate180();
    // The current page's rotation, truncated toward zero.
    virtual int GetRotation();
    virtual int GetFit() const { return m_globalViewProperties.GetFit(); }
    virtual void SetFit(int nFit);
    virtual int GetSelectMode() const { return m_globalViewProperties.GetSelectMode(); }
    virtual void SetSelectMode(int nSelectMode);
    virtual float GetZoomFactor() const { return m_globalViewProperties.GetZoomFactor(); }
    virtual void SetZoomFactor(float fZoomFactor);
    virtual void ZoomIn();
    virtual void ZoomOut();
    virtual float GetZoomScale() const { return m_globalViewProperties.GetZoomScale(); }
    // Clamped to MinZoom / 100 .. MaxZoom / 100; resets the fit mode without a fit notification.
    virtual void SetZoomScale(float fZoomScale);
    virtual bool ArePageHilitesLoaded(int nPage);
    // A query with a page below 0 searches every page in order.
    virtual bool FindHilite(const CPageHilite& query, PageHilitePtr& found);
    virtual bool AddHiliteToCurrentPage(const PageHilitePtr& hilite);
    // Connects the highlight's change signal to its page list's updated notification first.
    virtual bool AddHilite(const PageHilitePtr& hilite);
    virtual bool RemovePageHilite(const CPageHilite& query);
    virtual bool RemoveHilite(const CPageHilite& query);
    virtual void RemoveMatchingHilites(const CPageHilite& query);
    // Makes every page's list, also for pages that had none.
    virtual void RemoveIdentifiedHilites(const CPageHilite& query);
    virtual void ClearHilites();
    // 0 when the page is current already; the implementation loads the page.
    virtual int SetNewPage(int nPage);
    virtual void PerformRotation(double dAngle) {}

    // Runs when constructed and whenever the implementation closes a file: the document fields
    // return to no file; providers, view properties and zoom limits are kept.
    void Init();
    CGlobalViewProperties& GetGlobalViewProperties() { return m_globalViewProperties; }
    CPageViewProperties& GetPageViewProperties(int nPage);
    CPageViewProperties& GetCurrentPageViewProperties() { return GetPageViewProperties(m_nCurrentPage); }
    CPageHilites& GetPageHilites(int nPage);
    CPageHilites& GetCurrentPageHilites() { return GetPageHilites(m_nCurrentPage); }
    bool HasPageHilites(int nPage);
    void Rotate(double dDegrees);
    Gdiplus::PointF GetScrollPosition();
    void SetScrollPosition(float x, float y);
    // The scale a fit mode produced: no clamp, no notification.
    void SetZoomScaleAsResultOfFit(float fZoomScale);
    int GetMinZoom() const { return m_nMinZoom; }
    int GetMaxZoom() const { return m_nMaxZoom; }
    const PageViewPropertiesProviderPtr& GetPageViewPropertiesProvider() const { return m_pPageViewPropertiesProvider; }
    const PageHilitesProviderPtr& GetPageHilitesProvider() const { return m_pPageHilitesProvider; }

    PageChangedSignal m_sigPageChanged;

protected:
    CString m_strFilePath;
    int m_bIsMultiPage = 0;
    int m_nPageCount = 0;
    int m_nCurrentPage = -1;
    int m_bPageModified = 0;
    int m_nMinZoom = 10;
    int m_nMaxZoom = 1000;
    bool m_bLimitedLoad;
    CGlobalViewProperties m_globalViewProperties;
    PageViewPropertiesProviderPtr m_pPageViewPropertiesProvider;
    PageHilitesProviderPtr m_pPageHilitesProvider;
};

} // namespace QvImage
