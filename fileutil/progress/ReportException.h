#pragma once
// Reporting a caught exception to the person: the exception is logged, and its text is shown
// in a message box on the UI thread. The report is posted there, so any thread may report; a
// program without a user interface (no UI services installed, or none that runs posted calls)
// only logs it.
//
// These stand above the logger's own LogCXException and its kin because they reach the person
// through the UI services.
#include "platform/devkitcx/CCXException.h"

#include <exception>

// The message box's flags: an OK button and the error icon.
constexpr unsigned kReportMessageBoxFlags = 0x10;

// Logs the exception with its detail; shows its text (and detail) when show is set.
void ReportCXException(const CCXException& e, bool show = true);
// A framework or standard exception: its message.
void ReportMFCException(const std::exception& e);
// An exception of no known type.
void ReportUnknownException();
// The exception being handled, by its kind as above (shown); only inside a catch block.
void ReportCurrentException();
