#pragma once
// The further names of characters (the CharacterAlias table): one alias by id, the aliases of
// a character or of every other character, an alias by name, and the batch that adds a list of
// new aliases to one character in one transaction.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <map>
#include <vector>

class CSortInfo;

class CCharacterAliasQuerySet : public CKestrinQuerySet {
public:
    // The alias of that id. Every set orders by the modifier, else the case's default order
    // for the table, else Name.
    CCharacterAliasQuerySet(IKestrinDB* database, uint32_t aliasId, const CSortInfo* sort = nullptr);
    ~CCharacterAliasQuerySet() override = default;

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 34; }

    uint32_t GetAliasId() const { return m_nObjectId; }
    // 0 stands for an alias that belongs to no character (a NULL column).
    uint32_t GetCharacterId() const { return m_nCharacterId; }
    void SetCharacterId(uint32_t id) { m_nCharacterId = id; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }

protected:
    // Every alias; the subclasses add their restriction.
    CCharacterAliasQuerySet(IKestrinDB* database, const CSortInfo* sort);

private:
    uint32_t m_nCharacterId = 0;
    CString m_strName;
};

// The aliases of a character; character 0 lists the aliases that belong to none.
class CCharacterAliasByCharacterQuerySet : public CCharacterAliasQuerySet {
public:
    CCharacterAliasByCharacterQuerySet(IKestrinDB* database, uint32_t characterId, const CSortInfo* sort = nullptr);
};

// The aliases of every other character (an alias of no character is not among them).
class CCharacterAliasNotByCharacterQuerySet : public CCharacterAliasQuerySet {
public:
    CCharacterAliasNotByCharacterQuerySet(IKestrinDB* database, uint32_t characterId,
                                          const CSortInfo* sort = nullptr);
};

// The aliases of that name, compared as the column compares (without regard to case).
class CFindCharacterAliasByNameQuerySet : public CCharacterAliasQuerySet {
public:
    CFindCharacterAliasByNameQuerySet(IKestrinDB* database, const CString& name, const CSortInfo* sort = nullptr);
};

// Adds the names as aliases of the character in one transaction (a few set statements, whatever
// the number of names) and puts each new row's id with its name into the map. Names the
// character had before the call (compared without regard to case, as the column compares) are
// skipped, as is every name when the character does not exist; a name listed twice is added
// twice. A failure (a name longer than the column, an error of the engine) rolls everything
// back, answers false and leaves the map as it was.
bool InsertCharacterAliases(IKestrinDB* database, uint32_t characterId, const std::vector<CString>& aliases,
                            std::map<uint32_t, CString>& added);
