// Sniffing, the text, HTML, RTF, e-mail and PDF readers (text under each character set) and both writers, on any bytes: every
// export parses and keeps the writer rules (no stray text node, pages numbered from 1 covering
// the stream without gaps, paragraphs contiguous).
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/FileType.h"
#include "platform/docfilter/FilterSession.h"

namespace {

constexpr uint32_t kCharsets[] = {VT_CHARSET_DETECT,      VT_CHARSET_UTF16LE, VT_CHARSET_UTF16BE,
                                  VT_CHARSET_UTF8,        VT_CHARSET_WINDOWS1252,
                                  VT_CHARSET_UTF32LE};
constexpr const char* kExtensions[] = {"", "txt", "TXT", "doc"};

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t Number(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    Require(value != nullptr);
    uint32_t n = static_cast<uint32_t>(std::strtoul(reinterpret_cast<char*>(value), nullptr, 10));
    xmlFree(value);
    return n;
}

bool Is(xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

size_t CodePoints(const xmlChar* text)
{
    size_t n = 0;
    for (const xmlChar* p = text; *p; ++p)
        n += (*p & 0xC0) != 0x80;
    return n;
}

xmlNode* OnlyChild(xmlNode* node, const char* name)
{
    xmlNode* child = node->children;
    Require(child && Is(child, name) && !child->next);
    return child;
}

void CheckPageMl(xmlDoc* doc)
{
    xmlNode* document = OnlyChild(xmlDocGetRootElement(doc), "document");
    uint32_t ordinal = 0, next = 0;
    for (xmlNode* page = document->children; page; page = page->next) {
        Require(Is(page, "page"));
        Require(Number(page, "ordinal") == ++ordinal && Number(page, "name") == ordinal);
        xmlNode* block = OnlyChild(OnlyChild(page, "body"), "block");
        uint32_t first = Number(block, "startoffset"), last = Number(block, "endoffset");
        Require(first == next && last >= first);
        next = last + 1;
    }
    Require(ordinal >= 1);
}

// The paragraphs of a doc_content and of the documents nested in them, in one stream.
void CheckParagraphs(xmlNode* content, uint64_t& next, int depth)
{
    Require(depth < 64);
    for (xmlNode* p = content->children; p; p = p->next) {
        Require(Is(p, "p"));
        Require(Number(p, "offset") == next);
        size_t length = 0;
        xmlNode* nested = nullptr;
        for (xmlNode* c = p->children; c; c = c->next) {
            if (c->type == XML_TEXT_NODE) {
                Require(!nested);
                length += CodePoints(c->content);
            } else if (Is(c, "document")) {
                Require(!nested && !c->next);
                nested = c;
            } else {
                Require((Is(c, "begin_tag") || Is(c, "end_tag")) && !c->children);
            }
        }
        next += length + 1;
        if (nested)
            CheckParagraphs(OnlyChild(nested, "doc_content"), next, depth + 1);
    }
}

void CheckSearchMl(xmlDoc* doc)
{
    xmlNode* content = OnlyChild(OnlyChild(xmlDocGetRootElement(doc), "document"), "doc_content");
    uint64_t next = 0;
    CheckParagraphs(content, next, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    docfilter::OpenDocument document;
    document.bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    document.type = docfilter::SniffFileType(document.bytes.substr(0, 4096),
                                             kExtensions[(data[0] >> 4) % 4]);
    document.options[VT_OPTION_CHARSET] = kCharsets[(data[0] & 0x0F) % 6];
    document.options[VT_OPTION_TIME_ZONE] = data[0] & 0x80 ? 61440 : 0;
    // Office files go to the suite's process, which is no part of this program.
    if (document.type.kind == docfilter::FileKind::Office)
        return 0;
    for (uint32_t type : {VT_OUTPUT_PAGEML, VT_OUTPUT_SEARCHML}) {
        std::string xml;
        if (docfilter::ExportDocument(document, type, xml) != VT_OK)
            continue;
        xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        Require(doc != nullptr);
        if (type == VT_OUTPUT_PAGEML)
            CheckPageMl(doc);
        else
            CheckSearchMl(doc);
        xmlFreeDoc(doc);
    }
    return 0;
}
