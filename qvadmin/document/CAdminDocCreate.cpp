// The create and copy commands of the document: a case, a group or a user from a filled-in entry,
// the look-ups the importers need, copies of groups and the Copy command of the Case menu.
#include "qvadmin/document/CAdminDoc.h"

#include "qvadmin/base/AdminCommandLog.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDocBulk.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbException.h"

#include <memory>
#include <vector>

using AdminBulk::CCommandSpan;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

constexpr int kNameTaken = 11;  // the repository's answer to a name another entity has
constexpr int kMissing = 9;     // what is gone needs no listing
constexpr int32_t kNotManaged = QVDB::ICase::kOpenToAll;
constexpr size_t kMaxGroupName = 100;
constexpr unsigned kHelpGroupsNotCopied = 704;

template <class T>
TPtr<T> NewEntity(QVDB::IFactory& factory)
{
    TPtr<QVDB::IEntity> entity = factory.CreateEntity();
    return TPtr<T>(dynamic_cast<T*>(entity.Get()));
}

// The folder and the file name of a case's settings-file path; either separator counts.
void SplitPath(const LString& path, LString& folder, LString& fileName)
{
    const size_t slash = path.find_last_of("\\/");
    if (slash == LString::npos) {
        folder.clear();
        fileName = path;
        return;
    }
    folder = path.substr(0, slash);
    fileName = path.substr(slash + 1);
}

LString JoinPath(const LString& folder, const LString& fileName)
{
    if (folder.empty())
        return fileName;
    const char last = folder.back();
    if (last == '\\' || last == '/')
        return folder + fileName;
    // A folder written the Windows way keeps its separator.
    const char separator = folder.find('\\') != LString::npos ? '\\' : '/';
    return folder + separator + fileName;
}

} // namespace

LIdent CAdminDoc::CreateCase(const QVDB::SCaseEntry& entry, bool withDate, const QVFC::LDate& date)
{
    CXLogPPDebug("QVFC::LIdent CAdminDoc::CreateCase(QVDB::SCaseEntry&, bool)");
    AdminLog::CCommandLine line("Create case", {std::string(entry.m_strName)});
    TPtr<QVDB::ICaseFactory> cases = GetCaseFactory();
    if (!cases)
        return {};
    TPtr<QVDB::ICase> theCase = NewEntity<QVDB::ICase>(*cases);
    if (!theCase)
        return {};
    theCase->GetName() = entry.m_strName;
    theCase->GetLocation() = entry.m_strLocation;
    theCase->GetComment() = entry.m_strComment;
    theCase->GetClientRef() = entry.m_strClientRef;
    theCase->GetState() = entry.m_nState;
    theCase->GetCatalog() = entry.m_strCatalog;
    theCase->GetBusinessIdent() = m_businessId;
    if (withDate) {
        // A new case carries its date in the four date columns, as one made now does.
        theCase->GetEstimatedStart() = date;
        theCase->GetEstimatedEnd() = date;
        theCase->GetActualStart() = date;
        theCase->GetActualEnd() = date;
    }
    const LIdent id = cases->Add(theCase);
    if (id.IsEmpty())
        return id;
    theCase->AuditCaseAdded(m_businessId, entry.m_strName);
    line.Done();
    return id;
}

LIdent CAdminDoc::CreateQuarrel(const QVDB::SQuarrelEntry& entry)
{
    CXLogPPDebug("QVFC::LIdent CAdminDoc::CreateQuarrel(QVDB::SQuarrelEntry&)");
    AdminLog::CCommandLine line("Create group", {std::string(entry.m_strName)});
    TPtr<QVDB::IQuarrelFactory> groups = GetQuarrelFactory();
    if (!groups)
        return {};
    TPtr<QVDB::IQuarrel> group = NewEntity<QVDB::IQuarrel>(*groups);
    if (!group)
        return {};
    group->GetName() = entry.m_strName;
    // Only named groups are made here; a case's implicit group comes with the case.
    group->GetType() = 0;
    const LIdent id = groups->Add(group);
    if (!id.IsEmpty()) {
        group->AuditQuarrelAdded(m_businessId, entry.m_strName);
        line.Done();
    }
    return id;
}

LIdent CAdminDoc::CreateUser(const QVDB::SUserEntryEx& entry, const char* password, int role,
                             const std::vector<QVDB::SPermissionEntry>& permissions, const char*)
{
    CXLogPPDebug("QVFC::LIdent CAdminDoc::CreateUser(QVDB::SUserEntryEx&, const char*, int, std::vector<SPermissionEntry>&, const char*)");
    AdminLog::CCommandLine line("Create user", {std::string(entry.m_strUserName)});
    TPtr<QVDB::IUserFactory> users = GetUserFactory();
    if (!users)
        return {};
    CAutoTransaction transaction(GetFactoryBuilder());
    TPtr<QVDB::IUser> user = NewEntity<QVDB::IUser>(*users);
    if (!user)
        return {};
    user->GetFirstName() = entry.m_strFirstName;
    user->GetLastName() = entry.m_strLastName;
    user->GetEmail() = entry.m_strEmail;
    user->GetUserName() = entry.m_strUserName;
    user->GetState() = entry.m_cState;
    user->GetPassword().SetClearText(password ? password : "");
    // A taken user name raises here; the transaction then rolls back.
    const LIdent id = users->Add(user, nullptr);
    if (id.IsEmpty()) {
        CXLogPPErrorF("The user %s could not be added", entry.m_strUserName.c_str());
        return {};
    }
    if (role >= 0)
        user->AuditUserAdded(0, entry.m_strUserName);
    // A step that answers false leaves the transaction to roll back: no user stays without its
    // business, role or permissions.
    if (!user->AddBusiness(m_businessId)) {
        CXLogPPErrorF("The user %s could not join the business", entry.m_strUserName.c_str());
        return {};
    }
    if (role >= 0 && !user->SetBusinessRole(m_businessId, role)) {
        CXLogPPErrorF("The user type of %s could not be set", entry.m_strUserName.c_str());
        return {};
    }
    if (!permissions.empty() && !user->SetBusinessPerms(m_businessId, permissions)) {
        CXLogPPErrorF("The permissions of %s could not be set", entry.m_strUserName.c_str());
        return {};
    }
    if (!transaction.Commit())
        return {};
    line.Done();
    return id;
}

bool CAdminDoc::CaseExistsByName(const LString& name)
{
    CXLogPPDebug("bool CAdminDoc::CaseExistsByName(QVFC::LString)");
    if (!m_pFactoryBuilder || !m_pCaseFactory)
        return false;
    // No case can bear a name with a NUL: the factory refuses to store one (and to look one up).
    if (name.find('\0') != LString::npos)
        return false;
    // The factory's look-up matches the text as a prefix (and its % and _ as wildcards), so
    // only a case of exactly that name counts.
    LString pattern = name;
    std::vector<QVDB::SCaseEntry> found;
    m_pCaseFactory->FindByName(pattern, found);
    for (const QVDB::SCaseEntry& entry : found)
        if (entry.m_strName.CompareNoCase(name) == 0)
            return true;
    return false;
}

LIdent CAdminDoc::MapV8User(const char* legacyIdent)
{
    CXLogPPDebug("QVFC::LIdent CAdminDoc::MapV8User(const char*)");
    TPtr<QVDB::IUserFactory> users = GetUserFactory();
    if (!users || !legacyIdent)
        return {};
    try {
        return users->MapToUID(legacyIdent);
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        return {};
    }
}

bool CAdminDoc::CopyQuarrels(const CEntitySelection& groups)
{
    CXLogPPDebug("bool CAdminDoc::CopyQuarrels(CEntitySelection&)");
    CCommandSpan span(*this);
    std::unique_ptr<IProgressWindow> progress;
    if (IUIServices* ui = GetUIServices())
        progress = ui->OpenProgressWindow("Cancel", true);
    if (progress) {
        progress->SetCaption("Copying groups ...");
        progress->SetRange(0, static_cast<int>(groups.size()));
        progress->SetStatus("");
    }
    std::vector<LString> failed;
    int position = 0;
    for (const auto& [ident, item] : groups) {
        ++position;
        if (progress) {
            progress->SetPos(position);
            progress->SetStatus(item.m_strName);
        }
        try {
            TPtr<QVDB::IQuarrel> source = GetQuarrel(item.m_id);
            if (!source) {
                failed.push_back(item.m_strName);
                continue;
            }
            QVDB::SQuarrelEntry entry;
            entry.m_nType = 0;
            entry.m_strName = item.m_strName;
            TPtr<QVDB::IQuarrel> copy;
            for (int attempt = 0; attempt < 10 && !copy; ++attempt) {
                entry.m_strName = Utf8Left("Copy of " + entry.m_strName, kMaxGroupName);
                try {
                    const LIdent created = CreateQuarrel(entry);
                    if (!created.IsEmpty())
                        copy = GetQuarrel(created);
                } catch (const QVDB::Exception& e) {
                    if (e.ErrorCode() != kNameTaken)
                        throw;
                    QVDB::LogException(e);
                }
            }
            if (!copy) {
                failed.push_back(item.m_strName);
                continue;
            }
            std::vector<QVDB::SUserEntry> users;
            source->GetUsers(users);
            for (const QVDB::SUserEntry& user : users)
                copy->AddUser(user.m_ident);
            std::vector<QVDB::SCaseEntry> cases;
            source->GetCases(cases);
            for (const QVDB::SCaseEntry& theCase : cases)
                copy->AddCase(theCase.m_ident);
        } catch (const QVDB::Exception& e) {
            QVDB::LogException(e);
            if (e.ErrorCode() != kMissing)
                failed.push_back(item.m_strName);
        }
    }
    if (!failed.empty()) {
        if (IAdminWindows* ui = GetAdminWindows())
            ui->ShowSummary(AdminIds::kStrGroupsNotCopied, kHelpGroupsNotCopied, failed);
    }
    if (progress)
        progress->Show(false);
    UpdateAllViews(nullptr, eHintBulkChangeEnded);
    return true;
}

void CAdminDoc::OnCopyCase()
{
    CXLogPPDebug("void CAdminDoc::OnCopyCase()");
    std::vector<QVDB::SCaseEntry*> selected;
    if (!GetSelectedCases(selected) || selected.empty())
        return;
    ICaseManagementServices* management = GetCaseManagementServices();
    if (!management) {
        // The command is greyed without case management; a call that comes anyway copies nothing.
        CXLogPPWarn("CAdminDoc::OnCopyCase - no case management");
        return;
    }
    if (selected.size() > 1) {
        IUIServices* ui = GetUIServices();
        if (!ui || ui->MessageBox(AdminString(AdminIds::kStrCopyMany), XMB_OKCANCEL, AdminIds::kStrCopyMany) != AdminIds::kIdOk)
            return;
        std::vector<QVDB::SCaseEntry> entries;
        for (const QVDB::SCaseEntry* entry : selected)
            if (entry)
                entries.push_back(*entry);
        management->CopyCases(*this, entries, nullptr);
        return;
    }
    if (!selected.front()) {
        CXLOG_REPORT(CXLOG_ERROR, "An invalid case pointer was returned fron GetSelectedCases.");
        return;
    }
    // The dialog may run a merge; work on a copy of the entry.
    QVDB::SCaseEntry source = *selected.front();
    SCaseDialogFields fields;
    fields.m_strName = source.m_strName;
    SplitPath(source.m_strLocation, fields.m_strPath, fields.m_strFileName);
    fields.m_strClientMatter = source.m_strClientRef;
    fields.m_strComments = source.m_strComment;
    fields.m_nManaged = (source.m_nState & kNotManaged) ? 0 : 1;
    if (management->ShowCaseDialog(*this, nullptr, AdminIds::kStrCopyCaseCaption, fields) != AdminIds::kIdOk)
        return;

    // The dialog made the new case; the copy fills it.
    QVDB::SCaseEntry copy;
    copy.m_ident = fields.m_newCase;
    copy.m_strName = fields.m_strName;
    copy.m_strLocation = JoinPath(fields.m_strPath, fields.m_strFileName);
    copy.m_strComment = fields.m_strComments;
    copy.m_strClientRef = fields.m_strClientMatter;
    // The Managed choice is the copy's: it goes into the template the copy is made from, and
    // the source case keeps its own state.
    QVDB::SCaseEntry templateCase = source;
    if (fields.m_nManaged)
        templateCase.m_nState &= ~kNotManaged;
    else
        templateCase.m_nState |= kNotManaged;
    if (!management->CopyCases(*this, {copy}, &templateCase)) {
        // Case management reports the failure and removes what it made; the copy never
        // reached the document's cache, so there is no entry the lists could be told to drop.
        CXLogPPWarnF("The case %s could not be copied", source.m_strName.c_str());
    }
}
