#pragma once
// The list records the Firebird factories and entities fill from a fetched row, read by the
// columns' upper-case names, and the two forms of a group identifier: the repository keeps a
// group as its number, the object model as the number's four bytes.
#include "foundation/text/LIdent.h"
#include "platform/ibpp/Ibpp.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <cstdint>

namespace FBDB {

// The identifier of a hexadecimal text column; empty for NULL.
QVFC::LIdent ReadHexIdent(const ibpp::Statement& st, const char* column);
// A text column; empty for NULL.
QVFC::LString ReadText(const ibpp::Statement& st, const char* column);
// An integer column; fallback for NULL.
int32_t ReadInt(const ibpp::Statement& st, const char* column, int32_t fallback = 0);

// The group number of an identifier (0 when it is shorter than four bytes) and back (0 giving
// the empty identifier).
int32_t GroupNumber(const QVFC::LIdent& group);
QVFC::LIdent GroupIdent(int32_t number);

// U_UID, U_FIRSTNAME, U_LASTNAME, U_EMAIL: the name is "first last" trimmed, else the e-mail.
QVDB::SUserEntry ReadUserEntry(const ibpp::Statement& st);
// The same with U_USERNAME, U_STATE (its first character; an empty state raises), U_LASTLOGIN
// (time 0 for NULL), U_LOGGEDIN and RL_NAME.
QVDB::SUserEntryEx ReadUserEntryEx(const ibpp::Statement& st);
// C_UID, C_NUMBER, C_NAME, C_LOCATION, C_COMMENT (a text blob read through the given blob
// object; empty for NULL), C_CLIENTREF, C_STATE.
QVDB::SCaseEntry ReadCaseEntry(const ibpp::Statement& st, const ibpp::BlobPtr& blob);
// Q_UID, Q_NAME, Q_TYPE.
QVDB::SQuarrelEntry ReadQuarrelEntry(const ibpp::Statement& st);

} // namespace FBDB
