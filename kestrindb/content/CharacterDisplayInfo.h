#pragma once
// The light-weight character lists: the display list (id, key fact, type, title, organization,
// role), optionally the characters of one key fact, and the smart-tag list (characters that are
// not active but carry smart tags, with their tag counts). Each has a row record, a read-only
// set over one fixed statement and a vector kept sorted by a chosen column.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "kestrindb/content/CharacterBasicInfo.h"
#include "kestrindb/core/NaturalSortString.h"
#include "kestrindb/content/OutlineQuerySets.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

class IKestrinDB;

// The state filter of the display lists: 0, 1 and 2 that active state, 3 inactive or reviewed,
// any other value every state.
enum EDBCharacterState : int32_t {
    eCharStateInactive = 0,
    eCharStateActive = 1,
    eCharStateReviewed = 2,
    eCharStateInactiveOrReviewed = 3,
    eCharStateAll = 7,
};

class CCharacterDisplayInfo {
public:
    CCharacterDisplayInfo();
    CCharacterDisplayInfo(uint32_t characterId, int32_t type, const CString& title, const CString& organization,
                          const CString& role);
    explicit CCharacterDisplayInfo(const CCharacterBasicInfo& character);
    CCharacterDisplayInfo(const CCharacterDisplayInfo&) = default;
    CCharacterDisplayInfo& operator=(const CCharacterDisplayInfo&) = default;
    virtual ~CCharacterDisplayInfo() = default;
    void CopyFrom(const CCharacterDisplayInfo& other) { *this = other; }

    // Sort kind 0 the types (an individual first), 2 the organizations, 3 the roles; then the
    // titles in natural order, then the ids; negated for a descending sort.
    int Compare(const CCharacterDisplayInfo& other, int32_t sortKind, bool ascending) const;

    uint32_t GetCharacterId() const { return m_nCharacterId; }
    void SetCharacterId(uint32_t id) { m_nCharacterId = id; }
    uint32_t GetKeyFactId() const { return m_nKeyFactId; }
    void SetKeyFactId(uint32_t id) { m_nKeyFactId = id; }
    int32_t GetType() const { return m_nType; }
    void SetType(int32_t type) { m_nType = type; }
    const CNaturalSortString& GetTitle() const { return m_title; }
    void SetTitle(const CString& title) { m_title = title; }
    const CString& GetOrganization() const { return m_strOrganization; }
    void SetOrganization(const CString& text) { m_strOrganization = text; }
    const CString& GetRole() const { return m_strRole; }
    void SetRole(const CString& text) { m_strRole = text; }

private:
    uint32_t m_nCharacterId = static_cast<uint32_t>(-1);
    // A record that was not read through a key fact names none.
    uint32_t m_nKeyFactId = 0;
    int32_t m_nType = 0;
    CNaturalSortString m_title;
    CString m_strOrganization;
    CString m_strRole;
};

class CCharacterSmartTagDisplayInfo {
public:
    CCharacterSmartTagDisplayInfo() = default;
    CCharacterSmartTagDisplayInfo(uint32_t characterId, int32_t type, const CString& sortText);
    CCharacterSmartTagDisplayInfo(const CCharacterSmartTagDisplayInfo&) = default;
    CCharacterSmartTagDisplayInfo& operator=(const CCharacterSmartTagDisplayInfo&) = default;
    virtual ~CCharacterSmartTagDisplayInfo() = default;

    // Sort kind 0 the types, 2 the active states, 3 the hit counts; then the sort texts
    // case-blind, then the ids; negated for a descending sort.
    int Compare(const CCharacterSmartTagDisplayInfo& other, int32_t sortKind, bool ascending) const;

    uint32_t GetCharacterId() const { return m_nCharacterId; }
    void SetCharacterId(uint32_t id) { m_nCharacterId = id; }
    int32_t GetType() const { return m_nType; }
    void SetType(int32_t type) { m_nType = type; }
    int32_t GetActiveState() const { return m_nActive; }
    void SetActiveState(int32_t state) { m_nActive = state; }
    const CString& GetSortText() const { return m_strSortText; }
    void SetSortText(const CString& text) { m_strSortText = text; }
    uint32_t GetHits() const { return m_nHits; }
    void SetHits(uint32_t hits) { m_nHits = hits; }

private:
    uint32_t m_nCharacterId = static_cast<uint32_t>(-1);
    int32_t m_nType = 0;
    // A record built without a row counts as active, without tags.
    int32_t m_nActive = 1;
    CString m_strSortText;
    uint32_t m_nHits = 0;
};

// A list of records kept in the order of its sort kind and direction (by title in a new list).
template <class Record>
class CCharacterInfoVector {
public:
    // Appends a copy; with resort the list is sorted again. The index receives the record's
    // position. A null record is logged and refused.
    bool AddCharacter(const Record* record, bool resort, int* index);
    // Overwrites the first record with the same id; false when there is none.
    bool UpdateCharacter(const Record* record, bool resort, int* index);
    bool RemoveCharacter(uint32_t characterId);
    void SortBy(int32_t sortKind, bool ascending);
    int IndexOf(uint32_t characterId) const;

    int32_t GetSortKind() const { return m_nSortKind; }
    bool IsAscending() const { return m_bAscending; }
    const std::vector<Record>& GetRecords() const { return m_records; }
    size_t GetSize() const { return m_records.size(); }
    const Record& operator[](size_t index) const { return m_records[index]; }
    void Clear() { m_records.clear(); }

private:
    void Sort();
    std::vector<Record> m_records;
    int32_t m_nSortKind = 1;
    bool m_bAscending = true;
};

using CCharacterDisplayInfoVector = CCharacterInfoVector<CCharacterDisplayInfo>;
using CCharacterSmartTagDisplayInfoVector = CCharacterInfoVector<CCharacterSmartTagDisplayInfo>;
extern template class CCharacterInfoVector<CCharacterDisplayInfo>;
extern template class CCharacterInfoVector<CCharacterSmartTagDisplayInfo>;

// The display list: the characters with a first name, then those without, then the
// organizations, as one statement.
class CCharacterDisplayQuerySet : public CSimpleQuerySet {
public:
    // Carried for the callers' sake; it does not change the statement.
    enum EQueryType : int32_t { eAllCharacters = 0, eKeyFactCharacters = 1 };

    explicit CCharacterDisplayQuerySet(IKestrinDB* database);
    using CSimpleQuerySet::Open;

    // Without a key fact (-1) the rows come by title ascending whatever the sort says; with
    // one, sort kind 1 orders by title, 5 by type and title, in the sort's direction.
    bool Open(const kstDefines::CKestrinSorts& sort, EQueryType type, uint32_t keyFactId, int32_t state);
    // The active characters of every key fact, by key fact and title.
    bool OpenForAllKeyfacts();
    void ReadCurrent(CCharacterDisplayInfo& record);

    // The statements as they are opened.
    static CString ComposeDisplaySql(const kstDefines::CKestrinSorts& sort, uint32_t keyFactId, int32_t state);
    static CString ComposeAllKeyFactsSql();

private:
    bool OpenSql(const CString& sql);
};

// The inactive and reviewed characters that carry smart tags, with their tag counts.
class CCharacterSmartTagDisplayQuerySet : public CSimpleQuerySet {
public:
    explicit CCharacterSmartTagDisplayQuerySet(IKestrinDB* database);
    using CSimpleQuerySet::Open;
    bool Open();
    void ReadCurrent(CCharacterSmartTagDisplayInfo& record);
};
