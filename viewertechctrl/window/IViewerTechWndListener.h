#pragma once
// What the viewer window tells its listeners: user and data are an annotation's two values, x and
// y the last right-click point or the context menu's point.
#include <cstdint>
#include <string>

class IViewerTechWndListener {
public:
    virtual ~IViewerTechWndListener() = default;
    virtual void OnAnnotationAdded(uint32_t start, uint32_t end) = 0;
    virtual void OnLinkClick(int32_t user, int32_t data, const std::string& text) = 0;
    virtual void OnLinkRightClick(int32_t user, int32_t data, const std::string& text, uint16_t x, uint16_t y) = 0;
    virtual void OnBookmarkClick(int32_t user, int32_t data, const std::string& text) = 0;
    virtual void OnBookmarkRightClick(int32_t user, int32_t data, const std::string& text, uint16_t x,
                                      uint16_t y) = 0;
    virtual void OnItemClick(int32_t user, int32_t data) = 0;
    virtual void OnAnnotationContextMenu(int32_t zero, int32_t data, int x, int y) = 0;
    virtual void OnAnnotationDoubleClick(int32_t data) = 0;
    virtual void OnItemEvent4(int32_t user, int32_t data) = 0;
    virtual void OnItemEvent8(int32_t user, int32_t data) = 0;
    virtual void OnSelectionContextMenu(int32_t zero, int32_t data, int x, int y) = 0;
    virtual void OnContextMenu(int x, int y) = 0;
    virtual void OnSelectionChanged(uint32_t low, uint32_t high) = 0;
    virtual void OnDisplayChanged() = 0;
    virtual void OnDragStart(int x, int y) = 0;
};
