#pragma once
// The host's file-open dialog (CFileOpenDialogLogic) over GTK's chooser: several files may be
// chosen only under a filter of a single-page image kind (TIFF, bitmap, JPEG, GIF). GTK cannot
// change that while the chooser is open, so a selection of several files under another filter
// is refused and the chooser opens again.
#include "wizard/controls/CFileOpenDialogLogic.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class wxWindow;

class CFileOpenDialog {
public:
    // An open dialog that allows several files (where the filter does).
    CFileOpenDialog(const std::string& defaultExtension, const std::string& fileName, const std::string& filter,
                    wxWindow* parent);
    // open false: a save dialog (one file).
    CFileOpenDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                    const std::string& filter, wxWindow* parent);
    // singleSelection: one file whatever the filter.
    CFileOpenDialog(bool singleSelection, bool open, const std::string& defaultExtension,
                    const std::string& fileName, const std::string& filter, wxWindow* parent);
    // An open dialog without a filter.
    CFileOpenDialog();

    void OnlyAllowSingleSelection() { m_bSingle = true; }
    // wxID_OK or wxID_CANCEL.
    int DoModal();
    const std::vector<std::string>& GetPaths() const { return m_vecPaths; }
    std::string GetCustomFilterDescription(const std::string& marker) const
    {
        return m_logic.GetCustomFilterDescription(marker, m_nFilterIndex);
    }
    int FilterIndex() const { return m_nFilterIndex; }

private:
    CFileOpenDialogLogic m_logic;
    bool m_bOpen = true;
    bool m_bSingle = false;
    std::string m_strDefaultExtension, m_strFileName;
    wxWindow* m_pParent = nullptr;
    std::vector<std::string> m_vecPaths;
    int m_nFilterIndex = 1;
};
