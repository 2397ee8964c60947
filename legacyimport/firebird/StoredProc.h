#pragma once
// The calls of the repository's stored procedures. Each selects the procedure's result column
// with its arguments bound (identifiers as upper-case hexadecimal text, numbers as numbers),
// under the handle's lock, in the caller's transaction when one is given, else in the handle's
// begun one, else in an own read-write snapshot transaction committed after the fetch. A success
// is true only for a row whose success column is non-NULL and non-zero; a role is -1 when no row
// or a NULL came. Errors leave as the repository exception with origin "StoredProc::<name>".
#include "foundation/text/LIdent.h"
#include "legacyimport/firebird/LTransactionHandle.h"

#include <cstdint>

namespace FBDB {

class StoredProc {
public:
    // The handle owns this object; the reference back to it does not count.
    explicit StoredProc(LTransactionHandle& handle) : m_handle(handle) {}
    StoredProc(const StoredProc&) = delete;
    StoredProc& operator=(const StoredProc&) = delete;

    using Tx = ibpp::TransactionPtr;
    bool AddBusinessUser(const QVFC::LIdent& business, const QVFC::LIdent& user, const Tx& tr = {});
    bool AddCaseUser(const QVFC::LIdent& caseId, const QVFC::LIdent& user, const Tx& tr = {});
    bool AddSessionUser(const QVFC::LIdent& session, const QVFC::LIdent& user, const Tx& tr = {});
    int32_t GetImplicitBusinessRole(const QVFC::LIdent& business, const QVFC::LIdent& user, const Tx& tr = {});
    int32_t GetImplicitCaseRole(const QVFC::LIdent& caseId, const QVFC::LIdent& user, const Tx& tr = {});
    bool RemoveBusinessUser(const QVFC::LIdent& business, const QVFC::LIdent& user, const Tx& tr = {});
    bool RemoveCaseUser(const QVFC::LIdent& caseId, const QVFC::LIdent& user, const Tx& tr = {});
    bool RemoveSessionUser(const QVFC::LIdent& session, const QVFC::LIdent& user, const Tx& tr = {});
    // The lease runs 30 (the procedure's unit) from now.
    bool RenewCaseLease(const QVFC::LIdent& caseId, const QVFC::LIdent& user, const Tx& tr = {});
    bool ResetCaseFlags(const QVFC::LIdent& caseId, const QVFC::LIdent& user, int32_t flags, const Tx& tr = {});
    bool SetCaseFlags(const QVFC::LIdent& caseId, const QVFC::LIdent& user, int32_t flags, const Tx& tr = {});

private:
    // The result column of the call's one row; false when no row or a NULL came.
    bool Call(const char* origin, const char* sql, const char* column, const QVFC::LIdent& first,
              const QVFC::LIdent& second, const int32_t* number, const Tx& tr, int32_t* result);
    bool Success(const char* origin, const char* sql, const QVFC::LIdent& first, const QVFC::LIdent& second,
                 const int32_t* number, const Tx& tr);
    int32_t Role(const char* origin, const char* sql, const QVFC::LIdent& first, const QVFC::LIdent& second,
                 const Tx& tr);

    LTransactionHandle& m_handle;
};

} // namespace FBDB
