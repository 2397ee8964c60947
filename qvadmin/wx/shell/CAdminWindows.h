#pragma once
// The program's windows (IAdminWindows) over its main window: the table of modal dialogs, the
// dialogs of opening a repository, the "Summary" of a bulk command, file choosers, help topics,
// the clipboard, the word-index progress window and the message dialog of a bulk operation.
#include "qvadmin/document/IAdminWindows.h"

#include <functional>

class wxWindow;

class CAdminWindows : public IAdminWindows {
public:
    using ProcessInformationShower = std::function<void(ProcInfoMgmt::IProcessInformationMgr&, const std::string&)>;

    // help shows a topic of the program's help (the application's context help); shower, when
    // given, takes the list of a bulk operation's results in place of the message dialog.
    explicit CAdminWindows(std::function<void(unsigned helpId)> help = {}, ProcessInformationShower shower = {})
        : m_help(std::move(help)), m_shower(std::move(shower))
    {
    }

    int DoModal(IAdminDialogLogic& dialog) override;
    void ShowSummary(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures) override;
    bool ChooseFile(bool save, const std::string& title, const std::string& filter, const std::string& defaultExtension,
                    std::string& path) override;
    bool ChooseFiles(const std::string& title, const std::string& filter, const std::string& defaultExtension,
                     const std::string& folder, std::vector<std::string>& paths) override;
    void ShowHelpTopic(unsigned helpId) override;
    // The help file and its book, as the application has them (set once at start-up).
    using HelpBook = std::function<bool(const std::string& path, unsigned command, unsigned data)>;
    void SetHelpFile(std::function<std::string()> path, HelpBook book)
    {
        m_helpPath = std::move(path);
        m_helpBook = std::move(book);
    }
    std::string GetHelpFilePath() override { return m_helpPath ? m_helpPath() : std::string(); }
    bool ShowHelpBook(const std::string& path, unsigned command, unsigned data) override
    {
        return m_helpBook && m_helpBook(path, command, data);
    }
    bool SetClipboardText(const std::string& text) override;

    bool Login(CAdminDoc& doc, const QVFC::LString& repositoryName, bool verify, const char* application,
               SAdminLoginResult& result) override;
    bool AskFirstAdministrator(CFirstAdminDlgLogic& logic) override;
    void ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user) override;

    // Null without a main window.
    std::unique_ptr<IWordIndexProgressWindow> OpenWordIndexProgress(int caseCount) override;
    void ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title) override;

private:
    static wxWindow* MainWindow();
    std::function<void(unsigned)> m_help;
    std::function<std::string()> m_helpPath;
    HelpBook m_helpBook;
    ProcessInformationShower m_shower;
};
