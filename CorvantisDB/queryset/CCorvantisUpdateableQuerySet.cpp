/*
 * Writes a query set's rows through the record writer in m_pRecordWriter. A save has
 * SetDataToRecordset put the values into the pending row and then has the writer store it, and
 * AddNew differs from Update only in beginning a new row first. The typed setters shape one value
 * as a variant and pass it to WriteField, which addresses a field by its position in m_fields. ADO
 * errors from the writer's row calls are logged and answered as false. Choose the writer before
 * beginning a row, because nothing pending is carried over when it is replaced.
 */
#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/CDirectSQLUpdateableRecordset.h"
#include "CorvantisDB/connection/CInsertRecordWriter.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "fileutil/text/GuidText.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/Guid.h"
#include "platform/win/Utf8.h"

#include <cstdio>
#include <cstring>

bool CCorvantisUpdateableQuerySet::MakeNewRecord()
{
    if (!m_bOpen || !m_pRecordWriter)
        return false;
    try {
        m_pRecordWriter->AddNew();
        return true;
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        return false;
    }
}

bool CCorvantisUpdateableQuerySet::SaveCurrentRecordset()
{
    if (!m_bOpen || !m_pRecordWriter)
        return false;
    try {
        m_pRecordWriter->Update();
        return true;
    } catch (const ado::ComError& e) {
        // The cancel comes before the cause is looked at, so that whatever went wrong the failed
        // edit does not stay pending. It has its own try because a second error here must not
        // escape: the first one, e, still decides what is logged below.
        try {
            m_pRecordWriter->CancelUpdate();
        } catch (const ado::ComError& cancel) {
            CXLOG_REPORT(CXLOG_ERROR, cancel.Description());
        }
        if (e.Error() == ado::DB_E_ROWCONFLICT) {
            // Another user changed the row since it was read: the change was cancelled, so the
            // caller must hear that nothing was saved.
            CXLOG_REPORT(CXLOG_WARN, "Concurrency error '" + e.Description() + "': the change was not saved.");
            ClearConnectionErrors();
            return false;
        }
        LogAdoError(CXLOG_ERROR, e);
        return false;
    }
}

bool CCorvantisUpdateableQuerySet::WriteAndSave()
{
    if (SetDataToRecordset())
        return SaveCurrentRecordset();
    // A value was refused: the values written before it must not be saved later, by the next
    // AddNew or a move, as a row of their own.
    if (m_pRecordWriter) {
        try {
            m_pRecordWriter->CancelUpdate();
        } catch (const ado::ComError& e) {
            LogAdoError(CXLOG_ERROR, e);
        }
    }
    return false;
}

bool CCorvantisUpdateableQuerySet::Update()
{
    return WriteAndSave();
}

bool CCorvantisUpdateableQuerySet::AddNew()
{
    // WriteAndSave may run only once the new row has been begun, because it is the same call by
    // which Update changes the current row. The short-circuit keeps that order.
    return MakeNewRecord() && WriteAndSave();
}

bool CCorvantisUpdateableQuerySet::DeleteCurrentRecord()
{
    if (!m_bOpen || !m_pRecordWriter)
        return false;
    try {
        m_pRecordWriter->Delete();
        return true;
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        return false;
    }
}

bool CCorvantisUpdateableQuerySet::SetFieldLong(long value, int32_t tableId, int32_t fieldId)
{
    // The column value is a 32-bit integer even where long has 64 bits; wider numbers go through
    // SetFieldInt64.
    return WriteField(tableId, fieldId, [&](_variant_t& v) { v.SetInt32(static_cast<int32_t>(value)); });
}

bool CCorvantisUpdateableQuerySet::SetFieldInt64(int64_t value, int32_t tableId, int32_t fieldId)
{
    return WriteField(tableId, fieldId, [&](_variant_t& v) { v.SetInt64(value); });
}

bool CCorvantisUpdateableQuerySet::SetFieldFlag(int value, int32_t tableId, int32_t fieldId)
{
    // Any nonzero value is stored as 1, so 5 and -1 both give 1. The column is written as a
    // number, unlike SetFieldBool, which writes a boolean variant.
    return SetFieldLong(value != 0 ? 1 : 0, tableId, fieldId);
}

bool CCorvantisUpdateableQuerySet::SetFieldBool(bool value, int32_t tableId, int32_t fieldId)
{
    return WriteField(tableId, fieldId, [&](_variant_t& v) { v.SetBool(value); });
}

bool CCorvantisUpdateableQuerySet::SetFieldLongOrNull(const long* value, int32_t tableId, int32_t fieldId)
{
    if (value)
        return SetFieldLong(*value, tableId, fieldId);
    return WriteField(tableId, fieldId, [](_variant_t& v) { v.SetNull(); });
}

bool CCorvantisUpdateableQuerySet::SetFieldDate(const COleDateTime& date, int32_t tableId, int32_t fieldId, bool toUtc)
{
    // A date without a valid status is stored as NULL and can still succeed, whereas a failed UTC
    // conversion below returns false with nothing written. Callers that need a date must check it
    // first.
    if (date.GetStatus() != COleDateTime::valid)
        return WriteField(tableId, fieldId, [](_variant_t& v) { v.SetNull(); });
    COleDateTime written = date;
    if (toUtc && !OleDateLocalToUtc(date, written)) {
        CXLOG_REPORT(CXLOG_ERROR, "Could not convert the local time to UTC");
        return false;
    }
    return WriteField(tableId, fieldId, [&](_variant_t& v) { v.SetDate(written.GetDate()); });
}

bool CCorvantisUpdateableQuerySet::SetFieldDecimal(DECIMAL value, int32_t tableId, int32_t fieldId)
{
    // The decimal travels as text and not through a double, which could not hold every decimal
    // fraction exactly.
    return WriteField(tableId, fieldId, [&](_variant_t& v) { v = _variant_t::Decimal(DecimalToText(value)); });
}

bool CCorvantisUpdateableQuerySet::SetFieldString(const CString& text, int32_t tableId, int32_t fieldId)
{
    const std::string& written = text.str();
    // The position is looked up once and serves both the size check and the write.
    const size_t at = FieldPosition(tableId, fieldId);
    const int size = FieldSizeAt(at, tableId, fieldId);
    // A text has at least as many bytes as characters: one of no more bytes than the column
    // holds characters fits without counting.
    if (size > 0 && written.size() > static_cast<size_t>(size) && Utf8Length(written) > static_cast<size_t>(size)) {
        const std::string cut = Utf8Left(written, static_cast<size_t>(size));
        if (!TruncateStrings()) {
            // Writing it would fail at the engine or lose the end of the text unnoticed.
            if (CXLogEnabled(CXLOG_ERROR)) {
                CString message;
                message.Format("DB String Length Violation. String field table %d field %d is longer than %d "
                               "characters: '%s'.",
                               tableId, fieldId, size, written.c_str());
                CXLOG_REPORT(CXLOG_ERROR, message.str());
            }
            return false;
        }
        CXLogPPWarnF("DB String Length Violation. Truncating string field table %d field %d from '%s' to '%s'.",
                     tableId, fieldId, written.c_str(), cut.c_str());
        return WriteField(at, tableId, fieldId,
                          [&](_variant_t& v) { v.SetText(ado::VT_BSTR, cut.data(), cut.size()); });
    }
    return WriteField(at, tableId, fieldId,
                      [&](_variant_t& v) { v.SetText(ado::VT_BSTR, written.data(), written.size()); });
}

bool CCorvantisUpdateableQuerySet::SetFieldGuidString(const CString& text, int32_t tableId, int32_t fieldId)
{
    CString guid = text;
    // The empty test must come first, since GetAt would otherwise be asked for position -1. Braces
    // are added only where absent, so a GUID with one, both or neither ends up with both. Empty
    // text becomes "{}", not NULL.
    if (guid.IsEmpty() || guid.GetAt(guid.GetLength() - 1) != '}')
        guid += "}";
    if (guid.GetAt(0) != '{')
        guid = "{" + guid;
    return SetFieldString(guid, tableId, fieldId);
}

void CCorvantisUpdateableQuerySet::UseDirectSQLUpdates()
{
    // A direct SQL writer already in place is kept, together with its state, so repeated calls
    // change nothing. Any other writer, the insert writer included, is replaced.
    if (dynamic_cast<CDirectSQLUpdateableRecordset*>(m_pRecordWriter.get()))
        return;
    m_pRecordWriter = std::make_unique<CDirectSQLUpdateableRecordset>(m_pDB);
}

CInsertRecordWriter* CCorvantisUpdateableQuerySet::UseInsertWriter(bool batched)
{
    if (!m_pDB || m_fields.empty())
        return nullptr;
    // The first field sets the table, and every other field must belong to it, because one INSERT
    // names one table. The early returns come before m_pRecordWriter is touched, so a refusal
    // leaves the old writer in place.
    const int32_t table = m_fields.front().m_nTableId;
    std::vector<std::string> columns;
    int identity = -1;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].m_nTableId != table)
            return nullptr;
        columns.push_back(m_pDB->GetFieldName(table, m_fields[i].m_nFieldId));
        // The index of the identity column within columns, which has the order of m_fields; -1
        // means there is none. If the identity is the third field, identity is 2.
        if (m_pDB->GetFieldKind(table, m_fields[i].m_nFieldId) == DBF_IDENTITY)
            identity = static_cast<int>(i);
    }
    auto writer =
        std::make_unique<CInsertRecordWriter>(m_pDB, m_pDB->GetTableName(table), std::move(columns), identity, batched,
                                              m_pRecordset);
    // The raw pointer is taken before the move empties writer. The set keeps ownership, so the
    // pointer holds only until another writer is installed.
    CInsertRecordWriter* installed = writer.get();
    m_pRecordWriter = std::move(writer);
    return installed;
}

void CCorvantisUpdateableQuerySet::NewGuidString(CString& out)
{
    GUID guid;
    CoCreateGuid(&guid);
    // The text has no braces; SetFieldGuidString adds them when it is stored that way.
    out = GuidText(guid, true).c_str();
}
