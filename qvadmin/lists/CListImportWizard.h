#pragma once
// The list-import wizard without its windows: "Import Group/User Wizard" creates repository
// users and groups in bulk from a group/user list file (CImListFileReader) or from the
// directory (CActiveDirectoryImporter). CImListWizard holds what the pages share and adds its
// eight pages, in this order (the index and template numbers are what the jumps name), to a
// CWizardModel:
//
//   0 205 source   1 206 error report   2 204 selection   3 207 summary of errors
//   4 208 success  5 260 directory users 6 259 default user 7 261 directory groups
//
// Passwords read from the file and the default password live only in these objects for the
// import: they are never shown or logged, and are cleared once the users are made.
#include "wizard/sheet/CWizardModel.h"
#include "qvadmin/directory/CAdPickers.h"
#include "qvadmin/directory/IAdImportNotify.h"
#include "qvadmin/lists/CImListFileReader.h"
#include "qvadmin/users/CBaseUserChildDlgLogic.h"

#include "repositorydb/model/QvdbListEntries.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAdminDoc;
class CImListWizard;
class IProgressWindow;

// The document's create operations the wizard uses; they raise QVDB::Exception as the
// document's do. A user's creation writes all of the user or nothing (the document's runs in a
// transaction of its own), as the wizard runs many of them inside one transaction.
class IListImportCreator {
public:
    virtual ~IListImportCreator() = default;
    virtual QVFC::LIdent CreateUser(const QVDB::SUserEntryEx& entry, const char* password, int role,
                                    const std::vector<QVDB::SPermissionEntry>& permissions, const char* extra) = 0;
    virtual QVFC::LIdent CreateQuarrel(const QVDB::SQuarrelEntry& entry) = 0;
};

// The creator of the program: each call is the document's own create.
class CDocListImportCreator : public IListImportCreator {
public:
    explicit CDocListImportCreator(CAdminDoc& doc) : m_doc(doc) {}
    QVFC::LIdent CreateUser(const QVDB::SUserEntryEx& entry, const char* password, int role,
                            const std::vector<QVDB::SPermissionEntry>& permissions, const char* extra) override;
    QVFC::LIdent CreateQuarrel(const QVDB::SQuarrelEntry& entry) override;

private:
    CAdminDoc& m_doc;
};

// One row of a report list (error report, summary of errors).
struct SImListMessageRow {
    std::string line, level, text;
};

// ---- pages ----

class CImListWizardPage1 : public IWizardPageLogic {
public:
    enum { kSourceDirectory = 0, kSourceFile = 1 };
    static constexpr const char* kDirectoryText = "Import from Active Directory";
    static constexpr const char* kFileText = "Import from file:";
    static constexpr const char* kUnavailableSuffix = " (unable to connect to an Active Directory server)";
    static constexpr const char* kUnavailableTip = "Unable to connect to an Active Directory server.";
    static constexpr const char* kBrowseTitle = "Browse for a Vorbex Tavrel group/user list";
    static constexpr const char* kBrowseFilter = "CSV File (*.csv)|*.csv||";

    explicit CImListWizardPage1(CImListWizard& wizard) : m_wizard(wizard) {}
    void OnSetActive(CWizardModel& wizard) override;
    int OnWizardNext() override;

    // Whether the edit box and Browse are enabled (only while the file is chosen).
    bool IsFileEnabled() const { return m_nSource == kSourceFile; }
    bool IsDirectoryEnabled() const { return m_bAdAvailable; }
    std::string DirectoryText() const;
    // The tool tip of the page's controls; empty when the directory answered.
    std::string ToolTip() const { return m_bAdAvailable ? std::string() : kUnavailableTip; }
    // Browse: asks for a file in the folder of the path text; a chosen file replaces the text.
    bool Browse();

    // ---- the controls ----
    int m_nSource = kSourceDirectory;
    std::string m_strPath;
    bool m_bAdAvailable = false;

private:
    void OnInitDialog();
    CImListWizard& m_wizard;
    bool m_bInitialised = false;
};

class CImListWizardPage2 : public IWizardPageLogic {
public:
    static constexpr const char* kFailedText =
        "Errors occured while reading the group/user list file. You must fix the errors before the import can "
        "proceed.";
    static constexpr const char* kWarningsText =
        "Warnings occured while reading the group/user list file. As a result some of the items will be ignored if "
        "you proceed with the import.";
    explicit CImListWizardPage2(CImListWizard& wizard) : m_wizard(wizard) {}
    void OnSetActive(CWizardModel& wizard) override;
    std::vector<SImListMessageRow> m_rows;
    std::string m_strText;

private:
    CImListWizard& m_wizard;
};

// What an import from the list made: whole users and whole groups, and whether Cancel stopped it.
struct SImListOutcome {
    int users = 0, groups = 0;
    bool cancelled = false;
    // The last page's line after a cancelled import: "The import was cancelled: 3 users and no
    // groups were made."; empty when it ran to its end.
    std::string CancelledText() const;
};

class CImListWizardPage3 : public IWizardPageLogic {
public:
    enum { kUserImage = 7, kGroupImage = 14 };
    struct SRow {
        bool user = true;
        size_t index = 0; // in the content's users or groups
        std::string name, firstName, lastName;
        bool checked = true;
    };
    explicit CImListWizardPage3(CImListWizard& wizard) : m_wizard(wizard) {}
    void OnSetActive(CWizardModel& wizard) override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    void SelectAll(bool checked);
    // Creates the checked users, then the checked groups with their members. Cancel in the
    // progress window stops it after the user or group being made: the users made stay, and
    // no group is made once the users were cut short (it would lack members).
    void AddFromFile();
    // The progress status of one add: "Adding users: 12 of 3000 (jdoe)".
    static std::string PhaseText(const char* phase, int done, int total, const std::string& name);
    std::vector<SRow> m_rows;

private:
    CImListWizard& m_wizard;
};

class CImListWizardPage4 : public IWizardPageLogic {
public:
    explicit CImListWizardPage4(CImListWizard& wizard) : m_wizard(wizard) {}
    void OnSetActive(CWizardModel& wizard) override;
    std::vector<SImListMessageRow> m_rows;
    // What a cancelled import made; empty otherwise.
    std::string m_strCancelled;

private:
    CImListWizard& m_wizard;
};

class CImListWizardPage5 : public IWizardPageLogic {
public:
    static constexpr const char* kText = "The group/user list was successfully imported.";
    explicit CImListWizardPage5(CImListWizard& wizard) : m_wizard(wizard) {}
    void OnSetActive(CWizardModel& wizard) override;
    // kText, or what a cancelled import made.
    std::string m_strText = kText;

private:
    CImListWizard& m_wizard;
};

class CImListWizardAdUsers : public IWizardPageLogic {
public:
    explicit CImListWizardAdUsers(CImListWizard& wizard) : m_wizard(wizard) {}
    void OnSetActive(CWizardModel& wizard) override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    // The group box's selection changed: that group's users (all users for "[SYSTEM]").
    void OnSelchangeGroup(size_t entry);
    // The box is about to drop down.
    void OnDropDown();
    ActiveDirectory::CAdGroupComboModel m_groupBox;
    ActiveDirectory::CAdUserListModel m_users;
    // The window refreshes the list after a change made here.
    std::function<void()> m_onChanged;

private:
    CImListWizard& m_wizard;
    bool m_bInitialised = false;
};

class CImListWizardDefUser : public IWizardPageLogic {
public:
    CImListWizardDefUser(CImListWizard& wizard, CAdminDoc& doc) : m_wizard(wizard), m_child(doc) {}
    void OnSetActive(CWizardModel& wizard) override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    CBaseUserChildDlgLogic& Child() { return m_child; }
    // False when the child page could not be set up (the wizard then goes on without it).
    bool IsReady() const { return m_bReady; }

private:
    CImListWizard& m_wizard;
    CBaseUserChildDlgLogic m_child;
    bool m_bInitialised = false;
    bool m_bReady = false;
};

class CImListWizardAdGroups : public IWizardPageLogic {
public:
    static constexpr const char* kNothingToImport = "Nothing to import. Selected users and/or groups to import";
    static constexpr const char* kFetchFailed =
        "Failed to fetch group list from Active Directory. The Active Directory may no longer be available or you "
        "may not have permission to list groups.";
    explicit CImListWizardAdGroups(CImListWizard& wizard) : m_wizard(wizard) {}
    void OnSetActive(CWizardModel& wizard) override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    ActiveDirectory::CAdGroupListModel m_groups;

private:
    CImListWizard& m_wizard;
    bool m_bInitialised = false;
};

// ---- the wizard ----

class CImListWizard : public IAdImportNotify {
public:
    static constexpr const char* kCaption = "Import Group/User Wizard";
    static constexpr const char* kProgressTitle = "Adding users and groups ...";
    static constexpr const char* kPathValue = "ListImportPath";
    static constexpr const char* kPlacement = "Settings\\ImListWizard";
    enum : int {
        kSourceTemplate = 205, kErrorReportTemplate = 206, kSelectionTemplate = 204, kSummaryTemplate = 207,
        kSuccessTemplate = 208, kAdUsersTemplate = 260, kDefUserTemplate = 259, kAdGroupsTemplate = 261
    };
    enum { kUpdateHintBulk = 23 };

    struct SPageInfo {
        const char* caption;
        unsigned helpId;
        int templateId;
    };
    static constexpr size_t kPageCount = 8;
    static const SPageInfo kPages[kPageCount];

    // The directory is asked through the source (the domain's directory unless a test gives
    // another) and whether it answers through isAvailable (the domain's directory test unless
    // given).
    CImListWizard(CAdminDoc& doc, IListImportCreator& creator,
                  ActiveDirectory::IAdPickerSource& source = ActiveDirectory::DomainPickerSource(),
                  std::function<bool()> isAvailable = {});
    ~CImListWizard() override;

    // The page of that index (the order of kPages).
    IWizardPageLogic* PageLogic(size_t index);
    // Adds the eight pages to a model without a window (a window adds them with its panels).
    void AddPagesTo(CWizardModel& model);

    CAdminDoc& Doc() { return m_doc; }
    IListImportCreator& Creator() { return m_creator; }
    ActiveDirectory::IAdPickerSource& Source() { return m_source; }
    bool IsDirectoryAvailable();

    void AddMessage(int level, int line, const std::string& text);
    void ClearMessages() { m_content.m_messages.clear(); }
    const std::vector<SImListMessage>& Messages() const { return m_content.m_messages; }
    std::vector<SImListMessageRow> MessageRows(bool withLine) const;
    // Reads the list file into the wizard's lists; false after a fatal error.
    bool ParseListFile(const std::string& path);

    bool HasAdUsersChecked() const;
    bool HasAnythingToImport() const;
    bool AddAdUsersAndGroups();
    // Clears the passwords read from the file and the default password once they were used.
    void ForgetPasswords();

    // Progress over the main window for the adds; null when none can be shown.
    std::unique_ptr<IProgressWindow> OpenProgress(int count);

    // ---- IAdImportNotify ----
    void OnStatus(const CString& text) override;
    void OnStep() override;
    void OnUserAdded(const QVFC::LIdent& user) override;
    void OnAddUserException(QVDB::Exception& e, const CString& text) override;
    void OnAddGroupException(QVDB::Exception& e, const CString& text) override;
    void OnUpdateGroupMembersException(QVDB::Exception& e, const CString& text) override;
    void OnGroupAdded(const QVFC::LIdent& group) override;

    // ---- shared state ----
    std::string m_strListImportPath;
    bool m_bParseFailed = false;
    SImListContent m_content;
    SImListOutcome m_outcome;
    IProgressWindow* m_pProgress = nullptr;
    int m_nProgress = 0;

    CImListWizardPage1 m_page1;
    CImListWizardPage2 m_page2;
    CImListWizardPage3 m_page3;
    CImListWizardPage4 m_page4;
    CImListWizardPage5 m_page5;
    CImListWizardAdUsers m_adUsers;
    CImListWizardDefUser m_defUser;
    CImListWizardAdGroups m_adGroups;

private:
    CAdminDoc& m_doc;
    IListImportCreator& m_creator;
    ActiveDirectory::IAdPickerSource& m_source;
    std::function<bool()> m_isAvailable;
};
