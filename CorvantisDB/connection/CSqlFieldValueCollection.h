#pragma once
// Values kept as SQL literal texts under parameter names, for SQL that the layer composes
// itself, and the substitution of "@Name" parameters in a text.
#include "CorvantisDB/schema/CDbDialect.h"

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

    // The text with the collection's literals in place of its "@Name" parameters, as
    // SubstituteSqlParameters replaces them.
    std::string ReplaceParameters(std::string text) const;

    std::string VariantToSqlLiteral(const _variant_t& value) const { return m_dialect->VariantToSqlLiteral(value); }
    std::string EscapeSqlNewlines(const std::string& text) const { return m_dialect->EscapeNewlines(text); }

    const std::map<std::string, std::string>& GetValues() const { return m_values; }

private:
    const CDbDialect* m_dialect;
    std::map<std::string, std::string> m_values;
};

// Replaces, in one pass, each "@Name" that stands as a token of its own (not part of a longer
// name or of an "@@" system name) by the name's value, outside the literals, quoted names and
// comments that the engine reads in the text (so a value never lands inside a literal, nor an
// apostrophe in a comment hides the parameters after it). A value put in is never scanned
// again, so one value cannot bring in another's parameter. The names of "@Name" tokens that
// had no value are added to *unreplaced, each once, in the order of the text.
std::string SubstituteSqlParameters(const std::string& text, const std::map<std::string, std::string>& values,
                                    const SqlLexing& lexing, std::vector<std::string>* unreplaced = nullptr);
