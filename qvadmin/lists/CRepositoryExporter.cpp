#include "qvadmin/lists/CRepositoryExporter.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LPassword.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/Util.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>
#include <memory>
#include <utility>

using QVFC::LIdent;
using QVFC::LString;

namespace RepositoryExport {

namespace {

constexpr const char* kSettingsKey = "Software\\Quorvane\\Talmer Admin\\Settings";

void StorePath(const char* valueName, const std::string& path)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, true);
    if (!key.WriteString(valueName, path.c_str()))
        CXLOG_REPORT(CXLOG_ERROR, std::string("Could not store the export path in ") + valueName);
}

void ShowString(unsigned id, unsigned flags)
{
    std::string text;
    if (!LoadResourceString(id, text))
        text = "String " + std::to_string(id);
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, flags, id);
}


// The progress window of one export, when the UI services give one.
class CProgress {
public:
    explicit CProgress(const char* caption)
    {
        if (IUIServices* ui = GetUIServices())
            m_pWindow = ui->OpenProgressWindow("Cancel", true);
        Restart(caption, 0);
    }
    void Restart(const char* caption, int count)
    {
        if (!m_pWindow)
            return;
        m_pWindow->SetCaption(caption);
        m_pWindow->SetRange(0, count);
        m_pWindow->SetStatus("");
    }
    void Item(int position, const std::string& name)
    {
        if (!m_pWindow)
            return;
        m_pWindow->SetPos(position);
        m_pWindow->SetStatus(name);
    }

private:
    std::unique_ptr<IProgressWindow> m_pWindow;
};

// Name and identifier pairs in byte order of the name, equal names by identifier.
template <typename Entry, typename NameOf>
std::vector<Entry> SortedCopy(const std::map<LIdent, Entry, QVFC::LIdentCmp>& map, NameOf nameOf)
{
    std::vector<Entry> list;
    list.reserve(map.size());
    for (const auto& [ident, entry] : map)
        list.push_back(entry);
    std::stable_sort(list.begin(), list.end(), [&](const Entry& a, const Entry& b) {
        const std::string& x = nameOf(a);
        const std::string& y = nameOf(b);
        return x != y ? x < y : a.m_ident < b.m_ident;
    });
    return list;
}

bool WriteUser(const SExportSources& sources, const QVDB::SUserEntryEx& entry, CExportFile& file)
{
    QVFC::TPtr<QVDB::IUser> user = sources.m_getUser(entry.m_ident);
    if (!user)
        return true; // gone since the last load
    std::vector<QVDB::SPermissionEntry> permissions;
    user->GetBusinessPerms(sources.m_businessId, permissions);
    SListExportUser line;
    line.m_strUserName = entry.m_strUserName;
    line.m_strIdentHex = entry.m_ident.ToHexString();
    line.m_strLegacyGuid = user->GetLegacyGuid();
    line.m_strLastName = entry.m_strLastName;
    line.m_strFirstName = entry.m_strFirstName;
    QVFC::LPassword password;
    password.SetEncoded(user->GetPassword().GetEncoded());
    line.m_strEncodedPassword = password.GetEncoded();
    line.m_strUserType = entry.m_strRoleName;
    line.SetPermissions(permissions);
    line.m_cState = user->GetState();
    return file.Write(CListExportWriter::UserLine(line));
}

bool WriteGroup(const SExportSources& sources, const QVDB::SQuarrelEntry& entry, CExportFile& file)
{
    QVFC::TPtr<QVDB::IQuarrel> group = sources.m_getQuarrel(entry.m_ident);
    if (!group)
        return true;
    std::vector<QVDB::SUserEntryEx> members;
    group->GetUsersEx(members, &sources.m_businessId);
    std::stable_sort(members.begin(), members.end(), [](const QVDB::SUserEntryEx& a, const QVDB::SUserEntryEx& b) {
        return a.m_strUserName != b.m_strUserName ? a.m_strUserName < b.m_strUserName : a.m_ident < b.m_ident;
    });
    SListExportGroup line;
    line.m_strName = entry.m_strName;
    for (const QVDB::SUserEntryEx& member : members)
        line.m_members.push_back(member.m_strUserName);
    return file.Write(CListExportWriter::GroupLine(line));
}

} // namespace

std::string ReadExportPath(const char* valueName)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, false, true);
    LString path;
    key.ReadString(valueName, path, "");
    return Util::StartPath(path);
}

SUserListResult ExportUserList(const SExportSources& sources, const std::string& path)
{
    SUserListResult result;
    CExportFile file;
    if (!file.Open(path, false, true)) {
        // Only the reason is logged: the file's content never is.
        CXLOG_REPORT(CXLOG_ERROR, "The user list cannot be written: " + file.Error());
        ShowString(AdminIds::kStrUnableToWrite, XMB_ICONEXCLAMATION);
        return result;
    }
    file.Write(CListExportWriter::VersionLines());

    const std::vector<QVDB::SUserEntryEx> users =
        SortedCopy(*sources.m_pUsers, [](const QVDB::SUserEntryEx& e) -> const std::string& { return e.m_strDisplayName; });
    CProgress progress("Exporting user list ...");
    progress.Restart("Exporting user list ...", static_cast<int>(users.size()));
    file.Write(CListExportWriter::HeadingLine());
    int position = 0;
    for (const QVDB::SUserEntryEx& entry : users) {
        progress.Item(++position, entry.m_strDisplayName);
        try {
            WriteUser(sources, entry, file);
        } catch (const QVDB::Exception& e) {
            QVDB::LogException(e);
            result.m_failures.push_back(entry.m_strDisplayName + " (user)");
        }
    }

    const std::vector<QVDB::SQuarrelEntry> groups =
        SortedCopy(*sources.m_pQuarrels, [](const QVDB::SQuarrelEntry& e) -> const std::string& { return e.m_strName; });
    progress.Restart("Exporting groups ...", static_cast<int>(groups.size()));
    position = 0;
    for (const QVDB::SQuarrelEntry& entry : groups) {
        progress.Item(++position, entry.m_strName);
        try {
            WriteGroup(sources, entry, file);
        } catch (const QVDB::Exception& e) {
            QVDB::LogException(e);
            result.m_failures.push_back(entry.m_strName + " (group)");
        }
    }
    // On Windows a failed write went unnoticed and the part written passed for the list.
    if (!file.Close()) {
        CXLOG_REPORT(CXLOG_ERROR, "The user list cannot be written: " + file.Error());
        ShowString(AdminIds::kStrUnableToWrite, XMB_ICONEXCLAMATION);
        return result;
    }
    result.m_bWritten = true;
    StorePath(kUserListPathValue, path);
    return result;
}

bool ExportCaseList(const SExportSources& sources, ICaseListExporter* exporter, const std::string& path,
                    int filterType)
{
    if (!sources.m_pCases->empty()) {
        if (!exporter || !exporter->DoSave(*sources.m_pCases, path, filterType))
            return false;
        StorePath(kCaseListPathValue, path);
        return true;
    }
    CExportFile file;
    if (!file.Open(path, false, false) || !file.Write(CListExportWriter::EmptyCaseList()) || !file.Close()) {
        ShowString(AdminIds::kStrUnableToWrite, XMB_ICONEXCLAMATION);
        return false;
    }
    StorePath(kCaseListPathValue, path);
    return true;
}

bool GenerateReport(const SExportSources& sources, const SRepositoryReportOptions& options,
                    CRepositoryReportXml& report)
{
    const bool byCase = options.m_type == RepositoryReportType::UsersByCase;
    // Copies: a fetch may reconcile the cache that is walked.
    std::vector<std::pair<LIdent, std::string>> entities;
    if (byCase)
        for (const auto& [ident, entry] : *sources.m_pCases)
            entities.emplace_back(ident, entry.m_strName);
    else
        for (const auto& [ident, entry] : *sources.m_pUsers)
            entities.emplace_back(ident, entry.m_strDisplayName);

    CProgress progress("Generating repository report...");
    progress.Restart("Generating repository report...", static_cast<int>(entities.size()));
    // Open is the case-user bit 1, as the report views read it; on Windows the report asked for
    // bit 2, which no case-user row carries, and its open lists were always empty.
    const std::pair<bool, uint32_t> flags[] = {{options.m_bAssigned, 0},
                                               {options.m_bOffline, QVDB::IUser::kCaseOffline},
                                               {options.m_bOpen, QVDB::IUser::kCaseOpen}};
    int position = 0;
    try {
        for (const auto& [ident, name] : entities) {
            progress.Item(++position, name);
            report.BeginEntity(name);
            std::vector<std::vector<std::string>> children(3);
            if (byCase) {
                if (QVFC::TPtr<QVDB::ICase> theCase = sources.m_getCase(ident))
                    for (int i = 0; i < 3; ++i)
                        if (flags[i].first) {
                            std::vector<QVDB::SUserEntry> users;
                            theCase->GetUsers(users, flags[i].second);
                            for (const QVDB::SUserEntry& user : users)
                                children[i].push_back(user.m_strName);
                        }
            } else if (QVFC::TPtr<QVDB::IUser> user = sources.m_getUser(ident)) {
                for (int i = 0; i < 3; ++i)
                    if (flags[i].first) {
                        std::vector<QVDB::SCaseEntry> cases;
                        user->GetCases(cases, flags[i].second);
                        for (const QVDB::SCaseEntry& entry : cases)
                            children[i].push_back(entry.m_strName);
                    }
            }
            report.AddAssigned(children[0]);
            report.AddOffline(children[1]);
            report.AddOpen(children[2]);
            report.EndEntity();
        }
    } catch (const QVDB::Exception& e) {
        // On Windows the exception left the command; the report is not shown half built.
        QVDB::LogException(e);
        if (sources.m_onReportException)
            sources.m_onReportException(e);
        return false;
    }
    return true;
}

bool WriteRepositoryReport(const SExportSources& sources, const SRepositoryReportOptions& options, std::string& path)
{
    CRepositoryReportXml report(options.m_type);
    if (!GenerateReport(sources, options, report)) {
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox("Failed to generate report - sorry.", XMB_OK, 0);
        return false;
    }
    report.Finish();
    path = Util::GetUserPath(CRepositoryReportXml::FileName(options.m_type), "xml");
    CExportFile file;
    if (!file.Open(path, true, false) || !file.Write(report.Text()) || !file.Close()) {
        CXLOG_REPORT(CXLOG_ERROR, "The repository report cannot be written to " + path + ": " + file.Error());
        return false;
    }
    return true;
}

} // namespace RepositoryExport
