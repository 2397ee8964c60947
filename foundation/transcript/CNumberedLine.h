#pragma once
// One numbered line of a transcript page: its printed number, its kind, its text (each 0x0A
// byte starts a further physical line of the same numbered line) and its margin note. Lines of
// a page form a singly linked list; each line owns the next.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CSimpleFileWrapper;

namespace QVFC {

class CNumberedLine {
public:
    enum Kind : int32_t {
        kindBlank = 1,
        kindQuestion = 0x1002,
        kindAnswer = 0x1004,
        kindSpeaker = 0x2008,
        kindCarried = 0x4000,
    };

    CNumberedLine() = default;
    // Copies the texts. A previous line, when given, takes this line as its next one and owns
    // it from then on (a line that already had a next one gives it up).
    CNumberedLine(int number, const char* text, const char* extra, CNumberedLine* previous);
    CNumberedLine(const CNumberedLine&) = delete;
    CNumberedLine& operator=(const CNumberedLine&) = delete;
    virtual ~CNumberedLine();

    // A line from a stored line record of at most `available` bytes (number, one byte not
    // interpreted, int16 text length, text, uint8 note length, note). Null when the record does
    // not fit in those bytes. Gives the record's length and the physical lines of its text.
    static CNumberedLine* FromRecord(const unsigned char* record, uint32_t available, CNumberedLine* previous,
                                     uint32_t* recordLength, int* physicalLines);

    // The stored record: uint8 number and a zero byte, int16 text length, the text, uint8 note
    // length, the note. Null (size 0) when memory runs out or a field does not fit its width.
    unsigned char* Pack(uint32_t* size) const;
    static void FreePacked(unsigned char* record);
    // The record's size, or 0 when a field does not fit.
    uint32_t PackedSize() const;
    // Writes the record at p (PackedSize bytes).
    void PackInto(unsigned char* p) const;

    virtual CNumberedLine* GetNext() const { return m_next.get(); }
    const char* GetNote() const { return m_extra ? m_extra->c_str() : nullptr; }
    const char* GetText() const { return m_text.c_str(); }
    int GetLineNumber() const { return m_number; }
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind | 1; }
    // The kind by the text, given the previous line's kind.
    int32_t Classify(int32_t previousKind) const;
    // Length of the longest physical line.
    int GetMaxSegmentLength() const;
    // Length of an upper-case speaker name and its colon at the start offset, 0 when none.
    int GetSpeakerPrefixLength(int start) const;
    // The line as plain text (export).
    bool WriteText(CSimpleFileWrapper& writer, bool notesOn, bool notesLeft, bool doubleSpacing, int leftMargin,
                   int gap, bool numbered) const;

    // The forms the page writer uses.
    int Number() const { return m_number; }
    uint16_t Attribute() const { return static_cast<uint16_t>(m_kind); }
    void SetAttribute(uint16_t attribute) { m_kind = attribute; }
    const std::string& Text() const { return m_text; }
    const std::optional<std::string>& Extra() const { return m_extra; }
    CNumberedLine* Next() const { return m_next.get(); }

private:
    int m_number = 0;
    int32_t m_kind = 0;
    std::string m_text;
    std::optional<std::string> m_extra;
    std::unique_ptr<CNumberedLine> m_next;
};

} // namespace QVFC
