/*
 * Pairs abstract entities with the abstract factories that create, find, add or list them; the
 * shared fields sit in these bases, while a back end supplies storing, deleting and the lookups.
 * Entities come out of a factory's CreateEntity or find calls as counted pointers, and callers
 * read and change them through references to their fields. Such a change touches only the object
 * in memory until the entity is stored. Each factory hands its kKind to IFactory, so the
 * compile-time constant and the run-time GetKind agree.
 */
#pragma once
// The repository interfaces of case content and the other minor kinds: transcripts,
// documents, issues, annotations, issue marks, sessions, services and simple groups, with
// their factories. The repository keeps none of them in its tables: its factories make empty
// entities and find nothing (the content entities are kept by the case databases).
#include "foundation/text/LDate.h"
#include "foundation/text/LFlags.h"
#include "foundation/text/LIdent.h"
#include "foundation/threads/LMutex.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbEntity.h"

#include <cstdint>
#include <vector>

// Declared outside QVDB so that ILogFactory below names the global class; a pointer to it needs no
// full definition.
class IAuditLogger;

namespace QVDB {

// A window of a document's file: in, the bytes wanted at the offset; out, the bytes read.
struct SDocBuffer {
    int32_t m_nLength = 0;
    uint32_t m_nOffset = 0;
    // A plain pointer: the struct neither allocates nor frees the bytes it points to.
    void* m_pData = nullptr;
};

class IDocument : public INamedEntity {
public:
    // One struct carries both the request and the answer, so a caller reading a file window by
    // window sets the fields afresh before each call.
    virtual void GetContents(SDocBuffer& buffer) = 0;

    QVFC::LIdent& GetSecondIdent() { return m_secondIdent; }
    QVFC::LString& GetPath() { return m_strPath; } // the document's file
    QVFC::LDate& GetDate() { return m_date; }
    QVFC::LString& GetText() { return m_strText; }

protected:
    QVFC::LIdent m_secondIdent;
    QVFC::LString m_strPath;
    QVFC::LDate m_date;
    QVFC::LString m_strText;
};

class ITranscript : public INamedEntity {
public:
    QVFC::LDate& GetDate() { return m_date; }
    // The mask keeps the index within the four texts by wrapping it: 5 gives text 1, and -1 gives
    // text 3.
    QVFC::LString& GetText(int index) { return m_strTexts[index & 3]; }
    // The transcript's document, under the transcript's mutex.
    virtual QVFC::TPtr<IDocument> GetDocument() = 0;

protected:
    QVFC::LDate m_date;
    QVFC::LString m_strTexts[4];
    // Guards the document pointer; GetDate and GetText hand out their references without taking
    // it.
    QVFC::LMutex m_mutex;
    QVFC::TPtr<IDocument> m_pDocument;
};

class IIssue : public INamedEntity {
public:
    QVFC::LIdent& GetSecondIdent() { return m_secondIdent; }
    QVFC::LDate& GetDate() { return m_date; }
    QVFC::LFlags& GetFlags() { return m_flags; }

protected:
    QVFC::LIdent m_secondIdent;
    QVFC::LDate m_date;
    QVFC::LFlags m_flags;
};

class IAnnotation : public IEntity {
public:
    IAnnotation() = default;
    // m_ident belongs to IEntity, so it cannot stand in this class's initialiser list and is
    // assigned in the body.
    explicit IAnnotation(const QVFC::LIdent& ident) { m_ident = ident; }

    QVFC::LIdent& GetCaseIdent() { return m_caseIdent; }
    QVFC::LIdent& GetOwnerIdent() { return m_ownerIdent; }
    // Wraps as ITranscript::GetText does, so 6 reads number 2, but answers a copy that callers
    // cannot change the entity through.
    int32_t GetNumber(int index) const { return m_nNumbers[index & 3]; }

protected:
    // The second and fourth identifiers have no accessor here; only derived classes reach them.
    QVFC::LIdent m_caseIdent, m_secondIdent, m_ownerIdent, m_fourthIdent;
    QVFC::LDate m_firstDate, m_secondDate;
    QVFC::LString m_strText;
    int32_t m_nNumbers[4];
    std::vector<QVFC::LIdent> m_idents;
};

// Has no name, so the inherited IsSame compares marks by identifier alone.
class IIssueMark : public IEntity, public ILockable {
public:
    QVFC::LIdent& GetCaseIdent() { return m_caseIdent; }
    QVFC::LIdent& GetOwnerIdent() { return m_ownerIdent; }

protected:
    QVFC::LIdent m_caseIdent, m_secondIdent, m_ownerIdent, m_fourthIdent;
    QVFC::LDate m_date;
    QVFC::LIdent m_furtherIdent;
};

// Adds protected state without accessors, so only an implementing class can fill or read these
// fields.
class ISession : public INamedEntity {
protected:
    QVFC::LIdent m_furtherIdent;
    QVFC::LDate m_dates[4];
};

class IService : public INamedEntity {
protected:
    QVFC::LString m_strSecondText;
};

class IGroup : public INamedEntity {
protected:
    QVFC::LIdent m_firstIdent, m_secondIdent;
    std::vector<QVFC::LIdent> m_members;
};

// ---- factories: kinds 4, 5, 7, 8, 9 of content; 10, 12, 13, 14, 15, 20 of the rest ----

class ITranscriptFactory : public IFactory {
public:
    // Being static, the kind can be read from the interface type alone, without a factory object,
    // and is ready before the base constructor runs.
    static constexpr EFactoryKind kKind = eTranscriptFactory;
    ITranscriptFactory() : IFactory(kKind) {}
    // Unlike IQuarrelFactory::Add, the second argument has no default, so every call must pass it.
    virtual QVFC::LIdent Add(const QVFC::TPtr<ITranscript>& transcript, const QVFC::LIdent* wanted) = 0;
    virtual QVFC::TPtr<ITranscript> FindByUID(const QVFC::LIdent& ident) = 0;
};

class IDocumentFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eDocumentFactory;
    IDocumentFactory() : IFactory(kKind) {}
    virtual QVFC::TPtr<IDocument> FindByUID(const QVFC::LIdent& ident) = 0;
    virtual QVFC::TPtr<IDocument> FindDocument(const QVFC::LString& name) = 0;
};

class IIssueFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eIssueFactory;
    IIssueFactory() : IFactory(kKind) {}
    virtual QVFC::LIdent Add(const QVFC::TPtr<IIssue>& issue, const QVFC::LIdent* wanted) = 0;
    // Needs the case's identifier besides the issue's own, unlike the other FindByUID calls here.
    virtual QVFC::TPtr<IIssue> FindByUID(const QVFC::LIdent& ident, const QVFC::LIdent& caseIdent) = 0;
};

class IAnnotationFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eAnnotationFactory;
    IAnnotationFactory() : IFactory(kKind) {}
    virtual QVFC::TPtr<IAnnotation> FindByUID(const QVFC::LIdent& ident) = 0;
    virtual QVFC::LIdent Add(const QVFC::TPtr<IAnnotation>& annotation, const QVFC::LIdent* wanted) = 0;
};

class IIssueMarkFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eIssueMarkFactory;
    IIssueMarkFactory() : IFactory(kKind) {}
    // Looks a mark up by the three identifiers it ties together, not by the mark's own.
    virtual QVFC::TPtr<IIssueMark> FindMark(const QVFC::LIdent& issue, const QVFC::LIdent& content,
                                            const QVFC::LIdent& owner) = 0;
    // Takes no wanted identifier, unlike the other Add calls here.
    virtual QVFC::LIdent Add(const QVFC::TPtr<IIssueMark>& mark) = 0;
};

class ISessionFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eSessionFactory;
    ISessionFactory() : IFactory(kKind) {}
    virtual QVFC::TPtr<ISession> FindByUID(const QVFC::LIdent& ident) = 0;
    virtual QVFC::LIdent Add(const QVFC::TPtr<ISession>& session, const QVFC::LIdent* wanted) = 0;
    virtual void GetSessions(std::vector<QVFC::LIdent>& list) = 0;
};

class IServiceFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eServiceFactory;
    IServiceFactory() : IFactory(kKind) {}
    virtual QVFC::TPtr<IService> FindByUID(const QVFC::LIdent& ident) = 0;
    virtual QVFC::LString GetServiceText(const QVFC::LString& service, const QVFC::LString& key) = 0;
};

// Adds nothing but its kind; CreateEntity and Count stay pure, so an implementation must still
// supply both.
class ISearchFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eSearchFactory;
    ISearchFactory() : IFactory(kKind) {}
};

class IGroupFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eGroupFactory;
    IGroupFactory() : IFactory(kKind) {}
    virtual QVFC::TPtr<IGroup> FindByUID(const QVFC::LIdent& ident) = 0;
    virtual QVFC::LIdent Add(const QVFC::TPtr<IGroup>& group, const QVFC::LIdent* wanted) = 0;
};

class ILogFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eLogFactory;
    ILogFactory() : IFactory(kKind) {}
    // Takes finished text and no format arguments, so callers do their formatting first.
    virtual void WriteLogEntry(int level, const QVFC::LString& text) = 0;
    // A new audit logger for the user, owned by the caller; null when memory runs out.
    virtual IAuditLogger* CreateAuditLogger(const QVFC::LIdent& user) = 0;
};

class IDocTypeFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eDocTypeFactory;
    IDocTypeFactory() : IFactory(kKind) {}
    virtual void GetDocTypes(std::vector<QVFC::LString>& list) = 0;
};

} // namespace QVDB
