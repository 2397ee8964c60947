#include "platform/docfilter/MarkupWriter.h"

#include <algorithm>

#include "platform/docfilter/PageLayout.h"
#include "platform/win/Utf8.h"

namespace docfilter {

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool XmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Character data, one character for one: a CR or tab as a reference so that no parser
// normalises it away.
void AppendText(std::string& out, const std::u32string& text)
{
    for (char32_t c : text) {
        switch (c) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'\r': out += "&#13;"; break;
        case U'\n': out += "&#10;"; break;
        default: AppendUtf8(out, XmlChar(c) ? c : U'*');
        }
    }
}

void AppendAttribute(std::string& out, const char* name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    out += '"';
}

void OpenDocument(std::string& out, const FilterDocument& document)
{
    out += "<document";
    AppendAttribute(out, "type", document.typeName);
    out += '>';
}

}  // namespace

std::string WritePageMl(const FilterDocument& document)
{
    std::string out = kDeclaration;
    out += "<pageml>";
    OpenDocument(out, document);
    uint32_t ordinal = 0;
    for (const PageRange& page : LayOutPages(document)) {
        std::string number = std::to_string(++ordinal);
        out += "<page";
        AppendAttribute(out, "ordinal", number);
        AppendAttribute(out, "name", number);
        out += "><body><block";
        AppendAttribute(out, "startoffset", std::to_string(page.first));
        AppendAttribute(out, "endoffset", std::to_string(page.last));
        out += "/></body></page>";
    }
    out += "</document></pageml>";
    return out;
}

std::string WriteSearchMl(const FilterDocument& document)
{
    std::string out = kDeclaration;
    out += "<searchml>";
    OpenDocument(out, document);
    out += "<doc_content>";
    std::vector<uint32_t> offsets = ParagraphOffsets(document, nullptr);
    for (size_t i = 0; i < document.paragraphs.size(); ++i) {
        out += "<p";
        AppendAttribute(out, "offset", std::to_string(offsets[i]));
        const FilterParagraph& p = document.paragraphs[i];
        bool holder = !p.opensDocument.empty();
        if (p.text.empty() && p.tags.empty() && !holder) {
            out += "/>";
        } else {
            out += '>';
            size_t at = 0;
            for (const FilterTag& tag : p.tags) {
                size_t until = std::min<size_t>(std::max<size_t>(tag.at, at), p.text.size());
                AppendText(out, p.text.substr(at, until - at));
                at = until;
                out += tag.begin ? "<begin_tag" : "<end_tag";
                AppendAttribute(out, "type", tag.type);
                out += "/>";
            }
            AppendText(out, p.text.substr(at));
            if (holder) {
                // The paragraph stays open around the nested document.
                out += "<document";
                AppendAttribute(out, "type", p.opensDocument);
                out += "><doc_content>";
            } else {
                out += "</p>";
            }
        }
        for (int k = 0; k < p.closesDocuments; ++k)
            out += "</doc_content></document></p>";
    }
    out += "</doc_content></document></searchml>";
    return out;
}

}  // namespace docfilter
