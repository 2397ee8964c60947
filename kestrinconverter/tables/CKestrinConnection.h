#pragma once
// The connection of one Kestrin database: a "Jet" file (a SQLite file of ours, or a Jet file
// read through a private SQLite copy) or a "SQL Server" catalog (PostgreSQL), with the schema
// operations the converter needs: whether a table exists, a table with its key, columns added
// or dropped, foreign keys, a new file, compaction, and the replica type of a file.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "kestrinconverter/tables/CKestrinTableDef.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace KestrinConv {

class CKestrinConnection {
public:
    CKestrinConnection();
    virtual ~CKestrinConnection();
    CKestrinConnection(const CKestrinConnection&) = delete;
    CKestrinConnection& operator=(const CKestrinConnection&) = delete;

    // Closes the database; a private copy of a Jet file is removed.
    void Close();

    // A SQLite file opens read-write. A Jet file is copied into a private SQLite file, opened
    // read-only and removed on Close. Any other file is refused.
    bool OpenJet(const std::string& path);
    // A PostgreSQL database reached as the SQL Server data source ("host" or "host,port"); it
    // must exist. The password is passed as given, an empty one too.
    bool OpenSqlServer(const std::string& dataSource, const std::string& catalog, const std::string& user,
                       const std::string& password);
    // The connection text OpenSqlServer opens (values quoted).
    static std::string SqlServerConnectionString(const std::string& dataSource, const std::string& catalog,
                                                 const std::string& user, const std::string& password);
    // A new, empty database file, opened; never replaces a file that is there.
    bool CreateJet(const std::string& path);
    // Compacts the file in place and reopens it: a path whose extension is not ".mdb" (in any
    // letter case) stands for the file of that name with ".mdb". The compacted copy is made
    // beside it and renamed over it only when whole; a failure leaves the file untouched.
    bool CompactJet(const std::string& path);
    // Compacts source into the new file destination (which may exist empty); S_OK or the
    // failure's result code.
    int32_t CompactJetFile(const std::string& source, const std::string& destination);
    // 5 for a database file of ours, the engine type of a Jet file's header (4 Jet 3, 5 Jet 4,
    // 6 ACE), 0 when the file cannot be read or is neither.
    static uint32_t GetJetEngineType(const std::string& path);

    // Without regard to case.
    bool TableExists(const std::string& name);
    // The table with its primary key "<table>Index", created as one: no table exists without
    // its key. False for a definition without columns or a refused one. A column name that is
    // already quoted (QuoteIdentifier's form) is written as it stands, so that the statements
    // that name it the same way find it; other names take the engine's form.
    bool CreateTable(const CKestrinTableDef& definition);
    // Gives an existing table the definition's key, unless it has a primary key.
    bool CreatePrimaryKey(const CKestrinTableDef& definition);
    // Adds (or, with drop, drops) the definition's columns one by one, stopping at the first
    // that fails; true when the last one tried succeeded (or there were none). A column added
    // to rows that exist gets 0, false or an empty text.
    bool AlterColumns(const CKestrinTableDef& definition, bool drop);
    // A foreign key of a table that exists: in place or by rebuilding the table with its rows;
    // rows that break it make it fail and leave the table as it was.
    bool AddForeignKey(const SForeignKeyDdl& key);

    // Replication of a database file (its replica type: 0 none, 1 design master, 2 full
    // replica). A failure's text is in GetErrorText, except for MakeReplicable, which logs it.
    bool MakeReplicable(const std::string& path);
    bool CreateReplica(const std::string& path, const std::string& replicaPath);
    // Merging two replicas needs the Jet replication engine, which is not here: replicas fail
    // with "Failed to sync ...", other files with "... is not a valid replica".
    bool Synchronize(const std::string& path, const std::string& target, int syncType,
                     std::list<std::string>& conflictTables);
    // The table names of a conflict list (its rows' first column); none: true, names untouched.
    bool ListConflictTables(ado::Recordset* conflicts, std::list<std::string>& names);
    // The replica type of a database file; -1 when it cannot be read.
    static int32_t ReplicaType(const std::string& path);

    int GetProvider() const { return m_provider; }
    int32_t GetLastResult() const { return m_lastResult; }
    void SetLastResult(int32_t result) { m_lastResult = result; }
    const std::string& GetErrorText() const { return m_errorText; }
    bool IsOpen() const { return m_provider != kProviderNone && m_db && m_db->IsOpen(); }
    // A Jet file's copy: nothing can be written.
    bool IsReadOnly() const { return !m_privateCopy.empty(); }
    CCorvantisDB& Database() { return *m_db; }
    // The SQL forms of the open database's engine; the T-SQL forms while none is open.
    const CDbDialect& GetDialect() const;
    _ConnectionPtr GetAdoConnection() const { return m_db ? m_db->GetConnection() : nullptr; }

private:
    bool OpenFile(const std::string& path, int32_t failure);
    bool Fail(int32_t result);
    bool Run(const std::string& sql, const std::vector<_variant_t>& params = {});

    std::string m_errorText;
    int32_t m_lastResult = 0;
    int m_provider = kProviderNone;
    std::unique_ptr<CCorvantisDB> m_db;
    std::string m_privateCopy; // the OS path of a Jet file's copy
};

} // namespace KestrinConv
