/*
 * Keeps the viewing state of a document: which page is current, its rotation, fit, zoom and
 * scroll, and its highlights. View changes such as fit and zoom are written both to the
 * document-wide properties and to the current page's, while rotation and scroll go to the page
 * alone. Per-page state is reached through two providers that the five-argument Load installs, so
 * that Load must run before any page property or highlight is touched. Zoom limits are read on
 * construction and written back on destruction.
 */
#include "images/objects/CQvImage.h"

#include "images/view/CMultiPageHilitesProvider.h"
#include "images/view/CMultiPageViewPropertiesProvider.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace QvImage {

// Only settings and document fields are set here; both provider pointers stay null until the
// five-argument Load.
CQvImage::CQvImage(bool bLimitedLoad) : m_bLimitedLoad(bLimitedLoad)
{
    CQvImage::Load(static_cast<const char*>(nullptr));
    Init();
}

// The qualified call names this class's own Save, the one that runs here anyway, since the derived
// part is already destroyed.
CQvImage::~CQvImage() { CQvImage::Save(static_cast<const char*>(nullptr)); }

bool CQvImage::Save(const char* fileName)
{
    CZelSettings::Save(fileName);
    WriteInt("MinZoom", m_nMinZoom);
    WriteInt("MaxZoom", m_nMaxZoom);
    return true;
}

bool CQvImage::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    ReadInt("MinZoom", m_nMinZoom, 10);
    ReadInt("MaxZoom", m_nMaxZoom, 1000);
    return true;
}

// Page -1 with a count of 0 makes both HasPrevPage and HasNextPage false (-1 < -1 fails), and lets
// a later SetNewPage(0) count as a change.
void CQvImage::Init()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    m_bIsMultiPage = 0;
    m_strFilePath.Empty();
    m_nPageCount = 0;
    m_nCurrentPage = -1;
    m_bPageModified = 0;
}

int CQvImage::Load(const CString& path, int nPage) { return Load(path, CString(), nPage, nullptr, nullptr); }

// Path, cache path and page number are ignored here; an implementation has to deal with them
// itself. A provider passed in is shared with the caller, and one left null is replaced by a new
// one, so state held by the previous provider is no longer reached through this object.
int CQvImage::Load(const CString&, const CString&, int, PageViewPropertiesProviderPtr viewProperties,
                   PageHilitesProviderPtr hilites)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (viewProperties) {
        m_pPageViewPropertiesProvider = std::move(viewProperties);
    } else {
        CXLogPPDebug("Allocating CMultiPageViewPropertiesProvider");
        m_pPageViewPropertiesProvider = std::make_shared<CMultiPageViewPropertiesProvider>();
    }
    if (hilites) {
        m_pPageHilitesProvider = std::move(hilites);
    } else {
        CXLogPPDebug("Allocating CMultiPageHilitesProvider");
        m_pPageHilitesProvider = std::make_shared<CMultiPageHilitesProvider>(1.0f);
    }
    return 1;
}

int CQvImage::SetPrevPage() { return HasPrevPage() ? SetNewPage(m_nCurrentPage - 1) : 0; }

// With 3 pages and page 2 current, 2 < 2 fails and the answer is 0 without a call to SetNewPage.
int CQvImage::SetNextPage()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    return HasNextPage() ? SetNewPage(m_nCurrentPage + 1) : 0;
}

void CQvImage::SetPage(int nPage)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    // The range is checked here because SetNewPage stores whatever number it is given.
    if (nPage >= 0 && nPage < m_nPageCount)
        SetNewPage(nPage);
}

int CQvImage::SetNewPage(int nPage)
{
    if (nPage == m_nCurrentPage)
        return 0;
    m_nCurrentPage = nPage;
    return 1;
}

CPageViewProperties& CQvImage::GetPageViewProperties(int nPage)
{
    return m_pPageViewPropertiesProvider->GetPageViewProperties(nPage);
}

CPageHilites& CQvImage::GetPageHilites(int nPage)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    return m_pPageHilitesProvider->GetPageHilites(nPage);
}

bool CQvImage::HasPageHilites(int nPage) { return m_pPageHilitesProvider->HasPageHilites(nPage); }

// Adds a step to the current page's stored angle and passes PerformRotation the resulting total,
// not the step.
void CQvImage::Rotate(double dDegrees)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    CPageViewProperties& properties = GetCurrentPageViewProperties();
    double angle = properties.GetRotation() + dDegrees;
    // One turn at most is taken off or added: 270 + 180 = 450 becomes 90, and 0 - 90 becomes 270.
    // Steps should stay within a full turn to keep the result from 0 up to, but not including,
    // 360.
    if (angle >= 360.0)
        angle -= 360.0;
    else if (angle < 0.0)
        angle += 360.0;
    properties.SetRotation(angle);
    CXLogPPDebugF("Performing rotation of angle %f", angle);
    PerformRotation(angle);
}

void CQvImage::RotateRight()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    Rotate(90.0);
}

void CQvImage::RotateLeft()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    Rotate(-90.0);
}

void CQvImage::Rotate180()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    Rotate(180.0);
}

int CQvImage::GetRotation() { return static_cast<int>(GetCurrentPageViewProperties().GetRotation()); }

// Pages other than the current one keep the fit they had; the same holds for the select mode, zoom
// factor and zoom scale setters below.
void CQvImage::SetFit(int nFit)
{
    CXLogPPDebugF("CQvImage::SetFit(%d)", nFit);
    m_globalViewProperties.SetFit(nFit, true);
    GetCurrentPageViewProperties().SetFit(nFit, true);
}

void CQvImage::SetSelectMode(int nSelectMode)
{
    CXLogPPDebugF("CQvImage::SetSelectMode(%d)", nSelectMode);
    m_globalViewProperties.SetSelectMode(nSelectMode);
    GetCurrentPageViewProperties().SetSelectMode(nSelectMode);
}

void CQvImage::SetZoomFactor(float fZoomFactor)
{
    CXLogPPDebugF("CQvImage::SetZoomFactor(%f)", fZoomFactor);
    m_globalViewProperties.SetZoomFactor(fZoomFactor);
    GetCurrentPageViewProperties().SetZoomFactor(fZoomFactor);
}

// The factor is a step that is added, not multiplied: scale 1.0 with factor 0.25 gives 1.25. The
// starting scale is the document-wide one, not the page's own.
void CQvImage::ZoomIn() { SetZoomScale(GetZoomScale() + GetZoomFactor()); }
void CQvImage::ZoomOut() { SetZoomScale(GetZoomScale() - GetZoomFactor()); }

void CQvImage::SetZoomScale(float fZoomScale)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    CPageViewProperties& page = GetCurrentPageViewProperties();
    // An explicit scale ends any fit mode, so the mode is reset before the new scale is announced.
    m_globalViewProperties.SetFit(0, false);
    page.SetFit(0, false);
    // The limits are percentages and the scale is a ratio: with 10 and 1000 the range is 0.1 to
    // 10.0, so 12.0 becomes 10.0. The upper limit is applied last and wins if the two settings are
    // crossed.
    fZoomScale = std::max(fZoomScale, static_cast<float>(m_nMinZoom) / 100.0f);
    fZoomScale = std::min(fZoomScale, static_cast<float>(m_nMaxZoom) / 100.0f);
    m_globalViewProperties.SetZoomScale(fZoomScale, true);
    page.SetZoomScale(fZoomScale, true);
}

// Leaves the fit mode alone, unlike SetZoomScale, which would cancel the very fit that produced
// this scale.
void CQvImage::SetZoomScaleAsResultOfFit(float fZoomScale)
{
    CXLogPPDebugF("CQvImage::SetZoomScaleAsResultOfFit(%f)", fZoomScale);
    m_globalViewProperties.SetZoomScale(fZoomScale, false);
    GetCurrentPageViewProperties().SetZoomScale(fZoomScale, false);
}

Gdiplus::PointF CQvImage::GetScrollPosition() { return GetCurrentPageViewProperties().GetScrollPosition(); }

void CQvImage::SetScrollPosition(float x, float y)
{
    CXLogPPDebugF("CQvImage::SetScrollPosition(%f, %f)", x, y);
    GetCurrentPageViewProperties().SetScrollPosition(x, y);
}

bool CQvImage::ArePageHilitesLoaded(int nPage)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    return m_pPageHilitesProvider->ArePageHilitesLoaded(nPage);
}

bool CQvImage::FindHilite(const CPageHilite& query, PageHilitePtr& found)
{
    // Cleared first so that a pointer left from an earlier search cannot pass for a match when no
    // page is searched.
    found.reset();
    if (query.GetPage() >= 0)
        return GetPageHilites(query.GetPage()).FindHilite(query, found);
    for (int page = 0; page < m_nPageCount; ++page)
        if (GetPageHilites(page).FindHilite(query, found))
            return true;
    return false;
}

bool CQvImage::AddHiliteToCurrentPage(const PageHilitePtr& hilite)
{
    // The page must be set before AddHilite, which picks the list and binds the change slot by the
    // highlight's page.
    hilite->SetPage(m_nCurrentPage);
    return AddHilite(hilite);
}

bool CQvImage::AddHilite(const PageHilitePtr& hilite)
{
    const int page = hilite->GetPage();
    CPageHilites& list = GetPageHilites(page);
    // The list may be dropped (ClearAll) or the highlight removed from it while the highlight
    // lives on: the slot finds the list through the provider and reaches it only while the list
    // still holds the highlight.
    std::weak_ptr<CPageHilitesProvider> provider = m_pPageHilitesProvider;
    // The page number is captured by value, so the slot keeps looking in the list the highlight
    // was added to. Holding the provider weakly means a highlight that outlives the document does
    // not keep its lists alive.
    hilite->m_sigChanged.connect([provider, page](CPageHilite& changed) {
        auto owner = provider.lock();
        // Tested before GetPageHilites, which makes a missing list; a change signal should not
        // bring a dropped one back.
        if (!owner || !owner->ArePageHilitesLoaded(page))
            return;
        CPageHilites& target = owner->GetPageHilites(page);
        const PageHiliteVector& held = target.GetHilites();
        // Compares addresses, not contents, so an equal but separate highlight in the list does
        // not count.
        if (std::any_of(held.begin(), held.end(), [&](const PageHilitePtr& h) { return h.get() == &changed; }))
            target.OnHiliteUpdated(changed);
    });
    return list.AddHilite(hilite);
}

bool CQvImage::RemovePageHilite(const CPageHilite& query) { return RemoveHilite(query); }

// The query must carry a real page; unlike FindHilite, a page below 0 does not mean all pages
// here.
bool CQvImage::RemoveHilite(const CPageHilite& query) { return GetPageHilites(query.GetPage()).RemoveHilite(query); }

void CQvImage::RemoveMatchingHilites(const CPageHilite& query)
{
    // Pages without highlights are skipped, which avoids making lists just to remove nothing from
    // them.
    for (int page = 0; page < m_nPageCount; ++page)
        if (m_pPageHilitesProvider->HasPageHilites(page))
            GetPageHilites(page).RemoveMatchingHilites(query);
}

void CQvImage::RemoveIdentifiedHilites(const CPageHilite& query)
{
    for (int page = 0; page < m_nPageCount; ++page)
        GetPageHilites(page).RemoveIdentifiedHilites(query);
}

// The loop depends on the page count, so once Init has set it to 0 only the provider's ClearAll
// still has an effect.
void CQvImage::ClearHilites()
{
    for (int page = 0; page < m_nPageCount; ++page)
        if (m_pPageHilitesProvider->HasPageHilites(page))
            GetPageHilites(page).Clear();
    m_pPageHilitesProvider->ClearAll();
}

} // namespace QvImage
