/*
 * Keeps a map from old ids to new ids in step with a table of the database. The container class
 * prepares the table and its key, Load reads the rows of one type into memory, and Add puts an
 * entry in memory and writes it through Save. Load and Save both record in m_stored which old ids
 * the table holds, and the destructor compares that tally with the entries in memory. Neither Load
 * nor Save creates the table, so it has to exist before they run.
 */
#include "CorvantisDB/queryset/CPersistentIdMap.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "platform/devkitcx/CCXLogger.h"

namespace CXDBPersistentData {

namespace {
const char kTablePrefix[] = "PersistentIdMapFor";

const IDdlRenderer& Names(CCorvantisDB& db)
{
    return db.GetDialect().Ddl();
}

// Renders each name through the dialect and joins them with ", "; the separator is left out while
// the list is still empty, so it never leads.
std::string Columns(CCorvantisDB& db, std::initializer_list<const char*> names)
{
    std::string list;
    for (const char* n : names)
        list += (list.empty() ? "" : ", ") + Names(db).Name(n);
    return list;
}
} // namespace

CEnsurePersistentIdDataContainer::CEnsurePersistentIdDataContainer(CCorvantisDB* db, const char* name,
                                                                   EConstrain constrain)
{
    const std::string shown = name ? name : "";
    if (!db || !db->IsOpen()) {
        CXLogPPErrorF("CEnsurePersistentIdDataContainer with %s failed: %s", shown.c_str(), "the database is not open");
        return;
    }
    const std::string table = kTablePrefix + shown;
    const IDdlRenderer& names = Names(*db);
    // A table that already exists is left as it stands, so the statement can be repeated on each
    // run.
    const std::string create = "CREATE TABLE IF NOT EXISTS " + names.Name(table) + " (" +
                               names.Name("OldId") + " int NOT NULL, " + names.Name("NewId") +
                               " int NOT NULL, " + names.Name("Type") + " int NOT NULL, " +
                               names.Name("Flags") + " int NULL)";
    std::string error;
    if (db->ExecuteNoRecords(create, {}, &error))
        CXLogPPInfoF("CEnsurePersistentIdDataContainer with %s succeeded", shown.c_str());
    else
        CXLogPPErrorF("CEnsurePersistentIdDataContainer with %s failed: %s", shown.c_str(), error.c_str());
    // Without a key the table may hold several rows for one old id; Load then keeps the first one
    // it reads.
    if (constrain == eNoConstrain)
        return;
    std::vector<std::string> key{"OldId"};
    // With Type in the key, one old id may have a row for each type; without it, one row in the
    // whole table.
    if (constrain == eConstrainOldIdAndType)
        key.emplace_back("Type");
    error.clear();
    if (db->GetDialect().TableKeys().EnsurePrimaryKey(*db, table, "PK_" + table, key, error))
        CXLogPPInfoF("Constrain with %s succeeded", shown.c_str());
    else
        CXLogPPErrorF("Constrain with %s failed: %s", shown.c_str(), error.c_str());
}

CPersistentIdMap::CPersistentIdMap(CCorvantisDB* db, const char* name, int type, EConstrain constrain)
    : m_pDB(db), m_strName(name ? name : ""), m_nType(type), m_eConstrain(constrain)
{
}

CPersistentIdMap::~CPersistentIdMap()
{
    // m_stored is a set, so saving one old id twice counts once. Three entries in memory with two
    // ids stored means one write failed or was never tried.
    if (GetCount() != m_stored.size())
        CXLogPPError("CPersistentIdMap has not been persisted properly.");
}

bool CPersistentIdMap::Load()
{
    if (!m_pDB || !m_pDB->IsOpen()) {
        CXLogPPErrorF("Unable to open table: %s%s", kTablePrefix, m_strName.GetString());
        return false;
    }
    try {
        const IDdlRenderer& names = Names(*m_pDB);
        CString sql;
        sql.Format("SELECT %s FROM %s WHERE (%s = %d) ORDER BY %s", Columns(*m_pDB, {"OldId", "NewId", "Flags"}).c_str(),
                   names.Name(kTablePrefix + m_strName.str()).c_str(), names.Name("Type").c_str(), m_nType,
                   names.Name("OldId").c_str());
        CSimpleQuerySet set(m_pDB, ado::adOpenStatic, ado::adLockReadOnly);
        CString error;
        if (!set.Open(sql, error)) {
            CXLogPPErrorF("Unable to open table: %s%s", kTablePrefix, m_strName.GetString());
            return false;
        }
        // A result without rows is a successful load: the map just has nothing stored for this
        // type yet.
        if (!set.MoveFirst()) {
            CXLogPPInfoF("No persistent data has been previously stored: %s%s", kTablePrefix, m_strName.GetString());
            return true;
        }
        do {
            // Flags may be NULL in the table, and GetFieldLong reads that as 0.
            uint32_t flags = static_cast<uint32_t>(set.GetFieldLong("Flags"));
            const uint32_t newId = static_cast<uint32_t>(set.GetFieldLong("NewId"));
            const uint32_t oldId = static_cast<uint32_t>(set.GetFieldLong("OldId"));
            SetFlag(2, flags, true); // the entry came from the table
            // An entry already in memory, or an earlier row of the same old id, wins over this
            // row. The base class Add is named explicitly because this class's own Add would write
            // the row straight back to the table. The id is marked as stored in either case.
            if (!Contains(oldId))
                CSimpleIdMap::Add(Entry(oldId, {newId, flags}));
            m_stored.insert(oldId);
        } while (set.MoveNext());
        return true;
    } catch (const std::exception& e) {
        CXLogPPErrorF("CPersistentIdMap::Load %s (%s:%d)", e.what(), __FILE__, __LINE__);
        return false;
    }
}

bool CPersistentIdMap::Add(const Entry& entry)
{
    // Memory comes first, so an entry whose write fails stays usable in this run although the
    // result is false.
    CSimpleIdMap::Add(entry);
    return Save(entry);
}

bool CPersistentIdMap::Save(const Entry& entry)
{
    // Preset for the case where the block below is skipped; it is cleared before the statement
    // runs, so the log gives the reason that applies.
    std::string error = "the database is not open";
    if (m_pDB && m_pDB->IsOpen()) {
        const IDdlRenderer& names = Names(*m_pDB);
        std::vector<std::string> columns, key;
        // The order here must match that of the values below, and the key picks OldId and Type
        // from it by positions 0 and 2.
        for (const char* c : {"OldId", "NewId", "Type", "Flags"})
            columns.push_back(names.Name(c));
        if (m_eConstrain != eNoConstrain)
            key.push_back(columns[0]);
        // With eConstrainOldId the key leaves Type out, so saving old id 7 under type 2 replaces
        // its row of type 1, and a later Load for type 1 no longer finds it.
        if (m_eConstrain == eConstrainOldIdAndType)
            key.push_back(columns[2]);
        // One statement inserts the entry or replaces its keyed row, so no other writer can
        // come between a test and the write.
        const std::string sql =
            m_pDB->GetDialect().Upsert(names.Name(kTablePrefix + m_strName.str()), columns, key);
        // Ids are stored as signed 32-bit numbers: 4294967295 goes in as -1, and the cast in Load
        // turns it back.
        const std::vector<_variant_t> values{_variant_t(static_cast<int32_t>(entry.first)),
                                             _variant_t(static_cast<int32_t>(entry.second.first)),
                                             _variant_t(static_cast<int32_t>(m_nType)),
                                             _variant_t(static_cast<int32_t>(entry.second.second))};
        error.clear();
        if (m_pDB->ExecuteNoRecords(sql, values, &error)) {
            m_stored.insert(entry.first);
            return true;
        }
    }
    CXLogPPErrorF("Save with %s failed: %s", m_strName.GetString(), error.c_str());
    return false;
}

} // namespace CXDBPersistentData
