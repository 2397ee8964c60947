#pragma once
// The word index's delegate over one case database: the operations the case upgrader calls, which
// re-queue a changed item for indexing and read or force the case's active word-index build.
// The rest of the delegate belongs with the word index engine.
#include <cstdint>

class IKestrinDB;

class CQVWordIndexDBDelegate {
public:
    explicit CQVWordIndexDBDelegate(IKestrinDB* database) : m_pDB(database) {}

    // When the item has a live row (indexed or queued), that row is retired (status 3) and a new
    // queued row (status 1) with the same name is added, in one transaction. False, with nothing
    // changed, when the item has no live row or a statement fails.
    bool RequeueDocument(int32_t localId, int32_t type);

    // The build with the highest id among those of status 1, 4, 5 or 6: 0 with its ids and
    // status; 11 when the table cannot be read, 21 when there is no such build (no build is
    // made here).
    int GetActiveBuildID(uint32_t& build, uint32_t& wordWheel, uint32_t& status);

    // Makes the build the active one, with the status when useStatus is set (else 1), inserting
    // it under its id when it is missing; every other build gets status 2. All or nothing.
    bool ForceActiveBuildID(uint32_t build, uint32_t wordWheel, bool useStatus, uint32_t status);

private:
    IKestrinDB* m_pDB;
};
