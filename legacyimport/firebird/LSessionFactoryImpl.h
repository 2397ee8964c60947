#pragma once
// The sessions of a version 9 or 10 repository (QVSession): counted, found, added and listed.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

// One session in lists; this back end leaves the business empty.
struct SSessionEntry {
    QVFC::LIdent m_ident;    // SN_UID
    QVFC::LString m_strName; // SN_NAME
    QVFC::LIdent m_business;
};

class LSessionFactoryImpl : public QVDB::ISessionFactory, public DBImpl {
public:
    explicit LSessionFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // A new LSessionImpl on this factory's handle.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // -1 when the count gave no row.
    int Count() override;
    QVFC::TPtr<QVDB::ISession> FindByUID(const QVFC::LIdent& ident) override;
    // Writes an open session (sn_closed 0) under the identifier unless a row has it; gives the
    // identifier, empty without one (then nothing is written). The session is not changed.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::ISession>& session, const QVFC::LIdent* wanted) override;
    // The identifiers of GetSessionEntries, appended.
    void GetSessions(std::vector<QVFC::LIdent>& list) override;
    // Every session, appended.
    void GetSessionEntries(std::vector<SSessionEntry>& list);
};

} // namespace FBDB
