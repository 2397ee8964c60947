#include "CorvantisDB/CSqlParamReplacer.h"

#include "CorvantisDB/CDbDialect.h"
#include "CorvantisDB/StoredSql.h"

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

// T-SQL joins line breaks into 8-bit literals as character codes.
std::string TSqlNewlines(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "'+CHAR(13)+CHAR(10)+'";
            ++i;
        } else if (text[i] == '\r') {
            out += "'+CHAR(13)+'";
        } else if (text[i] == '\n') {
            out += "'+CHAR(10)+'";
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

CSqlParamReplacer::CSqlParamReplacer(unsigned resourceId) : m_strSQL(LoadStoredSql(resourceId, nullptr))
{
}

CSqlParamReplacer::CSqlParamReplacer(const CString& text) : m_strSQL(text)
{
}

void CSqlParamReplacer::SetLiteral(const char* name, std::string literal)
{
    m_values.emplace(name ? name : "", std::move(literal));
}

std::string CSqlParamReplacer::QuoteText(const std::string& text) const
{
    if (m_pDialect)
        return m_pDialect->TextLiteral(text);
    return "'" + TSqlNewlines(Doubled(text)) + "'";
}

void CSqlParamReplacer::SetParamString(const char* name, const char* text, bool quote)
{
    const std::string value = text ? text : "";
    SetLiteral(name, quote ? QuoteText(value) : value);
}

void CSqlParamReplacer::SetParamLong(const char* name, long value)
{
    SetLiteral(name, std::to_string(static_cast<int32_t>(value)));
}

void CSqlParamReplacer::SetParamLongOrNull(const char* name, const long* value)
{
    SetLiteral(name, value ? std::to_string(static_cast<int32_t>(*value)) : "NULL");
}

void CSqlParamReplacer::SetParamEquals(const char* name, const long* value)
{
    SetLiteral(name, value ? "= " + std::to_string(static_cast<int32_t>(*value)) : "IS NULL");
}

void CSqlParamReplacer::SetParamDate(const char* name, const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid) {
        SetLiteral(name, "NULL");
        return;
    }
    if (!m_pDialect) {
        SetLiteral(name, date.Format("'%m/%d/%Y %H:%M'"));
        return;
    }
    const COleDateTime minute(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(), 0);
    SetLiteral(name, m_pDialect->DateLiteral(minute.GetDate()));
}

void CSqlParamReplacer::SetParamIdList(const char* name, const std::vector<long>* list, bool quote)
{
    std::string text;
    if (!list) {
        text = "-1";
    } else {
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
        joined += Doubled(texts[i].str());
    }
    SetLiteral(name, "'" + joined + "'");
}

void CSqlParamReplacer::AppendInsertScript(const char* name, const std::vector<long>* list, const char* table)
{
    std::string line;
    if (list) {
        for (size_t i = 0; i < list->size(); ++i) {
            line += i == 0 ? "insert " + std::string(table ? table : "") + " " : " union all ";
            line += "select " + std::to_string(static_cast<int32_t>((*list)[i]));
        }
    }
    m_values[name ? name : ""] += line + "\n";
}

CString CSqlParamReplacer::GetSQL() const
{
    return CString(SubstituteSqlParameters(m_strSQL.str(), m_values));
}
