#include "platform/docfilter/PdfReader.h"

#include <algorithm>
#include <cstring>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/ParagraphBuilder.h"
#include "platform/pdf/PdfDocument.h"

namespace docfilter {

namespace {

size_t ReadBlock(void* parameter, uint64_t position, uint8_t* buffer, size_t size)
{
    auto* bytes = static_cast<std::string_view*>(parameter);
    if (position >= bytes->size())
        return 0;
    size_t n = std::min<size_t>(size, bytes->size() - position);
    std::memcpy(buffer, bytes->data() + position, n);
    return n;
}

}  // namespace

uint32_t ReadPdf(std::string_view bytes, FilterDocument& document)
{
    pdf::PdfLoadFailure failure = pdf::PdfLoadFailure::None;
    std::unique_ptr<pdf::CPdfDocument> pdfDocument =
        pdf::CPdfDocument::Load(bytes.size(), ReadBlock, &bytes, &failure);
    if (!pdfDocument) {
        switch (failure) {
        case pdf::PdfLoadFailure::Encrypted: return VT_ERR_PROTECTED;
        case pdf::PdfLoadFailure::TooLarge: return VT_ERR_ALLOC;
        default: return VT_ERR_DAMAGED;
        }
    }
    int pages = pdfDocument->PageCount();
    if (pages <= 0)
        return VT_ERR_EMPTY;
    if (pages > kMaxPdfPages)
        return VT_ERR_ALLOC;
    ParagraphBuilder out(document);
    for (int index = 0; index < pages; ++index) {
        document.pageStarts.push_back(document.paragraphs.size());
        std::unique_ptr<pdf::CPdfPage> page = pdfDocument->LoadPage(index);
        if (!page)
            return VT_ERR_DAMAGED;
        std::vector<std::string> lines = page->TextLines();
        for (const std::string& line : lines) {
            out.AddUtf8(line);
            out.Break(true);
        }
        if (lines.empty())
            out.Break(true);
    }
    return VT_OK;
}

}  // namespace docfilter
