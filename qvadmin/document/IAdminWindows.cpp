/*
 * Holds the installed windows pointer and the base class's answers for windows an implementation
 * does not override. These answers leave their arguments and all state alone, so a caller gets a
 * cancel, false, an empty path or null, and its output parameters keep their values.
 */
#include "qvadmin/document/IAdminWindows.h"

#include "qvadmin/base/AdminIds.h"

#include <atomic>

namespace {
std::atomic<IAdminWindows*> g_windows{nullptr};
} // namespace

IAdminWindows* GetAdminWindows()
{
    return g_windows.load();
}

void SetAdminWindows(IAdminWindows* windows)
{
    g_windows.store(windows);
}

int IAdminWindows::DoModal(IAdminDialogLogic&)
{
    // The cancel code keeps a command that tests for OK from going on with a dialog nobody filled
    // in.
    return AdminIds::kIdCancel;
}

void IAdminWindows::ShowSummary(unsigned, unsigned, const std::vector<QVFC::LString>&) {}

bool IAdminWindows::ChooseFile(bool, const std::string&, const std::string&, const std::string&, std::string&)
{
    return false;
}

bool IAdminWindows::ChooseFiles(const std::string&, const std::string&, const std::string&, const std::string&,
                                std::vector<std::string>&)
{
    // The list is not cleared, so only the return value tells that nothing was chosen.
    return false;
}

void IAdminWindows::ShowHelpTopic(unsigned) {}
std::string IAdminWindows::GetHelpFilePath()
{
    return {};
}
bool IAdminWindows::ShowHelpBook(const std::string&, unsigned, unsigned)
{
    return false;
}

bool IAdminWindows::SetClipboardText(const std::string&)
{
    return false;
}

bool IAdminWindows::Login(CAdminDoc&, const QVFC::LString&, bool, const char*, SAdminLoginResult&)
{
    return false;
}

bool IAdminWindows::AskFirstAdministrator(CFirstAdminDlgLogic&)
{
    return false;
}

bool IAdminWindows::ShowOwnUserDialog(CAdminDoc&, const QVFC::LIdent&)
{
    return false;
}

std::unique_ptr<IWordIndexProgressWindow> IAdminWindows::OpenWordIndexProgress(int)
{
    // Callers must test for null before asking the window for its progress sink.
    return nullptr;
}

void IAdminWindows::ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr&, const std::string&) {}
