/*
 * Lets the user choose one case file or a list of them and records the choice in the shared wizard
 * state. The base page does its setup once and lets button changes through only while it is the
 * current page. The single page reads the case details anew when its path is set and copies them
 * to the state on Next. The batch page edits the state's status list and rebuilds its sorted rows
 * from it. Its folder search runs on a worker thread that leaves the list alone and posts progress
 * and matches to the UI thread, where they are merged.
 */
#include "qvadmin/cases/CImportCaseWiz.h"

#include "fileutil/progress/CMsgBoxPrompt.h"
#include "fileutil/files/FileOp.h"
#include "fileutil/files/FolderOp.h"
#include "foundation/text/LTrace.h"
#include "platform/devkitcx/CCXLogger.h"
#include "foundation/text/TextHelpers.h"
#include "platform/win/Utf8.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/cases/CBatchImportStatus.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/cases/LegacyCaseDetails.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/base/NaturalCompare.h"

#include <algorithm>

namespace {

// The extension after the last dot of the file name, lower case, without the dot.
std::string ExtensionOf(const std::string& path)
{
    const size_t name = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder name: in "C:\a.b\file" the dot is at 4
    // and the separator at 6, so there is no extension.
    if (dot == std::string::npos || (name != std::string::npos && dot < name))
        return std::string();
    return QVFC::LowerCase(path.substr(dot + 1));
}

bool IsCaseFileKind(const std::string& path)
{
    const std::string extension = ExtensionOf(path);
    return extension == "qvp" || extension == "qvt" || extension == "zxl";
}

// A project file's reader raises on a file it cannot read: such a file is not read.
bool ReadDetails(CCase& theCase)
{
    try {
        return LegacyCaseDetails::ReadCaseDetails(theCase);
    } catch (const std::exception& e) {
        CXLogPPWarn(e.what());
    }
    return false;
}

void ShowString(unsigned id)
{
    CMsgBoxPrompt(id, XMB_OK | XMB_ICONEXCLAMATION).Show();
}

} // namespace

// ---- the pages' common part ----

void CImportCaseWizPage::OnSetActive(CWizardModel&)
{
    // OnInitDialog runs at the first activation only, while Activate runs at each one, so what was
    // entered on a page survives leaving it and coming back.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    Activate();
}

CImportCaseWizPage::EFocus CImportCaseWizPage::TakeFocusRequest()
{
    // Reading the request clears it, so one request moves the focus once.
    const EFocus focus = m_focus;
    m_focus = eFocusNone;
    return focus;
}

bool CImportCaseWizPage::IsCurrent() const
{
    CWizardModel* model = m_wiz.Model();
    return model && model->CurrentPage() && model->CurrentPage()->logic == this;
}

void CImportCaseWizPage::SetButtons(unsigned flags)
{
    // A call from a page that is not shown is dropped, as it would otherwise change the buttons of
    // the page that is. Before SetupPages there is no model and the call is dropped too.
    if (IsCurrent())
        m_wiz.Model()->SetButtons(flags);
}

void CImportCaseWizPage::Changed()
{
    if (m_onChanged)
        m_onChanged();
}

SImportCaseWizState& CImportCaseWizPage::State()
{
    return m_wiz.State();
}

// ---- page 1, single ----

void CImportCaseWizPage1Single::OnInitDialog()
{
    m_strPath = ReadCaseImportPath();
    State().sourcePath = m_strPath;
    ReadQVT();
}

void CImportCaseWizPage1Single::SetPath(const std::string& path)
{
    m_strPath = Utf8Left(path, kPathLimit);
    ReadQVT();
}

// Ends in one of three ways: details read (Next on), a case file that could not be read (Next off,
// with a message), or no case file at all (Next off, text only). A half-typed path therefore
// raises no message box. The old details are cleared first so that a failed read leaves none of
// the previous case behind; m_strNameText needs no clearing because each branch sets it.
void CImportCaseWizPage1Single::ReadQVT()
{
    CCase theCase(m_strPath);
    FileOp file(m_strPath.c_str());
    // Only the three kinds of case file have details to read: any other plain file is no
    // case file, not one that another program holds.
    const bool plain = !m_strPath.empty() && IsCaseFileKind(m_strPath) && file.IsNormalFile();
    m_bRead = false;
    m_strCaseName.clear();
    m_strClientMatter.clear();
    m_strComments.clear();
    m_strDateText.clear();
    if (plain && ReadDetails(theCase)) {
        m_strCaseName = theCase.GetDisplayName();
        m_strNameText = m_strCaseName;
        m_strComments = theCase.GetComment();
        m_strClientMatter = theCase.GetClientMatter();
        m_strDateText = theCase.GetCreationDateText();
        m_bRead = true;
        SetButtons(CWizardModel::kNext);
    } else if (plain) {
        m_strNameText = AdminString(kStrOpenElsewhere);
        SetButtons(0);
        ShowString(kStrCaseFileOpen);
    } else {
        m_strNameText = AdminString(kStrPathNotValid);
        SetButtons(0);
    }
    // Kept up to date with each read, not just on Next, because page 3 uses it to decide where its
    // Back leads.
    State().caseRead = m_bRead;
}

void CImportCaseWizPage1Single::Browse()
{
    IAdminWindows* windows = GetAdminWindows();
    std::string path = m_strPath;
    if (windows && windows->ChooseFile(false, kBrowseTitle, kFilter, "qvp", path))
        SetPath(path);
}

int CImportCaseWizPage1Single::OnWizardNext()
{
    // Tested before anything is stored, so a refused location leaves the state and the remembered
    // folder as they were.
    if (!CCaseManagement::CanOpenFromLocation(m_strPath.c_str(), true))
        return kStay;
    SImportCaseWizState& state = State();
    state.sourcePath = m_strPath;
    state.caseName = m_strCaseName;
    state.comments = m_strComments;
    state.clientMatter = m_strClientMatter;
    WriteCaseImportPath(std::string(GetFolderOfPath(m_strPath.c_str())));
    // Returning a template id jumps to that page: "a.zxl" goes straight to page 3 and skips the
    // owner page, while "a.qvp" takes the default next page.
    return ExtensionOf(m_strPath) == "zxl" ? CImportCaseWizPage3Single::kTemplate : kDefault;
}

// ---- page 1, batch ----

CImportCaseWizPage1Batch::~CImportCaseWizPage1Batch()
{
    // The flag has to be set before the join: the search sees it at its next progress report and
    // can stop, where the join would otherwise wait for the whole folder walk.
    m_bCancel.store(true);
    JoinWorker();
}

void CImportCaseWizPage1Batch::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CImportCaseWizPage1Batch::OnInitDialog()
{
    QVFC::LTrace trace("CImportCaseWizPage1Batch", "OnInitDialog");
    m_nSortColumn = eColumnPath;
    m_bAscending = true;
    FillList();
    UpdateNextButton();
}

void CImportCaseWizPage1Batch::FillList()
{
    const CBatchImportStatus& list = State().batchStatus;
    m_rows.clear();
    // The rows are copies and only they are sorted. The status list keeps its own order, and the
    // id in each row leads back to its entry.
    for (int i = 0; i < list.GetCount(); ++i)
        m_rows.push_back({list.GetIdAt(i), list.GetPathAt(i), list.GetStatusAt(i), StatusText(list.GetStatusAt(i)),
                          list.GetErrorAt(i)});
    const int column = m_nSortColumn;
    const bool ascending = m_bAscending;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const SRow& a, const SRow& b) {
        // Descending order swaps the arguments instead of reversing the result, so rows that
        // compare equal keep their list order in both directions, as the stable sort intends.
        return ascending ? CompareRows(a, b, column) < 0 : CompareRows(b, a, column) < 0;
    });
}

std::string CImportCaseWizPage1Batch::StatusText(int status)
{
    switch (status) {
    case CBatchImportStatus::eSucceeded: return "Successfully imported";
    case CBatchImportStatus::eFailed: return "Import failed";
    default: return "Not imported yet";
    }
}

int CImportCaseWizPage1Batch::CompareRows(const SRow& a, const SRow& b, int column)
{
    switch (column) {
    case eColumnStatus:
        // Sorts by ImportStatusText, not by the text that StatusText shows.
        return NaturalCompareNoCase(CBatchImportStatus::ImportStatusText(a.status).c_str(),
                                    CBatchImportStatus::ImportStatusText(b.status).c_str());
    case eColumnError: return NaturalCompareNoCase(a.error.c_str(), b.error.c_str());
    default: return NaturalCompareNoCase(a.path.c_str(), b.path.c_str());
    }
}

void CImportCaseWizPage1Batch::UpdateNextButton()
{
    SetButtons(!IsSearching() && State().batchStatus.GetCount() > 0 ? CWizardModel::kNext : 0u);
}

void CImportCaseWizPage1Batch::AddCaseFiles()
{
    IAdminWindows* windows = GetAdminWindows();
    std::vector<std::string> paths;
    // The search test comes first, so no file dialog opens while a search is running. A cancelled
    // dialog or an empty choice changes nothing.
    if (IsSearching() || !windows ||
        !windows->ChooseFiles(kAddTitle, CImportCaseWizPage1Single::kFilter, "qvp", ReadCaseImportPath(), paths) ||
        paths.empty())
        return;
    CBatchImportStatus& list = State().batchStatus;
    for (const std::string& path : paths)
        list.SetCaseStatus(path, CBatchImportStatus::eNotImported, std::string());
    // The folder of the (last) chosen file becomes the import folder.
    const std::string& last = paths.back();
    const size_t slash = last.find_last_of("\\/");
    // "C:\cases\a.qvp" gives "C:\cases". With the separator at 0, as in "\a.qvp", that separator
    // is kept, since cutting before it would leave an empty folder.
    if (slash != std::string::npos)
        WriteCaseImportPath(slash == 0 ? last.substr(0, 1) : last.substr(0, slash));
    FillList();
    UpdateNextButton();
}

void CImportCaseWizPage1Batch::BrowseAndSearch()
{
    if (IsSearching())
        return;
    std::string folder = ReadCaseImportPath();
    if (!::BrowseForFolder(folder, kFolderPrompt, false))
        return;
    WriteCaseImportPath(folder);
    StartSearch(folder);
}

void CImportCaseWizPage1Batch::StartSearch(const std::string& folder)
{
    // Assigning to a std::thread that is still joinable ends the program, so the thread of the
    // previous search is joined first, even if it has long finished its work.
    JoinWorker();
    m_strSearchFolder = folder;
    if (IUIServices* ui = GetUIServices()) {
        m_pProgress = ui->OpenProgressWindow(kStopSearch, true);
        if (m_pProgress) {
            m_pProgress->SetCaption(kScanning);
            m_pProgress->SetStatus(std::string());
        }
    }
    // All shared values are set before the thread starts. The worker itself clears m_bSearching
    // when it cannot post its result; setting the flag after the start could overwrite that and
    // leave the page searching for good.
    m_bCancel.store(false);
    {
        std::lock_guard<std::mutex> lock(m_mtxProgress);
        m_strProgress.clear();
    }
    m_bSearching.store(true);
    UpdateNextButton();
    m_worker = std::thread(&CImportCaseWizPage1Batch::SearchFolder, this, folder);
}

std::string CImportCaseWizPage1Batch::ProgressText(int folders, int matches)
{
    // 1 folder and 2 matches give "Searched 1 directory, found 2 cases"; a count of 0 takes the
    // plural.
    return QVFC::LString::Formatted("Searched %d director%s, found %d case%s", folders, folders == 1 ? "y" : "ies",
                                    matches, matches == 1 ? "" : "s");
}

// Called on the worker thread during the walk. It stores the text under the lock and leaves the
// progress window to the UI thread; the weak pointer lets a posted call that arrives after the
// page is gone do nothing. The result is false once cancelling was requested. Note that
// ProgressText takes the two counts in the opposite order.
bool CImportCaseWizPage1Batch::OnSearchProgress(void* user, int matches, int folders)
{
    auto* page = static_cast<CImportCaseWizPage1Batch*>(user);
    {
        std::lock_guard<std::mutex> lock(page->m_mtxProgress);
        page->m_strProgress = ProgressText(folders, matches);
    }
    if (IUIServices* ui = GetUIServices()) {
        std::weak_ptr<int> alive = page->m_alive;
        ui->PostToUIThread([alive, page] {
            if (alive.lock())
                page->OnProgressPosted();
        });
    }
    return !page->m_bCancel.load();
}

// Body of the worker thread; the folder is passed by value so that the thread has its own copy.
// The matches are moved into the posted call and reach the status list only in OnSearchDone, on
// the UI thread.
void CImportCaseWizPage1Batch::SearchFolder(std::string folder)
{
    std::vector<QVFC::LString> found;
    FolderFileFinder finder(folder, kPatterns, this, &CImportCaseWizPage1Batch::OnSearchProgress);
    finder.Find(found); // a stopped walk keeps what it found so far
    std::vector<std::string> matches(found.begin(), found.end());
    IUIServices* ui = GetUIServices();
    std::weak_ptr<int> alive = m_alive;
    auto done = [alive, this, matches = std::move(matches)]() mutable {
        if (alive.lock())
            OnSearchDone(std::move(matches));
    };
    // Without a posted call OnSearchDone will not run, so the flag is cleared here; while it is
    // set, adding, removing, searching and Next are all refused.
    if (!ui || !ui->PostToUIThread(std::move(done)))
        m_bSearching.store(false); // nobody to hand the matches to
}

void CImportCaseWizPage1Batch::OnProgressPosted()
{
    // A progress call can still be queued when the window has been released.
    if (!m_pProgress)
        return;
    if (m_pProgress->IsCancelled()) {
        // Cancelling is noticed here, when a progress call arrives, and passed on through the flag
        // that the worker reads at its next report.
        m_bCancel.store(true);
        return;
    }
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mtxProgress);
        // The text is copied so that the lock is not held during the window call. Several queued
        // calls may show the same, latest text.
        text = m_strProgress;
    }
    m_pProgress->SetStatus(text);
}

// Also ends a cancelled search, whose matches so far are still added. The searching flag must be
// cleared before UpdateNextButton, which keeps Next off while it is set.
void CImportCaseWizPage1Batch::OnSearchDone(std::vector<std::string> matches)
{
    CBatchImportStatus& list = State().batchStatus;
    for (const std::string& path : matches)
        list.SetCaseStatus(path, CBatchImportStatus::eNotImported, std::string());
    m_pProgress.reset();
    m_bSearching.store(false);
    FillList();
    UpdateNextButton();
    Changed();
}

void CImportCaseWizPage1Batch::RemoveIds(const std::vector<int>& ids)
{
    if (IsSearching())
        return;
    for (int id : ids)
        State().batchStatus.RemoveById(id);
    FillList();
    UpdateNextButton();
}

void CImportCaseWizPage1Batch::OnColumnClick(int column)
{
    if (column < eColumnPath || column > eColumnError)
        return;
    // A second click on the same column reverses the order; a new column starts ascending.
    if (column == m_nSortColumn) {
        m_bAscending = !m_bAscending;
    } else {
        m_nSortColumn = column;
        m_bAscending = true;
    }
    FillList();
}

int CImportCaseWizPage1Batch::OnWizardNext()
{
    if (IsSearching())
        return kStay;
    CBatchImportStatus& list = State().batchStatus;
    // Ids are collected instead of positions, because positions shift as entries are removed.
    // Nothing is removed until the user agrees.
    std::vector<int> refused;
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (!CCaseManagement::CanOpenFromLocation(list.GetPathAt(i).c_str(), false))
            refused.push_back(list.GetIdAt(i));
    if (refused.empty()) {
        // The list is written to the log only when no path was refused.
        list.SaveToLog();
        return kDefault;
    }
    IUIServices* ui = GetUIServices();
    if (ui && ui->MessageBox(kNetworkQuestion, XMB_YESNO | XMB_ICONQUESTION, 0) == XID_YES) {
        for (int id : refused)
            list.RemoveById(id);
        FillList();
        UpdateNextButton();
    }
    // Stays even after a yes, so the user sees the shortened list and has to press Next again,
    // which repeats the check.
    return kStay;
}
