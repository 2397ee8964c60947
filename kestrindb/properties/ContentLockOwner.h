#pragma once
// The text the process's newest content-lock object names its lock rows with, for the readers
// that pick out this program's locks (the word index's real-time build).
#include "platform/mfc/CString.h"

// Empty until a lock object is made.
CString GetContentLockOwner();
void SetContentLockOwner(const CString& owner);
