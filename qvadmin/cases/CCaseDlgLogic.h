#pragma once
// The case properties dialog (template 153) without its window: a new case, the first step of
// a single copy (the same creation, its fields prefilled by the caller) or the repository's
// record of an existing case. OK of a new case makes the whole case (case file, database,
// repository record, project file) or nothing of it; OK of an edited case rewrites the project
// file and the record.
//
// Paths are kept in the form the administrator typed: a Windows form (drive letter or UNC)
// keeps its backslashes and reaches the disk only through the path map; a POSIX folder takes
// "/" as its separator.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "qvadmin/document/CEntity.h"
#include "qvadmin/document/IAdminWindows.h"

#include <string>

class CAdminDoc;
struct SCaseDialogFields;

// Where the Browse button's save dialog is shown; the window supplies it. Answers the chosen
// path (false when cancelled); the chooser checks the name itself and reopens on a refusal.
class ICaseFileChooser {
public:
    virtual ~ICaseFileChooser() = default;
    virtual bool ChooseCaseFile(const std::string& folder, const std::string& fileName, const std::string& title,
                                std::string& chosen) = 0;
};

class CCaseDlgLogic : public IAdminDialogLogic {
public:
    enum EResult { eStay, eOk, eCancel };
    static constexpr unsigned kTemplate = 153;
    // The controls.
    static constexpr int kIdcPrompt = 1044, kIdcName = 1010, kIdcPath = 1011, kIdcBrowse = 1029,
                         kIdcFileName = 1080, kIdcManaged = 1068, kIdcClientMatter = 1012, kIdcComments = 1038,
                         kIdcHelp = 9, kIdcPathLabel = 1159, kIdcFileNameLabel = 1160, kIdcClientMatterLabel = 1161,
                         kIdcCommentsLabel = 1162, kIdcNameLabel = 1163;
    static constexpr size_t kMaxPath = 200, kMaxFileName = 123, kMaxClientMatter = 64, kMaxComments = 1025;
    static constexpr unsigned kCaptionNew = 61542, kCaptionEdit = 61543, kCaptionCopy = 61601;
    static constexpr unsigned kHelpNew = 100, kHelpEdit = 400;

    // The entity may be null (a new case); one of kind case makes the dialog edit that case.
    CCaseDlgLogic(CAdminDoc* doc, const CEntity* entity, unsigned captionId);
    unsigned GetTemplateId() const override { return kTemplate; }

    // The caller's fields before a copy's dialog opens, and the fields as the dialog left them.
    void TakeFields(const SCaseDialogFields& fields);
    void GiveFields(SCaseDialogFields& fields) const;

    // False: the dialog ends as cancelled (a repository failure; the document's closing is
    // requested).
    bool OnInitDialog();
    // On every change of the name: the name cut to its limit, the path from the stored
    // destination when empty, the file name derived from the name while it can be edited.
    void OnChangeName();
    // The Browse button: the location chosen until one is accepted or the chooser is cancelled.
    void OnBrowse(ICaseFileChooser& chooser);
    EResult OnOK();
    void OnHelp();

    // The save dialog's check of a chosen file (its full path): a name with a character a case
    // file name cannot hold, or a case file that exists, is refused (told with the stop icon).
    static bool AcceptCaseFileName(const std::string& chosen);
    // The name with * / : ~ [ ] < > ? \ |, the double quote and the apostrophe removed.
    static std::string CleanedName(const std::string& name);
    // The machine's configured cases folder, with a separator, when one is set and names a
    // folder here; empty otherwise. A new case is proposed below it; without one the path stays
    // empty and the last destination used is proposed.
    static std::string ConfiguredCasesFolder();
    // Where imported cases go while no destination was chosen yet: the configured cases folder,
    // else "Vorbex Tavrel/Cases/" below the documents folder (the home folder when there is
    // none), as the log has "Vorbex Tavrel/Log/" there; never the documents folder itself,
    // among the person's own files.
    static std::string DefaultCaseFolder();
    // Makes the folder with its missing parents when it is DefaultCaseFolder() (however
    // written) and missing, so that the proposal works as it stands; any other folder is left
    // as it is.
    static void MakeDefaultCaseFolder(const std::string& folder);

    bool IsEditMode() const { return m_bEdit; }
    bool IsHosted() const { return m_bHosted; }
    size_t NameLimit() const { return m_bHosted ? 75 : 100; }
    const CEntity& GetEntity() const { return m_entity; }

    // ---- the controls' state ----
    std::string m_strCaption, m_strPrompt;
    std::string m_strName, m_strPath, m_strFileName, m_strComments, m_strClientMatter;
    int m_nManaged = 0;
    bool m_bFileNameEnabled = true;
    // The control OnOK or OnBrowse wants focused, 0 for none.
    int m_nFocus = 0;

private:
    EResult CreateNewCase(const std::string& fullPath, const std::string& folder);
    EResult UpdateEditedCase(const std::string& fullPath, const std::string& folder);
    unsigned PathMessage() const;
    EResult Refuse(unsigned message, int focus);

    CAdminDoc* m_pDoc;
    CEntity m_entity;
    unsigned m_nCaptionId;
    bool m_bEdit = false;
    bool m_bHosted = false;
    std::string m_strOldName, m_strOldPath, m_strOldFileName, m_strOldComments, m_strOldClientMatter;
    int m_nOldManaged = 0;
};
