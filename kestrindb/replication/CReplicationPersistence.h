#pragma once
// The id translations of one replication run: per data type, a persistent map from the id an
// item had in the offline case to the id it received in the online case, kept in the table
// "PersistentIdMapFor" + name so that a later run knows the pairs of an earlier one.
#include "CorvantisDB/queryset/CPersistentIdMap.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class CCorvantisDB;

namespace KestrinDBPersistentData {

class CReplicationPersistence {
public:
    using MapPtr = std::shared_ptr<CXDBPersistentData::CPersistentIdMap>;

    // The data types whose maps are made and loaded at construction, in that order.
    static constexpr int kLoadedTypes[] = {17, 0, 27, 12, 20, 19, 16, 26, 21, 3, 22, 34, 33, 30, 32, 38, 46, 49};

    // Makes the map table when it is missing, then makes and loads the maps of kLoadedTypes.
    CReplicationPersistence(CCorvantisDB* database, const char* name);
    CReplicationPersistence(const CReplicationPersistence&) = delete;
    CReplicationPersistence& operator=(const CReplicationPersistence&) = delete;
    virtual ~CReplicationPersistence();

    // The type's map, made empty (and not loaded) when there is none.
    MapPtr GetMap(int type);
    // The type's map or null; never makes one.
    MapPtr FindMap(int type) const;
    bool HasOldId(int type, uint32_t oldId) const;
    // The recorded new id, or the old id itself when there is none; always true.
    bool MapId(int type, uint32_t oldId, uint32_t& newId);
    // The same with the pair's mark (bit 0 of its flags); false when there is no pair.
    bool MapIdWithFlag(int type, uint32_t oldId, uint32_t& newId, bool& flag);
    // Records the pair in memory and in the table at once; a failed save is logged by the map.
    void AddMapping(int type, uint32_t oldId, uint32_t newId);
    void AddMappingWithFlag(int type, uint32_t oldId, uint32_t newId, bool flag);

private:
    CCorvantisDB* m_pDB;
    CString m_strName;
    std::unordered_map<int, MapPtr> m_maps;
};

} // namespace KestrinDBPersistentData
