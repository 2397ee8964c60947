// The case phase of an import: each chosen case checked, converted into a new case database,
// registered in the new repository with its groups, users and preferences, recorded in the
// bookkeeping, and its word index built when asked for. A conversion is noted in the new
// repository before it starts, with its target and the catalog the conversion gives the case
// (the target's title, as free on the server now), and the note goes with the registration's
// transaction, so a converted database that was never registered is found and removed by the
// next run, also one that a run killed inside the conversion left.
#include "qvadmin/repoimport/CRepositoryImporter.h"

#include "fileutil/progress/IUIServices.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/database/CKestrinDB.h"
#include "legacyimport/repository/LegacyRepository.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/PathMap.h"
#include "platform/win/WinFileAttributes.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/cases/CBuildProgressAdapter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;
using importrun::FactoryOf;
using importrun::FileTitle;
using importrun::RemoveConversion;

namespace {
// Texts with one %s take the case name; those with two take the case name first and then the user
// names or the error text. A changed text must keep the number and order of its placeholders,
// because the calls pass their arguments by position.
constexpr const char* kCancelled = "The import process for the case named '%s' has been cancelled by the user.";
constexpr const char* kAlreadyImported = "The case named '%s' has already been imported.";
constexpr const char* kLocked = "The case named '%s' is locked and cannot be imported.";
constexpr const char* kExclusive = "The case named '%s' is exclusively opened by user(s) %s and cannot be imported.";
constexpr const char* kOpenSkipped = "The case named '%s' is opened by user(s) %s and cannot be imported.";
constexpr const char* kOpenAnyway = "The case named '%s' is open.  The system will attempt to import it anyway.";
constexpr const char* kOfflineSkipped = "The case named '%s' was not imported because user(s) %s were offline.";
constexpr const char* kOfflineAnyway = "The case named '%s' is offline.  The system will attempt to import it anyway.";
constexpr const char* kFailedWith = "The case named '%s' was not imported due to the following error: %s.";
constexpr const char* kFailedUnknown = "The case named '%s' was not imported due to an unknown error.";
constexpr const char* kNotCopied =
    "The case named '%s' was not imported because the system was unable to copy it from the source repository.";
constexpr const char* kNotAdded =
    "The case named '%s's was not imported because the system was unable to add it to the current repository.";
constexpr const char* kImported = "The case named '%s' was imported successfully.";
constexpr const char* kNotNoted =
    "The case named '%s' was not imported because the system was unable to note its conversion in the current "
    "repository.";
constexpr const char* kNoTarget = "The case named '%s' was not imported because every numbered project file name "
                                  "for it in the target folder is taken.";
constexpr const char* kMembersFailed = "The case named '%s' was not imported because some of its users or groups could "
                                       "not be imported.";
constexpr const char* kLeftover = "The converted case database '%s' of an earlier import could not be removed; no case "
                                  "is imported until it is.";
constexpr const char* kIndexed = "The case named '%s' was indexed successfully.";
constexpr const char* kIndexFailed = "Failed to index the case named '%s'.";
constexpr const char* kIndexCancelled = "Indexing of the case named '%s' was canceled.";
constexpr const char* kOpenPrompt =
    "The case [ %s ] is currently open by users:\n[%s]\n\nIf you skip the case now, you can complete the import at a "
    "later time.\n\nImporting the case in this state is not recommended, but may be warranted in some situations.";
constexpr const char* kOfflinePrompt =
    "The case [ %s ] is currently offline by a user:\n[%s]\n\nIf you skip the case now, you can complete the import "
    "at a later time.\n\nImporting the case in this state is not recommended, but may be warranted in some "
    "situations.";

// Case-user state masks of an old case's users.
constexpr uint32_t kExclusiveMask = 8, kOpenMask = 3, kOfflineMask = 4;
// An exception's message is cut to this many characters.
constexpr size_t kMaxErrorText = 2047;

// The path as the file system knows it: a Windows-form path through the path map; empty when
// it maps nowhere.
std::string OnDisk(const std::string& path)
{
    return PathMap::Process().MapOrEmpty(path);
}

// A path that maps nowhere counts as absent, while a folder of that name counts as present, since
// only the attributes are asked for.
bool FileExists(const std::string& path)
{
    const std::string local = OnDisk(path);
    return !local.empty() && GetFileAttributes(local.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

// Gives the file name without folder and last extension. Both separators are accepted, because
// paths from the old repository can be in Windows form on another system. "C:\Old\Smith.v2.qvs"
// becomes "Smith.v2".
std::string importrun::FileTitle(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A dot in first place is part of the name, so ".qvs" stays ".qvs" and does not become empty.
    if (dot != std::string::npos && dot != 0)
        name.erase(dot);
    return name;
}

namespace {

// Successive names of at most maxLength characters for one base name: the base (cut to fit),
// then the base followed by "~" and a running number, the base shortened so the whole fits.
class CNameSeries {
public:
    CNameSeries(std::string base, size_t maxLength) : m_base(std::move(base)), m_max(maxLength) {}
    // With the base "Anderson" and a limit of 8, the calls give "Anderson", "Anders~1", "Anders~2"
    // and so on, and later "Ander~10": the base loses one more character whenever the number gains
    // a digit.
    std::string Next()
    {
        if (m_next == 0) {
            ++m_next;
            return m_base.substr(0, m_max);
        }
        const std::string suffix = "~" + std::to_string(m_next++);
        // The sizes are unsigned, so the difference is taken only when the suffix is shorter than
        // the limit; otherwise it would wrap to a huge value and the base would not be cut at all.
        const size_t room = suffix.size() < m_max ? m_max - suffix.size() : 0;
        return m_base.substr(0, room) + suffix;
    }

private:
    std::string m_base;
    size_t m_max;
    // 0 means that the plain base has not been handed out yet; after that it holds the number for
    // the next suffix.
    unsigned m_next = 0;
};

// The note of a conversion: its target project path and, once made, its catalog.
std::string ConversionNote(const std::string& target, const std::string& catalog)
{
    // The line break is the separator that RemoveUnregisteredConversion splits at, so the two must
    // change together. Without a catalog the note is the target alone.
    return catalog.empty() ? target : target + "\n" + catalog;
}

} // namespace

// Undoes a conversion in a fixed order: databases first, then the project file, then the data
// folder. The project file names the catalog to detach, so it has to stay on disk until the
// databases are gone. On false, whatever could not be removed is still there for another attempt
// with the same arguments.
bool importrun::RemoveConversion(const std::string& server, const std::string& target, const std::string& catalog)
{
    namespace fs = std::filesystem;
    const std::string project = OnDisk(target);
    std::error_code ec;
    const bool hasProject = !project.empty() && fs::exists(project, ec);
    bool dropped = true;
    // The project file names the catalog the conversion took, the note the one it was to take.
    if (hasProject) {
        CQVProjectFile file;
        // DetachDatabase reports success as 0, unlike Detach below, which gives a truth value.
        dropped = file.DetachDatabase(project, true) == 0;
    }
    // Done even when the project file was handled above, because the two may name different
    // catalogs, and a conversion that was cut short may have left no project file at all.
    if (!catalog.empty()) {
        CQVDataSqlServer source;
        source.SetServer(server);
        source.SetCatalog(catalog);
        // Detach stands left of the && so that it still runs when the first detachment failed; the
        // earlier failure is kept in the result.
        dropped = source.Detach(project, true) && dropped;
    }
    // Stopping here keeps the project file, and with it the name of the catalog that is still
    // attached.
    if (!dropped)
        return false;
    // fs::remove also returns false for a file that is already gone; only a set error code makes
    // it a failure.
    if (hasProject && !fs::remove(project, ec) && ec)
        return false;
    if (!project.empty()) {
        // The data folder sits beside the project file under the same title: "Smith.qvs" goes with
        // "Smith.dir".
        const fs::path dataFolder = fs::path(project).replace_extension(".dir");
        std::error_code missing; // a folder that is not there is no error
        if (fs::is_directory(dataFolder, missing)) {
            fs::remove_all(dataFolder, ec);
            return !ec;
        }
    }
    return true;
}

// Counts the users of an old case that the given state mask selects and joins their names with ",
// " for the messages. It returns 0 when there is no factory, no such case or no matching user, and
// names is then "Unknown User". Callers therefore read 0 as "nobody holds the case".
int CRepositoryImporter::GetCaseUsers(TPtr<QVDB::ICaseFactory>& cases, const LIdent& caseIdent, uint32_t mask,
                                      std::string& names)
{
    names = "Unknown User";
    TPtr<QVDB::ICase> found = cases ? cases->FindByUID(caseIdent) : TPtr<QVDB::ICase>();
    if (!found)
        return 0;
    std::vector<QVDB::SUserEntry> users;
    found->GetUsers(users, mask);
    if (users.empty())
        return 0;
    names.clear();
    for (size_t i = 0; i < users.size(); ++i)
        names += (i ? ", " : "") + users[i].m_strName;
    return static_cast<int>(users.size());
}

// Finds a project path in the target folder that no file has yet. The folder is put in front as it
// stands, so it must end in a separator. If "Smith.qvs" is taken, the result is "Smith~1.qvs",
// then "Smith~2.qvs" and so on. An empty result means that all tries were used up, and the caller
// fails the case on it.
std::string CRepositoryImporter::GetTargetPath(const std::string& folder, const std::string& oldProject)
{
    const std::string title = FileTitle(oldProject);
    std::string path = folder + title + ".qvs";
    if (!FileExists(path))
        return path;
    // The first name of the series is the title itself, cut to 255 characters, so for a shorter
    // title the first try repeats the check above and the numbering starts with the second.
    CNameSeries names(title, 255);
    constexpr int kTries = 100000;
    for (int tried = 0; tried < kTries; ++tried) {
        path = folder + names.Next() + ".qvs";
        if (!FileExists(path))
            return path;
    }
    CXLogPPErrorF("No free project file name was found for %s in %s: %d numbered names are taken", title.c_str(),
                  folder.c_str(), kTries);
    return {};
}

// Carries groups, users, roles, permissions and per-user records from the old case to the new one,
// translating idents through the two maps. A member without a mapping is logged and left out; it
// does not fail the registration. The new case must already have been added to its factory, since
// roles and permissions are stored under its new ident.
void CRepositoryImporter::AddCaseUsers(TPtr<QVDB::ICase>& oldCase, TPtr<QVDB::ICase>& newCase, const IdentMap& users,
                                       const IdentMap& groups, Builder& oldBuilder, Builder& newBuilder,
                                       const RoleMap& roles)
{
    std::vector<QVDB::SQuarrelEntry> caseGroups;
    oldCase->GetQuarrels(caseGroups);
    for (const QVDB::SQuarrelEntry& group : caseGroups) {
        const auto mapped = groups.find(group.m_ident);
        if (mapped != groups.end())
            newCase->AddQuarrel(LIdent(mapped->second));
        else
            CXLOG_REPORT(CXLOG_ERROR, "can't find group in the group map");
    }

    auto newUsers = FactoryOf<QVDB::IUserFactory>(newBuilder);
    auto oldUsers = FactoryOf<QVDB::IUserFactory>(oldBuilder);
    if (!newUsers)
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain new user factory.");
    if (!oldUsers)
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain old user factory.");
    if (newUsers && oldUsers) {
        std::vector<QVDB::SUserEntryEx> caseUsers;
        oldCase->GetUsersEx(caseUsers, nullptr);
        for (const QVDB::SUserEntryEx& entry : caseUsers) {
            const auto mapped = users.find(entry.m_ident);
            if (mapped == users.end()) {
                CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain user from source repository.");
                continue;
            }
            const LIdent newIdent(mapped->second);
            // Membership comes before the lookups below, so a user whose account or role cannot be
            // read is still a member of the new case.
            newCase->AddUser(newIdent);
            TPtr<QVDB::IUser> newUser = newUsers->FindByUID(newIdent);
            if (!newUser) {
                CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain user from repository.");
                continue;
            }
            TPtr<QVDB::IUser> oldUser = oldUsers->FindByUID(entry.m_ident);
            if (!oldUser) {
                CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain old user from repository.");
                continue;
            }
            // No explicit role is a normal state for someone who belongs to the case through a
            // group. Such a user gets neither a role nor permissions of their own here.
            TPtr<QVDB::IRole> role = oldUser->GetCaseRole(oldCase->GetIdent());
            if (!role) {
                CXLogPPInfo("Unable to obtain user's case role. User may be included in the case via a user group and "
                            "therefore has no explicit case role.");
                continue;
            }
            // Roles differ between the repositories, so the old role is translated first. If
            // setting it fails, that is logged and the permissions are still copied.
            if (!newUser->SetCaseRole(newCase->GetIdent(), importrun::TranslateRole(*role, roles)))
                CXLOG_REPORT(CXLOG_ERROR, "Unable to set user case role.");
            std::vector<QVDB::SPermissionEntry> permissions;
            oldUser->GetCasePerms(oldCase->GetIdent(), permissions);
            if (!newUser->SetCasePerms(newCase->GetIdent(), permissions))
                CXLOG_REPORT(CXLOG_ERROR, "Unable to set user case permissions.");
        }
    }

    std::vector<QVDB::SCaseUserData> records, kept;
    oldCase->GetCaseUserData(records);
    for (QVDB::SCaseUserData record : records) {
        const auto mapped = users.find(record.m_user);
        if (mapped == users.end()) {
            CXLOG_REPORT(CXLOG_ERROR, "can't find user in the user map.");
            continue;
        }
        record.m_user = LIdent(mapped->second);
        // The old state is not carried over; each kept record starts in the new case with state 0.
        record.m_nState = 0;
        kept.push_back(record);
    }
    newCase->AddCaseUserData(kept);
}

// Goes through all mapped users, not just the members of the case, and carries over two things
// that refer to it: its place in the recent list and the issue preferences. The issue numbers are
// translated with the map that the conversion of this same case filled, so the call has to come
// after that conversion and before the map is cleared for the next case.
void CRepositoryImporter::UpdateUserPreferences(Builder& oldBuilder, Builder& newBuilder, const LIdent& oldCase,
                                                const LIdent& newCase, const IdentMap& users, const ItemMap& items)
{
    auto oldUsers = FactoryOf<QVDB::IUserFactory>(oldBuilder);
    auto newUsers = FactoryOf<QVDB::IUserFactory>(newBuilder);
    if (!oldUsers || !newUsers)
        return;
    // An issue number the conversion gave no new number to becomes 0, as does 0 itself.
    auto translate = [&items](int issue) {
        // If items maps 12 to 40, then 12 becomes 40, while 99, which has no entry, becomes 0. An
        // issue of 0 is never looked up.
        const auto found = issue == 0 ? items.end() : items.find(static_cast<uint32_t>(issue));
        return found == items.end() ? 0 : static_cast<int>(found->second);
    };
    for (const auto& [oldIdent, number] : users) {
        TPtr<QVDB::IUser> newUser = newUsers->FindByUID(LIdent(number));
        if (!newUser) {
            CXLogPPDebug("Unable to obtain user fom destination repository.");
            continue;
        }
        TPtr<QVDB::IUser> oldUser = oldUsers->FindByUID(oldIdent);
        if (!oldUser) {
            CXLogPPDebug("Unable to obtain user fom source repository.");
            continue;
        }
        std::vector<LIdent> recent;
        oldUser->GetRecentCases(recent);
        // The new case is appended to the list the user already has in the new repository, so
        // entries from there or from cases imported earlier are kept.
        if (std::find(recent.begin(), recent.end(), oldCase) != recent.end()) {
            std::vector<LIdent> newRecent;
            newUser->GetRecentCases(newRecent);
            newRecent.push_back(newCase);
            newUser->SetRecentCases(newRecent);
        }
        std::vector<int> issues;
        std::vector<bool> active;
        int primary = 0;
        oldUser->GetIssuePrefs(oldCase, issues, active, primary);
        // Without issues for the old case there is nothing to translate, and the preferences in
        // the new repository are left untouched.
        if (issues.empty())
            continue;
        for (int& issue : issues)
            issue = translate(issue);
        // The active flags stand beside the current issues one for one and stay as they are;
        // the primary issue is an issue number and is translated like the current ones.
        newUser->SetIssuePrefs(newCase, issues, active, translate(primary));
    }
}

// Decides about a case that users have open (open is true) or offline (open is false). With nobody
// in that state the answer is yes. Otherwise the open-case mode of the options decides: skip, ask,
// or by default import without asking. One mode governs both states.
bool CRepositoryImporter::MayImportHeld(SCaseRun& run, const QVDB::SCaseEntry& entry, bool open)
{
    std::string names;
    if (GetCaseUsers(run.oldCases, entry.m_ident, open ? kOpenMask : kOfflineMask, names) <= 0)
        return true;
    const char* skippedText = open ? kOpenSkipped : kOfflineSkipped;
    switch (run.options.m_nOpenCaseMode) {
    case CRepImportOPtions::eSkipOpenCases:
        CaptureCase(skippedText, entry.m_strName, names, ProcInfoMgmt::eWarning);
        ++run.skipped;
        return false;
    case CRepImportOPtions::ePromptForOpenCases: {
        const std::string question =
            LString::Formatted(open ? kOpenPrompt : kOfflinePrompt, entry.m_strName.c_str(), names.c_str());
        // With no user interface to ask, the answer counts as a stop, so a run without one does
        // not import a held case in prompt mode but ends there.
        const int answer = m_services.ui ? m_services.ui->PromptCase(open, question) : IRepositoryImportUI::kStop;
        if (answer == IRepositoryImportUI::kUpgrade) {
            CaptureCase(open ? kOpenAnyway : kOfflineAnyway, entry.m_strName, ProcInfoMgmt::eInformation);
            return true;
        }
        if (answer == IRepositoryImportUI::kSkip) {
            CaptureCase(skippedText, entry.m_strName, names, ProcInfoMgmt::eWarning);
            ++run.skipped;
            return false;
        }
        CaptureCase(kCancelled, entry.m_strName, ProcInfoMgmt::eInformation);
        // A stop is meant for the whole run: ImportCase sees the flag and reports each later case
        // as cancelled. This case is not counted as skipped.
        run.stopped = true;
        return false;
    }
    default:
        return true;
    }
}

// The checks run from the final to the negotiable: already imported, locked, exclusively opened,
// and only then the states that the options or the user may override. Each refusal reports its own
// reason, so the caller adds none.
bool CRepositoryImporter::MayImport(SCaseRun& run, const QVDB::SCaseEntry& entry)
{
    // Only a run over all cases leaves out those already imported; a case picked by hand passes
    // this check whatever its status. A case whose earlier import failed is let through here and
    // so is tried again.
    if (run.selectAll) {
        const uint32_t status = LookupIdentStatus(entry, run.caseStatus);
        if (status != 0 && status != QVDB::IUpgradeFactory::kCaseFailed) {
            CaptureCase(kAlreadyImported, entry.m_strName, ProcInfoMgmt::eWarning);
            return false;
        }
    }
    if (entry.m_nState & kLegacyCaseLocked) {
        CaptureCase(kLocked, entry.m_strName, ProcInfoMgmt::eError);
        ++run.skipped;
        return false;
    }
    std::string names;
    // Exclusive use refuses the case whatever the open-case mode says, so it is tested before
    // MayImportHeld gets to ask.
    if (GetCaseUsers(run.oldCases, entry.m_ident, kExclusiveMask, names) > 0) {
        CaptureCase(kExclusive, entry.m_strName, names, ProcInfoMgmt::eWarning);
        ++run.skipped;
        return false;
    }
    // The && matters: once the case is skipped or the run stopped over open users, the offline
    // question is not asked, and the case is neither reported nor counted twice.
    return MayImportHeld(run, entry, true) && MayImportHeld(run, entry, false);
}

// Cleans up after the conversion that the repository's note names. It returns true when there is
// no note or when both conversion and note are gone. On false the note may still stand, and
// importing further cases would overwrite it and lose track of the leftover.
bool CRepositoryImporter::RemoveUnregisteredConversion(SCaseRun& run)
{
    TPtr<QVDB::IRepository> repository = run.newBuilder->GetRepository();
    if (!repository)
        return false;
    const std::string note = repository->GetOption(LString(run.pendingKey.c_str()));
    if (note.empty())
        return true;
    // A note "F:\New\Smith.qvs", line break, "Smith" gives that path as target and "Smith" as
    // catalog. Without a line break the whole note is the target and the catalog stays empty.
    const size_t end = note.find('\n');
    const std::string target = note.substr(0, end);
    const std::string catalog = end == std::string::npos ? std::string() : note.substr(end + 1);
    CXLogPPInfoF("Removing the unregistered conversion of an earlier import: %s", target.c_str());
    // The note goes last, and only if the removal succeeded; taken away earlier, it would leave a
    // database that no later run could find.
    if (!RemoveConversion(run.server, target, catalog) || !repository->RemoveOption(LString(run.pendingKey.c_str()))) {
        Capture(LString::Formatted(kLeftover, (catalog.empty() ? target : catalog).c_str()), ProcInfoMgmt::eError);
        return false;
    }
    return true;
}

// Tells whether a user or group of the old case is among those whose own import failed. A case
// that is not found answers false here; Register looks it up again and reports it.
bool CRepositoryImporter::HasFailedMembers(SCaseRun& run, const LIdent& oldCase)
{
    if (m_failedUsers.empty() && m_failedGroups.empty())
        return false;
    TPtr<QVDB::ICase> found = run.oldCases->FindByUID(oldCase);
    if (!found)
        return false;
    std::vector<QVDB::SUserEntryEx> users;
    found->GetUsersEx(users, nullptr);
    for (const QVDB::SUserEntryEx& user : users)
        if (m_failedUsers.count(user.m_ident))
            return true;
    std::vector<QVDB::SQuarrelEntry> groups;
    found->GetQuarrels(groups);
    for (const QVDB::SQuarrelEntry& group : groups)
        if (m_failedGroups.count(group.m_ident))
            return true;
    return false;
}

// Enters the converted case into the new repository within one transaction. On success newCase
// holds the new entry, which the word index needs afterwards. Each failure is reported here, so
// the caller only counts and marks it, and the returns before Commit leave the transaction
// uncommitted.
bool CRepositoryImporter::Register(SCaseRun& run, const QVDB::SCaseEntry& entry, const std::string& projectFile,
                                   TPtr<QVDB::ICase>& newCase)
{
    TPtr<QVDB::ICase> oldCase = run.oldCases->FindByUID(entry.m_ident);
    if (!oldCase) {
        CaptureCase(kNotCopied, entry.m_strName, ProcInfoMgmt::eError);
        return false;
    }
    // The case, its groups, users, records, preferences, bookkeeping row and the end of the
    // conversion's note stand or fall together.
    CAutoTransaction transaction(run.newBuilder);
    newCase = TPtr<QVDB::ICase>(dynamic_cast<QVDB::ICase*>(run.newCases->CreateEntity().Get()));
    if (!newCase) {
        CaptureCase(kNotAdded, entry.m_strName, ProcInfoMgmt::eError);
        return false;
    }
    // Assign has to come first: it takes over the old case's data, and the lines after it replace
    // what must point to the new project file, business and catalog.
    newCase->Assign(*oldCase);
    newCase->GetLocation() = projectFile;
    newCase->GetBusinessIdent() = run.newBusinessIdent;
    newCase->GetCatalog() = run.converter->GetCatalog();
    // The ident comes into being here, and the members, preferences and bookkeeping row below all
    // refer to it.
    const LIdent newIdent = run.newCases->Add(newCase, nullptr);
    if (newIdent.IsEmpty()) {
        CaptureCase(kNotAdded, entry.m_strName, ProcInfoMgmt::eError);
        return false;
    }
    Step("registered");
    AddCaseUsers(oldCase, newCase, run.users, run.groups, run.oldBuilder, run.newBuilder, run.roles);
    UpdateUserPreferences(run.oldBuilder, run.newBuilder, entry.m_ident, newIdent, run.users, run.items);
    TPtr<QVDB::IRepository> repository = run.newBuilder->GetRepository();
    // Evaluated from left to right, so Commit is reached only when the case is marked as imported
    // and the note is removed. If one of them fails, the note stays in force and the caller's
    // guard removes the conversion.
    if (!run.upgrades->MarkCaseUpgraded(run.key, entry.m_ident, newIdent.ToULong()) || !repository ||
        !repository->RemoveOption(LString(run.pendingKey.c_str())) || !transaction.Commit()) {
        CaptureCase(kNotAdded, entry.m_strName, ProcInfoMgmt::eError);
        return false;
    }
    return true;
}

// Takes one admitted case from choosing a target to its word index. The checks that need no
// cleanup come first, then the note, then the guard, and only then the conversion. Expected
// failures are counted and marked here; exceptions are left to ImportCases, which reads stored to
// tell whether the case had been registered by then.
void CRepositoryImporter::ConvertAndRegister(SCaseRun& run, QVDB::CCaseEntryOpt& record, bool& stored)
{
    const QVDB::SCaseEntry& entry = record.m_entry;
    // The issue map belongs to one case. Entries left from the case before would translate this
    // one's issue preferences to wrong numbers.
    run.items.clear();
    const std::string target = GetTargetPath(run.options.m_strTargetDir, entry.m_strLocation);
    if (target.empty()) {
        ++run.failed;
        CaptureCase(kNoTarget, entry.m_strName, ProcInfoMgmt::eError);
        run.upgrades->MarkCaseFailed(run.key, entry.m_ident);
        return;
    }
    // Registered now, the case would lack them for good: a later run that maps them imports it.
    if (HasFailedMembers(run, entry.m_ident)) {
        ++run.failed;
        CaptureCase(kMembersFailed, entry.m_strName, ProcInfoMgmt::eError);
        run.upgrades->MarkCaseFailed(run.key, entry.m_ident);
        return;
    }
    TPtr<QVDB::IRepository> repository = run.newBuilder->GetRepository();
    const LString noteKey(run.pendingKey.c_str());
    // Noted before anything is made: a run that dies from here on leaves a note that the next
    // run finds. The conversion names its catalog after the target, made free on the server.
    std::string planned;
    try {
        planned = CKestrinDB::PlannedSqlServerCatalog(FileTitle(target), run.server.c_str());
    } catch (const CCXException& e) {
        // The exception is not passed on: planned stays empty, and the check below fails the case
        // before anything has been made.
        CXLOG_REPORT(CXLOG_ERROR, "The catalog of a conversion cannot be foreseen: " + e.FullText());
    }
    if (!repository || planned.empty() ||
        !repository->AddOption(noteKey, LString(ConversionNote(target, planned).c_str()), false)) {
        ++run.failed;
        CaptureCase(kNotNoted, entry.m_strName, ProcInfoMgmt::eError);
        run.upgrades->MarkCaseFailed(run.key, entry.m_ident);
        return;
    }
    // Whatever ends this case short of its registration, what the conversion made goes again.
    struct SUnregistered {
        // Set up only after the note is stored, because the removal works from that note. Its
        // destructor runs on the early returns below as well as when an exception passes through.
        CRepositoryImporter& importer;
        SCaseRun& run;
        bool registered = false;
        ~SUnregistered()
        {
            if (registered)
                return;
            // An exception leaving a destructor while another is under way would end the process,
            // so it is caught and logged. If the removal fails, the note remains for the next run.
            try {
                importer.RemoveUnregisteredConversion(run);
            } catch (...) {
                CXLOG_REPORT(CXLOG_ERROR, "An exception ended the removal of an unregistered conversion.");
            }
        }
    } unregistered{*this, run};

    std::string projectFile;
    const HRESULT result =
        run.converter->ConvertSecure(run.server, entry.m_strLocation, target, true, false, "", "", projectFile, nullptr,
                                     run.users, run.miniUsers, 0xFFFFFFFFu, true, &run.items, m_pProgress.get());
    // A negative HRESULT is a failure. Two codes get a text of their own that names the old
    // project; the others are reported as "Unknown Error".
    if (result < 0) {
        std::string error = "Unknown Error";
        if (result == CS_E_INVALID_VERSION)
            error = LString::Formatted("[ %s ] is an invalid or unexpected version.", entry.m_strLocation.c_str());
        else if (result == NTE_NOT_FOUND)
            error = LString::Formatted("[ %s ] does not exist", entry.m_strLocation.c_str());
        ++run.failed;
        CaptureCase(kFailedWith, entry.m_strName, error, ProcInfoMgmt::eError);
        run.upgrades->MarkCaseFailed(run.key, entry.m_ident);
        return;
    }
    // The catalog can turn out different from the planned one, for instance when that name was
    // taken in the meantime. The note is then rewritten to match. A failure to do so does not end
    // the import, because RemoveConversion also reads the catalog from the project file.
    if (run.converter->GetCatalog() != planned &&
        !repository->AddOption(noteKey, LString(ConversionNote(target, run.converter->GetCatalog()).c_str()), false))
        CXLOG_REPORT(CXLOG_ERROR, "Unable to note the catalog of a conversion; its project file names it.");
    Step("converted");

    TPtr<QVDB::ICase> newCase;
    if (!Register(run, entry, projectFile, newCase)) {
        ++run.failed;
        run.upgrades->MarkCaseFailed(run.key, entry.m_ident);
        return;
    }
    // Set before the indexing starts, so that an exception from there neither removes a registered
    // case nor, through stored, marks it as failed.
    unregistered.registered = true;
    stored = true;

    CaptureCase(kImported, entry.m_strName, ProcInfoMgmt::eInformation);
    ++run.imported;

    // A stop pressed by now only leaves out the index; the case itself is complete and stays
    // imported.
    if (!StopPressed() && record.Has(QVDB::CCaseEntryOpt::eBuildWordIndex))
        BuildWordIndex(run, entry, *newCase);
}

// Builds the index with the supplied service if there is one, otherwise with the built-in
// function. The result has three states: no value for cancelled, false for failed, true for built.
// They differ only in the message, since the case is already registered and its counts stay as
// they are.
void CRepositoryImporter::BuildWordIndex(SCaseRun& run, const QVDB::SCaseEntry& entry, QVDB::ICase& newCase)
{
    std::optional<bool> built;
    if (m_services.buildWordIndex) {
        built = m_services.buildWordIndex(run.newBuilder->GetConnection(), newCase.GetCatalog(), newCase.GetLocation(),
                                          m_pProgress.get());
    } else {
        CBuildProgressAdapter progress(m_pProgress.get());
        built = CRepositoryManagement::BuildWordIndex(&run.newBuilder->GetConnection(), newCase.GetCatalog().c_str(),
                                                      newCase.GetLocation().c_str(), false, false, &progress);
    }
    if (!built)
        CaptureCase(kIndexCancelled, entry.m_strName, ProcInfoMgmt::eWarning);
    else if (!*built)
        CaptureCase(kIndexFailed, entry.m_strName, ProcInfoMgmt::eError);
    else
        CaptureCase(kIndexed, entry.m_strName, ProcInfoMgmt::eInformation);
}

void CRepositoryImporter::ImportCase(SCaseRun& run, QVDB::CCaseEntryOpt& record, bool& stored)
{
    const QVDB::SCaseEntry& entry = record.m_entry;
    m_pResults->SetCurrentCase(entry.m_strLocation, entry.m_strName);
    CXLogPPInfo(("Importing case: " + entry.m_strLocation).c_str());
    // The flag stays set for the rest of the run, so the remaining cases each get a cancelled
    // message and are not converted.
    if (StopPressed())
        run.stopped = true;
    if (run.stopped) {
        CaptureCase(kCancelled, entry.m_strName, ProcInfoMgmt::eInformation);
        return;
    }
    Status(LString::Formatted("Importing case [ %s ] ...", entry.m_strName.c_str()));
    if (!MayImport(run, entry))
        return;
    ConvertAndRegister(run, record, stored);
}

// Imports the cases one after another, and an exception in one does not keep the next from being
// tried. An empty record is logged and passed over without being counted.
void CRepositoryImporter::ImportCases(SCaseRun& run, QVDB::CCaseEntryOptVecMgr& cases)
{
    for (const std::shared_ptr<QVDB::CCaseEntryOpt>& record : cases) {
        if (!record) {
            CXLOG_REPORT(CXLOG_ERROR, "Unable to acquire case entry data");
            continue;
        }
        // Starts as false for each case and turns true once the registration is committed, which
        // is how the code after the handlers knows how far the case came.
        bool stored = false;
        try {
            ImportCase(run, *record, stored);
            // Leaves the pass for a case that ended without an exception; its outcome has already
            // been counted further down, so the failure count below is for exceptions only.
            continue;
        } catch (const CCXException& e) {
            CaptureCase(kFailedWith, record->m_entry.m_strName, e.FullText(), ProcInfoMgmt::eError);
        } catch (const std::exception& e) {
            // A long message is cut before it goes into the report, and an empty one is replaced
            // by the text for an unknown error.
            const std::string text = std::string(e.what()).substr(0, kMaxErrorText);
            if (text.empty())
                CaptureCase(kFailedUnknown, record->m_entry.m_strName, ProcInfoMgmt::eError);
            else
                CaptureCase(kFailedWith, record->m_entry.m_strName, text, ProcInfoMgmt::eError);
        } catch (...) {
            CaptureCase(kFailedUnknown, record->m_entry.m_strName, ProcInfoMgmt::eError);
            CXLOG_REPORT(CXLOG_ERROR, "An exception of no known type ended the import of a case.");
        }
        ++run.failed;
        // A case registered before the failure (its word index failed) stays recorded as
        // imported; one that is not is left for a later run to try again.
        if (!stored)
            run.upgrades->MarkCaseFailed(run.key, record->m_entry.m_ident);
    }
}
