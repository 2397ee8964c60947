#pragma once
// The one query set of every factory and entity of the repository object model, on the
// repository database of the shared database object; the helpers that turn values into SQL
// text and back; and the conversion of foreign exceptions into repository exceptions.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"
#include "repositorydb/objects/NGDBDatabase.h"

#include <exception>
#include <string>
#include <vector>

class CCXException;

// ---- values into SQL text ----
// The first 4 bytes as a number printed signed ("0" for a shorter identifier).
CString SqlText(const QVFC::LIdent& ident);
// Upper-case hexadecimal of all bytes in apostrophes; "''" for the empty identifier.
CString SqlHexText(const QVFC::LIdent& ident);
CString SqlText(int number);
// Printed as a signed 32-bit number, as the stored ids are (4294967295 gives -1).
CString SqlText(unsigned long number);
// Text is never written into SQL: it is bound to a "?" marker (DoOpen/Execute with params).
CString SqlText(const QVFC::LString& text) = delete;
CString SqlText(const char* text) = delete;
// The local time as '%Y-%m-%d %H:%M:%S'.
CString SqlText(const QVFC::LDate& date);

// ---- values from SQL ----
// "yyyy-mm-dd hh:mm:ss" read by position; a part the text is too short for takes its least
// value (1900, January, 1, 00:00:00), non-digits read as 0.
QVFC::LDate ParseSqlDate(const QVFC::LString& text);
// The local calendar fields of the date; a part that cannot be had is -1.
QVFC::LDate LDateFromOleDate(const COleDateTime& date);
bool CStringDiffers(const CString& a, const CString* b);

// ---- names ----
// A name holding a NUL character is refused whole: PostgreSQL stores no NUL in a text, SQLite
// would keep the name whole, and every C-string reader of the name would see it end there.
// The refusal's text, naming what the name is ("group name") and showing the NUL as \0;
// empty for a name without one.
std::string NulInNameText(const char* what, const std::string& name);
// Raises the application exception of that refusal (code kNulInName) when there is one.
void RefuseNulInName(const char* origin, const char* what, const std::string& name);
// For the writes that answer false: logs that refusal and answers false when there is one.
bool NameHoldsNoNul(const char* what, const std::string& name);

// ---- exceptions ----
// Raise a system exception of the repository with the origin; they never return.
[[noreturn]] void ConvertCXException(const char* origin, const CCXException& e);
[[noreturn]] void ConvertMfcException(const char* origin, const std::exception& e);
// Inside a catch clause: a repository exception passes unchanged, a CCXException and a
// framework exception become system exceptions, anything else the unknown exception.
[[noreturn]] void ConvertCurrentException(const char* origin);
// The shorter form: a repository exception passes, anything else is the unknown exception.
[[noreturn]] void ConvertCurrentExceptionToUnknown(const char* origin);
// The system exception of a list whose statement failed (the set logged why): a failed read is
// never answered as an empty list, which callers would take for a table without rows.
[[noreturn]] void ThrowUnreadList(const char* origin);

class CRepDBSimpleQuerySet : public CSimpleQuerySet, public NGDB::DBImpl {
public:
    CRepDBSimpleQuerySet(const QVFC::TPtr<NGDB::IDatabase>& database, ado::CursorTypeEnum cursorType = ado::adOpenStatic,
                         ado::LockTypeEnum lockType = ado::adLockReadOnly);

    // Open a result set / run a statement on the connection's current repository database,
    // under its lock; a failure is logged and answered false, nothing is thrown.
    bool DoOpen(const CString& sql);
    bool Execute(const CString& sql);
    // As DoOpen, for a list read once from its first row to its last: the set only moves
    // forward and keeps no row behind the current one, so that a long list holds the memory of a
    // few rows instead of all; counts and moves back fail until the next open.
    bool DoOpenForwardOnly(const CString& sql);
    // The same with values bound to the text's "?" markers, in order; a failure is logged with
    // the text alone, so that no value (a password, an answer) reaches the log.
    bool DoOpen(const CString& sql, const std::vector<_variant_t>& params);
    bool Execute(const CString& sql, const std::vector<_variant_t>& params);
    // Under the lock too: a factory's result set is shared by the threads that use the
    // factory (the document's load thread and its user-interface thread), and a close after
    // the lock was let go would close the other thread's rows while it reads them.
    bool Close() override;

    // 1 read, 2 empty or NULL, 0 failure.
    int GetFieldLString(const char* column, QVFC::LString& out);
    // 1 read (out set), 2 empty or NULL, 0 failure.
    int GetFieldLDate(const char* column, QVFC::LDate& out);

    // Reads by position (CSimpleQuerySet::ColumnIndex), for a list that resolves its columns
    // once per open set and then reads every row without looking names up. A position of -1 (a
    // column the result lacks) reads as a failure, as the same read by name does.
    // As GetFieldLString, GetFieldLong and GetFieldLDate.
    int GetLStringAt(long index, QVFC::LString& out);
    long GetLongAt(long index);
    int GetLDateAt(long index, QVFC::LDate& out);

    CRepositoryDB* GetRepositoryDB() const;
    // The connection's database lock; reading operations hold it from the open to the last row.
    QVFC::LMutex* GetDatabaseLock() const;

private:
    // Follows the database object, which a new Connect gives a fresh repository database.
    void Rebind();
};
