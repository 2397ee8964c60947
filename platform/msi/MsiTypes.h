#pragma once
// The types and constants of the installer calls (MsiQuery.h).
#include "platform/win/WinTypes.h"

#include <cstdint>

using MSIHANDLE = unsigned long;

enum INSTALLMESSAGE : uint32_t { INSTALLMESSAGE_ERROR = 0x01000000, INSTALLMESSAGE_INFO = 0x04000000 };

enum MSICONDITION : int { MSICONDITION_FALSE = 0, MSICONDITION_TRUE = 1, MSICONDITION_NONE = 2,
                          MSICONDITION_ERROR = 3 };

enum INSTALLSTATE : int { INSTALLSTATE_MOREDATA = -3, INSTALLSTATE_INVALIDARG = -2, INSTALLSTATE_UNKNOWN = -1,
                          INSTALLSTATE_ABSENT = 2, INSTALLSTATE_LOCAL = 3 };

// MB_ flags of the message boxes the actions show.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONERROR = 0x10;
