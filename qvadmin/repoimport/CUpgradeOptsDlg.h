#pragma once
// "Repository Upgrade Options" (dialog 253) without its window: the folder that receives the
// upgraded cases, what to do with open and offline cases, and the old repository's
// administrator credentials, which the import checks against the old repository afterwards.
#include "qvadmin/document/IAdminDocUI.h"

#include <string>

class CRepositoryUpgradeOptsDlg : public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplateId = 253;
    static constexpr const char* kCaption = "Repository Upgrade Options";
    static constexpr const char* kBrowseTitle = "Select the destination directory for the upgraded cases";
    static constexpr const char* kModeTexts[3] = {
        "Quietly skip any open or offline cases (all notes will be displayed at the end of the process).",
        "Prompt me when an open or offline case is encountered during the upgrade.",
        "Quietly upgrade open and offline case (not recommended).*"};

    CRepositoryUpgradeOptsDlg();
    unsigned GetTemplateId() const override { return kTemplateId; }

    // "Browse...": the folder picker from the current folder; a choice replaces it.
    void OnBrowse();
    enum class Outcome { StayOpen, FocusFolder, CloseOk };
    // OK: the folder's checks in order; the folder is stored as "CaseDestPath0" on success.
    Outcome OnOK();

    std::string m_strUpgradeDir;
    int m_nOpenCaseMode = 0;
    std::string m_strUserName;
    std::string m_strPassword;
};
