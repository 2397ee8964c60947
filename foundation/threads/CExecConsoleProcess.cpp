#include "foundation/threads/CExecConsoleProcess.h"

#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"

#include <unistd.h>

namespace {
constexpr const char* kSource = "ExecConsoleProcess";

[[noreturn]] void Raise(const char* text, int line)
{
    ThrowCXExceptionFn(0, text, kSource, line, "%s", Win32ErrorText(GetLastError()).c_str());
}

void LogCloseFailure(int line, const char* signature)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPPError((Win32ErrorText(GetLastError()) + CXLogLocation(kSource, line, signature)).c_str());
}
} // namespace

CExecConsoleProcess::CExecConsoleProcess(const char* commandLine)
    : m_commandLine(commandLine), m_tether(std::make_unique<CProcessTether>())
{
}

// The tether goes first (members are destroyed in reverse), ending any child still running.
CExecConsoleProcess::~CExecConsoleProcess() { m_tether.reset(); }

int CExecConsoleProcess::Execute(QVFC::LString* output)
{
    WinFd readFirst, writeEnd;
    if (!CreatePipe(readFirst, writeEnd))
        Raise("CreatePipe() failed.", 37);
    WinFd errorEnd;
    if (!DuplicateHandle(writeEnd, errorEnd))
        Raise("DuplicateHandle() failed.", 45);
    WinFd readEnd;
    if (!DuplicateHandle(readFirst, readEnd))
        Raise("DuplicateHandle() failed.", 52);
    if (!readFirst.Close())
        LogCloseFailure(58, __PRETTY_FUNCTION__);
    if (!StdInputValid())
        Raise("GetStdHandle() failed.", 66);

    PrepAndLaunchRedirectedChild(writeEnd, STDIN_FILENO, errorEnd);

    // Our copies of the write end go, so the pipe breaks when the child closes its own.
    if (!writeEnd.Close())
        LogCloseFailure(77, __PRETTY_FUNCTION__);
    if (!errorEnd.Close())
        LogCloseFailure(81, __PRETTY_FUNCTION__);

    ReadOutput(readEnd, output);
    if (!readEnd.Close())
        LogCloseFailure(89, __PRETTY_FUNCTION__);

    DWORD code = 0;
    if (!m_process.GetExitCode(&code))
        Raise("GetExitCodeProcess() failed.", 95);
    if (!m_process.Close())
        LogCloseFailure(100, __PRETTY_FUNCTION__);
    return static_cast<int>(code);
}

void CExecConsoleProcess::PrepAndLaunchRedirectedChild(const WinFd& output, int input, const WinFd& error)
{
    if (!m_process.Create(m_commandLine, input, output.Get(), error.Get()))
        Raise("CreateProcess() failed.", 131);
    m_tether->Attach(m_process);
}

void CExecConsoleProcess::ReadOutput(const WinFd& readEnd, QVFC::LString* output)
{
    char buffer[256];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(readEnd, buffer, sizeof buffer, &got) || got == 0) {
            if (GetLastError() == ERROR_BROKEN_PIPE)
                return;
            Raise("ReadFile() failed.", 164);
        }
        if (output)
            output->append(buffer, got);
    }
}
