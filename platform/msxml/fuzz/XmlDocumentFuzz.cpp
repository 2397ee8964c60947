// XML documents from outside: settings, load files, exchanged case data. Whatever the text, a
// document that loads can be read node by node, changed (texts set, children removed, texts
// joined) and written out, and what is written out loads again.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/msxml/XmlDom.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <libxml/tree.h>
#include <string>
#include <string_view>
#include <vector>

namespace {
using fuzzsupport::Check;

// The nodes below the document, breadth first, at most limit of them.
std::vector<IXMLDOMNodePtr> Nodes(const IXMLDOMNodePtr& top, size_t limit)
{
    std::vector<IXMLDOMNodePtr> nodes{top};
    for (size_t i = 0; i < nodes.size() && nodes.size() < limit; ++i) {
        IXMLDOMNodeListPtr children = nodes[i]->childNodes();
        for (long k = 0; children && k < children->length() && nodes.size() < limit; ++k)
            nodes.push_back(children->item(k));
        if (IXMLDOMNamedNodeMapPtr attributes = nodes[i]->attributes())
            for (long k = 0; k < attributes->length() && nodes.size() < limit; ++k)
                nodes.push_back(attributes->item(k));
    }
    return nodes;
}

// What libxml2 itself gives as the node's content.
std::string Content(const IXMLDOMNodePtr& node)
{
    xmlChar* text = xmlNodeGetContent(static_cast<xmlNodePtr>(node->Handle()));
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return out;
}

void Read(const IXMLDOMNodePtr& node)
{
    (void)node->nodeType();
    (void)node->nodeName();
    (void)node->text();
    (void)node->nodeValue();
    (void)node->xml();
    (void)node->parentNode();
    (void)node->firstChild();
    // The in-place view answers as the node does, and the texts read in place are libxml2's.
    const XmlNodeView view(*node);
    std::string scratch;
    Check(node->text() == Content(node), "the node's text is not libxml2's:", node->text());
    Check(view.NameIs(node->nodeName()), "the view has another name:", node->nodeName());
    Check(view.Text(scratch) == node->text(), "the view has another text:", node->text());
    const IXMLDOMNodePtr first = node->firstChild();
    Check(!view.FirstChild() == !first && (!first || view.FirstChild().NameIs(first->nodeName())),
          "the view has another first child");
    if (IXMLDOMNamedNodeMapPtr attributes = node->attributes())
        for (long k = 0; k < attributes->length(); ++k)
            if (IXMLDOMNodePtr a = attributes->item(k)) {
                (void)attributes->getNamedItem(a->nodeName());
                std::string value;
                std::string_view seen;
                Check(node->getAttribute(a->nodeName(), value) && view.Attribute(a->nodeName(), seen, scratch) &&
                          seen == value,
                      "the view reads another attribute:", a->nodeName());
                // A first attribute of its name reads as libxml2 reads it.
                if (attributes->getNamedItem(a->nodeName())->Handle() == a->Handle())
                    Check(value == Content(a), "an attribute's value is not libxml2's:", value);
            }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool preserve : {false, true}) {
        IXMLDOMDocumentPtr doc = IXMLDOMDocument::Create();
        doc->async = false;
        doc->preserveWhiteSpace = preserve;
        if (doc->loadXML(text) != S_OK) {
            Check(doc->parseError() && doc->parseError()->errorCode != 0, "a refused document has no parse error");
            return 0;
        }
        (void)doc->doctype();
        std::vector<IXMLDOMNodePtr> nodes = Nodes(doc, 2000);
        for (const IXMLDOMNodePtr& node : nodes)
            Read(node);

        // Changes through every kind of node; the nodes are kept while the tree changes under
        // them, as callers keep them.
        IXMLDOMNodePtr removed;
        if (IXMLDOMNodePtr root = doc->documentElement()) {
            if (IXMLDOMNodePtr child = root->firstChild())
                removed = root->removeChild(child);
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            const DOMNodeType type = nodes[i]->nodeType();
            if (type == NODE_DOCUMENT || type == NODE_DOCUMENT_TYPE)
                continue;
            if (i % 3 != (preserve ? 1 : 0))
                continue;
            // Nodes the document type owns (declarations, the content entity references show)
            // are read-only: refusing the change is the answer, not a fault.
            try {
                nodes[i]->put_text("changed & <text>");
            } catch (const CXmlDomError&) {
            }
        }
        doc->normalize();
        for (const IXMLDOMNodePtr& node : nodes)
            Read(node);
        if (removed)
            Read(removed);

        const std::string written = doc->xml();
        IXMLDOMDocumentPtr again = IXMLDOMDocument::Create();
        again->async = false;
        Check(again->loadXML(written) == S_OK, "a written document does not load again:", written);
    }
    return 0;
}
