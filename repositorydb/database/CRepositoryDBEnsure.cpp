// Making sure a repository exists on a server: finding it, attaching its file and the case
// databases beside it, or creating it with its tables, keys and initial rows.
#include "repositorydb/database/CRepositoryDB.h"

#include "CorvantisDB/connection/CMasterDB.h"
#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/schema/RepositoryForeignKeys.h"
#include "repositorydb/schema/RepositorySchema.h"
#include "repositorydb/schema/RepositoryTables.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {
// The data files of the embedded server are SQLite files: "<catalog>.db" stands where the
// Windows server kept "<catalog>.mdf". The extension compares with its letter case.
constexpr const char* kDataExtension = "db";

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t bar = list.find('|', start);
        const std::string name = list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!name.empty())
            names.push_back(name);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return names;
}

bool IsDataFile(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, kDataExtension) == 0;
}

std::string TitleOf(const std::string& name)
{
    return std::filesystem::path(name).stem().string();
}

std::string InFolder(const std::string& folder, const std::string& name)
{
    return (std::filesystem::path(folder) / name).string();
}

// Drops a database that was made but could not be completed, through the given login.
void DropUnfinished(const char* host, const char* user, const char* password, const std::string& catalog)
{
    CCorvantisDB master;
    ISQLServerDBConnParams params;
    params.SetMasterLogin(host ? host : "", user ? user : "", password ? password : "");
    std::string error;
    if (!master.Open(&params, &error) || !master.GetDialect().Admin(master)->DropDatabase(catalog, error))
        CXLogPPErrorF("Failed to drop the unfinished repository %s: %s", catalog.c_str(), error.c_str());
}
} // namespace

namespace {
enum class EHeld { eUnknown, eUnfinished, eRepository, eOther };

// What the existing database of the catalog holds: a repository creation that did not finish
// (the creation mark, or no table at all), a repository (its version table), or something
// else; unknown when it cannot be asked.
EHeld HeldBy(const char* user, const char* password, const std::string& catalog, const char* host,
             const std::string& versionTable)
{
    ISQLServerDBConnParams params;
    params.SetMasterLogin(host ? host : "", user ? user : "", password ? password : "");
    params.SetParam("Initial Catalog", catalog);
    CCorvantisDB db;
    std::string error;
    bool unfinished = false;
    if (!db.Open(&params, &error) || !CCorvantisDBCreator::IsUnfinishedCreation(db, unfinished))
        return EHeld::eUnknown;
    if (unfinished)
        return EHeld::eUnfinished;
    _variant_t tables;
    if (!db.ExecuteScalar(db.GetDialect().Ddl().TableExistsQuery(), {_variant_t(versionTable)}, tables) ||
        tables.IsNullOrEmpty())
        return EHeld::eUnknown;
    return tables.ToInt64() > 0 ? EHeld::eRepository : EHeld::eOther;
}

// Whether the existing database of the catalog is a repository creation that did not finish.
// A database that cannot be asked is taken as it is, never for unfinished.
bool IsUnfinished(const char* user, const char* password, const std::string& catalog, const char* host,
                  const std::string& versionTable)
{
    return HeldBy(user, password, catalog, host, versionTable) == EHeld::eUnfinished;
}
} // namespace

CRepositoryDB::EReturns CRepositoryDB::EnsureDB(const char* user, const char* password, CString& catalog,
                                                const char* host)
{
    try {
        CMasterDB masterDB;
        CString error;
        if (!masterDB.Initialize(CString(host ? host : ""), error, false)) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to EnsureDB: " + error.str());
            return eEnsureFailed;
        }
        CCorvantisDB* master = masterDB.GetDB();
        CSQLServerUtils utils;
        const std::string versionTable = GetTableName(RepositorySchema::QVREPOSITORY);
        if (utils.CheckDBExists(master, catalog.GetString(), error)) {
            if (!IsUnfinished(user, password, catalog.str(), host, versionTable))
                return eEnsureExists;
            // A creation that died on the way left the database behind: it is made anew.
            CXLogPPInfoF("The repository %s was left unfinished by an earlier creation; it is made again.",
                         catalog.GetString());
            std::string dropError;
            if (!master->GetDialect().Admin(*master)->DropDatabase(catalog.str(), dropError)) {
                CXLogPPErrorF("Failed to EnsureDB: the unfinished repository %s could not be removed: %s",
                              catalog.GetString(), dropError.c_str());
                return eEnsureFailed;
            }
        }

        CString folder;
        // A server without a data folder, or a folder not made yet, holds no repository file to
        // attach: the repository is then created, which is no error.
        if (utils.FindSQLRootDataFolder(master, folder, error, CXLOG_INFO)) {
            // The embedded server keeps its files in its folder itself; the Windows server kept
            // them in the "Data" folder below its root.
            CString list;
            if (utils.GetListOfFileNames(master, folder, list, error, true)) {
                std::string own;
                std::vector<std::string> others;
                for (const std::string& name : SplitList(list.str())) {
                    if (!IsDataFile(name))
                        continue;
                    if (own.empty() && strcasecmp(TitleOf(name).c_str(), catalog.GetString()) == 0)
                        own = name;
                    else
                        others.push_back(name);
                }
                if (!own.empty()) {
                    CXLogPPInfo("**** BEGIN ATTACH REPOSITORY ****");
                    // The file as the folder holds it: on this file system the letter case of a
                    // name counts.
                    const std::string file = InFolder(folder.str(), own);
                    CString statement = utils.FormatAttachIfMissingSql(file.c_str(), catalog.GetString());
                    if (!utils.AttachDB(master, statement, error)) {
                        CXLOG_REPORT(CXLOG_ERROR, "Failed to Attach Repository Database: " + error.str());
                        return eEnsureFailed;
                    }
                    // Only a repository stays attached. A file without tables is what a creation
                    // killed on the way leaves (the server's own making of the file included): it
                    // is made anew. Any other file is no repository and is given back untouched.
                    // A run killed in between finds the attached file unfinished, as above.
                    const EHeld held = HeldBy(user, password, catalog.str(), host, versionTable);
                    std::string undoError;
                    auto admin = master->GetDialect().Admin(*master);
                    if (held == EHeld::eUnfinished) {
                        CXLogPPInfoF("The file %s holds an unfinished repository; it is made again.", file.c_str());
                        if (!admin->DropDatabase(catalog.str(), undoError)) {
                            CXLogPPErrorF("Failed to EnsureDB: the unfinished repository %s could not be removed: %s",
                                          file.c_str(), undoError.c_str());
                            return eEnsureFailed;
                        }
                    } else if (held != EHeld::eRepository) {
                        if (!admin->DetachDatabase(catalog.str(), undoError))
                            CXLogPPErrorF("Failed to detach %s again: %s", file.c_str(), undoError.c_str());
                        CXLogPPErrorF("Failed to EnsureDB: the file %s is no repository; it was left as it is.",
                                      file.c_str());
                        return eEnsureFailed;
                    } else {
                        AttachCaseDatabases(master, catalog, folder.str(), others);
                        CXLogPPInfo("**** END ATTACH REPOSITORY ****");
                        return eEnsureAttached;
                    }
                }
            }
        }
        CreateDB(user, password, catalog, host, "");
        return eEnsureCreated;
    } catch (const CCXException& e) {
        CXLogPPErrorF("Failed to EnsureDB: %s", e.Text().c_str());
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to EnsureDB");
    }
    return eEnsureFailed;
}

bool CRepositoryDB::AttachCaseDatabases(CCorvantisDB* master, const CString& catalog, const std::string& folder,
                                        std::vector<std::string>& files)
{
    // The case list is read in the repository itself: these engines run no query across two
    // databases.
    CCorvantisDB repository;
    std::string openError = "the server connection has no parameters";
    std::unique_ptr<IDBConnParamsInterface> params(master->GetConnParams() ? master->GetConnParams()->Clone() : nullptr);
    if (params)
        params->SetParam("Initial Catalog", catalog.str());
    if (!params || !repository.Open(params.get(), &openError)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to attach case databases: " + openError);
        return false;
    }
    CSimpleQuerySet cases(&repository);
    CString sql, error;
    sql.Format("SELECT %s, %s FROM %s", GetFieldName(RepositorySchema::QVCASE, RepositorySchema::C_CATALOG).c_str(),
               GetFieldName(RepositorySchema::QVCASE, RepositorySchema::C_NAME).c_str(),
               GetTableName(RepositorySchema::QVCASE).c_str());
    if (!cases.Open(sql, error)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to attach case databases: " + error.str());
        return false;
    }
    CSQLServerUtils utils;
    for (bool row = cases.MoveFirst(); row && !cases.IsEOF(); row = cases.MoveNext()) {
        CString caseCatalog;
        cases.GetFieldString(caseCatalog, "C_CATALOG");
        const std::string file = caseCatalog.str() + "." + kDataExtension;
        auto it = std::find_if(files.begin(), files.end(),
                               [&](const std::string& f) { return strcasecmp(f.c_str(), file.c_str()) == 0; });
        if (it == files.end()) {
            CXLOG_REPORT(CXLOG_ERROR,
                         "A case could not be attached for [" + caseCatalog.str() + "] - the mdf file was not found");
            continue;
        }
        CString statement = utils.FormatAttachIfMissingSql(InFolder(folder, *it).c_str(), caseCatalog.GetString());
        if (utils.AttachDB(master, statement, error))
            CXLogPPInfo(("Case was attached: " + caseCatalog.str()).c_str());
        else
            CXLOG_REPORT(CXLOG_ERROR,
                         "A case could not be attached for [" + caseCatalog.str() + "] - " + error.str());
        files.erase(it);
    }
    for (const std::string& name : files)
        CXLogPPInfo((name + " was not attached during attach case databases.").c_str());
    return true;
}

void CRepositoryDB::CreateDB(const char* user, const char* password, CString& catalog, const char* host,
                             const char* dataFolder)
{
    bool keysDeclared = false, handedOn = false;
    {
        CCorvantisDBCreator creator;
        creator.SetCreationMark(true);
        // The commit of the keys, the first rows and the mark's clearing below puts the tables on
        // the disk with them; until then the mark (or no table at all) says unfinished.
        creator.SetTablesUnsynced(true);
        creator.SetCreationKeys(RepositoryForeignKeys::DescribeRepositoryForeignKeys(this));
        // The session index comes with the tables, one commit fewer: the key pass then finds it.
        creator.SetTablesCompletion(
            [](CCorvantisDB& db) { return RepositoryForeignKeys::EnsureWebSessionIdIndex(&db); });
        creator.CreateSqlDb(CString(host ? host : ""), catalog, CString(user ? user : ""),
                            CString(password ? password : ""), CString(dataFolder ? dataFolder : ""), false,
                            &RepositorySchema::Get(), nullptr);
        keysDeclared = creator.DeclaredAllCreationKeys();
        // The creator's session goes on with the steps below, its commits waiting for the disk
        // again: opening the new database anew would read its whole schema once more. (Its
        // minor-version column is in the schema, which OpenDB's check adds to older ones.)
        handedOn = creator.HandSessionTo(*this, ConnParams(user, password, catalog.GetString(), host));
    }
    if (!handedOn && !OpenDB(user, password, catalog.GetString(), host)) {
        DropUnfinished(host, user, password, catalog.str());
        ThrowCXExceptionFn(3, "Failed to open new repository.", __FILE__, __LINE__, "%s", catalog.GetString());
    }
    // A repository without all of its keys and rows would be taken for a finished one: any
    // failure takes the new database away again. (Keys come first, outside the commit below:
    // an engine that rebuilds a table for a missing key needs to do so outside a transaction.)
    // Keys the tables' CREATE TABLE declared, every one of them, need no pass that looks for them.
    bool complete = keysDeclared || RepositoryForeignKeys::EnsureRepositoryForeignKeys(this);
    {
        // The user-name index, the first rows and the clearing of the mark are one commit, so
        // the mark still goes last: until that commit a later run takes the database for
        // unfinished.
        std::optional<CTransaction> transaction;
        if (complete)
            transaction.emplace(this);
        std::string indexError;
        if (complete && !RepositoryTables::EnsureUserNameIndex(*this, &indexError)) {
            CXLogPPErrorF("Failed to index the user names of new repository %s: %s", catalog.GetString(),
                          indexError.c_str());
            complete = false;
        }
        CCorvantisDBCreator::ReachedStep("keys");
        complete = complete && AddInitialRecords();
        CCorvantisDBCreator::ReachedStep("rows");
        std::string markError;
        if (complete && !CCorvantisDBCreator::ClearCreationMark(*this, &markError)) {
            CXLogPPErrorF("Failed to complete new repository %s: %s", catalog.GetString(), markError.c_str());
            complete = false;
        }
        complete = complete && transaction->Commit();
    }
    Close();
    if (!complete) {
        DropUnfinished(host, user, password, catalog.str());
        ThrowCXExceptionFn(3, "Failed to complete new repository.", __FILE__, __LINE__, "%s", catalog.GetString());
    }
}
