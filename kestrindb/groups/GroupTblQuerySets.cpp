/*
 * Reads and writes group rows through query sets: a constructor names the fields and restrictions,
 * and LoadCurrentRecord copies the current row into plain members. Most of the plain group sets
 * leave the statement to the base class, while the sets with parent and child count and the
 * category flags return their own text from GetSQLQuery. In those texts the selected columns have
 * to stand in the order of the AddField calls. An own text clears m_params before it binds, so
 * that composing it again does not pile up values.
 */
#include "kestrindb/groups/GroupTblQuerySets.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "kestrindb/core/KestrinSchema.h"

#include <string>

namespace {
namespace KS = KestrinSchema;
// The values run from 0 to 11, which makes kGroupFieldCount 12. The constructor loops up to that
// count, so a new field belongs before it, and in GroupColumns at the same position.
enum EGroupField : int32_t {
    kGroupId,
    kAllTx,
    kName,
    kAllDoc,
    kAllPle,
    kAllRes,
    kAllKF,
    kAllChar,
    kAllNotes,
    kIsVisible,
    kAllOutline,
    kAllItemNotes,
    kGroupFieldCount
};
// In a relationship row, field 0 is the child group and field 1 the group above it.
enum ERelationField : int32_t { kRelGroupId, kRelParentId };
} // namespace

// ---- CBasicGroupQuerySet ----

CBasicGroupQuerySet::CBasicGroupQuerySet(IKestrinDB* database, const CSortInfo* sort) : CKestrinQuerySet(database)
{
    // Adding the fields in number order gives the same sequence as GroupColumns, which lets the
    // derived sets with their own text reuse LoadCurrentRecord.
    for (int32_t f = 0; f < kGroupFieldCount; ++f)
        AddField(KS::QVGROUP, f);
    SetSortInfo(KS::QVGROUP, kGroupId, sort);
}

// Compose puts this list both after SELECT and after GROUP BY, so it may hold only bare columns:
// an alias or an aggregate would break the second use.
const char* CBasicGroupQuerySet::GroupColumns()
{
    return "GP.GroupId, GP.AllTx, GP.Name, GP.AllDoc, GP.AllPle, GP.AllRes, GP.AllKF, GP.AllChar, GP.AllNotes, "
           "GP.IsVisible, GP.AllOutline, GP.AllItemNotes";
}

bool CBasicGroupQuerySet::LoadCurrentRecord()
{
    m_nGroupId = static_cast<int32_t>(GetFieldLong(KS::QVGROUP, kGroupId));
    // The inherited object id follows the group id, so both name the same row after a load.
    m_nObjectId = static_cast<uint32_t>(m_nGroupId);
    m_bAllTx = GetFieldBool(KS::QVGROUP, kAllTx);
    m_strName = GetFieldString(KS::QVGROUP, kName);
    m_bAllDoc = GetFieldBool(KS::QVGROUP, kAllDoc);
    m_bAllPle = GetFieldBool(KS::QVGROUP, kAllPle);
    m_bAllRes = GetFieldBool(KS::QVGROUP, kAllRes);
    m_bAllKF = GetFieldBool(KS::QVGROUP, kAllKF);
    m_bAllChar = GetFieldBool(KS::QVGROUP, kAllChar);
    m_bAllNotes = GetFieldBool(KS::QVGROUP, kAllNotes);
    m_bVisible = GetFieldBool(KS::QVGROUP, kIsVisible);
    m_bAllOutline = GetFieldBool(KS::QVGROUP, kAllOutline);
    m_bAllItemNotes = GetFieldBool(KS::QVGROUP, kAllItemNotes);
    return true;
}

// Writes every field but the id from the members as they stand. To change one flag of a stored
// group, load its row first, or the other ten fields are overwritten with defaults or leftovers.
bool CBasicGroupQuerySet::SetDataToRecordset()
{
    // The group id is the table's identity and never written.
    SetFieldString(m_strName, KS::QVGROUP, kName);
    SetFieldBool(m_bAllTx, KS::QVGROUP, kAllTx);
    SetFieldBool(m_bAllDoc, KS::QVGROUP, kAllDoc);
    SetFieldBool(m_bAllRes, KS::QVGROUP, kAllRes);
    SetFieldBool(m_bAllPle, KS::QVGROUP, kAllPle);
    SetFieldBool(m_bAllKF, KS::QVGROUP, kAllKF);
    SetFieldBool(m_bAllChar, KS::QVGROUP, kAllChar);
    SetFieldBool(m_bAllNotes, KS::QVGROUP, kAllNotes);
    SetFieldBool(m_bVisible, KS::QVGROUP, kIsVisible);
    SetFieldBool(m_bAllOutline, KS::QVGROUP, kAllOutline);
    SetFieldBool(m_bAllItemNotes, KS::QVGROUP, kAllItemNotes);
    return true;
}

// m_bVisible is not touched here: it starts as true and afterwards holds what the last loaded row
// gave it.
void CBasicGroupQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nGroupId = 0;
    m_strName.Empty();
    m_bAllTx = m_bAllDoc = m_bAllRes = m_bAllPle = m_bAllKF = m_bAllChar = m_bAllNotes = false;
    m_bAllOutline = m_bAllItemNotes = false;
}

// Hands out a new event as a plain pointer. The nothrow form gives null when there is no memory
// for the object, so the result needs a test before use.
CZelEvent* CBasicGroupQuerySet::CreateEvent(int eventNumber, int tableId, uint32_t objectId, int dataType)
{
    // The range test relies on the numeric order of the event constants. With eBeforeDelete as 8
    // and the insert and update events as 10 to 13, event 9 goes out with an empty name.
    const bool named = eventNumber == eBeforeDelete || (eventNumber >= eBeforeInsert && eventNumber <= eAfterUpdate);
    return new (std::nothrow) CKestrinDBGroupEvent(eventNumber, tableId, objectId, static_cast<uint32_t>(dataType),
                                                   named ? m_strName : CString());
}

// ---- restricted members ----

CGroupQuerySet::CGroupQuerySet(IKestrinDB* database, int, const CSortInfo* sort) : CBasicGroupQuerySet(database, sort)
{
}

CGroupByIdQuerySet::CGroupByIdQuerySet(IKestrinDB* database, int32_t groupId, int, const CSortInfo* sort)
    : CBasicGroupQuerySet(database, sort)
{
    CDataRestriction byId(KS::QVGROUP, kGroupId, groupId);
    AddModifier(&byId);
}

CBasicGroupByIdsQuerySet::CBasicGroupByIdsQuerySet(IKestrinDB* database, const std::vector<unsigned long>& ids,
                                                   const CSortInfo* sort)
    : CBasicGroupQuerySet(database, sort)
{
    // An empty list must still add a restriction that nothing meets, since a set without any
    // restriction would read all groups.
    AddIdListRestriction(KS::QVGROUP, kGroupId, ids);
}

CFindGroupByNameQuerySet::CFindGroupByNameQuerySet(IKestrinDB* database, const CString& name, const CSortInfo* sort)
    : CBasicGroupQuerySet(database, sort)
{
    CDataRestriction byName(KS::QVGROUP, kName, name.GetString(), false);
    AddModifier(&byName);
}

CFindGroupByNameAndParentQuerySet::CFindGroupByNameAndParentQuerySet(IKestrinDB* database, const CString& name,
                                                                     int32_t parentId, const CSortInfo* sort)
    : CBasicGroupQuerySet(database, sort)
{
    CDataRestriction byName(KS::QVGROUP, kName, name.GetString(), false);
    AddModifier(&byName);
    // Parent 0 means "no condition on the parent" here. In CBasicGroupByParentQuerySet the same 0
    // asks for the root groups, so the two are not interchangeable.
    if (parentId != 0) {
        // The join brings in the relationship table that the parent restriction below refers to.
        // Being an inner join it drops groups without a relationship row, which have no parent to
        // match anyway.
        CJoinRestriction join(KS::QVGROUP, kGroupId, KS::TVRGROUPRELATIONSHIP, kRelGroupId, jtInner);
        AddModifier(&join);
        CDataRestriction byParent(KS::TVRGROUPRELATIONSHIP, kRelParentId, parentId);
        AddModifier(&byParent);
    }
}

namespace {
// The groups holding each listed id as a member: one IN condition per id, all of which hold.
class CMemberCriteria {
public:
    // Ids 7 and 9 with nothing written before give "WHERE GP.GroupId IN (...) AND GP.GroupId IN
    // (...)", one subquery for each id. A single subquery listing both ids would also accept a
    // group that holds only one of them. The column name goes into the text as it is, so it has to
    // be a fixed name from the code; the ids are bound. A repeated id merely repeats its
    // condition.
    static void Append(CCorvantisQuerySet& set, CString& out, bool& continuation,
                       const std::vector<unsigned long>& ids, const char* column)
    {
        for (unsigned long id : ids) {
            out += continuation ? " AND " : "WHERE ";
            out += "GP.GroupId IN (SELECT GM.GroupId FROM GroupMembers AS GM WHERE GM." + std::string(column) +
                   " = " + set.BindValue(_variant_t(static_cast<int32_t>(id))) + ") ";
            // The flag is passed by reference, so a later call with another column goes on with
            // AND instead of opening a second WHERE.
            continuation = true;
        }
    }
};

} // namespace

// The lists are copied into members because the conditions are written only when GetWhereText
// runs, by which time the caller's vectors may be gone.
CFindGroupByCriteriaQuerySet::CFindGroupByCriteriaQuerySet(IKestrinDB* database,
                                                           const std::vector<unsigned long>& transcriptIds,
                                                           const std::vector<unsigned long>& documentIds,
                                                           const CSortInfo* sort)
    : CBasicGroupQuerySet(database, sort), m_transcriptIds(transcriptIds), m_documentIds(documentIds)
{
}

// Adds the member conditions after those of the base class and tells whether anything was written.
// The conditions name GP, so the statement around them must use that alias for the group table.
bool CFindGroupByCriteriaQuerySet::GetWhereText(CString& out, bool continuation)
{
    bool written = CBasicGroupQuerySet::GetWhereText(out, continuation);
    // WHERE is already open if either the caller or the base class has written a condition. With
    // neither, and one document id, the text starts with WHERE; with either, it starts with AND.
    bool more = continuation || written;
    CMemberCriteria::Append(*this, out, more, m_transcriptIds, "TranscriptId");
    CMemberCriteria::Append(*this, out, more, m_documentIds, "DocumentId");
    // With both lists empty nothing was added here, and the answer is that of the base class.
    return written || !m_transcriptIds.empty() || !m_documentIds.empty();
}

CGroupByCriteriaQuerySet::CGroupByCriteriaQuerySet(IKestrinDB* database, int, int,
                                                   const std::vector<unsigned long>& transcriptIds,
                                                   const std::vector<unsigned long>& documentIds,
                                                   const CSortInfo* sort)
    : CFindGroupByCriteriaQuerySet(database, transcriptIds, documentIds, sort)
{
}

// ---- with parent ----

CBasicGroupWithParentQuerySet::CBasicGroupWithParentQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CBasicGroupQuerySet(database, sort)
{
    // Stand-ins for the parent id and the child count columns of the own texts.
    AddField(KS::TVRGROUPRELATIONSHIP, kRelParentId);
    // The order of these two calls counts: after the twelve group fields the parent id is column
    // 12 and the child count column 13, counted from 0. The group id field merely lends its place
    // to the count.
    AddField(KS::TVRGROUPRELATIONSHIP, kRelGroupId);
}

// The condition must be a whole WHERE clause or empty, as no keyword is added here. The order is
// fixed to the group id, so the sort info given to the constructor does not show in this text.
CString CBasicGroupWithParentQuerySet::Compose(const CString& where) const
{
    const std::string columns = GroupColumns();
    // GR1 finds the parent of the group and GR2 its children. A group with three children gives
    // three joined rows, which GROUP BY folds into one with ChildCount 3. Without children
    // GR2.GroupId is NULL, which COUNT of a column skips, giving 0 where COUNT(*) would give 1.
    // Both joins are outer joins, so that roots and childless groups stay in the result.
    return CString("SELECT " + columns +
                   ", GR1.ParentGroupId, COUNT(GR2.GroupId) AS ChildCount FROM QvGroup AS GP "
                   "LEFT OUTER JOIN TVRGroupRelationship AS GR1 ON GP.GroupId = GR1.GroupId "
                   "LEFT OUTER JOIN TVRGroupRelationship AS GR2 ON GR2.ParentGroupId = GP.GroupId " +
                   where.str() + " GROUP BY " + columns + ", GR1.ParentGroupId ORDER BY GP.GroupId");
}

CString CBasicGroupWithParentQuerySet::GetSQLQuery()
{
    m_params.clear();
    return Compose(CString());
}

bool CBasicGroupWithParentQuerySet::LoadCurrentRecord()
{
    CBasicGroupQuerySet::LoadCurrentRecord();
    // For a root the outer join leaves this column NULL, which the record shows as 0.
    m_nParentGroupId = static_cast<int32_t>(GetFieldLong(KS::TVRGROUPRELATIONSHIP, kRelParentId));
    // This reads the ChildCount column, not a group id.
    m_nChildCount = static_cast<int32_t>(GetFieldLong(KS::TVRGROUPRELATIONSHIP, kRelGroupId));
    return true;
}

void CBasicGroupWithParentQuerySet::ResetCurrentRecord()
{
    CBasicGroupQuerySet::ResetCurrentRecord();
    m_nParentGroupId = m_nChildCount = 0;
}

CBasicGroupByIdQuerySet::CBasicGroupByIdQuerySet(IKestrinDB* database, int32_t groupId, const CSortInfo* sort)
    : CBasicGroupWithParentQuerySet(database, sort), m_nRequestedId(groupId)
{
}

CString CBasicGroupByIdQuerySet::GetSQLQuery()
{
    // The own texts bind their values afresh each time they are composed.
    m_params.clear();
    return Compose("WHERE GP.GroupId = " + BindValue(_variant_t(m_nRequestedId)));
}

CBasicGroupByParentQuerySet::CBasicGroupByParentQuerySet(IKestrinDB* database, int32_t parentId,
                                                         const CSortInfo* sort)
    : CBasicGroupWithParentQuerySet(database, sort), m_nRequestedParent(parentId)
{
}

CString CBasicGroupByParentQuerySet::GetSQLQuery()
{
    m_params.clear();
    // The condition is on GR1 only, so the rows of GR2 stay whole and each child found still shows
    // its full number of children.
    if (m_nRequestedParent != 0)
        return Compose("WHERE GR1.ParentGroupId = " + BindValue(_variant_t(m_nRequestedParent)));
    // Roots have no relationship row, so their GR1.ParentGroupId is NULL and no comparison with 0
    // would find them. The missing row itself is the test.
    return Compose("WHERE NOT EXISTS (SELECT GR3.GroupId FROM TVRGroupRelationship GR3 WHERE GR3.GroupId = GP.GroupId)");
}

CFindRootGroupByNameQuerySet::CFindRootGroupByNameQuerySet(IKestrinDB* database, const CString& name,
                                                           const CSortInfo* sort)
    : CBasicGroupWithParentQuerySet(database, sort), m_strRequestedName(name)
{
}

CString CFindRootGroupByNameQuerySet::GetSQLQuery()
{
    m_params.clear();
    // Without regard to case, as the name check of a new group compares.
    const CDbDialect& dialect = GetSqlDialect();
    // The subquery has its own alias, GR3, to keep it apart from GR1 and GR2 of the joins. The
    // name is bound, so quote marks in it need no escaping, and the dialect supplies the spelling
    // of the comparison and of the boolean.
    return Compose("WHERE NOT EXISTS (SELECT GR3.GroupId FROM TVRGroupRelationship AS GR3 WHERE GR3.GroupId = "
                   "GP.GroupId) AND " +
                   dialect.CaseBlindEquals("GP.Name", BindValue(_variant_t(m_strRequestedName.str()))) +
                   " AND GP.IsVisible = " + dialect.BoolLiteral(true));
}

// ---- category flags ----

CBasicGroupWithCatFlgQuerySet::CBasicGroupWithCatFlgQuerySet(IKestrinDB* database, int32_t groupId)
    : CKestrinQuerySet(database)
{
    // Fields 0, 1 and 2 are the group id, the category and the all-selected flag, in the order in
    // which GetSQLQuery selects them.
    for (int32_t f = 0; f < 3; ++f)
        AddField(KS::GROUPCATEGORYFLAGS, f);
    CDataRestriction byGroup(KS::GROUPCATEGORYFLAGS, 0, groupId);
    AddModifier(&byGroup);
}

CString CBasicGroupWithCatFlgQuerySet::GetSQLQuery()
{
    m_params.clear();
    // GP stands for GroupCategoryFlags here, not for the group table as in the other texts.
    return "SELECT GP.GroupId, GP.NavCatId, GP.AllSelected FROM GroupCategoryFlags AS GP";
}

bool CBasicGroupWithCatFlgQuerySet::LoadCurrentRecord()
{
    m_nGroupId = static_cast<int32_t>(GetFieldLong(KS::GROUPCATEGORYFLAGS, 0));
    m_nCategory = static_cast<int32_t>(GetFieldLong(KS::GROUPCATEGORYFLAGS, 1));
    m_bAllSelected = GetFieldBool(KS::GROUPCATEGORYFLAGS, 2);
    return true;
}

// The group id is written here, unlike in the group rows, so m_nGroupId must be set before a row
// is stored.
bool CBasicGroupWithCatFlgQuerySet::SetDataToRecordset()
{
    SetFieldLong(m_nGroupId, KS::GROUPCATEGORYFLAGS, 0);
    SetFieldLong(m_nCategory, KS::GROUPCATEGORYFLAGS, 1);
    SetFieldBool(m_bAllSelected, KS::GROUPCATEGORYFLAGS, 2);
    return true;
}

void CBasicGroupWithCatFlgQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nGroupId = m_nCategory = 0;
    m_bAllSelected = false;
}

// ---- ids, report wizard, paths ----

CGroupIdQuerySet::CGroupIdQuerySet(IKestrinDB* database, const CSortInfo* sort) : CKestrinQuerySet(database)
{
    AddField(KS::QVGROUP, kGroupId);
    // One not-equals restriction for each id; a row has to meet all three to be read.
    for (int32_t left : {1, 4, 5}) {
        CDataRestriction not1(KS::QVGROUP, kGroupId, left, rkNotEquals);
        AddModifier(&not1);
    }
    SetSortInfo(KS::QVGROUP, kGroupId, sort);
}

bool CGroupIdQuerySet::LoadCurrentRecord()
{
    m_nGroupId = static_cast<int32_t>(GetFieldLong(KS::QVGROUP, kGroupId));
    return true;
}

void CGroupIdQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nGroupId = 0;
}

CReportWizardGroupQuerySet::CReportWizardGroupQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    AddField(KS::QVGROUP, kGroupId);
    AddField(KS::QVGROUP, kName);
    // The group with id 0 is kept out of the list.
    CDataRestriction notZero(KS::QVGROUP, kGroupId, 0, rkNotEquals);
    AddModifier(&notZero);
    SetSortInfo(KS::QVGROUP, kGroupId, sort);
}

bool CReportWizardGroupQuerySet::LoadCurrentRecord()
{
    m_nGroupId = static_cast<int32_t>(GetFieldLong(KS::QVGROUP, kGroupId));
    m_strName = GetFieldString(KS::QVGROUP, kName);
    return true;
}

void CReportWizardGroupQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nGroupId = 0;
    m_strName.Empty();
}

CGroupPathForGroupID::CGroupPathForGroupID(IKestrinDB* database, int32_t groupId) : CKestrinQuerySet(database)
{
    AddField(KS::TVRGROUPPATHVIEW, 0);
    AddField(KS::TVRGROUPPATHVIEW, 2);
    CDataRestriction byId(KS::TVRGROUPPATHVIEW, 0, groupId);
    AddModifier(&byId);
    // View rows that agree in both id and path come back once. A group with two different paths
    // would still give two rows.
    m_bDistinct = true;
}

bool CGroupPathForGroupID::LoadCurrentRecord()
{
    m_strPath = GetFieldString(KS::TVRGROUPPATHVIEW, 2);
    return true;
}

void CGroupPathForGroupID::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_strPath.Empty();
}
