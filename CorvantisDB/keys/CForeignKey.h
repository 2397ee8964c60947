#pragma once
// Foreign keys declared in code: records naming child and parent by table id and field id, the
// owned key lists, the formatters that give each constraint its name, and the checks of whether
// rows related to two parent rows already exist.
#include "CorvantisDB/keys/ForeignKeyCheck.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCorvantisDB;

namespace CXDBForeignKey {

enum ECascadeDBAction : int32_t {
    eOnCascadeDoNothing = 0,
    eOnCascadeDelete = 1,
    eOnCascadeSetNull = 2,
    eOnCascadeSetDefault = 3,
};

struct SForeignKey {
    int32_t m_nChildTable = 0;
    int32_t m_nChildField = 0;
    int32_t m_nParentTable = 0;
    int32_t m_nParentField = 0;
    int32_t m_nAction = eOnCascadeDoNothing; // ECascadeDBAction

    void Init(int32_t childTable, int32_t childField, int32_t parentTable, int32_t parentField, int32_t action)
    {
        m_nChildTable = childTable;
        m_nChildField = childField;
        m_nParentTable = parentTable;
        m_nParentField = parentField;
        m_nAction = action;
    }
    // The same key: the action is not compared.
    bool IsSameKey(const SForeignKey& other) const
    {
        return m_nChildTable == other.m_nChildTable && m_nChildField == other.m_nChildField &&
               m_nParentTable == other.m_nParentTable && m_nParentField == other.m_nParentField;
    }
    bool operator==(const SForeignKey& other) const { return IsSameKey(other); }
};

// A parent row: its id value, its table and the field that foreign keys refer to.
struct SForeignKeyRowRef {
    int32_t m_nRowId = 0;
    int32_t m_nTableId = 0;
    int32_t m_nKeyFieldId = 0;
};

// Holds the database of the formatters and of the appender (borrowed).
class CCorvantisDBShell {
public:
    explicit CCorvantisDBShell(CCorvantisDB* db) : m_pDB(db) {}
    CCorvantisDB* GetDB() const { return m_pDB; }

protected:
    CCorvantisDB* m_pDB;
};

class IForeignKeyFormatter {
public:
    virtual ~IForeignKeyFormatter() = default;
    virtual void GetKeyName(CString& name, const SForeignKey& key) = 0;
};

// "FK_<child table>_<parent table>_On_<child field>".
class SStdForeignKeyFormatter : public IForeignKeyFormatter, public CCorvantisDBShell {
public:
    explicit SStdForeignKeyFormatter(CCorvantisDB* db) : CCorvantisDBShell(db) {}
    void GetKeyName(CString& name, const SForeignKey& key) override;
};

// "FK_<child table>_<parent table>".
class SFirstStdForeignKeyFormatter : public IForeignKeyFormatter, public CCorvantisDBShell {
public:
    explicit SFirstStdForeignKeyFormatter(CCorvantisDB* db) : CCorvantisDBShell(db) {}
    void GetKeyName(CString& name, const SForeignKey& key) override;
};

class CForeignKeyCheckMgr;

// Owns its keys.
class CForeignKeyMgr {
public:
    CForeignKeyMgr() = default;
    CForeignKeyMgr(const CForeignKeyMgr&) = delete;
    CForeignKeyMgr& operator=(const CForeignKeyMgr&) = delete;
    virtual ~CForeignKeyMgr();

    // Takes ownership.
    void AddKey(SForeignKey* key) { m_keys.push_back(key); }
    SForeignKey* AddKey(int32_t childTable, int32_t childField, int32_t parentTable, int32_t parentField,
                        int32_t action = eOnCascadeDoNothing);

    // The first equal key (same four ids), or null.
    SForeignKey* FindKey(const SForeignKey& key) const;
    // The first key whose formatted name equals the name without regard to case, or null.
    SForeignKey* FindKeyByName(const CString& name, IForeignKeyFormatter* formatter) const;
    // Deletes and removes that key; false when there is none.
    bool RemoveKeyByName(const CString& name, IForeignKeyFormatter* formatter);
    // Appends every key whose parent is the table and field.
    void GetKeysReferencing(int32_t parentTable, int32_t parentField, std::vector<SForeignKey*>& keys) const;
    // The checks that tell whether rows related to both parent rows exist.
    void AddRelationshipChecks(const SForeignKeyRowRef& a, const SForeignKeyRowRef& b,
                               CForeignKeyCheckMgr& checks) const;

    std::vector<SForeignKey*>& Keys() { return m_keys; }
    const std::vector<SForeignKey*>& Keys() const { return m_keys; }

private:
    std::vector<SForeignKey*> m_keys;
};

// The short name for the keys of its first-standard list, the long one for every other key.
// Subclasses fill the list in LoadFirstStdKeys, which runs on the first name asked for.
class SStdForeignKeyFormatterEx : public SStdForeignKeyFormatter {
public:
    explicit SStdForeignKeyFormatterEx(CCorvantisDB* db) : SStdForeignKeyFormatter(db) {}
    void GetKeyName(CString& name, const SForeignKey& key) override;
    virtual void LoadFirstStdKeys() = 0;

protected:
    std::unique_ptr<CForeignKeyMgr> m_pFirstStdKeys;

private:
    bool m_bLoaded = false;
};

class CForeignKeyCheckMgr {
public:
    CForeignKeyCheckMgr() = default;
    CForeignKeyCheckMgr(const CForeignKeyCheckMgr&) = delete;
    CForeignKeyCheckMgr& operator=(const CForeignKeyCheckMgr&) = delete;
    virtual ~CForeignKeyCheckMgr() { Clear(); }

    // Takes ownership; a check equal to one present is deleted and not added.
    void AddCheck(SForeignKeyCheck* check);
    void Clear();
    // True at the first check whose rows exist; false when none does, for an empty list and
    // without a database.
    bool CheckKeys(CCorvantisDB* db) const;
    const std::vector<SForeignKeyCheck*>& Checks() const { return m_checks; }

private:
    std::vector<SForeignKeyCheck*> m_checks;
};

} // namespace CXDBForeignKey
