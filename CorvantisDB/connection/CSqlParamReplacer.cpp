/*
 * Formats typed values as SQL literal texts and puts them in place of the "@Name" parameters of an
 * SQL text. Nearly every setter ends in SetLiteral; AppendInsertScript writes to the map itself.
 * GetSQL works on a copy, so the raw text stays whole and GetSQL can be called again after more
 * values are set. Literals are formed when a value is set, not in GetSQL, so SetDialect has to
 * come before the setters.
 */
#include "CorvantisDB/connection/CSqlParamReplacer.h"

#include "CorvantisDB/connection/DbDialects.h"
#include "CorvantisDB/schema/StoredSql.h"

namespace {
std::string Doubled(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out;
}
} // namespace

CSqlParamReplacer::CSqlParamReplacer(unsigned resourceId)
    : m_strSQL(LoadStoredSql(resourceId, nullptr)), m_pDialect(&DbDialects::Reference())
{
}

CSqlParamReplacer::CSqlParamReplacer(const CString& text) : m_strSQL(text), m_pDialect(&DbDialects::Reference())
{
}

void CSqlParamReplacer::SetLiteral(const char* name, std::string literal)
{
    // emplace does nothing for a name already present. A value the caller sets before
    // CSqlProc::Execute therefore outlasts the one SetParameters gives, and a second Execute does
    // not refresh it.
    m_values.emplace(name ? name : "", std::move(literal));
}

std::string CSqlParamReplacer::QuoteText(const std::string& text) const
{
    return m_pDialect->TextLiteral(text);
}

void CSqlParamReplacer::SetParamString(const char* name, const char* text, bool quote)
{
    const std::string value = text ? text : "";
    SetLiteral(name, quote ? QuoteText(value) : value);
}

void CSqlParamReplacer::SetParamLong(const char* name, long value)
{
    // Ids are 32-bit: where long has 64 bits the cast keeps the low 32, so 4294967297 is written
    // as 1.
    SetLiteral(name, std::to_string(static_cast<int32_t>(value)));
}

void CSqlParamReplacer::SetParamLongOrNull(const char* name, const long* value)
{
    SetLiteral(name, value ? std::to_string(static_cast<int32_t>(*value)) : "NULL");
}

void CSqlParamReplacer::SetParamEquals(const char* name, const long* value)
{
    // The operator is part of the value because "= NULL" is never true in SQL. The text writes
    // "ParentId @Parent" with no operator of its own.
    SetLiteral(name, value ? "= " + std::to_string(static_cast<int32_t>(*value)) : "IS NULL");
}

void CSqlParamReplacer::SetParamDate(const char* name, const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid) {
        SetLiteral(name, "NULL");
        return;
    }
    // Seconds are dropped in every dialect.
    const COleDateTime minute(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(), 0);
    SetLiteral(name, m_pDialect->DateLiteral(minute.GetDate()));
}

void CSqlParamReplacer::SetParamIdList(const char* name, const std::vector<long>* list, bool quote)
{
    std::string text;
    if (!list) {
        text = "-1";
    } else {
        // Ids 4 and 7 give 4,7, or '4,7' when quoted. Digits, signs and commas need no escaping,
        // so the quotes are simply put around the text.
        for (size_t i = 0; i < list->size(); ++i) {
            if (i)
                text += ",";
            text += std::to_string(static_cast<int32_t>((*list)[i]));
        }
    }
    SetLiteral(name, quote ? "'" + text + "'" : text);
}

void CSqlParamReplacer::SetParamStringList(const char* name, const std::vector<CString>& texts)
{
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i)
            joined += '\t';
        // Apostrophes are doubled here because the enclosing quotes are added below without
        // QuoteText: b'c becomes b''c inside the literal.
        joined += Doubled(texts[i].str());
    }
    SetLiteral(name, "'" + joined + "'");
}

void CSqlParamReplacer::AppendInsertScript(const char* name, const std::vector<long>* list, const char* table)
{
    std::vector<int32_t> ids;
    if (list)
        for (long id : *list)
            ids.push_back(static_cast<int32_t>(id));
    // operator[] starts a new name with an empty text, so repeated calls build up a script of
    // several statements. A null list is passed on as an empty one.
    m_values[name ? name : ""] += m_pDialect->IdListInsert(table ? table : "", ids) + "\n";
}

CString CSqlParamReplacer::GetSQL(std::vector<std::string>* unreplaced) const
{
    return CString(SubstituteSqlParameters(m_strSQL.str(), m_values, m_pDialect->Lexing(), unreplaced));
}
