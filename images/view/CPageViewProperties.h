#pragma once
// The view state of one page: scroll position, rotation, zoom scale and step, fit and selection
// mode. Rotation, zoom step and selection mode always notify; zoom scale and fit only when asked;
// page and scroll position never.
#include "platform/gdi/GdiGeometry.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>

namespace QvImage {

class CPageViewProperties {
public:
    using ChangedSignal = boost::signals2::signal<void(CPageViewProperties&)>;

    CPageViewProperties() = default;
    // A copy carries the values, never the connections.
    CPageViewProperties(const CPageViewProperties& other);
    CPageViewProperties& operator=(const CPageViewProperties&) = delete;
    virtual ~CPageViewProperties() = default;

    virtual CPageViewProperties& Assign(const CPageViewProperties& other);
    virtual void Notify();

    int32_t GetPage() const { return m_nPage; }
    void SetPage(int32_t nPage) { m_nPage = nPage; }
    Gdiplus::PointF GetScrollPosition() const { return m_ptScroll; }
    void SetScrollPosition(float x, float y) { m_ptScroll = Gdiplus::PointF(x, y); }
    double GetRotation() const { return m_dRotation; }
    void SetRotation(double dRotation);
    float GetZoomScale() const { return m_fZoomScale; }
    void SetZoomScale(float fZoomScale, bool bNotify);
    float GetZoomFactor() const { return m_fZoomFactor; }
    void SetZoomFactor(float fZoomFactor);
    int32_t GetFit() const { return m_nFit; }
    void SetFit(int32_t nFit, bool bNotify);
    int32_t GetSelectMode() const { return m_nSelectMode; }
    void SetSelectMode(int32_t nSelectMode);

    ChangedSignal m_sigChanged;

private:
    // Set by the provider that makes the object.
    int32_t m_nPage = -1;
    Gdiplus::PointF m_ptScroll;
    double m_dRotation = 0.0;
    float m_fZoomScale = 1.0f;
    float m_fZoomFactor = 0.1f;
    int32_t m_nFit = 1;
    int32_t m_nSelectMode = 0;
};

} // namespace QvImage
