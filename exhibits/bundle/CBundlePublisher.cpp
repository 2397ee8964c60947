/*
 * Reads and writes the publisher's details as text and attributes of the direct children of one
 * Publisher element. The public accessors in the header pass a child name to a few private
 * helpers, which all look it up through Find and do nothing, or return empty, when it is missing.
 * Phone and fax share one set of helpers, with the number held in three attributes. The client
 * goes out as a detached copy and comes back through SetClient.
 */
#include "exhibits/bundle/CBundlePublisher.h"

namespace {

// The setters do not create children, so each one they write to has to be listed here; without its
// line, the setter would have no effect on a new publisher.
const char kSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n"
                         "<Bundle GUID=\"\" Version=\"0\">\r\n"
                         "<Publisher>\r\n"
                         "<CompanyName></CompanyName>\r\n"
                         "<Address></Address>\r\n"
                         "<City></City>\r\n"
                         "<State></State>\r\n"
                         "<ZipCode></ZipCode>\r\n"
                         "<Phone AreaCode=\"0\" Prefix=\"0\" Number=\"0\"/>\r\n"
                         "<Fax AreaCode=\"0\" Prefix=\"0\" Number=\"0\"/>\r\n"
                         "<Email></Email>\r\n"
                         "<SchedulingPage URL=\"\"></SchedulingPage>\r\n"
                         "<Client Reference=\"\"></Client>\r\n"
                         "<Logo></Logo>\r\n"
                         "</Publisher>\r\n"
                         "</Bundle>\r\n";

} // namespace

const char* CBundlePublisher::Skeleton()
{
    return kSkeleton;
}

CBundlePublisher::CBundlePublisher()
{
    MakeFromSkeleton(kSkeleton, {"Publisher"});
}

CBundlePublisher::CBundlePublisher(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node)
    : CBundleElementView(doc, node)
{
}

// Only the document is tested: a view without an element finds no child.
IXMLDOMNodePtr CBundlePublisher::Find(const char* name) const
{
    return m_pDoc && m_pElement ? FindChildNode(m_pElement, name, 0) : nullptr;
}

std::string CBundlePublisher::Text(const char* name) const
{
    IXMLDOMNodePtr child = Find(name);
    return child ? GetNodeText(child).str() : std::string();
}

void CBundlePublisher::SetText(const char* name, const std::string& text)
{
    if (IXMLDOMNodePtr child = Find(name))
        PutNodeText(child, text.c_str());
}

std::string CBundlePublisher::Number(const char* name, std::string& prefix, std::string& number) const
{
    IXMLDOMNodePtr child = Find(name);
    if (!child)
        return std::string();
    prefix = GetAttributeValue(child, "Prefix").str();
    number = GetAttributeValue(child, "Number").str();
    return GetAttributeValue(child, "AreaCode").str();
}

void CBundlePublisher::SetNumber(const char* name, const std::string& area, const std::string& prefix,
                                 const std::string& number)
{
    IXMLDOMNodePtr child = Find(name);
    if (!child)
        return;
    PutAttributeValue(child, "AreaCode", area.c_str());
    PutAttributeValue(child, "Prefix", prefix.c_str());
    PutAttributeValue(child, "Number", number.c_str());
}

std::string CBundlePublisher::Format(const char* name) const
{
    // Both strings start empty, so a missing child gives an empty result. The parts "212", "555"
    // and "0147" give "(212) 555 - 0147"; the zeros of a new publisher are not empty and give "(0)
    // 0 - 0".
    std::string prefix, number;
    std::string area = Number(name, prefix, number);
    if (!area.empty() && !prefix.empty() && !number.empty())
        return "(" + area + ") " + prefix + " - " + number;
    return area;
}

void CBundlePublisher::SetDigits(const char* name, const std::string& text)
{
    // The length counts all characters, not just digits. A shorter text leaves the stored number
    // as it was.
    if (text.size() < 10)
        return;
    std::string parts[3];
    const size_t sizes[3] = {3, 3, 4};
    int part = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        // Moves on once the current part is full, so "(212) 555-0147" fills "212", "555" and
        // "0147", and digits after the tenth are dropped. A long enough text with fewer digits is
        // still stored, with the later parts short or empty.
        while (part < 3 && parts[part].size() == sizes[part])
            ++part;
        if (part == 3)
            break;
        parts[part] += c;
    }
    SetNumber(name, parts[0], parts[1], parts[2]);
}

std::string CBundlePublisher::GetSchedulingPage(std::string& text) const
{
    IXMLDOMNodePtr child = Find("SchedulingPage");
    if (!child)
        return std::string();
    text = GetNodeText(child).str();
    return GetAttributeValue(child, "URL").str();
}

void CBundlePublisher::SetSchedulingPage(const std::string& text, const std::string& url)
{
    IXMLDOMNodePtr child = Find("SchedulingPage");
    if (!child)
        return;
    PutNodeText(child, text.c_str());
    PutAttributeValue(child, "URL", url.c_str());
}

CBundleClient* CBundlePublisher::GetClient() const
{
    IXMLDOMNodePtr child = Find("Client");
    if (!child)
        return nullptr;
    // The caller owns the new object. Changes to it reach this publisher only when it is passed to
    // SetClient.
    return new CBundleClient(m_pDoc, CBundleXMLDoc::CloneNode(child));
}

void CBundlePublisher::SetClient(const CBundleClient* client)
{
    IXMLDOMNodePtr child = Find("Client");
    if (!client || !child)
        return;
    // This view wraps the live child rather than a clone, so the two setters write straight into
    // the publisher's document. Only text and reference are carried over.
    CBundleClient target(m_pDoc, child);
    target.SetText(client->GetText());
    target.SetReference(client->GetReference());
}
