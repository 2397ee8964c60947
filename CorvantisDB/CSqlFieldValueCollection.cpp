#include "CorvantisDB/CSqlFieldValueCollection.h"

#include <cctype>

void CSqlFieldValueCollection::SetFieldValue(const char* name, const _variant_t& value)
{
    m_values.emplace(name, VariantToSqlLiteral(value));
}

void CSqlFieldValueCollection::SetFieldLong(const char* name, const int32_t* value)
{
    m_values.emplace(name, value ? std::to_string(*value) : std::string("NULL"));
}

void CSqlFieldValueCollection::SetFieldStringList(const char* name, const std::vector<std::string>& values)
{
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            joined += '\t';
        joined += values[i];
    }
    // One literal of the tab-joined texts, quoted and escaped as any text.
    m_values.emplace(name, m_dialect->TextLiteral(joined));
}

void CSqlFieldValueCollection::AppendIdListInsert(const char* name, const std::vector<int>& ids, const char* target)
{
    std::string line;
    for (size_t i = 0; i < ids.size(); ++i) {
        line += i == 0 ? "insert " + std::string(target ? target : "") + " " : " union all ";
        line += "select " + std::to_string(ids[i]);
    }
    m_values[name] += line + "\n";
}

std::string CSqlFieldValueCollection::ReplaceParameters(std::string text) const
{
    for (const auto& [name, literal] : m_values) {
        const std::string token = "@" + name;
        std::string result;
        size_t from = 0, at;
        while ((at = text.find(token, from)) != std::string::npos) {
            const size_t after = at + token.size();
            const bool counts = after >= text.size() ||
                                !(std::isalnum(static_cast<unsigned char>(text[after])) || text[after] == '_');
            result.append(text, from, at - from);
            result += counts ? literal : token;
            from = after;
        }
        result.append(text, from, std::string::npos);
        text = std::move(result);
    }
    return text;
}
