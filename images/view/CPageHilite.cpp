/*
 * Holds a highlight's values and raises its changed signal. SetColour and SetRect store first and
 * then notify, while copying and Assign stay silent.
 */
#include "images/view/CPageHilite.h"

namespace QvImage {

CPageHilite::CPageHilite(const Gdiplus::RectF& rect, uint32_t crColour) : m_crColour(crColour), m_rect(rect) {}

CPageHilite::CPageHilite(const Gdiplus::RectF& rect, uint32_t crColour, int32_t nPage)
    : m_nPage(nPage), m_crColour(crColour), m_rect(rect)
{
}

CPageHilite::CPageHilite(const CPageHilite& other)
    : m_bHitTestable(other.m_bHitTestable),
      m_nPage(other.m_nPage),
      m_crColour(other.m_crColour),
      m_fScale(other.m_fScale),
      m_rect(other.m_rect)
{
}

CPageHilite& CPageHilite::Assign(const CPageHilite& other)
{
    m_fScale = other.m_fScale;
    m_rect = other.m_rect;
    m_crColour = other.m_crColour;
    m_nPage = other.m_nPage;
    m_bHitTestable = other.m_bHitTestable;
    return *this;
}

void CPageHilite::Notify()
{
    m_sigChanged(*this);
}

bool CPageHilite::operator==(const CPageHilite& other) const
{
    // Floats are compared exactly and the scale counts: a width of 1 at scale 2 and a width of 2
    // at scale 1 cover the same area but are not equal.
    return m_rect == other.m_rect && m_crColour == other.m_crColour && m_nPage == other.m_nPage &&
           m_bHitTestable == other.m_bHitTestable && m_fScale == other.m_fScale;
}

void CPageHilite::SetColour(uint32_t crColour)
{
    m_crColour = crColour;
    Notify();
}

Gdiplus::RectF CPageHilite::GetRect() const
{
    if (m_fScale == 1.0f)
        return m_rect;
    return Gdiplus::RectF(m_rect.X * m_fScale, m_rect.Y * m_fScale, m_rect.Width * m_fScale,
                          m_rect.Height * m_fScale);
}

// Takes unscaled values: at scale 2, SetRect(10, 10, 5, 5) makes GetRect return (20, 20, 10, 10).
void CPageHilite::SetRect(float x, float y, float width, float height)
{
    m_rect = Gdiplus::RectF(x, y, width, height);
    Notify();
}

} // namespace QvImage
