/*
 * Sends edits, new rows and deletions through the ADO record set, with Guarded turning a raised
 * error into false and CancelEdit dropping the pending edit when filling or sending a row fails.
 */
#include "kestrinconverter/tables/CConverterUpdateableQuerySet.h"

namespace KestrinConv {

bool CConverterUpdateableQuerySet::Update()
{
    return IsOpen() && Guarded([&] { GetRecordset()->Update(); });
}

bool CConverterUpdateableQuerySet::AddNew()
{
    return IsOpen() && Guarded([&] { GetRecordset()->AddNew(); });
}

bool CConverterUpdateableQuerySet::UpdateRecord()
{
    if (!IsOpen())
        return false;
    if (WriteRecord() && Update())
        return true;
    CancelEdit();
    return false;
}

bool CConverterUpdateableQuerySet::InsertRecord()
{
    // BeforeInsert comes ahead of AddNew, so a refusal there leaves no pending row to cancel.
    if (!IsOpen() || !BeforeInsert() || !AddNew())
        return false;
    if (WriteRecord() && Update())
        return true;
    CancelEdit();
    return false;
}

void CConverterUpdateableQuerySet::CancelEdit()
{
    Guarded([&] { GetRecordset()->CancelUpdate(); });
}

bool CConverterUpdateableQuerySet::DeleteRecord()
{
    return IsOpen() && Guarded([&] { GetRecordset()->Delete(); });
}

} // namespace KestrinConv
