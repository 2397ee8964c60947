#pragma once
// The options of one import of an older repository: what to do with a case that users hold
// open or offline, and the folder that receives the converted case projects.
#include <string>

class CRepImportOPtions {
public:
    // Open-case modes: skip such a case, ask for each, or (any other value) import it anyway.
    enum EOpenCaseMode { eSkipOpenCases = 0, ePromptForOpenCases = 1, eImportOpenCases = 2 };

    // False (logged) when no folder is given; else trims it and makes it end in a separator.
    bool ValidateTargetDir();
    bool SetTargetDir(const std::string& folder)
    {
        m_strTargetDir = folder;
        return true;
    }

    int m_nOpenCaseMode = eSkipOpenCases;
    std::string m_strTargetDir;
};
