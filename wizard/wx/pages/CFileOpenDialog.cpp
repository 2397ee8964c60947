/*
 * Runs the open or save chooser and keeps the chosen paths and filter for the caller to read after
 * wxID_OK. DoModal repeats the chooser until the selection fits the chosen filter or the user
 * cancels.
 */
#include "wizard/wx/pages/CFileOpenDialog.h"

#include "wizard/wx/pages/CWxWizardDialogs.h"

#include "fileutil/progress/IUIServices.h"

#include <wx/filedlg.h>

CFileOpenDialog::CFileOpenDialog(const std::string& defaultExtension, const std::string& fileName,
                                 const std::string& filter, wxWindow* parent)
    : CFileOpenDialog(true, defaultExtension, fileName, filter, parent)
{
}

CFileOpenDialog::CFileOpenDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                                 const std::string& filter, wxWindow* parent)
    : m_logic(filter, true), m_bOpen(open), m_strDefaultExtension(defaultExtension), m_strFileName(fileName),
      m_pParent(parent)
{
}

// Only this form sets m_bSingle from an argument, and it also tells the logic whether several
// files are allowed.
CFileOpenDialog::CFileOpenDialog(bool singleSelection, bool open, const std::string& defaultExtension,
                                 const std::string& fileName, const std::string& filter, wxWindow* parent)
    : m_logic(filter, !singleSelection), m_bOpen(open), m_bSingle(singleSelection),
      m_strDefaultExtension(defaultExtension), m_strFileName(fileName), m_pParent(parent)
{
}

CFileOpenDialog::CFileOpenDialog() : m_logic(std::string(), true) {}

int CFileOpenDialog::DoModal()
{
    // Several files need an open dialog, no single-selection flag and the logic's consent; a save
    // dialog gives one path.
    const bool several = m_bOpen && !m_bSingle && m_logic.AllowsMultipleSelection();
    for (;;) {
        long style = m_bOpen ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (several)
            style |= wxFD_MULTIPLE;
        wxFileDialog dialog(m_pParent, m_bOpen ? "Open" : "Save As", wxEmptyString, wxString::FromUTF8(m_strFileName),
                            wxString::FromUTF8(CWxWizardDialogs::WxFilter(m_logic.Filter())), style);
        // m_nFilterIndex counts from 1 and wxWidgets from 0: the initial 1 selects entry 0, and
        // picking entry 2 stores 3. The stored index also keeps the user's filter when the chooser
        // opens again.
        dialog.SetFilterIndex(m_nFilterIndex - 1);
        if (dialog.ShowModal() != wxID_OK)
            return wxID_CANCEL;
        m_nFilterIndex = dialog.GetFilterIndex() + 1;
        wxArrayString paths;
        if (several)
            dialog.GetPaths(paths);
        else
            paths.Add(dialog.GetPath());
        m_vecPaths.clear();
        for (const wxString& path : paths) {
            std::string text = path.utf8_string();
            // A saved name gets the default extension only if its last part has no dot. With
            // "pdf", "/a.b/report" becomes "/a.b/report.pdf", while "/a/report.v2" stays. Without
            // a slash, npos + 1 wraps to 0 and the whole name is searched.
            if (!m_bOpen && !m_strDefaultExtension.empty() && text.find('.', text.find_last_of('/') + 1) == std::string::npos)
                text += "." + m_strDefaultExtension;
            m_vecPaths.push_back(text);
        }
        // One file passes under any filter; several pass only if the logic allows them for the
        // chosen entry. Otherwise the message is shown and the loop starts again.
        const std::string entry = CFileOpenDialogLogic::FilterDescription(m_logic.Filter(), m_nFilterIndex);
        if (m_vecPaths.size() <= 1 || m_logic.AllowsSeveral(entry))
            return wxID_OK;
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox("Only one file of this type can be selected.", XMB_OK | XMB_ICONEXCLAMATION, 0);
    }
}
