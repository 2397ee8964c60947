/*
 * Reads, replaces and adds rows that tie a key fact to an annotation or a content item. The
 * replacing writers translate the ids they are given, delete the old rows of one side, reopen the
 * set for inserting and add each link in its own nested transaction, all inside one outer
 * transaction. AddAnnoKeyFacts instead issues a conditional insert per pair. The readers set a
 * restriction, open, walk the rows and close. The record members carry data both ways: loading a
 * row fills them, and a writer sets them before inserting. NULL and 0 stand for each other there.
 */
#include "kestrindb/replication/KeyFactsAnnotationTblQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/annotations/CAnnoSourceQuerySet.h"
#include "kestrindb/replication/CKestrinDBProcMessages.h"
#include "kestrindb/replication/CReplicateMsgs.h"
#include "kestrindb/replication/CReplicationPersistence.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/annotations/KeyFactQuerySet.h"
#include "kestrindb/annotations/SourcesTblQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
namespace KS = KestrinSchema;
using KestrinReplication::CReplicateMsgs;
constexpr int32_t kKAKeyFactId = 0, kKAAnnotationId = 1, kKAItemId = 2;
constexpr int32_t kAIAnnotationId = 0, kAICatOrder = 16;
// Both numbers are among CReplicationPersistence::kLoadedTypes, so their maps are filled from the
// table at construction. With a type outside that list GetMap would hand out an unloaded map, and
// pairs saved by an earlier run would not be found.
constexpr int kAnnotationType = 16, kKeyFactType = 21;

CString Decimal(uint32_t id)
{
    CString text;
    // Ids are printed signed, matching the int32_t members that hold them: 12 gives "12", and
    // 4294967295 gives "-1".
    text.Format("%d", static_cast<int>(id));
    return text;
}

void FailureEntry(const CCommonReplicationParameters* params, const CString& message)
{
    // Without parameters or a message list the entry is dropped silently, so a caller that must
    // leave a trace has to log or throw as well.
    if (params && params->m_pMessages)
        params->m_pMessages->AddReplicationFailure(message.GetString());
}

void InformationEntry(const CCommonReplicationParameters* params, const CString& message)
{
    if (params && params->m_pMessages)
        params->m_pMessages->AddInfo(message.GetString(), ProcInfoMgmt::eWarning, message.GetString());
}

[[noreturn]] void RaiseWriteFailure(const CString& message, int line)
{
    throw CCXException(3, message.str(), "", "KeyFactsAnnotationTblQuerySets", line);
}

uint32_t AsAnnotation(const CCommonReplicationParameters* params, uint32_t id)
{
    // Starting from the id itself matters because the translation leaves its output untouched when
    // it has no maps. With no parameters, no translation or no maps, id 7 therefore comes back as
    // 7.
    uint32_t out = id;
    if (params && params->m_pTranslation)
        params->m_pTranslation->TranslateAnnotationId(id, out);
    return out;
}

uint32_t AsKeyFact(const CCommonReplicationParameters* params, uint32_t id)
{
    uint32_t out = id;
    if (params && params->m_pTranslation)
        params->m_pTranslation->TranslateKeyFactId(id, out);
    return out;
}

// The source of an annotation as replication names it: its content's title and location.
void SourceNames(const CCommonReplicationParameters* params, uint32_t annotationId, CString& title, CString& location)
{
    // params is used unchecked here and in KeyFactName, so both may be called only where it is
    // known not to be null. Without a database the id serves as the title and the location stays
    // empty.
    if (params->m_pDatabase) {
        CAnnoSourceQuerySet::GetSourceTitleAndLocation(params->m_pDatabase, annotationId, title, location);
        return;
    }
    title = Decimal(annotationId);
    location.Empty();
}

CString KeyFactName(const CCommonReplicationParameters* params, uint32_t keyFactId)
{
    return params->m_pDatabase ? GetKeyFactTitle(params->m_pDatabase, keyFactId) : Decimal(keyFactId);
}

void Restrict(CKestrinQuerySet& set, int32_t field, uint32_t value)
{
    // Clearing first drops the constructor's AnnotationId 0 restriction and whatever an earlier
    // call set, so one object can be used for several ids in turn.
    set.ClearModifiers();
    CDataRestriction r(KS::KEYFACTSANNOTATION, field, value);
    set.AddModifier(&r);
}

int32_t NumberOrZero(CKestrinQuerySet& set, int32_t tableId, int32_t fieldId)
{
    // Callers cannot tell a NULL column from a stored 0. SetDataToRecordset relies on the same
    // convention the other way round and skips an annotation or item id of 0.
    return set.IsFieldNull(tableId, fieldId) ? 0 : static_cast<int32_t>(set.GetFieldLong(tableId, fieldId));
}

} // namespace

// ---- translation ----

bool CReplicationIdTranslation::TranslateAnnotationId(uint32_t oldId, uint32_t& newId) const
{
    // False means only that there are no maps, because MapId itself always answers true. If 7 is
    // paired with 30 the output is 30; if 7 has no pair the output is 7, still with true, so the
    // answer does not prove that a pair exists.
    return m_pPersistence && m_pPersistence->MapId(kAnnotationType, oldId, newId);
}

bool CReplicationIdTranslation::TranslateKeyFactId(uint32_t oldId, uint32_t& newId) const
{
    return m_pPersistence && m_pPersistence->MapId(kKeyFactType, oldId, newId);
}

// ---- CKeyFactsAnnotationQuerySet: rows ----

CKeyFactsAnnotationQuerySet::CKeyFactsAnnotationQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    AddField(KS::KEYFACTSANNOTATION, kKAKeyFactId);
    AddField(KS::KEYFACTSANNOTATION, kKAAnnotationId);
    AddField(KS::KEYFACTSANNOTATION, kKAItemId);
    // A set opened before any Restrict call comes back empty instead of reading the whole table.
    // Content item links stay out too, since their NULL AnnotationId does not equal 0 in SQL.
    CDataRestriction none(KS::KEYFACTSANNOTATION, kKAAnnotationId, static_cast<int32_t>(0));
    AddModifier(&none);
}

bool CKeyFactsAnnotationQuerySet::LoadCurrentRecord()
{
    try {
        m_nKeyFactId = NumberOrZero(*this, KS::KEYFACTSANNOTATION, kKAKeyFactId);
        m_nAnnotationId = NumberOrZero(*this, KS::KEYFACTSANNOTATION, kKAAnnotationId);
        m_nItemId = NumberOrZero(*this, KS::KEYFACTSANNOTATION, kKAItemId);
        // The object id is the key fact's, so it does not identify a row: all links of one key
        // fact share it.
        m_nObjectId = static_cast<uint32_t>(m_nKeyFactId);
        return true;
    } catch (...) {
        CXLogPPError("CKeyFactsAnnotationQuerySet::LoadCurrentRecord - failed to gather appropriate information.");
        return false;
    }
}

bool CKeyFactsAnnotationQuerySet::SetDataToRecordset()
{
    if (!SetFieldLong(m_nKeyFactId, KS::KEYFACTSANNOTATION, kKAKeyFactId))
        return false;
    if (m_nAnnotationId != 0 && !SetFieldLong(m_nAnnotationId, KS::KEYFACTSANNOTATION, kKAAnnotationId))
        return false;
    if (m_nItemId != 0 && !SetFieldLong(m_nItemId, KS::KEYFACTSANNOTATION, kKAItemId))
        return false;
    return true;
}

void CKeyFactsAnnotationQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    // The link members are this class's own, so they are cleared here beside the base record. A
    // value left over from the previous row would otherwise be written into the next one.
    m_nKeyFactId = m_nAnnotationId = m_nItemId = 0;
}

void CKeyFactsAnnotationQuerySet::RestrictToAnnotation(uint32_t annotationId)
{
    Restrict(*this, kKAAnnotationId, annotationId);
}

void CKeyFactsAnnotationQuerySet::RestrictToKeyFact(uint32_t keyFactId)
{
    Restrict(*this, kKAKeyFactId, keyFactId);
}

bool CKeyFactsAnnotationQuerySet::OpenForAnnotation(uint32_t annotationId)
{
    RestrictToAnnotation(annotationId);
    return Open(false);
}

bool CKeyFactsAnnotationQuerySet::OpenForKeyFact(uint32_t keyFactId)
{
    RestrictToKeyFact(keyFactId);
    return Open(false);
}

// ---- deleting ----

bool CKeyFactsAnnotationQuerySet::DeleteRestricted()
{
    // The current restriction is what bounds the DELETE, so it must be set right before this call,
    // as the two callers below do. OpenForWriting clears it, which is why the writers delete first
    // and open afterwards.
    CString error;
    if (RunQueryAsDelete(error))
        return true;
    LogCXException(CCXException(3, "Failed to remove existing issues. " + error.str(), "", "KeyFactsAnnotationTblQuerySets",
                                __LINE__),
                   "KeyFactsAnnotationTblQuerySets", __LINE__);
    return false;
}

bool CKeyFactsAnnotationQuerySet::DeleteAnnotationLinks(uint32_t annotationId)
{
    // Standard exceptions become a logged false, so a writer sees a failed delete as a return
    // value and decides itself whether to return or to throw. Exceptions of other kinds pass
    // through to the caller.
    try {
        RestrictToAnnotation(annotationId);
        return DeleteRestricted();
    } catch (const std::exception& e) {
        CXLogPPErrorF("CKeyFactsAnnotationQuerySet::DeleteAnnotationLinks - %s", e.what());
    }
    return false;
}

bool CKeyFactsAnnotationQuerySet::DeleteKeyFactLinks(uint32_t keyFactId)
{
    try {
        RestrictToKeyFact(keyFactId);
        return DeleteRestricted();
    } catch (const std::exception& e) {
        CXLogPPErrorF("CKeyFactsAnnotationQuerySet::DeleteKeyFactLinks - %s", e.what());
    }
    return false;
}

// ---- loading ----

template <class Each> bool CKeyFactsAnnotationQuerySet::LoadColumn(Each each)
{
    // False means the set could not be opened. A set without rows is a success that leaves the
    // caller's vector as it was, because each only appends and nothing here clears the vector.
    if (!Open(false))
        return false;
    if (MoveFirst())
        do
            each();
        while (MoveNext());
    Close();
    return true;
}

bool CKeyFactsAnnotationQuerySet::LoadKeyFactIds(uint32_t annotationId, std::vector<int32_t>& ids)
{
    RestrictToAnnotation(annotationId);
    return LoadColumn([&] { ids.push_back(m_nKeyFactId); });
}

bool CKeyFactsAnnotationQuerySet::LoadAnnotationIds(uint32_t keyFactId, std::vector<int32_t>& ids)
{
    RestrictToKeyFact(keyFactId);
    return LoadColumn([&] { ids.push_back(m_nAnnotationId); });
}

bool CKeyFactsAnnotationQuerySet::LoadAllAnnotationIds(std::vector<int32_t>& ids)
{
    ClearModifiers();
    // Content item links have no annotation id. Left in, each would be read as 0 and appended as
    // if it were an id.
    CDataRestriction linked(KS::KEYFACTSANNOTATION, kKAAnnotationId, rkIsNotNull);
    AddModifier(&linked);
    return LoadColumn([&] { ids.push_back(m_nAnnotationId); });
}

// ---- writing ----

bool CKeyFactsAnnotationQuerySet::OpenForWriting()
{
    // Rows are inserted by statement: the table is never read to add to it.
    ClearModifiers();
    UseDirectSQLUpdates();
    return Open(true);
}

bool CKeyFactsAnnotationQuerySet::InsertLink()
{
    // A savepoint of its own, so that a refused row is undone alone (PostgreSQL would otherwise
    // refuse every later statement of the writer's transaction).
    CTransaction link(GetKestrinDB());
    // The caller has set m_nKeyFactId since the record was reset, so the object id is brought in
    // line with it here, as LoadCurrentRecord does for rows that are read.
    m_nObjectId = static_cast<uint32_t>(m_nKeyFactId);
    // Returning without Commit leaves the nested transaction to be undone when link goes out of
    // scope. The writer's outer transaction remains usable for the next row.
    if (!Update())
        return false;
    return link.Commit();
}

bool CKeyFactsAnnotationQuerySet::SaveAnnoKeyFacts(uint32_t annotationId, const std::vector<int32_t>* keyFactIds,
                                                   const char* contentTitle, const char* location,
                                                   CCommonReplicationParameters* params)
{
    CXLogPPDebug("CKeyFactsAnnotationQuerySet::SaveAnnoKeyFacts");
    // Null and empty differ: null means leave the links alone, while an empty list goes on,
    // deletes every link of the annotation and inserts none.
    if (!keyFactIds)
        return true;
    IKestrinDB* db = GetKestrinDB();
    if (!db || !db->IsOpen()) {
        CXLogPPError("CKeyFactsAnnotationQuerySet::SaveAnnoKeyFacts - the case database is not open.");
        return false;
    }
    const CString content = contentTitle ? CString(contentTitle) : Decimal(annotationId);
    const CString where = location ? CString(location) : CString("Unknown");
    // The delete and the inserts both need the translated id, or the old rows of the target
    // annotation would stay beside the new ones. The title fallback above keeps the id as passed
    // in.
    const int32_t recordAnnotation = static_cast<int32_t>(AsAnnotation(params, annotationId));

    // From here on, a return or throw before Commit also takes back the delete, so the annotation
    // keeps its previous links.
    CTransaction transaction(db);
    if (!DeleteAnnotationLinks(static_cast<uint32_t>(recordAnnotation)))
        return false;
    // The failure is put on the message list before the throw, since nothing after
    // RaiseWriteFailure runs. Each use of fail therefore ends the whole save.
    const auto fail = [&](int line) {
        const CString message = CReplicateMsgs::GetFailKeyFactAnnoAssociation(content.GetString(), where.GetString());
        FailureEntry(params, message);
        RaiseWriteFailure(message, line);
    };
    if (!OpenForWriting())
        fail(__LINE__);
    bool allSaved = true;
    for (int32_t keyFactId : *keyFactIds) {
        ResetCurrentRecord();
        m_nAnnotationId = recordAnnotation;
        // Suppose annotation 7 is paired with 30, key fact 4 with 12, and key fact 9 has no pair.
        // Saving {4, 9} for annotation 7 first deletes the links of 30, then inserts 30 with 12
        // and 30 with 9.
        m_nKeyFactId = static_cast<int32_t>(AsKeyFact(params, static_cast<uint32_t>(keyFactId)));
        if (!MakeNewRecord())
            fail(__LINE__);
        // A refused row costs only that link and the loop goes on, whereas a failure to start a
        // new record above abandons the whole save.
        if (InsertLink())
            continue;
        if (params) {
            // The name is looked up with the id as passed in, not the translated one, so
            // m_pDatabase has to be the case those ids belong to.
            InformationEntry(params, CReplicateMsgs::GetFailAnnoKeyFactAssociationSpec(
                                         KeyFactName(params, static_cast<uint32_t>(keyFactId)).GetString(),
                                         content.GetString(), where.GetString()));
        } else {
            CXLogPPErrorF("CKeyFactsAnnotationQuerySet::SaveAnnoKeyFacts - the link of annotation %d to key fact %d "
                          "was not saved.",
                          recordAnnotation, m_nKeyFactId);
            allSaved = false;
        }
    }
    if (!transaction.Commit()) {
        CXLogPPError("CKeyFactsAnnotationQuerySet::SaveAnnoKeyFacts - the links could not be committed.");
        return false;
    }
    return allSaved;
}

bool CKeyFactsAnnotationQuerySet::SaveKeyFactAnnos(uint32_t keyFactId, const std::vector<int32_t>* annotationIds,
                                                   const char* keyFactTitle, CCommonReplicationParameters* params)
{
    CXLogPPDebug("CKeyFactsAnnotationQuerySet::SaveKeyFactAnnos");
    if (!annotationIds) {
        CXLogPPInfo("Annotations are considered up to date when this param is null");
        return true;
    }
    // The plain list becomes kind 0 of the general form, so both overloads share one writer. That
    // writer deletes all rows of the key fact, content item links included, before it inserts the
    // list.
    CSorucesIds sources;
    sources[0] = *annotationIds;
    return SaveKeyFactAnnos(keyFactId, &sources, keyFactTitle, params);
}

bool CKeyFactsAnnotationQuerySet::SaveKeyFactAnnos(uint32_t keyFactId, const CSorucesIds* sources,
                                                   const char* keyFactTitle, CCommonReplicationParameters* params)
{
    CXLogPPDebug("CKeyFactsAnnotationQuerySet::SaveKeyFactAnnos");
    if (!sources) {
        CXLogPPInfo("Annotations are considered up to date when this param is null");
        return true;
    }
    const CString title = keyFactTitle ? CString(keyFactTitle) : Decimal(keyFactId);
    const int32_t recordKeyFact = static_cast<int32_t>(AsKeyFact(params, keyFactId));
    const auto fail = [&](int line) {
        const CString message = CReplicateMsgs::GetFailAnnotKeyFactAssociation(title.GetString());
        FailureEntry(params, message);
        RaiseWriteFailure(message, line);
    };
    IKestrinDB* db = GetKestrinDB();
    // A closed database or a failed delete throws here, where SaveAnnoKeyFacts answers false for
    // both. Callers of this writer must expect the exception.
    if (!db || !db->IsOpen())
        fail(__LINE__);

    CTransaction transaction(db);
    if (!DeleteKeyFactLinks(static_cast<uint32_t>(recordKeyFact)))
        fail(__LINE__);
    if (!OpenForWriting())
        fail(__LINE__);
    bool allSaved = true;
    for (const auto& [kind, ids] : *sources) {
        for (int32_t id : ids) {
            // The reset keeps the two kinds apart. With sources {0: {5}, 1: {8}} the first row
            // holds annotation 5; without the reset the second would hold item 8 and still
            // annotation 5, instead of NULL.
            ResetCurrentRecord();
            m_nKeyFactId = recordKeyFact;
            // Only annotation ids go through the translation; content item ids are stored as
            // given.
            if (kind == 0)
                m_nAnnotationId = static_cast<int32_t>(AsAnnotation(params, static_cast<uint32_t>(id)));
            else
                m_nItemId = id;
            if (!MakeNewRecord())
                fail(__LINE__);
            if (InsertLink())
                continue;
            if (!params) {
                CXLogPPErrorF("CKeyFactsAnnotationQuerySet::SaveKeyFactAnnos - the link of key fact %d to %s %d was "
                              "not saved.",
                              recordKeyFact, kind == 0 ? "annotation" : "item", id);
                allSaved = false;
            } else if (kind == 0) {
                // Source names are looked up only once a link has been refused, again with the
                // untranslated id.
                CString content, location;
                SourceNames(params, static_cast<uint32_t>(id), content, location);
                InformationEntry(params, CReplicateMsgs::GetFailAnnoKeyFactAssociationSpec(
                                             title.GetString(), content.GetString(), location.GetString()));
            } else {
                InformationEntry(params, CReplicateMsgs::GetUnableToSaveFullTextSrc(
                                             static_cast<uint32_t>(id), static_cast<uint32_t>(recordKeyFact)));
            }
        }
    }
    if (!transaction.Commit()) {
        CXLogPPError("CKeyFactsAnnotationQuerySet::SaveKeyFactAnnos - the links could not be committed.");
        return false;
    }
    return allSaved;
}

bool CKeyFactsAnnotationQuerySet::AddAnnoKeyFacts(uint32_t annotationId, const std::vector<int32_t>* keyFactIds,
                                                  const char* contentTitle, const char* location,
                                                  CCommonReplicationParameters* params)
{
    CXLogPPDebug("CKeyFactsAnnotationQuerySet::AddAnnoKeyFacts");
    if (!keyFactIds)
        return true;
    const CString content = contentTitle ? CString(contentTitle) : Decimal(annotationId);
    const CString where = location ? CString(location) : CString("Unknown");
    const uint32_t recordAnnotation = AsAnnotation(params, annotationId);
    bool allMade = true;
    // No transaction spans the loop, so links made before a refused one stay. Unlike the Save
    // methods, a refusal makes the answer false even when parameters are given and the message has
    // been recorded.
    for (int32_t keyFactId : *keyFactIds) {
        const uint32_t recordKeyFact = AsKeyFact(params, static_cast<uint32_t>(keyFactId));
        if (AssociateKeyFactWithAnnotation(recordAnnotation, recordKeyFact))
            continue;
        if (params)
            InformationEntry(params, CReplicateMsgs::GetFailAnnoKeyFactAssociationSpec(
                                         KeyFactName(params, static_cast<uint32_t>(keyFactId)).GetString(),
                                         content.GetString(), where.GetString()));
        allMade = false;
    }
    return allMade;
}

bool CKeyFactsAnnotationQuerySet::AssociateKeyFactWithAnnotation(uint32_t annotationId, uint32_t keyFactId)
{
    IKestrinDB* db = GetKestrinDB();
    // This text is what gets logged if the block below is skipped; a failed statement or a caught
    // exception supplies its own.
    std::string error = "the case database is not open";
    if (db && db->IsOpen()) {
        const std::string table = GetTableName(KS::KEYFACTSANNOTATION).str();
        const std::string annotation = GetFieldName(KS::KEYFACTSANNOTATION, kKAAnnotationId).str();
        const std::string keyFact = GetFieldName(KS::KEYFACTSANNOTATION, kKAKeyFactId).str();
        // Inserted only when the pair is absent, in one statement; the ids are bound.
        const std::string sql = "INSERT INTO " + table + " (" + annotation + ", " + keyFact +
                                ") SELECT CAST(? AS INTEGER), CAST(? AS INTEGER) WHERE NOT EXISTS (SELECT " +
                                annotation + " FROM " + table + " WHERE " + annotation + " = ? AND " + keyFact +
                                " = ?)";
        // The parameters are bound by position, so each id appears twice in the list below: the
        // first a and k are the values to insert, the second pair feeds the NOT EXISTS test.
        // Changing the order of the question marks means changing the list too.
        const _variant_t a(static_cast<long>(static_cast<int32_t>(annotationId)));
        const _variant_t k(static_cast<long>(static_cast<int32_t>(keyFactId)));
        try {
            if (db->ExecuteNoRecords(sql, {a, k, a, k}, &error))
                return true;
        } catch (const ado::ComError& e) {
            error = e.Description();
        }
    }
    CXLogPPErrorF("Failed to associated key fact with annotation: %s", error.c_str());
    return false;
}

// ---- the read-only id sets ----

CAnnotsKeyFactIdsQuerySet::CAnnotsKeyFactIdsQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    // KeyFactId is the one column fetched, although LoadKeyFactIds filters on AnnotationId. The
    // constructor adds no restriction of its own, so that filter is what limits the rows.
    AddField(KS::KEYFACTSANNOTATION, kKAKeyFactId);
}

bool CAnnotsKeyFactIdsQuerySet::LoadCurrentRecord()
{
    try {
        m_nKeyFactId = NumberOrZero(*this, KS::KEYFACTSANNOTATION, kKAKeyFactId);
        return true;
    } catch (...) {
        CXLogPPError("CAnnotsKeyFactIdsQuerySet::LoadCurrentRecord - failed to gather appropriate information.");
        return false;
    }
}

bool CAnnotsKeyFactIdsQuerySet::SetDataToRecordset()
{
    CXLogPPError("This class should not be used to save data - use CKeyFactsAnnotationQuerySet instead");
    // Answering false refuses the data, so this set cannot be used to write a row.
    return false;
}

bool CAnnotsKeyFactIdsQuerySet::LoadKeyFactIds(uint32_t annotationId, std::vector<int32_t>& ids)
{
    Restrict(*this, kKAAnnotationId, annotationId);
    if (!Open(false))
        return false;
    if (MoveFirst())
        do
            ids.push_back(m_nKeyFactId);
        while (MoveNext());
    Close();
    return true;
}

CKeyFactsAnnotIdsQuerySet::CKeyFactsAnnotIdsQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    AddField(KS::KEYFACTSANNOTATION, kKAAnnotationId);
    AddField(KS::KEYFACTSANNOTATION, kKAKeyFactId);
    AddField(KS::KEYFACTSANNOTATION, kKAItemId);
    // No member holds this column; OpenForKeyFact sorts by it.
    AddField(KS::TVRANNOTATIONITEMVIEW, kAICatOrder);
}

bool CKeyFactsAnnotIdsQuerySet::LoadCurrentRecord()
{
    try {
        m_nAnnotationId = NumberOrZero(*this, KS::KEYFACTSANNOTATION, kKAAnnotationId);
        m_nKeyFactId = NumberOrZero(*this, KS::KEYFACTSANNOTATION, kKAKeyFactId);
        m_nItemId = NumberOrZero(*this, KS::KEYFACTSANNOTATION, kKAItemId);
        return true;
    } catch (...) {
        CXLogPPError("CKeyFactsAnnotIdsQuerySet::LoadCurrentRecord - failed to gather appropriate information.");
        return false;
    }
}

bool CKeyFactsAnnotIdsQuerySet::SetDataToRecordset()
{
    CXLogPPError("This class should not be used to save data - use CKeyFactsAnnotationQuerySet instead");
    return false;
}

bool CKeyFactsAnnotIdsQuerySet::OpenForKeyFact(uint32_t keyFactId)
{
    ClearModifiers();
    // Only links whose annotation exists: content item links and deleted annotations drop out.
    CDataRestriction joined(KS::TVRANNOTATIONITEMVIEW, kAIAnnotationId, KS::KEYFACTSANNOTATION, kKAAnnotationId,
                            rkFieldEquals);
    // The join also does the filtering: a NULL AnnotationId equals nothing, and an id missing from
    // the view finds no partner, so neither kind of link yields a row.
    AddModifier(&joined);
    CDataRestriction byKeyFact(KS::KEYFACTSANNOTATION, kKAKeyFactId, keyFactId);
    AddModifier(&byKeyFact);
    CSortInfo byOrder(KS::TVRANNOTATIONITEMVIEW, kAICatOrder, true);
    AddModifier(&byOrder);
    CSortInfo byId(KS::KEYFACTSANNOTATION, kKAKeyFactId, true);
    AddModifier(&byId);
    return Open(false);
}

bool CKeyFactsAnnotIdsQuerySet::LoadAnnotationIds(uint32_t keyFactId, std::vector<int32_t>& ids,
                                                  bool withStoredSources)
{
    if (!OpenForKeyFact(keyFactId))
        return false;
    if (MoveFirst())
        do
            if (m_nAnnotationId != 0)
                ids.push_back(m_nAnnotationId);
        while (MoveNext());
    Close();
    // The stored sources' ids are appended after the links' ids, which keep their category order.
    // The result of that second load is not looked at, so true speaks for the link query alone.
    if (withStoredSources && QueryCaseStatusFlag(GetKestrinDB(), eOfflineCase) == 1)
        CKeyFactsSourcesAnnotIdsQuerySet(GetKestrinDB()).LoadAnnotationIds(keyFactId, ids);
    return true;
}

bool CKeyFactsAnnotIdsQuerySet::LoadKeyFactSources(uint32_t keyFactId, CSorucesIds& sources)
{
    if (!OpenForKeyFact(keyFactId))
        return false;
    // The entry for kind 0 comes into being with the first row. A key fact without such links
    // leaves sources unchanged, so a caller should not count on finding the key.
    if (MoveFirst())
        do
            sources[0].push_back(m_nAnnotationId);
        while (MoveNext());
    Close();
    return true;
}

CKeyFactsAnnotationAnnoIdsQuerySet::CKeyFactsAnnotationAnnoIdsQuerySet(IKestrinDB* database)
    : CSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly)
{
}

bool CKeyFactsAnnotationAnnoIdsQuerySet::LoadAllKeyFactsAnnoIds(std::vector<int32_t>& ids)
{
    CString error;
    if (!Open(GetSQL(), error)) {
        CXLogPPErrorF("CKeyFactsAnnotationAnnoIdsQuerySet::LoadAllKeyFactsAnnoIds - %s", error.GetString());
        return false;
    }
    if (MoveFirst())
        do {
            long id = 0;
            // GROUP BY gathers all NULLs into one group, so content item links together give one
            // row without an id. An id is taken only when the read answers 1; other rows are
            // passed over.
            if (GetFieldLongOut(id, "AnnotationId") == 1)
                ids.push_back(static_cast<int32_t>(id));
        } while (MoveNext());
    Close();
    return true;
}
