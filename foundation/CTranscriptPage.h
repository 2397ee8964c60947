#pragma once
// One transcript page as the import packs it for the page file.
#include "foundation/CNumberedLine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace QVFC {

class CTranscriptPage {
public:
    // Copies the texts; owns the chain of lines from the first one.
    CTranscriptPage(int pageNumber, uint32_t pageValue, CNumberedLine* firstLine, const char* firstText,
                    const char* secondText, uint32_t secondValue);
    CTranscriptPage(const CTranscriptPage&) = delete;
    CTranscriptPage& operator=(const CTranscriptPage&) = delete;

    // The packed page record: line count, the line records, the two page texts with 2-byte
    // lengths, the page value, one 2-byte attribute per line. Null (size 0) when memory runs
    // out or a field does not fit its width.
    unsigned char* Pack(uint32_t* size) const;
    static void FreePacked(unsigned char* record);

    int Index() const { return m_index; }
    int PageNumber() const { return m_pageNumber; }
    uint32_t PageValue() const { return m_pageValue; }
    uint32_t SecondValue() const { return m_secondValue; }
    CNumberedLine* FirstLine() const { return m_firstLine.get(); }

private:
    int m_index = -1;
    int m_pageNumber;
    uint32_t m_pageValue;
    uint32_t m_secondValue = 0;
    std::unique_ptr<CNumberedLine> m_firstLine;
    std::optional<std::string> m_firstText;
    std::optional<std::string> m_secondText;
};

} // namespace QVFC
