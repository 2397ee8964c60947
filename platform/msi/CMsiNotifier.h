#pragma once
// The message boxes the installer actions show. No installer window exists here: each box goes
// to the process's notifier, which writes it to standard error unless a test records it.
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>

struct MsiMessageBoxShown {
    std::string text;
    std::string caption;
    UINT type = 0;
};

using MsiNotifier = std::function<void(const MsiMessageBoxShown&)>;

// Replaces the process's notifier; an empty one restores standard error. Returns the previous.
MsiNotifier SetMsiNotifier(MsiNotifier notifier);

// Shows a box (owner is ignored: there are no windows); answers IDOK (1).
int MessageBoxA(void* owner, LPCSTR text, LPCSTR caption, UINT type);
