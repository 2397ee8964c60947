/*
 * Stores one page's view state and raises the changed signal from its setters. The new value is in
 * place before the signal goes out, so a listener can read it from the reference it receives. No
 * setter compares with the old value: setting an equal one notifies too.
 */
#include "images/view/CPageViewProperties.h"

namespace QvImage {

CPageViewProperties::CPageViewProperties(const CPageViewProperties& other)
{
    Assign(other);
}

CPageViewProperties& CPageViewProperties::Assign(const CPageViewProperties& other)
{
    // The page number is copied as well, and no signal follows: a caller who wants one calls
    // Notify().
    m_nPage = other.m_nPage;
    m_ptScroll = other.m_ptScroll;
    m_dRotation = other.m_dRotation;
    m_fZoomScale = other.m_fZoomScale;
    m_fZoomFactor = other.m_fZoomFactor;
    m_nFit = other.m_nFit;
    m_nSelectMode = other.m_nSelectMode;
    return *this;
}

void CPageViewProperties::Notify()
{
    m_sigChanged(*this);
}

void CPageViewProperties::SetRotation(double dRotation)
{
    m_dRotation = dRotation;
    Notify();
}

void CPageViewProperties::SetZoomScale(float fZoomScale, bool bNotify)
{
    m_fZoomScale = fZoomScale;
    if (bNotify)
        Notify();
}

void CPageViewProperties::SetZoomFactor(float fZoomFactor)
{
    m_fZoomFactor = fZoomFactor;
    Notify();
}

void CPageViewProperties::SetFit(int32_t nFit, bool bNotify)
{
    m_nFit = nFit;
    if (bNotify)
        Notify();
}

void CPageViewProperties::SetSelectMode(int32_t nSelectMode)
{
    m_nSelectMode = nSelectMode;
    Notify();
}

} // namespace QvImage
