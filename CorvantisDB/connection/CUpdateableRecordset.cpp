/*
 * Writes and reads fields of an ADO record set. Every access goes through Rs(), so a null record
 * set raises a COM error instead of being dereferenced.
 */
#include "CorvantisDB/connection/CUpdateableRecordset.h"

ado::Recordset& CUpdateableRecordset::Rs()
{
    if (!m_recordset)
        throw ado::ComError(E_POINTER, "Invalid pointer");
    return *m_recordset;
}

void CUpdateableRecordset::SetFieldValue(unsigned long, unsigned long, const _variant_t& column,
                                         const _variant_t& value)
{
    ado::Fields& fields = Rs().GetFields();
    // A string column is looked up by name; any other type is converted to an index.
    ado::Field& field = column.vt() == ado::VT_BSTR ? fields.GetItem(column.Text()) : fields.GetItem(column.ToLong());
    field.PutValue(value);
}

_variant_t* CUpdateableRecordset::PendingValue(int index)
{
    // FieldAt raises for an index out of range as GetItem does; PendingValue checks the set is
    // open.
    return &Rs().FieldAt(static_cast<size_t>(static_cast<long>(index))).PendingValue();
}

long CUpdateableRecordset::GetNewRecordId()
{
    // This reads the current row, so it must be called before the record set moves off the new
    // record.
    const _variant_t v = Rs().GetFields().GetItem(0L).GetValue();
    return v.vt() == ado::VT_I4 ? v.ToLong() : -1;
}
