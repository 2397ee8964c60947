#pragma once
// The thin entities of the content and minor kinds. None of them is kept in the repository's
// tables: storing and deleting answer false. What they do: a document reads its file, an
// annotation and an issue mark tell whether their owner has the case offline, and a
// transcript guards its document with its mutex.
#include "repositorydb/model/QvdbContent.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LTranscriptImpl : public QVDB::ITranscript, public CRepDBSimpleQuerySet {
public:
    explicit LTranscriptImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    bool Store() override { return false; }
    bool Delete() override { return false; }
    // Always empty in this back end.
    QVFC::TPtr<QVDB::IDocument> GetDocument() override;
};

class LDocumentImpl : public QVDB::IDocument, public CRepDBSimpleQuerySet {
public:
    explicit LDocumentImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    bool Store() override { return false; }
    bool Delete() override { return false; }
    // Reads up to the buffer's length from its offset; the length becomes the bytes read
    // (0 at or past the end, -1 when the read fails, 0 when the file cannot be opened).
    void GetContents(QVDB::SDocBuffer& buffer) override;
};

class LIssueImpl : public QVDB::IIssue, public CRepDBSimpleQuerySet {
public:
    explicit LIssueImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    bool Store() override { return false; }
    bool Delete() override { return false; }
};

// 1 when the case-user row of the owner on the case has the offline bit (4), else 0.
int OwnerHasCaseOffline(CRepDBSimpleQuerySet& set, const QVFC::LIdent& caseIdent, const QVFC::LIdent& owner,
                        const char* origin);

class LAnnotationImpl : public QVDB::IAnnotation, public QVDB::ILockable, public CRepDBSimpleQuerySet {
public:
    explicit LAnnotationImpl(const QVFC::TPtr<IDatabase>& database);
    LAnnotationImpl(const QVFC::TPtr<IDatabase>& database, const QVFC::LIdent& ident);
    bool Store() override { return false; }
    bool Delete() override { return false; }
    // The user is not looked at: 1 when the owner has the case offline, else 0.
    int Lock(QVFC::LIdent& user) override;
    bool Unlock(QVFC::LIdent&) override { return true; }
};

class LIssueMarkImpl : public QVDB::IIssueMark, public CRepDBSimpleQuerySet {
public:
    explicit LIssueMarkImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    bool Store() override { return false; }
    bool Delete() override { return false; }
    int Lock(QVFC::LIdent& user) override;
    bool Unlock(QVFC::LIdent&) override { return true; }
};

class LSessionImpl : public QVDB::ISession, public CRepDBSimpleQuerySet {
public:
    explicit LSessionImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    ~LSessionImpl() override;
    bool Store() override { return false; }
    bool Delete() override { return false; }
};

class LServiceImpl : public QVDB::IService, public CRepDBSimpleQuerySet {
public:
    explicit LServiceImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    bool Store() override { return false; }
    bool Delete() override { return false; }
};

class LGroupImpl : public QVDB::IGroup, public CRepDBSimpleQuerySet {
public:
    explicit LGroupImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}
    bool Store() override { return false; }
    bool Delete() override { return false; }
};

} // namespace NGDB
