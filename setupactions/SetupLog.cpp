/*
 * Keeps the installer handle and the log target for the whole process, and offers the actions
 * logging and property reading on top of them. LogError and LogFormat both end in LogInfo, the one
 * place that chooses between standard error and the installer log. The two shared values are
 * atomic, but a change of either affects each thread's next line.
 */
#include "setupactions/SetupLog.h"

#include "platform/msi/CMsiNotifier.h"
#include "platform/win/WinHandle.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

const char* const kSetupCaption = "Vorbex Tavrel";

namespace {
std::atomic<MSIHANDLE> g_handle{0};
std::atomic<bool> g_toStandardError{false};

// A record owned for the length of one message.
using RecordOwner = WinOwner<MSIHANDLE, &MsiCloseHandle>;
}

void SetInstallHandle(MSIHANDLE handle) { g_handle = handle; }
MSIHANDLE InstallHandle() { return g_handle; }
void SetLogToStandardError(bool toStandardError) { g_toStandardError = toStandardError; }

void LogInfo(const std::string& text)
{
    if (g_toStandardError) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    MSIHANDLE handle = g_handle;
    if (handle == 0)
        MessageBoxA(nullptr, "Install handle not set in SetupActions.DLL", kSetupCaption, MB_OK | MB_ICONERROR);
    RecordOwner record(MsiCreateRecord(1));
    // Field 0 of an installer record holds the message text.
    MsiRecordSetStringA(record.Get(), 0, text.c_str());
    MsiProcessMessage(handle, INSTALLMESSAGE_INFO, record.Get());
}

void LogFormat(const char* format, ...)
{
    // vsnprintf stops at the buffer's end, so a longer line is cut at 1023 characters.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // After a formatting error the buffer's content is not dependable, so an empty line is logged
    // instead.
    if (written < 0)
        buffer[0] = '\0';
    LogInfo(buffer);
}

void LogError(const char* source, int line, long code)
{
    LogFormat("QV_ERROR: %s:%d, %ld", source, line, code);
}

std::string GetProperty(const char* name)
{
    // One byte has room only for an empty value. For "ALL" the call answers ERROR_MORE_DATA with
    // size 3, and the second call gets 4 bytes. An empty value succeeds at once and is logged as
    // "DebugCA:65, 0", which setupactions-run looks for.
    char small[1] = {0};
    DWORD size = 1;
    UINT result = MsiGetPropertyA(g_handle, name, small, &size);
    if (result != ERROR_MORE_DATA) {
        LogError("DebugCA", 65, long(result));
        return std::string();
    }
    std::vector<char> buffer(size_t(size) + 1, '\0');
    size = DWORD(buffer.size());
    result = MsiGetPropertyA(g_handle, name, buffer.data(), &size);
    if (result != ERROR_SUCCESS)
        LogError("DebugCA", 60, long(result));
    buffer.back() = '\0';
    return std::string(buffer.data());
}

void ShowFailedChangeBox()
{
    MessageBoxA(nullptr,
                "An error occurred while executing a Vorbex Tavrel custom action.\n"
                "Contact Vorbex Tavrel technical support for further help.",
                kSetupCaption, MB_OK | MB_ICONERROR);
}
