#include "qvadmin/wx/cases/CFileCaseDialog.h"

#include "platform/win/XOSPath.h"

#include <filesystem>

namespace {
std::string ShownFolder(const std::string& folder)
{
    std::string os;
    if (folder.empty() || !XOSPath(folder, os))
        return std::string();
    return os;
}
} // namespace

CFileCaseDialog::CFileCaseDialog(wxWindow* parent, const std::string& folder, const std::string& fileName,
                                 const std::string& title)
    : CWxFileChooser(parent, title, (std::filesystem::path(ShownFolder(folder)) / fileName).string(),
                     "Secure Case (*.qvs)|*.qvs", wxFD_SAVE, "qvs")
{
}

bool CFileCaseDialog::ChooseAccepted(std::string& chosen)
{
    for (;;) {
        if (ShowModal() != wxID_OK)
            return false;
        const std::string path = ChosenPath();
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
