#include "platform/docfilter/FileType.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/docfilter/MailReader.h"

namespace docfilter {

namespace {

// One row per format: the kind and the number it is exported as. 4 is "no filter".
constexpr FileType kUnknown{FileKind::Unknown, 4, "Unknown", ""};
constexpr FileType kPlainText{FileKind::PlainText, 4000, "Plain Text", "txt"};
constexpr FileType kHtml{FileKind::Html, 4038, "HTML", "html"};
// Text-like formats are numbered in the word-processing range, so page logic applies to them;
// spreadsheets in the spreadsheet range.
constexpr FileType kRtf{FileKind::Rtf, 1001, "Rich Text Format", "rtf"};
constexpr FileType kPdf{FileKind::Pdf, 1100, "Adobe PDF", "pdf"};
constexpr FileType kMail{FileKind::Mail, 1101, "Internet Email", "eml"};
constexpr FileType kWord{FileKind::Office, 1004, "Microsoft Word", "doc"};
constexpr FileType kWordXml{FileKind::Office, 1005, "Microsoft Word 2007", "docx"};
constexpr FileType kOpenText{FileKind::Office, 1006, "OpenDocument Text", "odt"};
constexpr FileType kPowerPoint{FileKind::Office, 1007, "Microsoft PowerPoint", "ppt"};
constexpr FileType kPowerPointXml{FileKind::Office, 1008, "Microsoft PowerPoint 2007", "pptx"};
constexpr FileType kOpenPresentation{FileKind::Office, 1009, "OpenDocument Presentation", "odp"};
constexpr FileType kExcel{FileKind::Office, 1400, "Microsoft Excel", "xls"};
constexpr FileType kExcelXml{FileKind::Office, 1401, "Microsoft Excel 2007", "xlsx"};
constexpr FileType kOpenSpreadsheet{FileKind::Office, 1402, "OpenDocument Spreadsheet", "ods"};

struct Signature {
    std::string_view bytes;
    const FileType* type;
};

// Byte-order marks make a file text whatever its name; the longest mark first.
const std::array<Signature, 6> kSignatures{{
    {"%PDF-", &kPdf},
    {"{\\rtf", &kRtf},
    {std::string_view("\xFF\xFE\x00\x00", 4), &kPlainText},
    {std::string_view("\xEF\xBB\xBF", 3), &kPlainText},
    {std::string_view("\xFF\xFE", 2), &kPlainText},
    {std::string_view("\xFE\xFF", 2), &kPlainText},
}};

struct Extension {
    std::string_view name;
    const FileType* type;
};

const std::array<Extension, 21> kExtensions{{
    {"eml", &kMail},
    {"doc", &kWord},
    {"dot", &kWord},
    {"docx", &kWordXml},
    {"docm", &kWordXml},
    {"odt", &kOpenText},
    {"ppt", &kPowerPoint},
    {"pptx", &kPowerPointXml},
    {"odp", &kOpenPresentation},
    {"xls", &kExcel},
    {"xlsx", &kExcelXml},
    {"xlsm", &kExcelXml},
    {"ods", &kOpenSpreadsheet},
    {"csv", &kPlainText},
    {"pdf", &kPdf},
    {"htm", &kHtml},
    {"html", &kHtml},
    {"rtf", &kRtf},
    {"txt", &kPlainText},
    {"text", &kPlainText},
    {"log", &kPlainText},
}};

// Signatures of formats that are not text, so that no look at the bytes calls them text.
constexpr std::array<std::string_view, 3> kBinarySignatures{"%!PS", "PK\x03\x04", "\xD0\xCF\x11\xE0"};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A zip's office format by the names of its first parts; OLE files by their extension only.
const FileType* OfficeBySignature(std::string_view head, const std::string& ext)
{
    if (head.substr(0, 4) == "PK\x03\x04") {
        if (head.find("word/") != std::string_view::npos)
            return &kWordXml;
        if (head.find("xl/") != std::string_view::npos)
            return &kExcelXml;
        if (head.find("ppt/") != std::string_view::npos)
            return &kPowerPointXml;
        if (head.find("opendocument.text") != std::string_view::npos)
            return &kOpenText;
        if (head.find("opendocument.spreadsheet") != std::string_view::npos)
            return &kOpenSpreadsheet;
        if (head.find("opendocument.presentation") != std::string_view::npos)
            return &kOpenPresentation;
        if (ext == "docx" || ext == "xlsx" || ext == "pptx" || ext == "odt" || ext == "ods" ||
            ext == "odp" || ext == "docm" || ext == "xlsm")
            return nullptr;  // the extension names it
        return &kUnknown;
    }
    if (head.substr(0, 4) == "\xD0\xCF\x11\xE0") {
        if (ext == "xls")
            return &kExcel;
        if (ext == "ppt")
            return &kPowerPoint;
        return &kWord;
    }
    return nullptr;
}

// HTML: its first markup, after white space, a byte-order mark and comments, opens a document.
bool LooksLikeHtml(std::string_view head)
{
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    for (;;) {
        size_t start = head.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos)
            return false;
        head.remove_prefix(start);
        if (head.substr(0, 4) != "<!--")
            break;
        size_t end = head.find("-->");
        if (end == std::string_view::npos)
            return false;
        head.remove_prefix(end + 3);
    }
    std::string lower(head.substr(0, 14));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.rfind("<!doctype html", 0) == 0 || lower.rfind("<html", 0) == 0;
}

}  // namespace

FileType SniffFileType(std::string_view head, std::string_view extension)
{
    if (LooksLikeHtml(head))
        return kHtml;
    for (const Signature& s : kSignatures)
        if (head.substr(0, s.bytes.size()) == s.bytes)
            return *s.type;
    std::string ext = Lower(extension.substr(!extension.empty() && extension[0] == '.' ? 1 : 0));
    const FileType* byExtension = nullptr;
    for (const Extension& e : kExtensions)
        if (ext == e.name)
            byExtension = e.type;
    if (const FileType* office = OfficeBySignature(head, ext))
        return *office;
    // Other binary formats are what their extension says only when that is an office format.
    for (std::string_view sig : kBinarySignatures)
        if (head.substr(0, sig.size()) == sig)
            return byExtension && byExtension->kind == FileKind::Office ? *byExtension : kUnknown;
    if (LooksLikeMail(head))
        return kMail;
    if (byExtension)
        return *byExtension;

    // No name to go by: bytes without NUL in the first block read as text.
    if (!head.empty() && head.substr(0, 4096).find('\0') == std::string_view::npos)
        return kPlainText;
    return kUnknown;
}

}  // namespace docfilter
