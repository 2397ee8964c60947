#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/CDirectSQLUpdateableRecordset.h"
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

bool CCorvantisUpdateableQuerySet::Update()
{
    return SetDataToRecordset() && SaveCurrentRecordset();
}

bool CCorvantisUpdateableQuerySet::AddNew()
{
    return MakeNewRecord() && SetDataToRecordset() && SaveCurrentRecordset();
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
    _variant_t v(static_cast<int32_t>(value));
    return SetFieldVar(v, tableId, fieldId);
}

bool CCorvantisUpdateableQuerySet::SetFieldInt64(int64_t value, int32_t tableId, int32_t fieldId)
{
    _variant_t v(value);
    return SetFieldVar(v, tableId, fieldId);
}

bool CCorvantisUpdateableQuerySet::SetFieldFlag(int value, int32_t tableId, int32_t fieldId)
{
    return SetFieldLong(value != 0 ? 1 : 0, tableId, fieldId);
}

bool CCorvantisUpdateableQuerySet::SetFieldBool(bool value, int32_t tableId, int32_t fieldId)
{
    _variant_t v(value);
    return SetFieldVar(v, tableId, fieldId);
}

bool CCorvantisUpdateableQuerySet::SetFieldLongOrNull(const long* value, int32_t tableId, int32_t fieldId)
{
    if (value)
        return SetFieldLong(*value, tableId, fieldId);
    _variant_t v = _variant_t::Null();
    return SetFieldVar(v, tableId, fieldId);
}

bool CCorvantisUpdateableQuerySet::SetFieldDate(const COleDateTime& date, int32_t tableId, int32_t fieldId, bool toUtc)
{
    _variant_t v = _variant_t::Null();
    if (date.GetStatus() == COleDateTime::valid) {
        COleDateTime written = date;
        if (toUtc && !OleDateLocalToUtc(date, written)) {
            CXLOG_REPORT(CXLOG_ERROR, "Could not convert the local time to UTC");
            return false;
        }
        v = _variant_t::Date(written.GetDate());
    }
    return SetFieldVar(v, tableId, fieldId);
}

bool CCorvantisUpdateableQuerySet::SetFieldDecimal(DECIMAL value, int32_t tableId, int32_t fieldId)
{
    _variant_t v = _variant_t::Decimal(DecimalToText(value));
    return SetFieldVar(v, tableId, fieldId);
}

bool CCorvantisUpdateableQuerySet::SetFieldString(const CString& text, int32_t tableId, int32_t fieldId)
{
    const std::string& written = text.str();
    const int size = GetFieldSize(tableId, fieldId);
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
        _variant_t v(cut);
        return SetFieldVar(v, tableId, fieldId);
    }
    _variant_t v(written);
    return SetFieldVar(v, tableId, fieldId);
}

bool CCorvantisUpdateableQuerySet::SetFieldGuidString(const CString& text, int32_t tableId, int32_t fieldId)
{
    CString guid = text;
    if (guid.IsEmpty() || guid.GetAt(guid.GetLength() - 1) != '}')
        guid += "}";
    if (guid.GetAt(0) != '{')
        guid = "{" + guid;
    return SetFieldString(guid, tableId, fieldId);
}

void CCorvantisUpdateableQuerySet::UseDirectSQLUpdates()
{
    if (dynamic_cast<CDirectSQLUpdateableRecordset*>(m_pRecordWriter.get()))
        return;
    m_pRecordWriter = std::make_unique<CDirectSQLUpdateableRecordset>(m_pDB);
}

void CCorvantisUpdateableQuerySet::NewGuidString(CString& out)
{
    GUID guid;
    CoCreateGuid(&guid);
    out = GuidText(guid, true).c_str();
}
