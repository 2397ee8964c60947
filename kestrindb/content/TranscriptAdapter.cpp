/*
 * Maps transcript columns to record fields and defines the queries that fetch them.
 * CTranscriptAdapter turns a table and column into a field index, and RouteAction then applies the
 * requested action to that field; indexes up to eNavCatId go to the shared document code, the rest
 * are handled here. CTranscriptQuerySet pairs such an adapter with a static column tree and
 * narrows the rows by realtime flag or by the presence of a summary. A new column has to appear in
 * the enum, the name table, RouteAction and the column list.
 */
#include "kestrindb/content/TranscriptAdapter.h"

#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"

namespace {
namespace KS = KestrinSchema;
using CD = CCommonDocumentData;
using TR = CTranscriptRecord;
} // namespace

// Relies on the enum running without gaps from eIsDraft (12) to eCaseNumber (23). A field added
// after eCaseNumber would not be marked unless the upper bound moves with it.
CTranscriptRecord::CTranscriptRecord()
{
    for (int f = eIsDraft; f <= eCaseNumber; ++f)
        MarkSet(f);
}

CTranscriptRecord::CTranscriptRecord(uint32_t legacyId, const CString& guid, const COleDateTime& date,
                                     const CString& title, bool isDraft, bool isRealtime, bool isSigned,
                                     bool hasVideo, int documentType, const CString& deponent,
                                     const CString& depoAttorney, const CString& depoParty, const CString& volume,
                                     const CString& defendant, const CString& plaintiff, const CString& caseNumber)
    : CTranscriptRecord()
{
    SetLegacyId(legacyId);
    SetGuid(guid);
    SetTitle(title);
    SetDate(date);
    m_bIsDraft = isDraft;
    m_bIsRealtime = isRealtime;
    m_bIsSigned = isSigned;
    m_bHasVideo = hasVideo;
    m_nDocumentType = documentType;
    m_strDeponent = deponent;
    m_strDepoAttorney = depoAttorney;
    m_strDepoParty = depoParty;
    m_strVolume = volume;
    m_strDefendant = defendant;
    m_strPlaintiff = plaintiff;
    m_strCaseNumber = caseNumber;
    // Has to stay last, after the setters above, so that the values given at construction do not
    // count as edits.
    ClearChanged();
}

void CTranscriptRecord::Clear()
{
    CCommonDocumentData::Clear();
    m_bIsDraft = m_bIsRealtime = m_bIsSigned = m_bHasVideo = false;
    m_nDocumentType = 0;
    m_strDeponent = m_strDepoAttorney = m_strDepoParty = m_strVolume = m_strDefendant = m_strPlaintiff =
        m_strCaseNumber = CString();
}

CString CTranscriptRecord::GetDocumentTypeName(int documentType)
{
    switch (documentType) {
    case eCourtTranscript: return CString("Court Transcript");
    case eExpert: return CString("Expert");
    case eOther: return CString("Other");
    default: return CString("Fact Witness");
    }
}

// The base class is initialised before the member, so it takes its pointer before record is moved
// from, and both share one record. The record must not be null: RouteAction dereferences it
// without a test.
CTranscriptAdapter::CTranscriptAdapter(std::shared_ptr<CTranscriptRecord> record)
    : CContentAdapter(record), m_pTranscript(std::move(record))
{
}

// Gives -1 for a column that has no field. TVRItem's first three columns are their own index,
// while the other two tables are matched by column name, so renaming a column in the schema breaks
// its mapping here.
int CTranscriptAdapter::TranscriptField(int table, int field) const
{
    if (table == KS::TVRITEM)
        return field >= 0 && field <= 2 ? field : -1; // ItemId, ItemType, LegacyId
    const std::string column = ColumnName(table, field);
    if (table == KS::TVRCONTENTVIEW)
        return column == "DatesTimeSet" ? -1 : CommonField(column, true);
    if (table != KS::TRANSCRIPT)
        return -1;
    static const struct {
        const char* column;
        int field;
    } kColumns[] = {{"TranscriptId", CD::eLegacyId}, {"GUID", CD::eGuid},
                    {"Name", CD::eTitle},           {"Date", CD::eDate},
                    {"IsDraft", TR::eIsDraft},      {"IsRealtime", TR::eIsRealtime},
                    {"IsSigned", TR::eIsSigned},    {"HasVideo", TR::eHasVideo},
                    {"DocumentType", TR::eDocumentType}, {"Deponent", TR::eDeponent},
                    {"DepoAttorney", TR::eDepoAttorney}, {"DepoParty", TR::eDepoParty},
                    {"Volume", TR::eVolume},        {"Defendant", TR::eDefendant},
                    {"Plaintiff", TR::ePlaintiff},  {"CaseNumber", TR::eCaseNumber}};
    for (const auto& c : kColumns)
        if (column == c.column)
            return c.field;
    return -1;
}

bool CTranscriptAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex)
{
    // The lookup is passed as a lambda, so CachedField can run the string comparisons just when it
    // needs them.
    const int index = CachedField(table, field, [&] { return TranscriptField(table, field); });
    if (index < 0)
        return Unknown(__PRETTY_FUNCTION__);
    Mapped(index, action, fieldIndex);
    TR& t = *m_pTranscript;
    if (index <= CD::eNavCatId)
        return RouteCommon(table, field, index, action, value, t);
    if (index == TR::eDocumentType) {
        // A kind this system does not know is read as "Other" (the read follows this step).
        if (action == ePrepareRead && value) {
            // An empty value counts as 0 and is left alone; the read step then stores 0. A stored
            // 7 or -1 is replaced by 4, while 1 passes although the enum has no name for it, and
            // GetDocumentTypeName shows it as "Fact Witness".
            const int64_t kind = value->IsNullOrEmpty() ? 0 : value->ToInt64();
            if (kind < 0 || kind > TR::eOther)
                *value = _variant_t(static_cast<int32_t>(TR::eOther));
        } else if (action == eReadIntoRecord) {
            t.SetDocumentType(!value || value->IsNullOrEmpty() ? 0 : static_cast<int>(value->ToInt64()));
        } else if (action == eWriteFromRecord && value) {
            *value = _variant_t(static_cast<int32_t>(t.GetDocumentType()));
        }
        return true;
    }
    // The other fields need no conversion before a read, and the index was already handed to
    // Mapped, so neither action may reach the setters below.
    if (action == eGetFieldIndex || action == ePrepareRead)
        return true;
    auto flag = [&](bool current, void (TR::*setter)(bool)) {
        RouteFlag(action, value, current, [&](bool v) { (t.*setter)(v); });
        return true;
    };
    auto text = [&](CString current, void (TR::*setter)(const CString&)) {
        return RouteText(table, field, action, value, current, [&](const CString& v) { (t.*setter)(v); });
    };
    switch (index) {
    case TR::eIsDraft: return flag(t.IsDraft(), &TR::SetIsDraft);
    case TR::eIsRealtime: return flag(t.IsRealtime(), &TR::SetIsRealtime);
    case TR::eIsSigned: return flag(t.IsSigned(), &TR::SetIsSigned);
    case TR::eHasVideo: return flag(t.HasVideo(), &TR::SetHasVideo);
    case TR::eDeponent: return text(t.GetDeponent(), &TR::SetDeponent);
    case TR::eDepoAttorney: return text(t.GetDepoAttorney(), &TR::SetDepoAttorney);
    case TR::eDepoParty: return text(t.GetDepoParty(), &TR::SetDepoParty);
    case TR::eVolume: return text(t.GetVolume(), &TR::SetVolume);
    case TR::eDefendant: return text(t.GetDefendant(), &TR::SetDefendant);
    case TR::ePlaintiff: return text(t.GetPlaintiff(), &TR::SetPlaintiff);
    default: return text(t.GetCaseNumber(), &TR::SetCaseNumber);
    }
}

namespace {
// Column 9 is left out. The count of 16 in the two argument structs below is written by hand and
// must follow the length of this array.
const int kTranscriptColumns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16};
const int kItemColumns[] = {0, 1};
const SQueryArgs kItemArgs{KS::TVRITEM, kItemColumns, 2, 0, nullptr, 0};
const SQueryCondition kTranscriptItems[] = {{0, KS::TVRITEM, 1, 0, nullptr}};
// An inner join from Transcript column 0 to TVRItem column 2, the LegacyId, limited to items whose
// ItemType is 0. A transcript without such an item therefore yields no row; RowArgs has no join
// and does not depend on one.
const SQueryJoin kTranscriptJoins[] = {{0, &kItemArgs, 0, 2, kTranscriptItems, 1}};
const SQueryArgs kTranscriptArgs{KS::TRANSCRIPT, kTranscriptColumns, 16, 0, kTranscriptJoins, 1};
const SQueryArgs kTranscriptRowArgs{KS::TRANSCRIPT, kTranscriptColumns, 16, 0, nullptr, 0};
} // namespace

const SQueryArgs& CTranscriptQuerySet::RowArgs()
{
    return kTranscriptRowArgs;
}

const SQueryArgs& CTranscriptQuerySet::Args()
{
    return kTranscriptArgs;
}

CTranscriptQuerySet::CTranscriptQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CTVRQuerySetT<CTranscriptRecord>(database, kTranscriptArgs, std::make_shared<CTranscriptAdapter>(), sort)
{
}

// The base constructor has already built the select list and the joins when the kind is added as
// one more modifier. The set keeps a pointer to args, so a temporary must not be passed.
CTranscriptQuerySet::CTranscriptQuerySet(IKestrinDB* database, const SQueryArgs& args, int transcriptKind,
                                         const CSortInfo* sort, bool summariesOnly)
    : CTVRQuerySetT<CTranscriptRecord>(database, args, std::make_shared<CTranscriptAdapter>(), sort),
      m_bSummariesOnly(summariesOnly)
{
    AddKindRestriction(transcriptKind);
}

CTranscriptQuerySet::CTranscriptQuerySet(IKestrinDB* database, const std::any& value, const SQueryArgs& args,
                                         int transcriptKind, int fieldId, int kind, const CSortInfo* sort)
    : CTVRQuerySetT<CTranscriptRecord>(database, value, fieldId, std::make_shared<CTranscriptAdapter>(), args, kind,
                                       sort)
{
    AddKindRestriction(transcriptKind);
}

// Kind 1 restricts the flag to true and kind 2 to false. Kind 4 adds nothing in a realtime case or
// without a database; in any other case it falls through to the comparison with eRealtimeOnly and
// so acts like kind 2.
void CTranscriptQuerySet::AddKindRestriction(int transcriptKind)
{
    if (transcriptKind == eAll)
        return;
    if (transcriptKind == eAllInRealtimeCase && (!GetKestrinDB() || GetKestrinDB()->IsRealtimeCase()))
        return;
    CDataRestriction realtime(KS::TRANSCRIPT, 3, transcriptKind == eRealtimeOnly);
    AddModifier(&realtime);
}

bool CTranscriptQuerySet::GetWhereText(CString& out, bool continuation)
{
    const bool written = CTVRQuerySetT<CTranscriptRecord>::GetWhereText(out, continuation);
    if (!m_bSummariesOnly)
        return written;
    // Opens with WHERE when nothing precedes it, and with AND when the base wrote a condition or
    // the caller is continuing one. Using a subquery instead of a join keeps one row per
    // transcript: three summaries still give one row.
    out += CString((written || continuation ? " AND " : "WHERE ") + GetTableQualifier(KS::TRANSCRIPT).str() +
                   ".TranscriptId IN ( SELECT DISTINCT TranscriptId FROM TranscriptSummary ) ");
    return true;
}
