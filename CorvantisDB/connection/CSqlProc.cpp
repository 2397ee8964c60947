/*
 * Runs an SQL batch on a connection and reads its first row back by column name. Execute lets
 * SetParameters supply values, substitutes them, refuses a text that is blank or lacks a needed
 * value, runs the batch into m_results and calls ProcessResults. The typed getters all read
 * through the virtual GetResultValue, so a subclass that overrides it changes what they see. They
 * are meaningful only once m_results has been filled.
 */
#include "CorvantisDB/connection/CSqlProc.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/StoredSql.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace {
// The engine part of the stored texts' names; none without a database.
const char* EngineName(CCorvantisDB* db)
{
    // A null name makes LoadStoredSql look for the text written for no engine.
    return db ? db->GetDialect().StoredSqlEngine() : nullptr;
}
} // namespace

CSqlProc::CSqlProc(CCorvantisDB* connection, unsigned resourceId)
    : CSqlParamReplacer(LoadStoredSql(resourceId, EngineName(connection))), m_pConnection(connection)
{
    // The base class starts with the T-SQL forms. The change is made here so that constructors of
    // derived classes, which run next, already set their values in the engine's own forms.
    if (connection)
        SetDialect(connection->GetDialect());
}

CSqlProc::CSqlProc(CCorvantisDB* connection, const CString& text) : CSqlParamReplacer(text), m_pConnection(connection)
{
    if (connection)
        SetDialect(connection->GetDialect());
}

bool CSqlProc::Execute()
{
    // This must precede GetSQL, which sees only the values stored so far.
    SetParameters();
    std::vector<std::string> unreplaced;
    const CString sql = GetSQL(&unreplaced);
    if (!m_pConnection)
        return false;
    if (sql.str().find_first_not_of(" \t\r\n") == std::string::npos) {
        // A stored text that is missing or could not be read.
        CXLOG_REPORT(CXLOG_ERROR, "CSqlProc: there is no SQL text to run");
        return false;
    }
    // Where the engine has "@" variables, a name left over may be one the batch declares itself,
    // so it is let through.
    if (!unreplaced.empty() && !m_pConnection->GetDialect().Lexing().atVariables) {
        // The engine would take the name for a parameter of its own (bound to NULL) or for an
        // operator: the batch would run with a value nobody gave it.
        std::string names;
        for (const std::string& name : unreplaced)
            names += (names.empty() ? "@" : ", @") + name;
        CXLOG_REPORT(CXLOG_ERROR, "CSqlProc: the SQL text was not run: no value was set for " + names);
        return false;
    }
    // ProcessResults is skipped after a failure, so overrides can count on a batch that ran.
    if (!m_pConnection->ExecuteIntoMap(sql.str(), m_results))
        return false;
    ProcessResults();
    return true;
}

_variant_t CSqlProc::GetResultValue(const char* name)
{
    const std::string key = name ? name : "";
    // The exact name is tried first. Otherwise the first match in map order wins: with columns
    // "ID" and "Id", asking for "id" returns "ID".
    auto it = m_results.find(key);
    if (it != m_results.end())
        return it->second;
    // PostgreSQL folds unquoted column names to lower case.
    for (const auto& [column, value] : m_results)
        if (strcasecmp(column.c_str(), key.c_str()) == 0)
            return value;
    return _variant_t();
}

bool CSqlProc::GetResultBool(const char* name)
{
    const _variant_t v = GetResultValue(name);
    return v.IsEmpty() ? false : v.ToBool();
}

long CSqlProc::GetResultLong(const char* name)
{
    const _variant_t v = GetResultValue(name);
    // -1 stands for a missing result, so a caller cannot tell it from a stored -1.
    return v.IsEmpty() ? -1 : v.ToLong();
}

CString CSqlProc::GetResultString(const char* name)
{
    const _variant_t v = GetResultValue(name);
    if (v.IsNullOrEmpty())
        return CString();
    return CString(v.ToString());
}

COleDateTime CSqlProc::GetResultDate(const char* name)
{
    const _variant_t v = GetResultValue(name);
    // A missing result reads as the current time, while a value that cannot be converted gives an
    // invalid date, which SetParamDate would write as NULL.
    if (v.IsEmpty())
        return OleDateNow();
    try {
        return COleDateTime(v.ToDate());
    } catch (const ado::ComError&) {
        COleDateTime invalid;
        invalid.SetStatus(COleDateTime::invalid);
        return invalid;
    }
}

std::vector<long> CSqlProc::GetResultIdList(const char* name)
{
    const std::string text = GetResultString(name).str();
    std::vector<long> out;
    size_t start = 0;
    // start may equal the size, so that an empty text or a trailing comma yields one last blank
    // piece, which is skipped; the next start then lies past the end and stops the loop.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        std::string piece = text.substr(start, comma - start);
        const size_t b = piece.find_first_not_of(" \t\r\n");
        if (b != std::string::npos) {
            piece = piece.substr(b);
            const long n = std::strtol(piece.c_str(), nullptr, 10);
            // strtol gives 0 for a piece that is no number, so zeros are dropped along with them:
            // "12, 7,0,x" yields 12 and 7.
            if (n != 0)
                out.push_back(n);
        }
        start = comma + 1;
    }
    return out;
}

std::set<long> CSqlProc::GetResultIdSet(const char* name)
{
    const std::vector<long> list = GetResultIdList(name);
    return std::set<long>(list.begin(), list.end());
}

_variant_t CSqlProc::GetItemCountsXml()
{
    std::string xml = "<ItemCounts ";
    for (const auto& [name, value] : m_results) {
        // Only names holding both "CustCat" and "Name" are written as text; other values go
        // through ToLong. A result Items of 5 becomes Items="5".
        const bool text = name.find("CustCat") != std::string::npos && name.find("Name") != std::string::npos;
        xml += name + "=\"" + (text ? value.ToString() : std::to_string(value.ToLong())) + "\" ";
    }
    xml += "/>";
    return _variant_t(xml);
}
