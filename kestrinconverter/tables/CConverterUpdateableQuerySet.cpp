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
    return IsOpen() && WriteRecord() && Update();
}

bool CConverterUpdateableQuerySet::InsertRecord()
{
    return IsOpen() && BeforeInsert() && AddNew() && WriteRecord() && Update();
}

bool CConverterUpdateableQuerySet::DeleteRecord()
{
    return IsOpen() && Guarded([&] { GetRecordset()->Delete(); });
}

} // namespace KestrinConv
