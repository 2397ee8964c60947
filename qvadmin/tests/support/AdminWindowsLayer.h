#pragma once
// A scripted part of the program's windows for tests: made, it is installed over the windows
// installed before it and hands them every call it does not script itself; gone, it installs
// them again. A fixture can so hold the scripted login and a scripted summary (or the real
// window of a dialog) at once, each answering its own calls.
#include "qvadmin/document/IAdminWindows.h"

namespace admintest {

class CAdminWindowsLayer : public IAdminWindows {
public:
    CAdminWindowsLayer() : m_pBelow(GetAdminWindows()) { SetAdminWindows(this); }
    ~CAdminWindowsLayer() override { SetAdminWindows(m_pBelow); }
    CAdminWindowsLayer(const CAdminWindowsLayer&) = delete;
    CAdminWindowsLayer& operator=(const CAdminWindowsLayer&) = delete;

    int DoModal(IAdminDialogLogic& dialog) override { return Below().DoModal(dialog); }
    void ShowSummary(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures) override
    {
        Below().ShowSummary(messageId, helpContext, failures);
    }
    bool ChooseFile(bool save, const std::string& title, const std::string& filter, const std::string& extension,
                    std::string& path) override
    {
        return Below().ChooseFile(save, title, filter, extension, path);
    }
    bool ChooseFiles(const std::string& title, const std::string& filter, const std::string& extension,
                     const std::string& folder, std::vector<std::string>& paths) override
    {
        return Below().ChooseFiles(title, filter, extension, folder, paths);
    }
    void ShowHelpTopic(unsigned helpId) override { Below().ShowHelpTopic(helpId); }
    std::string GetHelpFilePath() override { return Below().GetHelpFilePath(); }
    bool ShowHelpBook(const std::string& path, unsigned command, unsigned data) override
    {
        return Below().ShowHelpBook(path, command, data);
    }
    bool SetClipboardText(const std::string& text) override { return Below().SetClipboardText(text); }
    bool Login(CAdminDoc& doc, const QVFC::LString& repositoryName, bool verify, const char* application,
               SAdminLoginResult& result) override
    {
        return Below().Login(doc, repositoryName, verify, application, result);
    }
    bool AskFirstAdministrator(CFirstAdminDlgLogic& logic) override { return Below().AskFirstAdministrator(logic); }
    bool ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user) override { return Below().ShowOwnUserDialog(doc, user); }
    std::unique_ptr<IWordIndexProgressWindow> OpenWordIndexProgress(int caseCount) override
    {
        return Below().OpenWordIndexProgress(caseCount);
    }
    void ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title) override
    {
        Below().ShowProcessInformation(list, title);
    }

private:
    // Without windows below, those of a user interface that has none.
    IAdminWindows& Below() { return m_pBelow ? *m_pBelow : m_none; }

    IAdminWindows* m_pBelow;
    IAdminWindows m_none;
};

} // namespace admintest
