/*
 * Answers the document's requests for a summary, a file name, a help topic, the clipboard or a
 * modal dialog, mostly by forwarding them to shared helpers with the top window as parent. Only
 * ChooseFile does more: it splits the starting path, adapts the filter and completes the chosen
 * path with the two static helpers.
 */
#include "qvadmin/wx/shell/CAdminDocUI.h"

#include "fileutil/wx/WxWindowHelpers.h"
#include "qvadmin/wx/shell/AdminDialogWindows.h"
#include "qvadmin/wx/document/CErrorsDlg.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include <filesystem>

wxWindow* CAdminDocUI::MainWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

void CAdminDocUI::ShowSummary(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures)
{
    ShowSummaryDialog(MainWindow(), messageId, helpContext, failures);
}

std::string CAdminDocUI::ToolkitFilter(const std::string& filter)
{
    std::string result = filter;
    while (!result.empty() && result.back() == '|')
        result.pop_back();
    return result;
}

std::string CAdminDocUI::WithDefaultExtension(const std::string& path, const std::string& extension)
{
    // With "csv" or ".csv", "out/cases" becomes "out/cases.csv", while "out/cases.txt" stays as it
    // is; an empty path stays empty.
    if (path.empty() || extension.empty() || std::filesystem::path(path).has_extension())
        return path;
    return path + (extension.front() == '.' ? "" : ".") + extension;
}

bool CAdminDocUI::ChooseFile(bool save, const std::string& title, const std::string& filter,
                             const std::string& defaultExtension, std::string& path)
{
    namespace fs = std::filesystem;
    std::string folder, name;
    if (!path.empty()) {
        std::error_code error;
        // The error_code overload does not throw. A path that does not exist counts as a file, so
        // "lists/new.csv" gives the folder "lists" and the name "new.csv".
        if (fs::is_directory(path, error)) {
            folder = path;
        } else {
            folder = fs::path(path).parent_path().string();
            name = fs::path(path).filename().string();
        }
    }
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(MainWindow(), wxString::FromUTF8(title), wxString::FromUTF8(folder), wxString::FromUTF8(name),
                        wxString::FromUTF8(ToolkitFilter(filter)), style);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // path is both the starting point and the answer; after a cancel it still holds the starting
    // point.
    path = WithDefaultExtension(dialog.GetPath().utf8_string(), defaultExtension);
    return true;
}

void CAdminDocUI::ShowHelpTopic(unsigned helpId)
{
    if (m_help)
        m_help(helpId);
}

bool CAdminDocUI::SetClipboardText(const std::string& text)
{
    return CopyTextToClipboard(MainWindow(), text.c_str());
}

int CAdminDocUI::DoModal(IAdminDialogLogic& dialog)
{
    return ShowAdminDialogWindow(MainWindow(), dialog);
}
