#pragma once
// The page model of OCR text: pages of items (words, punctuation marks, line breaks) with their
// boxes in image pixels, and the page filter of a streamed read.
#include "platform/win/Utf8.h"
#include "platform/win/WinPlacement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One page item. Text is UTF-8, as all narrow text here.
struct SOCRObject {
    enum { eNone = 0, eWord = 1, ePunc = 2, eCR = 3 };
    int32_t m_nType = eNone;
    std::string m_strText;
    RECT m_rect {};

    void Clear() { *this = SOCRObject(); }
    const std::string& GetText() const { return m_strText; }
    void SetText(const std::string& text) { m_strText = text; }
    void SetText(const std::u16string& text)
    {
        m_strText.clear();
        if (!text.empty())
            Utf16LeToUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), m_strText);
    }
};

struct SOCRPage {
    uint16_t m_nPageNum = 0;
    std::vector<std::shared_ptr<SOCRObject>> m_objects;
};

using OCRPages = std::vector<std::shared_ptr<SOCRPage>>;
// Page numbers wanted by a streamed read; only the keys count.
using OCRPageFilter = std::map<uint32_t, uint32_t>;

