// Table creation of the database creator: tables from schema descriptions in the DDL of the
// session's engine, and the objects listed with them.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/connection/CSqlParamReplacer.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/schema/StoredSql.h"
#include "CorvantisDB/schema/TableKeyDdlSteps.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <functional>
#include <vector>

namespace {

const IDdlRenderer& Ddl(CCorvantisDB& db)
{
    return db.GetDialect().Ddl();
}

bool Count(CCorvantisDB& db, const std::string& sql, const std::vector<_variant_t>& params, int64_t& count)
{
    _variant_t v;
    if (!db.ExecuteScalar(sql, params, v) || v.IsNullOrEmpty())
        return false;
    count = v.ToInt64();
    return true;
}

} // namespace

bool CCorvantisDBCreator::DeclaredAllCreationKeys() const
{
    // Each table's keys are declared once by name, and only keys of the list: as many declared
    // as listed means each listed key is in its table (a key listed twice, or for a table that
    // was not made, leaves the count short).
    size_t declared = 0;
    for (const auto& [table, count] : m_declaredKeys)
        declared += count;
    return !m_creationKeys.empty() && declared == m_creationKeys.size();
}

bool CCorvantisDBCreator::CreateTables(const DB_SCHEMA* schema)
{
    m_declaredKeys.clear();
    if (!schema)
        return false;
    // Every table first, then the objects (views, triggers, procedures), which may name tables
    // that come later in the schema; a second pass for what still failed.
    // All of it in one transaction, each step in a savepoint of its own: a step that fails
    // leaves nothing of itself and does not spoil the others (PostgreSQL fails every statement
    // after an error until it is rolled back), and the database is written once.
    if (!m_pSession)
        return false;
    CTransaction whole(m_pSession.get());
    if (CreateTablesAtOnce(*schema)) {
        if (whole.Commit())
            return true;
        CXLOG_REPORT(CXLOG_ERROR, "CreateTables: the tables could not be committed.");
        return false;
    }
    auto step = [&](const std::function<bool()>& work) {
        CTransaction savepoint(m_pSession.get());
        return work() && savepoint.Commit();
    };
    std::vector<std::pair<uint32_t, ETableResult>> failed;
    std::vector<uint32_t> made;
    for (uint32_t id = 0; id < schema->GetTableCount(); ++id) {
        if (!schema->GetTableDef(id))
            continue; // ids without a description are gaps of the schema
        if (step([&] { return CreateTableStep(id, schema, false, false) == ETableResult::eOk; }))
            made.push_back(id);
        else
            failed.emplace_back(id, ETableResult::eTableFailed);
    }
    for (uint32_t id : made)
        if (!step([&] { return CreateTableObjects(id, schema); }))
            failed.emplace_back(id, ETableResult::eObjectsFailed);
    bool ok = true;
    for (const auto& [id, first] : failed) {
        const bool done = step([&, id = id, first = first] {
            return first == ETableResult::eObjectsFailed ? CreateTableObjects(id, schema)
                                                         : CreateTableStep(id, schema, false) == ETableResult::eOk;
        });
        if (!done) {
            CXLOG_REPORT(CXLOG_ERROR, "CreateTables: table " + schema->GetTableName(id).str() + " could not be created.");
            ok = false;
        }
    }
    if (!whole.Commit()) {
        CXLOG_REPORT(CXLOG_ERROR, "CreateTables: the tables could not be committed.");
        return false;
    }
    return ok;
}

bool CCorvantisDBCreator::CreateTablesAtOnce(const DB_SCHEMA& schema)
{
    // The statements the steps below send one by one, in their order, as one text: on a server
    // each statement and each savepoint is a round trip, and a new database takes them all.
    // Any failure leaves nothing of the text behind, and the steps then find what fails.
    // SQLite keeps each statement's text as it was given up to its semicolon, so the texts are
    // joined as they stand; one that ends in a line comment would take the semicolon in, and
    // leaves the work to the steps.
    std::string text;
    bool joinable = true;
    auto add = [&](const std::string& sql) {
        if (sql.find_first_not_of(" \t\r\n") == std::string::npos)
            return;
        const size_t lastLine = sql.find_last_of('\n');
        if (sql.find("--", lastLine == std::string::npos ? 0 : lastLine) != std::string::npos)
            joinable = false;
        text.append(sql).append(";\n");
    };
    const uint32_t count = schema.GetTableCount();
    for (uint32_t id = 0; id < count; ++id) {
        const DB_TABLE* table = schema.GetTableDef(id);
        if (!table || !(table->nKindFlags & 1))
            continue;
        CCXTableProps props = TableProps(*table);
        std::string sql;
        if (!RenderTable(props, sql))
            return false;
        add(sql);
    }
    for (uint32_t id = 0; id < count; ++id) {
        const DB_TABLE* table = schema.GetTableDef(id);
        for (const DB_OBJECT* o = table ? table->pObjects : nullptr; o && o->nKind != DBOBJ_END; ++o) {
            if (!IsCreatedObject(*o))
                continue;
            const std::string name = o->pszName ? o->pszName : "";
            if (!name.empty())
                add(Ddl(*m_pSession).DropObject(o->nKind, name, table->pszName ? table->pszName : ""));
            add(ObjectScriptText(o->pszScript, o->nScriptId, {{"ObjectName", name}}));
        }
    }
    if (!joinable)
        return false;
    if (text.empty())
        return true;
    CTransaction savepoint(m_pSession.get());
    std::string error;
    if (!tablekeys::Guarded(error, [&] { tablekeys::Run(*m_pSession, text); })) {
        CXLogPPDebugF("CreateTables: the tables in one text failed (%s); they are made one by one.", error.c_str());
        return false;
    }
    return savepoint.Commit();
}

CCXTableProps CCorvantisDBCreator::TableProps(const DB_TABLE& table) const
{
    CCXTableProps props(table.nFieldCount, table.pszName ? table.pszName : "", m_dbType);
    for (int32_t i = 0; i < table.nFieldCount && table.pFields; ++i) {
        const DB_FIELD& f = table.pFields[i];
        if (f.nFlags == kNotStoredField)
            continue;
        if (f.nKind == DBF_BIT)
            AddColumnBool(&props, f.pszName, f.nDefault);
        else
            props.AddField(f);
    }
    return props;
}

bool CCorvantisDBCreator::CreateTable(uint32_t tableId, const DB_SCHEMA* schema, bool skipWhenExists)
{
    return CreateTableStep(tableId, schema, skipWhenExists) == ETableResult::eOk;
}

CCorvantisDBCreator::ETableResult CCorvantisDBCreator::CreateTableStep(uint32_t tableId, const DB_SCHEMA* schema,
                                                                       bool skipWhenExists, bool withObjects)
{
    const DB_TABLE* table = schema ? schema->GetTableDef(tableId) : nullptr;
    if (!table)
        return ETableResult::eTableFailed;
    if (table->nKindFlags & 1) {
        if (skipWhenExists && TableExists(table->pszName))
            return ETableResult::eOk;
        CCXTableProps props = TableProps(*table);
        if (!CreateTableFromProps(props))
            return ETableResult::eTableFailed;
    }
    if (!withObjects)
        return ETableResult::eOk;
    return CreateTableObjects(tableId, schema) ? ETableResult::eOk : ETableResult::eObjectsFailed;
}

int CCorvantisDBCreator::AddColumnBool(CCXTableProps* props, const char* name, int defaultValue) const
{
    if (!props) {
        CXLOG_REPORT(CXLOG_ERROR, "CCorvantisDBCreator::AddColumnBool - pProps should not be NULL");
        return 0;
    }
    return props->AddColumnBool(name ? name : "", false, defaultValue != 0, defaultValue == 1);
}

bool CCorvantisDBCreator::RenderTable(const CCXTableProps& props, std::string& sql)
{
    if (!m_pSession || props.GetColumns().empty())
        return false;
    try {
        const std::vector<std::string> keys =
            m_pSession->GetDialect().TableKeys().CreateTableKeys(props.GetTableName(), m_creationKeys);
        sql = Ddl(*m_pSession).CreateTable(props, keys);
        m_declaredKeys[props.GetTableName()] = keys.size();
        return true;
    } catch (const CCXException& e) {
        LogCXException(e, __FILE__, __LINE__);
        m_hr = E_FAIL;
        return false;
    }
}

bool CCorvantisDBCreator::CreateTableFromProps(CCXTableProps& props)
{
    std::string sql;
    if (!RenderTable(props, sql))
        return false;
    std::string error;
    m_hr = m_pSession->ExecuteNoRecords(sql, &error) ? S_OK : E_FAIL;
    return m_hr == S_OK;
}

bool CCorvantisDBCreator::AlterColumnFromProps(CCXTableProps& props)
{
    if (!m_pSession || props.GetColumns().empty())
        return false;
    const SColumnDesc& column = props.GetColumns().front();
    std::string error;
    if (m_pSession->GetDialect().TableKeys().AlterColumn(*m_pSession, props.GetTableName(), column, error)) {
        m_hr = S_OK;
        return true;
    }
    m_hr = E_FAIL;
    CXLOG_REPORT(CXLOG_ERROR, "CCorvantisDBCreator::AlterColumnFromProps - column " + column.name + " of table " +
                                  props.GetTableName() + " could not be changed: " + error);
    return false;
}

bool CCorvantisDBCreator::CreateTableObjects(uint32_t tableId, const DB_SCHEMA* schema)
{
    const DB_TABLE* table = schema ? schema->GetTableDef(tableId) : nullptr;
    if (!table || !m_pSession)
        return false;
    for (const DB_OBJECT* o = table->pObjects; o && o->nKind != DBOBJ_END; ++o) {
        if (!IsCreatedObject(*o))
            continue;
        const std::string name = o->pszName ? o->pszName : "";
        DropTableObject(o->nKind, name.c_str(), table->pszName);
        if (RunObjectScript(o->pszScript, o->nScriptId, {{"ObjectName", name}}) < 0)
            return false;
    }
    return true;
}

void CCorvantisDBCreator::DropTableObject(int kind, const char* name, const char* table)
{
    if (!name || !*name || !m_pSession)
        return;
    const std::string sql = Ddl(*m_pSession).DropObject(kind, name, table ? table : "");
    if (!sql.empty())
        RunObjectScript(sql.c_str(), 0, {});
}

bool CCorvantisDBCreator::IsCreatedObject(const DB_OBJECT& o)
{
    const bool known = o.nKind == DBOBJ_SCRIPT || o.nKind == DBOBJ_TRIGGER || o.nKind == DBOBJ_INDEX ||
                       o.nKind == DBOBJ_VIEW || o.nKind == DBOBJ_PROCEDURE;
    return known && (o.pszScript || o.nScriptId != 0);
}

std::string CCorvantisDBCreator::ObjectScriptText(const char* script, unsigned scriptId, const ObjectParams& params)
{
    const IDdlRenderer& ddl = Ddl(*m_pSession);
    std::string text = script ? std::string(script) : LoadStoredSql(scriptId, m_pSession->GetDialect().StoredSqlEngine()).str();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return {};
    if (!params.empty()) {
        CSqlParamReplacer replacer{CString(text)};
        for (const auto& [name, value] : params)
            replacer.SetParamString(name.c_str(), ddl.Name(value).c_str(), false);
        text = replacer.GetSQL().str();
    }
    return text;
}

HRESULT CCorvantisDBCreator::RunObjectScript(const char* script, unsigned scriptId, const ObjectParams& params)
{
    if (!m_pSession)
        return E_FAIL;
    const std::string text = ObjectScriptText(script, scriptId, params);
    if (text.empty())
        return S_FALSE;
    std::string error;
    m_hr = m_pSession->ExecuteNoRecords(text, &error) ? S_OK : E_FAIL;
    return m_hr;
}

bool CCorvantisDBCreator::DropTable(const char* name)
{
    if (!m_pSession || !name)
        return false;
    std::string error;
    m_hr = m_pSession->ExecuteNoRecords(Ddl(*m_pSession).DropTable(name), &error) ? S_OK : E_FAIL;
    return m_hr == S_OK;
}

bool CCorvantisDBCreator::TableExists(const char* name)
{
    if (!m_pSession || !name)
        return false;
    int64_t n = 0;
    if (!Count(*m_pSession, Ddl(*m_pSession).TableExistsQuery(), {_variant_t(std::string(name))}, n)) {
        m_hr = E_FAIL;
        return false;
    }
    m_hr = S_OK;
    return n > 0;
}

bool CCorvantisDBCreator::DropColumn(CCorvantisDB* database, unsigned long tableId, const char* column, CString* error)
{
    if (!database || !database->IsOpen()) {
        CXLOG_REPORT(CXLOG_ERROR, "Cannot drop column without a db");
        return false;
    }
    const std::string table = database->GetTableName(tableId);
    const std::string name = column ? column : "";
    const IDdlRenderer& ddl = Ddl(*database);
    int64_t n = 0;
    std::string text;
    bool done = Count(*database, ddl.ColumnExistsQuery(), {_variant_t(table), _variant_t(name)}, n);
    const std::string sql = ddl.DropColumn(table, name);
    if (!done)
        text = "The columns of " + table + " could not be read.";
    else if (n > 0)
        done = database->ExecuteNoRecords(sql, &text);
    if (!done && error) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to execute: " + sql + " Error: " + text);
        *error = CString(text);
    }
    return done;
}
