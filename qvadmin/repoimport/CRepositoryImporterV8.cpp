// The version 8 import: a folder of secure cases with its enciphered repository file, read by
// LRepoFile, brought into the document's repository through the document's operations. Users,
// groups and cases are written one by one, each in the transaction of its operation; nothing is
// taken back when a later step fails or is cancelled, and a second run finds what the first made
// (error code 11) and uses it. Each case's import is noted in a repository option before its
// conversion starts and moved on with each step (the registration in the case's transaction), so
// that the next run removes a conversion that was never registered, finishes a registered case
// and leaves a done one alone; the version 8 files are only read.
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
#include "kestrindb/database/CKestrinDB.h"
#include "foundation/crypto/LSha1.h"
#include "platform/devkitcx/CCXException.h"
#include "qvadmin/base/CAutoTransaction.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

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

// The note of a case's import in the repository: its state and up to two fields, one a line.
// "converting" target, catalog: the conversion may have made something that nothing names;
// "registered" case[, "adopted"]: the case is in the repository, its users may be missing;
// "done" case: the case is imported whole.
constexpr const char* kNoteConverting = "converting";
constexpr const char* kNoteRegistered = "registered";
constexpr const char* kNoteDone = "done";
constexpr const char* kNoteAdopted = "adopted";
constexpr const char* kLeftoverConversion =
    "The converted case database '%s' of an earlier import could not be removed; the case is imported once it is.";

constexpr const char* kPasswordHoldsNul = "The password of the user %s holds a NUL character; the user was not imported";

struct SCaseNote {
    std::string state, first, second;
};

SCaseNote ParseCaseNote(const std::string& text)
{
    SCaseNote note;
    std::string* fields[] = {&note.state, &note.first, &note.second};
    size_t at = 0;
    for (std::string* field : fields) {
        if (at > text.size())
            break;
        const size_t end = text.find('\n', at);
        *field = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() + 1 : end + 1;
    }
    return note;
}

std::string CaseNoteText(const std::string& state, const std::string& first, const std::string& second)
{
    return second.empty() ? state + "\n" + first : state + "\n" + first + "\n" + second;
}

void LogV8Exception(const QVDB::Exception& e)
{
    CXLogPPErrorF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
}

// The role name of a version 8 user type; manager picks between the two of type 1.
const char* RoleNameOf(int type, bool manager)
{
    switch (type) {
    case 1: return manager ? "Case Manager" : "Power User";
    case 2: return "Editor User";
    case 3: return "Author User";
    case 4: return "Reader User";
    default: return "External User";
    }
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
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::weakly_canonical(OsPath(m_strPath), ec);
        m_strSourceKey = !reader.GetIdentifier().IsEmpty() ? "id:" + HexOf(reader.GetIdentifier())
                                                           : "path:" + (ec ? OsPath(m_strPath) : file.string());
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
    if (!HasEveryRole(users, cases))
        return false;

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
    role = GetRoleId(RoleNameOf(type, a));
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

bool CRepositoryImporter::HasEveryRole(const V8Users& users, const V8Cases& cases)
{
    // A user given role -1 would be made without a role and a case user with a role that names
    // none: the import waits until the repository has its built-in roles again.
    std::set<std::string> missing;
    auto need = [&](int type, bool manager) {
        int role = -1;
        std::vector<QVDB::SPermissionEntry> permissions;
        convertUserPerms(type, manager, false, false, role, permissions);
        if (role < 0)
            missing.insert(RoleNameOf(type, manager));
    };
    for (const auto& [ident, user] : users)
        need(user.m_userType, user.m_caseManager);
    for (const auto& [number, c] : cases)
        for (const auto& [ident, record] : c.m_users)
            need(record.m_userType, record.m_caseManager);
    for (const std::string& name : missing) {
        CXLogPPErrorF("The repository has no role named '%s'", name.c_str());
        m_errors.push_back(
            LString::Formatted("The repository has no role named '%s'; nothing was imported.", name.c_str()));
    }
    return missing.empty();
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
        // The password is read whole from the repository file, but a user is made with a C text:
        // one holding a NUL would be stored cut there, as a shorter password that opens the account.
        if (user.m_fifth.find('\0') != std::string::npos) {
            m_errors.push_back(LString::Formatted(kPasswordHoldsNul, user.m_login.c_str()));
            continue;
        }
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

std::string CRepositoryImporter::CaseNoteKey(const SV8Case& v8Case) const
{
    // Named by the repository, the case's number and its file, so that cases of one name or of
    // a repository file with a repeated number each have their own note.
    const std::string text = m_strSourceKey + "\n" + std::to_string(v8Case.m_number) + "\n" + std::string(v8Case.m_path);
    LSha1 digest;
    digest.Update(text.data(), static_cast<uint32_t>(text.size()));
    return "RepositoryImport.V8Case." + std::string(EncodeHex(digest.Final(), 20));
}

bool CRepositoryImporter::ImportCase(const SV8Case& v8Case, char* path, size_t size,
                                     const std::map<LIdent, uint32_t>& numbers, const std::vector<CMiniUser>& list)
{
    if (size == 0)
        return false;
    path[size - 1] = '\0';
    IUIServices* ui = GetUIServices();
    IAdminWindows* windows = GetAdminWindows();
    TPtr<QVDB::IRepository> repository = m_pDoc->GetRepository();
    QVDB::SConnect* connect = m_pDoc->GetSConnect();
    const std::string server = connect ? connect->GetFormattedHost(true, true) : std::string();
    const LString key(CaseNoteKey(v8Case).c_str());
    if (!repository) {
        m_errors.push_back(LString::Formatted("Could not add the case %s", v8Case.m_name.c_str()));
        return false;
    }

    // What an earlier run noted: a done case is not imported again, a registered one is
    // finished, and a conversion that was never registered is removed before a new one.
    SCaseNote note = ParseCaseNote(repository->GetOption(key));
    if (note.state == kNoteDone || note.state == kNoteRegistered) {
        const LIdent earlier = DecodeBase32Ident(LString(note.first));
        if (!earlier.IsEmpty() && m_pDoc->GetCase(earlier)) {
            if (note.state == kNoteDone) {
                m_errors.push_back(LString::Formatted("The case %s has already been imported", v8Case.m_name.c_str()));
                return true;
            }
            CXLogPPInfoF("Finishing the import of the case '%s' that an earlier run registered", v8Case.m_name.c_str());
            FinishCase(v8Case, earlier, note.second == kNoteAdopted);
            return true;
        }
        // The case was deleted since: it is imported afresh.
        note = SCaseNote();
        if (!repository->RemoveOption(key)) {
            m_errors.push_back(LString::Formatted("Could not add the case %s", v8Case.m_name.c_str()));
            return false;
        }
    } else if (note.state == kNoteConverting) {
        CXLogPPInfoF("Removing the unregistered conversion of an earlier import: %s", note.first.c_str());
        if (!importrun::RemoveConversion(server, note.first, note.second) || !repository->RemoveOption(key)) {
            m_errors.push_back(LString::Formatted(kLeftoverConversion,
                                                  (note.second.empty() ? note.first : note.second).c_str()));
            return false;
        }
    }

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
    const std::string target = path;

    // Whatever ends this case short of its registration, what the conversion made goes again;
    // what cannot be removed stays noted for the next run.
    std::string catalog;
    struct SUnregistered {
        std::function<void()> remove;
        bool settled = false;
        void Settle(bool keep)
        {
            if (!settled && !keep)
                remove();
            settled = true;
        }
        ~SUnregistered()
        {
            try {
                Settle(false);
            } catch (...) {
                CXLogPPError("An exception ended the removal of an unregistered conversion.");
            }
        }
    } unregistered{[&] {
        if (!importrun::RemoveConversion(server, target, catalog) || !repository->RemoveOption(key))
            m_errors.push_back(LString::Formatted(kLeftoverConversion, (catalog.empty() ? target : catalog).c_str()));
    }};
    unregistered.settled = true; // nothing is noted yet

    LIdent caseIdent;
    try {
        std::unique_ptr<IQVProjectConverter> converter =
            m_services.converterMaker ? m_services.converterMaker(kProjectConverterDtd, kProjectConverterDtdType, nullptr)
                                      : NewQVProjectConverter(kProjectConverterDtd, kProjectConverterDtdType, nullptr);
        if (!converter)
            throw std::runtime_error("Unknown Error");
        // Noted before anything is made: a run that dies from here on leaves a note that the
        // next run finds. The conversion names its catalog after the target, made free on the server.
        try {
            catalog = CKestrinDB::PlannedSqlServerCatalog(importrun::FileTitle(target), server.c_str());
        } catch (const CCXException& e) {
            CXLogPPErrorF("The catalog of a conversion cannot be foreseen: %s", e.FullText().c_str());
        }
        // A line break would split the note's target: the next run would remove another path.
        if (catalog.empty() || target.find('\n') != std::string::npos || catalog.find('\n') != std::string::npos ||
            !repository->AddOption(key, LString(CaseNoteText(kNoteConverting, target, catalog).c_str()), false)) {
            m_errors.push_back(LString::Formatted("Could not add the case %s", v8Case.m_name.c_str()));
            return false;
        }
        unregistered.settled = false;
        Step("case noted");

        std::string projectFile;
        const HRESULT hr = converter->ConvertSecure(server, v8Case.m_path, target, true, false, "", "", projectFile,
                                                    nullptr, numbers, list, m_annoOwner.ToULong(), true, nullptr,
                                                    nullptr);
        if (!converter->GetCatalog().empty() && converter->GetCatalog() != catalog) {
            catalog = converter->GetCatalog();
            if (!repository->AddOption(key, LString(CaseNoteText(kNoteConverting, target, catalog).c_str()), false))
                CXLogPPError("Unable to note the catalog of a conversion; its project file names it.");
        }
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
        Step("converted");
        CCase wrapper(projectFile.empty() ? target : projectFile);
        wrapper.SetDocument(m_pDoc);
        wrapper.SetDisplayName(v8Case.m_name);
        const std::string unique = wrapper.MakeUniqueName();

        QVDB::SCaseEntry entry;
        entry.m_strName = unique;
        entry.m_strLocation = projectFile.empty() ? target : projectFile;
        entry.m_strComment = v8Case.m_comment;
        entry.m_strCatalog = converter->GetCatalog();
        bool adopted = false;
        try {
            // The case and the end of its conversion's note stand or fall together.
            CAutoTransaction transaction(m_pDoc->GetFactoryBuilder());
            caseIdent = m_pDoc->CreateCase(entry, false);
            if (!caseIdent.IsEmpty() &&
                (!repository->AddOption(
                     key, LString(CaseNoteText(kNoteRegistered, caseIdent.ToBase32String(), "").c_str()), false) ||
                 !transaction.Commit()))
                caseIdent = LIdent();
            if (caseIdent.IsEmpty())
                m_errors.push_back(LString::Formatted("Could not add the case %s", v8Case.m_name.c_str()));
        } catch (const QVDB::Exception& e) {
            LogV8Exception(e);
            if (e.ErrorCode() == 11) {
                m_errors.push_back(
                    LString::Formatted("Could not add the case %s as it already exists", v8Case.m_name.c_str()));
                if (const QVDB::SCaseEntry* existing = m_pDoc->GetCaseNameEntry(v8Case.m_name)) {
                    caseIdent = existing->m_ident;
                    adopted = true;
                }
            } else {
                m_errors.push_back(LString::Formatted("Could not add the case %s", v8Case.m_name.c_str()));
            }
        }
        // The existing case that took the users keeps its own database: this conversion goes.
        unregistered.Settle(!caseIdent.IsEmpty() && !adopted);
        if (caseIdent.IsEmpty())
            return true;
        if (adopted &&
            !repository->AddOption(
                key, LString(CaseNoteText(kNoteRegistered, caseIdent.ToBase32String(), kNoteAdopted).c_str()), false))
            CXLogPPWarn("Unable to note the case that took the users");
        Step("registered");
        FinishCase(v8Case, caseIdent, adopted);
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

void CRepositoryImporter::FinishCase(const SV8Case& v8Case, const LIdent& caseIdent, bool adopted)
{
    TPtr<QVDB::IRepository> repository = m_pDoc->GetRepository();
    TPtr<QVDB::ICase> registered = m_pDoc->GetCase(caseIdent);
    if (!adopted && registered) {
        CCase wrapper(std::string(registered->GetLocation()));
        wrapper.SetDocument(m_pDoc);
        wrapper.SetDisplayName(std::string(registered->GetName()));
        wrapper.SetCaseId(caseIdent);
        wrapper.SetRepositoryId(m_pDoc->GetRepositoryId());
        if (!wrapper.WriteProjectFile(wrapper.GetFolder(), true, std::string(registered->GetCatalog()).c_str()))
            CXLogPPWarn("Unable to write QVS file");
    }
    Step("project file");

    // Adding what is there already changes nothing, so a run that finishes an earlier one's
    // case does these again whole.
    bool whole = true;
    try {
        CEntitySelection caseUsers;
        for (const auto& [user, record] : v8Case.m_users) {
            CaseStatus("Adding users to the case ...");
            const auto found = m_userMap.find(HexOf(user));
            if (found != m_userMap.end())
                caseUsers.emplace(found->second, UserEntity(*m_pDoc, found->second));
        }
        if (!caseUsers.empty())
            whole = m_pDoc->AddCaseUsers(caseIdent, caseUsers, true) && whole;
        Step("case users");
        for (const auto& [user, record] : v8Case.m_users) {
            CaseStatus("Updating user permissions ...");
            const auto found = m_userMap.find(HexOf(user));
            if (found == m_userMap.end())
                continue;
            int role = -1;
            std::vector<QVDB::SPermissionEntry> permissions;
            convertUserPerms(record.m_userType, record.m_caseManager, false, record.m_permission2, role, permissions);
            whole = m_pDoc->SetCaseUserRole(caseIdent, found->second, role, &permissions) && whole;
        }
        Step("case roles");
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
            whole = m_pDoc->AddCaseQuarrels(caseIdent, caseGroups, true) && whole;
        Step("case groups");
    } catch (const QVDB::Exception& e) {
        LogV8Exception(e);
        whole = false;
    }
    if (!whole) {
        // The note stays: the next run gives the case what it lacks.
        m_errors.push_back(LString::Formatted("Unable to add all users/groups to case %s", v8Case.m_name.c_str()));
        return;
    }
    if (!repository ||
        !repository->AddOption(LString(CaseNoteKey(v8Case).c_str()),
                               LString(CaseNoteText(kNoteDone, caseIdent.ToBase32String(), "").c_str()), false))
        CXLogPPWarn("Unable to note the imported case as done; a later run gives it its users again");
}
