#include "platform/msi/CMsiNotifier.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {
std::mutex g_mutex;
MsiNotifier g_notifier;
}

MsiNotifier SetMsiNotifier(MsiNotifier notifier)
{
    std::lock_guard lock(g_mutex);
    return std::exchange(g_notifier, std::move(notifier));
}

int MessageBoxA(void*, LPCSTR text, LPCSTR caption, UINT type)
{
    MsiMessageBoxShown box{text ? text : "", caption ? caption : "", type};
    MsiNotifier notifier;
    {
        std::lock_guard lock(g_mutex);
        notifier = g_notifier;
    }
    if (notifier)
        notifier(box);
    else
        std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
    return 1;
}
