#pragma once
// The benchmarks' user interface: the user-interface services, whose posted calls queue until
// the benchmark's thread runs them (Pump), and the administration benchmarks' main window over
// them, which delivers the document's merge message. Message boxes answer OK at once.
#include "fileutil/progress/IUIServices.h"
#include "qvadmin/document/IAdminMainWindow.h"

#include <deque>
#include <functional>
#include <mutex>

namespace benchsupport {

// Installed while it lives.
class CBenchUIServices : public IUIServices {
public:
    CBenchUIServices();
    ~CBenchUIServices() override;
    CBenchUIServices(const CBenchUIServices&) = delete;
    CBenchUIServices& operator=(const CBenchUIServices&) = delete;

    bool HasMainWindow() override { return false; }
    void SetCursor(UICursor) override {}
    int MessageBox(const std::string&, unsigned, unsigned) override;
    bool BrowseForFolder(std::string&, const char*, bool) override { return false; }
    bool PostToUIThread(std::function<void()> call) override;

    // Runs the posted calls, those they post included, until none is queued; how many ran.
    int Pump();

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

// Installed, with its services, while it lives.
class CBenchMainWindow : public IAdminMainWindow, public CBenchUIServices {
public:
    CBenchMainWindow();
    ~CBenchMainWindow() override;

    void OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc) override;
    void ShowStatusWindow(bool) override {}
};

} // namespace benchsupport
