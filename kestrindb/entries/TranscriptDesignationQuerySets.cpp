/*
 * Reads, searches and edits the designations of transcripts, which are stretches between two
 * packed locations, and the types that give them a name, colour and pattern. The constructors add
 * the table's fields, the restrictions and a sort, so the choice of constructor decides which rows
 * come and in what order; the caller then opens the set and moves through it. Loading copies a row
 * into the set's own members, and saving sends them back without the id, which is picked up after
 * a row is added. The look-ups at the end build a set for one id and return display texts.
 */
#include "kestrindb/entries/TranscriptDesignationQuerySets.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

namespace KS = KestrinSchema;

namespace {

// The values count up from 0 and serve as column numbers, and AddFields runs from the first to the
// last. A name inserted in the middle would move all those behind it to other columns.
enum EDesignationField : int32_t {
    DE_DESIGNATIONID, DE_TRANSCRIPTID, DE_USERID, DE_TYPEID, DE_DATETIME, DE_NOTES,
    DE_STARTLOCATION, DE_ENDLOCATION, DE_DISPLAYLOCATIONSTART, DE_DISPLAYLOCATIONEND
};
// The type set's AddFields walks from PA_TYPEID to PA_SORTORDER, so a field added after the last
// name is not fetched until the end of that loop moves too.
enum EDesignationTypeField : int32_t { PA_TYPEID, PA_COLOR, PA_NAME, PA_PATTERN, PA_SORTORDER };

// A row for the type table without its id. The members are in a different order from the columns,
// so code that passes them on has to name each one.
struct SDefaultType {
    uint32_t sortOrder;
    const char* name;
    uint32_t color;
    uint32_t pattern;
};
// Colours keep red in the lowest byte and blue in the third: 16711680 is 0xFF0000.
// AddMissingDefaultTypes recognises these rows by name, so changing a name here makes it add a
// further row to databases that hold the old one.
constexpr SDefaultType kDefaultTypes[] = {
    {0, "Plaintiff", 255, 12},            // red
    {1, "Defendant", 16711680, 0},        // blue
    {2, "Plaintiff Objection", 255, 2},   // red
};

// Undoes Stored: a column holding -1 reads back as 4294967295, the value that was saved.
uint32_t ULong(CCorvantisQuerySet& set, int32_t table, int32_t field)
{
    return static_cast<uint32_t>(set.GetFieldLong(table, field));
}

// The stored columns are signed; a location keeps its 32 bits either way.
long Stored(uint32_t value)
{
    return static_cast<long>(static_cast<int32_t>(value));
}

} // namespace

// ---- records ----

CTranscriptDesignationData::CTranscriptDesignationData(uint32_t designationId, uint32_t transcriptId,
                                                       const CString& notes, uint32_t startLocation,
                                                       uint32_t endLocation, uint32_t displayStart,
                                                       uint32_t displayEnd, uint32_t typeId, uint32_t userId)
    : m_nDesignationId(designationId), m_nTranscriptId(transcriptId), m_strNotes(notes),
      m_nStartLocation(startLocation), m_nEndLocation(endLocation), m_nDisplayLocationStart(displayStart),
      m_nDisplayLocationEnd(displayEnd), m_nTypeId(typeId), m_nUserId(userId)
{
}

// User and time take no part, so two records that differ only in these count as equal.
bool CTranscriptDesignationData::operator==(const CTranscriptDesignationData& other) const
{
    return m_nDesignationId == other.m_nDesignationId && m_nTranscriptId == other.m_nTranscriptId &&
           m_strNotes.str() == other.m_strNotes.str() && m_nStartLocation == other.m_nStartLocation &&
           m_nEndLocation == other.m_nEndLocation && m_nDisplayLocationStart == other.m_nDisplayLocationStart &&
           m_nDisplayLocationEnd == other.m_nDisplayLocationEnd && m_nTypeId == other.m_nTypeId;
}

// Built from the display locations, while HasContent measures the real start and end; the two
// pairs can differ.
CString CTranscriptDesignationData::GetRangeText() const
{
    CString text;
    // The temporary strings live until the whole statement ends, so the pointers stay valid while
    // Format reads them.
    text.Format("%s - %s", GetDesignationPointText(m_nDisplayLocationStart).GetString(),
                GetDesignationPointText(m_nDisplayLocationEnd).GetString());
    return text;
}

bool CTranscriptDesignationData::HasContent() const
{
    // 257, not 256: one line step and one column. A reversed range is no stretch at all.
    return !m_strNotes.IsEmpty() ||
           static_cast<int64_t>(m_nEndLocation) - static_cast<int64_t>(m_nStartLocation) >= 257;
}

// Page above bit 16, line in the next 8 bits, column dropped: 788224 is 12 * 65536 + 7 * 256 and
// gives "12:7".
CString GetDesignationPointText(unsigned long point)
{
    CString text;
    text.Format("%d:%d", static_cast<int>((point >> 16) & 0xFFFF), static_cast<int>((point >> 8) & 0xFF));
    return text;
}

// ---- designation types ----

CDesignationTypeQuerySet::CDesignationTypeQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    AddFields();
    SetSortInfo(KS::DESIGNATIONTYPE, PA_TYPEID, nullptr);
}

// Reads at most the one type with this id.
CDesignationTypeQuerySet::CDesignationTypeQuerySet(IKestrinDB* database, uint32_t typeId) : CKestrinQuerySet(database)
{
    AddFields();
    CDataRestriction byId(KS::DESIGNATIONTYPE, PA_TYPEID, typeId);
    AddModifier(&byId);
    SetSortInfo(KS::DESIGNATIONTYPE, PA_NAME, nullptr);
}

void CDesignationTypeQuerySet::AddFields()
{
    for (int32_t f = PA_TYPEID; f <= PA_SORTORDER; ++f)
        AddField(KS::DESIGNATIONTYPE, f);
}

bool CDesignationTypeQuerySet::LoadCurrentRecord()
{
    const int32_t t = KS::DESIGNATIONTYPE;
    m_nTypeId = ULong(*this, t, PA_TYPEID);
    m_nObjectId = m_nTypeId;
    m_nColor = ULong(*this, t, PA_COLOR);
    m_strName = GetFieldString(t, PA_NAME);
    // Trailing blanks are dropped in the record, so saving a loaded type writes the shorter name.
    m_strName.TrimRight();
    m_nPattern = ULong(*this, t, PA_PATTERN);
    m_nSortOrder = ULong(*this, t, PA_SORTORDER);
    return true;
}

// The id is left out because the table assigns it. The chain stops at the first field refused.
bool CDesignationTypeQuerySet::SetDataToRecordset()
{
    const int32_t t = KS::DESIGNATIONTYPE;
    return SetFieldLong(Stored(m_nColor), t, PA_COLOR) && SetFieldString(m_strName, t, PA_NAME) &&
           SetFieldLong(Stored(m_nPattern), t, PA_PATTERN) && SetFieldLong(Stored(m_nSortOrder), t, PA_SORTORDER);
}

bool CDesignationTypeQuerySet::AddNew()
{
    const bool ok = CKestrinQuerySet::AddNew();
    // The new id is known only after the row has been added. Without this copy, m_nTypeId would
    // still hold the value from before.
    if (ok)
        m_nTypeId = m_nObjectId;
    return ok;
}

// Fills an empty table only: a single existing type, whatever its name, means that nothing is
// added and the result is true.
bool CDesignationTypeQuerySet::AddDefaultTypes(IKestrinDB* database)
{
    CDesignationTypeQuerySet types(database);
    if (!types.Open(true)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open CDesignationTypeQuerySet");
        return false;
    }
    if (types.GetCount() > 0) {
        CXLOG_REPORT(CXLOG_INFO, "Designation Types already exist");
        return true;
    }
    bool ok = true;
    // A type that fails does not stop the others; the result is false if at least one could not be
    // saved.
    for (const SDefaultType& d : kDefaultTypes) {
        types.SetDesignationTypeData(CDesignationTypeData(d.name, d.sortOrder, d.color, d.pattern));
        if (!types.AddNew()) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to save default designation type");
            ok = false;
        }
    }
    return ok;
}

// Checks each default by itself, unlike AddDefaultTypes, so a table that holds some of them
// receives the rest. Running it again adds nothing for names already there, and the colour or
// pattern of an existing row is not touched.
bool CDesignationTypeQuerySet::AddMissingDefaultTypes(IKestrinDB* database)
{
    if (!database)
        return false;
    const int32_t t = KS::DESIGNATIONTYPE;
    const std::string table = database->GetTableName(t);
    const std::string name = database->GetFieldName(t, PA_NAME);
    // Table and field names come from the database object, and the values go in as parameters, so
    // names with quotes or blanks need no escaping.
    const std::string exists = "SELECT COUNT(*) FROM " + table + " WHERE " + name + " = ?";
    const std::string insert = "INSERT INTO " + table + " (" + database->GetFieldName(t, PA_COLOR) + ", " + name +
                               ", " + database->GetFieldName(t, PA_PATTERN) + ", " +
                               database->GetFieldName(t, PA_SORTORDER) + ") VALUES (?, ?, ?, ?)";
    bool ok = true;
    for (const SDefaultType& d : kDefaultTypes) {
        _variant_t count;
        // If the count cannot be read, the type is not inserted, since it might already exist and
        // would then be doubled.
        if (!database->ExecuteScalar(exists, {_variant_t(d.name)}, count) || count.IsNullOrEmpty()) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to look up the default designation type " + std::string(d.name));
            ok = false;
            continue;
        }
        if (count.ToInt64() > 0)
            continue;
        std::string error;
        // The values have to follow the column list of the insert: colour, name, pattern, sort
        // order. The id is not listed.
        if (!database->ExecuteNoRecords(insert,
                                        {_variant_t(static_cast<long>(d.color)), _variant_t(d.name),
                                         _variant_t(static_cast<long>(d.pattern)),
                                         _variant_t(static_cast<long>(d.sortOrder))},
                                        &error)) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to save default designation type: " + error);
            ok = false;
        }
        CCorvantisDBCreator::ReachedStep("DesignationType row");
    }
    return ok;
}

// Reuses this set for the delete. Old restrictions are cleared first, because they would be
// combined with the new one and could keep the row from matching; the id restriction must then be
// in place before the query runs, as it is what limits the delete to one type.
bool CDesignationTypeQuerySet::Delete(unsigned long typeId)
{
    ClearModifiers();
    CDataRestriction byId(KS::DESIGNATIONTYPE, PA_TYPEID, static_cast<uint32_t>(typeId));
    AddModifier(&byId);
    CString error;
    if (RunQueryAsDelete(error))
        return true;
    CXLOG_REPORT(CXLOG_ERROR, "Failed to delete designation type: " + error.str());
    return false;
}

CDesignationTypeByOrderQuerySet::CDesignationTypeByOrderQuerySet(IKestrinDB* database)
    : CDesignationTypeQuerySet(database)
{
    // The base constructor has already set a sort by id, so this has to come after it, in the
    // body.
    SetSortInfo(KS::DESIGNATIONTYPE, PA_SORTORDER, nullptr);
}

// ---- designations ----

CTranscriptDesignationQuerySet::CTranscriptDesignationQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    AddFields();
    SetSortInfo(KS::DESIGNATION, DE_STARTLOCATION, sort);
}

CTranscriptDesignationQuerySet::CTranscriptDesignationQuerySet(IKestrinDB* database, EById by, uint32_t id)
    : CKestrinQuerySet(database)
{
    AddFields();
    // The look-up by designation id yields one row at most, so its sort hardly matters; the other
    // two can return many and are sorted by ascending start.
    switch (by) {
    case EById::eDesignation:
        Restrict(DE_DESIGNATIONID, id, rkEquals);
        SetSortInfo(KS::DESIGNATION, DE_STARTLOCATION, nullptr);
        break;
    case EById::eType:
        Restrict(DE_TYPEID, id, rkEquals);
        SortBy(DE_STARTLOCATION, true);
        break;
    case EById::eTranscript:
        Restrict(DE_TRANSCRIPTID, id, rkEquals);
        SortBy(DE_STARTLOCATION, true);
        break;
    }
}

CTranscriptDesignationQuerySet::CTranscriptDesignationQuerySet(IKestrinDB* database, uint32_t transcriptId,
                                                               uint32_t rangeStart, uint32_t rangeEnd)
    : CKestrinQuerySet(database)
{
    AddFields();
    // TranscriptId = id AND ((start in the range) OR (end in the range) OR (inside the range)
    // OR (around the range)).
    Restrict(DE_TRANSCRIPTID, transcriptId, rkEquals);
    // The two opening brackets start the whole group of alternatives and its first pair; the last
    // restriction closes both. Without the outer pair, AND would bind tighter than OR and rows of
    // other transcripts would match. For a range of 100 to 200, a designation from 150 to 250
    // matches by its start, one from 50 to 300 by the last pair, and one from 201 to 300 not at
    // all.
    Restrict(DE_STARTLOCATION, rangeEnd, rkLessOrEqual, 2);
    Restrict(DE_STARTLOCATION, rangeStart, rkGreaterOrEqual, 0, 1, true);
    Restrict(DE_ENDLOCATION, rangeStart, rkGreaterOrEqual, 1);
    Restrict(DE_ENDLOCATION, rangeEnd, rkLessOrEqual, 0, 1, true);
    Restrict(DE_STARTLOCATION, rangeStart, rkGreaterOrEqual, 1);
    Restrict(DE_ENDLOCATION, rangeEnd, rkLessOrEqual, 0, 1, true);
    Restrict(DE_STARTLOCATION, rangeStart, rkLessOrEqual, 1);
    Restrict(DE_ENDLOCATION, rangeEnd, rkGreaterOrEqual, 0, 2);
    SetSortInfo(KS::DESIGNATION, DE_STARTLOCATION, nullptr);
}

CTranscriptDesignationQuerySet::CTranscriptDesignationQuerySet(IKestrinDB* database, EAtLocation at,
                                                               uint32_t designationId, uint32_t transcriptId,
                                                               uint32_t location, bool flag)
    : CKestrinQuerySet(database)
{
    AddFields();
    if (at == EAtLocation::eContaining) {
        if (!flag)
            Restrict(DE_DESIGNATIONID, designationId, rkNotEquals);
        // TranscriptId = id AND ((start <= p AND end >= p) OR start = p OR end = p)
        Restrict(DE_TRANSCRIPTID, transcriptId, rkEquals);
        // The two equality tests matter for a designation stored in reverse: with start 500 and
        // end 400, location 500 fails the first pair but matches on the start.
        Restrict(DE_STARTLOCATION, location, rkLessOrEqual, 2);
        Restrict(DE_ENDLOCATION, location, rkGreaterOrEqual, 0, 1, true);
        Restrict(DE_STARTLOCATION, location, rkEquals, 0, 0, true);
        Restrict(DE_ENDLOCATION, location, rkEquals, 0, 1);
        SetSortInfo(KS::DESIGNATION, DE_STARTLOCATION, nullptr);
    } else {
        if (flag)
            Restrict(DE_DESIGNATIONID, designationId, rkNotEquals);
        Restrict(DE_TRANSCRIPTID, transcriptId, rkEquals);
        // Rows that start at or before the location, the one reaching furthest first. The end is
        // not restricted, so the first row may end before the location.
        Restrict(DE_STARTLOCATION, location, rkLessOrEqual);
        SortBy(DE_ENDLOCATION, false);
    }
}

CTranscriptDesignationQuerySet::CTranscriptDesignationQuerySet(IKestrinDB* database, EFromLocation from,
                                                               uint32_t transcriptId, uint32_t location, bool forward,
                                                               const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    AddFields();
    Restrict(DE_TRANSCRIPTID, transcriptId, rkEquals);
    // eFrom includes designations that start exactly at the location; the other mode leaves them
    // out, so stepping from a designation's own start does not find it again.
    if (from == EFromLocation::eFrom) {
        Restrict(DE_STARTLOCATION, location, forward ? rkGreaterOrEqual : rkLessOrEqual);
        SortBy(DE_STARTLOCATION, forward);
        // Several designations can share a start, so time and then id settle their order. All
        // three keys follow the same direction, which makes the backward order the exact reverse
        // of the forward one.
        CSortInfo byDate(KS::DESIGNATION, DE_DATETIME, forward), byId(KS::DESIGNATION, DE_DESIGNATIONID, forward);
        AddModifier(&byDate);
        AddModifier(&byId);
    } else {
        Restrict(DE_STARTLOCATION, location, forward ? rkGreater : rkLess);
        // A caller's sort is used only when going forward; backward is fixed to descending start,
        // so the nearest earlier designation comes first.
        if (forward)
            SetSortInfo(KS::DESIGNATION, DE_STARTLOCATION, sort);
        else
            SortBy(DE_STARTLOCATION, false);
    }
}

void CTranscriptDesignationQuerySet::AddFields()
{
    for (int32_t f = DE_DESIGNATIONID; f <= DE_DISPLAYLOCATIONEND; ++f)
        AddField(KS::DESIGNATION, f);
}

// Adds one term of the condition. The open brackets stand before it and the close brackets after
// it, and orNext joins it to the term added next, so the order of the calls is part of the
// meaning. Over a series of calls, opened and closed brackets must balance.
void CTranscriptDesignationQuerySet::Restrict(int32_t field, uint32_t value, ERestrictionKind kind, int open,
                                              int close, bool orNext)
{
    CDataRestriction r(KS::DESIGNATION, field, static_cast<int32_t>(value), kind);
    r.m_nOpenParens = open;
    r.m_nCloseParens = close;
    r.m_bOr = orNext;
    AddModifier(&r);
}

void CTranscriptDesignationQuerySet::SortBy(int32_t field, bool ascending)
{
    CSortInfo item(KS::DESIGNATION, field, ascending);
    SetSortInfo(KS::DESIGNATION, field, &item);
}

// Everything the record holds is replaced, so edits not yet saved are lost when the set moves to
// another row.
bool CTranscriptDesignationQuerySet::LoadCurrentRecord()
{
    const int32_t t = KS::DESIGNATION;
    m_nDesignationId = ULong(*this, t, DE_DESIGNATIONID);
    m_nObjectId = m_nDesignationId;
    m_nTranscriptId = ULong(*this, t, DE_TRANSCRIPTID);
    m_nUserId = ULong(*this, t, DE_USERID);
    m_nTypeId = ULong(*this, t, DE_TYPEID);
    GetFieldDate(m_dtDateTime, t, DE_DATETIME);
    m_strNotes = GetFieldString(t, DE_NOTES);
    m_strNotes.TrimRight();
    m_nStartLocation = ULong(*this, t, DE_STARTLOCATION);
    m_nEndLocation = ULong(*this, t, DE_ENDLOCATION);
    m_nDisplayLocationStart = ULong(*this, t, DE_DISPLAYLOCATIONSTART);
    m_nDisplayLocationEnd = ULong(*this, t, DE_DISPLAYLOCATIONEND);
    return true;
}

// Writes all the columns but the id. Start, end and both display locations are stored
// independently; nothing here derives one from another, so a caller that moves a designation has
// to set all four.
bool CTranscriptDesignationQuerySet::SetDataToRecordset()
{
    const int32_t t = KS::DESIGNATION;
    return SetFieldLong(Stored(m_nTranscriptId), t, DE_TRANSCRIPTID) && SetFieldLong(Stored(m_nUserId), t, DE_USERID) &&
           SetFieldLong(Stored(m_nTypeId), t, DE_TYPEID) && SetFieldDate(m_dtDateTime, t, DE_DATETIME) &&
           SetFieldString(m_strNotes, t, DE_NOTES) && SetFieldLong(Stored(m_nStartLocation), t, DE_STARTLOCATION) &&
           SetFieldLong(Stored(m_nEndLocation), t, DE_ENDLOCATION) &&
           SetFieldLong(Stored(m_nDisplayLocationStart), t, DE_DISPLAYLOCATIONSTART) &&
           SetFieldLong(Stored(m_nDisplayLocationEnd), t, DE_DISPLAYLOCATIONEND);
}

bool CTranscriptDesignationQuerySet::AddNew()
{
    const bool ok = CKestrinQuerySet::AddNew();
    // On failure the old designation id stays in the record, so callers must check the result
    // before using it.
    if (ok)
        m_nDesignationId = m_nObjectId;
    return ok;
}

// ---- look-ups ----

void GetDesignationDescription(IKestrinDB* database, unsigned long designationId, CString& title, CString& rangeText)
{
    // Cleared first, so that a designation that is not found leaves both texts empty and not with
    // the caller's old values.
    title.Empty();
    rangeText.Empty();
    CTranscriptDesignationQuerySet set(database, CTranscriptDesignationQuerySet::EById::eDesignation,
                                       static_cast<uint32_t>(designationId));
    if (!set.Open(false) || !set.MoveFirst())
        return;
    rangeText = set.GetRangeText();
    // A transcript's title is its Name.
    ado::ResultSet rows;
    const std::string sql = "SELECT " + database->GetFieldName(KS::TRANSCRIPT, 8) + " FROM " +
                            database->GetTableName(KS::TRANSCRIPT) + " WHERE " +
                            database->GetFieldName(KS::TRANSCRIPT, 0) + " = ?";
    // If the transcript is missing or has no name, the title stays empty while the range text is
    // still returned.
    if (database->QueryRows(sql, {_variant_t(static_cast<int32_t>(set.m_nTranscriptId))}, rows, nullptr) &&
        !rows.rows.empty() && !rows.rows[0][0].IsNullOrEmpty())
        title = rows.rows[0][0].ToString();
}

// On false the caller's name is left unchanged, unlike the texts in GetDesignationDescription.
bool GetDesignationTypeName(IKestrinDB* database, unsigned long typeId, CString& name)
{
    CDesignationTypeQuerySet set(database, static_cast<uint32_t>(typeId));
    if (!set.Open(false) || !set.MoveFirst())
        return false;
    name = set.m_strName;
    return true;
}
