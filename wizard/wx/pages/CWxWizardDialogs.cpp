/*
 * Shows the wizard's questions as modal wxWidgets dialogs over m_parent and returns the answers as
 * UTF-8 strings or numbers.
 */
#include "wizard/wx/pages/CWxWizardDialogs.h"

#include "wizard/wx/pages/CDataValidationDlg.h"
#include "wizard/wx/pages/CLoadFileSaveMappingDlg.h"

#include "fileutil/progress/IUIServices.h"

#include <wx/filedlg.h>

// Removes the closing bars of a filter, as wxWidgets expects plain pairs of description and
// pattern: "Text|*.txt||" becomes "Text|*.txt".
std::string CWxWizardDialogs::WxFilter(const std::string& filter)
{
    std::string out = filter;
    while (!out.empty() && out.back() == '|')
        out.pop_back();
    return out;
}

// Asks again until the rule accepts the selection or the user cancels; an empty rule accepts any.
// Use paths only after true, since a refused selection may still be in it after a cancel.
bool CWxWizardDialogs::ChooseFiles(const std::string& filter, bool multiple, const SelectionRule& rule,
                                   std::vector<std::string>& paths)
{
    for (;;) {
        wxFileDialog dialog(m_parent, "Open", wxEmptyString, wxEmptyString, wxString::FromUTF8(WxFilter(filter)),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | (multiple ? wxFD_MULTIPLE : 0));
        if (dialog.ShowModal() != wxID_OK)
            return false;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        paths.clear();
        for (const wxString& path : chosen)
            paths.push_back(path.utf8_string());
        std::string error;
        if (!rule || rule(paths, error))
            return true;
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox(error, XMB_OK | XMB_ICONEXCLAMATION, 0);
    }
}

bool CWxWizardDialogs::ChooseFile(const std::string& filter, const std::string& folder, std::string& path,
                                  int& filterIndex)
{
    wxFileDialog dialog(m_parent, "Open", wxString::FromUTF8(folder), wxEmptyString,
                        wxString::FromUTF8(WxFilter(filter)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath().utf8_string();
    // wxWidgets counts filters from 0 and the caller gets them from 1, so the first filter gives
    // 1.
    filterIndex = dialog.GetFilterIndex() + 1;
    return true;
}

// On cancel the name stays as the caller passed it.
bool CWxWizardDialogs::AskFormatName(std::string& name)
{
    CLoadFileSaveMappingDlg dialog(m_parent);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    name = dialog.Logic().GetName();
    return true;
}

int CWxWizardDialogs::AskDataValidation(const std::string& message)
{
    CDataValidationDlg dialog(m_parent, message);
    // The dialog's result code is passed on unchanged.
    return dialog.ShowModal();
}
