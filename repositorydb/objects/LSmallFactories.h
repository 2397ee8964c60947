#pragma once
// The session, service, search, group, log and document-type factories (kinds 10, 12, 13,
// 14, 15 and 20). The repository keeps none of these kinds: they count nothing (-1) and find
// nothing. The log factory makes the audit logger that a program hands to the logging
// library while a repository is open.
#include "repositorydb/model/QvdbContent.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LSessionFactoryImpl : public QVDB::ISessionFactory, public CRepDBSimpleQuerySet {
public:
    explicit LSessionFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override { return -1; }
    QVFC::TPtr<QVDB::ISession> FindByUID(const QVFC::LIdent&) override { return {}; }
    // The wanted identifier when a session of it is found, so always empty here.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::ISession>& session, const QVFC::LIdent* wanted) override;
    void GetSessions(std::vector<QVFC::LIdent>&) override {}
};

class LServiceFactoryImpl : public QVDB::IServiceFactory, public CRepDBSimpleQuerySet {
public:
    explicit LServiceFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override { return -1; }
    QVFC::TPtr<QVDB::IService> FindByUID(const QVFC::LIdent&) override { return {}; }
    QVFC::LString GetServiceText(const QVFC::LString&, const QVFC::LString&) override { return {}; }
};

class LSearchFactoryImpl : public QVDB::ISearchFactory, public CRepDBSimpleQuerySet {
public:
    explicit LSearchFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    int Count() override { return -1; }
};

class LGroupFactoryImpl : public QVDB::IGroupFactory, public CRepDBSimpleQuerySet {
public:
    explicit LGroupFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override { return -1; }
    QVFC::TPtr<QVDB::IGroup> FindByUID(const QVFC::LIdent&) override { return {}; }
    // Logs one error line and raises the not-implemented exception.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IGroup>&, const QVFC::LIdent*) override;
};

class LLogFactoryImpl : public QVDB::ILogFactory, public CRepDBSimpleQuerySet {
public:
    explicit LLogFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    int Count() override { return -1; }
    void WriteLogEntry(int, const QVFC::LString&) override {}
    // An NGDB::CAuditLogger on this connection's database for the user.
    IAuditLogger* CreateAuditLogger(const QVFC::LIdent& user) override;
};

class LDocTypeFactoryImpl : public QVDB::IDocTypeFactory, public CRepDBSimpleQuerySet {
public:
    explicit LDocTypeFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    int Count() override { return -1; }
    void GetDocTypes(std::vector<QVFC::LString>&) override {}
};

} // namespace NGDB
