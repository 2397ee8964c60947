/*
 * Answers queries about the database behind m_database by passing them on: its connection, SQL
 * dialect, current case and project GUID, along with new ids and progress reports.
 */
#include "kestrinconverter/tables/CKestrinDatabaseQueries.h"

#include "kestrinconverter/tables/CKestrinDatabase.h"

namespace KestrinConv {

// Null while the database is closed, so callers must test the result.
std::shared_ptr<ado::Connection> CKestrinDatabaseQueries::GetConnection() const
{
    return m_database.IsOpen() ? m_database.GetConnection().GetAdoConnection() : nullptr;
}

const CDbDialect& CKestrinDatabaseQueries::GetDialect() const
{
    return m_database.GetConnection().GetDialect();
}

// Gives 1 only when the database is open and also has an ADO connection, otherwise 0.
int32_t CKestrinDatabaseQueries::GetOpenState() const
{
    return m_database.IsOpen() && m_database.GetConnection().GetAdoConnection() ? 1 : 0;
}

uint32_t CKestrinDatabaseQueries::GetCaseId() const
{
    return m_database.GetCurrentCaseId();
}

std::string CKestrinDatabaseQueries::GetCaseGuid() const
{
    return m_database.GetProjectGuid();
}

bool CKestrinDatabaseQueries::AllocateId(int32_t tableId, uint32_t& id)
{
    // Schema table 6 is IssueCX, 7 IssuesListCX.
    CKestrinTable* table = tableId == 6   ? m_database.GetTable(CKestrinDatabase::eIssue)
                           : tableId == 7 ? m_database.GetTable(CKestrinDatabase::eIssuesList)
                                          : nullptr;
    // Any table id but 6 and 7 leaves table null and answers false. The id is allocated for the
    // case that is current at the time of the call.
    return m_database.IsOpen() && table && table->AllocateId(m_database.GetCurrentCaseId(), id);
}

void CKestrinDatabaseQueries::ReportProgress(int32_t code, int32_t value, const std::string& text)
{
    // Without a Progress handler the report is dropped.
    if (Progress)
        Progress(code, value, text);
}

} // namespace KestrinConv
