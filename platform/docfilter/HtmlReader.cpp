/*
 * Parses the bytes into a libxml2 tree and walks it depth first, passing text, breaks and tags to
 * one ParagraphBuilder made over the caller's document. ReadHtml owns the tree for the length of
 * the walk and ends with a last break, so that text after the final block is closed off as well.
 */
#include "platform/docfilter/HtmlReader.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/ParagraphBuilder.h"

namespace docfilter {

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Matched by exact comparison; lower case is enough because libxml2's HTML parser lowers element
// names.
constexpr std::array<const char*, 34> kBlocks{
    "p",     "div",   "h1",      "h2",     "h3",         "h4",     "h5",   "h6",  "li",
    "ul",    "ol",    "table",   "tr",     "blockquote", "pre",    "hr",   "dl",  "dt",
    "dd",    "title", "address", "section", "article",   "header", "footer", "nav", "form",
    "fieldset", "caption", "center", "body", "main", "aside", "figure"};

bool Named(const xmlNode* node, const char* name)
{
    return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool IsBlock(const xmlNode* node)
{
    for (const char* name : kBlocks)
        if (Named(node, name))
            return true;
    return false;
}

// A missing attribute and an empty one both give "". xmlGetProp returns a copy that has to be
// freed, after the string is made from it.
std::string Attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<char*>(value) : "";
    xmlFree(value);
    return text;
}

class Walker {
public:
    explicit Walker(FilterDocument& document) : m_out(document) {}

    void Walk(xmlNode* node, int depth, bool pre)
    {
        // Siblings are looped over and only children recurse, so stack use grows with nesting and
        // not with the length of a list.
        for (; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                Text(reinterpret_cast<const char*>(node->content), pre);
                continue;
            }
            // The text test above comes first, so text at the depth limit is still taken while an
            // element there is skipped with all it holds.
            if (node->type != XML_ELEMENT_NODE || depth >= kMaxHtmlDepth)
                continue;
            if (Named(node, "script") || Named(node, "style") || Named(node, "noscript") ||
                Named(node, "template"))
                continue;
            if (Named(node, "br")) {
                m_out.Break(true);
                continue;
            }
            if (Named(node, "td") || Named(node, "th")) {
                // The spaces keep the text of neighbouring cells apart, since a cell does not
                // break the paragraph; its row does.
                m_out.Add(U' ', !pre);
                Walk(node->children, depth + 1, pre);
                m_out.Add(U' ', !pre);
                continue;
            }
            if (Named(node, "a")) {
                Anchor(node, depth, pre);
                continue;
            }
            bool block = IsBlock(node);
            if (block)
                m_out.Break();
            // Once set, pre holds for everything nested inside the element.
            Walk(node->children, depth + 1, pre || Named(node, "pre"));
            if (block)
                m_out.Break();
        }
    }

    void Finish() { m_out.Break(); }

private:
    // Inside pre, "a\r\nb" becomes "a", a break and "b". No break follows the last piece, so
    // inline markup after it continues the same line.
    void Text(const char* text, bool pre)
    {
        if (!pre) {
            m_out.AddUtf8(text, true);
            return;
        }
        std::string line;
        for (const char* p = text; *p; ++p) {
            if (*p == '\n') {
                m_out.AddUtf8(line);
                m_out.Break(true);
                line.clear();
            } else if (*p != '\r') {
                line.push_back(*p);
            }
        }
        m_out.AddUtf8(line);
    }

    // The bookmark encloses the hyperlink, and the ends come in reverse order, so the stretches
    // nest. An anchor with neither attribute adds just its content.
    void Anchor(xmlNode* node, int depth, bool pre)
    {
        std::string href = Attribute(node, "href");
        std::string name = Attribute(node, "name");
        bool link = !href.empty();
        bool mark = !name.empty();
        if (mark)
            m_out.Tag(true, "bookmark", name);
        if (link)
            m_out.Tag(true, "hyperlink", href);
        Walk(node->children, depth + 1, pre);
        if (link)
            m_out.Tag(false, "hyperlink");
        if (mark)
            m_out.Tag(false, "bookmark");
    }

    ParagraphBuilder m_out;
};

}  // namespace

uint32_t ReadHtml(std::string_view bytes, FilterDocument& document)
{
    std::unique_ptr<xmlDoc, DocFree> doc(htmlReadMemory(
        bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
        HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER));
    if (!doc)
        return VT_ERR_DAMAGED;
    Walker walker(document);
    // A document without a root element gives null here, and the walk then does nothing.
    walker.Walk(xmlDocGetRootElement(doc.get()), 0, false);
    walker.Finish();
    return VT_OK;
}

}  // namespace docfilter
