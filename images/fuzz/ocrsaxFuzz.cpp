// An OCR file from outside streamed through the SAX reader, with and without a page filter (the
// first byte chooses the filter): a filtered read yields only pages of the filter.
#include "images/ocr/COCRDataSaxParser.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using fuzzsupport::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const std::string folder = fuzzsupport::ScratchFolder();
    const std::string path = folder + "/in.xml";
    fuzzsupport::WriteFile(path, data + 1, size - 1);
    OCRPageFilter filter;
    for (int bit = 0; bit < 8; ++bit)
        if (data[0] & (1 << bit))
            filter[static_cast<uint32_t>(bit)] = static_cast<uint32_t>(bit);

    auto all = std::make_shared<OCRPages>();
    COCRDataSaxParser::Process(path, all, nullptr);
    auto some = std::make_shared<OCRPages>();
    COCRDataSaxParser::Process(path, some, &filter);
    for (const auto& page : *some)
        Check(filter.count(page->m_nPageNum) == 1, "a page outside the filter was read");
    return 0;
}
