/*
 * Holds at most one open database, either a SQLite file, a private SQLite copy of a Jet file or a
 * server catalog, and runs schema and file work on it. Each way of opening ends with m_db and
 * m_provider set together, and a failed open goes through Fail, which keeps the result code and
 * closes. The schema methods need an open connection, take their SQL forms from its dialect and
 * leave their outcome in m_lastResult. CompactJet, MakeReplicable and CreateReplica close the
 * connection before they work on the file by its path, and reach it again through OpenJet.
 */
#include "kestrinconverter/tables/CKestrinConnection.h"

#include "CorvantisDB/connection/DbDialects.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "fileutil/files/CIntentJournal.h"
#include "fileutil/files/XFileName.h"
#include "fileutil/files/XFileSys.h"
#include "kestrinconverter/support/CConverterFileSys.h"
#include "platform/ado/AdoConnectionString.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/jet/JetCopy.h"
#include "platform/jet/JetFile.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/MsFormat.h"
#include "platform/win/StepHook.h"
#include "platform/win/XOSPath.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace KestrinConv {
namespace fs = std::filesystem;
namespace {
// lstat does not follow links, so a symbolic link whose target is gone counts as existing too.
bool Exists(const std::string& os)
{
    struct stat st {};
    return lstat(os.c_str(), &st) == 0;
}

// An empty result means that the path could not be converted; callers test for it or let the file
// sniffing refuse it.
std::string OsPath(const std::string& path)
{
    std::string os;
    return XOSPath(path, os) ? os : std::string();
}

// What a column added to rows that exist holds: the declaration of a column that may not be
// NULL needs a value for them.
SColumnDesc AddedColumn(const SColumnDesc& column)
{
    SColumnDesc added = column;
    // Nothing to add: the rows that exist can hold NULL or the default that was declared.
    if (column.nullable || column.hasDefault)
        return added;
    switch (column.kind) {
    case CTypesCXDB::eColBigInt:
    case CTypesCXDB::eColLong:
        added.hasDefault = true;
        added.defaultLong = 0;
        break;
    case CTypesCXDB::eColBool:
        added.hasDefault = true;
        added.defaultBool = false;
        break;
    case CTypesCXDB::eColText:
        // The default for text travels in the constraint text, not in hasDefault, and replaces the
        // constraint that was copied from the column.
        added.constraint = "NOT NULL DEFAULT ''";
        break;
    default:
        added.nullable = true; // no date stands for the rows that were there
    }
    return added;
}
} // namespace

CKestrinConnection::CKestrinConnection() = default;

// Letting the members go would not be enough: the private copy is a file on disk that has to be
// unlinked.
CKestrinConnection::~CKestrinConnection() { Close(); }

void CKestrinConnection::Close()
{
    // The database is closed before its copy is unlinked. Clearing m_privateCopy also ends
    // IsReadOnly. m_lastResult and m_errorText are kept, so a caller can still read why an open
    // failed.
    if (m_db)
        m_db->Close();
    m_db.reset();
    m_provider = kProviderNone;
    if (!m_privateCopy.empty()) {
        ::unlink(m_privateCopy.c_str());
        m_privateCopy.clear();
    }
}

// Returns false every time, so that an open method can record its code, drop what is half open and
// leave in one statement.
bool CKestrinConnection::Fail(int32_t result)
{
    m_lastResult = result;
    Close();
    return false;
}

// Unlike Fail, a refused statement leaves the connection open: E_FAIL means that nothing was open,
// DB_E_ERRORSINCOMMAND that the engine refused the SQL.
bool CKestrinConnection::Run(const std::string& sql, const std::vector<_variant_t>& params)
{
    if (!IsOpen()) {
        m_lastResult = E_FAIL;
        return false;
    }
    std::string error;
    const bool ok = params.empty() ? m_db->ExecuteNoRecords(sql, &error) : m_db->ExecuteNoRecords(sql, params, &error);
    m_lastResult = ok ? S_OK : ado::DB_E_ERRORSINCOMMAND;
    if (!ok)
        CXLOG_REPORT(CXLOG_ERROR, "The database refused " + sql + ": " + error);
    return ok;
}

// Takes a path already converted by OsPath. m_provider is set only after the open succeeded, so
// IsOpen cannot answer true for a database that failed to open.
bool CKestrinConnection::OpenFile(const std::string& os, int32_t failure)
{
    m_db = std::make_unique<CCorvantisDB>();
    std::string error;
    if (!m_db->Open(os.c_str(), &error))
        return Fail(failure);
    m_provider = kProviderJet;
    m_lastResult = S_OK;
    return true;
}

bool CKestrinConnection::OpenJet(const std::string& path)
{
    // The former connection is gone from here on, even when the new path turns out to be unusable.
    Close();
    const std::string os = OsPath(path);
    switch (jet::SniffFile(os)) {
    case jet::FileKind::Sqlite:
        return OpenFile(os, E_FAIL);
    case jet::FileKind::Jet: {
        // Jet files cannot be written here: a private copy, read only.
        std::string copy;
        if (!CConverterFileSys::MakeTempFileName("jet", XFileSys::GetTempPath().c_str(), copy, "sqlite"))
            return Fail(E_FAIL);
        const std::string copyOs = OsPath(copy);
        ::unlink(copyOs.c_str());
        std::string error;
        if (jet::CopyJetToSqlite(os, copyOs, error) != jet::CopyResult::Copied) {
            CXLOG_REPORT(CXLOG_ERROR, "The Jet database " + path + " cannot be read: " + error);
            return Fail(E_FAIL);
        }
        // Noted before the open, so that a failure below removes the copy through Fail and Close.
        m_privateCopy = copyOs;
        ::chmod(copyOs.c_str(), 0400);
        if (!OpenFile(copyOs, E_FAIL))
            return false;
        if (!Run("PRAGMA query_only = 1"))
            return Fail(E_FAIL);
        return true;
    }
    default:
        CXLOG_REPORT(CXLOG_ERROR, "The file " + path + " is no database");
        return Fail(E_FAIL);
    }
}

std::string CKestrinConnection::SqlServerConnectionString(const std::string& dataSource, const std::string& catalog,
                                                          const std::string& user, const std::string& password)
{
    // Each value is quoted by itself, because a bare semicolon in a password, for example, would
    // end its field and begin another.
    return "Provider=SQLOLEDB;Data Source=" + ado::QuoteConnectionValue(dataSource) +
           ";Initial Catalog=" + ado::QuoteConnectionValue(catalog) + ";User ID=" + ado::QuoteConnectionValue(user) +
           ";Password=" + ado::QuoteConnectionValue(password);
}

bool CKestrinConnection::OpenSqlServer(const std::string& dataSource, const std::string& catalog,
                                       const std::string& user, const std::string& password)
{
    Close();
    m_db = std::make_unique<CCorvantisDB>();
    std::string error;
    if (!m_db->OpenGeneric(SqlServerConnectionString(dataSource, catalog, user, password).c_str(), &error))
        return Fail(ado::DB_E_CANTCONNECT);
    m_provider = kProviderSqlServer;
    m_lastResult = S_OK;
    return true;
}

bool CKestrinConnection::CreateJet(const std::string& path)
{
    Close();
    const std::string os = OsPath(path);
    // An empty file is an empty database; O_EXCL never takes a file that is there.
    const int fd = os.empty() ? -1 : ContentFile::Open(os, O_WRONLY | O_EXCL);
    // Covers a path that cannot be converted as well as a file that is already there. Nothing was
    // created yet, so nothing may be unlinked here.
    if (fd < 0)
        return Fail(E_FAIL);
    ::close(fd);
    // SQLite writes a file's header with its first change: written now, the new file is a
    // database file for the next open too.
    if (!OpenFile(os, E_FAIL) || !Run("PRAGMA user_version = 0")) {
        // The unlink after this can only hit the file made above, since O_EXCL let this call pass
        // only by creating it. The database is closed first.
        Close();
        ::unlink(os.c_str());
        return Fail(E_FAIL);
    }
    return true;
}

// Works through its own database object: the member connection and m_lastResult stay as they are,
// and the caller decides what to do with the returned code.
int32_t CKestrinConnection::CompactJetFile(const std::string& source, const std::string& destination)
{
    const std::string sourceOs = OsPath(source), destinationOs = OsPath(destination);
    if (jet::SniffFile(sourceOs) != jet::FileKind::Sqlite || destinationOs.empty())
        return E_FAIL;
    struct stat st {};
    // A missing destination and one of zero bytes both pass, which is also what VACUUM INTO
    // accepts.
    if (stat(destinationOs.c_str(), &st) == 0 && st.st_size != 0)
        return E_FAIL; // never over a file that holds something
    CCorvantisDB db;
    std::string error;
    if (!db.Open(sourceOs.c_str(), &error))
        return E_FAIL;
    // The path is bound as a value, so a quote character in a folder name needs no escaping.
    const bool ok = db.ExecuteNoRecords("VACUUM INTO ?", {_variant_t(destinationOs)}, &error);
    db.Close();
    return ok ? S_OK : ado::DB_E_ERRORSINCOMMAND;
}

namespace {
// What a killed compaction of the database left: the compacted copies its journal names, each
// only when it is a regular file beside the database named as the compaction names them.
void TakeBackCompactions(const std::string& databaseOs, const std::string& prefix)
{
    CIntentJournal journal;
    if (!journal.Adopt(databaseOs + ".compacting"))
        return;
    const std::string folder = fs::path(databaseOs).parent_path().string();
    for (const std::string& copy : journal.Values("copy")) {
        const fs::path made(copy);
        const std::string file = made.filename().string();
        struct stat st {};
        // The length test allows exactly the prefix, four characters and ".tmp": with the prefix
        // "samp", "samp0001.tmp" has 4 + 8 = 12 characters and fits, "sample0001.tmp" does not.
        // lstat keeps a symbolic link from passing as a regular file.
        if (made.parent_path().string() == folder && file.rfind(prefix, 0) == 0 && file.size() == prefix.size() + 8 &&
            file.compare(file.size() - 4, 4, ".tmp") == 0 && lstat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(copy.c_str());
    }
    journal.Finish();
}
} // namespace

bool CKestrinConnection::CompactJet(const std::string& path)
{
    // The file is about to be replaced by a rename, and a connection left open would go on working
    // on the old file.
    Close();
    XFileName name(path.c_str());
    if (strcasecmp(name.GetExtension().c_str(), ".mdb") != 0)
        name.SetExtension(".mdb");
    const std::string database = name.GetFullName(), databaseOs = OsPath(database);
    // "sample.mdb" gives "samp"; a shorter base name is taken whole. The same prefix names the new
    // copy and recognizes old ones in TakeBackCompactions, so both must change together.
    const std::string prefix = name.GetBaseName().substr(0, 4);
    if (databaseOs.empty())
        return Fail(E_FAIL);
    // Has to come before Create, as both use the journal at the same path and the old notes are
    // needed to find the leftovers.
    TakeBackCompactions(databaseOs, prefix);
    // The compacted copy is noted before it is filled, so a killed compaction is taken back by
    // the next one; the database stays as it was until the copy is whole and renamed over it.
    CIntentJournal journal;
    if (!journal.Create(databaseOs + ".compacting"))
        return Fail(E_FAIL);
    std::string temporary;
    // The copy is made in the database's own folder, which keeps the later rename within one file
    // system.
    if (!CConverterFileSys::MakeTempFileName(prefix.c_str(), name.GetPath().c_str(), temporary)) {
        journal.Finish();
        return Fail(E_FAIL);
    }
    const std::string temporaryOs = OsPath(temporary);
    // Without its note a later run could not find the copy, so it is removed at once and the
    // compaction given up.
    if (!journal.Note("copy", temporaryOs)) {
        ::unlink(temporaryOs.c_str());
        journal.Finish();
        return Fail(E_FAIL);
    }
    m_lastResult = CompactJetFile(database, temporary);
    StepHook::Reached("compact.copied");
    // The rename is tried only after a compaction that succeeded, and it swaps the file in one
    // step: the name leads to the old database or to the whole new one.
    const bool replaced = m_lastResult >= 0 && ::rename(temporaryOs.c_str(), databaseOs.c_str()) == 0;
    if (!replaced) {
        ::unlink(temporaryOs.c_str());
        // When only the rename failed, the code still says that the compaction succeeded, so it is
        // turned into a failure here.
        if (m_lastResult >= 0)
            m_lastResult = E_FAIL;
    }
    StepHook::Reached("compact.renamed");
    // Finished only once the copy is renamed or unlinked. After a kill just before this, the
    // journal names a file that is gone, and the next run finds nothing to delete.
    journal.Finish();
    // After a failed replacement the connection stays closed and the result code tells the reason.
    return replaced && OpenJet(database);
}

uint32_t CKestrinConnection::GetJetEngineType(const std::string& path)
{
    const std::string os = OsPath(path);
    switch (jet::SniffFile(os)) {
    case jet::FileKind::Sqlite:
        return 5;
    case jet::FileKind::Jet: {
        const int version = jet::JetHeaderVersion(os);
        // A header version below 0 gives 0, 0 gives 4, 1 gives 5, and 2 or more gives 6.
        return version < 0 ? 0 : version == 0 ? 4 : version == 1 ? 5 : 6;
    }
    default:
        return 0;
    }
}

// False has two meanings that the last result tells apart: S_OK when the table is absent, a
// failure code when the question could not be asked or answered.
bool CKestrinConnection::TableExists(const std::string& name)
{
    if (!IsOpen()) {
        m_lastResult = E_FAIL;
        return false;
    }
    _variant_t count;
    if (!m_db->ExecuteScalar(m_db->GetDialect().Ddl().TableExistsQuery(), {_variant_t(name)}, count)) {
        m_lastResult = ado::DB_E_ERRORSINCOMMAND;
        return false;
    }
    m_lastResult = S_OK;
    return !count.IsNullOrEmpty() && count.ToInt64() > 0;
}

bool CKestrinConnection::CreateTable(const CKestrinTableDef& definition)
{
    if (!IsOpen() || definition.GetColumns().empty()) {
        m_lastResult = E_FAIL;
        return false;
    }
    const IDdlRenderer& ddl = m_db->GetDialect().Ddl();
    std::string sql = "CREATE TABLE " + ddl.Name(definition.GetTableName()) + " (";
    bool first = true;
    for (const CKestrinTableDef::SColumn& column : definition.GetColumns()) {
        const std::string& name = column.desc.name;
        // The length test keeps a name that is a single quote character from counting as both the
        // opening and the closing quote.
        const bool quoted = name.size() >= 2 && name.front() == '"' && name.back() == '"';
        sql += (first ? "" : ", ") + (quoted ? name : ddl.Name(name)) + " " + ddl.ColumnDeclaration(column.desc, false);
        first = false;
    }
    const std::vector<std::string>& key = definition.GetKeyColumns();
    // The key becomes one more entry after the columns: A and B keyed on A give (A ..., B ...,
    // CONSTRAINT ... PRIMARY KEY (A)). A definition without key columns gives a table without a
    // key.
    if (!key.empty()) {
        sql += ", CONSTRAINT " + ddl.Name(definition.GetIndexName()) + " PRIMARY KEY (";
        for (size_t i = 0; i < key.size(); ++i)
            sql += (i ? ", " : "") + ddl.Name(key[i]);
        sql += ")";
    }
    return Run(sql + ")");
}

const CDbDialect& CKestrinConnection::GetDialect() const
{
    return m_db ? m_db->GetDialect() : DbDialects::Reference();
}

bool CKestrinConnection::CreatePrimaryKey(const CKestrinTableDef& definition)
{
    // A definition without key columns is refused here, before the engine is asked.
    if (!IsOpen() || definition.GetKeyColumns().empty()) {
        m_lastResult = E_FAIL;
        return false;
    }
    std::string error;
    const bool ok = m_db->GetDialect().TableKeys().EnsurePrimaryKey(
        *m_db, definition.GetTableName(), definition.GetIndexName(), definition.GetKeyColumns(), error);
    m_lastResult = ok ? S_OK : ado::DB_E_ERRORSINCOMMAND;
    return ok;
}

bool CKestrinConnection::AlterColumns(const CKestrinTableDef& definition, bool drop)
{
    if (!IsOpen()) {
        m_lastResult = E_FAIL;
        return false;
    }
    // Set before the loop, so that a definition without columns does not report the code of an
    // earlier call.
    m_lastResult = S_OK;
    const IDdlRenderer& ddl = m_db->GetDialect().Ddl();
    for (const CKestrinTableDef::SColumn& column : definition.GetColumns()) {
        const std::string sql =
            drop ? ddl.DropColumn(definition.GetTableName(), column.desc.name)
                 : ddl.AddColumn(definition.GetTableName(), column.desc.name,
                                 ddl.ColumnDeclaration(AddedColumn(column.desc), false));
        // Each column is a statement of its own and nothing here undoes the earlier ones: if the
        // third of three fails, the first two stay changed.
        if (!Run(sql))
            return false;
    }
    return true;
}

bool CKestrinConnection::AddForeignKey(const SForeignKeyDdl& key)
{
    // The copy of a Jet file is refused up front, since adding a key may mean rebuilding the
    // table.
    if (!IsOpen() || IsReadOnly()) {
        m_lastResult = E_FAIL;
        return false;
    }
    std::string error;
    const bool ok = m_db->GetDialect().TableKeys().AddForeignKey(*m_db, key, error);
    m_lastResult = ok ? S_OK : ado::DB_E_ERRORSINCOMMAND;
    if (!ok)
        CXLOG_REPORT(CXLOG_ERROR, "The key " + key.name + " of " + key.table + " cannot be added: " + error);
    return ok;
}

namespace {
// The replica type of a database file is its SQLite user_version.
bool SetReplicaType(const std::string& os, int32_t type, std::string& error)
{
    CCorvantisDB db;
    return db.Open(os.c_str(), &error) &&
           db.ExecuteNoRecords("PRAGMA user_version = " + std::to_string(type), &error);
}
} // namespace

int32_t CKestrinConnection::ReplicaType(const std::string& path)
{
    const std::string os = OsPath(path);
    // A Jet file ends here with -1 too, as only SQLite files carry the type. A file fresh from
    // CreateJet answers 0.
    if (jet::SniffFile(os) != jet::FileKind::Sqlite)
        return -1;
    CCorvantisDB db;
    std::string error;
    _variant_t type;
    if (!db.Open(os.c_str(), &error) || !db.ExecuteScalar("PRAGMA user_version", type) || type.IsNullOrEmpty())
        return -1;
    return static_cast<int32_t>(type.ToInt64());
}

bool CKestrinConnection::MakeReplicable(const std::string& path)
{
    Close();
    const std::string os = OsPath(path);
    std::string error;
    const int32_t type = ReplicaType(path);
    // A file already marked keeps its type, so 2 stays 2; 0 becomes 1. For -1 nothing is written
    // and error stays empty, which is why the log line tests it.
    bool ok = type > 0 || (type == 0 && SetReplicaType(os, 1, error));
    if (!ok) {
        // No window from here: the conversion runs on its worker thread.
        CXLOG_REPORT(CXLOG_ERROR, "Could Not Make db Replicable: " + path + (error.empty() ? "" : "; " + error));
        m_lastResult = E_FAIL;
    }
    // Reopened after a failure as well, because the connection was closed at the start.
    OpenJet(path);
    return ok;
}

bool CKestrinConnection::CreateReplica(const std::string& path, const std::string& replicaPath)
{
    m_errorText.clear();
    Close();
    const std::string os = OsPath(path), replicaOs = OsPath(replicaPath);
    std::string error;
    // Null means success all the way down. Otherwise it is a format whose two markers take the
    // path and then the error text, in that order.
    const char* failure = nullptr;
    const int32_t type = ReplicaType(path);
    if (type < 0) {
        failure = "Could not connect to %s;\n%s";
        error = "The file is no database of ours";
    } else if (type == 0 && !SetReplicaType(os, 1, error)) {
        failure = "Failed to make %s replicable;\n%s";
    } else if (replicaOs.empty() || Exists(replicaOs)) {
        failure = "Failed to replicate %s;\n%s";
        error = "The replica " + replicaPath + " exists already";
    } else {
        // Made whole under a staged name: a killed copy leaves no file that looks like a replica.
        const std::string staged = replicaOs + ".~part";
        ::unlink(staged.c_str());
        // The steps stop at the first failure, so the final name appears only once the copy is
        // complete and marked 2. link fails when the name exists, where rename would replace it,
        // so a file that appeared after the Exists test is kept.
        if (CompactJetFile(path, staged) < 0 || !SetReplicaType(staged, 2, error) ||
            ::link(staged.c_str(), replicaOs.c_str()) != 0) {
            failure = "Failed to replicate %s;\n%s";
            // Neither CompactJetFile nor link supplies a text, so the message gets a general one.
            if (error.empty())
                error = "The copy " + replicaPath + " cannot be made";
        }
        ::unlink(staged.c_str());
    }
    if (failure) {
        m_errorText = FormatString(failure, path.c_str(), error.c_str());
        m_lastResult = E_FAIL;
    }
    OpenJet(path);
    return failure == nullptr;
}

// Fails in every case; the type only chooses the text. Types 1 to 3 count as replicas, while 0 and
// -1 give the "not a valid replica" form. The open connection and conflictTables are left alone.
bool CKestrinConnection::Synchronize(const std::string& path, const std::string& target, int syncType,
                                     std::list<std::string>& conflictTables)
{
    (void)target;
    (void)syncType;
    m_errorText.clear();
    const int32_t type = ReplicaType(path);
    if (type >= 1 && type <= 3)
        m_errorText = FormatString("Failed to sync %s;\n%s", path.c_str(),
                                   "Replicas cannot be merged here: there is no Jet replication engine");
    else
        m_errorText = FormatString("%s is not a valid replica;\n%s", path.c_str(), "");
    (void)conflictTables;
    m_lastResult = E_FAIL;
    return false;
}

bool CKestrinConnection::ListConflictTables(ado::Recordset* conflicts, std::list<std::string>& names)
{
    // Only a null recordset leaves names as it was; one without rows clears it and still answers
    // true.
    if (!conflicts)
        return true;
    names.clear();
    try {
        // Tested first because MoveFirst raises an error on an empty ADO recordset.
        if (conflicts->GetBOF() || conflicts->GetadoEOF())
            return true;
        conflicts->MoveFirst();
        for (; !conflicts->GetadoEOF(); conflicts->MoveNext())
            names.push_back(conflicts->FieldAt(0).GetValue().ToString());
    } catch (const ado::ComError& e) {
        // The names read before the error stay in the list.
        m_lastResult = e.Error();
        return false;
    }
    return true;
}

} // namespace KestrinConv
