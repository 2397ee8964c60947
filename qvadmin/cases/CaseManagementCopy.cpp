// Copying cases: a new case with its own database (a copy of the source's on the repository's
// server), its own project file and a copy of the source's content folder, with the source's
// group and user assignments.
#include "qvadmin/cases/CCaseManagement.h"

#include "platform/win/ContentFileMode.h"
#include "qvadmin/base/AdminCommandLog.h"

#include "CorvantisDB/creation/CCreationIntent.h"
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/CMasterDB.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "platform/win/XOSPath.h"
#include "qvadmin/cases/CAutoExclusiveCaseLock.h"
#include "qvadmin/cases/CaseCreationIntent.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/CGuid.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using ProcInfoMgmt::CDetailedProcessInformation;
using QVFC::LIdent;
using QVFC::TPtr;

namespace {

constexpr const char* kSourceFile = "CaseManagement";
constexpr size_t kMaxFolderPath = 259;

std::function<bool(const std::string&)>& StepHook()
{
    static std::function<bool(const std::string&)> hook;
    return hook;
}

bool Step(const char* name)
{
    return !StepHook() || StepHook()(name);
}

std::string WithText(const char* format, const std::string& a, const std::string& b = std::string())
{
    std::string text = format;
    size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, a);
        at = text.find("%s", at + a.size());
        if (at != std::string::npos)
            text.replace(at, 2, b);
    }
    return text;
}

// What one copy made, taken back when it fails. A bulk copy also notes each thing in the
// intent of the new project file (CCreationIntent.h) before it makes it, so that a copy killed
// halfway is taken back by the next copy of the same source. A running copy holds its intent,
// so no copy takes back another's that is under way. A single copy's intent names the case the
// dialog made for it (record, project file, folder, catalog) before its empty database is
// dropped, and is taken back through the document: a copy killed after the drop leaves no
// record naming a missing catalog once the program's next start (or the next case made there)
// has taken it back.
struct SMade {
    static constexpr const char* kSource = CaseCreationIntent::kSource;

    IDbEngineAdmin* admin = nullptr;
    TPtr<QVDB::ICaseFactory> factory;
    std::string database;
    TPtr<QVDB::ICase> record;
    std::string recordName, recordLocation; // a record noted but perhaps not yet known
    std::string projectFile;
    std::string folder;
    std::unique_ptr<CCreationIntent> intent;
    // How a single copy's intent is taken back (through the document); a bulk copy's goes
    // with the removal above it.
    std::optional<CCreationIntent::STakeBack> throughDocument;

    // Has the thing on the disk before the step it announces; false when it cannot.
    bool Note(const std::string& key, const std::string& value) { return !intent || intent->Note(key, value); }
    bool NoteCatalog(const std::string& server, const std::string& catalog)
    {
        return !intent || intent->NoteCatalog(server, catalog);
    }
    bool NoteRecord(const std::string& name, const std::string& location)
    {
        return !intent || CaseCreationIntent::NoteRecord(*intent, name, location);
    }
    void Finish()
    {
        if (intent)
            intent->Finish();
    }

    void TakeBack()
    {
        std::error_code error;
        if (!folder.empty())
            fs::remove_all(folder, error);
        if (!projectFile.empty())
            fs::remove(projectFile, error);
        if (!record && factory && !recordName.empty()) {
            QVFC::LString pattern(recordName);
            std::vector<QVDB::SCaseEntry> found;
            factory->FindByName(pattern, found);
            for (const QVDB::SCaseEntry& entry : found)
                if (std::string(entry.m_strName) == recordName && std::string(entry.m_strLocation) == recordLocation)
                    record = factory->FindByUID(entry.m_ident);
        }
        if (record) {
            try {
                if (!record->Delete())
                    CXLogPPErrorF("The copy's case record %s could not be removed", record->GetName().c_str());
            } catch (...) {
                CXLogPPErrorF("The copy's case record %s could not be removed", record->GetName().c_str());
            }
        }
        std::string text;
        if (admin && !database.empty() && !admin->DropDatabase(database, text))
            CXLogPPErrorF("The copy's database %s could not be dropped: %s", database.c_str(), text.c_str());
        if (intent && throughDocument) {
            // What is left of it stays named for a later take-back.
            if (!intent->TakeBack(*throughDocument))
                CXLogPPErrorF("What the copy into %s made stays for a later take-back.", intent->Target().c_str());
        } else {
            Finish();
        }
    }

    // Takes back every copy of the source that an intent in the folder names and no running copy
    // holds.
    static void TakeBackBroken(const fs::path& folder, const std::string& source, const std::string& copyBase,
                               const TPtr<QVDB::ICaseFactory>& factory)
    {
        for (const std::string& target : CCreationIntent::TargetsIn(folder.string())) {
            // Only an intent of a name a copy of this source takes.
            const std::string base = fs::path(target).stem().string();
            if (base.compare(0, copyBase.size(), copyBase) != 0)
                continue;
            CCreationIntent broken(target);
            std::string error;
            if (!broken.Take(error))
                continue;
            std::string owner;
            for (const auto& [key, value] : broken.Leftover())
                if (key == kSource)
                    owner = value;
            if (owner != source)
                continue;
            // An intent lies in a case folder that others can write to: it is trusted to name
            // only what a bulk copy of its own name makes, all derived from that name (project
            // file, its ".dir" folder, the database and record of the project's base name).
            CCreationIntent::STakeBack how;
            how.own = [&](const CCreationIntent::Entries& entries, size_t index) {
                const auto& [key, location] = entries[index];
                if (key == kSource || key == CaseCreationIntent::kRecordName)
                    return true;
                if (key != CaseCreationIntent::kRecord || !factory)
                    return false;
                if (CaseCreationIntent::RecordNameAt(entries, index) != base || location != target)
                    return true;
                QVFC::LString pattern(base);
                std::vector<QVDB::SCaseEntry> found;
                factory->FindByName(pattern, found);
                for (const QVDB::SCaseEntry& row : found)
                    if (std::string(row.m_strName) == base && std::string(row.m_strLocation) == target)
                        if (TPtr<QVDB::ICase> record = factory->FindByUID(row.m_ident); record && !record->Delete())
                            return false;
                return true;
            };
            how.keepCatalog = [&](const std::string&, const std::string& catalog) { return catalog != base; };
            CXLogPPWarnF("Taking back the broken-off copy %s", target.c_str());
            try {
                broken.TakeBack(how);
            } catch (...) {
                CXLogPPErrorF("The broken-off copy %s could not be taken back", target.c_str());
            }
        }
    }
};

// Copies the folder tree: folders and regular files, following no symbolic link (a link is
// left out and logged), never replacing a file. False with the reason on failure.
bool CopyFolder(const fs::path& from, const fs::path& to, std::string& reason)
{
    std::error_code error;
    if (!fs::create_directory(to, error) || error) {
        reason = "cannot create " + to.string();
        return false;
    }
    if (!fs::exists(from, error))
        return true; // a case without content files
    for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::none, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path target = to / fs::relative(it->path(), from);
        const fs::file_status status = it->symlink_status(error);
        if (error)
            break;
        if (fs::is_symlink(status)) {
            CXLogPPWarnF("Not copied, a symbolic link: %s", it->path().c_str());
            continue;
        }
        if (fs::is_directory(status)) {
            fs::create_directory(target, error);
        } else if (fs::is_regular_file(status)) {
            ContentFile::Copy(it->path().string(), target.string(), false, error);
        }
        if (error) {
            reason = target.string() + ": " + error.message();
            return false;
        }
    }
    if (error) {
        reason = from.string() + ": " + error.message();
        return false;
    }
    return true;
}

} // namespace

void CCaseManagement::SetCopyStepHook(std::function<bool(const std::string&)> hook)
{
    StepHook() = std::move(hook);
}

std::string CCaseManagement::ChooseCopyName(const std::string& base, const std::function<bool(const std::string&)>& taken)
{
    std::string candidate = base;
    for (int i = 1; i < 100; ++i) {
        if (!taken(candidate))
            return candidate;
        candidate = base + " (" + std::to_string(i) + ")";
    }
    CGuid guid;
    return base + " (" + guid.GetText() + ")";
}

bool CCaseManagement::CopyCases(CAdminDoc* doc, const std::vector<QVDB::SCaseEntry>& cases,
                                const QVDB::SCaseEntry* source)
{
    CXLogPPInfo("Admin user has opted to copy cases.");
    ProcInfoMgmt::CCaseProcInfoMgr results;
    bool all = true;
    for (const QVDB::SCaseEntry& entry : cases) {
        results.SetCurrentCase(entry.m_strLocation, entry.m_strName);
        if (!all)
            continue;
        AdminLog::CCommandLine line(source ? "Copy case \"" + std::string(source->m_strName) + "\" to" : "Copy case",
                                    {std::string(entry.m_strName)});
        all = CopyQuorvaneCaseDatabase(doc, entry, &results, source);
        if (all)
            line.Done();
    }
    if (IAdminWindows* windows = GetAdminWindows())
        windows->ShowProcessInformation(results, "Case Copy Messages");
    return all;
}

namespace {

bool CopyOne(CAdminDoc* doc, const QVDB::SCaseEntry& entry, ProcInfoMgmt::IProcessInformationMgr* results,
             const QVDB::SCaseEntry* single)
{
    const QVDB::SCaseEntry& source = single ? *single : entry;
    const std::string sourceName = source.m_strName;
    auto report = [&](uint32_t type, const std::string& title, const std::string& detail) {
        if (results) {
            CDetailedProcessInformation information(title, type, detail);
            results->Add(&information);
        }
    };
    auto refuse = [&](const std::string& reason) {
        report(ProcInfoMgmt::eError, WithText("%s could not be copied.", sourceName), reason);
        return false;
    };
    SMade made;
    std::unique_ptr<IDbEngineAdmin> admin;
    try {
        if (!doc)
            return refuse("No repository is open.");
        TPtr<QVDB::ICase> sourceCase = doc->GetCase(source.m_ident);
        CAutoExclusiveCaseLock lock(doc, sourceCase);
        if (!lock.Lock(false))
            return refuse("An exclusive case lock could not be acquired.\r\nPlease ensure that no users have the case "
                          "open or offline when a copy operation is performed.");

        std::string sourcePath;
        XOSPath(source.m_strLocation, sourcePath);
        CQVProjectFile project;
        bool read = false;
        try {
            read = !sourcePath.empty() && project.Read(sourcePath);
        } catch (const CCXException& e) {
            LogCXException(e, kSourceFile, __LINE__);
        }
        if (!read) {
            CXLogPPErrorF("Failed to read project file : %s", source.m_strLocation.c_str());
            return refuse(WithText("The project file %s could not be accessed.", source.m_strLocation));
        }
        auto* dataSource = dynamic_cast<CQVDataSqlServer*>(project.GetDataSource());
        if (!dataSource || !dataSource->IsValid()) {
            CXLogPPErrorF("Failed to acquire project datasource : %s", source.m_strLocation.c_str());
            return refuse(WithText("The project file %s does not specify a valid data source.", source.m_strLocation));
        }
        QVDB::SConnect* connect = doc->GetSConnect();
        CMasterDB master;
        CString masterError;
        if (!connect || !master.Initialize(CString(connect->GetFormattedHost(true, true).c_str()), masterError, false)) {
            CXLogPPErrorF("%s", masterError.str().c_str());
            return refuse(WithText("An error occurred while attempting to connect to the server:\r\n%s",
                                   masterError.str()));
        }
        admin = master.GetDB()->GetDialect().Admin(*master.GetDB());
        made.admin = admin.get();
        made.factory = doc->GetCaseFactory();
        const std::string owner = source.m_ident.ToBase32String();
        if (!single)
            SMade::TakeBackBroken(fs::path(sourcePath).parent_path(), owner, std::string(entry.m_strCatalog) + " - Copy",
                                  made.factory);
        auto databaseExists = [&](const std::string& name) {
            bool exists = false;
            std::string error;
            // A server that cannot answer counts the name as taken.
            return !admin->DatabaseExists(name, exists, error) || exists;
        };

        // The new case, its name and its places.
        TPtr<QVDB::ICaseFactory> factory = doc->GetCaseFactory();
        TPtr<QVDB::ICase> newCase;
        std::string newName, newDatabase, newProject, newFolder, sourceFolder;
        const fs::path sourceFile(sourcePath);
        if (single) {
            newCase = factory ? factory->FindByUID(entry.m_ident) : TPtr<QVDB::ICase>();
            if (!newCase) {
                CXLogPPError("ERROR: Failed to create new case entry");
                return refuse("The new case record could not be found in the repository database.");
            }
            newName = entry.m_strName;
            // The new project file the case dialog wrote records the catalog and folder the copy
            // takes (the hosted and shortened names included).
            XOSPath(entry.m_strLocation, newProject);
            CQVProjectFile target;
            bool targetRead = false;
            try {
                targetRead = !newProject.empty() && target.Read(newProject);
            } catch (const CCXException& e) {
                LogCXException(e, kSourceFile, __LINE__);
            }
            auto* targetSource = targetRead ? dynamic_cast<CQVDataSqlServer*>(target.GetDataSource()) : nullptr;
            if (!targetSource || !targetSource->IsValid()) {
                CXLogPPErrorF("Failed to read project file : %s", entry.m_strLocation.c_str());
                return refuse(WithText("The project file %s could not be accessed.", entry.m_strLocation));
            }
            newDatabase = targetSource->GetCatalog();
            newFolder = target.GetDataDir();
            // The dialog's case is noted before its empty database goes (the record last, so it
            // is taken back first and keeps no catalog from going).
            std::string error;
            made.intent = std::make_unique<CCreationIntent>(newProject);
            made.throughDocument = CaseCreationIntent::ThroughDocument(doc);
            if (!made.intent->Take(error) || made.intent->HasLeftover() ||
                !made.Note(CCreationIntent::kFile, newProject) || !made.Note(CCreationIntent::kFolder, newFolder) ||
                !made.NoteCatalog(connect->GetFormattedHost(true, true), newDatabase) ||
                !made.NoteRecord(std::string(entry.m_strName), std::string(entry.m_strLocation))) {
                CXLogPPErrorF("The copy's intent cannot be held: %s", error.c_str());
                made.throughDocument.reset();
                made.intent.reset();
                return refuse("The database copy operation failed.");
            }
            // The case dialog's empty database goes; the copy takes its name.
            if (!Step("drop") || !admin->DropDatabase(newDatabase, error)) {
                CXLogPPErrorF("Failed to remove destination database >> %s", error.c_str());
                made.TakeBack();
                return refuse("The existing destination database could not be removed.");
            }
        } else {
            newCase = factory ? TPtr<QVDB::ICase>(dynamic_cast<QVDB::ICase*>(factory->CreateEntity().Get()))
                              : TPtr<QVDB::ICase>();
            if (!newCase) {
                CXLogPPError("ERROR: Failed to create new case entry");
                return refuse("A new case record could not be created in the repository database.");
            }
            // A name whose intent is there is another copy's.
            auto projectOf = [&](const std::string& name) {
                return (sourceFile.parent_path() / (name + sourceFile.extension().string())).string();
            };
            newName = CCaseManagement::ChooseCopyName(std::string(entry.m_strCatalog) + " - Copy", [&](const std::string& name) {
                std::error_code present;
                return doc->CaseExistsByName(QVFC::LString(name)) || databaseExists(name) ||
                       fs::exists(fs::symlink_status(CCreationIntent::PathOf(projectOf(name)), present));
            });
            newDatabase = newName;
            newProject = (sourceFile.parent_path() / (newName + sourceFile.extension().string())).string();
            newFolder = (sourceFile.parent_path() / (newName + ".dir")).string();
        }
        // Both modes copy the source project's own content folder.
        sourceFolder = project.GetDataDir();

        if (newFolder.size() > kMaxFolderPath || sourceFolder.size() > kMaxFolderPath)
            return refuse(WithText("Failed to copy files from %s to %s.", sourceFolder, newFolder));

        std::string dataFolder, error;
        if (!admin->DataRootFolder(dataFolder, error) && !admin->StandardDataFolder().empty()) {
            CXLogPPErrorF("Failed to obtain data directory >> %s", error.c_str());
            return refuse("A database directory could not be obtained from the server.");
        }

        // The database: a copy the server makes. What follows is taken back on failure.
        if (!single) {
            made.intent = std::make_unique<CCreationIntent>(newProject);
            if (!made.intent->Take(error) || made.intent->HasLeftover() || !made.Note(SMade::kSource, owner)) {
                CXLogPPErrorF("The copy's intent cannot be held: %s", error.c_str());
                made.intent.reset();
                return refuse("The database copy operation failed.");
            }
        }
        if ((!single && !made.NoteCatalog(connect->GetFormattedHost(true, true), newDatabase)) ||
            !Step("database") || !admin->CopyDatabase(dataSource->GetCatalog(), newDatabase, std::string(), error)) {
            CXLogPPErrorF("Failed to copy database >> %s", error.c_str());
            made.TakeBack();
            return refuse("The database copy operation failed.");
        }
        made.database = newDatabase;
        if (!Step("database made")) {
            made.TakeBack();
            return refuse("The database copy operation failed.");
        }

        if (!single) {
            newCase->Assign(*sourceCase);
            newCase->GetIdent() = LIdent();
            newCase->GetName() = newName;
            newCase->GetLocation() = newProject;
            newCase->GetCatalog() = newName;
            made.recordName = newName;
            made.recordLocation = newProject;
            const LIdent added = made.NoteRecord(newName, newProject) && Step("record")
                                     ? factory->Add(newCase)
                                     : LIdent();
            if (added.IsEmpty()) {
                CXLogPPError("ERROR: Failed to add new case");
                made.TakeBack();
                return refuse("A new case record could not be created in the repository database.");
            }
            newCase = factory->FindByUID(added);
            made.record = newCase;

            // The new project file; an existing file of that name is never replaced.
            dataSource->SetCatalog(newDatabase);
            project.SetDataDir(newFolder);
            project.SetCaseName(newName);
            project.SetCaseUID(added.ToBase32String());
            bool written = false;
            std::error_code exists;
            if (Step("project file") && !fs::exists(newProject, exists) &&
                made.Note(CCreationIntent::kFile, newProject + ".writing") &&
                made.Note(CCreationIntent::kFile, newProject)) {
                made.projectFile = newProject;
                try {
                    written = project.Write(newProject, false);
                } catch (const CCXException& e) {
                    LogCXException(e, kSourceFile, __LINE__);
                }
            }
            if (!written) {
                made.TakeBack();
                return refuse("A new project file could not be created.");
            }
        }

        // The content folder.
        std::error_code folderError;
        if (single && fs::exists(newFolder, folderError) && (fs::remove_all(newFolder, folderError), folderError)) {
            CXLogPPErrorF("ERROR: Failed to remove sub-folders from %s", newFolder.c_str());
            made.TakeBack();
            return refuse(WithText("Failed to remove sub-folders from %s.", newFolder));
        }
        // A folder that is already there is not this copy's to fill or to take back.
        std::string reason;
        const bool folderFree = !fs::exists(fs::symlink_status(newFolder, folderError));
        const bool noted = folderFree && made.Note(CCreationIntent::kFolder, newFolder);
        if (noted)
            made.folder = newFolder;
        if (!noted || !Step("folder") || !CopyFolder(sourceFolder, newFolder, reason)) {
            CXLogPPErrorF("ERROR: Failed to copy files from %s-to-%s %s", sourceFolder.c_str(), newFolder.c_str(),
                          reason.c_str());
            made.TakeBack();
            return refuse(WithText("Failed to copy files from %s to %s.", sourceFolder, newFolder));
        }
        // From here the copy is whole: a broken-off end leaves a case that works.
        made.Finish();

        if (!Step("assignments") || !newCase->CopyUserWithImplicitRoleAssignments(source.m_ident)) {
            CXLogPPError("Failed to MimicCaseUserAndGroupAssignments");
            report(ProcInfoMgmt::eWarning, WithText("%s encountered an error during the copy operation.", sourceName),
                   "User and group assignments could not be replicated. Please review user and group assignments "
                   "for this case and make manual adjustments as necessary.");
        }
        const std::string done = WithText("%s was successfully copied as %s.", sourceName, newName);
        report(ProcInfoMgmt::eInformation, done, done);
        doc->GetCase(newCase->GetIdent());
        if (single) {
            doc->RefreshCase(newCase->GetIdent());
            doc->SelectEntity(CEntity(CEntity::eCase, source.m_ident, source.m_strName.c_str()));
        }
        return true;
    } catch (...) {
        LogCaughtException(kSourceFile, __LINE__);
    }
    made.TakeBack();
    report(ProcInfoMgmt::eError, WithText("%s encountered an error during the copy operation.", std::string(entry.m_strName)),
           "An unexpected error occurred during the copy operation. The log file may contain additional information.");
    return false;
}

} // namespace

bool CCaseManagement::CopyQuorvaneCaseDatabase(CAdminDoc* doc, const QVDB::SCaseEntry& entry,
                                               ProcInfoMgmt::IProcessInformationMgr* results,
                                               const QVDB::SCaseEntry* single)
{
    CXLogPPDebug("bool CCaseManagement::CopyQuorvaneCaseDatabase(CAdminDoc*, SCaseEntry*, IProcessInformationMgr*, "
                 "SCaseEntry*)");
    if (CopyOne(doc, entry, results, single))
        return true;
    if (single && doc) {
        // The case the dialog made for the copy is whole or gone: its project (database,
        // project file, content folder) and its record.
        DeleteQuorvaneProject(entry.m_strLocation.c_str());
        try {
            TPtr<QVDB::ICaseFactory> factory = doc->GetCaseFactory();
            TPtr<QVDB::ICase> made = factory ? factory->FindByUID(entry.m_ident) : TPtr<QVDB::ICase>();
            if (made && !made->Delete())
                CXLogPPErrorF("The new case record %s could not be removed", entry.m_strName.c_str());
        } catch (...) {
            CXLogPPErrorF("The new case record %s could not be removed", entry.m_strName.c_str());
        }
    }
    return false;
}
