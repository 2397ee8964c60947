/*
 * Fills a FilterDocument from a file's bytes by choosing the reader for its detected kind. Office
 * files are first converted to PDF and then read as one, while mail comes back into the same
 * function for its attachments, with a level that bounds the nesting. A reader's result code is
 * passed on to the caller unchanged.
 */
#include "platform/docfilter/DocumentReader.h"

#include <string>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/HtmlReader.h"
#include "platform/docfilter/MailReader.h"
#include "platform/docfilter/PdfReader.h"
#include "platform/docfilter/RtfReader.h"
#include "platform/docfilter/TextReader.h"

namespace docfilter {

uint32_t ReadDocument(std::string_view bytes, const FileType& type, const ReadOptions& options,
                      int depth, FilterDocument& document)
{
    document.typeName = type.name;
    document.formatId = type.formatId;
    switch (type.kind) {
    case FileKind::PlainText: {
        std::u32string text;
        if (!DecodeText(bytes, options.charset, text))
            return VT_ERR_BAD_PARAMETER;
        SplitParagraphs(text, document);
        return VT_OK;
    }
    case FileKind::Html:
        return ReadHtml(bytes, document);
    case FileKind::Rtf:
        return ReadRtf(bytes, document);
    case FileKind::Pdf:
        return ReadPdf(bytes, document);
    case FileKind::Mail: {
        // Captures options by reference, so this callback must not be kept beyond the current
        // call.
        NestedReader nested = [&options](std::string_view inner, std::string_view name,
                                         FilterDocument& out, int level) -> uint32_t {
            // Stops mail nested within mail from recursing without end.
            if (level > kMaxMailDepth)
                return VT_ERR_UNSUPPORTED_FEATURE;
            // The type is judged from at most 4096 bytes plus the text after the last dot:
            // "a.tar.gz" gives "gz", a name without a dot an empty extension.
            size_t dot = name.rfind('.');
            FileType innerType = SniffFileType(
                inner.substr(0, 4096), dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
            // An attachment's text has no character set option of its own: it is detected.
            ReadOptions innerOptions = options;
            innerOptions.charset = 0;
            return ReadDocument(inner, innerType, innerOptions, level, out);
        };
        return ReadMail(bytes, options.localTime, depth, nested, document);
    }
    case FileKind::Office: {
        std::string pdf;
        uint32_t result = ConvertOfficeToPdf(bytes, type.extension, options.convertSeconds, pdf);
        if (result != VT_OK)
            return result;
        result = ReadPdf(pdf, document);
        // Set again after ReadPdf, so that the document carries the office type whatever the PDF
        // reader stored there.
        document.typeName = type.name;
        document.formatId = type.formatId;
        return result;
    }
    case FileKind::Unknown:
        break;
    }
    return VT_ERR_FILEOPEN_UNSUPPORTED;
}

}  // namespace docfilter
