#pragma once
// The small helpers of the Firebird back end: the conversion of a client error into the
// repository exception, new statements, blobs read whole, timestamps and the text forms of
// identifiers and numbers.
#include "foundation/text/LBuffer.h"
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "platform/ibpp/Ibpp.h"

#include <cstdint>

namespace FBDB {

// The repository exception's error codes for client errors.
enum EClientErrorCode : int32_t {
    eErrNotFound = 8,         // SQLCODE 100 and other SQL errors
    eErrForeignKey = 9,       // SQLCODE -530
    eErrDependency = 10,      // SQLCODE -616
    eErrUniqueKey = 11,       // SQLCODE -803
    eErrClient = 12,          // anything else
    eErrNetwork = 20,         // status 335544721: no server answered
    eErrNoDatabase = 21,      // status 335544344: no such database file
};

// Throws the repository exception (system type) of a client error: native code its SQLCODE,
// error code by the table above, information its message.
[[noreturn]] void ThrowIBPPEx(const char* origin, const ibpp::Exception& error);

// A new statement on the database and the transaction, with no text yet.
ibpp::StatementPtr db_statement(const ibpp::DatabasePtr& database, const ibpp::TransactionPtr& transaction);

// The largest blob read into memory.
constexpr int kMaxBlobBytes = 65536;

// The whole blob into the buffer; a blob above kMaxBlobBytes raises the system exception with
// code 3. An empty blob leaves the buffer as it was.
void db_blob2buffer(const ibpp::BlobPtr& blob, QVFC::LBuffer& buffer);
// The same into text (converted from the stored code page); an empty blob leaves the text.
void db_blob2string(const ibpp::BlobPtr& blob, QVFC::LString& text);

// Binds the text as a new text blob written whole, or NULL when the text is empty.
void db_settextblob(ibpp::Statement& st, int param, const QVFC::LString& text, const ibpp::TransactionPtr& tr);

// The local time of the timestamp's fields (daylight saving left to the system), and back.
QVFC::LDate db_timestamp2date(const ibpp::Timestamp& timestamp);
ibpp::Timestamp db_date2timestamp(const QVFC::LDate& date);
// "'%Y-%m-%d %H:%M:%S'", apostrophes included.
QVFC::LString db_date2text(const QVFC::LDate& date);

// The identifier's bytes as upper-case hexadecimal text, as the repository stores identifiers
// (the bound form: empty for an empty identifier).
QVFC::LString db_ident2hex(const QVFC::LIdent& ident);
// The same between apostrophes, "''" for an empty identifier.
QVFC::LString db_ident2text(const QVFC::LIdent& ident);
QVFC::LString db_int2text(int32_t value);

// printf-style text with numbers in the C locale ("1.1", never "1,1"), whatever locale the
// program runs in.
QVFC::LString FormatInCLocale(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace FBDB
