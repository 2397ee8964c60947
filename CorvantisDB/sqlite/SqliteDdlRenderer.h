#pragma once
// The DDL of SQLite files (Jet, SQL Server Compact and the embedded server's databases).
#include "CorvantisDB/schema/IDdlRenderer.h"

class SqliteDdlRenderer : public IDdlRenderer {
public:
    std::string Name(const std::string& name) const override;
    std::string CreateTable(const CCXTableProps& props, const std::vector<std::string>& extraConstraints) const override;
    std::string ColumnDeclaration(const SColumnDesc& column, bool soleIdentityKey) const override;
    std::string DropObject(int kind, const std::string& name, const std::string& table) const override;
    std::string TableExistsQuery() const override;
    std::string IndexExistsQuery() const override;
    std::string TableCountQuery() const override;
    std::string ColumnExistsQuery() const override;
    std::string CommitsWithoutWaitingStatement() const override { return "PRAGMA synchronous = OFF"; }
    // SQLite's own setting in a rollback journal, which the engine's connections keep.
    std::string CommitsWaitingStatement() const override { return "PRAGMA synchronous = FULL"; }
    bool SetTextColumnSize(IDbStatements& db, const std::string& table, const std::string& column, int size,
                           std::string& error) const override;
    using IDdlRenderer::CreateTable;
};
