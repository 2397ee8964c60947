#pragma once
// The query sets of the Character table. CCharacterQuerySet is at once the set and the record
// of its current row (CCharacterBasicInfo): it finds, inserts, updates and removes characters
// and loads them into lists or an id-to-title map; its subclasses only restrict the rows
// (active, other, inactive, reviewed, group members, exact names, an excluded type).
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/content/CharacterBasicInfo.h"

#include <map>
#include <memory>
#include <vector>

class CSortInfo;

class CCharacterQuerySet : public CKestrinQuerySet, public CCharacterBasicInfo {
public:
    enum eUpdateStatus : int { eUpdated = 1, eNotFound = 2 };

    // A brief set selects only the id, names, role, organization, work phone and e-mail,
    // active state, from index and home phone and e-mail; it serves for reading. The modifier
    // orders the rows, followed by SortCache unless it orders by SortCache itself; without one
    // the case's default order for the table, else SortCache.
    CCharacterQuerySet(IKestrinDB* database, bool brief = false, const CSortInfo* sort = nullptr);
    ~CCharacterQuerySet() override = default;

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 22; }
    void ResetCurrentRecord() override;

    // Replaces every restriction (a subclass's too) by the id and opens the set.
    bool FindById(uint32_t characterId);
    // Adds the record as a new row and gives it the new id. Raises CCXException (kind 3) when
    // the set cannot be opened for writing or the row cannot be written.
    bool Insert(CCharacterBasicInfo& record);
    // Writes the record over the row of its id: eUpdated, or eNotFound when there is none. The
    // flag receives whether the character became or stopped being active. Raises CCXException
    // (kind 3) on failure.
    eUpdateStatus Update(const CCharacterBasicInfo& record, bool* activeChanged);
    using CKestrinQuerySet::Update;
    // Deletes the row of the id; failures are reported and answer false.
    bool Remove(uint32_t characterId);
    // Every row of the set, in order; the set stays open.
    bool LoadCharacters(std::vector<std::shared_ptr<CCharacterBasicInfo>>& characters);
    // Every row's id with its display title; the set is closed afterwards.
    bool LoadMap(std::map<uint32_t, CString>& titles);

    bool IsBrief() const { return m_nBrief == 1; }

protected:
    // Replaces the order: the modifier alone when given, else the table's default order.
    void SetOrder(const CSortInfo* sort, bool sortCacheAfterModifier);
    void AddRestriction(const CDataRestriction& restriction) { AddModifier(&restriction); }

private:
    int32_t m_nBrief = 0;
};

// The display title of a character for messages; "ID: <id>" when it cannot be read.
CString GetCharacterTitleById(IKestrinDB* database, uint32_t characterId);

// Active characters: Active = 1, or no state at all.
class CActiveCharactersQuerySet : public CCharacterQuerySet {
public:
    CActiveCharactersQuerySet(IKestrinDB* database, bool brief = false, const CSortInfo* sort = nullptr);
};

// The active members of a data group; ordered by the modifier alone when one is given.
class CActiveCharactersQuerySetByGroupId : public CActiveCharactersQuerySet {
public:
    CActiveCharactersQuerySetByGroupId(IKestrinDB* database, bool brief, uint32_t groupId,
                                       const CSortInfo* sort = nullptr);
};

// Characters with a state other than active (a missing state counts as active).
class COtherCharactersQuerySet : public CCharacterQuerySet {
public:
    COtherCharactersQuerySet(IKestrinDB* database, bool brief = false, const CSortInfo* sort = nullptr);
};

// Active = 0.
class CInactiveCharactersQuerySet : public CCharacterQuerySet {
public:
    CInactiveCharactersQuerySet(IKestrinDB* database, bool brief = false, const CSortInfo* sort = nullptr);
};

// Active = 2.
class CReviewedCharactersQuerySet : public CCharacterQuerySet {
public:
    CReviewedCharactersQuerySet(IKestrinDB* database, bool brief = false, const CSortInfo* sort = nullptr);
};

// Exact first and last name (compared as the columns compare), and the organization unless it
// is empty.
class CFindCharacterQuerySetByName : public CCharacterQuerySet {
public:
    CFindCharacterQuerySetByName(IKestrinDB* database, const CString& firstName, const CString& lastName,
                                 const CString& organization, bool brief = false, const CSortInfo* sort = nullptr);
};

class CFindCharacterQuerySetByNameOnly : public CCharacterQuerySet {
public:
    CFindCharacterQuerySetByNameOnly(IKestrinDB* database, const CString& firstName, const CString& lastName,
                                     bool brief = false, const CSortInfo* sort = nullptr);
};

// Every character whose Type differs from the number; a full set.
class CCharacterQuerySetNotCharacterId : public CCharacterQuerySet {
public:
    CCharacterQuerySetNotCharacterId(IKestrinDB* database, const int32_t* type);
};
