#include "qvadmin/wx/cases/CFileCaseDialog.h"

#include "platform/win/XOSPath.h"

#include <filesystem>

namespace {
std::string ShownFolder(const std::string& folder)
{
    std::string os;
    std::error_code error;
    if (folder.empty() || !XOSPath(folder, os) || os.empty() || !std::filesystem::is_directory(os, error))
        return std::string();
    return os;
}
} // namespace

CFileCaseDialog::CFileCaseDialog(wxWindow* parent, const std::string& folder, const std::string& fileName,
                                 const std::string& title)
    : wxFileDialog(parent, wxString::FromUTF8(title), wxString::FromUTF8(ShownFolder(folder)),
                   wxString::FromUTF8(fileName), "Secure Case (*.qvs)|*.qvs", wxFD_SAVE)
{
}

bool CFileCaseDialog::ChooseAccepted(std::string& chosen)
{
    for (;;) {
        if (ShowModal() != wxID_OK)
            return false;
        std::string path = GetPath().utf8_string();
        if (std::filesystem::path(path).extension().empty())
            path += ".qvs";
        if (CCaseDlgLogic::AcceptCaseFileName(path)) {
            chosen = path;
            return true;
        }
        // Shown again where the person was.
        SetDirectory(wxString::FromUTF8(std::filesystem::path(path).parent_path().string()));
    }
}

bool CFileCaseChooser::ChooseCaseFile(const std::string& folder, const std::string& fileName,
                                      const std::string& title, std::string& chosen)
{
    CFileCaseDialog dialog(m_pParent, folder, fileName, title);
    return dialog.ChooseAccepted(chosen);
}
