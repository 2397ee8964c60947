#pragma once
// The document-wide view state: fit mode, selection mode, zoom scale and zoom step. Only this
// object's own Notify raises its signal; no provider forwards it.
#include <boost/signals2/signal.hpp>

#include <cstdint>

namespace QvImage {

class CGlobalViewProperties {
public:
    using ChangedSignal = boost::signals2::signal<void(CGlobalViewProperties&)>;

    CGlobalViewProperties() = default;
    // A copy carries the values, never the connections.
    CGlobalViewProperties(const CGlobalViewProperties& other);
    CGlobalViewProperties& operator=(const CGlobalViewProperties&) = delete;
    virtual ~CGlobalViewProperties() = default;

    virtual CGlobalViewProperties& Assign(const CGlobalViewProperties& other);
    virtual void Notify();

    int32_t GetSelectMode() const { return m_nSelectMode; }
    void SetSelectMode(int32_t nSelectMode);
    int32_t GetFit() const { return m_nFit; }
    void SetFit(int32_t nFit, bool bNotify);
    float GetZoomScale() const { return m_fZoomScale; }
    void SetZoomScale(float fZoomScale, bool bNotify);
    float GetZoomFactor() const { return m_fZoomFactor; }
    void SetZoomFactor(float fZoomFactor);

    ChangedSignal m_sigChanged;

private:
    int32_t m_nSelectMode = 0;
    int32_t m_nFit = 1;
    float m_fZoomScale = 1.0f;
    float m_fZoomFactor = 0.1f;
};

} // namespace QvImage
