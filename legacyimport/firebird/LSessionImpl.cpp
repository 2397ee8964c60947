/*
 * Carries out the operations of one session against its repository. Each statement is bound to the
 * session's identifier, so that identifier has to be set before a call. Deleting, listing and
 * linking groups run SQL through RunStatements with read or write access, while user membership
 * goes to stored procedures. A group is a number in the tables and an identifier outside,
 * converted on the way in and out.
 */
#include "legacyimport/firebird/LSessionImpl.h"

#include "foundation/text/LTrace.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

LSessionImpl::~LSessionImpl()
{
    QVFC::LTrace trace("LSessionImpl", "~LSessionImpl");
    trace.Test("Destroying QVDB::Session object %s", m_ident.ToBase32String().c_str());
}

bool LSessionImpl::Delete()
{
    return RunStatements(Handle("ISession::Delete"), "ISession::Delete", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Only the QVSession row is named here. The result is true whether or not a row matched; a
        // failure leaves by exception.
        st->Prepare("DELETE FROM QVSession WHERE sn_uid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        return true;
    });
}

bool LSessionImpl::AddUser(const QVFC::LIdent& user)
{
    return Handle("StoredProc::AddSessionUser").GetStoredProc().AddSessionUser(m_ident, user);
}

bool LSessionImpl::RemoveUser(const QVFC::LIdent& user)
{
    return Handle("StoredProc::RemoveSessionUser").GetStoredProc().RemoveSessionUser(m_ident, user);
}

void LSessionImpl::GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list)
{
    // Entries are appended as they are fetched and the list is not cleared first. The inner join
    // drops links whose group has no QVQuarrel row.
    RunStatements(Handle("ISession::GetQuarrels"), "ISession::GetQuarrels", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT q_uid, q_name FROM QVSessionQuarrel JOIN QVQuarrel ON sq_quid = q_uid "
                    "WHERE q_type = 0 AND sq_snuid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        while (st->Fetch()) {
            QVDB::SQuarrelEntry entry;
            entry.m_ident = GroupIdent(ReadInt(*st, "Q_UID"));
            entry.m_strName = ReadText(*st, "Q_NAME");
            entry.m_nType = 0;
            list.push_back(entry);
        }
    });
}

bool LSessionImpl::AddQuarrel(const QVFC::LIdent& group)
{
    return RunStatements(Handle("ISession::AddQuarrel"), "ISession::AddQuarrel", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // The pair is not looked up first, so linking a group twice is left to the table's own
        // constraints.
        st->Prepare("INSERT INTO QVSessionQuarrel (sq_snuid, sq_quid) VALUES (?, ?)");
        st->Set(1, db_ident2hex(m_ident));
        st->Set(2, GroupNumber(group));
        st->Execute();
        return true;
    });
}

bool LSessionImpl::RemoveQuarrel(const QVFC::LIdent& group)
{
    return RunStatements(Handle("ISession::RemoveQuarrel"), "ISession::RemoveQuarrel", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("DELETE FROM QVSessionQuarrel WHERE sq_snuid = ? AND sq_quid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Set(2, GroupNumber(group));
        st->Execute();
        return true;
    });
}

} // namespace FBDB
