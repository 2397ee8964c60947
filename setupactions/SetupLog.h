#pragma once
// What every installer action shares: the process-wide installer handle, the lines it writes
// into the installer log, the reading of properties of any length and the failed-change box.
//
// Lines: "> %s()" on entry, "> %s(%s)" on entry of a routine working on one object, "< %s()" on
// normal exit and "QV_ERROR: %s:%d, %d" (source, line, error code) after a failed call.
#include "platform/msi/MsiQuery.h"

#include <string>

// Stored by every entry point as its first step; never cleared by them.
void SetInstallHandle(MSIHANDLE handle);
MSIHANDLE InstallHandle();

// Sends the lines to standard error instead of the installer log, for an action run without an
// installer session.
void SetLogToStandardError(bool toStandardError);

// One informational line into the installer log. Without a handle a message box warns first,
// once per line, and the line is lost.
void LogInfo(const std::string& text);
// printf-style; a line longer than 1023 characters is cut there.
void LogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "QV_ERROR: source:line, code".
void LogError(const char* source, int line, long code);
// The property's value of any length; empty (after an error line) when it cannot be read or is
// empty.
std::string GetProperty(const char* name);

// The box after a failed change of the machine.
void ShowFailedChangeBox();

extern const char* const kSetupCaption;
