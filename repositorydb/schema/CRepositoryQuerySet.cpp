/*
 * Joins moving and loading: a move or find that succeeds in the base class goes on to
 * LoadCurrentRecord, which is skipped when the base call fails. False can therefore mean that
 * there is no such row or that the row did not load.
 */
#include "repositorydb/schema/CRepositoryQuerySet.h"

#include "repositorydb/schema/IRepositoryDB.h"

CRepositoryQuerySet::CRepositoryQuerySet(IRepositoryDB* database)
    : CCorvantisUpdateableQuerySet(database), m_pRepositoryDB(database)
{
}

bool CRepositoryQuerySet::MoveFirst()
{
    return CCorvantisUpdateableQuerySet::MoveFirst() && LoadCurrentRecord();
}

bool CRepositoryQuerySet::MoveLast()
{
    return CCorvantisUpdateableQuerySet::MoveLast() && LoadCurrentRecord();
}

bool CRepositoryQuerySet::MoveNext()
{
    return CCorvantisUpdateableQuerySet::MoveNext() && LoadCurrentRecord();
}

bool CRepositoryQuerySet::MovePrevious()
{
    return CCorvantisUpdateableQuerySet::MovePrevious() && LoadCurrentRecord();
}

bool CRepositoryQuerySet::Move(long rows)
{
    return CCorvantisUpdateableQuerySet::Move(rows) && LoadCurrentRecord();
}

bool CRepositoryQuerySet::MoveTo(long rowIndex)
{
    // The row already current (other than the first) is not read again.
    if (rowIndex != 0 && IsOpen() && rowIndex == GetCurrentRow())
        return true;
    return CCorvantisUpdateableQuerySet::MoveTo(rowIndex);
}

bool CRepositoryQuerySet::FindNum(int32_t fieldId, int32_t tableId, unsigned long value)
{
    return CCorvantisUpdateableQuerySet::FindNum(fieldId, tableId, value) && LoadCurrentRecord();
}

bool CRepositoryQuerySet::FindString(int32_t fieldId, int32_t tableId, const char* text, bool like)
{
    return CCorvantisUpdateableQuerySet::FindString(fieldId, tableId, text, like) && LoadCurrentRecord();
}

bool CRepositoryQuerySet::AddNew()
{
    if (!IsOpen())
        OpenForInsert();
    return CCorvantisUpdateableQuerySet::AddNew();
}

bool CRepositoryQuerySet::AddNewReadingId(int32_t tableId, int32_t& idMember)
{
    // The qualified name keeps the call out of a derived set's override, which would recurse
    // without end if it called this method itself.
    if (!CRepositoryQuerySet::AddNew())
        return false;
    // Field 0 of the table must be its identity column; it is read after the insert, once the
    // database has given the number.
    idMember = static_cast<int32_t>(GetFieldLong(tableId, 0));
    return true;
}

COleDateTime CRepositoryQuerySet::ReadDate(int32_t tableId, int32_t fieldId)
{
    COleDateTime date;
    // The result of GetFieldDate is not looked at, so the date starts out invalid and stays so
    // when the read sets nothing.
    date.SetStatus(COleDateTime::invalid);
    GetFieldDate(date, tableId, fieldId, false);
    return date;
}
