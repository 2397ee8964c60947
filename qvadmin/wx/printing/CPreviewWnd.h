#pragma once
// The print preview's windows: a container in the owner with the toolbar (Print, Page Setup,
// Close, the zoom list, the page buttons, Best Fit, Zoom In, Zoom Out), the page view with both
// scroll bars and the status bar, over CPreviewUI.
#include "qvadmin/printing/CPreviewUI.h"

#include <wx/panel.h>

#include <map>
#include <memory>

class wxButton;
class wxChoice;
class wxStatusBar;

class CPreviewWnd : public IPreviewView {
public:
    explicit CPreviewWnd(wxWindow* owner);
    ~CPreviewWnd() override;
    CPreviewUI& Preview() { return *m_preview; }
    wxWindow* Container() const { return m_container; }
    wxWindow* PageView() const { return m_view; }
    wxChoice* ZoomChoice() const { return m_zoom; }
    wxButton* CommandButton(int command) const;

    bool CreateWindows() override;
    void DestroyWindows() override;
    bool HasWindows() const override { return m_container != nullptr; }
    void Repaint() override;
    void SetStatusText(const std::string& text) override;
    void EnableCommand(int command, bool enabled) override;
    void ShowZoomButtons(bool shown) override;
    void SetZoomList(const std::vector<std::string>& entries, int selected) override;
    void CheckBestFit(bool checked) override;
    void ViewSize(int& width, int& height, int& hScrollHeight, int& vScrollWidth) const override;
    gdi::HDC ScreenDC() override { return m_screen.get(); }
    void SendPageSetup(int kind) override;
    void HideWindow(void* window) override;

private:
    void OnPaint();
    void Layout();
    wxWindow* m_owner;
    std::unique_ptr<CPreviewUI> m_preview;
    std::unique_ptr<gdi::DeviceContext> m_screen;
    wxPanel* m_container = nullptr;
    wxPanel* m_toolbar = nullptr;
    wxWindow* m_view = nullptr;
    wxStatusBar* m_status = nullptr;
    wxChoice* m_zoom = nullptr;
    std::map<int, wxButton*> m_buttons;
};
