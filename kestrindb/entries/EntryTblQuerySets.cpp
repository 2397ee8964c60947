/*
 * Reads and writes rows of the Structure table and builds the queries that pick them out. The
 * constructors do the selecting: they add fields, restrictions and a sort, and derived sets narrow
 * what their base constructor has already restricted. A row passes through LoadCurrentRecord into
 * the inherited CEntryDataSuper members, and SetDataToRecordset carries those members back on a
 * save. CEntryQuerySet also joins the transcript and document rows and stores their texts in the
 * same transaction, while CExhibitLinkViewQuerySet reads from a view. Positions are stored and
 * compared as packed integers.
 */
#include "kestrindb/entries/EntryTblQuerySets.h"

#include "CorvantisDB/cloning/CAutoNumberSuspender.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/file/CTranscriptPoint.h"

namespace {
namespace KS = KestrinSchema;
// The values are the field ids used with the Structure table, and SetUpEntryFields counts from 0
// up to kFieldCount, here 12. A new column must keep the run free of gaps and go before
// kFieldCount.
enum EField : int32_t {
    kStructureId,
    kType,
    kParentId,
    kTopPos,
    kBottomPos,
    kTranscriptId,
    kDocumentId,
    kAction,
    kTitle,
    kMetaData,
    kDisplayPosition,
    kPleadingId,
    kFieldCount
};
// These two lists name just the columns the joins need, so the values are spelled out; a plain run
// would make kTxName 2 instead of 8.
enum ETranscriptField : int32_t { kTxId = 0, kTxGuid = 1, kTxName = 8 };
enum EDocumentField : int32_t { kDocId = 0, kDocGuid = 1, kDocNumImages = 10 };
// Field ids of the exhibit link view, numbered apart from EField. There is no parent, action,
// title or metadata here, so vTopPos is 2 where kTopPos is 3, and the two lists must not be mixed.
// vFieldCount, 14, bounds the loop that adds the fields.
enum EViewField : int32_t {
    vStructureId,
    vType,
    vTopPos,
    vBottomPos,
    vTranscriptId,
    vDocumentId,
    vDisplayPosition,
    vPleadingId,
    vLinkGuid,
    vLinkName,
    vNumImages,
    vNavCatId,
    vTxGuid,
    vTxName,
    vFieldCount
};

// Gives a point the signed form that the position members and the restrictions use.
int32_t Packed(unsigned page, unsigned line, unsigned column)
{
    return static_cast<int32_t>(CTranscriptPoint(page, line, column).GetPacked());
}
} // namespace

// ---- the record ----

void CEntryDataSuper::SetDisplayPosition(unsigned page, unsigned line)
{
    m_nDisplayPosition = Packed(page, line, 0);
}

CString CEntryDataSuper::GetDisplayPositionText() const
{
    const CTranscriptPoint p(static_cast<uint32_t>(m_nDisplayPosition));
    CString text;
    text.Format("%d:%d", static_cast<int>(p.GetPage()), static_cast<int>(p.GetLine()));
    return text;
}

// ---- the basic set ----

CBasicEntryQuerySet::CBasicEntryQuerySet(IKestrinDB* database, const CSortInfo* modifier, bool writeId)
    : CKestrinQuerySet(database), m_bWriteId(writeId)
{
    SetUpEntryFields(modifier);
}

// m_bWriteId keeps its default of false here, so SetDataToRecordset leaves the id column out for
// this set.
CBasicEntryQuerySet::CBasicEntryQuerySet(IKestrinDB* database, unsigned long documentId, const CSortInfo* modifier)
    : CKestrinQuerySet(database)
{
    SetUpEntryFields(modifier);
    Restrict(kType, kExhibitLinkType);
    Restrict(kDocumentId, static_cast<int32_t>(documentId));
}

void CBasicEntryQuerySet::SetUpEntryFields(const CSortInfo* modifier)
{
    for (int32_t f = 0; f < kFieldCount; ++f)
        AddField(KS::STRUCTURE, f);
    // The entry id is named as the sort field, next to the caller's own sort, which may be null.
    SetSortInfo(KS::STRUCTURE, kStructureId, modifier);
}

// Successive calls add up: a type and a document restriction together leave the rows that meet
// both. The table is fixed to Structure, so fieldId must come from EField; conditions on joined
// tables are built by hand in the constructors below.
void CBasicEntryQuerySet::Restrict(int32_t fieldId, int32_t value, ERestrictionKind kind)
{
    CDataRestriction r(KS::STRUCTURE, fieldId, value, kind);
    AddModifier(&r);
}

void CBasicEntryQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    // The cast picks out the base part, so the assignment puts the row values back to their
    // defaults, m_strExtra included, and leaves m_bWriteId and the query itself alone.
    static_cast<CEntryDataSuper&>(*this) = CEntryDataSuper();
}

bool CBasicEntryQuerySet::LoadCurrentRecord()
{
    // The id goes to m_nObjectId because CEntryDataSuper has no id member of its own.
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::STRUCTURE, kStructureId));
    m_nType = static_cast<int32_t>(GetFieldLong(KS::STRUCTURE, kType));
    m_nParentId = static_cast<int32_t>(GetFieldLong(KS::STRUCTURE, kParentId));
    m_nTopPos = static_cast<int32_t>(GetFieldLong(KS::STRUCTURE, kTopPos));
    m_nBottomPos = static_cast<int32_t>(GetFieldLong(KS::STRUCTURE, kBottomPos));
    m_nTranscriptId = static_cast<int32_t>(GetFieldLong(KS::STRUCTURE, kTranscriptId));
    m_nDocumentId = static_cast<int32_t>(GetFieldLong(KS::STRUCTURE, kDocumentId));
    m_nAction = static_cast<int32_t>(GetFieldLong(KS::STRUCTURE, kAction));
    m_strTitle = GetFieldString(KS::STRUCTURE, kTitle);
    m_strMetaData = GetFieldString(KS::STRUCTURE, kMetaData);
    m_nDisplayPosition = static_cast<int32_t>(GetFieldLong(KS::STRUCTURE, kDisplayPosition));
    m_nPleadingId = static_cast<int32_t>(GetFieldLong(KS::STRUCTURE, kPleadingId));
    return true;
}

bool CBasicEntryQuerySet::SetDataToRecordset()
{
    // Passing a null pointer stores NULL. In memory 0 means no parent, document or pleading, so 0
    // becomes NULL while 7 is written as 7.
    auto idOrNull = [this](int32_t value, int32_t field) {
        const long v = value;
        return SetFieldLongOrNull(value != 0 ? &v : nullptr, KS::STRUCTURE, field);
    };
    bool ok = true;
    // Without the flag the id column is not set, and the engine numbers a new row itself.
    if (m_bWriteId)
        ok = SetFieldLong(static_cast<long>(m_nObjectId), KS::STRUCTURE, kStructureId);
    // The chain stops at the first field that fails, and the later ones are then not set. The
    // transcript id does not go through idOrNull, so a 0 there is written as 0.
    return ok && SetFieldLong(m_nType, KS::STRUCTURE, kType) && idOrNull(m_nParentId, kParentId) &&
           SetFieldLong(m_nTopPos, KS::STRUCTURE, kTopPos) && SetFieldLong(m_nBottomPos, KS::STRUCTURE, kBottomPos) &&
           SetFieldLong(m_nTranscriptId, KS::STRUCTURE, kTranscriptId) && idOrNull(m_nDocumentId, kDocumentId) &&
           SetFieldLong(m_nAction, KS::STRUCTURE, kAction) && SetFieldString(m_strTitle, KS::STRUCTURE, kTitle) &&
           SetFieldString(m_strMetaData, KS::STRUCTURE, kMetaData) &&
           SetFieldLong(m_nDisplayPosition, KS::STRUCTURE, kDisplayPosition) && idOrNull(m_nPleadingId, kPleadingId);
}

bool CBasicEntryQuerySet::AddNew()
{
    if (!m_bWriteId)
        return CKestrinQuerySet::AddNew();
    // The suspender must outlive the insert. As a local it is destroyed after AddNew has returned,
    // and if it is not ok the insert is not tried.
    CAutoNumberSuspender given(true, GetKestrinDB(), KS::STRUCTURE);
    return given.IsOk() && CKestrinQuerySet::AddNew();
}

// CopyFrom carries the shared values but not the id, which the two classes keep in different
// members. The id set here is written to the row only when m_bWriteId is on.
void CBasicEntryQuerySet::SetEntryData(const CEntryData& entry)
{
    CopyFrom(entry);
    m_nObjectId = entry.m_nEntryId;
}

// The reverse of SetEntryData: the entry takes its id from m_nObjectId, which LoadCurrentRecord
// filled.
void CBasicEntryQuerySet::GetEntryData(CEntryData& entry) const
{
    entry.CopyFrom(*this);
    entry.m_nEntryId = m_nObjectId;
}

// ---- selections ----

CBasicEntryByIdQuerySet::CBasicEntryByIdQuerySet(IKestrinDB* database, unsigned long entryId,
                                                 const CSortInfo* modifier)
    : CBasicEntryQuerySet(database, modifier, false)
{
    Restrict(kStructureId, static_cast<int32_t>(entryId));
}

bool CBasicEntryByIdQuerySet::DeleteEntry()
{
    if (!Open(true)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open link ");
        return false;
    }
    // This is also where an id that matches no row ends up. Once Open has succeeded, every way out
    // has to close the set.
    if (!MoveFirst()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to move to link ");
        Close();
        return false;
    }
    // The result is kept in a local so that the set can be closed before returning.
    const bool deleted = DeleteCurrentRecord();
    if (!deleted)
        CXLOG_REPORT(CXLOG_ERROR, "Failed to delete link ");
    Close();
    return deleted;
}

bool CBasicEntryByIdQuerySet::UpdateEntry(unsigned long documentId)
{
    if (!Open(true)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open link ");
        return false;
    }
    if (!MoveFirst()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to move to link ");
        Close();
        return false;
    }
    // The new id is set after MoveFirst, since loading a row overwrites m_nDocumentId, and before
    // Update, which saves the members. An id of 0 removes the link, as SetDataToRecordset turns it
    // into NULL.
    m_nDocumentId = static_cast<int32_t>(documentId);
    const bool updated = Update();
    if (!updated)
        CXLOG_REPORT(CXLOG_ERROR, "Failed to update link ");
    Close();
    return updated;
}

CBasicEntryByIdsQuerySet::CBasicEntryByIdsQuerySet(IKestrinDB* database, const std::vector<unsigned long>* ids,
                                                   const CSortInfo* modifier)
    : CBasicEntryQuerySet(database, modifier, false)
{
    // A null pointer is treated as an empty list, so it selects nothing rather than everything.
    AddIdListRestriction(KS::STRUCTURE, kStructureId, ids ? *ids : std::vector<unsigned long>());
}

CBasicEntryByTranscriptIdQuerySet::CBasicEntryByTranscriptIdQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                                                     const CSortInfo* modifier)
    : CBasicEntryQuerySet(database, modifier, false)
{
    Restrict(kTranscriptId, static_cast<int32_t>(transcriptId));
}

CBasicEntryByTranscriptIdAndTypeQuerySet::CBasicEntryByTranscriptIdAndTypeQuerySet(IKestrinDB* database,
                                                                                   unsigned long transcriptId, int type,
                                                                                   const CSortInfo* modifier)
    : CBasicEntryByTranscriptIdQuerySet(database, transcriptId, modifier)
{
    Restrict(kType, type);
}

CExhibitLinkEntryByTranscriptIdQuerySet::CExhibitLinkEntryByTranscriptIdQuerySet(IKestrinDB* database,
                                                                                 unsigned long transcriptId,
                                                                                 const CSortInfo* modifier)
    : CBasicEntryByTranscriptIdAndTypeQuerySet(database, transcriptId, kExhibitLinkType, modifier)
{
    // Adding a Document field brings that table into the query, and the equality below joins it. A
    // link whose DocumentId is NULL, or names no existing document, finds no partner and drops
    // out.
    AddField(KS::DOCUMENT, kDocId);
    CDataRestriction existing(KS::DOCUMENT, kDocId, KS::STRUCTURE, kDocumentId, rkFieldEquals);
    AddModifier(&existing);
}

CMarkedExhibitEntryByTranscriptIdQuerySet::CMarkedExhibitEntryByTranscriptIdQuerySet(IKestrinDB* database,
                                                                                     unsigned long transcriptId,
                                                                                     const CSortInfo* modifier)
    : CBasicEntryByTranscriptIdQuerySet(database, transcriptId, modifier)
{
    // There is no join to Document here, so a marked link appears whether or not its document
    // exists.
    Restrict(kType, kExhibitLinkType);
    Restrict(kAction, kMarkedExhibitAction);
}

CNearestFollowingEntryQuerySet::CNearestFollowingEntryQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                                               unsigned page, unsigned line)
    : CBasicEntryQuerySet(database, nullptr, false)
{
    Restrict(kTranscriptId, static_cast<int32_t>(transcriptId));
    // The bound is the given line at column 255, so an entry that starts on the line at a smaller
    // column does not count as following. For 12:5, an entry at 12:5 column 10 is left out and one
    // at 12:6 qualifies.
    Restrict(kTopPos, Packed(page, line, 255), rkGreater);
    // The base constructor has already set up a sort by entry id. Left in front, it would make the
    // first row the lowest id instead of the nearest position.
    ClearSortInfo();
    CSortInfo byTop(KS::STRUCTURE, kTopPos, true);
    AddModifier(&byTop);
}

CNearestPreceedingEntryQuerySet::CNearestPreceedingEntryQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                                                 unsigned page, unsigned line)
    : CBasicEntryQuerySet(database, nullptr, false)
{
    Restrict(kTranscriptId, static_cast<int32_t>(transcriptId));
    // Column 0 with a strict comparison leaves out entries that start on the line itself, so such
    // an entry is neither preceding nor following.
    Restrict(kTopPos, Packed(page, line, 0), rkLess);
    ClearSortInfo();
    // Descending order, the opposite of the following set: the largest start below the line is the
    // nearest one.
    CSortInfo byTop(KS::STRUCTURE, kTopPos, false);
    AddModifier(&byTop);
}

// ---- entries with their transcript and document ----

CEntryQuerySet::CEntryQuerySet(IKestrinDB* database, const CSortInfo* modifier)
    : CBasicEntryQuerySet(database, modifier, false)
{
    AddField(KS::TRANSCRIPT, kTxName);
    AddField(KS::TRANSCRIPT, kTxGuid);
    AddField(KS::DOCUMENT, kDocGuid);
    AddField(KS::DOCUMENT, kDocNumImages);
    // The two equalities work as inner joins. An entry without a matching transcript and document
    // row does not appear, which includes a link to a pleading whose DocumentId is NULL.
    CDataRestriction transcript(KS::TRANSCRIPT, kTxId, KS::STRUCTURE, kTranscriptId, rkFieldEquals);
    CDataRestriction document(KS::DOCUMENT, kDocId, KS::STRUCTURE, kDocumentId, rkFieldEquals);
    AddModifier(&transcript);
    AddModifier(&document);
}

void CEntryQuerySet::ResetCurrentRecord()
{
    CBasicEntryQuerySet::ResetCurrentRecord();
    m_strTranscriptName = m_strTranscriptGUID = m_strDocumentGUID = CString();
}

bool CEntryQuerySet::LoadCurrentRecord()
{
    // The base version returns true in every case, so its result is not checked.
    CBasicEntryQuerySet::LoadCurrentRecord();
    m_strTranscriptName = GetFieldString(KS::TRANSCRIPT, kTxName);
    m_strTranscriptGUID = GetFieldString(KS::TRANSCRIPT, kTxGuid);
    m_strDocumentGUID = GetFieldString(KS::DOCUMENT, kDocGuid);
    return true;
}

// Both kinds of save go through one routine, so the joined texts are written whichever of the two
// a caller uses.
bool CEntryQuerySet::Update() { return SaveInTransaction(false); }

bool CEntryQuerySet::AddNew() { return SaveInTransaction(true); }

// The record set writes one table: the entry row goes through it and the joined texts by their
// rows' keys, so that either all of them are stored or none.
bool CEntryQuerySet::SaveInTransaction(bool inserting)
{
    IKestrinDB* db = GetKestrinDB();
    if (!db)
        return false;
    // The transaction starts before the entry row is written, so a failure in the joined texts
    // undoes the row as well.
    db->BeginTransaction();
    // The class name in front matters: a plain AddNew() or Update() would call the overrides above
    // and recurse without end.
    bool ok = inserting ? CBasicEntryQuerySet::AddNew() : CBasicEntryQuerySet::Update();
    ok = ok && WriteJoinedTexts();
    if (ok)
        return db->CommitTransaction();
    db->RollbackTransaction();
    return false;
}

// Uses m_nTranscriptId and m_nDocumentId of the current record as keys. The transcript and
// document rows are shared, so a changed name or GUID shows up in every entry that refers to them.
bool CEntryQuerySet::WriteJoinedTexts()
{
    IKestrinDB* db = GetKestrinDB();
    const std::string tx = GetTableName(KS::TRANSCRIPT).str(), doc = GetTableName(KS::DOCUMENT).str();
    std::string error;
    // The values are bound to the question marks in order: name, GUID, key. A change to the SET
    // list needs the same change in the value list.
    const bool txOk = db->ExecuteNoRecords(
        "UPDATE " + tx + " SET " + GetFieldName(KS::TRANSCRIPT, kTxName).str() + " = ?, " +
            GetFieldName(KS::TRANSCRIPT, kTxGuid).str() + " = ? WHERE " + GetFieldName(KS::TRANSCRIPT, kTxId).str() +
            " = ?",
        {_variant_t(m_strTranscriptName.str()), _variant_t(m_strTranscriptGUID.str()), _variant_t(m_nTranscriptId)},
        &error);
    // Skipped when the transcript update failed, so the error text logged below still belongs to
    // the first failure.
    const bool docOk = txOk && db->ExecuteNoRecords("UPDATE " + doc + " SET " +
                                                        GetFieldName(KS::DOCUMENT, kDocGuid).str() + " = ? WHERE " +
                                                        GetFieldName(KS::DOCUMENT, kDocId).str() + " = ?",
                                                    {_variant_t(m_strDocumentGUID.str()), _variant_t(m_nDocumentId)},
                                                    &error);
    if (!docOk)
        CXLOG_REPORT(CXLOG_ERROR, "CEntryQuerySet::SetDataToRecordset - failed to set appropriate information. " + error);
    return docOk;
}

CPubExhibitLinkEntryQuerySet::CPubExhibitLinkEntryQuerySet(IKestrinDB* database, unsigned long documentId,
                                                           const CSortInfo* modifier)
    : CEntryQuerySet(database, modifier)
{
    Restrict(kType, kExhibitLinkType);
    Restrict(kDocumentId, static_cast<int32_t>(documentId));
}

CPubExhibitMarkedEntryQuerySet::CPubExhibitMarkedEntryQuerySet(IKestrinDB* database, unsigned long documentId,
                                                               const CSortInfo* modifier)
    : CPubExhibitLinkEntryQuerySet(database, documentId, modifier)
{
    // Narrows the base set, which already holds the type and document restrictions.
    Restrict(kAction, kMarkedExhibitAction);
}

CPubExhibitLinkEntryByTranscriptQuerySet::CPubExhibitLinkEntryByTranscriptQuerySet(IKestrinDB* database,
                                                                                   unsigned long documentId,
                                                                                   unsigned long transcriptId,
                                                                                   const CSortInfo* modifier)
    : CEntryQuerySet(database, modifier)
{
    Restrict(kType, kExhibitLinkType);
    Restrict(kDocumentId, static_cast<int32_t>(documentId));
    Restrict(kTranscriptId, static_cast<int32_t>(transcriptId));
}

CPubExhibitLinkEntryMatchQuerySet::CPubExhibitLinkEntryMatchQuerySet(IKestrinDB* database, long documentId,
                                                                     unsigned long transcriptId,
                                                                     const CTranscriptRange* range, int action,
                                                                     const CSortInfo* modifier)
    : CEntryQuerySet(database, modifier)
{
    RestrictToRange(documentId, transcriptId, range);
    Restrict(kAction, action);
}

CPubExhibitLinkEntryMatchQuerySet::CPubExhibitLinkEntryMatchQuerySet(IKestrinDB* database, long documentId,
                                                                     unsigned long transcriptId,
                                                                     const CTranscriptRange* range,
                                                                     const std::vector<int32_t>* actions,
                                                                     const CSortInfo* modifier)
    : CEntryQuerySet(database, modifier)
{
    RestrictToRange(documentId, transcriptId, range);
    // A null list of actions is treated as an empty one.
    CDataRestriction byAction(KS::STRUCTURE, kAction, actions ? *actions : std::vector<int32_t>(), rkInValues);
    AddModifier(&byAction);
}

// Shared by both constructors, which differ just in how they restrict the action.
void CPubExhibitLinkEntryMatchQuerySet::RestrictToRange(long documentId, unsigned long transcriptId,
                                                        const CTranscriptRange* range)
{
    Restrict(kType, kExhibitLinkType);
    if (documentId != -1)
        Restrict(kDocumentId, static_cast<int32_t>(documentId));
    Restrict(kTranscriptId, static_cast<int32_t>(transcriptId));
    // Without a range, the ends of a default-constructed one set the bounds. It is a local of this
    // function so that the reference below stays valid.
    const CTranscriptRange whole;
    const CTranscriptRange& r = range ? *range : whole;
    // Two spans overlap when each starts before the other ends, hence top against end and bottom
    // against start. For a range from 10:1 to 10:5, an entry from 10:4 to 10:8 matches, while one
    // from 10:5 to 10:8 does not, as its top equals the end.
    Restrict(kTopPos, static_cast<int32_t>(r.GetEnd().GetPacked()), rkLess);
    Restrict(kBottomPos, static_cast<int32_t>(r.GetStart().GetPacked()), rkGreater);
}

// ---- the exhibit link view ----

CExhibitLinkViewQuerySet::CExhibitLinkViewQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                                   const CSortInfo* modifier)
    : CKestrinQuerySet(database)
{
    for (int32_t f = 0; f < vFieldCount; ++f)
        AddField(KS::EXHIBITLINKVIEW, f);
    SetSortInfo(KS::EXHIBITLINKVIEW, vStructureId, modifier);
    // With id 0 no restriction is added, and the links of all transcripts come back.
    if (transcriptId != 0) {
        CDataRestriction byTranscript(KS::EXHIBITLINKVIEW, vTranscriptId, static_cast<int32_t>(transcriptId));
        AddModifier(&byTranscript);
    }
}

void CExhibitLinkViewQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    // Parent, action, title and metadata are not loaded from the view, so for this set they stay
    // at the defaults assigned here.
    static_cast<CEntryDataSuper&>(*this) = CEntryDataSuper();
    m_strLinkGuid = m_strLinkName = m_strTxGuid = m_strTxName = CString();
    m_nNumImages = m_nNavCatId = 0;
}

bool CExhibitLinkViewQuerySet::LoadCurrentRecord()
{
    const int32_t t = KS::EXHIBITLINKVIEW;
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(t, vStructureId));
    m_nType = static_cast<int32_t>(GetFieldLong(t, vType));
    m_nTopPos = static_cast<int32_t>(GetFieldLong(t, vTopPos));
    m_nBottomPos = static_cast<int32_t>(GetFieldLong(t, vBottomPos));
    m_nTranscriptId = static_cast<int32_t>(GetFieldLong(t, vTranscriptId));
    m_nDocumentId = static_cast<int32_t>(GetFieldLong(t, vDocumentId));
    m_nDisplayPosition = static_cast<int32_t>(GetFieldLong(t, vDisplayPosition));
    m_nPleadingId = static_cast<int32_t>(GetFieldLong(t, vPleadingId));
    m_strLinkGuid = GetFieldString(t, vLinkGuid);
    m_strLinkName = GetFieldString(t, vLinkName);
    m_nNumImages = static_cast<int32_t>(GetFieldLong(t, vNumImages));
    m_nNavCatId = static_cast<int32_t>(GetFieldLong(t, vNavCatId));
    m_strTxGuid = GetFieldString(t, vTxGuid);
    m_strTxName = GetFieldString(t, vTxName);
    return true;
}
