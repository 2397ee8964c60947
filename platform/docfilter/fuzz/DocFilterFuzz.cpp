// Sniffing, the text, HTML, RTF, e-mail and PDF readers (text under each character set) and both writers, on any bytes: every
// export parses and keeps the writer rules (no stray text node, pages numbered from 1 covering
// the stream without gaps, paragraphs contiguous). A PDF's exports hold, page for page, the
// characters poppler's own text of the page holds: none lost, none made up, none moved to
// another page.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <poppler-document.h>
#include <poppler-page.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// The characters a page holds, counted; blanks, and what XML cannot carry (written as '*'), are
// left out, since lines and words are joined with blanks of the filter's own.
using Letters = std::map<char32_t, size_t>;

bool Counted(char32_t c)
{
    const bool xml = (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    return xml && c != U' ' && c != 0xA0 && c != U'*';
}

void Count(const std::string& utf8, Letters& letters)
{
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (Counted(c))
            ++letters[c];
        i += n;
    }
}

// Each page's [start, end] offsets of the position stream, from the page export.
std::vector<std::pair<uint64_t, uint64_t>> PageRanges(xmlDoc* doc)
{
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    xmlNode* document = OnlyChild(xmlDocGetRootElement(doc), "document");
    for (xmlNode* page = document->children; page; page = page->next) {
        xmlNode* block = OnlyChild(OnlyChild(page, "body"), "block");
        ranges.emplace_back(Number(block, "startoffset"), Number(block, "endoffset"));
    }
    return ranges;
}

// The word export's paragraphs counted into the page whose range holds their offset.
void CountByPage(xmlDoc* doc, const std::vector<std::pair<uint64_t, uint64_t>>& ranges, std::vector<Letters>& pages)
{
    xmlNode* content = OnlyChild(OnlyChild(xmlDocGetRootElement(doc), "document"), "doc_content");
    size_t page = 0;
    for (xmlNode* p = content->children; p; p = p->next) {
        const uint64_t offset = Number(p, "offset");
        while (page < ranges.size() && offset > ranges[page].second)
            ++page;
        Require(page < ranges.size() && offset >= ranges[page].first);
        for (xmlNode* c = p->children; c; c = c->next)
            if (c->type == XML_TEXT_NODE)
                Count(reinterpret_cast<const char*>(c->content), pages[page]);
    }
}

void CheckPdfText(const std::string& bytes, xmlDoc* pageMl, xmlDoc* searchMl)
{
    std::unique_ptr<poppler::document> pdf(poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
    Require(pdf && !pdf->is_locked());
    const auto ranges = PageRanges(pageMl);
    Require(ranges.size() == size_t(pdf->pages()));
    std::vector<Letters> ours(ranges.size());
    CountByPage(searchMl, ranges, ours);
    for (int index = 0; index < pdf->pages(); ++index) {
        std::unique_ptr<poppler::page> page(pdf->create_page(index));
        Letters theirs;
        if (page) {
            const poppler::byte_array utf8 = page->text().to_utf8();
            Count(std::string(utf8.begin(), utf8.end()), theirs);
        }
        if (theirs != ours[size_t(index)]) {
            std::fprintf(stderr, "DocFilterFuzz: page %d holds other characters than poppler's text of it\n", index + 1);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // poppler's own complaints about damaged files are no finding.
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
    return 0;
}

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
    xmlDoc* exports[2] = {nullptr, nullptr};
    for (uint32_t type : {VT_OUTPUT_PAGEML, VT_OUTPUT_SEARCHML}) {
        std::string xml;
        if (docfilter::ExportDocument(document, type, xml) != VT_OK)
            continue;
        xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
        Require(doc != nullptr);
        if (type == VT_OUTPUT_PAGEML)
            CheckPageMl(doc);
        else
            CheckSearchMl(doc);
        exports[type == VT_OUTPUT_PAGEML ? 0 : 1] = doc;
    }
    if (document.type.kind == docfilter::FileKind::Pdf && exports[0] && exports[1])
        CheckPdfText(document.bytes, exports[0], exports[1]);
    for (xmlDoc* doc : exports)
        if (doc)
            xmlFreeDoc(doc);
    return 0;
}
