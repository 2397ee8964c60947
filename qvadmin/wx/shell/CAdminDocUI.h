#pragma once
// The windows the document and its commands open, over the program's main window: the
// "Summary" of a bulk command, file choosers, help topics, the clipboard and the table of
// modal dialogs.
#include "qvadmin/document/IAdminDocUI.h"

#include <functional>

class wxWindow;

class CAdminDocUI : public IAdminDocUI {
public:
    // help shows a topic of the program's help (the application's context help).
    explicit CAdminDocUI(std::function<void(unsigned helpId)> help = {}) : m_help(std::move(help)) {}

    void ShowSummary(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures) override;
    bool ChooseFile(bool save, const std::string& title, const std::string& filter, const std::string& defaultExtension,
                    std::string& path) override;
    void ShowHelpTopic(unsigned helpId) override;
    bool SetClipboardText(const std::string& text) override;
    int DoModal(IAdminDialogLogic& dialog) override;

    // "CSV File (*.csv)|*.csv||" as the toolkit takes it: the empty pairs at the end go.
    static std::string ToolkitFilter(const std::string& filter);
    // The chosen path with the default extension put on when it has none.
    static std::string WithDefaultExtension(const std::string& path, const std::string& extension);

private:
    static wxWindow* MainWindow();
    std::function<void(unsigned)> m_help;
};
