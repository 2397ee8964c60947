#include "kestrindb/entries/TranscriptSummaryQuerySet.h"

#include "CorvantisDB/queryset/CSortInfo.h"
#include "CorvantisDB/queryset/IQueryComposer.h"
#include "kestrindb/core/KestrinSchema.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace {
namespace KS = KestrinSchema;
enum EField : int32_t {
    kSummaryId, kTranscriptId, kSubject, kSummaryText, kStart, kEnd, kDisplayStart, kDisplayEnd, kUserId,
};
constexpr int32_t kTable = KS::TRANSCRIPTSUMMARY;

// The packed points are unsigned 32-bit numbers kept in signed columns: a point from page 32768
// on is stored as a negative number. They order as unsigned numbers: first the stored values
// of 0 and more, then the negative ones, each half by its stored value.
class CPackedPointSortInfo : public CSortInfo {
public:
    CPackedPointSortInfo(int32_t fieldId, bool ascending) : CSortInfo(kTable, fieldId, ascending) {}
    CString& GetSQL(CString& sql, const IQueryComposer& owner) const override
    {
        const std::string column =
            std::string(owner.GetTableAlias(m_nTableId)) + "." + std::string(owner.GetFieldName(m_nTableId, m_nFieldId));
        const char* direction = m_bAscending ? " " : " DESC ";
        sql = "CASE WHEN " + column + " < 0 THEN 1 ELSE 0 END" + direction + ", " + column + direction;
        return sql;
    }
    CSortInfo* Clone() const override { return new CPackedPointSortInfo(*this); }
};

bool IsPointField(int32_t field)
{
    return field >= kStart && field <= kDisplayEnd;
}

// A plain sort on one of the point columns orders them as unsigned numbers too.
const CSortInfo* PointOrder(const CSortInfo* sort, std::unique_ptr<CSortInfo>& made)
{
    if (sort && typeid(*sort) == typeid(CSortInfo) && sort->m_nTableId == kTable && IsPointField(sort->m_nFieldId))
        made = std::make_unique<CPackedPointSortInfo>(sort->m_nFieldId, sort->m_bAscending);
    return made ? made.get() : sort;
}
} // namespace

void CTranscriptSummaryQuerySet::AddColumns()
{
    for (int32_t f = kSummaryId; f <= kUserId; ++f)
        AddField(kTable, f);
}

void CTranscriptSummaryQuerySet::Restrict(int field, ERestrictionKind kind, uint32_t value, int open, int close,
                                          bool orNext)
{
    // The ids are stored in signed columns.
    CDataRestriction r(kTable, field, static_cast<int32_t>(value), kind);
    r.m_nOpenParens = open;
    r.m_nCloseParens = close;
    r.m_bOr = orNext;
    AddModifier(&r);
}

void CTranscriptSummaryQuerySet::RestrictPoint(int field, ERestrictionKind kind, uint32_t point, int open, int close,
                                               bool orNext)
{
    const bool less = kind == rkLess || kind == rkLessOrEqual;
    if (!less && kind != rkGreater && kind != rkGreaterOrEqual) {
        Restrict(field, kind, point, open, close, orNext);
        return;
    }
    // A point compares as an unsigned number with a stored value that may be negative (see
    // CPackedPointSortInfo): the stored value's sign tells its half of the unsigned range, and
    // within a half the signed comparison holds. A point of the lower half (below 2^31) is
    // exceeded by every negative value, one of the upper half by every other.
    const bool upperHalf = point > 0x7FFFFFFFu;
    if (less) {
        // ( stored >= 0 AND stored < point ) for the lower half, OR for the upper.
        Restrict(field, rkGreaterOrEqual, 0, open + 1, 0, upperHalf);
    } else {
        // ( stored < 0 OR stored > point ) for the lower half, AND for the upper.
        Restrict(field, rkLess, 0, open + 1, 0, !upperHalf);
    }
    Restrict(field, kind, point, 0, close + 1, orNext);
}

CTranscriptSummaryQuerySet::CTranscriptSummaryQuerySet(IKestrinDB* database, EIdKind kind, unsigned long id)
    : CKestrinQuerySet(database)
{
    AddColumns();
    Restrict(kind == eSummary ? kSummaryId : kTranscriptId, rkEquals, static_cast<uint32_t>(id));
    OrderByPoint(kStart, true, nullptr);
}

CTranscriptSummaryQuerySet::CTranscriptSummaryQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                                       const CTranscriptPoint& start, const CTranscriptPoint& end)
    : CKestrinQuerySet(database)
{
    AddColumns();
    const uint32_t s = start.GetPacked(), e = end.GetPacked();
    // ( id AND ( ( starts inside ) OR ( ends inside ) OR ( lies inside ) OR ( holds the stretch ) ) )
    Restrict(kTranscriptId, rkEquals, static_cast<uint32_t>(transcriptId), 1);
    RestrictPoint(kStart, rkLessOrEqual, e, 2);
    RestrictPoint(kStart, rkGreaterOrEqual, s, 0, 1, true);
    RestrictPoint(kEnd, rkGreaterOrEqual, s, 1);
    RestrictPoint(kEnd, rkLessOrEqual, e, 0, 1, true);
    RestrictPoint(kStart, rkGreaterOrEqual, s, 1);
    RestrictPoint(kEnd, rkLessOrEqual, e, 0, 1, true);
    RestrictPoint(kStart, rkLessOrEqual, s, 1);
    RestrictPoint(kEnd, rkGreaterOrEqual, e, 0, 3);
    OrderByPoint(kStart, true, nullptr);
}

CTranscriptSummaryQuerySet::CTranscriptSummaryQuerySet(IKestrinDB* database, unsigned long summaryId,
                                                       unsigned long transcriptId, const CTranscriptPoint& point,
                                                       EPointQuery query, bool flag)
    : CKestrinQuerySet(database)
{
    AddColumns();
    const uint32_t p = point.GetPacked();
    const bool leaveOut = query == eContaining ? !flag : flag;
    if (leaveOut)
        Restrict(kSummaryId, rkNotEquals, static_cast<uint32_t>(summaryId));
    if (query == eContaining) {
        // ( id AND ( ( start <= p AND end >= p ) OR ( start = p OR end = p ) ) )
        Restrict(kTranscriptId, rkEquals, static_cast<uint32_t>(transcriptId), 1);
        RestrictPoint(kStart, rkLessOrEqual, p, 2);
        RestrictPoint(kEnd, rkGreaterOrEqual, p, 0, 1, true);
        RestrictPoint(kStart, rkEquals, p, 1, 0, true);
        RestrictPoint(kEnd, rkEquals, p, 0, 3);
        OrderByPoint(kStart, true, nullptr);
    } else {
        Restrict(kTranscriptId, rkEquals, static_cast<uint32_t>(transcriptId));
        RestrictPoint(kStart, rkLessOrEqual, p);
        OrderByPoint(kEnd, false, nullptr);
    }
}

CTranscriptSummaryQuerySet::CTranscriptSummaryQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                                       const CTranscriptPoint& point, bool forward,
                                                       const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    AddColumns();
    Restrict(kTranscriptId, rkEquals, static_cast<uint32_t>(transcriptId));
    if (forward) {
        RestrictPoint(kStart, rkGreater, point.GetPacked());
        OrderByPoint(kStart, true, sort);
    } else {
        RestrictPoint(kEnd, rkLess, point.GetPacked());
        OrderByPoint(kStart, false, nullptr);
    }
}

CTranscriptSummaryQuerySet::CTranscriptSummaryQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    AddColumns();
    OrderByPoint(kStart, true, sort);
}

void CTranscriptSummaryQuerySet::OrderByPoint(int field, bool ascending, const CSortInfo* sort)
{
    std::unique_ptr<CSortInfo> made;
    if (!sort)
        made = std::make_unique<CPackedPointSortInfo>(field, ascending);
    SetSortInfo(kTable, field, PointOrder(sort, made));
}

bool CTranscriptSummaryQuerySet::LoadCurrentRecord()
{
    auto number = [this](int32_t field) { return static_cast<uint32_t>(GetFieldLong(kTable, field)); };
    m_nSummaryId = number(kSummaryId);
    m_nObjectId = m_nSummaryId;
    m_nTranscriptId = number(kTranscriptId);
    m_strSubject = GetFieldString(kTable, kSubject);
    m_strSubject.TrimRight();
    m_strSummaryText = GetFieldString(kTable, kSummaryText);
    m_strSummaryText.TrimRight();
    m_nStartLocation = number(kStart);
    m_nEndLocation = number(kEnd);
    m_nDisplayLocationStart = number(kDisplayStart);
    m_nDisplayLocationEnd = number(kDisplayEnd);
    m_nUserId = number(kUserId);
    return true;
}

bool CTranscriptSummaryQuerySet::SetDataToRecordset()
{
    auto number = [this](uint32_t value, int32_t field) {
        return SetFieldLong(static_cast<long>(static_cast<int32_t>(value)), kTable, field);
    };
    return number(m_nTranscriptId, kTranscriptId) && SetFieldString(m_strSubject, kTable, kSubject) &&
           SetFieldString(m_strSummaryText, kTable, kSummaryText) && number(m_nStartLocation, kStart) &&
           number(m_nEndLocation, kEnd) && number(m_nDisplayLocationStart, kDisplayStart) &&
           number(m_nDisplayLocationEnd, kDisplayEnd) && number(m_nUserId, kUserId);
}

void CTranscriptSummaryQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    CTranscriptSummaryData::operator=(CTranscriptSummaryData());
}

void CTranscriptSummaryQuerySet::SetSummaryData(const CTranscriptSummaryData& data)
{
    CTranscriptSummaryData::operator=(data);
}

bool CTranscriptSummaryQuerySet::GetSummaryData(CTranscriptSummaryData& data) const
{
    data = *this;
    return true;
}
