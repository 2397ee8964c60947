#include "kestrindb/entries/TranscriptSummaryQuerySet.h"

#include "kestrindb/core/KestrinSchema.h"

namespace {
namespace KS = KestrinSchema;
enum EField : int32_t {
    kSummaryId, kTranscriptId, kSubject, kSummaryText, kStart, kEnd, kDisplayStart, kDisplayEnd, kUserId,
};
constexpr int32_t kTable = KS::TRANSCRIPTSUMMARY;
} // namespace

void CTranscriptSummaryQuerySet::AddColumns()
{
    for (int32_t f = kSummaryId; f <= kUserId; ++f)
        AddField(kTable, f);
}

void CTranscriptSummaryQuerySet::Restrict(int field, ERestrictionKind kind, uint32_t value, int open, int close,
                                          bool orNext)
{
    // The packed points are stored in signed columns.
    CDataRestriction r(kTable, field, static_cast<int32_t>(value), kind);
    r.m_nOpenParens = open;
    r.m_nCloseParens = close;
    r.m_bOr = orNext;
    AddModifier(&r);
}

CTranscriptSummaryQuerySet::CTranscriptSummaryQuerySet(IKestrinDB* database, EIdKind kind, unsigned long id)
    : CKestrinQuerySet(database)
{
    AddColumns();
    if (kind == eSummary) {
        Restrict(kSummaryId, rkEquals, static_cast<uint32_t>(id));
        SetSortInfo(kTable, kStart, nullptr);
    } else {
        Restrict(kTranscriptId, rkEquals, static_cast<uint32_t>(id));
        const CSortInfo byStart(kTable, kStart, true);
        SetSortInfo(kTable, kStart, &byStart);
    }
}

CTranscriptSummaryQuerySet::CTranscriptSummaryQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                                       const CTranscriptPoint& start, const CTranscriptPoint& end)
    : CKestrinQuerySet(database)
{
    AddColumns();
    const uint32_t s = start.GetPacked(), e = end.GetPacked();
    // ( id AND ( ( starts inside ) OR ( ends inside ) OR ( lies inside ) OR ( holds the stretch ) ) )
    Restrict(kTranscriptId, rkEquals, static_cast<uint32_t>(transcriptId), 1);
    Restrict(kStart, rkLessOrEqual, e, 2);
    Restrict(kStart, rkGreaterOrEqual, s, 0, 1, true);
    Restrict(kEnd, rkGreaterOrEqual, s, 1);
    Restrict(kEnd, rkLessOrEqual, e, 0, 1, true);
    Restrict(kStart, rkGreaterOrEqual, s, 1);
    Restrict(kEnd, rkLessOrEqual, e, 0, 1, true);
    Restrict(kStart, rkLessOrEqual, s, 1);
    Restrict(kEnd, rkGreaterOrEqual, e, 0, 3);
    SetSortInfo(kTable, kStart, nullptr);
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
        Restrict(kStart, rkLessOrEqual, p, 2);
        Restrict(kEnd, rkGreaterOrEqual, p, 0, 1, true);
        Restrict(kStart, rkEquals, p, 1, 0, true);
        Restrict(kEnd, rkEquals, p, 0, 3);
        SetSortInfo(kTable, kStart, nullptr);
    } else {
        Restrict(kTranscriptId, rkEquals, static_cast<uint32_t>(transcriptId));
        Restrict(kStart, rkLessOrEqual, p);
        const CSortInfo latestEnd(kTable, kEnd, false);
        SetSortInfo(kTable, kEnd, &latestEnd);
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
        Restrict(kStart, rkGreater, point.GetPacked());
        SetSortInfo(kTable, kStart, sort);
    } else {
        Restrict(kEnd, rkLess, point.GetPacked());
        const CSortInfo latestStart(kTable, kStart, false);
        SetSortInfo(kTable, kStart, &latestStart);
    }
}

CTranscriptSummaryQuerySet::CTranscriptSummaryQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    AddColumns();
    SetSortInfo(kTable, kStart, sort);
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
