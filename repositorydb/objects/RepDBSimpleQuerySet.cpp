/*
 * Turns values into SQL text and back, sorts foreign exceptions into repository ones, and runs
 * statements on the connection that the shared database object holds at that moment. An open or
 * execute takes the database lock, lets Rebind follow a replaced repository database, and only
 * then runs its text. A reader such as ReadRows already holds that lock when it opens the set, so
 * the same thread must be able to take it again. Rows are then read by column name or by position,
 * with result codes that tell a missing column from an empty value.
 */
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

#include "CorvantisDB/queryset/CCorvantisQuerySet.h"
#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbException.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <strings.h>

using QVFC::LDate;
using QVFC::LIdent;
using QVFC::LString;

namespace {
#define REPDB_LOG_FAILURE(text) \
    CXLogPPErrorF("%s\t%s(%d) : %s", (text), "RepDBSimpleQuerySet.cpp", __LINE__, __PRETTY_FUNCTION__)

int Part(const LString& text, size_t at, size_t count)
{
    // Reading stops at the first non-digit, so "1x" gives 1 and "ab" gives 0. The start must lie
    // within the text, or substr throws; ParseSqlDate checks the length before each call.
    return std::atoi(text.substr(at, count).c_str());
}

// The calendar fields of a text "yyyy-mm-dd hh:mm:ss" whose every field is in its range (years
// 1000 to 9999), which the date's reading through the OLE form gives back unchanged; false for
// any other text, which takes that reading.
bool PlainDateFields(const std::string& text, int fields[6])
{
    // The length is tested first: the separator tests and the digit loop index the text without
    // further checks.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return false;
    static constexpr int kStart[] = {0, 5, 8, 11, 14, 17}, kWidth[] = {4, 2, 2, 2, 2, 2};
    for (int f = 0; f < 6; ++f) {
        int value = 0;
        for (int i = 0; i < kWidth[f]; ++i) {
            const char c = text[static_cast<size_t>(kStart[f] + i)];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        fields[f] = value;
    }
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = fields[0], month = fields[1], day = fields[2];
    // Only digits get this far, so no field is negative and the time fields need an upper bound
    // alone; month and day also have to refuse "00".
    if (year < 1000 || month < 1 || month > 12 || day < 1 || fields[3] > 23 || fields[4] > 59 || fields[5] > 59)
        return false;
    // A century year is a leap year only when 400 divides it: 29 February passes for 2000 and 2024
    // but not for 1900.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return day <= kMonthDays[month - 1] || (month == 2 && day == 29 && leap);
}
} // namespace

// ---- values into SQL text ----

CString SqlText(const LIdent& ident)
{
    const uint32_t number = ident.GetLength() >= 4 ? ident.ToULong() : 0;
    CString text;
    text.Format("%d", static_cast<int32_t>(number));
    return text;
}

CString SqlHexText(const LIdent& ident)
{
    if (ident.IsEmpty())
        return CString("''");
    LString hex = ident.ToHexString();
    hex.MakeUpper();
    CString text;
    text.Format("'%s'", hex.c_str());
    return text;
}

CString SqlText(int number)
{
    CString text;
    text.Format("%d", number);
    return text;
}

CString SqlText(unsigned long number)
{
    // Where unsigned long has 64 bits, the upper half is dropped before the sign is applied:
    // 4294967297 prints as 1.
    return SqlText(static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(number))));
}

CString SqlText(const LDate& date)
{
    // The apostrophes are part of the format, so the caller adds none around the result.
    return CString(static_cast<const std::string&>(date.Format("'%Y-%m-%d %H:%M:%S'")));
}

// ---- values from SQL ----

LDate ParseSqlDate(const LString& text)
{
    const size_t n = text.size();
    // A part is read only when the text reaches its last character: "2024-05" has 7 characters, so
    // the month is read as 5 while the day stays 1 and the time 00:00:00.
    const int year = n > 3 ? Part(text, 0, 4) : 1900;
    const int month = n > 6 ? Part(text, 5, 2) : 1;
    const int day = n > 9 ? Part(text, 8, 2) : 1;
    const int hour = n > 12 ? Part(text, 11, 2) : 0;
    const int minute = n > 15 ? Part(text, 14, 2) : 0;
    const int second = n >= 19 ? Part(text, 17, 2) : 0;
    // Years count from 1900 and months from 0 here: May 2024 goes in as 124 and 4.
    return LDate(year - 1900, month - 1, day, hour, minute, second, -1);
}

LDate LDateFromOleDate(const COleDateTime& date)
{
    // One breakdown for all six fields (each getter breaks the value down afresh).
    SYSTEMTIME st {};
    // The year and month carry the same offsets as in the normal case, so that -1 is the calendar
    // value and not the shifted one.
    if (!date.GetAsSystemTime(st))
        return LDate(-1 - 1900, -1 - 1, -1, -1, -1, -1, -1);
    return LDate(st.wYear - 1900, st.wMonth - 1, st.wDay, st.wHour, st.wMinute, st.wSecond, -1);
}

bool CStringDiffers(const CString& a, const CString* b)
{
    // A null b counts as different, even from an empty a.
    return !b || a.str() != b->str();
}

// ---- exceptions ----

void ConvertCXException(const char* origin, const CCXException& e)
{
    QVDB::ThrowSystemEx(origin, 1, e.Kind(), e.Text().c_str());
}

void ConvertMfcException(const char* origin, const std::exception& e)
{
    // Only the first 2048 bytes of a longer message go into the repository exception.
    const std::string message = std::string(e.what()).substr(0, 2048);
    QVDB::ThrowSystemEx(origin, 0, 0, message.c_str());
}

void ConvertCurrentException(const char* origin)
{
    // The repository exception is not a standard exception: it is caught first all the same,
    // so that it can never be mistaken for a foreign one.
    try {
        // Throws the exception now being handled once more, so that the clauses below can sort it
        // by type. With none being handled, a bare throw ends the program through std::terminate.
        throw;
    } catch (const QVDB::Exception&) {
        throw;
    } catch (const CCXException& e) {
        ConvertCXException(origin, e);
    } catch (const std::exception& e) {
        ConvertMfcException(origin, e);
    } catch (...) {
        QVDB::ThrowUnknownEx(origin);
    }
}

void ConvertCurrentExceptionToUnknown(const char* origin)
{
    // Unlike in ConvertCurrentException, the message of a CCXException or a standard exception is
    // not carried over; the new exception gets the origin alone.
    try {
        throw;
    } catch (const QVDB::Exception&) {
        throw;
    } catch (...) {
        QVDB::ThrowUnknownEx(origin);
    }
}

// ---- names ----

std::string NulInNameText(const char* what, const std::string& name)
{
    // The search covers the string's whole length, where a C-string search would stop at the very
    // character looked for.
    if (name.find('\0') == std::string::npos)
        return {};
    // The NUL is written as a backslash and a zero because the finished text is handed on through
    // c_str(), which would otherwise cut it off inside the name.
    std::string shown;
    for (char c : name)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return std::string("The ") + what + " \"" + shown +
           "\" holds a NUL character, which no name in the repository can hold.";
}

void RefuseNulInName(const char* origin, const char* what, const std::string& name)
{
    const std::string text = NulInNameText(what, name);
    if (!text.empty())
        QVDB::ThrowApplEx(origin, QVDB::kNulInName, 0, text.c_str());
}

bool NameHoldsNoNul(const char* what, const std::string& name)
{
    const std::string text = NulInNameText(what, name);
    if (text.empty())
        return true;
    // The text goes in as an argument and not as the format, since a name may contain percent
    // signs.
    CXLogPPErrorF("%s", text.c_str());
    return false;
}

void ThrowUnreadList(const char* origin)
{
    QVDB::ThrowSystemEx(origin, 0, 0, "The list could not be read from the repository.");
}

// ---- the query set ----

CRepDBSimpleQuerySet::CRepDBSimpleQuerySet(const QVFC::TPtr<NGDB::IDatabase>& database, ado::CursorTypeEnum cursorType,
                                           ado::LockTypeEnum lockType)
    : CSimpleQuerySet(database ? database->GetRepositoryDB() : nullptr, cursorType, lockType), DBImpl(database)
{
}

CRepositoryDB* CRepDBSimpleQuerySet::GetRepositoryDB() const
{
    return m_pDatabase ? m_pDatabase->GetRepositoryDB() : nullptr;
}

QVFC::LMutex* CRepDBSimpleQuerySet::GetDatabaseLock() const
{
    return m_pDatabase ? m_pDatabase->GetLock() : nullptr;
}

// Call it with the database lock held, before the connection is used. While the repository
// database is the same object, an open set stays as it is.
void CRepDBSimpleQuerySet::Rebind()
{
    CRepositoryDB* current = GetRepositoryDB();
    if (current == m_pConnection)
        return;
    // The open rows belong to the former connection, so they are closed before the pointer moves
    // on.
    if (IsOpen())
        Close();
    m_pConnection = current;
}

bool CRepDBSimpleQuerySet::Close()
{
    // The opens and Rebind reach this line with the lock already held by their own thread.
    QVFC::LScopedLock lock(GetDatabaseLock());
    return CSimpleQuerySet::Close();
}

bool CRepDBSimpleQuerySet::DoOpen(const CString& sql)
{
    QVFC::LScopedLock lock(GetDatabaseLock());
    Rebind();
    // The forward-only setting outlasts an open, so one left by DoOpenForwardOnly is taken back
    // here before the new rows arrive.
    if (m_pRecordset)
        m_pRecordset->PutForwardOnly(false);
    CString error;
    if (Open(sql, error))
        return true;
    REPDB_LOG_FAILURE(error.GetString());
    return false;
}

bool CRepDBSimpleQuerySet::DoOpenForwardOnly(const CString& sql)
{
    QVFC::LScopedLock lock(GetDatabaseLock());
    Rebind();
    if (IsOpen())
        Close();
    if (m_pRecordset)
        m_pRecordset->PutForwardOnly(true);
    CString error;
    if (Open(sql, error))
        return true;
    // A failed open must not leave the recordset forward-only for whatever opens it next.
    if (m_pRecordset)
        m_pRecordset->PutForwardOnly(false);
    REPDB_LOG_FAILURE(error.GetString());
    return false;
}

bool CRepDBSimpleQuerySet::Execute(const CString& sql)
{
    QVFC::LScopedLock lock(GetDatabaseLock());
    Rebind();
    CRepositoryDB* db = GetRepositoryDB();
    // Logged as it stands when there is no database; otherwise ExecuteNoRecords receives the
    // string for its own error.
    std::string error = "The database has not been set for this query object.";
    if (db && db->ExecuteNoRecords(sql.str(), &error))
        return true;
    REPDB_LOG_FAILURE(error.c_str());
    return false;
}

bool CRepDBSimpleQuerySet::DoOpen(const CString& sql, const std::vector<_variant_t>& params)
{
    QVFC::LScopedLock lock(GetDatabaseLock());
    Rebind();
    // This overload attaches its result to the recordset itself instead of going through Open, so
    // closing the old rows, resetting the mode and setting m_bOpen are all done by hand here.
    if (IsOpen())
        Close();
    _ConnectionPtr connection = GetConnection();
    if (!connection || !connection->IsOpen() || !m_pRecordset) {
        REPDB_LOG_FAILURE("The database has not been set for this query object.");
        return false;
    }
    m_pRecordset->PutForwardOnly(false);
    try {
        ado::ResultSet result = connection->ExecuteWithParams(sql.str(), params);
        // A statement without a result set, such as an UPDATE, has already run by now; false says
        // only that there are no rows to read.
        if (!result.hasColumns) {
            REPDB_LOG_FAILURE((std::string("The statement gave no rows: ") + sql.str()).c_str());
            return false;
        }
        m_pRecordset->Attach(connection, sql.str(), std::move(result), m_lockType, params);
        // Set only once Attach has returned, so that an exception from it does not mark the set
        // open.
        m_bOpen = true;
        return true;
    } catch (const ado::ComError& e) {
        REPDB_LOG_FAILURE((e.Description() + ", '" + sql.str() + "'").c_str());
        connection->ClearErrors();
        return false;
    }
}

bool CRepDBSimpleQuerySet::Execute(const CString& sql, const std::vector<_variant_t>& params)
{
    QVFC::LScopedLock lock(GetDatabaseLock());
    Rebind();
    CRepositoryDB* db = GetRepositoryDB();
    std::string error = "The database has not been set for this query object.";
    if (db && db->ExecuteNoRecords(sql.str(), params, &error))
        return true;
    REPDB_LOG_FAILURE(error.c_str());
    return false;
}

namespace {

// As GetFieldString, with the text copied once from the row into out.
int LStringOf(const _variant_t* v, LString& out)
{
    // The output is cleared for a missing column as well as for an empty value, so a string reused
    // from row to row never keeps the previous row's text.
    if (!v || v->IsNullOrEmpty()) {
        out.clear();
        return v ? 2 : 0;
    }
    if (v->vt() == ado::VT_BSTR)
        out.assign(v->Text());
    else
        out = v->ToString();
    return 1;
}

} // namespace

int CRepDBSimpleQuerySet::GetFieldLString(const char* column, LString& out)
{
    return LStringOf(ValueOf(column), out);
}

int CRepDBSimpleQuerySet::GetFieldLDate(const char* column, LDate& out)
{
    COleDateTime date;
    const int result = GetFieldDate(date, column, false);
    // For any other result the caller's date keeps its former value, whereas GetFieldLString
    // clears its output.
    if (result == 1)
        out = LDateFromOleDate(date);
    return result;
}

int CRepDBSimpleQuerySet::GetLStringAt(long index, LString& out)
{
    return LStringOf(ValueAt(index), out);
}

long CRepDBSimpleQuerySet::GetLongAt(long index)
{
    const _variant_t* v = ValueAt(index);
    int32_t n = 0;
    // A missing column, a NULL and a value that is no 32-bit number all read as 0, which the
    // caller cannot tell from a stored 0.
    if (!v || v->IsNullOrEmpty() || !Int32Of(*v, n))
        return 0;
    return n;
}

int CRepDBSimpleQuerySet::GetLDateAt(long index, LDate& out)
{
    const _variant_t* v = ValueAt(index);
    if (!v)
        return 0;
    if (v->IsNullOrEmpty())
        return 2;
    int fields[6];
    // Text in the plain form skips the OLE conversion: "2024-02-29 12:00:00" becomes 124, 1, 29,
    // 12, 0, 0. An impossible day such as 30 February takes the longer way below.
    if (v->vt() == ado::VT_BSTR && PlainDateFields(v->Text(), fields)) {
        out = LDate(fields[0] - 1900, fields[1] - 1, fields[2], fields[3], fields[4], fields[5], -1);
        return 1;
    }
    COleDateTime date;
    try {
        date = COleDateTime(v->ToDate());
    } catch (const ado::ComError&) {
        // A value that gives no date is still answered 1: the invalid status makes
        // LDateFromOleDate fill every field from -1.
        date.SetStatus(COleDateTime::invalid);
    }
    out = LDateFromOleDate(date);
    return 1;
}
