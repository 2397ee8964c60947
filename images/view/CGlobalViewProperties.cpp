/*
 * Stores the view values and raises the changed signal from the setters. Each setter writes its
 * field first, so a slot already reads the new value, and an equal value is not filtered out.
 */
#include "images/view/CGlobalViewProperties.h"

namespace QvImage {

CGlobalViewProperties::CGlobalViewProperties(const CGlobalViewProperties& other)
{
    Assign(other);
}

// Leaves the signal alone: existing connections stay and no slot runs.
CGlobalViewProperties& CGlobalViewProperties::Assign(const CGlobalViewProperties& other)
{
    m_nSelectMode = other.m_nSelectMode;
    m_nFit = other.m_nFit;
    m_fZoomScale = other.m_fZoomScale;
    m_fZoomFactor = other.m_fZoomFactor;
    return *this;
}

void CGlobalViewProperties::Notify()
{
    m_sigChanged(*this);
}

void CGlobalViewProperties::SetSelectMode(int32_t nSelectMode)
{
    m_nSelectMode = nSelectMode;
    Notify();
}

void CGlobalViewProperties::SetFit(int32_t nFit, bool bNotify)
{
    m_nFit = nFit;
    if (bNotify)
        Notify();
}

void CGlobalViewProperties::SetZoomScale(float fZoomScale, bool bNotify)
{
    m_fZoomScale = fZoomScale;
    if (bNotify)
        Notify();
}

void CGlobalViewProperties::SetZoomFactor(float fZoomFactor)
{
    m_fZoomFactor = fZoomFactor;
    Notify();
}

} // namespace QvImage
