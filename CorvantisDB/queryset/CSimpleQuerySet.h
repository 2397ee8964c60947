#pragma once
// A query set over SQL text its caller writes in full: opens a record set over it, moves
// through the rows and reads and writes the columns of the current row by name (without regard
// to case, as PostgreSQL folds unquoted names).
#include "CorvantisDB/connection/CUpdateableRecordset.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/mfc/OleDateTimeZone.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCorvantisDB;

class CSimpleQuerySet {
public:
    CSimpleQuerySet(CCorvantisDB* connection, ado::CursorTypeEnum cursorType = ado::adOpenStatic,
                    ado::LockTypeEnum lockType = ado::adLockReadOnly);
    CSimpleQuerySet(const CSimpleQuerySet&) = delete;
    CSimpleQuerySet& operator=(const CSimpleQuerySet&) = delete;
    virtual ~CSimpleQuerySet();

    virtual bool Open(const CString& sql, CString& error);
    // The same with values bound to the text's "?" markers, in order.
    bool Open(const CString& sql, const std::vector<_variant_t>& params, CString& error);
    virtual bool Close();
    virtual bool MoveFirst();
    virtual bool MoveLast();
    virtual bool MoveNext();
    virtual bool MovePrevious();

    bool IsEOF();
    bool IsBOF();
    bool IsEmpty();
    bool IsOpen() const { return m_bOpen; }
    unsigned long GetRecordCount();
    _ConnectionPtr GetConnection() const;

    // Readers of the current row; "empty" is an empty or NULL value.
    // The value of the current row's column of that name, read in place (valid until the set
    // moves or changes); null when there is no current row or no such column.
    const _variant_t* FieldValue(const char* name) { return ValueOf(name); }
    // The position of the open result's column of that name, without regard to case; -1 when
    // the result has none or the set is not open.
    long ColumnIndex(const char* column);
    // The value at that position in the current row, in place (valid until the set moves);
    // null without a current row or such a column.
    const _variant_t* ValueAt(long index);
    bool GetFieldVar(_variant_t& out, const char* name);
    long GetFieldLong(const char* name);
    long GetFieldInt(const char* name) { return GetFieldLong(name); }
    // 0 read failure, 2 empty (out unchanged), 1 set.
    int GetFieldLongOut(long& out, const char* name);
    bool GetFieldValue(long& out, const char* name);
    bool GetFieldValue(unsigned long& out, const char* name);
    int64_t GetFieldInt64(const char* name);
    // 0 read failure, 2 empty (out unchanged), 1 set to the value as text.
    int GetFieldString(CString& out, const char* name);
    bool GetFieldBool(bool& out, const char* name);
    // 0 read failure (out unchanged), 2 empty (out invalid), 1 read.
    int GetFieldDate(COleDateTime& out, const char* name, bool fromUtc = false);
    // A copy of a byte-array value in a new buffer (new[]) that the caller deletes.
    bool GetFieldBinary(void*& data, int& length, const char* name);

    // Writers of the current row; saving the row is left to the record set's owner.
    bool SetFieldVar(const _variant_t& value, const char* name);
    bool SetFieldLong(long value, const char* name);
    bool SetFieldString(const CString& value, const char* name);
    bool SetFieldLongOrNull(const long* value, const char* name);

protected:
    void ClearErrors() const;
    // The value of the current row's column of that name, read in place (valid until the set
    // moves or changes); null when there is no current row or no such column.
    const _variant_t* ValueOf(const char* name);
    // The field of that name. Positions are resolved once per statement and name (Open and Close
    // forget them): the readers of a row ask for the same names in the same order, row after row.
    ado::Field& FieldNamed(const char* name);

    _RecordsetPtr m_pRecordset;
    std::unique_ptr<IUpdateableRecordset> m_pRecordWriter;
    CCorvantisDB* m_pConnection;
    ado::CursorTypeEnum m_cursorType;
    ado::LockTypeEnum m_lockType;
    bool m_bOpen = false;

private:
    struct SResolvedField {
        std::string name;
        long index;
    };
    // FieldNamed for a name that is not the next one: a position found before, or found now.
    ado::Field& ResolveField(const char* wanted);

    std::vector<SResolvedField> m_resolved;
    size_t m_nNextResolved = 0;
};
