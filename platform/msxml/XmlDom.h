#pragma once
// DOM documents, nodes, node lists, attribute maps and parse errors in the shapes the system's
// XML code calls, over libxml2. Objects are held by shared pointer; a node keeps its document
// alive. Outside files are parsed without network access and without substituting entities; a
// document asked to resolve externals reads the DTD its DOCTYPE names (its ID declarations and
// attribute defaults apply, validation stays off), but only from the program's DTD folders, the
// document's own folder and the folders the document names: XmlDomDetail's entity loader refuses
// every other path, every other scheme and the network.
#include "platform/win/WinTypes.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum DOMNodeType {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_ENTITY_REFERENCE = 5,
    NODE_ENTITY = 6,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
    NODE_DOCUMENT_FRAGMENT = 11,
    NODE_NOTATION = 12,
};

// A failing DOM call, carrying its result code.
class CXmlDomError : public std::runtime_error {
public:
    CXmlDomError(HRESULT hr, const std::string& description)
        : std::runtime_error(description), m_hr(hr) {}
    HRESULT Error() const { return m_hr; }
    std::string Description() const { return what(); }

private:
    HRESULT m_hr;
};

// The result code of a parse error: negative, with the parser's error number in the low bits.
constexpr HRESULT XML_E_PARSEBASE = static_cast<HRESULT>(0xC00CE000u);

class IXMLDOMNode;
class IXMLDOMNodeList;
class IXMLDOMNamedNodeMap;
class IXMLDOMDocument;
class IXMLDOMDocumentType;
class IXMLDOMParseError;
using IXMLDOMNodePtr = std::shared_ptr<IXMLDOMNode>;
using IXMLDOMElementPtr = IXMLDOMNodePtr;
using IXMLDOMAttributePtr = IXMLDOMNodePtr;
using IXMLDOMNodeListPtr = std::shared_ptr<IXMLDOMNodeList>;
using IXMLDOMNamedNodeMapPtr = std::shared_ptr<IXMLDOMNamedNodeMap>;
using IXMLDOMDocumentPtr = std::shared_ptr<IXMLDOMDocument>;
using IXMLDOMDocumentTypePtr = std::shared_ptr<IXMLDOMDocumentType>;
using IXMLDOMParseErrorPtr = std::shared_ptr<IXMLDOMParseError>;

namespace XmlDomDetail {
struct DocHolder;
}

class IXMLDOMNode {
public:
    IXMLDOMNode(std::shared_ptr<XmlDomDetail::DocHolder> doc, void* node);
    virtual ~IXMLDOMNode() = default;

    DOMNodeType nodeType() const;
    std::string nodeName() const;
    // The text of the node and its descendants.
    std::string text() const;
    void put_text(const std::string& text);
    // The value of an attribute, text, comment or instruction; empty for other kinds.
    std::string nodeValue() const;
    void put_nodeValue(const std::string& value);
    std::string xml() const;

    IXMLDOMNodeListPtr childNodes() const;
    IXMLDOMNodePtr firstChild() const;
    IXMLDOMNodePtr parentNode() const;
    // The attribute map of an element; null for other kinds.
    IXMLDOMNamedNodeMapPtr attributes() const;
    // An element's attribute of that name (its nodeName): false when there is none, or the node
    // is no element. What attributes()->getNamedItem(name)->nodeValue() reads, without the
    // objects between.
    bool getAttribute(const std::string& name, std::string& value) const;
    IXMLDOMNodePtr appendChild(const IXMLDOMNodePtr& child);
    IXMLDOMNodePtr removeChild(const IXMLDOMNodePtr& child);
    // A copy of the node in the same document, outside the tree; deep copies the whole subtree.
    IXMLDOMNodePtr cloneNode(bool deep) const;
    // XPath selection from this node; a bad expression throws CXmlDomError.
    IXMLDOMNodeListPtr selectNodes(const std::string& xpath) const;
    IXMLDOMNodePtr selectSingleNode(const std::string& xpath) const;
    // Adjacent text nodes below this node joined into one.
    void normalize();

    void* Handle() const { return m_node; }
    const std::shared_ptr<XmlDomDetail::DocHolder>& Holder() const { return m_doc; }

protected:
    std::shared_ptr<XmlDomDetail::DocHolder> m_doc;
    void* m_node;
};

// A node read in place, for a reader that walks a large tree once: no object per node, and no
// copy of a name, an attribute's value or a text that the tree holds in one piece. It holds no
// reference: the document must outlive it and stay unchanged while it is read. Each answer is
// that of the IXMLDOMNode of the same node (named beside it).
class XmlNodeView {
public:
    XmlNodeView() = default;
    explicit XmlNodeView(const IXMLDOMNode& node) : m_node(node.Handle()) {}
    explicit operator bool() const { return m_node != nullptr; }

    // childNodes()->item(0), and the node after this one in its parent's childNodes().
    XmlNodeView FirstChild() const;
    XmlNodeView Next() const;
    // nodeName() == name.
    bool NameIs(std::string_view name) const;
    // getAttribute(name, value); the value lies in the tree or, where it is made of several
    // pieces, in scratch.
    bool Attribute(std::string_view name, std::string_view& value, std::string& scratch) const;
    // text(), in the tree or in scratch as above.
    std::string_view Text(std::string& scratch) const;

private:
    explicit XmlNodeView(void* node) : m_node(node) {}
    void* m_node = nullptr;
};

class IXMLDOMNodeList {
public:
    explicit IXMLDOMNodeList(std::vector<IXMLDOMNodePtr> items) : m_items(std::move(items)) {}
    long length() const { return static_cast<long>(m_items.size()); }
    // Null outside the list.
    IXMLDOMNodePtr item(long index) const;

private:
    std::vector<IXMLDOMNodePtr> m_items;
};

class IXMLDOMNamedNodeMap {
public:
    IXMLDOMNamedNodeMap(std::shared_ptr<XmlDomDetail::DocHolder> doc, void* element)
        : m_doc(std::move(doc)), m_element(element) {}
    long length() const;
    IXMLDOMNodePtr item(long index) const;
    IXMLDOMNodePtr getNamedItem(const std::string& name) const;
    // Puts the attribute on the element, replacing one of the same name.
    IXMLDOMNodePtr setNamedItem(const IXMLDOMNodePtr& attribute);
    IXMLDOMNodePtr removeNamedItem(const std::string& name);

private:
    std::shared_ptr<XmlDomDetail::DocHolder> m_doc;
    void* m_element;
};

class IXMLDOMParseError {
public:
    HRESULT errorCode = 0;
    long line = 0;
    long linepos = 0;
    std::string url;
    std::string reason;
};

class IXMLDOMDocumentType {
public:
    explicit IXMLDOMDocumentType(std::string name) : m_name(std::move(name)) {}
    std::string name() const { return m_name; }

private:
    std::string m_name;
};

class IXMLDOMDocument : public IXMLDOMNode {
public:
    // A new empty document.
    static IXMLDOMDocumentPtr Create();

    bool async = true;
    bool validateOnParse = true;
    bool preserveWhiteSpace = false;
    // Read the external DTD the DOCTYPE names. A DTD that cannot be read is a parse error whose
    // reason is "Error processing resource '<url>'." (libxml2 only warns).
    bool resolveExternals = false;
    // Further folders the external DTD may come from.
    std::vector<std::string> dtdFolders;

    // S_OK when the file parsed, S_FALSE after a parse error (see parseError); the document is
    // then empty. The path is the operating system's; url names it in the parse error.
    HRESULT load(const std::string& osPath, const std::string& url);
    HRESULT loadXML(const std::string& text);
    // The text as if read from the file at the base path (an operating-system path): a relative
    // DTD reference is found beside it.
    HRESULT loadXML(const std::string& text, const std::string& basePath);
    HRESULT save(const std::string& osPath) const;
    IXMLDOMParseErrorPtr parseError() const { return m_parseError; }

    IXMLDOMNodePtr documentElement() const;
    IXMLDOMDocumentTypePtr doctype() const;
    IXMLDOMNodePtr createNode(int type, const std::string& name, const std::string& namespaceURI);
    IXMLDOMNodePtr createAttribute(const std::string& name);
    IXMLDOMNodePtr createTextNode(const std::string& text);
    // The element in the tree with an identifier attribute of that value (declared as ID by the
    // DTD, inline or external, or xml:id); null when none.
    IXMLDOMNodePtr nodeFromID(const std::string& id) const;
    // A copy of a node of any document, owned by this one and outside its tree.
    IXMLDOMNodePtr importNode(const IXMLDOMNodePtr& node, bool deep);

    IXMLDOMDocument(std::shared_ptr<XmlDomDetail::DocHolder> doc);

private:
    HRESULT Parse(const std::string& bytes, const std::string& url, const std::string& basePath);
    void Replace(void* doc);
    IXMLDOMParseErrorPtr m_parseError = std::make_shared<IXMLDOMParseError>();
};

// The safe parser options for outside XML, shared by the transforms.
int XmlDomParseOptions(bool preserveWhiteSpace);
