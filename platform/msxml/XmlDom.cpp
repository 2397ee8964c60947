#include "platform/msxml/XmlDom.h"

#include "platform/msxml/XmlFolders.h"
#include "platform/win/WinError.h"

#include <filesystem>
#include <fstream>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <mutex>
#include <sstream>
#include <string_view>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace XmlDomDetail {

// Owns the libxml2 document and the nodes made for it that were never put into its tree.
struct DocHolder {
    xmlDocPtr doc = nullptr;
    std::vector<xmlNodePtr> created;

    ~DocHolder() { Reset(nullptr); }
    void Reset(xmlDocPtr next)
    {
        // Roots are found before anything is freed: freeing one frees the nodes below it.
        std::vector<xmlNodePtr> roots;
        for (xmlNodePtr node : created)
            if (node->parent == nullptr)
                roots.push_back(node);
        for (xmlNodePtr node : roots) {
            if (node->type == XML_ATTRIBUTE_NODE)
                xmlFreeProp(reinterpret_cast<xmlAttrPtr>(node));
            else
                xmlFreeNode(node);
        }
        created.clear();
        if (doc)
            xmlFreeDoc(doc);
        doc = next;
    }
};

} // namespace XmlDomDetail

using XmlDomDetail::DocHolder;

namespace {

// The folders one DTD-reading parse may read from, and the first DTD it could not read.
struct DtdLoadScope {
    std::vector<std::string> roots; // real paths, each ending in '/'
    std::string failedUrl;
    long line = 0;
};

thread_local DtdLoadScope* t_dtdScope = nullptr;
xmlExternalEntityLoader g_defaultLoader = nullptr;

std::string RealFolder(const std::string& folder)
{
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string out(real);
    std::free(real);
    if (out.empty() || out.back() != '/')
        out += '/';
    return out;
}

// The file path of a URL the parser resolved: a plain path or a file: URL; none for any other
// scheme.
bool LocalPath(const char* url, std::string& path)
{
    std::string text(url);
    auto unescape = [](const std::string& in) {
        char* plain = xmlURIUnescapeString(in.c_str(), static_cast<int>(in.size()), nullptr);
        std::string out = plain ? plain : "";
        xmlFree(plain);
        return out;
    };
    if (text.compare(0, 7, "file://") == 0) {
        std::string rest = text.substr(7);
        if (rest.compare(0, 9, "localhost") == 0)
            rest = rest.substr(9);
        path = unescape(rest);
        return !path.empty() && path[0] == '/';
    }
    size_t colon = text.find(':');
    size_t slash = text.find('/');
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash))
        return false; // a scheme other than file
    path = text;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && text.find('%') != std::string::npos)
        path = unescape(text);
    return !path.empty();
}

bool Allowed(const DtdLoadScope& scope, const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return false;
    std::string file(real);
    std::free(real);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    for (const std::string& root : scope.roots)
        if (file.compare(0, root.size(), root) == 0)
            return true;
    return false;
}

// The process's one external-entity loader. Outside a DTD-reading parse it is libxml2's own
// (the transforms' includes go through it); inside one it opens only files below the scope's
// folders.
xmlParserInputPtr ScopedEntityLoader(const char* url, const char* id, xmlParserCtxtPtr context)
{
    DtdLoadScope* scope = t_dtdScope;
    if (!scope)
        return g_defaultLoader ? g_defaultLoader(url, id, context) : nullptr;
    std::string path;
    if (url && LocalPath(url, path) && Allowed(*scope, path))
        if (xmlParserInputPtr input = xmlNewInputFromFile(context, path.c_str()))
            return input;
    if (scope->failedUrl.empty()) {
        scope->failedUrl = url ? url : "";
        scope->line = context && context->input ? context->input->line : 0;
    }
    return nullptr;
}

void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        g_defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(ScopedEntityLoader);
    });
}

// Sets the thread's scope for the parse and takes it away again.
class ScopeGuard {
public:
    explicit ScopeGuard(DtdLoadScope* scope) : m_previous(t_dtdScope) { t_dtdScope = scope; }
    ~ScopeGuard() { t_dtdScope = m_previous; }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    DtdLoadScope* m_previous;
};

bool IsBlank(const xmlChar* text)
{
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    return true;
}

// The element's own xml:space: 1 preserve, 0 default, -1 none (or another value), which leaves
// the question to its parent, as xmlNodeGetSpacePreserve walks up.
int OwnSpacePreserve(xmlNodePtr element)
{
    xmlChar* space = xmlGetNsProp(element, BAD_CAST "space", XML_XML_NAMESPACE);
    if (!space)
        return -1;
    const int preserve = xmlStrEqual(space, BAD_CAST "preserve") ? 1 : xmlStrEqual(space, BAD_CAST "default") ? 0 : -1;
    xmlFree(space);
    return preserve;
}

// Text nodes of white space only leave the tree when white space is not preserved, as the DOM
// drops them, unless xml:space says preserve or they are an xsl:text's. Nothing holds them yet: they are freed.
// Each element's xml:space is read once and handed down, not asked again of every ancestor.
void DropBlankText(xmlNodePtr root)
{
    std::vector<std::pair<xmlNodePtr, int>> stack; // an element and its xml:space in effect
    if (root)
        stack.emplace_back(root, xmlNodeGetSpacePreserve(root));
    while (!stack.empty()) {
        const auto [node, preserve] = stack.back();
        stack.pop_back();
        // A style sheet's xsl:text holds its white space as text to write.
        bool keep = preserve == 1 ||
                    (node->ns && node->ns->href && node->name &&
                     xmlStrEqual(node->ns->href, BAD_CAST "http://www.w3.org/1999/XSL/Transform") &&
                     xmlStrEqual(node->name, BAD_CAST "text"));
        for (xmlNodePtr child = node->children; child;) {
            xmlNodePtr next = child->next;
            if (child->type == XML_ELEMENT_NODE) {
                const int own = OwnSpacePreserve(child);
                stack.emplace_back(child, own != -1 ? own : preserve);
            } else if (!keep && child->type == XML_TEXT_NODE && IsBlank(child->content)) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
            child = next;
        }
    }
}

std::string Take(xmlChar* text)
{
    if (!text)
        return std::string();
    std::string out(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return out;
}

// The nodeName of the kinds of node whose name is fixed; null for the others.
const char* FixedName(xmlElementType type)
{
    switch (type) {
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE: return "#document";
    case XML_DOCUMENT_FRAG_NODE: return "#document-fragment";
    default: return nullptr;
    }
}

// The prefix of a node's nodeName ("prefix:local"); null when it has none.
const xmlChar* PrefixOf(const xmlNode* node)
{
    return (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns ? node->ns->prefix
                                                                                                 : nullptr;
}

// The length of the C string when the text begins with it; npos when it does not.
size_t Leads(const char* start, std::string_view text)
{
    size_t i = 0;
    for (; start[i]; ++i)
        if (i == text.size() || text[i] != start[i])
            return std::string_view::npos;
    return i;
}

// Whether the node's nodeName is the name: compared in place, without measuring or joining the
// parts, as a look-up by name runs for every attribute a reader asks for.
bool NameIs(const xmlNode* node, std::string_view name)
{
    if (const char* fixed = FixedName(node->type))
        return name == fixed;
    if (!node->name)
        return name.empty();
    size_t at = 0;
    if (const xmlChar* prefix = PrefixOf(node)) {
        at = Leads(reinterpret_cast<const char*>(prefix), name);
        if (at == std::string_view::npos || at == name.size() || name[at] != ':')
            return false;
        ++at;
    }
    return Leads(reinterpret_cast<const char*>(node->name), name.substr(at)) == name.size() - at;
}

// An element's attribute whose nodeName is the name; null for none and for other kinds of node.
xmlAttrPtr FindAttribute(const xmlNode* node, std::string_view name)
{
    if (node->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        // Most attributes have a name and no prefix: compared at once.
        if (a->name && !(a->ns && a->ns->prefix) ? Leads(reinterpret_cast<const char*>(a->name), name) == name.size()
                                                 : NameIs(reinterpret_cast<const xmlNode*>(a), name))
            return a;
    }
    return nullptr;
}

// What xmlNodeGetContent gives: read in place where the node holds its text in one piece (an
// attribute's or an element's one text child, a text node), else made in scratch.
std::string_view ContentOf(xmlNodePtr node, std::string& scratch)
{
    const xmlNode* only = nullptr;
    if (node->type == XML_TEXT_NODE)
        only = node;
    else if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->children &&
             node->children->type == XML_TEXT_NODE && !node->children->next)
        only = node->children;
    if (only)
        return only->content ? std::string_view(reinterpret_cast<const char*>(only->content)) : std::string_view();
    scratch = Take(xmlNodeGetContent(node));
    return scratch;
}

bool InTree(xmlDocPtr doc, xmlNodePtr node)
{
    for (; node; node = node->parent)
        if (node == reinterpret_cast<xmlNodePtr>(doc))
            return true;
    return false;
}

xmlNodePtr N(void* node)
{
    return static_cast<xmlNodePtr>(node);
}

const xmlChar* X(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

IXMLDOMNodePtr Wrap(const std::shared_ptr<DocHolder>& doc, xmlNodePtr node)
{
    return node ? std::make_shared<IXMLDOMNode>(doc, node) : nullptr;
}

void Check(bool ok, const char* what)
{
    if (!ok)
        throw CXmlDomError(E_FAIL, what);
}

void Track(const std::shared_ptr<DocHolder>& doc, xmlNodePtr node)
{
    if (node)
        doc->created.push_back(node);
}

// Puts a node outside the tree into the list of nodes the document frees.
void Detached(const std::shared_ptr<DocHolder>& doc, xmlNodePtr node)
{
    for (xmlNodePtr known : doc->created)
        if (known == node)
            return;
    Track(doc, node);
}

// Whether the node belongs to the document type: the type itself, its declarations and the
// content of its entities, which every reference to the entity shows. libxml2 frees these with
// the document type (its hash tables hold them too), so they are read-only here: changing,
// moving or removing one would free or relink what the document type still owns.
bool OwnedByDocumentType(xmlNodePtr node)
{
    for (; node; node = node->parent) {
        switch (node->type) {
        case XML_DTD_NODE: case XML_DOCUMENT_TYPE_NODE: case XML_ENTITY_DECL: case XML_ENTITY_NODE:
        case XML_ELEMENT_DECL: case XML_ATTRIBUTE_DECL: case XML_NOTATION_NODE:
            return true;
        case XML_DOCUMENT_NODE: case XML_HTML_DOCUMENT_NODE:
            return false;
        default:
            break;
        }
    }
    return false;
}

void CheckChangeable(xmlNodePtr node)
{
    Check(!OwnedByDocumentType(node), "The node is read-only.");
}

// Links a node as the last child without merging it into a neighbouring text node (which would
// free a node that a wrapper still holds).
void LinkLast(xmlNodePtr parent, xmlNodePtr node)
{
    node->parent = parent;
    node->next = nullptr;
    node->prev = parent->last;
    if (parent->last)
        parent->last->next = node;
    else
        parent->children = node;
    parent->last = node;
    if (node->doc != parent->doc)
        xmlSetTreeDoc(node, parent->doc);
}

// Children leave the tree but are kept to the end of the document: wrappers may hold them.
void ReplaceChildrenWithText(const std::shared_ptr<DocHolder>& doc, xmlNodePtr node, const std::string& text)
{
    xmlNodePtr child = node->children;
    while (child) {
        xmlNodePtr next = child->next;
        xmlUnlinkNode(child);
        Detached(doc, child);
        child = next;
    }
    if (!text.empty()) {
        xmlNodePtr textNode = xmlNewDocTextLen(node->doc, X(text), static_cast<int>(text.size()));
        Track(doc, textNode);
        LinkLast(node, textNode);
    }
}

} // namespace

int XmlDomParseOptions(bool preserveWhiteSpace)
{
    return XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOXINCNODE |
           (preserveWhiteSpace ? 0 : XML_PARSE_NOBLANKS);
}

// ---- IXMLDOMNode ------------------------------------------------------------------------------

IXMLDOMNode::IXMLDOMNode(std::shared_ptr<DocHolder> doc, void* node) : m_doc(std::move(doc)), m_node(node) {}

DOMNodeType IXMLDOMNode::nodeType() const
{
    switch (N(m_node)->type) {
    case XML_ELEMENT_NODE: return NODE_ELEMENT;
    case XML_ATTRIBUTE_NODE: return NODE_ATTRIBUTE;
    case XML_TEXT_NODE: return NODE_TEXT;
    case XML_CDATA_SECTION_NODE: return NODE_CDATA_SECTION;
    case XML_ENTITY_REF_NODE: return NODE_ENTITY_REFERENCE;
    case XML_ENTITY_NODE: case XML_ENTITY_DECL: return NODE_ENTITY;
    case XML_PI_NODE: return NODE_PROCESSING_INSTRUCTION;
    case XML_COMMENT_NODE: return NODE_COMMENT;
    case XML_DOCUMENT_NODE: case XML_HTML_DOCUMENT_NODE: return NODE_DOCUMENT;
    case XML_DOCUMENT_TYPE_NODE: case XML_DTD_NODE: return NODE_DOCUMENT_TYPE;
    case XML_DOCUMENT_FRAG_NODE: return NODE_DOCUMENT_FRAGMENT;
    case XML_NOTATION_NODE: return NODE_NOTATION;
    default: return NODE_INVALID;
    }
}

std::string IXMLDOMNode::nodeName() const
{
    xmlNodePtr node = N(m_node);
    if (const char* fixed = FixedName(node->type))
        return fixed;
    if (!node->name)
        return std::string();
    std::string name = reinterpret_cast<const char*>(node->name);
    if (const xmlChar* prefix = PrefixOf(node))
        name = std::string(reinterpret_cast<const char*>(prefix)) + ":" + name;
    return name;
}

std::string IXMLDOMNode::text() const
{
    std::string text;
    const std::string_view content = ContentOf(N(m_node), text);
    if (content.data() != text.data())
        text.assign(content);
    return text;
}

void IXMLDOMNode::put_text(const std::string& text)
{
    xmlNodePtr node = N(m_node);
    CheckChangeable(node);
    switch (node->type) {
    case XML_ELEMENT_NODE: case XML_ATTRIBUTE_NODE: case XML_DOCUMENT_FRAG_NODE:
        ReplaceChildrenWithText(m_doc, node, text);
        return;
    case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE: case XML_COMMENT_NODE: case XML_PI_NODE:
        // These hold their text themselves and have no children to free.
        xmlNodeSetContentLen(node, X(text), static_cast<int>(text.size()));
        return;
    default:
        // An entity reference's children are its declaration, owned by the document type; the
        // document and the document type have no text of their own.
        throw CXmlDomError(E_FAIL, "The text of this node cannot be set.");
    }
}

std::string IXMLDOMNode::nodeValue() const
{
    switch (N(m_node)->type) {
    case XML_ATTRIBUTE_NODE: case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE: case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return text();
    default:
        return std::string();
    }
}

void IXMLDOMNode::put_nodeValue(const std::string& value)
{
    switch (N(m_node)->type) {
    case XML_ATTRIBUTE_NODE: case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE: case XML_COMMENT_NODE:
    case XML_PI_NODE:
        put_text(value);
        return;
    default:
        throw CXmlDomError(E_FAIL, "This node has no value to set.");
    }
}

std::string IXMLDOMNode::xml() const
{
    xmlNodePtr node = N(m_node);
    xmlBufferPtr buffer = xmlBufferCreate();
    if (node->type == XML_DOCUMENT_NODE) {
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpFormatMemoryEnc(reinterpret_cast<xmlDocPtr>(node), &text, &size, "UTF-8", 0);
        xmlBufferFree(buffer);
        std::string out = text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : "";
        xmlFree(text);
        return out;
    }
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                    static_cast<size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return out;
}

IXMLDOMNodeListPtr IXMLDOMNode::childNodes() const
{
    std::vector<IXMLDOMNodePtr> items;
    xmlNodePtr node = N(m_node);
    if (node->type != XML_ATTRIBUTE_NODE && node->type != XML_ENTITY_REF_NODE)
        for (xmlNodePtr child = node->children; child; child = child->next)
            items.push_back(Wrap(m_doc, child));
    else if (node->type == XML_ENTITY_REF_NODE && node->children)
        // An entity reference shows the content of its declaration.
        for (xmlNodePtr child = node->children->children; child; child = child->next)
            items.push_back(Wrap(m_doc, child));
    return std::make_shared<IXMLDOMNodeList>(std::move(items));
}

IXMLDOMNodePtr IXMLDOMNode::firstChild() const
{
    IXMLDOMNodeListPtr children = childNodes();
    return children->item(0);
}

IXMLDOMNodePtr IXMLDOMNode::parentNode() const
{
    return Wrap(m_doc, N(m_node)->parent);
}

IXMLDOMNamedNodeMapPtr IXMLDOMNode::attributes() const
{
    if (N(m_node)->type != XML_ELEMENT_NODE)
        return nullptr;
    return std::make_shared<IXMLDOMNamedNodeMap>(m_doc, m_node);
}

bool IXMLDOMNode::getAttribute(const std::string& name, std::string& value) const
{
    xmlAttrPtr a = FindAttribute(N(m_node), name);
    if (!a)
        return false;
    const std::string_view text = ContentOf(reinterpret_cast<xmlNodePtr>(a), value);
    if (text.data() != value.data())
        value.assign(text);
    return true;
}

// ---- XmlNodeView ------------------------------------------------------------------------------

XmlNodeView XmlNodeView::FirstChild() const
{
    xmlNodePtr node = N(m_node);
    if (node->type == XML_ATTRIBUTE_NODE)
        return XmlNodeView();
    if (node->type == XML_ENTITY_REF_NODE) // its declaration's content, as childNodes shows it
        return XmlNodeView(node->children ? node->children->children : nullptr);
    return XmlNodeView(node->children);
}

XmlNodeView XmlNodeView::Next() const
{
    return XmlNodeView(N(m_node)->next);
}

bool XmlNodeView::NameIs(std::string_view name) const
{
    return ::NameIs(N(m_node), name);
}

bool XmlNodeView::Attribute(std::string_view name, std::string_view& value, std::string& scratch) const
{
    xmlAttrPtr a = FindAttribute(N(m_node), name);
    if (a)
        value = ContentOf(reinterpret_cast<xmlNodePtr>(a), scratch);
    return a != nullptr;
}

std::string_view XmlNodeView::Text(std::string& scratch) const
{
    return ContentOf(N(m_node), scratch);
}

IXMLDOMNodePtr IXMLDOMNode::appendChild(const IXMLDOMNodePtr& child)
{
    Check(child && child->m_doc == m_doc, "The node belongs to another document.");
    xmlNodePtr node = N(child->m_node);
    xmlNodePtr parent = N(m_node);
    CheckChangeable(parent);
    CheckChangeable(node);
    Check(parent->type == XML_ELEMENT_NODE || parent->type == XML_DOCUMENT_NODE ||
              parent->type == XML_DOCUMENT_FRAG_NODE,
          "This node cannot have children.");
    Check(node->type != XML_ATTRIBUTE_NODE && node->type != XML_DOCUMENT_NODE && node->type != XML_NAMESPACE_DECL,
          "The node cannot be appended here.");
    for (xmlNodePtr above = parent; above; above = above->parent)
        Check(above != node, "A node cannot be appended below itself.");
    if (node->parent)
        xmlUnlinkNode(node);
    LinkLast(N(m_node), node);
    return child;
}

IXMLDOMNodePtr IXMLDOMNode::removeChild(const IXMLDOMNodePtr& child)
{
    Check(child && N(child->m_node)->parent == N(m_node), "The node is not a child of this node.");
    CheckChangeable(N(m_node));
    xmlUnlinkNode(N(child->m_node));
    Detached(m_doc, N(child->m_node));
    return child;
}

namespace {

xmlNodePtr CopyInto(xmlNodePtr node, xmlDocPtr target, bool deep)
{
    Check(node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE &&
              node->type != XML_ATTRIBUTE_NODE && node->type != XML_NAMESPACE_DECL && !OwnedByDocumentType(node),
          "This node cannot be cloned.");
    xmlNodePtr copy = xmlDocCopyNode(node, target, deep ? 1 : 2);
    Check(copy != nullptr, "The node cannot be copied.");
    return copy;
}

} // namespace

IXMLDOMNodePtr IXMLDOMNode::cloneNode(bool deep) const
{
    xmlNodePtr copy = CopyInto(N(m_node), m_doc->doc, deep);
    Track(m_doc, copy);
    return Wrap(m_doc, copy);
}

IXMLDOMNodeListPtr IXMLDOMNode::selectNodes(const std::string& xpath) const
{
    xmlNodePtr node = N(m_node);
    xmlDocPtr doc = node->type == XML_DOCUMENT_NODE ? reinterpret_cast<xmlDocPtr>(node) : node->doc;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    Check(context != nullptr, "Out of memory.");
    context->node = node;
    xmlXPathObjectPtr result = xmlXPathEvalExpression(X(xpath), context);
    xmlXPathFreeContext(context);
    if (!result)
        throw CXmlDomError(E_FAIL, "Invalid XPath expression: " + xpath);
    std::vector<IXMLDOMNodePtr> items;
    // Namespace nodes of a selection are copies that die with the result: they are left out.
    if (result->type == XPATH_NODESET && result->nodesetval)
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            if (result->nodesetval->nodeTab[i]->type != XML_NAMESPACE_DECL)
                items.push_back(Wrap(m_doc, result->nodesetval->nodeTab[i]));
    xmlXPathFreeObject(result);
    return std::make_shared<IXMLDOMNodeList>(std::move(items));
}

IXMLDOMNodePtr IXMLDOMNode::selectSingleNode(const std::string& xpath) const
{
    return selectNodes(xpath)->item(0);
}

void IXMLDOMNode::normalize()
{
    CheckChangeable(N(m_node));
    if (N(m_node)->type == XML_ENTITY_REF_NODE)
        return; // its children are the declaration's
    std::vector<xmlNodePtr> stack{N(m_node)};
    while (!stack.empty()) {
        xmlNodePtr node = stack.back();
        stack.pop_back();
        for (xmlNodePtr child = node->children; child;) {
            if (child->type == XML_TEXT_NODE && child->next && child->next->type == XML_TEXT_NODE) {
                xmlNodePtr next = child->next;
                xmlNodeAddContent(child, next->content);
                xmlUnlinkNode(next);
                Detached(m_doc, next);
                continue;
            }
            if (child->type == XML_ELEMENT_NODE)
                stack.push_back(child);
            child = child->next;
        }
    }
}

// ---- lists and maps ---------------------------------------------------------------------------

IXMLDOMNodePtr IXMLDOMNodeList::item(long index) const
{
    if (index < 0 || index >= length())
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

long IXMLDOMNamedNodeMap::length() const
{
    long count = 0;
    for (xmlAttrPtr a = N(m_element)->properties; a; a = a->next)
        ++count;
    return count;
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::item(long index) const
{
    long i = 0;
    for (xmlAttrPtr a = N(m_element)->properties; a; a = a->next, ++i)
        if (i == index)
            return Wrap(m_doc, reinterpret_cast<xmlNodePtr>(a));
    return nullptr;
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::getNamedItem(const std::string& name) const
{
    for (xmlAttrPtr a = N(m_element)->properties; a; a = a->next)
        if (NameIs(reinterpret_cast<const xmlNode*>(a), name))
            return Wrap(m_doc, reinterpret_cast<xmlNodePtr>(a));
    return nullptr;
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::setNamedItem(const IXMLDOMNodePtr& attribute)
{
    Check(attribute && attribute->nodeType() == NODE_ATTRIBUTE && attribute->Holder() == m_doc,
          "Only an attribute of this document can be set.");
    CheckChangeable(N(m_element));
    if (IXMLDOMNodePtr old = getNamedItem(attribute->nodeName()); old && old->Handle() != attribute->Handle())
        removeNamedItem(attribute->nodeName());
    xmlNodePtr node = N(attribute->Handle());
    if (node->parent)
        xmlUnlinkNode(node);
    Check(xmlAddChild(N(m_element), node) != nullptr, "The attribute cannot be set.");
    return attribute;
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::removeNamedItem(const std::string& name)
{
    IXMLDOMNodePtr old = getNamedItem(name);
    if (old) {
        CheckChangeable(N(m_element));
        xmlUnlinkNode(N(old->Handle()));
        Detached(m_doc, N(old->Handle()));
    }
    return old;
}

// ---- IXMLDOMDocument --------------------------------------------------------------------------

IXMLDOMDocument::IXMLDOMDocument(std::shared_ptr<DocHolder> doc) : IXMLDOMNode(doc, doc->doc) {}

IXMLDOMDocumentPtr IXMLDOMDocument::Create()
{
    InitLibrary();
    auto holder = std::make_shared<DocHolder>();
    holder->doc = xmlNewDoc(X("1.0"));
    return std::make_shared<IXMLDOMDocument>(holder);
}

HRESULT IXMLDOMDocument::Parse(const std::string& bytes, const std::string& url, const std::string& basePath)
{
    *m_parseError = IXMLDOMParseError();
    m_parseError->url = url;
    DtdLoadScope scope;
    int options = XmlDomParseOptions(preserveWhiteSpace);
    if (resolveExternals) {
        options |= XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR;
        std::vector<std::string> folders = XmlFolders::DtdFolders();
        folders.insert(folders.end(), dtdFolders.begin(), dtdFolders.end());
        size_t slash = basePath.find_last_of('/');
        folders.push_back(slash == std::string::npos ? std::string(".") : basePath.substr(0, slash + 1));
        for (const std::string& folder : folders)
            if (std::string real = RealFolder(folder); !real.empty())
                scope.roots.push_back(real);
    }
    ScopeGuard guard(resolveExternals ? &scope : nullptr);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    Check(context != nullptr, "Out of memory.");
    std::string base = basePath.empty() ? url : basePath;
    xmlDocPtr parsed = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()),
                                         base.empty() ? nullptr : base.c_str(), nullptr, options);
    const xmlError* error = xmlCtxtGetLastError(context);
    bool failed = !parsed || !context->wellFormed;
    if (!scope.failedUrl.empty()) {
        // The DTD could not be read: an error here, as the DOM reports it.
        failed = true;
        m_parseError->errorCode =
            static_cast<HRESULT>(static_cast<uint32_t>(XML_E_PARSEBASE) | (XML_IO_LOAD_ERROR & 0xFFF));
        m_parseError->line = scope.line;
        m_parseError->linepos = 1;
        m_parseError->url = scope.failedUrl;
        m_parseError->reason = "Error processing resource '" + scope.failedUrl + "'.";
    } else if (failed) {
        int code = error && error->code ? error->code : XML_ERR_DOCUMENT_EMPTY;
        m_parseError->errorCode = static_cast<HRESULT>(static_cast<uint32_t>(XML_E_PARSEBASE) | (code & 0xFFF));
        m_parseError->line = error ? error->line : 0;
        m_parseError->linepos = error ? error->int2 : 0;
        std::string reason = error && error->message ? error->message : "The document is empty.";
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        m_parseError->reason = reason;
    }
    if (failed) {
        if (parsed)
            xmlFreeDoc(parsed);
        parsed = xmlNewDoc(X("1.0"));
    } else if (!preserveWhiteSpace) {
        DropBlankText(xmlDocGetRootElement(parsed));
    }
    xmlFreeParserCtxt(context);
    Replace(parsed);
    return failed ? S_FALSE : S_OK;
}

// Nodes handed out before keep the document they came from.
void IXMLDOMDocument::Replace(void* doc)
{
    auto holder = std::make_shared<DocHolder>();
    holder->doc = static_cast<xmlDocPtr>(doc);
    m_doc = holder;
    m_node = doc;
}

HRESULT IXMLDOMDocument::load(const std::string& osPath, const std::string& url)
{
    InitLibrary();
    std::ifstream in(osPath, std::ios::binary);
    if (!in) {
        *m_parseError = IXMLDOMParseError();
        DWORD code = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        m_parseError->errorCode = HRESULT_FROM_WIN32(code);
        m_parseError->url = url;
        m_parseError->reason = Win32ErrorText(code);
        while (!m_parseError->reason.empty() &&
               (m_parseError->reason.back() == '\n' || m_parseError->reason.back() == '\r'))
            m_parseError->reason.pop_back();
        Replace(xmlNewDoc(X("1.0")));
        return S_FALSE;
    }
    // Read into one buffer of the file's size: a large file is not copied again on the way.
    std::string bytes;
    std::error_code unknown;
    if (const auto size = std::filesystem::file_size(osPath, unknown); !unknown)
        bytes.reserve(static_cast<size_t>(size));
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
    return Parse(bytes, url, osPath);
}

HRESULT IXMLDOMDocument::loadXML(const std::string& text)
{
    InitLibrary();
    return Parse(text, std::string(), std::string());
}

HRESULT IXMLDOMDocument::loadXML(const std::string& text, const std::string& basePath)
{
    InitLibrary();
    return Parse(text, std::string(), basePath);
}

HRESULT IXMLDOMDocument::save(const std::string& osPath) const
{
    return xmlSaveFileEnc(osPath.c_str(), m_doc->doc, "UTF-8") < 0 ? E_FAIL : S_OK;
}

IXMLDOMNodePtr IXMLDOMDocument::documentElement() const
{
    return Wrap(m_doc, xmlDocGetRootElement(m_doc->doc));
}

IXMLDOMDocumentTypePtr IXMLDOMDocument::doctype() const
{
    xmlDtdPtr dtd = xmlGetIntSubset(m_doc->doc);
    if (!dtd || !dtd->name)
        return nullptr;
    return std::make_shared<IXMLDOMDocumentType>(reinterpret_cast<const char*>(dtd->name));
}

IXMLDOMNodePtr IXMLDOMDocument::createNode(int type, const std::string& name, const std::string& namespaceURI)
{
    xmlNodePtr node = nullptr;
    xmlDocPtr doc = m_doc->doc;
    switch (type) {
    case NODE_ELEMENT:
        node = xmlNewDocNode(doc, nullptr, X(name), nullptr);
        if (node && !namespaceURI.empty())
            xmlSetNs(node, xmlNewNs(node, X(namespaceURI), nullptr));
        break;
    case NODE_ATTRIBUTE: node = reinterpret_cast<xmlNodePtr>(xmlNewDocProp(doc, X(name), nullptr)); break;
    case NODE_TEXT: node = xmlNewDocText(doc, X("")); break;
    case NODE_CDATA_SECTION: node = xmlNewCDataBlock(doc, X(""), 0); break;
    case NODE_COMMENT: node = xmlNewDocComment(doc, X("")); break;
    case NODE_PROCESSING_INSTRUCTION: node = xmlNewDocPI(doc, X(name), nullptr); break;
    default: throw CXmlDomError(E_INVALIDARG, "This kind of node cannot be created.");
    }
    Check(node != nullptr, "The node cannot be created.");
    Track(m_doc, node);
    return Wrap(m_doc, node);
}

IXMLDOMNodePtr IXMLDOMDocument::createAttribute(const std::string& name)
{
    return createNode(NODE_ATTRIBUTE, name, std::string());
}

IXMLDOMNodePtr IXMLDOMDocument::createTextNode(const std::string& text)
{
    IXMLDOMNodePtr node = createNode(NODE_TEXT, std::string(), std::string());
    node->put_text(text);
    return node;
}

IXMLDOMNodePtr IXMLDOMDocument::importNode(const IXMLDOMNodePtr& node, bool deep)
{
    Check(node != nullptr, "No node to import.");
    xmlNodePtr copy = CopyInto(N(node->Handle()), m_doc->doc, deep);
    Track(m_doc, copy);
    return Wrap(m_doc, copy);
}

IXMLDOMNodePtr IXMLDOMDocument::nodeFromID(const std::string& id) const
{
    xmlDocPtr doc = m_doc->doc;
    xmlAttrPtr attribute = xmlGetID(doc, X(id));
    if (attribute && attribute->parent && InTree(doc, attribute->parent)) {
        // The table keeps the value an attribute had at the parse; one changed since is no match.
        xmlChar* now = xmlNodeListGetString(doc, attribute->children, 1);
        bool same = now && id == reinterpret_cast<const char*>(now);
        xmlFree(now);
        if (same)
            return Wrap(m_doc, attribute->parent);
    }
    // Attributes set after the parse are in no table: the tree is searched for one declared as
    // an identifier.
    std::vector<xmlNodePtr> stack;
    if (xmlNodePtr root = xmlDocGetRootElement(doc))
        stack.push_back(root);
    while (!stack.empty()) {
        xmlNodePtr node = stack.back();
        stack.pop_back();
        for (xmlAttrPtr a = node->properties; a; a = a->next) {
            xmlChar* value = xmlNodeListGetString(doc, a->children, 1);
            bool same = value && id == reinterpret_cast<const char*>(value);
            xmlFree(value);
            if (same && (a->atype == XML_ATTRIBUTE_ID || xmlIsID(doc, node, a)))
                return Wrap(m_doc, node);
        }
        for (xmlNodePtr child = node->last; child; child = child->prev)
            if (child->type == XML_ELEMENT_NODE)
                stack.push_back(child);
    }
    return nullptr;
}
