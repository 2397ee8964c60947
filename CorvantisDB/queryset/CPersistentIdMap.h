#pragma once
// A map from the id each copied record had in its source to the id it received in the target,
// kept also in a table of the target database ("PersistentIdMapFor" and the map's name) so that
// a later run finds the ids that earlier runs assigned.
#include "fileutil/text/CSimpleIdMap.h"
#include "platform/mfc/CString.h"

#include <set>

class CCorvantisDB;

namespace CXDBPersistentData {

// The table's primary key and how entries are saved: 0 none, every entry inserted; 1 on OldId,
// an entry replaces the row of its old id; 2 on OldId and Type, an entry replaces the row of
// its old id and the map's type.
enum EConstrain : int32_t {
    eNoConstrain = 0,
    eConstrainOldId = 1,
    eConstrainOldIdAndType = 2,
};

// Makes the map's table and its primary key when they are missing; the outcome is logged.
class CEnsurePersistentIdDataContainer {
public:
    CEnsurePersistentIdDataContainer(CCorvantisDB* db, const char* name, EConstrain constrain);
};

class CPersistentIdMap : public CSimpleIdMap {
public:
    CPersistentIdMap(CCorvantisDB* db, const char* name, int type, EConstrain constrain);
    CPersistentIdMap(const CPersistentIdMap&) = delete;
    CPersistentIdMap& operator=(const CPersistentIdMap&) = delete;
    // Logs an error when an entry in memory never reached the table.
    ~CPersistentIdMap() override;

    // Reads the entries of the map's type from the table; they carry flag value 2 in memory.
    bool Load();
    // Adds the entry in memory as CSimpleIdMap does and writes it to the table at once;
    // answers whether it was written.
    bool Add(const Entry& entry) override;
    using CSimpleIdMap::Add;
    // Writes one entry: inserted, or with a key, inserted or replacing the keyed row in one
    // statement.
    bool Save(const Entry& entry);
    int GetType() const { return m_nType; }

private:
    CCorvantisDB* m_pDB;
    CString m_strName;
    int m_nType;
    EConstrain m_eConstrain;
    // Old ids known to be in the table.
    std::set<uint32_t> m_stored;
};

} // namespace CXDBPersistentData
