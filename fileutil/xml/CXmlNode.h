#pragma once
// Value classes over DOM nodes and node lists that turn a missing node, list or attribute into
// a CCXException and read text through the system's XML unescaping.
#include "fileutil/xml/XMLDoc.h"

class CXmlNodeList;

class CXmlNode {
public:
    explicit CXmlNode(const IXMLDOMNodePtr& node);
    CXmlNode(const CXmlNode&) = default;
    CXmlNode& operator=(const CXmlNode&) = default;

    CString GetText() const;
    CString GetTagName() const;
    CString GetFirstText() const;
    IXMLDOMNodePtr GetAttributeNode(const char* name) const;
    void GetChildNodes(CXmlNodeList& out) const;
    CXmlNodeList GetChildNodes() const;
    void GetDate(CXmlDate& out, bool withTime) const;
    const IXMLDOMNodePtr& GetNode() const { return m_node; }

private:
    IXMLDOMNodePtr m_node;
    IXMLDOMNamedNodeMapPtr m_attributes;
};

// A node's text as a number: the decimal digits it starts with (blanks and a sign first), 0 when
// it starts otherwise or there is no node.
long XmlNodeNumber(const IXMLDOMNodePtr& node);

class CXmlNodeList {
public:
    explicit CXmlNodeList(const IXMLDOMNodeListPtr& list);
    long GetLength() const { return m_list->length(); }
    // An index outside the list raises "CXmlNode exception".
    CXmlNode GetItem(int index) const;

private:
    IXMLDOMNodeListPtr m_list;
};
