#pragma once
// Query sets over the word-index tables of a case database, each opened over an SQL text of the
// caller's: read-only (a static snapshot, read-only locking) or updatable (keyset cursor,
// optimistic locking). The SQL text selects the set's fields in the order the set lists them.
//
// The case schema keeps these tables under fixed ids; the sets reach them by those ids through
// the database layer, so they need no more of the case database than its schema.
#include "CorvantisDB/queryset/COpenQuerySet.h"

#include <cstdint>
#include <string>

namespace qvdbwi {

// The ids of the word-index tables in the case schema, and their fields.
constexpr int32_t kWIDocuments = 16;  // alias WD
constexpr int32_t kWIBuildInfo = 17;  // alias WB
constexpr int32_t kWIVersion = 18;    // alias WV
enum EDocumentsField : int32_t { eWIDocId = 0, eLocalId = 1, eType = 2, eStatus = 3, eName = 4, eCharacterStatus = 5 };
enum EBuildInfoField : int32_t { eBuildId = 0, eBuildStatus = 1, eWordWheelBuildId = 2 };
enum EVersionField : int32_t { eVersion = 0, eMinor = 1 };

// The two ways the sets are opened; the command is always SQL text.
class CWordIndexTableSet : public COpenQuerySet {
public:
    using COpenQuerySet::COpenQuerySet;
    using COpenQuerySet::Open;
    bool OpenReadOnly(const std::string& sql);
    bool OpenUpdatable(const std::string& sql);

protected:
    uint32_t Number(int32_t tableId, int32_t fieldId);
    bool SetNumber(uint32_t value, int32_t tableId, int32_t fieldId);
};

// WIDocuments: WIDocId, LocalId, Type, Status, Name.
class CDocumentsTableSet : public CWordIndexTableSet {
public:
    explicit CDocumentsTableSet(CCorvantisDB* database);
    uint32_t GetDocId() { return Number(kWIDocuments, eWIDocId); }
    uint32_t GetLocalId() { return Number(kWIDocuments, eLocalId); }
    uint32_t GetType() { return Number(kWIDocuments, eType); }
    uint32_t GetStatus() { return Number(kWIDocuments, eStatus); }
    CString GetName() { return GetFieldString(kWIDocuments, eName); }
    bool SetLocalId(uint32_t id) { return SetNumber(id, kWIDocuments, eLocalId); }
    bool SetType(uint32_t type) { return SetNumber(type, kWIDocuments, eType); }
    bool SetStatus(uint32_t status) { return SetNumber(status, kWIDocuments, eStatus); }
    bool SetName(const CString& name) { return SetFieldString(name, kWIDocuments, eName); }
};

// WIDocuments: LocalId, Type.
class CDocumentsLocalIdTableSet : public CWordIndexTableSet {
public:
    explicit CDocumentsLocalIdTableSet(CCorvantisDB* database);
    uint32_t GetLocalId() { return Number(kWIDocuments, eLocalId); }
    uint32_t GetType() { return Number(kWIDocuments, eType); }
};

// WIBuildInfo: BuildId, Status, WordWheelBuildId.
class CBuildInfoTableSet : public CWordIndexTableSet {
public:
    explicit CBuildInfoTableSet(CCorvantisDB* database);
    uint32_t GetBuildId() { return Number(kWIBuildInfo, eBuildId); }
    uint32_t GetStatus() { return Number(kWIBuildInfo, eBuildStatus); }
    uint32_t GetWordWheelBuildId() { return Number(kWIBuildInfo, eWordWheelBuildId); }
    bool SetStatus(uint32_t status) { return SetNumber(status, kWIBuildInfo, eBuildStatus); }
    bool SetWordWheelBuildId(uint32_t id) { return SetNumber(id, kWIBuildInfo, eWordWheelBuildId); }
};

// WIVersion: Version, Minor (null in layouts older than the column).
class CVersioningTableSet : public CWordIndexTableSet {
public:
    explicit CVersioningTableSet(CCorvantisDB* database);
    uint32_t GetVersion() { return Number(kWIVersion, eVersion); }
    bool IsMinorNull() { return IsFieldNull(kWIVersion, eMinor); }
    uint32_t GetMinor() { return Number(kWIVersion, eMinor); }
};

} // namespace qvdbwi
