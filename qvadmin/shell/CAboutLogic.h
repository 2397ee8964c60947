#pragma once
// The About box of the program (template 100): the program's version, the open repository's
// identifier and version, and the trace mask of the log ("TraceLogMask" under the program's
// settings), which a Ctrl-click on the icon switches between the usual and the full mask.
#include <string>

class CAdminDoc;

// The program's own version text: Linux program files carry no version resource, so the
// program states it here (the log banner writes the same text).
constexpr const char* kAdminProgramVersion = "5.6.0.209";

class CAboutLogic {
public:
    static constexpr unsigned kTemplateId = 100;
    static constexpr int kDefaultTraceMask = 17;
    static constexpr int kFullTraceMask = 255;
    static constexpr const char* kTraceMaskValue = "TraceLogMask";

    // The document of the first open repository, or none.
    explicit CAboutLogic(CAdminDoc* doc, std::string programVersion = kAdminProgramVersion);

    // Reads the repository's details and the trace mask; a missing mask is written as 17 at
    // once, whether or not the box is then confirmed.
    void OnInitDialog();

    // "Version: %d.%d.%d.%d" of the program's version (missing parts read 0).
    std::string VersionText() const;
    // "Vorbex Tavrel Administration", " Hosted" appended in a hosted installation.
    std::string Caption() const;
    // "<name> Repository Details", or "Repository Details - No repository open".
    std::string GroupCaption() const;
    const std::string& RepositoryId() const { return m_strRepositoryId; }
    const std::string& RepositoryVersion() const { return m_strRepositoryVersion; }
    // A hosted installation shows no identifier row.
    bool ShowsRepositoryId() const { return !m_bHosted; }
    // The log can be viewed only where the logger writes warnings.
    bool ShowsViewButton() const;

    // The click on the icon: with Ctrl held the mask switches between 17 and 255.
    void OnIconClick(bool ctrlDown);
    // "View": the log file's path, or empty after the message "Log file path is not accessable.".
    std::string LogFileToView() const;
    // OK: a changed mask is written back.
    void OnOK();

    int m_nTraceMaskRead = kDefaultTraceMask;
    int m_nTraceMask = kDefaultTraceMask;

private:
    CAdminDoc* m_pDoc;
    std::string m_strProgramVersion;
    std::string m_strRepositoryName;
    std::string m_strRepositoryId;
    std::string m_strRepositoryVersion;
    bool m_bHosted = false;
};
