// The commands of the open-repository menu that the document carries: the case management
// dialogs it opens, the commands on the selected cases, revoking access, the inactive-users
// option, the update of the cases' settings files and the renaming of the repository.
// CAdminDocCommands.cpp holds their table of ids and enabling rules, and the commands that open
// the users' dialogs: their logic includes the document, so the document does not include it.
#include "qvadmin/document/CAdminDoc.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LIniFile.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "platform/win/WinFileAttributes.h"
#include "repositorydb/model/QvdbException.h"
#include "platform/win/XOSPath.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/ICaseSelectionSource.h"
#include "repositorydb/model/QvdbException.h"


#include <string>
#include <vector>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

constexpr int32_t kNotManaged = QVDB::ICase::kOpenToAll;
constexpr size_t kMaxRepositoryName = 255;
constexpr int kShownQvsErrors = 19;

constexpr const char* kRevokeQuestion =
    "Revoking access will delete user and group relationships for all selected cases and ensure the case status "
    "is managed.\n\r\n\rRecovery is a manual process.\n\r\n\rWould you like to continue?";

// The entries of the selected cases, copied: the commands hand them to services that may run
// a merge meanwhile.
bool SelectedCopies(CAdminDoc& doc, std::vector<QVDB::SCaseEntry>& entries)
{
    std::vector<QVDB::SCaseEntry*> selected;
    if (!doc.GetSelectedCases(selected))
        return false;
    for (const QVDB::SCaseEntry* entry : selected)
        if (entry)
            entries.push_back(*entry);
    return !entries.empty();
}

bool IsFileOnDisk(const std::string& path)
{
    std::string os;
    return XOSPath(path, os) && !os.empty() && IsRegularFile(os.c_str());
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

int CAdminDoc::GetSelectedCaseCount()
{
    if (!m_pCaseSelection || !m_pCaseSelection->IsActiveView())
        return -1;
    CEntitySelection selection;
    m_pCaseSelection->GetSelection(selection);
    return static_cast<int>(selection.size());
}

// ---- dialog commands ----

void CAdminDoc::OnAddCase()
{
    CXLogPPDebug("void CAdminDoc::OnAddCase()");
    if (ICaseManagementServices* management = GetCaseManagementServices()) {
        SCaseDialogFields fields;
        management->ShowCaseDialog(*this, nullptr, AdminIds::kStrAddNewCase, fields);
    }
    PostCloseIfRequested();
}

void CAdminDoc::OnImportCase()
{
    CXLogPPDebug("void CAdminDoc::OnImportCase()");
    if (ICaseManagementServices* management = GetCaseManagementServices())
        management->ShowImportCaseWizard(*this, "Import Wizard", 0, false);
    PostCloseIfRequested();
}

void CAdminDoc::OnBatchImport()
{
    CXLogPPDebug("void CAdminDoc::OnBatchImport()");
    if (ICaseManagementServices* management = GetCaseManagementServices())
        management->ShowImportCaseWizard(*this, "Import Wizard", 0, true);
    PostCloseIfRequested();
}

// ---- commands on the selected cases ----

void CAdminDoc::OnUpgradeCase()
{
    CXLogPPDebug("void CAdminDoc::OnUpgradeCase()");
    std::vector<QVDB::SCaseEntry> cases;
    ICaseManagementServices* management = GetCaseManagementServices();
    if (management && SelectedCopies(*this, cases))
        management->UpgradeCases(*this, cases);
}

void CAdminDoc::OnExportCase()
{
    CXLogPPDebug("void CAdminDoc::OnExportCase()");
    std::vector<QVDB::SCaseEntry> cases;
    ICaseManagementServices* management = GetCaseManagementServices();
    if (management && SelectedCopies(*this, cases))
        management->ExportCases(*this, cases);
}

void CAdminDoc::OnUpdateSearchIndex()
{
    UpdateSearchIndex(0);
}

void CAdminDoc::OnRebuildSearchIndex()
{
    UpdateSearchIndex(1);
}

void CAdminDoc::OnChangeOwnership()
{
    CXLogPPDebug("void CAdminDoc::OnChangeOwnership()");
    ICaseManagementServices* management = GetCaseManagementServices();
    std::vector<QVDB::SCaseEntry*> selected;
    if (!management || !GetSelectedCases(selected))
        return;
    // The command is offered for exactly one case; case management reports a missing one.
    QVDB::SCaseEntry* entry = selected.size() == 1 ? selected.front() : nullptr;
    if (entry) {
        const QVDB::SCaseEntry copy = *entry;
        management->ChangeOwnership(*this, &copy);
    } else {
        management->ChangeOwnership(*this, nullptr);
    }
}

void CAdminDoc::OnCasePermissions()
{
    CXLogPPDebug("void CAdminDoc::OnCasePermissions()");
    IReportServices* reports = GetReportServices();
    std::vector<QVDB::SCaseEntry*> selected;
    if (!reports || !GetSelectedCases(selected) || selected.size() != 1 || !selected.front())
        return;
    const QVDB::SCaseEntry entry = *selected.front();
    reports->ShowCasePermissionsReport(*this, entry);
}

void CAdminDoc::OnOfflineUsers()
{
    if (IReportServices* reports = GetReportServices())
        reports->ShowOfflineUsersReport(*this);
}

void CAdminDoc::OnAudit()
{
    if (IReportServices* reports = GetReportServices())
        reports->ShowAuditReport(*this);
}

void CAdminDoc::OnRevokeAccess()
{
    CXLogPPDebug("void CAdminDoc::OnRevokeAccess()");
    std::vector<QVDB::SCaseEntry*> selected;
    if (!GetSelectedCases(selected) || selected.empty())
        return;
    IUIServices* ui = GetUIServices();
    if (!ui || ui->MessageBox(kRevokeQuestion, XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2, 0) != AdminIds::kIdYes)
        return;
    // Identifiers first: the fetches below may reconcile the cache under the pointers.
    std::vector<LIdent> idents;
    for (const QVDB::SCaseEntry* entry : selected)
        if (entry)
            idents.push_back(entry->m_ident);
    for (const LIdent& ident : idents) {
        try {
            TPtr<QVDB::ICase> theCase = GetCase(ident);
            if (!theCase) {
                CXLOG_REPORT(CXLOG_WARN, "Couldn't find case in database");
                continue;
            }
            if (!theCase->RevokeAllAccess())
                continue;
            auto cached = m_mapCases.find(ident);
            if (cached != m_mapCases.end()) {
                cached->second.m_nState &= ~kNotManaged; // managed again
                UpdateAllViews(nullptr, eHintCaseChanged, &cached->second);
            }
        } catch (const QVDB::Exception& e) {
            CXLogPPErrorF("%s", e.Info().c_str());
        }
    }
    UpdateAllViews(nullptr, eHintCaseMergeEnded);
}

// ---- the inactive-users option ----

void CAdminDoc::OnInactiveUsers()
{
    CXLogPPDebug("void CAdminDoc::OnInactiveUsers()");
    const bool wasOn = m_bShowInactiveUsers;
    m_bShowInactiveUsers = !wasOn;
    if (wasOn && m_pChildFrame) {
        // A report of a user who is no longer listed is cleared first.
        const CEntity& shown = m_pChildFrame->GetCurrentEntity();
        if (shown.m_nType == CEntity::eUser) {
            auto cached = m_mapUsers.find(shown.m_id);
            if (cached != m_mapUsers.end() && cached->second.m_cState == 'I')
                SelectEntity(CEntity());
        }
    }
    UpdateAllViews(nullptr, eHintUsersLoaded);
    UpdateAllViews(nullptr, eHintListsChanged);
    UpdateAllViews(nullptr, eHintShownEntity);
}

// ---- the cases' settings files ----

bool CAdminDoc::_UpdateCasesQVS(const QVDB::SCaseEntry& entry, LString& errors)
{
    const std::string path = entry.m_strLocation;
    if (path.size() <= 2) {
        CXLOG_REPORT(CXLOG_ERROR, "Cannot update .qvs file - repository passed us an empty path");
        errors += "Case '" + entry.m_strName + "' - .qvs file path not known\n";
        return false;
    }
    if (!IsFileOnDisk(path)) {
        CXLogPPErrorF("Cannot find file '%s'", path.c_str());
        errors += "Case '" + entry.m_strName + "' - cannot find file '" + path + "'\n";
        return false;
    }
    QVFC::LIniFile settings(path.c_str(), false);
    if (settings.FindSection("repository"))
        return true;
    CXLogPPInfo("Converting the .qvs file from the old format to the new .ini format");
    ICaseManagementServices* management = GetCaseManagementServices();
    if (!management || !management->WriteProjectFile(*this, entry, FolderOf(path), true)) {
        errors += "Case '" + entry.m_strName + "' - do you have write permission for '" + path + "'?\n";
        return false;
    }
    return true;
}

void CAdminDoc::OnUpdateQVSFiles()
{
    CXLogPPDebug("void CAdminDoc::OnUpdateQVSFiles()");
    LString errors = "\n\n";
    int ok = 0, failed = 0;
    // A copy: a write may run a merge that changes the cache.
    const CaseMap cases = m_mapCases;
    for (const auto& [ident, entry] : cases) {
        LString message;
        if (_UpdateCasesQVS(entry, message)) {
            ++ok;
            continue;
        }
        ++failed;
        if (failed <= kShownQvsErrors)
            errors += message;
        else if (failed == kShownQvsErrors + 1)
            errors += "... further errors not shown\n";
    }
    const int total = ok + failed;
    LString text;
    text.Format("Successfully updated %d out of %d QVS file%s.%s", ok, total, total == 1 ? "" : "s",
                failed > 0 ? errors.c_str() : "");
    CXLogPPInfo(text.c_str());
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, XMB_OK, 0);
}

// ---- the repository's name ----

void CAdminDoc::ChangeReposName()
{
    CXLogPPDebug("void CAdminDoc::ChangeReposName()");
    IRepositoryManagementServices* management = GetRepositoryManagementServices();
    TPtr<QVDB::IRepository> repository = GetRepository();
    if (!management || !repository)
        return;
    LString name = m_strName;
    if (!management->ChangeRepositoryName(name))
        return;
    name = Utf8Left(name, kMaxRepositoryName);
    try {
        repository->GetName() = name;
        if (!repository->Store()) {
            CXLogPPErrorF("The repository could not be renamed to %s", name.c_str());
            return;
        }
    } catch (const QVDB::Exception& e) {
        OnRepositoryException(e);
        return;
    }
    CRegistryReposEntry entry;
    if (entry.FindByUID(repository->GetIdent(), false)) {
        entry.SetName(name);
        if (!entry.Save(-1, false))
            CXLogPPErrorF("The registration of %s could not be saved", name.c_str());
    }
    m_strName = repository->GetName();
}
