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
    m_values[name] += m_dialect->IdListInsert(target ? target : "", std::vector<int32_t>(ids.begin(), ids.end())) + "\n";
}

namespace {
bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

std::string SubstituteSqlParameters(const std::string& text, const std::map<std::string, std::string>& values)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '\'') {
            // A literal is copied whole, its doubled apostrophes included.
            size_t end = i + 1;
            while (end < n) {
                if (text[end] == '\'') {
                    if (end + 1 < n && text[end + 1] == '\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            end = end < n ? end + 1 : n;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (c == '@' && (i == 0 || (!IsNameChar(text[i - 1]) && text[i - 1] != '@'))) {
            size_t end = i + 1;
            while (end < n && IsNameChar(text[end]))
                ++end;
            auto it = values.find(text.substr(i + 1, end - i - 1));
            if (end > i + 1 && it != values.end()) {
                out += it->second;
                i = end;
                continue;
            }
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string CSqlFieldValueCollection::ReplaceParameters(std::string text) const
{
    return SubstituteSqlParameters(text, m_values);
}
