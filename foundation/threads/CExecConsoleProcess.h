#pragma once
// Runs a console program with its standard output and standard error joined into one pipe,
// collects everything it writes and returns its exit code. Every child started by the object
// is tethered to it: destroying the object ends those still running.
#include "foundation/threads/CProcessTether.h"
#include "foundation/text/LString.h"
#include "platform/win/WinProcess.h"

#include <memory>

class CExecConsoleProcess {
public:
    // The command line is not copied: the caller keeps it alive while the object is used. It
    // is split into arguments and the program started directly, never through a shell.
    explicit CExecConsoleProcess(const char* commandLine);
    ~CExecConsoleProcess();
    CExecConsoleProcess(const CExecConsoleProcess&) = delete;
    CExecConsoleProcess& operator=(const CExecConsoleProcess&) = delete;

    // Appends the child's output to the text when one is given and returns the exit code once
    // the child has ended. Failures raise CCXException.
    int Execute(QVFC::LString* output);

    void PrepAndLaunchRedirectedChild(const WinFd& output, int input, const WinFd& error);
    void ReadOutput(const WinFd& readEnd, QVFC::LString* output);

private:
    const char* m_commandLine;
    WinProcess m_process;
    std::unique_ptr<CProcessTether> m_tether;
};
