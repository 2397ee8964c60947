#pragma once
// A coloured rectangle over a page image. The concrete highlight kinds of the embedding viewer
// decide which highlights a query matches or identifies.
#include "platform/gdi/GdiGeometry.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>

namespace QvImage {

class CPageHilite {
public:
    using ChangedSignal = boost::signals2::signal<void(CPageHilite&)>;

    CPageHilite() = default;
    CPageHilite(const Gdiplus::RectF& rect, uint32_t crColour);
    CPageHilite(const Gdiplus::RectF& rect, uint32_t crColour, int32_t nPage);
    // A copy carries the values, never the connections.
    CPageHilite(const CPageHilite& other);
    CPageHilite& operator=(const CPageHilite&) = delete;
    virtual ~CPageHilite() = default;

    virtual CPageHilite& Assign(const CPageHilite& other);
    virtual bool Matches(const CPageHilite& other) const = 0;
    virtual bool Identifies(const CPageHilite& other) const = 0;
    virtual void Notify();

    // Compares the stored, unscaled values.
    bool operator==(const CPageHilite& other) const;
    bool operator!=(const CPageHilite& other) const { return !(*this == other); }

    bool IsHitTestable() const { return m_bHitTestable; }
    uint32_t GetColour() const { return m_crColour; }
    void SetColour(uint32_t crColour);
    // The rectangle times the scale.
    Gdiplus::RectF GetRect() const;
    void SetRect(float x, float y, float width, float height);
    int32_t GetPage() const { return m_nPage; }
    void SetPage(int32_t nPage) { m_nPage = nPage; }
    void SetScale(float fScale) { m_fScale = fScale; }

    ChangedSignal m_sigChanged;

protected:
    bool m_bHitTestable = true;
    int32_t m_nPage = -1;
    uint32_t m_crColour = 0x00A8A8A8;
    float m_fScale = 1.0f;
    Gdiplus::RectF m_rect;
};

} // namespace QvImage
