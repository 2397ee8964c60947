#pragma once
// The record set of AnnotationCX: the annotations of a case's transcripts (fk_AnnotTx: a
// transcript's annotations go with it). Besides the family's operations it fills an annotation
// set in one pass over a join with the transcripts, the users and this computer's offline
// documents, counts a case's annotations, and on save resolves the author and the transcript
// by name and keeps the annotation's issue rows in step. Its sibling tables come from the owner.
#include "kestrinconverter/model/CAnnotationSet.h"
#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

// The row of the joined reads: the annotation, its transcript's flags, description and GUID
// (two tables), and the author's short name and this computer's offline row (four tables).
struct CAnnotationFullAccessor : CAnnotationAccessor {
    static constexpr size_t kDescriptionWidth = 127, kGUIDWidth = 40, kUserNameWidth = 127, kComputerNameWidth = 15;

    uint32_t tdwFlags = 0;
    std::string tszDescription;
    std::string tszGUID;
    std::string uUserNameShort;
    uint32_t oIsInactive = 0;
    std::string oComputerName;
};

class CAnnotationTable : public CKestrinRowTable<CAnnotationAccessor> {
public:
    // LoadSet's kinds: every annotation, this computer's offline ones, those of the set's own
    // transcript (3: and offline here), those of the transcript given.
    enum ELoadType : uint32_t { kAll = 0, kSetTranscript = 1, kOffline = 2, kSetTranscriptOffline = 3, kTranscript = 4 };

    CAnnotationTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                     const std::string& tableName = kestrin70::AnnotationCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CAnnotationAccessor>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CAnnotationAccessor& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwAnnot; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwAnnot = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }
    bool CreateDefaults() override { return SeedNextId(); }

    bool OpenByTranscript(uint32_t caseId, uint32_t transcriptId, CKestrinCursor<CAnnotationAccessor>& cursor)
    {
        return OpenByColumn(caseId, 3, transcriptId, cursor);
    }
    // Every annotation of one transcript moved to another; false at the first that cannot be.
    bool MoveToTranscript(uint32_t caseId, uint32_t fromTranscript, uint32_t toTranscript);
    // The set emptied and filled with the case's annotations of the kind (ELoadType), each
    // with its author ("Default" without a user row), its transcript's file name and
    // description, its issues and whether its transcript is offline on this computer. The
    // two-table form asks the users and offline documents apart; both give the same objects.
    bool LoadSet(uint32_t caseId, CAnnotationSet* set, uint32_t type, uint32_t transcriptId, bool twoTable = false);
    // An id of 0 is drawn first; the author and the transcript are found by name (0 when not
    // found, the transcript's description stored back into the annotation); then the issue
    // rows become the annotation's issues. Row and issues are written as one.
    bool Save(uint32_t caseId, CKestrinAnnotation* annotation);
    // The annotation's issue rows go first.
    bool Delete(uint32_t caseId, const CKestrinAnnotation* annotation);
    // The case's annotations on a transcript row (never the placeholders).
    bool Count(uint32_t caseId, uint32_t* count);

    static const KestrinColumnMap<CAnnotationFullAccessor>& JoinColumns(bool fourTable);

private:
    std::string JoinSql(bool fourTable, uint32_t caseId, const std::string& transcriptCondition,
                        std::vector<ado::Variant>& params);

    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
