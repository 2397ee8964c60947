#pragma once
// The options page of the repository import wizard (dialog 264) without its window: the folder
// that receives the imported cases and what to do with open and offline cases. Finish accepts
// the folder only when it exists or can be made, is writable, and is a network path or the
// administrator accepts a local one; it is then remembered as "CaseDestPath0".
#include "qvadmin/repoimport/CRepImportOPtions.h"

#include <string>

class CRepositoryImportOptionsPage {
public:
    enum { IDD = 264 };
    static constexpr const char* kCaption = "Repository Import Wizard";
    static constexpr const char* kHeaderTitle = "Import Options";
    static constexpr const char* kHeaderSubTitle = "Select import options for open and offline cases";
    static constexpr const char* kBrowseTitle = "Select the destination directory for the imported cases";
    static constexpr const char* kModeTexts[3] = {
        "Quietly skip any open or offline cases (all notes will be displayed at the end of the process).",
        "Prompt me when an open or offline case is encountered during the import.",
        "Quietly import open or offline cases (not recommended)."};

    CRepositoryImportOptionsPage();

    // "Browse...": the folder picker from the current text; a choice ends in a separator.
    void OnBrowse();
    enum class Outcome { Stay, FocusFolder, Finish };
    // Finish, with the controls read into m_strTargetDir and m_nMode.
    Outcome OnWizardFinish();

    const CRepImportOPtions& GetOptions() const { return m_options; }

    std::string m_strTargetDir;
    int m_nMode = 0;

private:
    CRepImportOPtions m_options;
};
