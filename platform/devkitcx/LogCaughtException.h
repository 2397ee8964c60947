#pragma once
// The one catch that logs whatever was raised, in place of a catch for each kind:
//     } catch (...) {
//         LogCaughtException(kSourceFile, __LINE__);
//     }

// Logs the exception being handled as its kind is logged (LogCXException, LogMFCException,
// LogUnknownException) with where it was caught. Only inside a catch block.
void LogCaughtException(const char* sourceFile, int line, bool full = true);
