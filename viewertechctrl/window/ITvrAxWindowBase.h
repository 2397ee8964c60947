#pragma once
// What every content window of the product shares: a process-wide window number (the first window
// has 1000), the identity of the item shown, a link to its host, a flag word, and the navigation
// and clipboard operations through which a host drives any content window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewertechctrl/window/CTvrAxId.h"

namespace TvrAx {

// The host of a content window, as the windows call it.
class ITvrAxWindowHost {
public:
    virtual ~ITvrAxWindowHost() = default;
    virtual void OnSelectionMade() = 0;
    virtual void OnSelectionCleared() = 0;
    virtual void OnHostEventA() = 0;
    virtual void OnHostEventB(uint32_t a, uint32_t b, std::shared_ptr<void> value) = 0;
    virtual void OnHostEventC() = 0;
    virtual void OnPageChanged(int page) = 0;
};

// The window a content window shows itself in: the toolkit's window behind the logic, which
// places itself inside its parent and hides.
class ITvrAxNativeWindow {
public:
    virtual ~ITvrAxNativeWindow() = default;
    virtual void SetPosition(int x, int y, int width, int height, bool show) = 0;
    virtual void Hide() = 0;
};
using TvrAxHwnd = ITvrAxNativeWindow*;

struct TvrAxRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A place in a content item, as a start and an end offset.
class ITvrAxLocation {
public:
    virtual ~ITvrAxLocation() = default;
    virtual uint32_t GetStart() const = 0;
    virtual uint32_t GetEnd() const = 0;
};

class ITvrAxWindowBase {
public:
    ITvrAxWindowBase();
    ITvrAxWindowBase(const CTvrAxId& id, std::shared_ptr<ITvrAxWindowHost> host);
    virtual ~ITvrAxWindowBase();
    ITvrAxWindowBase(const ITvrAxWindowBase&) = delete;
    ITvrAxWindowBase& operator=(const ITvrAxWindowBase&) = delete;

    virtual void SetHost(std::shared_ptr<ITvrAxWindowHost> host) { m_pHost = std::move(host); }
    virtual TvrAxHwnd GetHwnd() = 0;
    // At 0,0 in its parent with the rectangle's width and height, shown.
    virtual void PlaceWindow(const TvrAxRect& rect);
    virtual void HideWindow();
    virtual void ScrollToAnnotation(int32_t data) = 0;
    virtual void ScrollToExhibitLink(const std::string& link) = 0;
    virtual void ScrollToLocation(std::shared_ptr<ITvrAxLocation> location) = 0;
    virtual void PrevPage() = 0;
    virtual void NextPage() = 0;
    virtual void PrevReportItem() = 0;
    virtual void NextReportItem() = 0;
    virtual int SetDisplayMode4() = 0;
    virtual int SetDisplayMode2() = 0;
    virtual int SetDisplayMode1() = 0;
    virtual void SetZoom(float zoom) = 0;
    virtual float GetZoom() = 0;
    virtual bool HasSelection() = 0;
    virtual void CopySelectionToClipboard() = 0;
    virtual void CopySelectionToClipboardWithCitation() = 0;
    virtual void CopyOCRSelectionToClipboard() = 0;
    virtual void CopyOCRSelectionToClipboard(bool withCitation) = 0;
    virtual void CopyActiveReportItemToClipboardWithCitation() = 0;
    virtual void CopyFullReportToClipboardWithCitation() = 0;
    virtual int GetPageCount() = 0;
    virtual int GetCurrentPage() = 0;
    virtual void GoToPage(int page) = 0;
    virtual std::vector<std::string> GetReportItems() = 0;
    virtual int GetActiveReportItem() = 0;
    virtual void SetActiveReportItem(int item) = 0;
    virtual void SetFlags(uint32_t mask, bool on);
    virtual void SetAllFlags(uint32_t value) { m_flags = value; }

    uint32_t GetWindowUID() const;
    bool IsWindowWithUID(uint32_t uid) const;
    void SetId(const CTvrAxId& id) { m_id = id; }
    const CTvrAxId& GetId() const { return m_id; }
    bool IsSameId(const CTvrAxId& id) const { return m_id == id; }
    // "Id = %u, Type = %s, FileType = %s".
    std::string GetIdText() const;
    uint32_t GetFlags() const { return m_flags; }
    // A content type's name (case-blind) as the id's type: 0, or -1 (and type -1) for another.
    int ParseContentType(const std::string& name);

    void NotifySelectionMade();
    void NotifySelectionCleared();
    void NotifyHostEventA();
    void NotifyHostEventB(uint32_t a, uint32_t b, const std::shared_ptr<void>& value);
    void NotifyHostEventC();
    void NotifyPageChanged(int page);

    // The smallest number a window is given.
    static uint32_t SmallestValidUID();

protected:
    std::shared_ptr<ITvrAxWindowHost> m_pHost;
    uint32_t m_uid;
    CTvrAxId m_id;
    uint32_t m_flags = 0;
};

// Appends the texts to out with "\r\n" between them.
void JoinLines(const std::vector<std::string>& lines, std::string& out);

// Starts the log of the component that embeds the content windows; the start-up's result.
int32_t StartTvrAxLog();

}  // namespace TvrAx
