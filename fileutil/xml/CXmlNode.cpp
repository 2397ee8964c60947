/*
 * Reads names, text, attributes and dates from DOM nodes, with null pointers stopped in the
 * constructors so that the other methods can use their members unchecked. A list hands out nodes
 * through the same checked constructor, which is how a null item turns into an exception.
 */
#include "fileutil/xml/CXmlNode.h"

#include "platform/devkitcx/CCXException.h"

#include <cctype>
#include <cstdlib>

namespace {

// The wide-character atoi: leading blanks and a sign, digits up to the first other character.
int AtoI(const std::string& text)
{
    // Text without leading digits gives 0, so a Month of "x" becomes month 0 and fails the date's
    // own check later.
    return std::atoi(text.c_str());
}

} // namespace

CXmlNode::CXmlNode(const IXMLDOMNodePtr& node) : m_node(node)
{
    if (!m_node)
        ThrowCXExceptionFn(0, "CXmlNode exception", __FILE__, __LINE__, "%s", "Bad node pointer");
    // The map can be null for a node that is not an element; GetAttributeNode then treats every
    // name as missing.
    m_attributes = m_node->attributes();
}

CString CXmlNode::GetText() const
{
    return UnescapeXmlText(CString(m_node->text()));
}

CString CXmlNode::GetTagName() const
{
    if (m_node->nodeType() != NODE_ELEMENT)
        return CString();
    return UnescapeXmlText(CString(m_node->nodeName()));
}

CString CXmlNode::GetFirstText() const
{
    if (m_node->nodeType() != NODE_ELEMENT)
        return CString();
    IXMLDOMNodeListPtr children = m_node->childNodes();
    // Looks at direct children only and stops at the first text node; text inside a nested element
    // is not found.
    for (long i = 0; i < children->length(); ++i)
        if (children->item(i)->nodeType() == NODE_TEXT)
            return CXmlNode(children->item(i)).GetText();
    return CString();
}

IXMLDOMNodePtr CXmlNode::GetAttributeNode(const char* name) const
{
    IXMLDOMNodePtr attribute = m_attributes ? m_attributes->getNamedItem(name ? name : "") : nullptr;
    if (!attribute)
        ThrowCXExceptionFn(0, "XML attribute not found", __FILE__, __LINE__, "%s", name ? name : "");
    return attribute;
}

void CXmlNode::GetChildNodes(CXmlNodeList& out) const
{
    out = CXmlNodeList(m_node->childNodes());
}

CXmlNodeList CXmlNode::GetChildNodes() const
{
    return CXmlNodeList(m_node->childNodes());
}

void CXmlNode::GetDate(CXmlDate& out, bool withTime) const
{
    // Every attribute is fetched before any is read, so a missing one raises first.
    IXMLDOMNodePtr second, minute, hour;
    if (withTime) {
        // With several attributes missing, the exception names the first one asked for, so this
        // order decides the message.
        second = GetAttributeNode("Second");
        minute = GetAttributeNode("Minute");
        hour = GetAttributeNode("Hour");
    }
    IXMLDOMNodePtr day = GetAttributeNode("Day");
    IXMLDOMNodePtr month = GetAttributeNode("Month");
    IXMLDOMNodePtr year = GetAttributeNode("Year");
    CXmlDate date;
    date.year = AtoI(year->text());
    date.month = AtoI(month->text());
    date.day = AtoI(day->text());
    if (withTime) {
        date.hour = AtoI(hour->text());
        date.minute = AtoI(minute->text());
        date.second = AtoI(second->text());
    }
    // An impossible date does not raise: it is handed out with valid set to false. The caller's
    // object is assigned last, so an exception above leaves it unchanged.
    date.CheckValid();
    out = date;
}

long XmlNodeNumber(const IXMLDOMNodePtr& node)
{
    return node ? std::strtol(node->text().c_str(), nullptr, 10) : 0;
}

CXmlNodeList::CXmlNodeList(const IXMLDOMNodeListPtr& list) : m_list(list)
{
    if (!m_list)
        ThrowCXExceptionFn(0, "CXmlNodeList exception", __FILE__, __LINE__, "%s", "Bad node list pointer");
}

CXmlNode CXmlNodeList::GetItem(int index) const
{
    return CXmlNode(m_list->item(index));
}
