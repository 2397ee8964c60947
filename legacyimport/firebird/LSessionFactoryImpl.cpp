/*
 * Counts, finds, adds and lists the rows of QVSession. Identifiers are kept in the table as hex
 * text, so they are converted with db_ident2hex on the way in and ReadHexIdent on the way out; a
 * search with another form would not match. Adding first goes through FindByUID and inserts when
 * that finds nothing. GetSessions is built on GetSessionEntries, which does the query.
 */
#include "legacyimport/firebird/LSessionFactoryImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/LSessionImpl.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

QVFC::TPtr<QVDB::IEntity> LSessionFactoryImpl::CreateEntity()
{
    return QVFC::TPtr<QVDB::IEntity>(new LSessionImpl(m_database));
}

int LSessionFactoryImpl::Count()
{
    return RunStatements(Handle("ISessionFactory::Count"), "ISessionFactory::Count", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Execute("SELECT COUNT(*) FROM QVSession;");
                             // A result of -1 means that no row came back, unlike 0 for a table
                             // without sessions.
                             int32_t count = -1;
                             if (st->Fetch())
                                 st->Get(1, count);
                             st->Close();
                             return static_cast<int>(count);
                         });
}

QVFC::TPtr<QVDB::ISession> LSessionFactoryImpl::FindByUID(const QVFC::LIdent& ident)
{
    return RunStatements(Handle("ISessionFactory::FindByUID"), "ISessionFactory::FindByUID", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) -> QVFC::TPtr<QVDB::ISession> {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             // Does not look at sn_closed, so a session is found whatever that
                             // column holds.
                             st->Prepare("SELECT sn_uid, sn_name FROM QVSession WHERE sn_uid = ?");
                             st->Set(1, db_ident2hex(ident));
                             st->Execute();
                             if (!st->Fetch())
                                 return {};
                             QVFC::TPtr<LSessionImpl> found(new LSessionImpl(m_database));
                             found->GetIdent() = ReadHexIdent(*st, "SN_UID");
                             found->GetName() = ReadText(*st, "SN_NAME");
                             st->Close();
                             return found;
                         });
}

// The caller chooses the identifier; none is generated here. Without one, or without a session, an
// empty identifier comes back and nothing is written. The session object itself is not changed.
QVFC::LIdent LSessionFactoryImpl::Add(const QVFC::TPtr<QVDB::ISession>& session, const QVFC::LIdent* wanted)
{
    if (!wanted || !session)
        return {};
    // An identifier already in the table counts as success: it is returned as if added, and the
    // stored name stays even if the session passed in has another one. Without this check, adding
    // the same session again would try a second insert.
    if (FindByUID(*wanted))
        return *wanted;
    RunStatements(Handle("ISessionFactory::Add"), "ISessionFactory::Add", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // New rows start with sn_closed at 0; the identifier and name are the other columns
        // filled.
        st->Prepare("INSERT INTO QVSession (sn_uid, sn_name, sn_closed) VALUES (?, ?, 0)");
        st->Set(1, db_ident2hex(*wanted));
        st->Set(2, session->GetName());
        st->Execute();
    });
    return *wanted;
}

// Appends to the list without clearing it, whatever sn_closed says. The query has no ORDER BY, so
// callers can't rely on the order of the entries.
void LSessionFactoryImpl::GetSessionEntries(std::vector<SSessionEntry>& list)
{
    RunStatements(Handle("ISessionFactory::GetSessions"), "ISessionFactory::GetSessions", EAccess::eRead,
                  [&](const ibpp::TransactionPtr& tr) {
                      auto st = db_statement(m_database->GetDatabase(), tr);
                      st->Execute("SELECT sn_uid, sn_name FROM QVSession;");
                      while (st->Fetch()) {
                          SSessionEntry entry;
                          entry.m_ident = ReadHexIdent(*st, "SN_UID");
                          entry.m_strName = ReadText(*st, "SN_NAME");
                          list.push_back(entry);
                      }
                  });
}

void LSessionFactoryImpl::GetSessions(std::vector<QVFC::LIdent>& list)
{
    std::vector<SSessionEntry> entries;
    GetSessionEntries(entries);
    // The identifiers can be moved out because the entries are local and dropped right after. They
    // go behind whatever the caller's list already holds, in the order they were fetched.
    for (SSessionEntry& entry : entries)
        list.push_back(std::move(entry.m_ident));
}

} // namespace FBDB
