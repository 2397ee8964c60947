/*
 * Collects who will own the imported cases and where they go. The owner pages build their choice
 * list from the document's users and store the choice on Back as well as on Next. The single
 * destination page starts from the texts that page 1 stored, lets them be edited, and writes the
 * final values and a full file path to the state once its checks have passed. The batch
 * destination page stores just a folder. Both destination pages remember the folder and, as the
 * last step of Next, ask about it through AskAboutFolderOffShare.
 */
#include "qvadmin/cases/CImportCaseWiz.h"

#include "fileutil/progress/CMsgBoxPrompt.h"
#include "fileutil/files/FileOp.h"
#include "fileutil/files/FolderOp.h"
#include "fileutil/files/XFileSys.h"
#include "foundation/text/LTrace.h"
#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/cases/LegacyCaseDetails.h"
#include "qvadmin/cases/ShareQuestion.h"
#include "qvadmin/document/CAdminDoc.h"

namespace {

void ShowString(unsigned id)
{
    CMsgBoxPrompt(id, XMB_OK | XMB_ICONEXCLAMATION).Show();
}

// The file name of a path without its extension.
std::string BaseNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "C:\in\a.b.qvp" gives "a.b", and a name such as ".qvp" gives
    // an empty text.
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

bool IsZxl(const std::string& path)
{
    const std::string lower = QVFC::LowerCase(path);
    // The length test must come first: for a shorter path the unsigned subtraction would wrap
    // around and compare would throw.
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".zxl") == 0;
}

} // namespace

// ---- pages 2 ----

void CImportCaseWizOwnerPage::OnInitDialog()
{
    std::vector<ImportChoice::SOwnerChoice> users;
    if (CAdminDoc* doc = m_wiz.GetDocument())
        for (const auto& [ident, entry] : doc->m_mapUsers) {
            // The entry's first text; an entry without a display name shows its last name.
            std::string name = entry.m_strDisplayName;
            if (name.empty())
                name = entry.m_strLastName;
            users.push_back({ident, name});
        }
    // The users are moved away here, so the loop below goes through m_owners.Entries(), which also
    // supplies the index for Select. Without a document the choice list is built from no users.
    m_owners = COwnerChoiceLogic(std::move(users));
    // The administrator doing the import is proposed as the owner, not whoever sorts first.
    if (CAdminDoc* doc = m_wiz.GetDocument())
        for (size_t i = 0; i < m_owners.Entries().size(); ++i)
            if (!doc->m_adminUserId.IsEmpty() && m_owners.Entries()[i].ident == doc->m_adminUserId)
                m_owners.Select(static_cast<int>(i));
}

int CImportCaseWizPage2Single::OnWizardBack()
{
    // Stored on Back too, so the state has the selection whichever way the page is left.
    State().owner = m_owners.SelectedOwner();
    return kDefault;
}

int CImportCaseWizPage2Single::OnWizardNext()
{
    State().owner = m_owners.SelectedOwner();
    return kDefault;
}

// With one owner for all, both mode and owner are stored. Otherwise only the mode changes and
// state.owner keeps its earlier value, so the mode has to be read first. Leaving by Back with
// nothing chosen counts as asking for each case.
void CImportCaseWizPage2Batch::StoreOwnerChoice()
{
    SImportCaseWizState& state = State();
    if (m_choice == eOneOwner) {
        state.ownerMode = SImportCaseWizState::eOneOwnerForAll;
        state.owner = m_owners.SelectedOwner();
    } else {
        state.ownerMode = SImportCaseWizState::ePromptEachCase;
    }
}

int CImportCaseWizPage2Batch::OnWizardBack()
{
    StoreOwnerChoice();
    return kDefault;
}

int CImportCaseWizPage2Batch::OnWizardNext()
{
    // Only Next insists on a choice; Back works without one.
    if (m_choice == eNoChoice) {
        ShowString(kStrChooseOwnerMode);
        return kStay;
    }
    StoreOwnerChoice();
    return kDefault;
}

// ---- page 3, single ----

void CImportCaseWizPage3Single::OnInitDialog()
{
    QVFC::LTrace trace("CImportCaseWizPage3Single", "OnInitDialog");
    m_strPath = Utf8Left(std::string(FolderOp::AddTrailingBackslash(ReadCaseDestPath(CCaseDlgLogic::DefaultCaseFolder().c_str(), 0))), kPathLimit);
    m_strFile = BaseNameOf(State().sourcePath) + ".qvs";
    SetButtons(IsDestinationValid() ? CWizardModel::kBack | CWizardModel::kNext : CWizardModel::kBack);
    CAdminDoc* doc = m_wiz.GetDocument();
    m_bManaged = doc && doc->IsCaseDefaultManaged();
}

void CImportCaseWizPage3Single::Activate()
{
    // Next is on whatever the destination is, since OnWizardNext makes the checks and explains a
    // refusal.
    SetButtons(CWizardModel::kBack | CWizardModel::kNext);
    const SImportCaseWizState& state = State();
    // The fields are refilled only when another source file was chosen. Going Back and returning
    // with the same file keeps the user's edits; a new file replaces name, comments, client matter
    // and file name, but not the folder.
    if (state.sourcePath != m_strLastSource) {
        m_strName = Utf8Left(state.caseName, kNameLimit);
        m_strComments = Utf8Left(state.comments, kCommentsLimit);
        m_strClientMatter = Utf8Left(state.clientMatter, kClientMatterLimit);
        m_strFile = Utf8Left(CCaseDlgLogic::CleanedName(BaseNameOf(state.sourcePath) + ".qvs"), kFileLimit);
        m_strLastSource = state.sourcePath;
    }
}

void CImportCaseWizPage3Single::OnChangeName(const std::string& text)
{
    // Each change of the name derives the file name anew, replacing one that was typed or browsed
    // before.
    m_strFile = Utf8Left(CCaseDlgLogic::CleanedName(text), kFileLimit);
}

bool CImportCaseWizPage3Single::IsDestinationValid() const
{
    return LegacyCaseDetails::IsValidNewCaseFile(
        m_wiz.State().sourcePath, std::string(FolderOp::AddTrailingBackslash(m_strPath)), m_strFile);
}

void CImportCaseWizPage3Single::Browse(ICaseFileChooser& chooser)
{
    const std::string title = "Selection location to store case " + m_strName;
    // Asks again until the choice is valid or the user cancels. Path and file are assigned only
    // after the check, so cancelling keeps the earlier destination.
    for (;;) {
        std::string chosen;
        if (!chooser.ChooseCaseFile(m_strPath, m_strFile, title, chosen))
            return;
        chosen = std::string(MakeQvsFileName(chosen.c_str()));
        const size_t slash = chosen.find_last_of("\\/");
        // The folder keeps its separator: "D:\cases\a.qvs" splits at 8 into "D:\cases\" and
        // "a.qvs". Without a separator the whole text is the file name.
        const std::string folder = slash == std::string::npos ? std::string() : chosen.substr(0, slash + 1);
        const std::string file = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
        if (LegacyCaseDetails::IsValidNewCaseFile(State().sourcePath, folder, file)) {
            m_strPath = Utf8Left(folder, kPathLimit);
            m_strFile = Utf8Left(file, kFileLimit);
            return;
        }
        ShowString(kStrBadDestination);
    }
}

int CImportCaseWizPage3Single::OnWizardBack()
{
    const SImportCaseWizState& state = State();
    // The owner page was skipped for a ".zxl" source, so Back names page 1 directly; otherwise the
    // default leads to the owner page. A source that was not read goes to page 1 as well.
    if (!state.caseRead || IsZxl(state.sourcePath))
        return CImportCaseWizPage1Single::kTemplate;
    return kDefault;
}

int CImportCaseWizPage3Single::OnWizardNext()
{
    QVFC::LTrace trace("CImportCaseWizPage", "OnWizardNext");
    // Trimmed before the tests, so a name of blanks alone counts as missing. The trimmed texts
    // stay in the fields even when a later check refuses.
    m_strName = QVFC::TrimmedBlanks(m_strName);
    m_strFile = QVFC::TrimmedBlanks(m_strFile);
    if (m_strName.empty()) {
        ShowString(kStrNameMissing);
        RequestFocus(eFocusName);
        return kStay;
    }
    if (m_strFile.empty()) {
        ShowString(kStrBadDestination);
        RequestFocus(eFocusFile);
        return kStay;
    }
    m_strPath = std::string(FolderOp::AddTrailingBackslash(m_strPath));
    if (!IsDestinationValid()) {
        ShowString(kStrBadDestination);
        return kStay;
    }
    CCaseDlgLogic::MakeDefaultCaseFolder(m_strPath);
    FolderOp folder(nullptr);
    // Existence is tested before write access, so a missing folder is reported as a bad
    // destination and only an existing one as not writable.
    if (!folder.SetPath(m_strPath.c_str()) || !folder.Exists()) {
        ShowString(kStrBadDestination);
        return kStay;
    }
    if (!XFileSys::IsFolderWritable(m_strPath.c_str())) {
        ShowString(kStrNoAccess);
        return kStay;
    }
    SImportCaseWizState& state = State();
    if (CAdminDoc* doc = state.document) {
        const std::string lower = QVFC::LowerCase(m_strName);
        for (const auto& [ident, entry] : doc->m_mapCases)
            if (QVFC::LowerCase(std::string(entry.m_strName)) == lower) {
                ShowString(kStrNameTaken);
                RequestFocus(eFocusName);
                return kStay;
            }
    }
    // Whatever follows the last dot is replaced: "a.txt" and "a.qvs" both give "a.qvs", but "v1.2"
    // gives "v1.qvs".
    const std::string destination = CCase::Join(m_strPath, BaseNameOf(m_strFile) + ".qvs");
    trace.Info("Destination for imported case: '%s'", destination.c_str());
    state.finalComments = m_strComments;
    state.finalName = m_strName;
    state.finalClientMatter = m_strClientMatter;
    state.destination = destination;
    state.managed = m_bManaged;
    WriteCaseDestPath(m_strPath, 0);
    // By now the state and the remembered folder are already written. A no keeps the user on the
    // page, and the next successful pass through the checks writes them again.
    if (AskAboutFolderOffShare(m_strPath) == XID_NO) {
        RequestFocus(eFocusPath);
        return kStay;
    }
    return kDefault;
}

// ---- page 3, batch ----

void CImportCaseWizPage3Batch::OnInitDialog()
{
    QVFC::LTrace trace("CImportCaseWizPage3Batch", "OnInitDialog");
    m_strPath = Utf8Left(ReadCaseDestPath("", 0), kPathLimit);
    CAdminDoc* doc = m_wiz.GetDocument();
    // Set once, when the page is first shown; the single page stores its own flag on Next instead.
    State().managed = doc && doc->IsCaseDefaultManaged();
}

void CImportCaseWizPage3Batch::SetPath(const std::string& path)
{
    m_strPath = Utf8Left(path, kPathLimit);
    // Unlike the single page, this one switches Next with the validity of the folder at each
    // change.
    UpdateButtons();
}

bool CImportCaseWizPage3Batch::IsFolderValid() const
{
    return LegacyCaseDetails::IsValidImportDestination(std::string(), m_strPath);
}

void CImportCaseWizPage3Batch::UpdateButtons()
{
    SetButtons(IsFolderValid() ? CWizardModel::kBack | CWizardModel::kNext : CWizardModel::kBack);
}

void CImportCaseWizPage3Batch::Browse()
{
    // Browsing works on a copy, so cancelling leaves m_strPath as it was.
    std::string folder = m_strPath;
    if (::BrowseForFolder(folder, kBrowsePrompt, false))
        SetPath(folder);
}

int CImportCaseWizPage3Batch::OnWizardNext()
{
    QVFC::LTrace trace("CImportCaseWizPage3Batch", "OnWizardNext");
    m_strPath = std::string(FolderOp::AddTrailingBackslash(m_strPath));
    // The destination is a folder ending in a backslash here, whereas the single import stores the
    // full path of the new file; code that reads the state must tell the two apart by its batch
    // flag.
    State().destination = m_strPath;
    WriteCaseDestPath(m_strPath, 0);
    if (AskAboutFolderOffShare(m_strPath) == XID_NO) {
        RequestFocus(eFocusPath);
        return kStay;
    }
    return kDefault;
}
