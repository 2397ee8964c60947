#include "CorvantisDB/schema/CDbDialect.h"

#include "CorvantisDB/schema/IDbStatements.h"

#include <algorithm>
#include <cctype>

std::string CDbDialect::LikePattern(const std::string& pattern)
{
    std::string out;
    out.reserve(pattern.size());
    for (char c : pattern) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string CDbDialect::DecimalLiteral(const std::string& text) const
{
    return PlainDecimal(text);
}

std::string CDbDialect::IntegerDivide(const std::string& left, const std::string& right) const
{
    return left + " / " + right;
}

std::string CDbDialect::Modulo(const std::string& left, const std::string& right) const
{
    return left + " % " + right;
}

std::string CDbDialect::Concatenate(const std::string& left, const std::string& right) const
{
    return left + " || " + right;
}

std::string CDbDialect::PlainDecimal(const std::string& text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return {};
    }
    return digits ? text : std::string();
}

std::string CDbDialect::VariantToSqlLiteral(const ado::Variant& value) const
{
    using namespace ado;
    switch (value.vt()) {
    case VT_EMPTY:
    case VT_NULL:
        return "NULL";
    case VT_I2:
    case VT_I4:
    case VT_I8:
        return std::to_string(value.ToInt64());
    case VT_DATE:
        return DateLiteral(value.ToDate());
    case VT_BSTR:
        return TextLiteral(value.Text());
    case VT_BOOL:
        return BoolLiteral(value.ToBool());
    case VT_DECIMAL:
        return DecimalLiteral(value.Text());
    default:
        return {};
    }
}

std::string CDbDialect::DoubledQuotes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out;
}

std::string CDbDialect::JoinedNewlines(const std::string& text, const char* concat, const char* charFunction)
{
    const std::string open = std::string("'") + concat, close = std::string(concat) + "'";
    const std::string cr = std::string(charFunction) + "(13)", lf = std::string(charFunction) + "(10)";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += open + cr + concat + lf + close;
            ++i;
        } else if (text[i] == '\r') {
            out += open + cr + close;
        } else if (text[i] == '\n') {
            out += open + lf + close;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string CDbDialect::DoubleQuotedName(const std::string& name)
{
    std::string bare = name;
    if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') {
        std::string inner;
        for (size_t i = 1; i + 1 < bare.size(); ++i) {
            inner += bare[i];
            if (bare[i] == ']' && bare[i + 1] == ']')
                ++i;
        }
        bare = inner;
    }
    return ado::QuoteSqlIdentifier(bare);
}

std::string CDbDialect::ReturningClause(const std::string& column) const
{
    // The composed statements name columns bare, which PostgreSQL folds to lower case; a quoted
    // plain name would not fold and so would miss a column made the same way.
    const bool plain = !column.empty() && !std::isdigit(static_cast<unsigned char>(column[0])) &&
                       std::all_of(column.begin(), column.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    return " RETURNING " + (plain ? column : QuoteIdentifier(column));
}

std::string CDbDialect::LimitClause(int rows, int offset)
{
    std::string s = " LIMIT " + std::to_string(rows);
    if (offset > 0)
        s += " OFFSET " + std::to_string(offset);
    return s;
}

std::string CDbDialect::RefusedOuterComparison(const char* engine, const std::string& left, const char* op,
                                               const std::string& right, std::string* refusal)
{
    if (refusal)
        *refusal = std::string("The outer-join comparison ") + op + " of " + left + " and " + right +
                   " cannot run on " + engine + "; the query must join the table with a join restriction.";
    return {};
}

std::string CDbDialect::UnionIdListInsert(const std::string& target, const std::vector<int32_t>& ids)
{
    std::string line;
    for (size_t i = 0; i < ids.size(); ++i) {
        line += i == 0 ? "insert " + target + " " : " union all ";
        line += "select " + std::to_string(ids[i]);
    }
    return line;
}

std::string CDbDialect::ValuesIdListInsert(const std::string& target, const std::vector<int32_t>& ids)
{
    std::string line;
    for (size_t i = 0; i < ids.size(); ++i)
        line += (i == 0 ? "INSERT INTO " + target + " VALUES (" : "), (") + std::to_string(ids[i]);
    // Terminated: the engines need a separator between the statements of a batch.
    return ids.empty() ? line : line + ");";
}

bool CDbDialect::AlterTrigger(IDbStatements& db, const std::string& table, const std::string& trigger,
                              std::string* resume)
{
    if (!db.ExecuteNoRecords("ALTER TABLE " + table + " DISABLE TRIGGER " + trigger, nullptr))
        return false;
    if (resume)
        *resume = "ALTER TABLE " + table + " ENABLE TRIGGER " + trigger;
    return true;
}

std::string CDbDialect::OnConflictUpsert(const std::string& table, const std::vector<std::string>& columns,
                                         const std::vector<std::string>& keyColumns)
{
    std::string names, marks, keys, sets;
    for (const std::string& c : columns) {
        names += (names.empty() ? "" : ", ") + c;
        marks += marks.empty() ? "?" : ", ?";
        if (std::find(keyColumns.begin(), keyColumns.end(), c) == keyColumns.end())
            sets += (sets.empty() ? "" : ", ") + c + " = excluded." + c;
    }
    for (const std::string& k : keyColumns)
        keys += (keys.empty() ? "" : ", ") + k;
    std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    if (!keyColumns.empty())
        sql += " ON CONFLICT (" + keys + ") DO " + (sets.empty() ? std::string("NOTHING") : "UPDATE SET " + sets);
    return sql;
}
