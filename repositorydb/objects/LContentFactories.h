#pragma once
// The factories of case content on the repository (kinds 4, 5, 7, 8 and 9). No repository
// table holds content: they make empty entities, count nothing (-1), find nothing, and their
// adds answer an empty identifier or refuse as not implemented.
#include "repositorydb/model/QvdbContent.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LTranscriptFactoryImpl : public QVDB::ITranscriptFactory, public CRepDBSimpleQuerySet {
public:
    explicit LTranscriptFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override { return -1; }
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::ITranscript>&, const QVFC::LIdent*) override { return {}; }
    QVFC::TPtr<QVDB::ITranscript> FindByUID(const QVFC::LIdent&) override { return {}; }
};

class LDocumentFactoryImpl : public QVDB::IDocumentFactory, public CRepDBSimpleQuerySet {
public:
    explicit LDocumentFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override { return -1; }
    QVFC::TPtr<QVDB::IDocument> FindByUID(const QVFC::LIdent&) override { return {}; }
    QVFC::TPtr<QVDB::IDocument> FindDocument(const QVFC::LString&) override { return {}; }
};

class LIssueFactoryImpl : public QVDB::IIssueFactory, public CRepDBSimpleQuerySet {
public:
    explicit LIssueFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override { return -1; }
    // Not implemented: raise the repository's exception.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IIssue>&, const QVFC::LIdent*) override;
    QVFC::TPtr<QVDB::IIssue> FindByUID(const QVFC::LIdent&, const QVFC::LIdent&) override;
};

class LAnnotationFactoryImpl : public QVDB::IAnnotationFactory, public CRepDBSimpleQuerySet {
public:
    explicit LAnnotationFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override { return -1; }
    // Not implemented: raise the repository's exception.
    QVFC::TPtr<QVDB::IAnnotation> FindByUID(const QVFC::LIdent&) override;
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IAnnotation>&, const QVFC::LIdent*) override;
};

class LIssueMarkFactoryImpl : public QVDB::IIssueMarkFactory, public CRepDBSimpleQuerySet {
public:
    explicit LIssueMarkFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override { return -1; }
    QVFC::TPtr<QVDB::IIssueMark> FindMark(const QVFC::LIdent&, const QVFC::LIdent&, const QVFC::LIdent&) override
    {
        return {};
    }
    // Not implemented: raise the repository's exception.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::IIssueMark>&) override;
};

} // namespace NGDB
