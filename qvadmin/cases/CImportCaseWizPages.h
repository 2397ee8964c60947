#pragma once
// The decisions of the import case wizard's first three pages, single and batch. Each page is
// told by the wizard's model when it becomes current (the first time it also sets itself up, as
// a page's dialog is made when first shown) and is asked on Back and Next. The windows copy
// their controls into a page, call its operations for Browse, Add and Remove, and show its
// state again afterwards (and when the page reports a change of its own, SetChangedHandler).
#include "fileutil/progress/IUIServices.h"
#include "wizard/sheet/CWizardModel.h"
#include "qvadmin/cases/ImportChoiceDlgLogic.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CImportCaseWiz;
class ICaseFileChooser;
struct SImportCaseWizState;

class CImportCaseWizPage : public IWizardPageLogic {
public:
    // The control a refusal asked to have the focus.
    enum EFocus { eFocusNone, eFocusName, eFocusFile, eFocusPath };

    explicit CImportCaseWizPage(CImportCaseWiz& wiz) : m_wiz(wiz) {}
    // The first activation sets the page up (OnInitDialog), every one activates it.
    void OnSetActive(CWizardModel& wizard) override;
    bool IsInitialised() const { return m_bInitialised; }
    // Called after the page changed its state by itself (a search ended).
    void SetChangedHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }
    EFocus TakeFocusRequest();

protected:
    virtual void OnInitDialog() {}
    virtual void Activate() {}
    // Sets the wizard's buttons (CWizardModel::kBack, kNext) while the page is current.
    void SetButtons(unsigned flags);
    bool IsCurrent() const;
    void Changed();
    SImportCaseWizState& State();
    void RequestFocus(EFocus focus) { m_focus = focus; }

    CImportCaseWiz& m_wiz;

private:
    bool m_bInitialised = false;
    EFocus m_focus = eFocusNone;
    std::function<void()> m_onChanged;
};

// ---- page 1, single: one case file and its details ----
class CImportCaseWizPage1Single : public CImportCaseWizPage {
public:
    static constexpr int kTemplate = 167;
    static constexpr int kIdcPath = 1031, kIdcBrowse = 1029, kIdcName = 1035, kIdcDate = 1037, kIdcComments = 1038;
    static constexpr size_t kPathLimit = 200;
    static constexpr unsigned kStrCaseFileOpen = 61559, kStrPathNotValid = 61562, kStrOpenElsewhere = 61563;
    static constexpr const char* kBrowseTitle = "Browse for a Local Case";
    static constexpr const char* kFilter = "Quorvane Project Files (*.qvp)|*.qvp|Quorvane SR Case (*.qvt)|*.qvt|"
                                           "Kestrin Project Files (*.zxl)|*.zxl||";

    using CImportCaseWizPage::CImportCaseWizPage;
    // A change of the path box: the file is read again.
    void SetPath(const std::string& path);
    const std::string& GetPath() const { return m_strPath; }
    // What the detail boxes show.
    const std::string& GetNameText() const { return m_strNameText; }
    const std::string& GetDateText() const { return m_strDateText; }
    const std::string& GetCommentsText() const { return m_strComments; }
    bool IsCaseRead() const { return m_bRead; }
    // The open-file chooser, starting at the path box's text; a choice is read.
    void Browse();
    int OnWizardNext() override;

protected:
    void OnInitDialog() override;
    void Activate() override { ReadQVT(); }

private:
    void ReadQVT();

    std::string m_strPath;
    std::string m_strNameText, m_strDateText, m_strComments;
    std::string m_strCaseName, m_strClientMatter;
    bool m_bRead = false;
};

// ---- page 1, batch: the list of case files ----
class CImportCaseWizPage1Batch : public CImportCaseWizPage {
public:
    static constexpr int kTemplate = 242;
    static constexpr int kIdcList = 1102, kIdcAddCases = 3, kIdcRemove = 4, kIdcAddFolder = 5;
    static constexpr const char* kPatterns = "*.qvp;*.qvt;*.zxl";
    static constexpr const char* kAddTitle = "Select one or more case files to import";
    static constexpr const char* kFolderPrompt = "Browse to the folder containing the cases you want to import.  "
                                                 "Note that cases in the sub-folders will be imported as well.";
    static constexpr const char* kStopSearch = "Stop Search";
    static constexpr const char* kScanning = "Scanning for case files ...";
    static constexpr const char* kNetworkQuestion =
        "QVP files may not be imported from the network\nLocal cases located on the network should be copied or "
        "moved to a local location before attempting to import them.\nWould you like to have all network .qvp "
        "files removed from the list?";
    enum EColumn { eColumnPath = 0, eColumnStatus = 1, eColumnError = 2 };

    struct SRow {
        int id;
        std::string path;
        int status;
        std::string statusText, error;
    };

    explicit CImportCaseWizPage1Batch(CImportCaseWiz& wiz) : CImportCaseWizPage(wiz) {}
    // Stops a running search and waits for it.
    ~CImportCaseWizPage1Batch() override;

    // The list's rows in the sort order.
    const std::vector<SRow>& Rows() const { return m_rows; }
    int SortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bAscending; }
    void AddCaseFiles();
    // Asks for a folder and starts the search on a worker thread.
    void BrowseAndSearch();
    bool IsSearching() const { return m_bSearching.load(); }
    void RemoveIds(const std::vector<int>& ids);
    void OnColumnClick(int column);
    int OnWizardNext() override;

    // The status column's text: "Successfully imported", "Import failed", "Not imported yet".
    static std::string StatusText(int status);
    // "Searched %d director%s, found %d case%s".
    static std::string ProgressText(int folders, int matches);
    // The natural comparison of two rows by a column, ignoring letter case; the status column
    // compares the log's status words.
    static int CompareRows(const SRow& a, const SRow& b, int column);

protected:
    void OnInitDialog() override;
    void Activate() override { UpdateNextButton(); }

private:
    void FillList();
    void UpdateNextButton();
    void StartSearch(const std::string& folder);
    // The worker.
    void SearchFolder(std::string folder);
    static bool OnSearchProgress(void* user, int matches, int folders);
    // The user-interface thread's sides of the worker's two messages.
    void OnProgressPosted();
    void OnSearchDone(std::vector<std::string> matches);
    void JoinWorker();

    std::vector<SRow> m_rows;
    int m_nSortColumn = eColumnPath;
    bool m_bAscending = true;

    std::string m_strSearchFolder;
    std::unique_ptr<IProgressWindow> m_pProgress;
    std::mutex m_mtxProgress;
    std::string m_strProgress; // under m_mtxProgress
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bSearching{false};
    std::thread m_worker;
    // Posted messages of a page that is gone are dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// ---- pages 2: the owner of the imported items ----
class CImportCaseWizOwnerPage : public CImportCaseWizPage {
public:
    static constexpr int kIdcOwner = 1039;
    explicit CImportCaseWizOwnerPage(CImportCaseWiz& wiz) : CImportCaseWizPage(wiz), m_owners({}) {}
    // The repository's users by the first text of their entry, sorted, the first selected.
    const std::vector<ImportChoice::SOwnerChoice>& Owners() const { return m_owners.Entries(); }
    int GetSelection() const { return m_owners.GetSelection(); }
    void Select(int index) { m_owners.Select(index); }

protected:
    void OnInitDialog() override;
    void Activate() override { SetButtons(CWizardModel::kBack | CWizardModel::kNext); }
    COwnerChoiceLogic m_owners;
};

class CImportCaseWizPage2Single : public CImportCaseWizOwnerPage {
public:
    static constexpr int kTemplate = 176;
    using CImportCaseWizOwnerPage::CImportCaseWizOwnerPage;
    int OnWizardBack() override;
    int OnWizardNext() override;
};

class CImportCaseWizPage2Batch : public CImportCaseWizOwnerPage {
public:
    static constexpr int kTemplate = 257;
    static constexpr int kIdcPrompt = 1105, kIdcOneOwner = 1104;
    static constexpr unsigned kStrChooseOwnerMode = 61590;
    static constexpr const char* kPromptText = "Prompt for an owner for each case.";
    static constexpr const char* kOneOwnerText = "Use the following owner for all imported cases:";
    enum EChoice { eNoChoice = -1, ePrompt = 0, eOneOwner = 1 };

    using CImportCaseWizOwnerPage::CImportCaseWizOwnerPage;
    void SetChoice(EChoice choice) { m_choice = choice; }
    EChoice GetChoice() const { return m_choice; }
    bool IsOwnerListEnabled() const { return m_choice == eOneOwner; }
    int OnWizardBack() override;
    int OnWizardNext() override;

private:
    void StoreOwnerChoice();
    EChoice m_choice = eNoChoice;
};

// ---- pages 3: the destination ----
class CImportCaseWizPage3Single : public CImportCaseWizPage {
public:
    static constexpr int kTemplate = 168;
    static constexpr int kIdcName = 1035, kIdcFile = 1036, kIdcPath = 1031, kIdcBrowse = 1029, kIdcManaged = 1068,
                         kIdcClientMatter = 1012, kIdcComments = 1038;
    static constexpr size_t kNameLimit = 100, kFileLimit = 123, kPathLimit = 200, kClientMatterLimit = 64,
                            kCommentsLimit = 1025;
    static constexpr unsigned kStrNameMissing = 61460, kStrBadDestination = 61461, kStrNameTaken = 61516,
                              kStrNoAccess = 61600;
    static constexpr const char* kManagedText = "&Managed (You must manually assign users and groups to this case)";

    using CImportCaseWizPage::CImportCaseWizPage;
    std::string m_strName, m_strFile, m_strPath, m_strClientMatter, m_strComments;
    bool m_bManaged = false;

    // A change of the case file box: the characters a file name cannot hold are removed.
    void OnChangeName(const std::string& text);
    // The save chooser of a case file until it gives a destination that passes, or is cancelled.
    void Browse(ICaseFileChooser& chooser);
    // The destination test of the boxes.
    bool IsDestinationValid() const;
    int OnWizardBack() override;
    int OnWizardNext() override;

protected:
    void OnInitDialog() override;
    void Activate() override;

private:
    std::string m_strLastSource;
};

class CImportCaseWizPage3Batch : public CImportCaseWizPage {
public:
    static constexpr int kTemplate = 258;
    static constexpr int kIdcPath = 1031, kIdcBrowse = 1029;
    static constexpr size_t kPathLimit = 200;
    static constexpr const char* kBrowsePrompt = "Select the destination directory for the imported cases";

    using CImportCaseWizPage::CImportCaseWizPage;
    // A change of the path box: the buttons follow the folder test.
    void SetPath(const std::string& path);
    const std::string& GetPath() const { return m_strPath; }
    bool IsFolderValid() const;
    void Browse();
    int OnWizardNext() override;

protected:
    void OnInitDialog() override;
    void Activate() override { UpdateButtons(); }

private:
    void UpdateButtons();
    std::string m_strPath;
};
