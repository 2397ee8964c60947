#pragma once
// The connection as a record set sees it: the statements that read and write its rows, the
// statement texts kept per connection, the tables' keys and the engine. Connection implements
// it; the record set holds its connection by this face, so the record set never includes the
// connection and the connection (whose Execute answers a record set) includes it.
#include "platform/ado/AdoEngine.h"
#include "platform/ado/AdoVariant.h"

#include <memory>
#include <string>
#include <vector>

namespace ado {

class IRecordsetConnection {
public:
    virtual ~IRecordsetConnection() = default;

    virtual bool IsOpen() const = 0;
    // The rows of a statement with values bound to its "?" markers: a source the engine reads on
    // demand, or null when the result holds them whole (IEngine::Query).
    virtual std::unique_ptr<RowSource> Query(const std::string& sql, const std::vector<Variant>& params,
                                             ResultSet& result, bool forwardOnly) = 0;
    // Runs one statement with values bound to its "?" markers.
    virtual ResultSet ExecuteWithParams(const std::string& sql, const std::vector<Variant>& params) = 0;
    // Runs one INSERT and reads back columns of the row it added into values
    // (IEngine::InsertRowInto).
    virtual void InsertRowInto(const std::string& insert, const BoundValues& params, const std::string& table,
                               const std::vector<std::string>& columns, std::vector<Variant>& values) = 0;
    // The INSERT text a record set composed for a key of its own, kept per connection; null when
    // none is kept.
    virtual const std::string* KeptInsert(const std::string& key) const = 0;
    virtual void KeepInsert(std::string key, std::string text) = 0;
    // The primary key columns of a table in key order.
    virtual const std::vector<std::string>& KeyColumns(const std::string& table) = 0;
    // The engine; raises when the connection is closed.
    virtual IEngine& Engine() = 0;
};

} // namespace ado
