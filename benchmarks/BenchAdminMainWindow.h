#pragma once
// The administration benchmarks' main window: it queues what the document posts and delivers
// the document's merge message on the benchmark's thread (Pump), the user-interface services'
// queue and the main window in one. Message boxes answer OK at once.
#include "fileutil/progress/IUIServices.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminMainWindow.h"

#include <deque>
#include <functional>
#include <mutex>

namespace benchsupport {

class CBenchMainWindow : public IAdminMainWindow, public IUIServices {
public:
    CBenchMainWindow()
    {
        SetUIServices(this);
        SetAdminMainWindow(this);
    }
    ~CBenchMainWindow() override
    {
        SetAdminMainWindow(nullptr);
        SetUIServices(nullptr);
    }
    CBenchMainWindow(const CBenchMainWindow&) = delete;
    CBenchMainWindow& operator=(const CBenchMainWindow&) = delete;

    void OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc) override
    {
        if (doc && message == AdminIds::kMsgDocument && wParam == 0)
            doc->UpdateEntities();
    }
    void ShowStatusWindow(bool) override {}

    bool HasMainWindow() override { return false; }
    void SetCursor(UICursor) override {}
    int MessageBox(const std::string&, unsigned, unsigned) override { return XID_OK; }
    bool BrowseForFolder(std::string&, const char*, bool) override { return false; }
    bool PostToUIThread(std::function<void()> call) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(call));
        return true;
    }

    void Pump()
    {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty())
                    return;
                call = std::move(m_queue.front());
                m_queue.pop_front();
            }
            call();
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

} // namespace benchsupport
