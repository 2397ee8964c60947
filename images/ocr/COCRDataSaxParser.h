#pragma once
// Streams an OCR XML file into a page list: pages and their words, punctuation marks and line
// breaks as the elements pass, optionally only the pages of a filter, stopping right after the
// last filtered page has been read.
#include "images/ocr/OCRPages.h"
#include "platform/msxml/SaxReader.h"

#include <memory>
#include <string>

class COCRDataSaxParser : public ISAXContentHandler {
public:
    // Reads the file into the pages (appending; what was read before a failure stays). True when
    // the file was read to its end or up to the last filtered page.
    static bool Process(const std::string& path, const std::shared_ptr<OCRPages>& pages, const OCRPageFilter* filter);

    COCRDataSaxParser(std::shared_ptr<OCRPages> pages, const OCRPageFilter* filter);

    HRESULT startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                         const ISAXAttributes& attributes) override;
    HRESULT endElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
    HRESULT characters(const char* text, int length) override;

    bool StartPage(const ISAXAttributes& attributes);
    void EndPage();
    bool ProcessPageItem(std::string_view name, const ISAXAttributes& attributes);

    // Why the parse failed inside the handler (a missing attribute), empty otherwise.
    const std::string& Failure() const { return m_strFailure; }

private:
    enum { eOutside = 0, eInPage = 1, eInItem = 2, eDone = 3 };

    std::shared_ptr<OCRPages> m_pPages;
    std::shared_ptr<SOCRPage> m_pCurrentPage;
    std::shared_ptr<SOCRObject> m_pCurrentItem;
    const OCRPageFilter* m_pPageFilter;
    int32_t m_nLastPage;
    int32_t m_nState = eOutside;
    std::string m_strFailure;
};
