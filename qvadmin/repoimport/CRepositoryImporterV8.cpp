// The version 8 import: a folder of secure cases with its enciphered repository file, read by
// LRepoFile, brought into the document's repository through the document's operations. Users,
// groups and cases are written one by one, each in the transaction of its operation; nothing is
// taken back when a later step fails or is cancelled, and a second run finds what the first made
// (error code 11) and uses it.
#include "qvadmin/repoimport/CRepositoryImporter.h"

#include "fileutil/files/FileCopyPrimitives.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"
#include "platform/win/CaseBlindPath.h"
#include "platform/win/PathMap.h"
#include "platform/win/WinError.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/ImportCaseUsers.h"
#include "qvadmin/cases/ImportChoiceDlgLogic.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/CEntity.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbException.h"
#include "kestrindb/content/CKestrinUserBase.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace QVFC;

namespace {

constexpr unsigned kStrErrorsTitle = 61527;
constexpr unsigned kHelpImportErrors = 726;
constexpr unsigned kStrLocationInUse = 61540;
constexpr unsigned kStrSaveCaseIn = 61541;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string HexOf(const LIdent& ident)
{
    return Lower(ident.ToHexString());
}

std::string Replaced(std::string text, const std::string& key, const std::string& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string ResourceText(unsigned id)
{
    std::string text;
    LoadResourceString(id, text);
    return text;
}

// The path as the file system knows it: a Windows form through the path map, a name that
// differs only in letter case found case-blind.
std::string OsPath(const std::string& path)
{
    std::string os = PathMap::IsWindowsForm(path) ? PathMap::Process().MapOrEmpty(path) : path;
    if (os.empty())
        return path;
    std::string found;
    return FindPathCaseBlind(os, found) ? found : os;
}

bool IsSep(char c)
{
    return c == '/' || c == '\\';
}

// Whether the folder holds at any depth a file whose name ends in ".ano" (any letter case);
// symbolic links are not followed.
bool HoldsAnnotationFile(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const auto& entry = *it;
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec))
            continue;
        const std::string name = Lower(entry.path().filename().string());
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".ano") == 0)
            return true;
    }
    return false;
}

void LogV8Exception(const QVDB::Exception& e)
{
    CXLogPPErrorF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
}

CEntity UserEntity(CAdminDoc& doc, const LIdent& user)
{
    QVDB::SUserEntry entry;
    entry.m_ident = user;
    if (const QVDB::SUserEntryEx* cached = doc.GetUserEntry(user))
        entry.m_strName = cached->m_strDisplayName;
    return CEntity(entry);
}

} // namespace

CRepositoryImporter::CRepositoryImporter(CAdminDoc* doc, SRepositoryImportServices services)
    : m_pDoc(doc), m_services(std::move(services))
{
}

bool CRepositoryImporter::ImportRepository()
{
    IAdminWindows* windows = GetAdminWindows();
    std::string chosen = m_strPath.empty() ? std::string("sc.qvr") : m_strPath;
    if (!windows || !windows->ChooseFile(false, "Select the Repository (Secure Case Folder) to import",
                                         "Vorbex Tavrel Repository (*.qvr)|*.qvr||", "qvr", chosen))
        return true;
    m_strPath = chosen;
    const bool read = ReadQVR();
    if (!m_errors.empty() && windows)
        windows->ShowSummary(kStrErrorsTitle, kHelpImportErrors, m_errors);
    if (read && m_pDoc)
        m_pDoc->UpdateNow();
    return true;
}

void CRepositoryImporter::OnProgress(const LProgressInfo& info)
{
    if (m_pReading && info.m_total != 0)
        m_pReading->SetPos(static_cast<int>(static_cast<double>(info.m_current) * 100.0 / info.m_total + 0.5));
}

void CRepositoryImporter::OnFolderOpFile(const char* path, int* answer)
{
    (void)answer;
    CaseStatus(path);
}

void CRepositoryImporter::CaseStatus(const char* text)
{
    ++m_nStep;
    if (m_pCaseProgress)
        m_pCaseProgress->SetStatus(LString::Formatted("Copying: %s", text ? text : ""));
}

bool CRepositoryImporter::ReadQVR()
{
    CXLogPPDebug("CRepositoryImporter::ReadQVR");
    IUIServices* ui = GetUIServices();
    if (ui)
        m_pReading = ui->OpenProgressWindow("Cancel", true);
    if (m_pReading) {
        m_pReading->SetCaption("Reading the repository ...");
        m_pReading->SetRange(0, 100);
        m_pReading->SetStatus("Reading the repository database");
    }
    V8Users users;
    V8Cases cases;
    V8Groups groups;
    bool failed = false;
    std::vector<LString> readerErrors;
    try {
        LRepoFile reader(m_strPath.c_str(), this);
        CXLogPPInfoF("Reading QVR '%s' in memory", m_strPath.c_str());
        users = reader.GetUsers();
        cases = reader.GetCases();
        groups = reader.GetGroups();
        readerErrors = reader.m_errors;
    } catch (...) {
        failed = true;
    }
    const DWORD lastError = GetLastError();
    m_pReading.reset();
    CXLogPPInfoF("%s in loading the secure case", failed ? "Failed" : "Succeeded");
    if (failed) {
        m_errors.emplace_back(lastError == ERROR_FILE_NOT_FOUND ? "Cannot import version 8.1 repositories."
                                                                : "The repository could not be opened.");
        return false;
    }
    m_errors.insert(m_errors.end(), readerErrors.begin(), readerErrors.end());

    CXLogPPInfo("Pre-processing the role names and IDs");
    m_roleMap.clear();
    if (m_pDoc) {
        for (const auto& [key, role] : m_pDoc->m_mapRoles) {
            CXLogPPInfoF("Role '%s' (%d)", role.m_strName.c_str(), role.m_nId);
            m_roleMap[role.m_strName] = role.m_nId;
        }
    }
    CXLogPPInfoF("Processed %d roles", static_cast<int>(m_roleMap.size()));

    CXLogPPInfo("Importing users from old repository to new repository");
    if (!AddUsersToDatabase(users)) {
        CXLogPPError("Failed to import users to repository");
        return false;
    }
    CXLogPPInfo("Importing groups from old repository to new repository");
    if (!AddQuarrelsToDatabase(groups)) {
        CXLogPPError("Failed to import quarrels to repository");
        return false;
    }
    CXLogPPInfo("Importing cases from old repository to new repository");
    if (!AddCasesToDatabase(cases, groups, users)) {
        CXLogPPError("Failed to add cases to database");
        return false;
    }
    CXLogPPInfo("Importing complete");
    return true;
}

int CRepositoryImporter::GetRoleId(const LString& name) const
{
    const auto found = m_roleMap.find(name);
    return found == m_roleMap.end() ? -1 : found->second;
}

void CRepositoryImporter::convertUserPerms(int type, bool a, bool b, bool c, int& role,
                                           std::vector<QVDB::SPermissionEntry>& permissions)
{
    const char* name = "External User";
    switch (type) {
    case 1: name = a ? "Case Manager" : "Power User"; break;
    case 2: name = "Editor User"; break;
    case 3: name = "Author User"; break;
    case 4: name = "Reader User"; break;
    default: break;
    }
    role = GetRoleId(name);
    auto add = [&](const char* id) {
        QVDB::SPermissionEntry entry;
        entry.m_strServiceId = "TM";
        entry.m_strPermissionId = id;
        entry.m_nState = 3;
        permissions.push_back(entry);
    };
    if (type == 1 && b)
        add("ADM");
    if (c)
        add("CXR");
}

bool CRepositoryImporter::AddUsersToDatabase(const V8Users& users)
{
    IUIServices* ui = GetUIServices();
    std::unique_ptr<IProgressWindow> progress = ui ? ui->OpenProgressWindow("Cancel", true) : nullptr;
    if (progress) {
        progress->SetCaption("Importing users into database ...");
        progress->SetRange(0, static_cast<int>(users.size()));
        progress->SetStatus("");
    }
    int i = 0;
    for (const auto& [ident, user] : users) {
        ++i;
        if (progress) {
            progress->SetPos(i);
            progress->SetStatus(LString::Formatted("%s %s", user.m_firstName.c_str(), user.m_lastName.c_str()));
        }
        int role = -1;
        std::vector<QVDB::SPermissionEntry> permissions;
        convertUserPerms(user.m_userType, user.m_caseManager, user.m_admin, user.m_permission2, role, permissions);
        char state = 'X';
        if (user.m_deleted) {
            state = 'I';
            CXLogPPInfo("User is marked as deleted");
        } else if (user.m_active) {
            state = 'A';
        } else {
            CXLogPPInfo("User is marked as 'can change password'");
        }
        QVDB::SUserEntryEx entry;
        entry.m_strLastName = user.m_lastName;
        entry.m_strFirstName = user.m_firstName;
        entry.m_strUserName = user.m_login;
        entry.m_cState = state;
        const std::string hex = HexOf(user.m_id);
        try {
            const LIdent created = m_pDoc->CreateUser(entry, user.m_fifth.c_str(), role, permissions, hex.c_str());
            if (!created.IsEmpty()) {
                // The document's creation keeps no legacy identifier: it is stored on its own; a
                // run ended between the two finds the user again by name and stores it then.
                m_pDoc->UpdateV8UserGUID(user.m_login, LString(hex));
                m_pDoc->RefreshUser(created);
                m_userMap[hex] = created;
            }
        } catch (const QVDB::Exception& e) {
            LogV8Exception(e);
            if (e.ErrorCode() == 11) {
                m_errors.push_back(LString::Formatted("The user %s already exists", user.m_login.c_str()));
                LIdent existing = m_pDoc->MapV8User(hex.c_str());
                if (existing.IsEmpty())
                    existing = m_pDoc->UpdateV8UserGUID(user.m_login, LString(hex));
                if (!existing.IsEmpty())
                    m_userMap[hex] = existing;
            } else {
                m_errors.push_back(LString::Formatted("Could not add the user %s", user.m_login.c_str()));
            }
        }
    }
    return true;
}

bool CRepositoryImporter::AddQuarrelsToDatabase(const V8Groups& groups)
{
    IUIServices* ui = GetUIServices();
    std::unique_ptr<IProgressWindow> progress = ui ? ui->OpenProgressWindow("Cancel", true) : nullptr;
    if (progress) {
        progress->SetCaption("Importing groups into database ...");
        progress->SetRange(0, static_cast<int>(groups.size()));
    }
    int i = 0;
    for (const auto& [number, group] : groups) {
        ++i;
        if (progress) {
            progress->SetPos(i);
            progress->SetStatus(group.m_name);
        }
        CXLogPPInfoF("Old repository contains group '%s'", group.m_name.c_str());
        LIdent ident;
        try {
            QVDB::SQuarrelEntry entry;
            entry.m_strName = group.m_name;
            entry.m_nType = 0;
            ident = m_pDoc->CreateQuarrel(entry);
            if (!ident.IsEmpty()) {
                m_pDoc->RefreshQuarrel(ident);
                m_groupMap[number] = ident;
            }
        } catch (const QVDB::Exception& e) {
            LogV8Exception(e);
            if (e.ErrorCode() == 11) {
                m_errors.push_back(LString::Formatted("The group %s already exists", group.m_name.c_str()));
                if (const QVDB::SQuarrelEntry* existing = m_pDoc->GetQuarrelNameEntry(group.m_name)) {
                    ident = existing->m_ident;
                    m_groupMap[number] = ident;
                }
            } else {
                m_errors.push_back(LString::Formatted("Could not add the group %s", group.m_name.c_str()));
            }
        }
        if (ident.IsEmpty())
            continue;
        CEntitySelection members;
        for (const LIdent& member : group.m_members) {
            const auto found = m_userMap.find(HexOf(member));
            if (found != m_userMap.end())
                members.emplace(found->second, UserEntity(*m_pDoc, found->second));
        }
        if (!members.empty())
            m_pDoc->AddQuarrelUsers(ident, members, true);
    }
    return true;
}

bool CRepositoryImporter::SelectCases(V8Cases& cases)
{
    ImportChoice::OfferedCases offered;
    for (const auto& [number, c] : cases)
        offered[number] = {c.m_name, c.m_path};
    CSelectCasesDlgLogic dialog(offered);
    dialog.Fill();
    IAdminWindows* windows = GetAdminWindows();
    if (!windows || windows->DoModal(dialog) != AdminIds::kIdOk)
        return false;
    for (auto it = cases.begin(); it != cases.end();)
        it = offered.count(it->first) ? std::next(it) : cases.erase(it);
    return true;
}

bool CRepositoryImporter::HasAnnotationFiles(const V8Cases& cases)
{
    for (const auto& [number, c] : cases) {
        std::string folder = OsPath(c.m_path);
        const size_t dot = folder.find_last_of('.');
        const size_t sep = folder.find_last_of("/\\");
        if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
            folder.erase(dot);
        if (HoldsAnnotationFile(OsPath(folder + ".dir")))
            return true;
    }
    return false;
}

bool CRepositoryImporter::SelectAnnotationOwner()
{
    std::vector<ImportChoice::SOwnerChoice> users;
    for (const auto& [ident, entry] : m_pDoc->m_mapUsers)
        users.push_back({ident, entry.m_strDisplayName.empty() ? std::string(entry.m_strUserName)
                                                               : std::string(entry.m_strDisplayName)});
    CSelectAnnoOwnerDlgLogic dialog(std::move(users));
    IAdminWindows* windows = GetAdminWindows();
    if (!windows || windows->DoModal(dialog) != AdminIds::kIdOk)
        return false;
    m_annoOwner = dialog.GetOwner();
    return true;
}

bool CRepositoryImporter::SelectCaseDestination()
{
    CSelectCaseDestDlgLogic dialog(false);
    dialog.Init();
    IAdminWindows* windows = GetAdminWindows();
    if (!windows || windows->DoModal(dialog) != AdminIds::kIdOk)
        return false;
    m_strDestination = dialog.GetDestination();
    if (m_strDestination.empty() || !IsSep(m_strDestination.back()))
        m_strDestination += PathMap::IsWindowsForm(m_strDestination) ? "\\" : "/";
    return true;
}

bool CRepositoryImporter::AddCasesToDatabase(V8Cases& cases, const V8Groups& groups, const V8Users& users)
{
    (void)groups;
    (void)users;
    CXLogPPDebug("CRepositoryImporter::AddCasesToDatabase");
    if (cases.empty())
        return true;
    if (!SelectCases(cases)) {
        CXLogPPInfo("User clicked Cancel button in the 'Select Cases to Import' dialog.");
        return false;
    }
    if (HasAnnotationFiles(cases) && !SelectAnnotationOwner()) {
        CXLogPPWarn("Aborted import when selecting annotation owner.");
        return false;
    }
    if (!SelectCaseDestination()) {
        CXLogPPInfo("Aborted import when selecting case destination.");
        return false;
    }

    std::map<LIdent, uint32_t> numbers;
    std::vector<CMiniUser> list;
    auto addUser = [&](const LIdent& user, const LIdent& key, const char* legacy) {
        CKestrinUserBase record;
        if (!ImportCaseUsers::DefineKestrinUser(m_pDoc, user, &record))
            return;
        const uint32_t number = user.ToULong();
        numbers[key.IsEmpty() ? LIdent(number) : key] = number;
        list.emplace_back(record.GetUserName().c_str(), number, record.GetFirstName().c_str(),
                          record.GetLastName().c_str(), legacy);
    };
    if (!m_annoOwner.IsEmpty())
        addUser(m_annoOwner, LIdent(), nullptr);
    for (const auto& [hex, user] : m_userMap)
        addUser(user, DecodeHexIdent(LString(hex)), hex.c_str());

    IUIServices* ui = GetUIServices();
    m_pCaseProgress = ui ? ui->OpenProgressWindow("Cancel", true) : nullptr;
    if (m_pCaseProgress) {
        m_pCaseProgress->SetCaption("Importing cases into database ...");
        m_pCaseProgress->SetRange(0, static_cast<int>(cases.size()));
        m_pCaseProgress->SetStatus("");
    }
    m_nStep = 0;
    int index = 0;
    for (const auto& [number, c] : cases) {
        ++index;
        std::string name = c.m_path;
        const size_t sep = name.find_last_of("/\\");
        if (sep != std::string::npos)
            name.erase(0, sep + 1);
        // No cut at 260 characters: the buffer is as long as the path needs.
        std::string target = m_strDestination + name;
        std::vector<char> path(target.begin(), target.end());
        path.resize(std::max<size_t>(path.size() + 1, 261) + 4096, '\0');
        if (m_pCaseProgress) {
            m_pCaseProgress->SetPos(index);
            m_pCaseProgress->SetStatus(c.m_name);
        }
        ImportCase(c, path.data(), path.size(), numbers, list);
    }
    m_pCaseProgress.reset();
    return true;
}

bool CRepositoryImporter::ImportCase(const SV8Case& v8Case, char* path, size_t size,
                                     const std::map<LIdent, uint32_t>& numbers, const std::vector<CMiniUser>& list)
{
    if (size == 0)
        return false;
    path[size - 1] = '\0';
    IUIServices* ui = GetUIServices();
    IAdminWindows* windows = GetAdminWindows();
    while (PathExists(OsPath(path))) {
        CXLogPPInfoF("Destination file '%s' already in use", path);
        const std::string message = Replaced(Replaced(ResourceText(kStrLocationInUse), "%CASENAME%", v8Case.m_name),
                                             "%LOCATION%", path);
        if (ui)
            ui->MessageBox(message, XMB_OK | XMB_ICONEXCLAMATION, 0);
        std::string chosen = path;
        if (!windows || !windows->ChooseFile(true, Replaced(ResourceText(kStrSaveCaseIn), "%CASENAME%", v8Case.m_name),
                                             "Secure Case (*.qvs)|*.qvs||", "qvs", chosen))
            return false;
        std::strncpy(path, chosen.c_str(), size - 1);
        path[size - 1] = '\0';
        CXLogPPInfoF("Trying new destination '%s'", path);
    }

    LIdent caseIdent;
    try {
        std::unique_ptr<IQVProjectConverter> converter =
            m_services.converterMaker ? m_services.converterMaker(kProjectConverterDtd, kProjectConverterDtdType, nullptr)
                                      : NewQVProjectConverter(kProjectConverterDtd, kProjectConverterDtdType, nullptr);
        if (!converter)
            throw std::runtime_error("Unknown Error");
        QVDB::SConnect* connect = m_pDoc->GetSConnect();
        const std::string server = connect ? connect->GetFormattedHost(true, true) : std::string();
        std::string projectFile;
        const HRESULT hr = converter->ConvertSecure(server, v8Case.m_path, path, true, false, "", "", projectFile,
                                                    nullptr, numbers, list, m_annoOwner.ToULong(), true, nullptr,
                                                    nullptr);
        if (hr < 0) {
            LString text;
            if (hr == CS_E_INVALID_VERSION)
                text.Format("[ %s ] is an invalid or unexpected version.", v8Case.m_path.c_str());
            else if (hr == NTE_NOT_FOUND)
                text.Format("[ %s ] does not exist", v8Case.m_path.c_str());
            else
                text = "Unknown Error";
            throw QVDB::Exception(QVDB::Exception::eAppl, "RepositoryImporter", hr, 774, text.c_str());
        }
        CCase wrapper(projectFile.empty() ? std::string(path) : projectFile);
        wrapper.SetDocument(m_pDoc);
        wrapper.SetDisplayName(v8Case.m_name);
        const std::string unique = wrapper.MakeUniqueName();

        QVDB::SCaseEntry entry;
        entry.m_strName = unique;
        entry.m_strLocation = projectFile.empty() ? std::string(path) : projectFile;
        entry.m_strComment = v8Case.m_comment;
        entry.m_strCatalog = converter->GetCatalog();
        try {
            caseIdent = m_pDoc->CreateCase(entry, false);
        } catch (const QVDB::Exception& e) {
            LogV8Exception(e);
            if (e.ErrorCode() == 11) {
                m_errors.push_back(
                    LString::Formatted("Could not add the case %s as it already exists", v8Case.m_name.c_str()));
                if (const QVDB::SCaseEntry* existing = m_pDoc->GetCaseNameEntry(v8Case.m_name))
                    caseIdent = existing->m_ident;
            } else {
                m_errors.push_back(LString::Formatted("Could not add the case %s", v8Case.m_name.c_str()));
            }
        }
        if (caseIdent.IsEmpty())
            return true;
        wrapper.SetCaseId(caseIdent);
        wrapper.SetRepositoryId(m_pDoc->GetRepositoryId());
        if (!wrapper.WriteProjectFile(wrapper.GetFolder(), true, entry.m_strCatalog.c_str()))
            CXLogPPWarn("Unable to write QVS file");

        try {
            CEntitySelection caseUsers;
            for (const auto& [user, record] : v8Case.m_users) {
                CaseStatus("Adding users to the case ...");
                const auto found = m_userMap.find(HexOf(user));
                if (found != m_userMap.end())
                    caseUsers.emplace(found->second, UserEntity(*m_pDoc, found->second));
            }
            if (!caseUsers.empty())
                m_pDoc->AddCaseUsers(caseIdent, caseUsers, true);
            for (const auto& [user, record] : v8Case.m_users) {
                CaseStatus("Updating user permissions ...");
                const auto found = m_userMap.find(HexOf(user));
                if (found == m_userMap.end())
                    continue;
                int role = -1;
                std::vector<QVDB::SPermissionEntry> permissions;
                convertUserPerms(record.m_userType, record.m_caseManager, false, record.m_permission2, role,
                                 permissions);
                m_pDoc->SetCaseUserRole(caseIdent, found->second, role, &permissions);
            }
            CEntitySelection caseGroups;
            for (int number : v8Case.m_groups) {
                const auto found = m_groupMap.find(number);
                if (found == m_groupMap.end())
                    continue;
                CaseStatus("Adding groups to the case ...");
                QVDB::SQuarrelEntry group;
                group.m_ident = found->second;
                if (const QVDB::SQuarrelEntry* cached = m_pDoc->GetQuarrelEntry(found->second))
                    group = *cached;
                caseGroups.emplace(found->second, CEntity(group));
            }
            if (!caseGroups.empty())
                m_pDoc->AddCaseQuarrels(caseIdent, caseGroups, true);
        } catch (const QVDB::Exception& e) {
            LogV8Exception(e);
            m_errors.push_back(LString::Formatted("Unable to add all users/groups to case %s", v8Case.m_name.c_str()));
        }
        return true;
    } catch (const QVDB::Exception& e) {
        CXLogPPErrorF("%s", e.Info().c_str());
        if (ui)
            ui->MessageBox(e.Info(), XMB_OK | XMB_ICONERROR, 0);
        return false;
    } catch (const std::exception& e) {
        CXLogPPErrorF("%s", e.what());
        if (ui)
            ui->MessageBox(e.what(), XMB_OK | XMB_ICONERROR, 0);
        return false;
    } catch (...) {
        CXLogPPError("Unknown Error");
        if (ui)
            ui->MessageBox("Unknown Error", XMB_OK | XMB_ICONERROR, 0);
        return false;
    }
}
