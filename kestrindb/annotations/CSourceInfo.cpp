/*
 * Builds, copies, compares and prints the record of where an annotation comes from. A record is
 * filled from a stored row by the constructors here, or from the views by methods declared in the
 * header, and m_bFromView remembers which. Three comparisons serve different ends: operator==
 * looks for the same annotation, IsEqaul for unchanged content, and Compare gives the display
 * order that the source lists sort by. The report form adds its own fields on top of IsEqaul and
 * starts with an invalid date until a caller sets one.
 */
#include "kestrindb/annotations/CSourceInfo.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cmath>

namespace {
// Half a second in days.
constexpr double kHalfSecond = 5.787037037037037e-6;
} // namespace

// The id of the left-hand key picks the rule.
bool SSourceKey::operator==(const SSourceKey& other) const
{
    if (m_nSourceId == -1)
        return m_strSourceGuid.str() == other.m_strSourceGuid.str();
    return m_nSourceId == other.m_nSourceId;
}

bool CSourcesBasicInfo::operator==(const CSourcesBasicInfo& other) const
{
    return m_nAnnotationId == other.m_nAnnotationId && m_nRawLocation1 == other.m_nRawLocation1 &&
           m_nRawLocation2 == other.m_nRawLocation2 && m_nRawLocation3 == other.m_nRawLocation3 &&
           m_nRawLocation4 == other.m_nRawLocation4 && m_nRawLocation5 == other.m_nRawLocation5 &&
           m_nDisplayLocationCache == other.m_nDisplayLocationCache && m_nContentType == other.m_nContentType &&
           m_nSourceId == other.m_nSourceId && m_strSourceTitle.str() == other.m_strSourceTitle.str() &&
           m_strSourceGuid.str() == other.m_strSourceGuid.str() && m_nIsImage == other.m_nIsImage;
}

CSourceInfo::CSourceInfo() = default;

CSourceInfo::CSourceInfo(const CSourceInfo& other)
{
    // The members already hold their defaults from the header here, and CopyValues then overwrites
    // them. A field added to the class must be added there too, or copies will keep its default.
    CopyValues(other);
}

CSourceInfo& CSourceInfo::operator=(const CSourceInfo& other)
{
    CopyValues(other);
    return *this;
}

// m_nItemId, m_nNavCatID and m_nCatOrder keep their default of -1, so Compare puts such a record
// ahead of those in categories numbered from 0.
CSourceInfo::CSourceInfo(const CSourcesBasicInfo& row)
    : m_nAnnotationId(static_cast<uint32_t>(row.m_nAnnotationId)),
      m_nContentType(row.m_nContentType),
      m_location(static_cast<uint32_t>(row.m_nRawLocation1), static_cast<uint32_t>(row.m_nRawLocation2),
                 static_cast<uint32_t>(row.m_nRawLocation3), static_cast<uint32_t>(row.m_nRawLocation4),
                 static_cast<uint32_t>(row.m_nRawLocation5), static_cast<uint32_t>(row.m_nDisplayLocationCache)),
      m_bFromView(0)
{
    m_key.m_nSourceId = row.m_nSourceId;
    m_key.m_strSourceGuid = row.m_strSourceGuid;
    SetTitle(row.m_strSourceTitle);
}

// Not virtual: called through a CSourceInfo it copies only the fields below, even when both
// records are report ones.
void CSourceInfo::CopyValues(const CSourceInfo& other)
{
    if (&other == this)
        return;
    m_nAnnotationId = other.m_nAnnotationId;
    m_key = other.m_key;
    m_nContentType = other.m_nContentType;
    m_title = other.m_title;
    m_location = other.m_location;
    m_nItemId = other.m_nItemId;
    m_bFromView = other.m_bFromView;
    m_nNavCatID = other.m_nNavCatID;
    m_nCatOrder = other.m_nCatOrder;
}

// The right-hand side is a pointer, so "record == pointer" compares annotation ids and not
// addresses.
bool CSourceInfo::operator==(const CSourceInfo* other) const
{
    if (!other) {
        CXLogPPWarn("No comparison object @ CSourceInfo::IsEqaul");
        return false;
    }
    return m_nAnnotationId == other->m_nAnnotationId;
}

// Item id, category, origin and the cached display location are left out, so a stored row can
// equal the record read from the view although Compare still puts them in order.
bool CSourceInfo::IsEqaul(const CSourceInfo* other) const
{
    if (!other) {
        CXLogPPWarn("No comparison object @ CSourceInfo::IsEqaul");
        return false;
    }
    const CContentLocation& a = m_location;
    const CContentLocation& b = other->m_location;
    return m_nAnnotationId == other->m_nAnnotationId && m_key == other->m_key &&
           m_nContentType == other->m_nContentType && GetTitle().str() == other->GetTitle().str() &&
           a.m_nRawLocation1 == b.m_nRawLocation1 && a.m_nRawLocation2 == b.m_nRawLocation2 &&
           a.m_nRawLocation3 == b.m_nRawLocation3 && a.m_nRawLocation4 == b.m_nRawLocation4 &&
           a.m_nRawLocation5 == b.m_nRawLocation5;
}

// The annotation id takes no part, so 0 means the same place in the order and not the same
// annotation.
int CSourceInfo::Compare(const CSourceInfo& other) const
{
    if (m_nCatOrder != other.m_nCatOrder)
        return m_nCatOrder < other.m_nCatOrder ? -1 : 1;
    if (m_nContentType != other.m_nContentType)
        return m_nContentType < other.m_nContentType ? -1 : 1;
    if (const int byTitle = m_title.Compare(other.m_title))
        return byTitle;
    // Both content types are equal by now, so either record's type can choose how locations are
    // compared.
    if (const int byLocation = m_location.CompareByContentType(other.m_location, m_nContentType))
        return byLocation;
    // The flag is 0 for a stored row and 1 for a view record, so row against view gives 0 - 1 = -1
    // and the row comes first.
    return static_cast<int>(m_bFromView) - static_cast<int>(other.m_bFromView);
}

void CSourceInfo::SetTitle(const CString& title)
{
    m_title = title;
}

CString CSourceInfo::GetLocationText() const
{
    CString text;
    switch (m_nContentType) {
    case 0:
        text.Format("%d:%d", m_location.GetPage(), m_location.GetDisplayLine());
        break;
    case 12:
    case 19:
    case 20:
        text.Format("%d", m_location.GetPage());
        break;
    default:
        break;
    }
    return text;
}

CString CSourceInfo::GetDisplayText() const
{
    // Joined, not formatted: a title is data.
    return CString((GetLocationText().str() + "  " + GetTitle().str()).c_str());
}

bool SameSourceDate(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    switch (a.GetStatus()) {
    case COleDateTime::valid:
        return std::fabs(a.GetDate() - b.GetDate()) < kHalfSecond;
    // Two null dates count as equal, since both records say that there is no date.
    case COleDateTime::null:
        return true;
    default:
        return false;
    }
}

CReportSourceInfo::CReportSourceInfo()
{
    m_dtDateTime.SetStatus(COleDateTime::invalid);
}

CReportSourceInfo::CReportSourceInfo(const CSourcesBasicInfo& row) : CSourceInfo(row)
{
    m_dtDateTime.SetStatus(COleDateTime::invalid);
    m_bIsImage = row.m_nIsImage != 0 ? 1 : 0;
}

// IsEqaul answers false for null, so it must stay ahead of the lines that read other. A record
// whose date is still invalid matches nothing, not even itself.
bool CReportSourceInfo::IsSameReportSource(const CReportSourceInfo* other) const
{
    if (!IsEqaul(other))
        return false;
    return SameSourceDate(m_dtDateTime, other->m_dtDateTime) && m_bIsImage == other->m_bIsImage &&
           m_bIsQuickMark == other->m_bIsQuickMark && m_nColor == other->m_nColor &&
           m_bColorIsNull == other->m_bColorIsNull;
}

CString CReportSourceInfo::GetDateText() const
{
    if (m_dtDateTime.GetStatus() != COleDateTime::valid)
        return CString();
    return CString(m_dtDateTime.Format("%b %d, %Y").c_str());
}

std::time_t CReportSourceInfo::GetDateTime() const
{
    struct tm t {};
    if (m_dtDateTime.GetStatus() != COleDateTime::valid || !m_dtDateTime.GetAsTm(t))
        return 0;
    // Lets mktime work out whether daylight saving time applies on that date. With 0, noon in July
    // in New York would be read as standard time and come out an hour late.
    t.tm_isdst = -1;
    return std::mktime(&t);
}
