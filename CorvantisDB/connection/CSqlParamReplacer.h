#pragma once
// An SQL text with "@Name" placeholders and the values that replace them, each kept as the SQL
// literal it becomes. Placeholders are replaced as whole tokens outside string literals, in one
// pass, so that an inserted value is never scanned again.
#include "CorvantisDB/connection/CSqlFieldValueCollection.h"
#include "platform/mfc/OleDateTimeZone.h"
#include "platform/mfc/CString.h"

#include <map>
#include <string>
#include <vector>

class CDbDialect;

class CSqlParamReplacer {
public:
    // The text of a stored SQL resource (the text written for no engine); empty when absent.
    explicit CSqlParamReplacer(unsigned resourceId);
    explicit CSqlParamReplacer(const CString& text);
    virtual ~CSqlParamReplacer() = default;

    virtual void SetParameters() {}

    // Each setter stores the value's literal under the name (without "@"); a name that already
    // has a value keeps it, except with AppendInsertScript, which adds to it.
    // quote true: an apostrophe-quoted text literal; quote false: the text as given, for
    // "NULL", numbers already formatted and SQL fragments the caller built itself.
    void SetParamString(const char* name, const char* text, bool quote = true);
    void SetParamLong(const char* name, long value);
    void SetParamLongOrNull(const char* name, const long* value);
    // "= n", or "IS NULL" for a null pointer.
    void SetParamEquals(const char* name, const long* value);
    // NULL for a date that is not valid; seconds are dropped.
    void SetParamDate(const char* name, const COleDateTime& date);
    // "1,2,3"; "-1" for a null pointer; empty for an empty list; quoted as one text when asked.
    void SetParamIdList(const char* name, const std::vector<long>* list, bool quote = false);
    // One text literal of the texts joined by tabs.
    void SetParamStringList(const char* name, const std::vector<CString>& texts);
    // Appends the dialect's statement inserting the ids into the table, and a line feed.
    void AppendInsertScript(const char* name, const std::vector<long>* list, const char* table);

    // The text with the values substituted; *unreplaced receives the names of "@Name"
    // parameters that had no value.
    CString GetSQL(std::vector<std::string>* unreplaced = nullptr) const;
    const CString& GetRawSQL() const { return m_strSQL; }

    // Literals in the forms of a dialect; the T-SQL forms (DbDialects::Reference()) until set.
    void SetDialect(const CDbDialect& dialect) { m_pDialect = &dialect; }

protected:
    void SetLiteral(const char* name, std::string literal);
    std::string QuoteText(const std::string& text) const;

    CString m_strSQL;
    std::map<std::string, std::string> m_values;
    const CDbDialect* m_pDialect;
};

