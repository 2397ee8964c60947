#pragma once
// A query set that writes: new rows, changed rows and deletes through its record writer, the
// typed field setters with their conversions, and the string length rule.
#include "CorvantisDB/queryset/CCorvantisQuerySet.h"

class CInsertRecordWriter;

class CCorvantisUpdateableQuerySet : public CCorvantisQuerySet {
public:
    using CCorvantisQuerySet::CCorvantisQuerySet;

    // False when a value is refused or the row cannot be stored; a refused row is not kept
    // pending.
    bool Update() override;
    bool AddNew() override;
    bool DeleteCurrentRecord() override;
    int GetCursorType() override { return ado::adOpenKeyset; }
    int GetLockType() override { return ado::adLockOptimistic; }

    bool MakeNewRecord();
    // Stores the pending row; a row changed by someone else since it was read is logged and
    // counts as stored.
    bool SaveCurrentRecordset();

    bool SetFieldLong(long value, int32_t tableId, int32_t fieldId);
    bool SetLong(long value, int32_t tableId, int32_t fieldId) { return SetFieldLong(value, tableId, fieldId); }
    bool SetFieldInt64(int64_t value, int32_t tableId, int32_t fieldId);
    bool SetFieldFlag(int value, int32_t tableId, int32_t fieldId);
    bool SetFieldBool(bool value, int32_t tableId, int32_t fieldId);
    bool SetFieldLongOrNull(const long* value, int32_t tableId, int32_t fieldId);
    // NULL for a date that is not valid; with the flag the local time is written as UTC.
    bool SetFieldDate(const COleDateTime& date, int32_t tableId, int32_t fieldId, bool toUtc = false);
    bool SetFieldDecimal(DECIMAL value, int32_t tableId, int32_t fieldId);
    // A text longer than its column is cut to fit when TruncateStrings answers true, and
    // refused (false, nothing written) otherwise.
    bool SetFieldString(const CString& text, int32_t tableId, int32_t fieldId);
    bool SetFieldGuidString(const CString& text, int32_t tableId, int32_t fieldId);

    // From now on the set writes with composed INSERT, UPDATE and DELETE statements.
    void UseDirectSQLUpdates();
    // From now on the set, whose fields are all of one table, only adds rows: each by one INSERT
    // of the values its fields were given, its text composed once (see CInsertRecordWriter).
    // False, the writer unchanged, when the fields are of several tables or none.
    bool UseInsertOnlyWrites() { return UseInsertWriter(false) != nullptr; }
    // A new GUID in its 36-character text form, lower case, without braces.
    static void NewGuidString(CString& out);

protected:
    // Installs the insert writer (batched: rows without an identity gather until its Flush);
    // null when the fields are not all of one table.
    CInsertRecordWriter* UseInsertWriter(bool batched);

private:
    // Writes the set's values into the pending row and stores it; a value refused cancels the
    // row's edit, so that nothing of it is stored.
    bool WriteAndSave();
    // Writes the value fill gives the field at a position of the fields' list: in place where
    // the writer keeps the pending row's values (a row's values then travel to the statement
    // without being made and moved for each layer), else made and handed to TakeFieldVar.
    template <class Fill>
    bool WriteField(size_t position, int32_t tableId, int32_t fieldId, const Fill& fill)
    {
        if (m_bOpen && m_pRecordWriter && position < m_fields.size()) {
            try {
                if (_variant_t* slot = FieldSlot(position)) {
                    fill(*slot);
                    return true;
                }
            } catch (const ado::ComError& e) {
                LogWriteError(e);
                return false;
            }
        }
        _variant_t v;
        fill(v);
        return TakeFieldVar(std::move(v), tableId, fieldId);
    }
    template <class Fill>
    bool WriteField(int32_t tableId, int32_t fieldId, const Fill& fill)
    {
        return WriteField(FieldPosition(tableId, fieldId), tableId, fieldId, fill);
    }
};
