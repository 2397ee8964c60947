/*
 * Turns key records into the statement form the dialect works with, and adds or drops the
 * constraints through the dialect's table-key object. KeyDdl is the shared step for adding and
 * describing: it resolves ids to names and refuses a key the schema cannot name before the dialect
 * sees it. Adding a list gathers all forms and passes them on in one call, while dropping goes key
 * by key. A failed key is logged and does not keep the others in a list from being tried.
 */
#include "CorvantisDB/keys/CForeignKeyAppender.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "platform/devkitcx/CCXLogger.h"

namespace CXDBForeignKey {

// The three cascading actions all pass on updates of the parent key and differ only in what a
// delete does. The text starts with a space so that it can follow the constraint directly.
const char* CForeignKeyAppender::GetConstraintOptions(int32_t action)
{
    switch (action) {
    case eOnCascadeDoNothing:
        return " ON UPDATE NO ACTION ON DELETE NO ACTION";
    case eOnCascadeDelete:
        return " ON UPDATE CASCADE ON DELETE CASCADE";
    case eOnCascadeSetNull:
        return " ON UPDATE CASCADE ON DELETE SET NULL";
    case eOnCascadeSetDefault:
        return " ON UPDATE CASCADE ON DELETE SET DEFAULT";
    default:
        CXLogPPError("CForeignKeyAppender::GetConstraintOptions invalid option treated as eOnCascadeDoNothing");
        return " ON UPDATE NO ACTION ON DELETE NO ACTION";
    }
}

namespace {
// The statement form of a key; false (with the reason) when the schema does not name its parts.
bool KeyDdl(CCorvantisDB& db, const SForeignKey& key, IForeignKeyFormatter& formatter, SForeignKeyDdl& ddl,
            std::string& error)
{
    CString name;
    formatter.GetKeyName(name, key);
    ddl.table = db.GetTableName(key.m_nChildTable);
    ddl.name = name.str();
    ddl.column = db.GetFieldName(key.m_nChildTable, key.m_nChildField);
    ddl.parentTable = db.GetTableName(key.m_nParentTable);
    ddl.parentColumn = db.GetFieldName(key.m_nParentTable, key.m_nParentField);
    ddl.options = CForeignKeyAppender::GetConstraintOptions(key.m_nAction);
    // An empty name marks an id the schema does not know. The action cannot cause a refusal, as
    // GetConstraintOptions has a text for any value.
    if (!ddl.table.empty() && !ddl.column.empty() && !ddl.parentTable.empty() && !ddl.parentColumn.empty())
        return true;
    error = "The schema does not name the key's tables and fields";
    return false;
}

void LogAppendFailure(const std::string& error)
{
    CXLogPPError(("CForeignKeyAppender::AppendKey failed: " + error).c_str());
}
} // namespace

bool CForeignKeyAppender::AppendKey(const SForeignKey& key, IForeignKeyFormatter* formatter)
{
    // This text is logged only when the test below fails; past the test it is cleared so that
    // KeyDdl or the dialect can give its own reason.
    std::string error = "The database or the key formatter was not given";
    if (m_pDB && formatter && m_pDB->IsOpen()) {
        SForeignKeyDdl ddl;
        error.clear();
        if (KeyDdl(*m_pDB, key, *formatter, ddl, error) && m_pDB->GetDialect().TableKeys().AddForeignKey(*m_pDB, ddl, error))
            return true;
    }
    LogAppendFailure(error);
    return false;
}

bool CForeignKeyAppender::AppendKeys(const std::vector<SForeignKey*>& keys, IForeignKeyFormatter* formatter)
{
    // Without an open database or a formatter, AppendKey fails and logs for each key in turn. A
    // list that is empty or holds only null keys still gives true.
    if (!m_pDB || !formatter || !m_pDB->IsOpen()) {
        bool all = true;
        for (const SForeignKey* key : keys)
            if (key && !AppendKey(*key, formatter))
                all = false;
        return all;
    }
    // All keys in one call, so that an engine that rebuilds a table for its keys does so once.
    bool all = true;
    std::vector<SForeignKeyDdl> ddls;
    for (const SForeignKey* key : keys) {
        if (!key)
            continue;
        SForeignKeyDdl ddl;
        std::string error;
        if (KeyDdl(*m_pDB, *key, *formatter, ddl, error)) {
            ddls.push_back(std::move(ddl));
        } else {
            // A key without names stays out of the batch and makes the result false. With three
            // keys of which one is unnamed, the other two are still added.
            LogAppendFailure(error);
            all = false;
        }
    }
    std::vector<std::string> errors;
    m_pDB->GetDialect().TableKeys().AddForeignKeys(*m_pDB, ddls, errors);
    // An empty entry stands for no failure, so only entries with text are logged and counted.
    for (const std::string& error : errors)
        if (!error.empty()) {
            LogAppendFailure(error);
            all = false;
        }
    return all;
}

// The result can be shorter than the list: if the second of three keys is null or unnamed, entry 1
// describes the third key. Positions must not be used to match the two.
std::vector<SForeignKeyDdl> CForeignKeyAppender::Describe(CCorvantisDB& db, const std::vector<SForeignKey*>& keys,
                                                          IForeignKeyFormatter& formatter)
{
    std::vector<SForeignKeyDdl> ddls;
    for (const SForeignKey* key : keys) {
        SForeignKeyDdl ddl;
        std::string error;
        if (!key)
            continue;
        if (KeyDdl(db, *key, formatter, ddl, error))
            ddls.push_back(std::move(ddl));
        else
            LogAppendFailure(error);
    }
    return ddls;
}

bool CForeignKeyAppender::DeleteKey(const SForeignKey& key, IForeignKeyFormatter* formatter)
{
    std::string error = "The database or the key formatter was not given";
    if (m_pDB && formatter && m_pDB->IsOpen()) {
        CString name;
        // The constraint is dropped by name alone, so the formatter must give the same name as the
        // one used when the key was added.
        formatter->GetKeyName(name, key);
        const std::string table = m_pDB->GetTableName(key.m_nChildTable);
        error.clear();
        // A child table the schema does not name counts as nothing to drop, and the dialect is not
        // asked.
        if (table.empty() ||
            m_pDB->GetDialect().TableKeys().DropForeignKey(*m_pDB, table, name.str(), error))
            return true;
    }
    CXLogPPError(("CForeignKeyAppender::DeleteKey failed: " + error).c_str());
    return false;
}

bool CForeignKeyAppender::DeleteKeys(const std::vector<SForeignKey*>& keys, IForeignKeyFormatter* formatter)
{
    bool all = true;
    for (const SForeignKey* key : keys)
        if (key && !DeleteKey(*key, formatter))
            all = false;
    return all;
}

} // namespace CXDBForeignKey
