#include "kestrindb/annotations/KeyFactData.h"

#include "fileutil/xml/CXmlNode.h"
#include "fileutil/text/DateParts.h"
#include "fileutil/progress/IProgress.h"
#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "platform/win/Utf8.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kDateMask = DATEPART_YEAR | DATEPART_MONTH | DATEPART_DAY;
constexpr int kDateTimeMask = kDateMask | DATEPART_HOUR | DATEPART_MINUTE;
constexpr int kMaxTitle = 255;

COleDateTime Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    COleDateTime date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec);
    date.SetStatus(COleDateTime::null);
    return date;
}

// A date that is not valid sorts before a valid one; two such dates are equal.
int CompareDateTimeParts(const COleDateTime& a, const COleDateTime& b, int maskA, int maskB)
{
    const bool aValid = a.GetStatus() == COleDateTime::valid;
    const bool bValid = b.GetStatus() == COleDateTime::valid;
    if (!aValid || !bValid)
        return aValid - bValid;
    const int order = CompareDateParts(a, b, maskA, &maskB);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

CString DateText(const COleDateTime& date, bool hasTime)
{
    return CString(date.Format(hasTime ? "%b %d, %Y %#I:%M%p" : "%b %d, %Y"));
}

int Number(const CString& text)
{
    return std::atoi(text.GetString());
}

// The element children of a node, in order.
std::vector<IXMLDOMNodePtr> Elements(const IXMLDOMNodePtr& node)
{
    std::vector<IXMLDOMNodePtr> out;
    IXMLDOMNodeListPtr children = node->childNodes();
    for (long i = 0; i < children->length(); ++i)
        if (children->item(i)->nodeType() == NODE_ELEMENT)
            out.push_back(children->item(i));
    return out;
}

IXMLDOMNodePtr Child(const IXMLDOMNodePtr& node, const char* name)
{
    IXMLDOMNodePtr child = XMLDoc::FindChildNode(node, name, 0);
    if (!child)
        ThrowCXExceptionFn(0, "XML child node not found", __FILE__, __LINE__, "%s", name);
    return child;
}

CString Attribute(const CXmlNode& node, const char* name)
{
    return CString(node.GetAttributeNode(name)->text());
}

// A date element in the XML date form: Year, Month and Day, with Hour, Minute and Second when
// it carries a time; a date that makes no valid date reads as null.
COleDateTime XmlDate(const IXMLDOMNodePtr& node)
{
    CXmlDate date;
    XMLDoc::GetNodeDate(date, node, XMLDoc::HasAttribute(node, "Hour"));
    COleDateTime value;
    if (!date.valid || value.SetDateTime(date.year, date.month, date.day, date.hour, date.minute, date.second) != 0) {
        value = COleDateTime();
        value.SetStatus(COleDateTime::null);
    }
    return value;
}

} // namespace

// ---- required info ----------------------------------------------------------------------------

CKeyFactRequiredInfo::CKeyFactRequiredInfo(int32_t keyFactId, int32_t userId)
    : m_nKeyFactId(keyFactId), m_nUserId(userId)
{
    MarkAllSet();
}

void CKeyFactRequiredInfo::Clear()
{
    CDBDataObj::Clear();
    m_nKeyFactId = -1;
    m_nUserId = 1;
}

bool CKeyFactRequiredInfo::DatesEqual(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    if (a.GetStatus() == COleDateTime::null)
        return true;
    if (a.GetStatus() != COleDateTime::valid)
        return false;
    return std::fabs(a.GetDate() - b.GetDate()) < 5.787037037037037e-6;
}

// ---- basic info -------------------------------------------------------------------------------

CKeyFactBasicInfo::CKeyFactBasicInfo()
{
    Reset();
}

CKeyFactBasicInfo::CKeyFactBasicInfo(int32_t keyFactId, const CString& title, const COleDateTime& start,
                                     COleDateTime::DateTimeStatus startStatus, int32_t userId)
    : CKeyFactRequiredInfo(keyFactId, userId), m_title(title), m_dtStart(start), m_dtEnd(start)
{
    m_dtStart.SetStatus(startStatus);
    m_dtEnd.SetStatus(COleDateTime::null);
}

void CKeyFactBasicInfo::Reset()
{
    m_title = GetDefaultTitle();
    m_dtStart = Now();
    m_dtEnd = m_dtStart;
    m_nDateTimeFlags = 0;
}

void CKeyFactBasicInfo::Clear()
{
    CKeyFactRequiredInfo::Clear();
    Reset();
}

void CKeyFactBasicInfo::SetTitle(const CString& title)
{
    if (IsFieldSet(eTitle) && m_title.GetText().str() == title.str())
        return;
    m_title = title;
    MarkField(eTitle);
}

void CKeyFactBasicInfo::SetStartDate(const COleDateTime& date)
{
    if (IsFieldSet(eStartDate) && DatesEqual(m_dtStart, date))
        return;
    m_dtStart = date;
    MarkField(eStartDate);
}

void CKeyFactBasicInfo::SetEndDate(const COleDateTime& date)
{
    if (IsFieldSet(eEndDate) && DatesEqual(m_dtEnd, date))
        return;
    m_dtEnd = date;
    MarkField(eEndDate);
}

void CKeyFactBasicInfo::SetStartDateStatus(COleDateTime::DateTimeStatus status)
{
    if (m_dtStart.GetStatus() == status)
        return;
    m_dtStart.SetStatus(status);
    MarkField(eStartDate);
}

void CKeyFactBasicInfo::SetEndDateStatus(COleDateTime::DateTimeStatus status)
{
    if (m_dtEnd.GetStatus() == status)
        return;
    m_dtEnd.SetStatus(status);
    MarkField(eEndDate);
}

void CKeyFactBasicInfo::SetStartHasTime(bool hasTime)
{
    SetDateTimeFlags(hasTime ? m_nDateTimeFlags | eStartHasTime : m_nDateTimeFlags & ~eStartHasTime);
}

void CKeyFactBasicInfo::SetEndHasTime(bool hasTime)
{
    SetDateTimeFlags(hasTime ? m_nDateTimeFlags | eEndHasTime : m_nDateTimeFlags & ~eEndHasTime);
}

int CKeyFactBasicInfo::CompareDates(const CKeyFactBasicInfo& other) const
{
    const int order = CompareDateTimeParts(m_dtStart, other.m_dtStart, StartHasTime() ? kDateTimeMask : kDateMask,
                                           other.StartHasTime() ? kDateTimeMask : kDateMask);
    if (order != 0)
        return order;
    return CompareDateTimeParts(m_dtEnd, other.m_dtEnd, EndHasTime() ? kDateTimeMask : kDateMask,
                                other.EndHasTime() ? kDateTimeMask : kDateMask);
}

CString CKeyFactBasicInfo::GetDateRangeText() const
{
    const bool start = m_dtStart.GetStatus() == COleDateTime::valid;
    const bool end = m_dtEnd.GetStatus() == COleDateTime::valid;
    if (!start)
        return end ? DateText(m_dtEnd, EndHasTime()) : CString();
    CString text = DateText(m_dtStart, StartHasTime());
    if (end) {
        text += " to ";
        text += DateText(m_dtEnd, EndHasTime());
    }
    return text;
}

int CKeyFactBasicInfo::Validate(CString& message) const
{
    const size_t length = Utf8Length(m_title.GetText().str());
    if (length < 1 || length > kMaxTitle) {
        message = "The title field must not be empty and must be shorter than 255 characters.";
        return 1;
    }
    if (m_title.GetText().str() == GetDefaultTitle().str()) {
        message = "The title field for a new key fact must not contain the default value.";
        return 1;
    }
    const bool start = m_dtStart.GetStatus() == COleDateTime::valid;
    const bool end = m_dtEnd.GetStatus() == COleDateTime::valid;
    if (start) {
        if (!end)
            return 0;
        const int mask = StartHasTime() && EndHasTime() ? kDateTimeMask : kDateMask;
        if (CompareDateTimeParts(m_dtStart, m_dtEnd, mask, mask) > 0) {
            message = "End Date cannot be before the Start Date. Please try again.";
            return 2;
        }
        return 0;
    }
    if (end) {
        message = "End Date cannot be defined without a Start Date. Please try again.";
        return 2;
    }
    return 0;
}

// ---- info -------------------------------------------------------------------------------------

CKeyFactInfo::CKeyFactInfo(int32_t keyFactId, const CString& title, const COleDateTime& start,
                           COleDateTime::DateTimeStatus startStatus, int32_t userId, const CString& description,
                           bool undisputed, int32_t itemId)
    : CKeyFactBasicInfo(keyFactId, title, start, startStatus, userId), m_strDescription(description),
      m_bUndisputed(undisputed), m_nItemId(itemId)
{
}

void CKeyFactInfo::Clear()
{
    CKeyFactBasicInfo::Clear();
    m_strDescription.Empty();
    m_bUndisputed = false;
    m_nItemId = 0;
}

void CKeyFactInfo::SetItemId(int32_t id)
{
    if (m_nItemId == id)
        return;
    m_nItemId = id;
    MarkField(eItemId);
}

void CKeyFactInfo::CopyFrom(const CKeyFactInfo& other)
{
    SetKeyFactId(other.GetKeyFactId());
    SetUserId(other.GetUserId());
    SetTitle(other.GetTitleText());
    SetStartDate(other.GetStartDate());
    SetEndDate(other.GetEndDate());
    SetDateTimeFlags(other.GetDateTimeFlags());
    SetDescription(other.m_strDescription);
    SetUndisputed(other.m_bUndisputed);
    SetItemId(other.m_nItemId);
}

bool CKeyFactInfo::operator==(const CKeyFactInfo& other) const
{
    return m_strDescription.str() == other.m_strDescription.str() && m_bUndisputed == other.m_bUndisputed &&
           GetKeyFactId() == other.GetKeyFactId() && GetTitleText().str() == other.GetTitleText().str() &&
           DatesEqual(GetStartDate(), other.GetStartDate()) && GetUserId() == other.GetUserId() &&
           DatesEqual(GetEndDate(), other.GetEndDate()) && GetDateTimeFlags() == other.GetDateTimeFlags();
}

// ---- data -------------------------------------------------------------------------------------

CKeyFactData::CKeyFactData(const CKeyFactData& other)
    : CKeyFactInfo(), m_characters(other.m_characters), m_sourceIds(other.m_sourceIds), m_issues(other.m_issues)
{
    CopyFrom(other);
}

CKeyFactData& CKeyFactData::operator=(const CKeyFactData& other)
{
    if (this != &other) {
        Clear();
        CopyFrom(other);
        m_characters = other.m_characters;
        m_sourceIds = other.m_sourceIds;
        m_issues = other.m_issues;
    }
    return *this;
}

void CKeyFactData::Clear()
{
    CKeyFactInfo::Clear();
    m_characters = CCharacterDisplayInfoVector();
    m_sourceIds.clear();
    m_issues.clear();
}

bool CKeyFactData::LoadFromXml(std::vector<CKeyFactData>& keyFacts, XMLDoc& document, uicore::IProgress* progress)
{
    try {
        IXMLDOMElementPtr root = document.GetDocumentElement();
        if (!root)
            ThrowCXExceptionFn(0, "XML child node not found", __FILE__, __LINE__, "%s", "document element");
        const std::vector<IXMLDOMNodePtr> nodes = Elements(root);
        constexpr const char* kPopulating = "Populating key fact display pane...";
        if (progress) {
            progress->SetTitle(kPopulating);
            progress->Update(0, static_cast<int>(nodes.size()));
            progress->SetMessage(kPopulating);
        }
        for (const IXMLDOMNodePtr& node : nodes) {
            const CXmlNode element(node);
            CKeyFactData keyFact;
            keyFact.SetKeyFactId(Number(Attribute(element, "ID")));
            keyFact.SetTitle(Attribute(element, "Title"));
            keyFact.SetUserId(Number(Attribute(element, "UserID")));
            keyFact.SetDateTimeFlags(Number(Attribute(element, "DateTimeFlags")));
            keyFact.SetUndisputed(Number(Attribute(element, "Undisputed")) != 0);
            keyFact.SetStartDate(XmlDate(Child(node, "StartDateTime")));
            keyFact.SetEndDate(XmlDate(Child(node, "EndDateTime")));
            keyFact.SetDescription(XMLDoc::GetNodeText(Child(node, "Desc")));
            if (progress)
                progress->SetMessage(keyFact.GetTitleText().GetString());
            for (const IXMLDOMNodePtr& issueNode : Elements(Child(node, "Issues"))) {
                const CXmlNode issue(issueNode);
                CSimpleIssueData data;
                data.m_nIssueId = static_cast<uint32_t>(Number(Attribute(issue, "ID")));
                data.m_nColor = static_cast<uint32_t>(Number(Attribute(issue, "Color")));
                data.m_strNumbering = Attribute(issue, "Number");
                data.m_strName = XMLDoc::GetNodeText(issueNode);
                keyFact.m_issues.push_back(data);
            }
            for (const IXMLDOMNodePtr& sourceNode : Elements(Child(node, "Sources")))
                keyFact.m_sourceIds.push_back(static_cast<uint32_t>(Number(XMLDoc::GetNodeText(sourceNode))));
            for (const IXMLDOMNodePtr& characterNode : Elements(Child(node, "Characters"))) {
                const CXmlNode character(characterNode);
                CCharacterDisplayInfo info;
                info.SetCharacterId(static_cast<uint32_t>(Number(Attribute(character, "ID"))));
                info.SetType(Number(Attribute(character, "Type")));
                info.SetTitle(XMLDoc::GetNodeText(characterNode));
                keyFact.m_characters.AddCharacter(&info, false, nullptr);
            }
            if (progress)
                progress->Step(1);
            keyFacts.push_back(keyFact);
        }
        return true;
    } catch (...) {
        LogCaughtException("KeyFactData", __LINE__);
    }
    return false;
}
