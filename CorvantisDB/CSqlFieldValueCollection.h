#pragma once
// Values kept as SQL literal texts under parameter names, for SQL that the layer composes
// itself, and the substitution of "@Name" parameters in a text.
#include "CorvantisDB/CDbDialect.h"

#include <map>
#include <string>
#include <vector>

class CSqlFieldValueCollection {
public:
    // Literals are written in the forms of the given engine.
    explicit CSqlFieldValueCollection(const CDbDialect& dialect) : m_dialect(&dialect) {}
    virtual ~CSqlFieldValueCollection() = default;

    // Each setter keeps the first value given for a name; AppendIdListInsert appends.
    void SetFieldValue(const char* name, const _variant_t& value);
    void SetFieldLong(const char* name, const int32_t* value);
    void SetFieldStringList(const char* name, const std::vector<std::string>& values);
    void AppendIdListInsert(const char* name, const std::vector<int>& ids, const char* target);

    // The text with every "@Name" of the collection that is not followed by a letter, digit or
    // "_" replaced by the name's literal; one pass per name in name order, and a replacement is
    // not searched again for the same name.
    std::string ReplaceParameters(std::string text) const;

    std::string VariantToSqlLiteral(const _variant_t& value) const { return m_dialect->VariantToSqlLiteral(value); }
    std::string EscapeSqlNewlines(const std::string& text) const { return m_dialect->EscapeNewlines(text); }

    const std::map<std::string, std::string>& GetValues() const { return m_values; }

private:
    const CDbDialect* m_dialect;
    std::map<std::string, std::string> m_values;
};
