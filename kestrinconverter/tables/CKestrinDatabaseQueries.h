#pragma once
// The open 7.0 database as the data sets see it: its connection and dialect, open while the
// database object is, the case's id and GUID, and new ids drawn through the table record sets'
// counters (the issues and issue links; the schema's other tables have no record set here).
// Progress of long work over the data sets goes to a callback the caller may give.
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"

#include <functional>

namespace KestrinConv {

class CKestrinDatabase;

class CKestrinDatabaseQueries : public CKestrinQueryDatabase {
public:
    using ProgressCallback = std::function<void(int32_t code, int32_t value, const std::string& text)>;

    explicit CKestrinDatabaseQueries(CKestrinDatabase& database) : m_database(database) {}

    std::shared_ptr<ado::Connection> GetConnection() const override;
    const CDbDialect& GetDialect() const override;
    int32_t GetOpenState() const override;
    uint32_t GetCaseId() const override;
    std::string GetCaseGuid() const override;
    bool HasIdAllocator() const override { return true; }
    bool AllocateId(int32_t tableId, uint32_t& id) override;
    void ReportProgress(int32_t code, int32_t value, const std::string& text) override;

    ProgressCallback Progress;

private:
    CKestrinDatabase& m_database;
};

} // namespace KestrinConv
