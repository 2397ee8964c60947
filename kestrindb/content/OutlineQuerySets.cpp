/*
 * Reads and writes the rows of Outline and OutlineReference, and keeps a lighter list of outlines
 * for display. Each full query set is also the plain record of its current row: constructors add
 * fields and restrictions, Open and the Move calls fill the members through LoadCurrentRecord, and
 * SetDataToRecordset carries them back. The narrower reference sets only add one more restriction
 * to the base set. The display list takes another path: its own SELECT fills COutlineDisplayInfo
 * records, which a vector then keeps sorted. FindMismatches bypasses the query sets and compares
 * and deletes reference rows with direct SQL in one transaction.
 */
#include "kestrindb/content/OutlineQuerySets.h"

#include "CorvantisDB/queryset/CSortInfo.h"
#include "fileutil/text/DateParts.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

namespace KS = KestrinSchema;

namespace {

// Field numbers within KS::OUTLINE, counted from 0 without gaps. The constructors loop from the
// first to the last name, so a new field belongs inside that range and must agree with the
// schema's numbering.
enum EOutlineField : int32_t {
    OL_OUTLINEID, OL_LASTNAME, OL_FIRSTNAME, OL_DEPONENTTYPE, OL_TITLE, OL_OUTLINETYPE, OL_COMMENT,
    OL_CREATED, OL_MODIFIED, OL_AUTHOR, OL_GUID
};
// OX_REFERENCEID is 0, and GetContentColumn relies on it: 0 can stand for "no content column"
// because the key is never a content column.
enum EOutlineReferenceField : int32_t {
    OX_REFERENCEID, OX_OUTLINEID, OX_TRANSCRIPTID, OX_DOCUMENTID, OX_PLEADINGID, OX_RESEARCHID,
    OX_REFDISPLAYTEXT, OX_REFURL, OX_REFOUTLINEORDER, OX_REFLINKID
};

// Compare looks at dates down to the whole second, so two outlines created within the same second
// tie and are ordered by title.
constexpr int kAllDateParts = DATEPART_YEAR | DATEPART_MONTH | DATEPART_DAY | DATEPART_HOUR | DATEPART_MINUTE |
                              DATEPART_SECOND;

// A NULL column and a stored empty text look the same to the callers once loaded.
CString TextOrEmpty(CCorvantisQuerySet& set, int32_t table, int32_t field)
{
    return set.IsFieldNull(table, field) ? CString() : set.GetFieldString(table, field);
}

// Dates count as equal when both are valid and less than half a second apart, or both null.
bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    // The values count days, so half a second is 0.5 / 86400, about 0.0000058. The tolerance
    // absorbs rounding in the fraction of a day, which an exact comparison of doubles would report
    // as a change.
    if (a.GetStatus() == COleDateTime::valid)
        return std::fabs(a.GetDate() - b.GetDate()) < 0.5 / 86400.0;
    // Two dates that are both invalid are not equal, so a record holding an invalid date differs
    // even from its own copy.
    return a.GetStatus() == COleDateTime::null;
}

} // namespace

// ---- records ----

void COutlineReferenceData::SetContentId(int contentKind, uint32_t id)
{
    // All four are cleared first because the getters return the first id that is set. If a record
    // with transcript 5 were given document 7 without this, it would still report transcript 5.
    m_nTranscriptId = m_nDocumentId = m_nPleadingId = m_nResearchId = 0;
    switch (contentKind) {
    case CKestrinDataTypes::eTranscript: m_nTranscriptId = id; break;
    case CKestrinDataTypes::eDocument: m_nDocumentId = id; break;
    case CKestrinDataTypes::ePleading: m_nPleadingId = id; break;
    case CKestrinDataTypes::eResearch: m_nResearchId = id; break;
    default: break;
    }
}

int COutlineReferenceData::GetContentDataType() const
{
    // The order of these tests decides which content wins when a loaded row has several ids.
    // GetContentId must test in the same order, or the type and the id would come from different
    // columns.
    if (m_nTranscriptId)
        return CKestrinDataTypes::eTranscript;
    if (m_nDocumentId)
        return CKestrinDataTypes::eDocument;
    if (m_nResearchId)
        return CKestrinDataTypes::eResearch;
    return m_nPleadingId ? CKestrinDataTypes::ePleading : -1;
}

int COutlineReferenceData::GetContentColumn() const
{
    switch (GetContentDataType()) {
    case CKestrinDataTypes::eTranscript: return OX_TRANSCRIPTID;
    case CKestrinDataTypes::eDocument: return OX_DOCUMENTID;
    case CKestrinDataTypes::eResearch: return OX_RESEARCHID;
    case CKestrinDataTypes::ePleading: return OX_PLEADINGID;
    default: return 0;
    }
}

uint32_t COutlineReferenceData::GetContentId() const
{
    // Follows the order of GetContentDataType. With document 7 and pleading 9 both set, the type
    // is document and the id is 7.
    return m_nTranscriptId ? m_nTranscriptId
                           : m_nDocumentId ? m_nDocumentId : m_nResearchId ? m_nResearchId : m_nPleadingId;
}

const std::vector<int>& GetOutlineReferenceContentKinds()
{
    // Built on the first call and shared by all callers, so the returned reference stays valid
    // while the program runs.
    static const std::vector<int> kinds = {CKestrinDataTypes::eTranscript, CKestrinDataTypes::eDocument,
                                           CKestrinDataTypes::eResearch, CKestrinDataTypes::ePleading};
    return kinds;
}

namespace {
// The OutlineReference column of a content kind; -1 for a kind without one.
int32_t ColumnOfKind(int kind)
{
    // Unlike GetContentColumn, which starts from a record and gives 0 for none, this starts from a
    // kind and gives -1, so callers have to test for a negative value.
    switch (kind) {
    case CKestrinDataTypes::eTranscript: return OX_TRANSCRIPTID;
    case CKestrinDataTypes::eDocument: return OX_DOCUMENTID;
    case CKestrinDataTypes::eResearch: return OX_RESEARCHID;
    case CKestrinDataTypes::ePleading: return OX_PLEADINGID;
    default: return -1;
    }
}
} // namespace

// ---- outlines ----

COutlineQuerySet::COutlineQuerySet(IKestrinDB* database, std::optional<uint32_t> outlineId, const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    // Every field is requested because LoadCurrentRecord reads them all.
    for (int32_t f = OL_OUTLINEID; f <= OL_GUID; ++f)
        AddField(KS::OUTLINE, f);
    // Only an absent id means every outline. An id of 0 is still a restriction, unlike in
    // COutlineDisplayQuerySet::Open, where 0 selects all.
    if (outlineId) {
        CDataRestriction byId(KS::OUTLINE, OL_OUTLINEID, *outlineId);
        AddModifier(&byId);
    }
    SetSortInfo(KS::OUTLINE, OL_OUTLINEID, sort);
}

COutlineQuerySet::COutlineQuerySet(IKestrinDB* database, const CString& guid, const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    for (int32_t f = OL_OUTLINEID; f <= OL_GUID; ++f)
        AddField(KS::OUTLINE, f);
    const CDataRestriction byGuid(KS::OUTLINE, OL_GUID, guid.GetString(), rkTextEquals);
    AddModifier(&byGuid);
    SetSortInfo(KS::OUTLINE, OL_GUID, sort);
}

bool COutlineQuerySet::LoadMap(std::map<uint32_t, CString>& guids)
{
    if (!Open(false)) {
        CXLOG_REPORT(CXLOG_ERROR, "COutlineQuerySet::Load - failed to open");
        return false;
    }
    for (bool row = MoveFirst(); row; row = MoveNext()) {
        // Upper case gives the map one spelling for each GUID, so its values can be compared
        // directly. The change is made on the current row's member, not on the stored row.
        m_strGuid.MakeUpper();
        guids[m_nOutlineId] = m_strGuid;
    }
    Close();
    return true;
}

bool COutlineQuerySet::OpenSortedOutlines(const kstDefines::CKestrinSorts& sort)
{
    // The constructor has already set an order by id or GUID. It is dropped so that the requested
    // fields decide, and so that a second call does not add to the sorts of the first.
    ClearSortInfo();
    auto add = [&](int32_t field) {
        const CSortInfo item(KS::OUTLINE, field, sort.m_bAscending);
        AddModifier(&item);
    };
    // These numbers belong to this method alone: COutlineDisplayQuerySet::Open knows kinds 1 and
    // 5, and COutlineDisplayInfoVector::Sort uses 1 and 2 for the two dates. A kind cannot be
    // passed from one to another unchanged.
    if (sort.m_nSortKind == 2)
        add(OL_CREATED);
    else if (sort.m_nSortKind == 7)
        add(OL_MODIFIED);
    // Title is added last, so it breaks ties between equal dates, and it is the whole order for
    // any other kind.
    add(OL_TITLE);
    return Open(false);
}

bool COutlineQuerySet::LoadCurrentRecord()
{
    const int32_t t = KS::OUTLINE;
    m_nOutlineId = static_cast<uint32_t>(GetFieldLong(t, OL_OUTLINEID));
    // The base class tracks the row by m_nObjectId, so both ids have to change together whenever a
    // row is loaded.
    m_nObjectId = m_nOutlineId;
    m_strLastName = TextOrEmpty(*this, t, OL_LASTNAME);
    m_strFirstName = TextOrEmpty(*this, t, OL_FIRSTNAME);
    m_nDeponentType = static_cast<int32_t>(GetFieldLong(t, OL_DEPONENTTYPE));
    m_strTitle = TextOrEmpty(*this, t, OL_TITLE);
    m_nOutlineType = static_cast<int32_t>(GetFieldLong(t, OL_OUTLINETYPE));
    m_strComment = TextOrEmpty(*this, t, OL_COMMENT);
    // Stored as UTC, held as local time: what was written reads back the same.
    GetFieldDate(m_dtCreated, t, OL_CREATED, true);
    GetFieldDate(m_dtModified, t, OL_MODIFIED, true);
    m_nAuthor = static_cast<uint32_t>(GetFieldLong(t, OL_AUTHOR));
    m_strGuid = TextOrEmpty(*this, t, OL_GUID);
    return true;
}

// Writes every field but OutlineId, which AddNew takes from the base class instead. The chain
// stops at the first field that fails, so a false result can leave the later fields unset.
bool COutlineQuerySet::SetDataToRecordset()
{
    const int32_t t = KS::OUTLINE;
    return SetFieldString(m_strLastName, t, OL_LASTNAME) && SetFieldString(m_strFirstName, t, OL_FIRSTNAME) &&
           SetFieldLong(m_nDeponentType, t, OL_DEPONENTTYPE) && SetFieldString(m_strTitle, t, OL_TITLE) &&
           SetFieldLong(m_nOutlineType, t, OL_OUTLINETYPE) && SetFieldString(m_strComment, t, OL_COMMENT) &&
           SetFieldDate(m_dtCreated, t, OL_CREATED, true) && SetFieldDate(m_dtModified, t, OL_MODIFIED, true) &&
           SetFieldLong(static_cast<int32_t>(m_nAuthor), t, OL_AUTHOR) && SetFieldString(m_strGuid, t, OL_GUID);
}

bool COutlineQuerySet::AddNew()
{
    // The base insert leaves the new key in m_nObjectId. When it fails, m_nOutlineId keeps its
    // former value.
    const bool ok = CKestrinQuerySet::AddNew();
    if (ok)
        m_nOutlineId = m_nObjectId;
    return ok;
}

bool COutlineQuerySet::GetOutlineData(COutlineData& out)
{
    // Assigns only the COutlineData part, so the caller gets a plain record with no tie to the
    // open set.
    out = *this;
    return true;
}

bool COutlineQuerySet::ReadFirst(COutlineData& out)
{
    if (!Open(false) || !MoveFirst())
        return false;
    // The row is copied out before Close, while the members still hold it.
    GetOutlineData(out);
    Close();
    return true;
}

// ---- outline references ----

COutlineReferenceQuerySet::COutlineReferenceQuerySet(IKestrinDB* database, std::optional<uint32_t> outlineId,
                                                     std::optional<uint32_t> referenceId, const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    for (int32_t f = OX_REFERENCEID; f <= OX_REFLINKID; ++f)
        AddField(KS::OUTLINEREFERENCE, f);
    // Both restrictions may be given together, and a row must then satisfy both. With neither, the
    // set covers the references of every outline.
    if (outlineId) {
        CDataRestriction byOutline(KS::OUTLINEREFERENCE, OX_OUTLINEID, *outlineId);
        AddModifier(&byOutline);
    }
    if (referenceId) {
        CDataRestriction byId(KS::OUTLINEREFERENCE, OX_REFERENCEID, *referenceId);
        AddModifier(&byId);
    }
    if (sort)
        AddModifier(sort);
}

COutlineReferenceQuerySet::COutlineReferenceQuerySet(IKestrinDB* database, uint32_t outlineId, int contentKind,
                                                     uint32_t contentId, const CSortInfo* sort)
    : COutlineReferenceQuerySet(database, contentKind, outlineId, std::nullopt, sort)
{
    // A kind without a column matches nothing (ReferenceId is never 0).
    const int32_t column = ColumnOfKind(contentKind);
    // The delegated constructor has already limited the rows to the outline and to a filled column
    // of this kind. A content id of 0 finds no row written by this class, since SetDataToRecordset
    // stores 0 as NULL.
    const CDataRestriction byContent(KS::OUTLINEREFERENCE, column < 0 ? OX_REFERENCEID : column,
                                     column < 0 ? 0u : contentId);
    AddModifier(&byContent);
}

COutlineReferenceQuerySet::COutlineReferenceQuerySet(IKestrinDB* database, int contentKind,
                                                     std::optional<uint32_t> outlineId,
                                                     std::optional<uint32_t> referenceId, const CSortInfo* sort)
    : COutlineReferenceQuerySet(database, outlineId, referenceId, sort)
{
    const int32_t column = ColumnOfKind(contentKind);
    // For a kind without a column the test turns into "ReferenceId is null", which no row meets.
    // Leaving the restriction out instead would return references of all kinds.
    const CDataRestriction present(KS::OUTLINEREFERENCE, column < 0 ? OX_REFERENCEID : column,
                                   column < 0 ? rkIsNull : rkIsNotNull);
    AddModifier(&present);
}

bool COutlineReferenceQuerySet::LoadCurrentRecord()
{
    const int32_t t = KS::OUTLINEREFERENCE;
    auto id = [&](int32_t field) { return static_cast<uint32_t>(GetFieldLong(t, field)); };
    m_nReferenceId = id(OX_REFERENCEID);
    m_nObjectId = m_nReferenceId;
    m_nOutlineId = id(OX_OUTLINEID);
    m_nTranscriptId = id(OX_TRANSCRIPTID);
    m_nDocumentId = id(OX_DOCUMENTID);
    m_nPleadingId = id(OX_PLEADINGID);
    m_nResearchId = id(OX_RESEARCHID);
    m_strRefDisplaytext = TextOrEmpty(*this, t, OX_REFDISPLAYTEXT);
    m_strRefURL = TextOrEmpty(*this, t, OX_REFURL);
    // NULL becomes -1 rather than 0, because 0 is a usable position in the outline.
    // SetDataToRecordset turns -1 back into NULL.
    m_nRefOutlineOrder =
        IsFieldNull(t, OX_REFOUTLINEORDER) ? -1 : static_cast<int32_t>(GetFieldLong(t, OX_REFOUTLINEORDER));
    m_nRefLinkId = id(OX_REFLINKID);
    return true;
}

bool COutlineReferenceQuerySet::SetDataToRecordset()
{
    const int32_t t = KS::OUTLINEREFERENCE;
    // Ids pass through a signed 32-bit value: 3000000000 is written as -1294967296, and the cast
    // to uint32_t on loading restores it. The pointer refers to a local, which lives until the
    // call returns.
    auto idOrNull = [&](uint32_t value, int32_t field) {
        const long stored = static_cast<int32_t>(value);
        return SetFieldLongOrNull(value ? &stored : nullptr, t, field);
    };
    const long order = m_nRefOutlineOrder;
    return SetFieldLong(static_cast<int32_t>(m_nOutlineId), t, OX_OUTLINEID) &&
           idOrNull(m_nTranscriptId, OX_TRANSCRIPTID) && idOrNull(m_nDocumentId, OX_DOCUMENTID) &&
           idOrNull(m_nPleadingId, OX_PLEADINGID) && idOrNull(m_nResearchId, OX_RESEARCHID) &&
           SetFieldString(m_strRefDisplaytext, t, OX_REFDISPLAYTEXT) && SetFieldString(m_strRefURL, t, OX_REFURL) &&
           SetFieldLongOrNull(m_nRefOutlineOrder == -1 ? nullptr : &order, t, OX_REFOUTLINEORDER) &&
           idOrNull(m_nRefLinkId, OX_REFLINKID);
}

bool COutlineReferenceQuerySet::AddNew()
{
    // As for outlines, the key comes from the base insert, and SetDataToRecordset leaves
    // ReferenceId out.
    const bool ok = CKestrinQuerySet::AddNew();
    if (ok)
        m_nReferenceId = m_nObjectId;
    return ok;
}

bool COutlineReferenceQuerySet::GetOutlineReferenceData(COutlineReferenceData& out)
{
    out = *this;
    return true;
}

bool COutlineReferenceQuerySet::ReadFirst(COutlineReferenceData& out)
{
    if (!Open(false) || !MoveFirst())
        return false;
    GetOutlineReferenceData(out);
    Close();
    return true;
}

// ---- the display list ----

COutlineDisplayInfo::COutlineDisplayInfo(const COutlineData& outline)
    : m_nOutlineId(outline.m_nOutlineId), m_strTitle(outline.m_strTitle), m_strGuid(outline.m_strGuid),
      m_dtCreated(outline.m_dtCreated), m_dtModified(outline.m_dtModified), m_nDeponentType(outline.m_nDeponentType),
      m_nOutlineType(outline.m_nOutlineType)
{
}

COutlineDisplayInfo::COutlineDisplayInfo(uint32_t outlineId, const CString& title, int32_t deponentType,
                                         int32_t outlineType, const CString& guid)
    : m_nOutlineId(outlineId), m_strTitle(title), m_strGuid(guid), m_nDeponentType(deponentType),
      m_nOutlineType(outlineType)
{
}

bool COutlineDisplayInfo::operator==(const COutlineDisplayInfo& other) const
{
    // Stricter than Compare: titles "Smith" and "SMITH" compare as 0 there but are not equal here.
    // A result of 0 from Compare therefore does not mean that two records are the same.
    return m_nOutlineId == other.m_nOutlineId && m_nDeponentType == other.m_nDeponentType &&
           m_nOutlineType == other.m_nOutlineType && m_strTitle.str() == other.m_strTitle.str() &&
           m_strGuid.str() == other.m_strGuid.str() && SameDate(m_dtCreated, other.m_dtCreated) &&
           SameDate(m_dtModified, other.m_dtModified);
}

int COutlineDisplayInfo::Compare(const COutlineDisplayInfo& other, int kind, bool ascending) const
{
    int result = 0;
    if (kind == 1)
        result = CompareDateParts(m_dtCreated, other.m_dtCreated, kAllDateParts, nullptr);
    else if (kind == 2)
        result = CompareDateParts(m_dtModified, other.m_dtModified, kAllDateParts, nullptr);
    // The title decides when the dates tie or no date was asked for. It is negated along with the
    // rest, so a descending sort by date also lists titles of equal dates from Z to A.
    if (result == 0)
        result = m_strTitle.CompareNoCase(other.m_strTitle);
    return ascending ? result : -result;
}

bool COutlineDisplayInfoVector::Remove(uint32_t outlineId)
{
    // Only the first element with the id is removed, and the positions of the elements after it
    // move down by one.
    const int at = FindIndex(outlineId);
    if (at < 0)
        return false;
    erase(begin() + at);
    return true;
}

void COutlineDisplayInfoVector::Sort(int key, bool ascending)
{
    // Stored before the test for an empty list, so a direction chosen while nothing is loaded
    // still applies when AddOutlineDisplayData sorts later.
    m_nSortKind = key;
    m_bAscending = ascending;
    if (empty())
        return;
    // The key is remembered as given but compared as 0 when it is neither 1 nor 2: after Sort(7,
    // true) the list is by title while GetSortKind returns 7.
    const int kind = key == 1 || key == 2 ? key : 0;
    // Compare gives 0 for ties in both directions, so "less than 0" stays a strict ordering as the
    // sort requires, and tied elements keep their relative order.
    std::stable_sort(begin(), end(), [&](const COutlineDisplayInfo& a, const COutlineDisplayInfo& b) {
        return a.Compare(b, kind, ascending) < 0;
    });
}

bool COutlineDisplayInfoVector::UpdateOutlineDisplayData(const COutlineDisplayInfo* info, bool resort, int* index)
{
    if (!info) {
        CXLOG_REPORT(CXLOG_ERROR, "Trying to update invalid COutlineDisplayInfo.");
        return false;
    }
    const int at = FindIndex(info->m_nOutlineId);
    if (at < 0)
        return false;
    (*this)[static_cast<size_t>(at)] = *info;
    if (resort)
        Sort(m_nSortKind, m_bAscending);
    // Looked up after the sort, because sorting may have moved the element away from its earlier
    // position.
    if (index)
        *index = FindIndex(info->m_nOutlineId);
    return true;
}

int COutlineDisplayInfoVector::FindIndex(uint32_t outlineId) const
{
    // A linear search, since the list is ordered by date or title and never by id.
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].m_nOutlineId == outlineId)
            return static_cast<int>(i);
    return -1;
}

// ---- kind texts ----

CString GetDeponentTypeText(int32_t deponentType)
{
    // The default type 0 of a new record also reads "Other", as does 2.
    switch (deponentType) {
    case 1: return "Fact Witness";
    case 3: return "Expert";
    default: return "Other";
    }
}

CString GetOutlineTypeText(int32_t outlineType)
{
    switch (outlineType) {
    case 1: return "Deposition";
    case 2: return "Trial";
    default: return "Other";
    }
}

// ---- reference look-ups ----


COutlineReferenceFromLinkIdQuerySet::COutlineReferenceFromLinkIdQuerySet(IKestrinDB* database, uint32_t outlineId,
                                                                         uint32_t linkId)
    : COutlineReferenceQuerySet(database, outlineId)
{
    // Link id 0 means "no link" and is stored as NULL, so asking for 0 does not find the unlinked
    // rows.
    const CDataRestriction byLink(KS::OUTLINEREFERENCE, OX_REFLINKID, linkId);
    AddModifier(&byLink);
}

COutlineReferenceFromReferenceQuerySet::COutlineReferenceFromReferenceQuerySet(IKestrinDB* database,
                                                                               const COutlineReferenceData& reference)
    : COutlineReferenceQuerySet(database, reference.m_nOutlineId)
{
    // A record without content matches no row.
    const int32_t column = reference.GetContentColumn();
    const CDataRestriction byContent(KS::OUTLINEREFERENCE, column == 0 ? OX_REFERENCEID : column,
                                     column == 0 ? 0u : reference.GetContentId());
    AddModifier(&byContent);
}

COutlineReferenceFromURLQuerySet::COutlineReferenceFromURLQuerySet(IKestrinDB* database, uint32_t outlineId,
                                                                   const CString& url)
    : COutlineReferenceQuerySet(database, outlineId)
{
    const CDataRestriction byUrl(KS::OUTLINEREFERENCE, OX_REFURL, url.GetString(), rkTextEquals);
    AddModifier(&byUrl);
}

bool GetOutlineReferenceTitle(IKestrinDB* database, uint32_t referenceId, CString& title)
{
    // Restricted by reference id alone; the outline it belongs to does not matter.
    COutlineReferenceQuerySet set(database, std::nullopt, referenceId);
    COutlineReferenceData data;
    if (set.ReadFirst(data)) {
        title = data.m_strRefDisplaytext;
        return true;
    }
    // The title is filled on failure too, so callers that only display it may ignore the result,
    // while others have to check it.
    title.Format("Outline Reference title is unavailable for Outline Reference with id %d",
                 static_cast<int>(referenceId));
    return false;
}

COutlineDisplayQuerySet::COutlineDisplayQuerySet(IKestrinDB* database) : CSimpleQuerySet(database) {}

bool COutlineDisplayQuerySet::Open(const kstDefines::CKestrinSorts& sort, uint32_t outlineId)
{
    const std::string direction = sort.m_bAscending ? "" : " DESC";
    std::string order;
    // The direction applies only to the first field: kind 5 descending gives "ORDER BY OutlineType
    // DESC, Title", with titles still ascending within a type.
    if (sort.m_nSortKind == 1)
        order = "ORDER BY Title" + direction;
    else if (sort.m_nSortKind == 5)
        order = "ORDER BY OutlineType" + direction + ", Title";
    const std::string select = "SELECT OutlineId, DeponentType, Title, OutlineType, Created, Modified, GUID FROM Outline";
    CString error;
    // The id is bound to the "?" rather than written into the text; the rest of the statement is
    // made of constants.
    const bool ok = outlineId != 0
                        ? Open(CString(select + " WHERE OutlineId = ? " + order),
                               {_variant_t(static_cast<int32_t>(outlineId))}, error)
                        : Open(CString(select + " " + order), error);
    if (!ok)
        CXLOG_REPORT(CXLOG_ERROR, error.str());
    return ok;
}

void COutlineDisplayQuerySet::ReadOutlineDisplayInfo(COutlineDisplayInfo& out)
{
    out.m_nOutlineId = static_cast<uint32_t>(GetFieldLong("OutlineId"));
    out.m_nDeponentType = static_cast<int32_t>(GetFieldLong("DeponentType"));
    out.m_nOutlineType = static_cast<int32_t>(GetFieldLong("OutlineType"));
    // The texts are emptied first, so a record reused from row to row cannot keep the title or
    // GUID of an earlier row.
    out.m_strTitle.Empty();
    GetFieldString(out.m_strTitle, "Title");
    out.m_strGuid.Empty();
    GetFieldString(out.m_strGuid, "GUID");
    // Stored as UTC, shown as local time.
    GetFieldDate(out.m_dtCreated, "Created", true);
    GetFieldDate(out.m_dtModified, "Modified", true);
}

bool GetOutlineTitle(IKestrinDB* database, uint32_t outlineId, CString& title)
{
    COutlineDisplayQuerySet set(database);
    // Id 0 has to be ruled out here, because Open takes it as "all outlines" and the title of some
    // unrelated outline would be returned. The sort has no effect on a single row.
    if (outlineId != 0 && set.Open(kstDefines::CKestrinSorts{5, true}, outlineId) && set.MoveFirst() && !set.IsEOF()) {
        COutlineDisplayInfo info;
        set.ReadOutlineDisplayInfo(info);
        set.Close();
        title = info.m_strTitle;
        return true;
    }
    title.Format("Outline title is unavailable for Outline with id %d", static_cast<int>(outlineId));
    return false;
}

bool COutlineDisplayInfoVector::AddOutlineDisplayData(const COutlineDisplayInfo* info, bool resort, int* index)
{
    if (!info) {
        CXLOG_REPORT(CXLOG_ERROR, "Trying to add invalid COutlineDisplayInfo.");
        return false;
    }
    // The id is copied before push_back because info may point to an element of this same vector,
    // and growing the vector would invalidate that pointer.
    const uint32_t id = info->m_nOutlineId;
    push_back(*info);
    if (resort)
        Sort(m_nSortKind, m_bAscending);
    // The position is found by id, so it is that of the appended copy only as long as ids in the
    // list are unique. Nothing here checks for an id already present.
    if (index)
        *index = FindIndex(id);
    return true;
}

// ---- link order ----

bool COutlineReferenceMismatches::FindMismatches(uint32_t outlineId, const std::vector<uint32_t>& linkIds,
                                                 std::set<uint32_t>& missing, std::set<uint32_t>& extra,
                                                 std::set<uint32_t>& outOfOrder, bool removeExtra,
                                                 bool removeOutOfOrder)
{
    if (!m_pDB)
        return false;
    IKestrinDB& db = *m_pDB;
    const std::string table = db.GetTableName(KS::OUTLINEREFERENCE);
    auto field = [&](int f) { return db.GetFieldName(KS::OUTLINEREFERENCE, f); };
    std::string error;
    try {
        // Opened before the read, so that the comparison and the deletions based on it belong to
        // one transaction.
        CTransaction transaction(&db);
        ado::ResultSet rows;
        if (!db.QueryRows("SELECT " + field(OX_REFERENCEID) + ", " + field(OX_REFLINKID) + ", " +
                              field(OX_REFOUTLINEORDER) + " FROM " + table + " WHERE " + field(OX_OUTLINEID) + " = ?",
                          {_variant_t(static_cast<int32_t>(outlineId))}, rows, &error))
            return false;
        struct SRow {
            uint32_t referenceId;
            bool linked;
            uint32_t link;
        };
        // Keeps every row, while orderOf keeps one order for each link: emplace ignores later rows
        // with the same link. The deletions need the full list to reach the duplicates as well.
        std::vector<SRow> stored;
        std::map<uint32_t, int64_t> orderOf; // a link's first row; -1 for no order
        for (const auto& r : rows.rows) {
            const bool linked = !r[1].IsNullOrEmpty();
            const uint32_t link = linked ? static_cast<uint32_t>(r[1].ToInt64()) : 0;
            stored.push_back({static_cast<uint32_t>(r[0].ToInt64()), linked, link});
            if (linked)
                orderOf.emplace(link, r[2].IsNullOrEmpty() ? -1 : r[2].ToInt64());
        }
        // The smallest non-negative stored order of the links after each place in the file.
        std::vector<int64_t> laterMin(linkIds.size() + 1, INT64_MAX);
        // Runs from the end so that each place builds on the one after it; the extra last slot
        // stays at INT64_MAX, meaning nothing follows. For links 10, 20, 30 with stored orders 1,
        // 5, 3, laterMin becomes 1, 3, 3, INT64_MAX. Links without a row or a usable order count
        // as INT64_MAX and do not affect their neighbours.
        for (size_t i = linkIds.size(); i-- > 0;) {
            const auto it = orderOf.find(linkIds[i]);
            const int64_t own = it != orderOf.end() && it->second >= 0 ? it->second : INT64_MAX;
            laterMin[i] = std::min(laterMin[i + 1], own);
        }
        const std::set<uint32_t> inFile(linkIds.begin(), linkIds.end());
        std::set<uint32_t> foundMissing, foundExtra, foundOutOfOrder;
        // In the same example only 20 is out of order, since its 5 is above the 3 that follows; 30
        // itself is not reported. Equal orders pass, because the comparison is strict.
        for (size_t i = 0; i < linkIds.size(); ++i) {
            const auto it = orderOf.find(linkIds[i]);
            if (it == orderOf.end())
                foundMissing.insert(linkIds[i]);
            else if (it->second < 0 || laterMin[i + 1] < it->second)
                foundOutOfOrder.insert(linkIds[i]);
        }
        for (const auto& [link, order] : orderOf)
            if (!inFile.count(link))
                foundExtra.insert(link);
        for (uint32_t link : foundMissing)
            foundOutOfOrder.erase(link);

        std::vector<uint32_t> doomed;
        // Rows without a link id go with removeExtra although they never appear in the extra set,
        // having no link to report. Every row of an unwanted link is removed, not just its first.
        for (const SRow& r : stored)
            if ((removeExtra && (!r.linked || foundExtra.count(r.link))) ||
                (removeOutOfOrder && r.linked && foundOutOfOrder.count(r.link)))
                doomed.push_back(r.referenceId);
        // In pieces: engines cap the values one statement binds.
        constexpr size_t kPiece = 500;
        // 1200 rows go in statements of 500, 500 and 200. With nothing to remove the loop does not
        // run, which also avoids an empty "IN ()".
        for (size_t from = 0; from < doomed.size(); from += kPiece) {
            std::string marks;
            std::vector<_variant_t> ids;
            for (size_t i = from; i < std::min(doomed.size(), from + kPiece); ++i) {
                // Text and values grow together, one "?" for each bound id.
                marks += marks.empty() ? "?" : ", ?";
                ids.emplace_back(static_cast<int32_t>(doomed[i]));
            }
            if (!db.ExecuteNoRecords("DELETE FROM " + table + " WHERE " + field(OX_REFERENCEID) + " IN (" + marks + ")",
                                     ids, &error)) {
                CXLOG_REPORT(CXLOG_ERROR, "Failed to remove mismatched outline references: " + error);
                return false;
            }
        }
        if (!transaction.Commit())
            return false;
        // The caller's sets are touched only after the commit, so a failure leaves them as they
        // were. Results are added to what the sets already hold, and links whose rows were just
        // removed are still reported.
        missing.insert(foundMissing.begin(), foundMissing.end());
        extra.insert(foundExtra.begin(), foundExtra.end());
        outOfOrder.insert(foundOutOfOrder.begin(), foundOutOfOrder.end());
    } catch (const ado::ComError& e) {
        // Only ado::ComError is turned into a false result; any other exception passes on to the
        // caller.
        CXLOG_REPORT(CXLOG_ERROR, "Failed to compare the outline's links: " + e.Description());
        return false;
    }
    // These counts are the sizes of the caller's sets, including anything they held before the
    // call.
    CXLogPPDebugF("Mismatches found: Missing (%d), Extra (%d), Out of Order (%d)", static_cast<int>(missing.size()),
                  static_cast<int>(extra.size()), static_cast<int>(outOfOrder.size()));
    return true;
}
