#include "exhibits/bundle/CBundleElementView.h"

#include <climits>
#include <cstdlib>

const char* const kBundleDateAttributes[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

long BundleAtol(const std::string& text)
{
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<long>(value);
}

COleDateTime ReadBundleDateTime(const IXMLDOMNodePtr& node)
{
    COleDateTime date(0.0);
    date.SetStatus(COleDateTime::invalid);
    if (!node)
        return date;
    long v[6];
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        v[i] = BundleAtol(XMLDoc::GetAttributeValue(node, kBundleDateAttributes[i]).str());
        any = any || v[i] != 0;
    }
    COleDateTime made;
    if (made.SetDateTime(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]),
                         static_cast<int>(v[4]), static_cast<int>(v[5])) == 0 &&
        made.GetYear() == v[0] && made.GetMonth() == v[1] && made.GetDay() == v[2] && made.GetHour() == v[3] &&
        made.GetMinute() == v[4] && made.GetSecond() == v[5]) {
        date = made;
    }
    // Any part that is not 0 makes the date count as given, calendar date or not.
    if (any)
        date.SetStatus(COleDateTime::valid);
    return date;
}

void BundleDateParts(const COleDateTime& date, std::string parts[6])
{
    SYSTEMTIME st;
    bool ok = date.GetStatus() == COleDateTime::valid && date.GetAsSystemTime(st);
    int values[6] = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    for (int i = 0; i < 6; ++i)
        parts[i] = ok ? std::to_string(values[i]) : std::string("-1");
}

CBundleElementView::CBundleElementView(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node)
{
    m_pDoc = doc;
    m_pElement = node;
    m_bValid = doc && node;
}

CBundleElementView::~CBundleElementView()
{
    m_pElement.reset();
}

void CBundleElementView::MakeFromSkeleton(const char* skeleton, std::initializer_list<const char*> path)
{
    m_bValid = CreateFromString(skeleton, "Bundle");
    IXMLDOMNodePtr node = GetDocumentElement();
    for (const char* name : path)
        node = node ? FindChildNode(node, name, 0) : nullptr;
    if (!node)
        m_bValid = false;
    m_pElement = m_bValid ? node : nullptr;
}

std::string CBundleElementView::AttributeOf(const IXMLDOMNodePtr& node, const char* name) const
{
    if (!m_bValid || !m_pDoc || !node)
        return std::string();
    return GetAttributeValue(node, name).str();
}

void CBundleElementView::SetAttributeOf(const IXMLDOMNodePtr& node, const char* name, const std::string& value)
{
    if (m_bValid && m_pDoc && node)
        PutAttributeValue(node, name, value.c_str());
}

std::string CBundleElementView::Attribute(const char* name) const
{
    return AttributeOf(m_pElement, name);
}

void CBundleElementView::SetAttribute(const char* name, const std::string& value)
{
    SetAttributeOf(m_pElement, name, value);
}

IXMLDOMNodePtr CBundleElementView::Child(const char* name) const
{
    return m_bValid && m_pDoc ? FindChildNode(m_pElement, name, 0) : nullptr;
}

std::string CBundleElementView::ChildText(const char* name) const
{
    IXMLDOMNodePtr child = Child(name);
    return child ? GetNodeText(child).str() : std::string();
}

void CBundleElementView::SetChildText(const char* name, const std::string& text)
{
    if (IXMLDOMNodePtr child = Child(name))
        PutNodeText(child, text.c_str());
}
