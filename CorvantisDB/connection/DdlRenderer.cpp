/*
 * Builds CREATE TABLE statements from table descriptions, leaving names and column declarations to
 * the concrete renderer. JoinedCreateTable puts columns first, then the primary key, then the
 * extra constraints, all in one comma-separated list.
 */
#include "CorvantisDB/schema/IDdlRenderer.h"

#include "CorvantisDB/schema/DB_SCHEMA.h"

std::string IDdlRenderer::CreateTable(const DB_TABLE& table, const std::vector<std::string>& extraConstraints) const
{
    return CreateTable(TablePropsOf(table, eSqlServer), extraConstraints);
}

std::string IDdlRenderer::JoinedCreateTable(const CCXTableProps& props, const std::vector<std::string>& extraConstraints,
                                            const SColumnDesc* keyedIdentity) const
{
    // The empty text tells the caller there is no statement to run.
    if (props.GetColumns().empty())
        return {};
    std::string sql = "CREATE TABLE " + Name(props.GetTableName()) + " (";
    bool first = true;
    for (const SColumnDesc& c : props.GetColumns()) {
        // The identity column is recognised by address, so keyedIdentity must point into
        // props.GetColumns(); a copy of the column would never match.
        sql += (first ? "" : ", ") + Name(c.name) + " " + ColumnDeclaration(c, &c == keyedIdentity);
        first = false;
    }
    const std::vector<std::string>& key = props.GetPrimaryKeyColumns();
    // With a keyed identity the column's own declaration is told of the key, and a table can have
    // only one primary key.
    if (!keyedIdentity && !key.empty()) {
        sql += ", CONSTRAINT " + Name(props.GetPrimaryKeyName()) + " PRIMARY KEY (";
        for (size_t i = 0; i < key.size(); ++i)
            sql += (i ? ", " : "") + Name(key[i]);
        sql += ")";
    }
    for (const std::string& extra : extraConstraints)
        sql += ", " + extra;
    return sql + ")";
}
