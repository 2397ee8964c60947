#pragma once
// One transcript page: its numbered lines, header and footer texts and page flags (bit 0 no
// printed page number, bit 1 no printed line numbers). Made from values by the import, or
// from a decoded page body by the reader, which caches pages and counts their references.
#include "foundation/transcript/CNumberedLine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CSimpleFileWrapper;

namespace QVFC {

class CTranscriptPage {
public:
    enum Flags : int32_t { flagNoPageNumber = 1, flagNoLineNumbers = 2 };
    // Page number positions of WriteText.
    enum NumberPosition { numberTopLeft = 0, numberTopRight = 1, numberBottomLeft = 2, numberBottomRight = 3 };

    struct TextOptions {
        bool zeroPadded = false;
        int digits = 0;
        int numberPosition = -1;
        bool notesOn = false;
        bool notesLeft = false;
        bool doubleSpacing = false;
        bool formFeed = false;
        int leftMargin = 0;
        int gap = 0;
        bool numberEveryPage = false;
        bool headersOn = false;
    };

    CTranscriptPage() = default;
    // Copies the texts; owns the chain of lines from the first one. The physical line count is
    // kept only when it is not 0.
    CTranscriptPage(int pageNumber, uint32_t pageFlags, CNumberedLine* firstLine, const char* header,
                    const char* footer, uint32_t physicalLineCount);
    CTranscriptPage(const CTranscriptPage&) = delete;
    CTranscriptPage& operator=(const CTranscriptPage&) = delete;
    virtual ~CTranscriptPage();

    // A page from a decoded body of `size` bytes, with one reference; null when the body is
    // damaged (a record or text runs past its end). kindsStored tells whether the body carried
    // the line kinds.
    static CTranscriptPage* FromBody(const unsigned char* body, uint32_t size, int pageIndex, int32_t printedNumber,
                                     CTranscriptPage* nextInBucket, bool* kindsStored);

    // The stored body: int16 line count and the line records, int16 header length and the
    // header, int16 footer length and the footer, int32 page flags, one int16 kind per line.
    // Null (size 0) when memory runs out or a field does not fit its width.
    unsigned char* Pack(uint32_t* size) const;
    static void FreePacked(unsigned char* record);

    virtual int32_t GetFlags() const { return static_cast<int32_t>(m_pageValue); }
    virtual CNumberedLine* GetFirstLine() const { return m_firstLine.get(); }
    // The physical line's text without its 0x0A (at most size - 1 bytes), its offset in the
    // numbered line's text, the line's number and kind. False, an empty text and offset 0 when
    // the page has no such physical line or its numbered line is empty.
    virtual bool GetPhysicalLine(int physicalIndex, char* destination, int size, int* offset, int* lineNumber,
                                 int32_t* kind) const;
    // The physical line at which the numbered line's column lies and the offset of the last
    // 0x0A before the column; a number not on the page gives the page's physical line count.
    virtual bool FindPhysicalLine(int lineNumber, int column, int* index, int* lastBreak) const;
    virtual int GetMaxLineWidth() const;
    virtual int GetMaxNoteLength();
    virtual bool WriteText(CSimpleFileWrapper& writer, const TextOptions& options) const;
    virtual CTranscriptPage* GetNextInBucket() const { return m_nextInBucket; }

    void SetNextInBucket(CTranscriptPage* next) { m_nextInBucket = next; }
    int GetPageIndex() const { return m_index; }
    int32_t GetPageNumber() const { return m_pageNumber; }
    int GetPhysicalLineCount() const { return static_cast<int>(m_secondValue); }
    int GetNotedLineCount() const { return m_notedLines; }
    const std::string& GetLongestNote() const { return m_longestNote; }
    const char* GetHeader() const { return m_firstText ? m_firstText->c_str() : ""; }
    const char* GetFooter() const { return m_secondText ? m_secondText->c_str() : ""; }
    int GetRefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    void Release()
    {
        if (m_refCount > 0)
            --m_refCount;
    }

    // The forms the page writer uses.
    int Index() const { return m_index; }
    int PageNumber() const { return m_pageNumber; }
    uint32_t PageValue() const { return m_pageValue; }
    uint32_t SecondValue() const { return m_secondValue; }
    CNumberedLine* FirstLine() const { return m_firstLine.get(); }

private:
    CTranscriptPage* m_nextInBucket = nullptr;
    int m_refCount = 1;
    int m_index = -1;
    int m_pageNumber = 0;
    uint32_t m_pageValue = 0;   // page flags
    uint32_t m_secondValue = 0; // physical line count
    int m_notedLines = 0;
    std::string m_longestNote;
    std::unique_ptr<CNumberedLine> m_firstLine;
    std::optional<std::string> m_firstText;  // header
    std::optional<std::string> m_secondText; // footer
};

} // namespace QVFC
