/*
 * Draws the next identifier of a kind from its counter column in the QVRepository row. Alloc locks
 * the row through a named cursor, reads the counter as hex text, has Increment add one to the
 * binary form, writes it back and commits, all in one transaction. A lock conflict or a missing
 * row starts a new attempt with a new transaction.
 */
#include "legacyimport/firebird/LIdentFactoryImpl.h"

#include "foundation/text/LTrace.h"
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "repositorydb/model/QvdbException.h"

#include <string>

namespace FBDB {

namespace {
constexpr int kLockConflict = -913;

// Only these fixed names reach the SQL text in Alloc, since a column name cannot be bound as a
// parameter. Null marks a kind without a counter.
const char* CounterColumn(int32_t kind)
{
    switch (kind) {
    case LIdentFactoryImpl::eBusinessIdent: return "R_BEUID";
    case LIdentFactoryImpl::eUserIdent: return "R_UUID";
    case LIdentFactoryImpl::eCaseIdent: return "R_CUID";
    case LIdentFactoryImpl::eSessionIdent: return "R_SNUID";
    default: return nullptr;
    }
}
} // namespace

void LIdentFactoryImpl::Increment(QVFC::LIdent& ident, int32_t kind)
{
    if (ident.GetLength() < 8)
        QVDB::ThrowMiscEx("IIdentFactory::_Increment", 19, "Unexpected NULL in UID field");
    const int lowest = kind == eBusinessIdent ? 3 : 4;
    auto* bytes = reinterpret_cast<unsigned char*>(ident.GetData());
    // A byte that wraps to 0 carries into the next lower index: 00 00 01 FF in bytes 4 to 7
    // becomes 00 00 02 00, and the loop stops at byte 6.
    for (int i = 7; i >= lowest; --i) {
        if (++bytes[i] != 0)
            break;
    }
}

QVFC::LIdent LIdentFactoryImpl::Alloc(int32_t kind)
{
    QVFC::LTrace trace("IIdentFactory", "Alloc");
    const char* column = CounterColumn(kind);
    if (!column)
        return {};
    const std::string select = std::string("SELECT ") + column + " FROM QVRepository FOR UPDATE OF " + column + " WITH LOCK;";
    const std::string update = std::string("UPDATE QVRepository SET ") + column + " = ? WHERE CURRENT OF ident_alloc";
    IDatabase& handle = Handle("IIdentFactory::Alloc");
    QVFC::LScopedLock lock(handle.GetLock());
    try {
        // Only a missing row raises the count; a lock conflict leaves it unchanged and starts
        // another round.
        for (int empty = 0; empty < kMaxEmptyAttempts;) {
            // This thread already holds the lock from above, so the lock must let its owner take
            // it again.
            QVFC::LScopedLock attemptLock(handle.GetLock());
            try {
                auto tr = ibpp::TransactionFactory(handle.GetDatabase(), ibpp::AccessMode::ReadWrite,
                                                   ibpp::Isolation::ReadCommitted, ibpp::LockResolution::Wait);
                tr->Start();
                auto st = db_statement(handle.GetDatabase(), tr);
                st->Prepare(select);
                // The cursor name must match the one in the update's WHERE CURRENT OF, and both
                // statements must run in the same transaction.
                st->CursorExecute("ident_alloc");
                if (!st->Fetch()) {
                    tr->Rollback();
                    ++empty;
                    continue;
                }
                std::string text;
                if (st->Get(1, text) || text.empty())
                    QVDB::ThrowMiscEx("IIdentFactory::Alloc", 19, "Unexpected NULL in UID field");
                QVFC::LIdent ident;
                ident.AssignHex(text.c_str());
                Increment(ident, kind);
                // The row the cursor holds locked gets the new value.
                auto write = db_statement(handle.GetDatabase(), tr);
                write->Prepare(update);
                write->Set(1, db_ident2hex(ident));
                write->Execute();
                st->Close();
                // The commit ends the row lock, and the identifier is handed out only after it
                // succeeded.
                tr->Commit();
                return ident;
            } catch (const ibpp::Exception& e) {
                if (e.SqlCode() != kLockConflict)
                    throw;
                // Another program holds the counter: its attempt rolls back, the next one waits.
            }
        }
        QVDB::ThrowSystemEx("IIdentFactory::Alloc", eErrNotFound, 0, "The repository row holds no identifier counter");
    } catch (const QVDB::Exception&) {
        throw;
    } catch (const ibpp::Exception& e) {
        trace.Error("IBPP::Exception - %s", e.ErrorMessage().c_str());
        ThrowIBPPEx("IIdentFactory::Alloc", e);
    } catch (...) {
        trace.Error("Unhandled exception");
        QVDB::ThrowUnknownEx("IIdentFactory::Alloc");
    }
}

} // namespace FBDB
