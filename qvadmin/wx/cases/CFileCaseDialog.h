#pragma once
// The save dialog in which Browse picks a case file's location ("Secure Case (*.qvs)"). The
// toolkit's file dialog has no hook on the chosen name, so the name is checked when the dialog
// returns and the dialog opens again on a refusal.
#include "qvadmin/cases/CCaseDlgLogic.h"

#include "fileutil/wx/WxFileChooser.h"

class CFileCaseDialog : public CWxFileChooser {
public:
    // folder may be in a Windows form: it is shown through the path map.
    CFileCaseDialog(wxWindow* parent, const std::string& folder, const std::string& fileName, const std::string& title);
    // The chosen, accepted path; false when cancelled.
    bool ChooseAccepted(std::string& chosen);
};

// The case dialog's chooser over CFileCaseDialog.
class CFileCaseChooser : public ICaseFileChooser {
public:
    explicit CFileCaseChooser(wxWindow* parent) : m_pParent(parent) {}
    bool ChooseCaseFile(const std::string& folder, const std::string& fileName, const std::string& title,
                        std::string& chosen) override;

private:
    wxWindow* m_pParent;
};
