/*
 * Composes constraint names for foreign keys, searches key lists and turns a pair of parent rows
 * into existence checks. Keys store only ids, so finding or removing one by name means formatting
 * each key's name through the given formatter and comparing. For two parent rows, the key list
 * creates the checks and hands them to the check list, which drops duplicates and later runs them
 * one by one against the database. Both lists own their records as raw pointers and delete them.
 */
#include "CorvantisDB/keys/CForeignKey.h"

#include "CorvantisDB/keys/CCXFKValidationQuerySet.h"
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace CXDBForeignKey {

namespace {
// Without a database the name is empty, so a key name still comes out, such as "FK__" for the
// short form.
std::string TableName(CCorvantisDB* db, int32_t table)
{
    return db ? db->GetTableName(static_cast<unsigned long>(table)) : std::string();
}

std::string FieldName(CCorvantisDB* db, int32_t table, int32_t field)
{
    return db ? db->GetFieldName(static_cast<unsigned long>(table), static_cast<unsigned long>(field)) : std::string();
}
} // namespace

void SStdForeignKeyFormatter::GetKeyName(CString& name, const SForeignKey& key)
{
    name.Format("FK_%s_%s_On_%s", TableName(m_pDB, key.m_nChildTable).c_str(),
                TableName(m_pDB, key.m_nParentTable).c_str(),
                FieldName(m_pDB, key.m_nChildTable, key.m_nChildField).c_str());
}

void SFirstStdForeignKeyFormatter::GetKeyName(CString& name, const SForeignKey& key)
{
    name.Format("FK_%s_%s", TableName(m_pDB, key.m_nChildTable).c_str(), TableName(m_pDB, key.m_nParentTable).c_str());
}

void SStdForeignKeyFormatterEx::GetKeyName(CString& name, const SForeignKey& key)
{
    // The flag is set before the load, so LoadFirstStdKeys runs once even when it leaves the list
    // null or asks for a name itself.
    if (!m_bLoaded) {
        m_bLoaded = true;
        LoadFirstStdKeys();
    }
    if (m_pFirstStdKeys && m_pFirstStdKeys->FindKey(key)) {
        name.Format("FK_%s_%s", TableName(m_pDB, key.m_nChildTable).c_str(),
                    TableName(m_pDB, key.m_nParentTable).c_str());
        return;
    }
    SStdForeignKeyFormatter::GetKeyName(name, key);
}

CForeignKeyMgr::~CForeignKeyMgr()
{
    for (SForeignKey* key : m_keys)
        delete key;
}

SForeignKey* CForeignKeyMgr::AddKey(int32_t childTable, int32_t childField, int32_t parentTable, int32_t parentField,
                                    int32_t action)
{
    auto* key = new SForeignKey;
    key->Init(childTable, childField, parentTable, parentField, action);
    m_keys.push_back(key);
    return key;
}

SForeignKey* CForeignKeyMgr::FindKey(const SForeignKey& key) const
{
    for (SForeignKey* k : m_keys)
        if (k && k->IsSameKey(key))
            return k;
    return nullptr;
}

SForeignKey* CForeignKeyMgr::FindKeyByName(const CString& name, IForeignKeyFormatter* formatter) const
{
    if (!formatter)
        return nullptr;
    for (SForeignKey* k : m_keys) {
        if (!k)
            continue;
        CString keyName;
        // Names are composed anew on each search. Under the short form two keys between the same
        // tables share a name, and the one added first is found.
        formatter->GetKeyName(keyName, *k);
        if (keyName.CompareNoCase(name) == 0)
            return k;
    }
    return nullptr;
}

bool CForeignKeyMgr::RemoveKeyByName(const CString& name, IForeignKeyFormatter* formatter)
{
    SForeignKey* key = FindKeyByName(name, formatter);
    if (!key)
        return false;
    // The pointer leaves the list before the key is deleted. Pointers to this key that callers
    // kept from AddKey or FindKey are invalid from then on.
    m_keys.erase(std::find(m_keys.begin(), m_keys.end(), key));
    delete key;
    return true;
}

void CForeignKeyMgr::GetKeysReferencing(int32_t parentTable, int32_t parentField, std::vector<SForeignKey*>& keys) const
{
    for (SForeignKey* k : m_keys)
        if (k && k->m_nParentTable == parentTable && k->m_nParentField == parentField)
            keys.push_back(k);
}

// Example: a is row 7 and b is row 9 of two parent tables, and table 30 refers to a by field 2 and
// to b by field 3. The check added is {30, 2, 3, 7, 9}: does table 30 have a row with field 2 = 7
// and field 3 = 9?
void CForeignKeyMgr::AddRelationshipChecks(const SForeignKeyRowRef& a, const SForeignKeyRowRef& b,
                                           CForeignKeyCheckMgr& checks) const
{
    std::vector<SForeignKey*> toA, toB;
    GetKeysReferencing(a.m_nTableId, a.m_nKeyFieldId, toA);
    if (toA.empty())
        return;
    GetKeysReferencing(b.m_nTableId, b.m_nKeyFieldId, toB);
    for (const SForeignKey* p : toA) {
        if (p->m_nChildTable == b.m_nTableId) {
            // Row b itself refers to row a through p.
            checks.AddCheck(new SForeignKeyCheck{b.m_nTableId, b.m_nKeyFieldId, p->m_nChildField, b.m_nRowId, a.m_nRowId});
            continue;
        }
        // A child row refers to a through p and to b through q.
        for (const SForeignKey* q : toB) {
            // When both rows share a table and key field, toA and toB hold the same keys. Pairing
            // a key with itself would ask one field to hold two values.
            if (q->IsSameKey(*p) || q->m_nChildTable != p->m_nChildTable)
                continue;
            checks.AddCheck(
                new SForeignKeyCheck{p->m_nChildTable, p->m_nChildField, q->m_nChildField, a.m_nRowId, b.m_nRowId});
        }
    }
}

void CForeignKeyCheckMgr::AddCheck(SForeignKeyCheck* check)
{
    if (!check)
        return;
    // A duplicate is deleted here, so a caller must not use its pointer after the call.
    if (std::any_of(m_checks.begin(), m_checks.end(), [&](const SForeignKeyCheck* c) { return *c == *check; })) {
        delete check;
        return;
    }
    m_checks.push_back(check);
}

void CForeignKeyCheckMgr::Clear()
{
    for (SForeignKeyCheck* c : m_checks)
        delete c;
    m_checks.clear();
}

bool CForeignKeyCheckMgr::CheckKeys(CCorvantisDB* db) const
{
    if (!db) {
        CXLogPPError("Invalid db");
        return false;
    }
    CCXFKValidationQuerySet set(db);
    for (const SForeignKeyCheck* check : m_checks)
        if (set.RelationshipExists(*check))
            return true;
    return false;
}

} // namespace CXDBForeignKey
