#pragma once
// An open registry key that closes itself: every key handle the code opens is held by one of
// these, so no return path closes a key by hand and none is left open. A predefined root is
// never really closed by RegCloseKey.
#include "platform/registry/WinReg.h"
#include "platform/win/WinHandle.h"

using RegKeyHandle = WinOwner<HKEY, &RegCloseKey>;
