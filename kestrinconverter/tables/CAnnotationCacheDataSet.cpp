/*
 * Reads the two cache texts of annotation rows into unpacked lists and writes them back packed.
 * The three constructors share AddCacheBase, which chooses the fields, the key and the case, and
 * two of them then narrow the rows further. LoadRow and WriteRecord convert between the row's
 * fields and Record.
 */
#include "kestrinconverter/tables/CAnnotationCacheDataSet.h"

#include "kestrinconverter/tables/CQueryCondition.h"

namespace KestrinConv {

namespace {
void AddCacheBase(CAnnotationCacheDataSet& set)
{
    using S = CAnnotationCacheDataSet;
    // LoadRow and WriteRecord use these fields, so one added there belongs in this list too.
    for (int field : {S::kCaseField, S::kIdField, S::kNamesField, S::kNumbersField})
        set.AddField(S::kTable, field);
    set.KeyFieldId = S::kIdField;
    set.KeyTableId = S::kTable;
    CQueryCondition some(S::kTable, S::kIdField, 0, CQueryCondition::kNotEqual);
    CQueryCondition ofCase(S::kTable, S::kCaseField, static_cast<int32_t>(set.GetCaseId()), CQueryCondition::kEqual);
    set.AddModifier(&some);
    set.AddModifier(&ofCase);
}
} // namespace

CAnnotationCacheDataSet::CAnnotationCacheDataSet(CKestrinQueryDatabase* db) : CKestrinAdoRecordset(db, 1)
{
    AddCacheBase(*this);
}

CAnnotationCacheDataSet::CAnnotationCacheDataSet(CKestrinQueryDatabase* db, uint32_t annotationId)
    : CKestrinAdoRecordset(db, 1)
{
    AddCacheBase(*this);
    CQueryCondition one(kTable, kIdField, static_cast<int32_t>(annotationId), CQueryCondition::kEqual);
    AddModifier(&one);
}

CAnnotationCacheDataSet::CAnnotationCacheDataSet(CKestrinQueryDatabase* db, const std::vector<int32_t>& annotationIds)
    : CKestrinAdoRecordset(db, 1)
{
    AddCacheBase(*this);
    RestrictToList(kTable, kIdField, annotationIds);
}

bool CAnnotationCacheDataSet::LoadRow()
{
    // Both ids are needed: WriteRecord stores the data set's RowId, while the issue refresh looks
    // up issues by the record's.
    Record.RowId = RowId = GetFieldLong(kTable, kIdField);
    Record.Unpack(GetFieldString(kTable, kNamesField), GetFieldString(kTable, kNumbersField));
    SetRecord(&Record);
    return true;
}

bool CAnnotationCacheDataSet::WriteRecord()
{
    std::string names, numbers;
    // Names "Alpha" and "Beta" with values 255 and 128 become "Alpha#|$Beta#|$" and
    // "255#|$128#|$".
    Record.Pack(names, numbers);
    return SetFieldULong(GetCaseId(), kTable, kCaseField) && SetFieldULong(RowId, kTable, kIdField) &&
           SetFieldString(names, kTable, kNamesField) && SetFieldString(numbers, kTable, kNumbersField);
}

} // namespace KestrinConv
