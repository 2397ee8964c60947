#include "CorvantisDB/QueryDialect.h"

namespace QueryDialect {

std::string TextEquals(const CDbDialect* dialect, const std::string& left, const std::string& literal)
{
    if (!dialect)
        return left + " = " + literal;
    return dialect->CaseBlindEquals(left, literal);
}

std::string Like(const CDbDialect* dialect, const std::string& left, const std::string& literal)
{
    // SQLite's LIKE already ignores case; PostgreSQL has ILIKE for it.
    if (dialect && dialect->IsPostgres())
        return left + " ILIKE " + literal;
    return left + " LIKE " + literal;
}

std::string BitFalse(const CDbDialect* dialect)
{
    return dialect ? dialect->BoolLiteral(false) : "0";
}

std::string BitClear(const CDbDialect* dialect, const std::string& column, int32_t number)
{
    const std::string n = std::to_string(number);
    if (!dialect)
        return "( ( ( (" + column + ") \\ " + n + " ) mod 2 ) = 0) ";
    // Both engines divide integers without a remainder and have % for the modulus.
    return "( ( ( (" + column + ") / " + n + " ) % 2 ) = 0) ";
}

std::string OuterComparison(const CDbDialect* dialect, const std::string& left, const char* op,
                            const std::string& right, std::string* refusal)
{
    if (!dialect)
        return left + " " + op + " " + right + " ";
    if (refusal)
        *refusal = std::string("The outer-join comparison ") + op + " of " + left + " and " + right +
                   " cannot run on " + (dialect->IsPostgres() ? "PostgreSQL" : "SQLite") +
                   "; the query must join the table with a join restriction.";
    return {};
}

std::string DateOnly(const CDbDialect* dialect, const std::string& expression)
{
    if (!dialect)
        return "DATEADD(dd, DATEDIFF(dd, 0, " + expression + "), 0)";
    if (dialect->IsPostgres())
        return "date_trunc('day', " + expression + ")";
    return "date(" + expression + ")";
}

bool WindowIsTop(const CDbDialect* dialect)
{
    return dialect == nullptr;
}

std::string WindowLimit(const CDbDialect* dialect, int32_t rows)
{
    return dialect ? dialect->Limit(rows) + " " : std::string();
}

} // namespace QueryDialect
