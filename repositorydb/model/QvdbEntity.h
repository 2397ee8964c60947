#pragma once
// The counted bases of the repository's object model: an entity with its identifier, a named
// entity, and a factory with its kind number. The shared comparisons and copies are
// implemented here once for every entity; storing and deleting are each entity's own.
#include "foundation/text/LIdent.h"
#include "foundation/text/LRefCount.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"

namespace QVDB {

class IEntity : public QVFC::LRefCount {
public:
    IEntity() = default;
    ~IEntity() override = default;

    virtual bool Store() = 0;
    virtual bool Delete() = 0;
    // Same identifier (same length and bytes); two empty identifiers are the same.
    virtual bool IsSame(const IEntity& other) const;
    virtual void Assign(const IEntity& other);

    QVFC::LIdent& GetIdent() { return m_ident; }
    const QVFC::LIdent& GetIdent() const { return m_ident; }

protected:
    QVFC::LIdent m_ident;
};

class INamedEntity : public IEntity {
public:
    using IEntity::Assign;
    using IEntity::IsSame;

    // The name itself, so that callers may read or change it in place.
    virtual QVFC::LString& GetName() { return m_strName; }
    // Same identifier and exactly the same name (letter case counts).
    virtual bool IsSame(const INamedEntity& other) const;
    // The name, then the identifier through the entity's own Assign.
    virtual void Assign(const INamedEntity& other);

    const QVFC::LString& GetName() const { return m_strName; }

protected:
    QVFC::LString m_strName;
};

// The kinds of factory a factory builder makes (IFactoryBuilder::GetFactory), each the kind of
// one factory interface (its kKind). The numbers are the system's own.
enum EFactoryKind : int {
    eIdentFactory = 0,
    eBusinessFactory = 1,
    eUserFactory = 2,
    eCaseFactory = 3,
    eTranscriptFactory = 4,
    eDocumentFactory = 5,
    eQuarrelFactory = 6,
    eIssueFactory = 7,
    eAnnotationFactory = 8,
    eIssueMarkFactory = 9,
    eSessionFactory = 10,
    eServiceFactory = 12,
    eSearchFactory = 13,
    eGroupFactory = 14,
    eLogFactory = 15,
    ePermissionFactory = 16,
    eRoleFactory = 17,
    eDocTypeFactory = 20,
    eUpgradeFactory = 22,
    eWebSessionFactory = 23,
    eWebSessionReportFactory = 24,
    eReportFactory = 25,
};

class IFactory : public QVFC::LRefCount {
public:
    explicit IFactory(EFactoryKind kind) : m_nKind(kind) {}
    ~IFactory() override = default;

    // A new entity bound to the connection and not yet stored; empty where the kind has none.
    virtual QVFC::TPtr<IEntity> CreateEntity() = 0;
    // The number of rows; -1 where the factory counts nothing.
    virtual int Count() = 0;

    int GetKind() const { return m_nKind; }

private:
    int m_nKind;
};

} // namespace QVDB
