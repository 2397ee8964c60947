/*
 * Reads, adds and deletes the rows that tie items to data groups, and tells listeners about those
 * changes. The plain member set selects the eight member columns and copies them between the
 * recordset and the plain id fields it inherits; derived sets narrow it in their constructors,
 * base first, by group, then by item column, then by joined table flags. Some derived sets join
 * the item tables to add a file name or a display name to each record. The sets for the older
 * layout stand apart and mark an unused item with 0 where the newer ones use NULL. Both families
 * build their events through the same helper.
 */
#include "kestrindb/groups/GroupMemberTblQuerySets.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/schema/StoredSql.h"
#include "kestrindb/core/KestrinSqlIds.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

#include <string>

namespace {
namespace KS = KestrinSchema;
// The values 0 to 7 are passed as field numbers of GroupMembers, so they must follow the schema's
// column order. The member set's constructor also loops from the first name to the last; a new
// column has to go where the schema puts it and stay inside that range.
enum EMemberField : int32_t { kTranscriptId, kDocumentId, kGroupId, kResearchId, kPleadingId, kKeyFactId, kOutlineId, kCharacterId };
// Transcript, Document, Research and Pleading columns the variants read.
constexpr int32_t kTxGuid = 1, kTxIsRealtime = 3, kTxName = 8;
constexpr int32_t kDcGuid = 1, kDcName = 2, kDcHasOCR = 11, kDcIsImage = 12;
constexpr int32_t kPlHasOCR = 9, kPlIsImage = 10;
// Research has the image flag before the OCR flag, the reverse of Document and Pleading, so these
// numbers can't be derived from the pairs above.
constexpr int32_t kReIsImage = 21, kReHasOCR = 22;

// The member field of each built-in item category 0 to 6.
constexpr int32_t kCategoryField[] = {kTranscriptId, kDocumentId, kPleadingId, kResearchId,
                                      kOutlineId,    kKeyFactId,  kCharacterId};

// For conditions that need no value, such as "is not null".
void Restrict(CCorvantisQuerySet& set, int32_t table, int32_t field, ERestrictionKind kind)
{
    CDataRestriction r(table, field, kind);
    set.AddModifier(&r);
}
void RestrictBool(CCorvantisQuerySet& set, int32_t table, int32_t field, bool value)
{
    CDataRestriction r(table, field, value);
    set.AddModifier(&r);
}
// Joins a member column to field 0 of the item table, the same field the sets below compare with
// an item id. The default inner join drops member rows that have no matching item; pass
// jtLeftOuter to keep them.
void Join(CCorvantisQuerySet& set, int32_t memberField, int32_t table, int type = jtInner)
{
    CJoinRestriction j(KS::GROUPMEMBERS, memberField, table, 0, type);
    set.AddModifier(&j);
}

uint32_t Id(CCorvantisQuerySet& set, int32_t field)
{
    return static_cast<uint32_t>(set.GetFieldLong(KS::GROUPMEMBERS, field));
}
} // namespace

// ---- CBasicGroupMemberQuerySet ----

CBasicGroupMemberQuerySet::CBasicGroupMemberQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    // Adds all eight columns, because loading, saving and deleting each go through the full set of
    // item columns and not only the one a derived set filters on.
    for (int32_t f = kTranscriptId; f <= kCharacterId; ++f)
        AddField(KS::GROUPMEMBERS, f);
}

const char* CBasicGroupMemberQuerySet::MemberColumn(int category)
{
    // Runs parallel to kCategoryField: both are indexed by category and must change together.
    // Category 2, for example, gives "PleadingId" here and kPleadingId, field number 4, there.
    // Neither follows the column order of the table.
    static const char* const kColumns[] = {"TranscriptId", "DocumentId", "PleadingId", "ResearchId",
                                           "OutlineId",    "KeyFactId",  "CharacterId"};
    return category >= 0 && category <= EGroupCategory::eCharacters ? kColumns[category] : nullptr;
}

bool CBasicGroupMemberQuerySet::LoadCurrentRecord()
{
    m_nGroupId = Id(*this, kGroupId);
    m_nTranscriptId = Id(*this, kTranscriptId);
    m_nDocumentId = Id(*this, kDocumentId);
    m_nResearchId = Id(*this, kResearchId);
    m_nPleadingId = Id(*this, kPleadingId);
    m_nOutlineId = Id(*this, kOutlineId);
    m_nCharacterId = Id(*this, kCharacterId);
    // Starts at 0 so that the record holds 0 if the call stores nothing.
    unsigned long keyFact = 0;
    GetFieldULong(&keyFact, KS::GROUPMEMBERS, kKeyFactId);
    m_nKeyFactId = static_cast<uint32_t>(keyFact);
    return true;
}

// Turns the record back into a row in which unused item columns are NULL. The sets that pick one
// kind of item test their column for "is not null", so a stored 0 would make a row count as a
// member of that kind.
bool CBasicGroupMemberQuerySet::SetDataToRecordset()
{
    SetFieldLong(static_cast<long>(m_nGroupId), KS::GROUPMEMBERS, kGroupId);
    const std::pair<int32_t, uint32_t> items[] = {
        {kTranscriptId, m_nTranscriptId}, {kDocumentId, m_nDocumentId}, {kResearchId, m_nResearchId},
        {kPleadingId, m_nPleadingId},     {kKeyFactId, m_nKeyFactId},   {kOutlineId, m_nOutlineId},
        {kCharacterId, m_nCharacterId}};
    for (const auto& [field, id] : items) {
        const long value = static_cast<long>(id);
        // The null pointer stands for NULL. A record with only document 42 set writes 42 to the
        // document column and NULL to the other six item columns.
        SetFieldLongOrNull(id ? &value : nullptr, KS::GROUPMEMBERS, field);
    }
    return true;
}

void CBasicGroupMemberQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    // Assigns only the inherited record part, so the query state and fields of derived sets, such
    // as the requested group id, are left alone.
    static_cast<CBasicGroupMemberData&>(*this) = CBasicGroupMemberData();
}

bool CBasicGroupMemberQuerySet::Update()
{
    // Only a row this set added has an object id; a row that was read is never rewritten.
    if (m_nObjectId == 0)
        return true;
    return CKestrinQuerySet::Update();
}

bool CBasicGroupMemberQuerySet::AddNew()
{
    return CKestrinQuerySet::AddNew();
}

// Finds the row by its values, since there is no key to name it by. It refuses when the set is
// closed, has no database or does not stand on a row. The before event goes out ahead of the
// statement, so after a failed delete listeners have seen that event and get no after event.
bool CBasicGroupMemberQuerySet::DeleteCurrentRecord()
{
    IKestrinDB* db = GetKestrinDB();
    if (!IsOpen() || !db || IsEOF() || IsBOF())
        return false;
    // The pointer returned by CreateEvent is owned here; SendEvent is only lent it, and the event
    // is destroyed when this method returns.
    std::unique_ptr<CZelEvent> before(CreateEvent(eBeforeDelete, GetEventTableId(), m_nObjectId, GetDataType()));
    SendEvent(before.get());
    std::vector<_variant_t> values{_variant_t(static_cast<int32_t>(GetFieldLong(KS::GROUPMEMBERS, kGroupId)))};
    // The values are passed by position, group first and then the items in this order, so the list
    // must stay in step with the parameters of the stored statement. It is not the column order:
    // key fact comes before outline, and group is taken out of its place.
    for (int32_t field : {kTranscriptId, kDocumentId, kResearchId, kPleadingId, kKeyFactId, kOutlineId, kCharacterId}) {
        // NULL is tested before the read, and a NULL column and a 0 both end up as NULL in the
        // parameters. A row of group 7 with document 42 gives 7, NULL, 42 and five more NULLs.
        const long id = IsFieldNull(KS::GROUPMEMBERS, field) ? 0 : GetFieldLong(KS::GROUPMEMBERS, field);
        values.push_back(id ? _variant_t(static_cast<int32_t>(id)) : _variant_t::Null());
    }
    std::string error;
    const std::string sql = LoadStoredSql(KestrinSql::kDeleteOneGroupMember, db->GetDialect().StoredSqlEngine()).str();
    if (!db->ExecuteNoRecords(sql, values, &error)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to delete a group member row: " + error);
        return false;
    }
    ReQuery();
    // Built after the set was read again, when the record fields no longer describe the deleted
    // row. MemberEvent fills in no group or content for this event number; listeners that need
    // them must take them from the before event.
    std::unique_ptr<CZelEvent> after(CreateEvent(eAfterDelete, GetEventTableId(), m_nObjectId, GetDataType()));
    SendEvent(after.get());
    return true;
}

namespace {
// Events 8 and 10 to 13 name the group and the row's document, or else its transcript.
CZelEvent* MemberEvent(const CBasicGroupMemberData& row, int eventNumber, int tableId, uint32_t objectId, int dataType)
{
    // The allocation gives null instead of throwing, which is why the pointer is tested before it
    // is filled; the caller can receive null.
    auto* event = new (std::nothrow)
        CKestrinDBGroupMemberEvent(eventNumber, tableId, objectId, static_cast<uint32_t>(dataType));
    if (event && (eventNumber == eBeforeDelete || (eventNumber >= eBeforeInsert && eventNumber <= eAfterUpdate))) {
        event->m_nGroupId = row.m_nGroupId;
        // The document wins over the transcript. A row with document 42 reports 42 as a document;
        // a row that holds neither, such as a research member, reports content id 0 with the
        // transcript type.
        if (row.m_nDocumentId != 0) {
            event->m_nContentId = row.m_nDocumentId;
            event->m_nContentDataType = CKestrinDataTypes::eDocument;
        } else {
            event->m_nContentId = row.m_nTranscriptId;
            event->m_nContentDataType = CKestrinDataTypes::eTranscript;
        }
    }
    return event;
}
} // namespace

CZelEvent* CBasicGroupMemberQuerySet::CreateEvent(int eventNumber, int tableId, uint32_t objectId, int dataType)
{
    return MemberEvent(*this, eventNumber, tableId, objectId, dataType);
}

// ---- by group ----

CBasicGroupMemberByIdQuerySet::CBasicGroupMemberByIdQuerySet(IKestrinDB* database, uint32_t groupId)
    : CBasicGroupMemberQuerySet(database), m_nRequestedGroupId(groupId)
{
    CDataRestriction byGroup(KS::GROUPMEMBERS, kGroupId, groupId);
    AddModifier(&byGroup);
}

// The category is checked before it is used as an index into kCategoryField. The condition is
// added to this set and nothing here takes it off again, so use a new set for each category.
bool CBasicGroupMemberByIdQuerySet::OpenByContentType(int category)
{
    if (!MemberColumn(category)) {
        CXLOG_REPORT(CXLOG_ERROR,
                     "CBasicGroupMemberByIdQuerySet::OpenByContentType - error attempting to open with invalid type.");
        return false;
    }
    Restrict(*this, KS::GROUPMEMBERS, kCategoryField[category], rkIsNotNull);
    return Open();
}

// Reads the ids straight from the category's column; the "is not null" condition guarantees that
// each row has one. The list is not cleared, so results of several groups can be gathered in it. A
// group without such members leaves it unchanged and still returns true.
bool CBasicGroupMemberByIdQuerySet::GetMemberIds(int category, std::vector<unsigned long>& ids)
{
    if (!OpenByContentType(category))
        return false;
    const int32_t field = kCategoryField[category];
    if (MoveFirst()) {
        do
            ids.push_back(static_cast<unsigned long>(GetFieldLong(KS::GROUPMEMBERS, field)));
        while (MoveNext());
    }
    return true;
}

CBasicGroupMemberByIdOnlyTxQuerySet::CBasicGroupMemberByIdOnlyTxQuerySet(IKestrinDB* database, uint32_t groupId)
    : CBasicGroupMemberByIdQuerySet(database, groupId)
{
    // As a row has one item column set, this condition alone leaves out members of other kinds.
    Restrict(*this, KS::GROUPMEMBERS, kTranscriptId, rkIsNotNull);
}

CBasicGroupMemberByIdOnlyExQuerySet::CBasicGroupMemberByIdOnlyExQuerySet(IKestrinDB* database, uint32_t groupId)
    : CBasicGroupMemberByIdQuerySet(database, groupId)
{
    Restrict(*this, KS::GROUPMEMBERS, kDocumentId, rkIsNotNull);
}

CBasicGroupMemberByIdOnlyExOnlyOCRQuerySet::CBasicGroupMemberByIdOnlyExOnlyOCRQuerySet(IKestrinDB* database,
                                                                                       uint32_t groupId)
    : CBasicGroupMemberByIdOnlyExQuerySet(database, groupId)
{
    // The flags live in the document table, so the join must be in place for the two conditions to
    // refer to it. An image without OCR is found neither by this set nor by the non-image set
    // below; a document that is not an image is found only there, whatever its OCR flag.
    Join(*this, kDocumentId, KS::DOCUMENT);
    RestrictBool(*this, KS::DOCUMENT, kDcIsImage, true);
    RestrictBool(*this, KS::DOCUMENT, kDcHasOCR, true);
}

CBasicGroupMemberByIdOnlyExOnlyVTQuerySet::CBasicGroupMemberByIdOnlyExOnlyVTQuerySet(IKestrinDB* database,
                                                                                     uint32_t groupId)
    : CBasicGroupMemberByIdOnlyExQuerySet(database, groupId)
{
    Join(*this, kDocumentId, KS::DOCUMENT);
    RestrictBool(*this, KS::DOCUMENT, kDcIsImage, false);
}

CBasicGroupMemberByIdOnlyPleadQuerySet::CBasicGroupMemberByIdOnlyPleadQuerySet(IKestrinDB* database,
                                                                               uint32_t groupId)
    : CBasicGroupMemberByIdQuerySet(database, groupId)
{
    Restrict(*this, KS::GROUPMEMBERS, kPleadingId, rkIsNotNull);
}

CBasicGroupMemberByIdOnlyPleadOnlyOCRQuerySet::CBasicGroupMemberByIdOnlyPleadOnlyOCRQuerySet(IKestrinDB* database,
                                                                                             uint32_t groupId)
    : CBasicGroupMemberByIdOnlyPleadQuerySet(database, groupId)
{
    // Same split as for documents, with the flags taken from the pleading table.
    Join(*this, kPleadingId, KS::PLEADING);
    RestrictBool(*this, KS::PLEADING, kPlIsImage, true);
    RestrictBool(*this, KS::PLEADING, kPlHasOCR, true);
}

CBasicGroupMemberByIdOnlyPleadOnlyVTQuerySet::CBasicGroupMemberByIdOnlyPleadOnlyVTQuerySet(IKestrinDB* database,
                                                                                           uint32_t groupId)
    : CBasicGroupMemberByIdOnlyPleadQuerySet(database, groupId)
{
    Join(*this, kPleadingId, KS::PLEADING);
    RestrictBool(*this, KS::PLEADING, kPlIsImage, false);
}

CBasicGroupMemberByIdOnlyResQuerySet::CBasicGroupMemberByIdOnlyResQuerySet(IKestrinDB* database, uint32_t groupId)
    : CBasicGroupMemberByIdQuerySet(database, groupId)
{
    Restrict(*this, KS::GROUPMEMBERS, kResearchId, rkIsNotNull);
}

CBasicGroupMemberByIdOnlyResOnlyOCRQuerySet::CBasicGroupMemberByIdOnlyResOnlyOCRQuerySet(IKestrinDB* database,
                                                                                         uint32_t groupId)
    : CBasicGroupMemberByIdOnlyResQuerySet(database, groupId)
{
    // Same split again, with the flags taken from the research table.
    Join(*this, kResearchId, KS::RESEARCH);
    RestrictBool(*this, KS::RESEARCH, kReIsImage, true);
    RestrictBool(*this, KS::RESEARCH, kReHasOCR, true);
}

CBasicGroupMemberByIdOnlyResOnlyVTQuerySet::CBasicGroupMemberByIdOnlyResOnlyVTQuerySet(IKestrinDB* database,
                                                                                       uint32_t groupId)
    : CBasicGroupMemberByIdOnlyResQuerySet(database, groupId)
{
    Join(*this, kResearchId, KS::RESEARCH);
    RestrictBool(*this, KS::RESEARCH, kReIsImage, false);
}

CBasicGroupMemberByGroupByTxQuerySet::CBasicGroupMemberByGroupByTxQuerySet(IKestrinDB* database, uint32_t groupId,
                                                                           uint32_t transcriptId)
    : CBasicGroupMemberByIdQuerySet(database, groupId)
{
    // The id is compared on the transcript side of an inner join, so a member row whose transcript
    // no longer exists is not found.
    Join(*this, kTranscriptId, KS::TRANSCRIPT);
    CDataRestriction byTx(KS::TRANSCRIPT, 0, transcriptId);
    AddModifier(&byTx);
}

CBasicGroupMemberByGroupByExQuerySet::CBasicGroupMemberByGroupByExQuerySet(IKestrinDB* database, uint32_t groupId,
                                                                           uint32_t documentId)
    : CBasicGroupMemberByIdQuerySet(database, groupId)
{
    // Works as the transcript lookup does: a member row without an existing document is not found.
    Join(*this, kDocumentId, KS::DOCUMENT);
    CDataRestriction byDoc(KS::DOCUMENT, 0, documentId);
    AddModifier(&byDoc);
}

// ---- content file names ----

CFTRGroupMemberByIdQuerySet::CFTRGroupMemberByIdQuerySet(IKestrinDB* database, uint32_t groupId)
    : CBasicGroupMemberByIdQuerySet(database, groupId)
{
    // Both joins must be outer. A member row points to a transcript or to a document but not both,
    // so with two inner joins no row would be left.
    Join(*this, kTranscriptId, KS::TRANSCRIPT, jtLeftOuter);
    Join(*this, kDocumentId, KS::DOCUMENT, jtLeftOuter);
    AddField(KS::TRANSCRIPT, kTxIsRealtime);
    AddField(KS::TRANSCRIPT, kTxGuid);
    AddField(KS::DOCUMENT, kDcGuid);
}

bool CFTRGroupMemberByIdQuerySet::LoadCurrentRecord()
{
    // The base must load first, because the transcript id it sets decides which joined table the
    // name is taken from.
    if (!CBasicGroupMemberByIdQuerySet::LoadCurrentRecord())
        return false;
    if (m_nTranscriptId != 0)
        m_strContentFileName = GetFieldString(KS::TRANSCRIPT, kTxGuid) +
                               (GetFieldBool(KS::TRANSCRIPT, kTxIsRealtime) ? ".rtx" : ".ptx");
    else
        m_strContentFileName = GetFieldString(KS::DOCUMENT, kDcGuid) + ".xml";
    return true;
}

void CFTRGroupMemberByIdQuerySet::ResetCurrentRecord()
{
    CBasicGroupMemberByIdQuerySet::ResetCurrentRecord();
    m_strContentFileName.Empty();
}

CBasicGroupMemberByGUIDAndGroupIdQuerySet::CBasicGroupMemberByGUIDAndGroupIdQuerySet(IKestrinDB* database,
                                                                                     uint32_t groupId,
                                                                                     const CString& guid)
    : CFTRGroupMemberByIdQuerySet(database, groupId)
{
    // The two conditions form one bracket after the group condition: group = g AND (transcript
    // GUID = x OR document GUID = x). The first opens it and carries the OR, the second closes it,
    // so their order matters. Without the bracket AND would bind tighter, and a document with the
    // GUID would match in any group.
    CDataRestriction tx(KS::TRANSCRIPT, kTxGuid, guid.GetString(), false);
    tx.m_nOpenParens = 1;
    tx.m_bOr = true;
    AddModifier(&tx);
    CDataRestriction doc(KS::DOCUMENT, kDcGuid, guid.GetString(), false);
    doc.m_nCloseParens = 1;
    AddModifier(&doc);
}

bool CBasicGroupMemberByGUIDAndGroupIdQuerySet::IsContentInGroup(IKestrinDB* database, int groupIdOrKind,
                                                                 const CString& guid)
{
    if (!database || !database->IsOpen())
        return false;
    // Works for both tables because the GUID is field 1 in each. The checks run in order: a failed
    // query or an empty result gives false before the first cell is read.
    auto exists = [&](int32_t table) {
        ado::ResultSet rows;
        return database->QueryRows("SELECT COUNT(*) FROM " + database->GetTableName(table) + " WHERE " +
                                       database->GetFieldName(table, 1) + " = ?",
                                   {_variant_t(guid.str())}, rows, nullptr) &&
               !rows.rows.empty() && rows.rows[0][0].ToInt64() > 0;
    };
    switch (groupIdOrKind) {
    case 1: return exists(KS::TRANSCRIPT);
    case 5: return exists(KS::DOCUMENT);
    case 4: return exists(KS::TRANSCRIPT) || exists(KS::DOCUMENT);
    default: {
        // The set is already limited to the group and the GUID, so finding a first row is the
        // whole answer; a set that fails to open counts as not found.
        CBasicGroupMemberByGUIDAndGroupIdQuerySet set(database, static_cast<uint32_t>(groupIdOrKind), guid);
        return set.Open() && set.MoveFirst();
    }
    }
}

// ---- report wizard ----

CReportWizardGroupMemberQuerySet::CReportWizardGroupMemberQuerySet(IKestrinDB* database, uint32_t groupId)
    : CBasicGroupMemberByIdQuerySet(database, groupId)
{
    // Outer joins for the same reason as in the file name set: inner ones would leave no row.
    Join(*this, kTranscriptId, KS::TRANSCRIPT, jtLeftOuter);
    Join(*this, kDocumentId, KS::DOCUMENT, jtLeftOuter);
    AddField(KS::TRANSCRIPT, kTxName);
    AddField(KS::DOCUMENT, kDcName);
}

bool CReportWizardGroupMemberQuerySet::LoadCurrentRecord()
{
    if (!CBasicGroupMemberByIdQuerySet::LoadCurrentRecord())
        return false;
    // Depends on the base having loaded the transcript id. A row without a transcript takes its
    // name from the document.
    m_bIsTranscript = m_nTranscriptId != 0;
    m_strName = m_bIsTranscript ? GetFieldString(KS::TRANSCRIPT, kTxName) : GetFieldString(KS::DOCUMENT, kDcName);
    return true;
}

void CReportWizardGroupMemberQuerySet::ResetCurrentRecord()
{
    CBasicGroupMemberByIdQuerySet::ResetCurrentRecord();
    m_strName.Empty();
    m_bIsTranscript = false;
}

// ---- the older member layout ----

CAccessExistingGroupMemberQuerySet::CAccessExistingGroupMemberQuerySet(IKestrinDB* database)
    : CKestrinQuerySet(database)
{
    // Only these three columns are selected, so the load and save methods below must not touch any
    // other.
    for (int32_t f : {kTranscriptId, kDocumentId, kGroupId})
        AddField(KS::GROUPMEMBERS, f);
}

// The remaining item ids of the record are not loaded here and keep the 0 they were reset to.
bool CAccessExistingGroupMemberQuerySet::LoadCurrentRecord()
{
    m_nGroupId = Id(*this, kGroupId);
    m_nTranscriptId = Id(*this, kTranscriptId);
    m_nDocumentId = Id(*this, kDocumentId);
    return true;
}

// Writes the ids as they are, so an unused item is stored as 0 and not as NULL. The two filtered
// sets at the end compare with 0 and rely on this.
bool CAccessExistingGroupMemberQuerySet::SetDataToRecordset()
{
    SetFieldLong(static_cast<long>(m_nGroupId), KS::GROUPMEMBERS, kGroupId);
    SetFieldLong(static_cast<long>(m_nTranscriptId), KS::GROUPMEMBERS, kTranscriptId);
    SetFieldLong(static_cast<long>(m_nDocumentId), KS::GROUPMEMBERS, kDocumentId);
    return true;
}

void CAccessExistingGroupMemberQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    static_cast<CBasicGroupMemberData&>(*this) = CBasicGroupMemberData();
}

bool CAccessExistingGroupMemberQuerySet::Update()
{
    if (m_nObjectId == 0)
        return true;
    return CKestrinQuerySet::Update();
}

CZelEvent* CAccessExistingGroupMemberQuerySet::CreateEvent(int eventNumber, int tableId, uint32_t objectId,
                                                           int dataType)
{
    // The helper takes only the shared record part, which lets this set use it without deriving
    // from the newer member set.
    return MemberEvent(*this, eventNumber, tableId, objectId, dataType);
}

CAccessExistingGroupMemberByGroupIdQuerySet::CAccessExistingGroupMemberByGroupIdQuerySet(IKestrinDB* database,
                                                                                         uint32_t groupId)
    : CAccessExistingGroupMemberQuerySet(database)
{
    CDataRestriction byGroup(KS::GROUPMEMBERS, kGroupId, groupId);
    AddModifier(&byGroup);
}

CAccessExistingGroupMemberByGroupIdOnlyTxQuerySet::CAccessExistingGroupMemberByGroupIdOnlyTxQuerySet(
    IKestrinDB* database, uint32_t groupId)
    : CAccessExistingGroupMemberByGroupIdQuerySet(database, groupId)
{
    // Transcript rows are recognised by what they lack: a "transcript is not null" test would also
    // let document rows through, since their transcript column holds 0.
    CDataRestriction noDocument(KS::GROUPMEMBERS, kDocumentId, int32_t{0});
    AddModifier(&noDocument);
}

CAccessExistingGroupMemberByGroupIdOnlyExQuerySet::CAccessExistingGroupMemberByGroupIdOnlyExQuerySet(
    IKestrinDB* database, uint32_t groupId)
    : CAccessExistingGroupMemberByGroupIdQuerySet(database, groupId)
{
    // The mirror case: a row with transcript 0 and document 42 passes, one with transcript 9 and
    // document 0 does not.
    CDataRestriction noTranscript(KS::GROUPMEMBERS, kTranscriptId, int32_t{0});
    AddModifier(&noTranscript);
}
