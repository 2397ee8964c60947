#pragma once
// The DDL of PostgreSQL databases ("SQL Server" connections).
#include "CorvantisDB/schema/IDdlRenderer.h"

class PgDdlRenderer : public IDdlRenderer {
public:
    std::string Name(const std::string& name) const override;
    std::string CreateTable(const CCXTableProps& props, const std::vector<std::string>& extraConstraints) const override;
    std::string ColumnDeclaration(const SColumnDesc& column, bool soleIdentityKey) const override;
    std::string DropObject(int kind, const std::string& name, const std::string& table) const override;
    std::string TableExistsQuery() const override;
    std::string IndexExistsQuery() const override;
    std::string TableCountQuery() const override;
    std::string ColumnExistsQuery() const override;
    bool SetTextColumnSize(IDbStatements& db, const std::string& table, const std::string& column, int size,
                           std::string& error) const override;
    using IDdlRenderer::CreateTable;

    // The parts of a column's declaration, for changing a column in place: its type, its
    // default expression (empty for none) and its size check (" CHECK (…)", empty for none).
    std::string ColumnType(const SColumnDesc& column) const;
    std::string ColumnDefault(const SColumnDesc& column) const;
    std::string SizeCheck(const SColumnDesc& column) const;
};

// A name as the server keeps it: a plain name (ASCII letters, digits and underscores, not
// starting with a digit) folded to lower case as the bare names of composed statements are,
// any other exactly as given; cut to 63 bytes on a character boundary, as the server cuts it.
std::string PgFoldedName(std::string name);
