#pragma once
// The installer calls the installer actions make, over a session of our own (CMsiSession).
// Only the behaviour the actions rely on is there:
// - MsiGetPropertyA answers ERROR_MORE_DATA (234) with the value's length without its NUL in
//   *size when the buffer cannot hold the value and its NUL; a property that is not set reads
//   as empty text, which fits a buffer of one character.
// - MsiSetPropertyA with an empty or null value removes the property.
// - MsiEvaluateConditionA knows the condition of a bare property name: true when it is set.
// - MsiProcessMessage with INSTALLMESSAGE_INFO writes field 0 of a record as one log line,
//   verbatim.
// - Target paths are kept per directory name; component paths come from the process's
//   component table (MsiStandInAddComponent), a component there counting as installed locally.
// The calls are exported by name so that a program that loads the actions' library can drive a
// session through the same library (the MsiStandIn calls at the end).
#include "platform/msi/MsiTypes.h"
#include "platform/win/WinError.h"
#include "platform/win/WinHandle.h"

extern "C" {
UINT MsiGetPropertyA(MSIHANDLE install, LPCSTR name, LPSTR value, DWORD* size);
UINT MsiSetPropertyA(MSIHANDLE install, LPCSTR name, LPCSTR value);
MSICONDITION MsiEvaluateConditionA(MSIHANDLE install, LPCSTR condition);
MSIHANDLE MsiCreateRecord(UINT fields);
UINT MsiRecordSetStringA(MSIHANDLE record, UINT field, LPCSTR value);
int MsiProcessMessage(MSIHANDLE install, INSTALLMESSAGE type, MSIHANDLE record);
UINT MsiCloseHandle(MSIHANDLE handle);
UINT MsiGetTargetPathA(MSIHANDLE install, LPCSTR folder, LPSTR path, DWORD* size);
UINT MsiSetTargetPathA(MSIHANDLE install, LPCSTR folder, LPCSTR path);
INSTALLSTATE MsiGetComponentPathA(LPCSTR product, LPCSTR component, LPSTR path, DWORD* size);

// The session's part that has no installer call of its own.
// Opens a session whose paths lie below root (an absolute folder; "/" when null or empty);
// 0 when root is not absolute. Closed with MsiCloseHandle.
MSIHANDLE MsiStandInOpenSession(LPCSTR root);
// The session's root folder, "/"-free at its end except for "/" itself; empty for no session.
UINT MsiStandInGetRoot(MSIHANDLE install, LPSTR root, DWORD* size);
// Gives a property the value the session starts with (not reported as changed).
UINT MsiStandInSetInitialProperty(MSIHANDLE install, LPCSTR name, LPCSTR value);
// Adds a component of a product to the process's table, installed locally at path.
UINT MsiStandInAddComponent(LPCSTR product, LPCSTR component, LPCSTR path);
// What a session did: each log line ("log", line, null), each property changed since it was
// opened ("property", name, value or null when removed) and each target path set ("target",
// folder, path), in that order.
using MsiStandInReportFn = void (*)(void* context, LPCSTR kind, LPCSTR name, LPCSTR value);
UINT MsiStandInReport(MSIHANDLE install, MsiStandInReportFn report, void* context);
}

// An installer handle that closes itself.
using MsiHandleOwner = WinOwner<MSIHANDLE, &MsiCloseHandle>;
