#include "kestrindb/content/ResearchAdapter.h"

#include "kestrindb/core/KestrinSchema.h"

#include <ctime>

namespace {
namespace KS = KestrinSchema;
using CD = CCommonDocumentData;
using RD = CResearchData;

COleDateTime InvalidDate()
{
    COleDateTime d;
    d.SetStatus(COleDateTime::invalid);
    return d;
}
COleDateTime NullDate()
{
    COleDateTime d;
    d.SetStatus(COleDateTime::null);
    return d;
}
} // namespace

CResearchData::CResearchData() : m_dtRequestDate(InvalidDate()), m_dtPellavoUpdateDate(InvalidDate()) {}

CResearchData::CResearchData(uint32_t legacyId, const CString& guid, const CString& title, const CString& type,
                             const COleDateTime& date, const CString& author, bool isImage, bool hasOCR,
                             bool isVorbex, const CString& researchEvent, const CString& vxDBName,
                             const COleDateTime& requestDate)
    : CCommonDocumentData(legacyId, guid, title, type, date, author, isImage, hasOCR), m_bIsVorbex(isVorbex),
      m_strResearchEvent(researchEvent), m_strVXDBName(vxDBName), m_dtRequestDate(requestDate),
      m_dtPellavoUpdateDate(InvalidDate())
{
    for (int f = eIsVorbex; f <= ePellavoUpdateDate; ++f)
        MarkSet(f);
}

void CResearchData::Clear()
{
    CCommonDocumentData::Clear();
    m_bIsVorbex = false;
    m_strResearchEvent = m_strVXDBName = m_strResultType = m_strVXXMLVersion = m_strMatterNumber =
        m_strCopyWithReferenceTitle = m_strCopyWithReferenceData = m_strPellavoFlagUpdateString =
            m_strPersistentURL = m_strPellavoURL = CString();
    m_dtRequestDate = m_dtPellavoUpdateDate = NullDate();
    m_nPellavoFlagId = 0;
    m_nPellavoFlagId2 = kNoFlagId;
}

void CResearchData::SetPellavoFlagId2(uint32_t v)
{
    if (!m_bIsVorbex || (IsFieldSet(ePellavoFlagId2) && m_nPellavoFlagId2 == v))
        return;
    m_nPellavoFlagId2 = v == 0 ? kNoFlagId : v;
    MarkField(ePellavoFlagId2);
}

void CResearchData::SetVorbexDate(int index, COleDateTime& member, const COleDateTime& value)
{
    if (!m_bIsVorbex || (IsFieldSet(index) && Same(member, value) && value.GetStatus() != COleDateTime::invalid))
        return;
    member = value;
    MarkField(index);
}

void CResearchData::SetStatus(int index, COleDateTime& member, COleDateTime::DateTimeStatus status)
{
    if (member.GetStatus() == status)
        return;
    member.SetStatus(status);
    MarkField(index);
}

void CResearchData::SetRequestParts(int year, int month, int day, int hour, int minute, int second)
{
    auto part = [](int v) { return v < 0 ? 0 : v; };
    m_dtRequestDate.SetDateTime(part(year), part(month), part(day), part(hour), part(minute), part(second));
    MarkField(eRequestDate);
}

void CResearchData::SetRequestDateFromText(const CString& text)
{
    COleDateTime parsed;
    if (!m_bIsVorbex || !parsed.ParseDateTime(text.GetString(), VAR_DATEVALUEONLY))
        return;
    const COleDateTime& held = m_dtRequestDate;
    SetRequestParts(parsed.GetYear(), parsed.GetMonth(), parsed.GetDay(), held.GetHour(), held.GetMinute(),
                    held.GetSecond());
}

void CResearchData::SetRequestTimeFromText(const CString& text)
{
    COleDateTime parsed;
    if (!m_bIsVorbex || !parsed.ParseDateTime(text.GetString(), VAR_TIMEVALUEONLY))
        return;
    const COleDateTime& held = m_dtRequestDate;
    SetRequestParts(held.GetYear(), held.GetMonth(), held.GetDay(), parsed.GetHour(), parsed.GetMinute(),
                    parsed.GetSecond());
}

COleDateTime CResearchData::ToLocal(const COleDateTime& utc)
{
    struct tm broken {};
    if (utc.GetStatus() != COleDateTime::valid || !utc.GetAsTm(broken))
        return utc;
    broken.tm_isdst = 0;
    const time_t seconds = timegm(&broken);
    struct tm local {};
    COleDateTime out;
    if (seconds == static_cast<time_t>(-1) || !localtime_r(&seconds, &local) ||
        out.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec) != 0)
        out.SetStatus(COleDateTime::invalid);
    return out;
}

void CResearchPellavoData::Clear()
{
    CResearchData::Clear();
    m_nFlagRowId = 0;
    m_strFlagFileName = m_strFlagName = m_strFlagHelpText = CString();
}

void CResearchPellavoData::SetFlagFileName(const CString& v)
{
    if (!IsVorbex())
        return;
    const bool hidden = v.str() == "blueh.bmp" || v.str() == "greenc.bmp";
    SetField(eFlagFileName, m_strFlagFileName, hidden ? CString("noflag.bmp") : v);
}

CResearchAdapter::CResearchAdapter(std::shared_ptr<CResearchData> record)
    : CContentAdapter(record), m_pResearch(std::move(record))
{
}

int CResearchAdapter::ResearchField(int table, int field) const
{
    if (table == KS::TVRITEM)
        return field >= 0 && field <= 2 ? field : -1; // ItemId, ItemType, LegacyId
    const std::string column = ColumnName(table, field);
    if (table == KS::TVRCONTENTVIEW)
        return CommonField(column, true);
    if (table != KS::RESEARCH)
        return -1;
    if (column == "Name")
        return -1; // the research table's title is its Title column
    const int common = CommonField(column, false);
    if (common >= 0)
        return common;
    static const struct {
        const char* column;
        int field;
    } kColumns[] = {{"IsVorbex", RD::eIsVorbex},
                    {"ResearchEvent", RD::eResearchEvent},
                    {"VXDBName", RD::eVXDBName},
                    {"RequestDate", RD::eRequestDate},
                    {"ResultType", RD::eResultType},
                    {"VXXMLVersion", RD::eVXXMLVersion},
                    {"MatterNumber", RD::eMatterNumber},
                    {"CopyWithReferenceTitle", RD::eCopyWithReferenceTitle},
                    {"CopyWithReferenceData", RD::eCopyWithReferenceData},
                    {"PellavoFlagId", RD::ePellavoFlagId},
                    {"PellavoFlagId2", RD::ePellavoFlagId2},
                    {"PellavoFlagUpdateString", RD::ePellavoFlagUpdateString},
                    {"PersistentURL", RD::ePersistentURL},
                    {"PellavoURL", RD::ePellavoURL},
                    {"PellavoUpdateDate", RD::ePellavoUpdateDate}};
    for (const auto& c : kColumns)
        if (column == c.column)
            return c.field;
    return -1;
}

bool CResearchAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex)
{
    const int index = CachedField(table, field, [&] { return ResearchField(table, field); });
    if (index < 0)
        return Unknown(__PRETTY_FUNCTION__);
    Mapped(index, action, fieldIndex);
    RD& r = *m_pResearch;
    if (index <= CD::eNavCatId)
        return RouteCommon(table, field, index, action, value, r);
    if (action == eGetFieldIndex || action == ePrepareRead)
        return true;
    auto text = [&](CString current, void (RD::*setter)(const CString&)) {
        return RouteText(table, field, action, value, current, [&](const CString& v) { (r.*setter)(v); });
    };
    auto number = [&](uint32_t current, void (RD::*setter)(uint32_t)) {
        RouteNumber(action, value, current, [&](uint32_t v) { (r.*setter)(v); });
        return true;
    };
    auto date = [&](const COleDateTime& current, void (RD::*setter)(const COleDateTime&),
                    void (RD::*status)(COleDateTime::DateTimeStatus)) {
        if (action == eReadIntoRecord) {
            // Day 0 is how an empty date is stored; its status is taken on any item.
            const double days = !value || value->IsNullOrEmpty() ? 0.0 : value->ToDate();
            if (days == 0.0)
                (r.*status)(COleDateTime::null);
            else
                (r.*setter)(COleDateTime(days));
        } else if (action == eWriteFromRecord && value) {
            *value = current.GetStatus() == COleDateTime::valid ? _variant_t::Date(current.GetDate())
                                                                : _variant_t::Null();
        }
        return true;
    };
    switch (index) {
    case RD::eIsVorbex:
        RouteFlag(action, value, r.IsVorbex(), [&](bool v) { r.SetIsVorbex(v); });
        return true;
    case RD::eResearchEvent: return text(r.GetResearchEvent(), &RD::SetResearchEvent);
    case RD::eVXDBName: return text(r.GetVXDBName(), &RD::SetVXDBName);
    case RD::eRequestDate: return date(r.GetRequestDate(), &RD::SetRequestDate, &RD::SetRequestDateStatus);
    case RD::eResultType: return text(r.GetResultType(), &RD::SetResultType);
    case RD::eVXXMLVersion: return text(r.GetVXXMLVersion(), &RD::SetVXXMLVersion);
    case RD::eMatterNumber: return text(r.GetMatterNumber(), &RD::SetMatterNumber);
    case RD::eCopyWithReferenceTitle: return text(r.GetCopyWithReferenceTitle(), &RD::SetCopyWithReferenceTitle);
    case RD::eCopyWithReferenceData: return text(r.GetCopyWithReferenceData(), &RD::SetCopyWithReferenceData);
    case RD::ePellavoFlagId: return number(r.GetPellavoFlagId(), &RD::SetPellavoFlagId);
    case RD::ePellavoFlagId2: return number(r.GetPellavoFlagId2(), &RD::SetPellavoFlagId2);
    case RD::ePellavoFlagUpdateString: return text(r.GetPellavoFlagUpdateString(), &RD::SetPellavoFlagUpdateString);
    case RD::ePersistentURL: return text(r.GetPersistentURL(), &RD::SetPersistentURL);
    case RD::ePellavoURL: return text(r.GetPellavoURL(), &RD::SetPellavoURL);
    default:
        return date(r.GetPellavoUpdateDate(), &RD::SetPellavoUpdateDate, &RD::SetPellavoUpdateDateStatus);
    }
}

namespace {
// IsVorbex comes before the fields that accept a value only on the research service's items.
const int kResearchColumns[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
const int kItemColumns[] = {0, 1};
const SQueryArgs kItemArgs{KS::TVRITEM, kItemColumns, 2, 0, nullptr, 0};
const SQueryCondition kResearchItems[] = {{0, KS::TVRITEM, 1, 20, nullptr}};
const SQueryJoin kResearchJoins[] = {{0, &kItemArgs, 0, 2, kResearchItems, 1}};
const SQueryArgs kResearchArgs{KS::RESEARCH, kResearchColumns, static_cast<unsigned>(std::size(kResearchColumns)), 0,
                               kResearchJoins, 1};
} // namespace

namespace {
const int kFlagColumns[] = {0, 1, 2, 3};
const SQueryArgs kFlagArgs{KS::PELLAVOFLAGS, kFlagColumns, 4, 0, nullptr, 0};
// Research.PellavoFlagId is field 17.
const SQueryJoin kPellavoJoins[] = {{0, &kItemArgs, 0, 2, kResearchItems, 1}, {1, &kFlagArgs, 17, 0, nullptr, 0}};
const SQueryArgs kPellavoArgs{KS::RESEARCH, kResearchColumns, static_cast<unsigned>(std::size(kResearchColumns)), 0,
                              kPellavoJoins, 2};
} // namespace

CResearchPellavoAdapter::CResearchPellavoAdapter(std::shared_ptr<CResearchPellavoData> record)
    : CResearchAdapter(record), m_pPellavo(std::move(record))
{
}

const SQueryArgs& CResearchPellavoAdapter::Args()
{
    return kPellavoArgs;
}

bool CResearchPellavoAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value,
                                          int* fieldIndex)
{
    // PellavoFlagId2 is handled by the research adapter, as the flag row's columns are here.
    if (table != KS::PELLAVOFLAGS || field < 0 || field > 3)
        return CResearchAdapter::RouteAction(table, field, action, value, fieldIndex);
    using PD = CResearchPellavoData;
    static constexpr int kIndex[] = {PD::eFlagRowId, PD::eFlagName, PD::eFlagFileName, PD::eFlagHelpText};
    const int index = kIndex[field];
    Mapped(index, action, fieldIndex);
    if (action == eGetFieldIndex || action == ePrepareRead)
        return true;
    PD& r = *m_pPellavo;
    if (index == PD::eFlagRowId) {
        RouteNumber(action, value, r.GetFlagRowId(), [&](uint32_t v) { r.SetFlagRowId(v); });
        return true;
    }
    const CString current = index == PD::eFlagName       ? r.GetFlagName()
                            : index == PD::eFlagFileName ? r.GetFlagFileName()
                                                         : r.GetFlagHelpText();
    return RouteText(table, field, action, value, current, [&](const CString& v) {
        if (index == PD::eFlagName)
            r.SetFlagName(v);
        else if (index == PD::eFlagFileName)
            r.SetFlagFileName(v);
        else
            r.SetFlagHelpText(v);
    });
}

const SQueryArgs& CResearchQuerySet::Args()
{
    return kResearchArgs;
}

CResearchQuerySet::CResearchQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CTVRQuerySetT<CResearchData>(database, kResearchArgs, std::make_shared<CResearchAdapter>(), sort)
{
}

CResearchQuerySet::CResearchQuerySet(IKestrinDB* database, const SQueryArgs& args, const CSortInfo* sort)
    : CTVRQuerySetT<CResearchData>(database, args, std::make_shared<CResearchAdapter>(), sort)
{
}

CResearchQuerySet::CResearchQuerySet(IKestrinDB* database, const std::any& value, const SQueryArgs& args,
                                     int fieldId, int kind, const CSortInfo* sort)
    : CTVRQuerySetT<CResearchData>(database, value, fieldId, std::make_shared<CResearchAdapter>(), args, kind, sort)
{
}
