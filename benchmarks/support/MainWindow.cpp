#include "benchmarks/support/MainWindow.h"

#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"

namespace benchsupport {

CBenchUIServices::CBenchUIServices()
{
    SetUIServices(this);
}

CBenchUIServices::~CBenchUIServices()
{
    SetUIServices(nullptr);
}

int CBenchUIServices::MessageBox(const std::string&, unsigned, unsigned)
{
    return XID_OK;
}

bool CBenchUIServices::PostToUIThread(std::function<void()> call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(call));
    return true;
}

int CBenchUIServices::Pump()
{
    int ran = 0;
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty())
                return ran;
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        call();
        ++ran;
    }
}

CBenchMainWindow::CBenchMainWindow()
{
    SetAdminMainWindow(this);
}

CBenchMainWindow::~CBenchMainWindow()
{
    SetAdminMainWindow(nullptr);
}

void CBenchMainWindow::OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc)
{
    if (doc && message == AdminIds::kMsgDocument && wParam == 0)
        doc->UpdateEntities();
}

} // namespace benchsupport
