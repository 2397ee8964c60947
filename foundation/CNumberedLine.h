#pragma once
// One numbered line of a transcript page as the import hands it to the page writer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace QVFC {

class CNumberedLine {
public:
    // Copies the texts. A previous line, when given, takes this line as its next one and owns
    // it from then on (a line that already had a next one gives it up).
    CNumberedLine(int number, const char* text, const char* extra, CNumberedLine* previous);
    CNumberedLine(const CNumberedLine&) = delete;
    CNumberedLine& operator=(const CNumberedLine&) = delete;

    // The packed record: 2 bytes number, 2 bytes text length, the text, 1 byte extra length,
    // the extra text. Null (size 0) when memory runs out or a field does not fit its width.
    unsigned char* Pack(uint32_t* size) const;
    static void FreePacked(unsigned char* record);
    // The record's size, or 0 when a field does not fit.
    uint32_t PackedSize() const;
    // Writes the record at p (PackedSize bytes).
    void PackInto(unsigned char* p) const;

    int Number() const { return m_number; }
    uint16_t Attribute() const { return m_attribute; }
    void SetAttribute(uint16_t attribute) { m_attribute = attribute; }
    const std::string& Text() const { return m_text; }
    const std::optional<std::string>& Extra() const { return m_extra; }
    CNumberedLine* Next() const { return m_next.get(); }

private:
    int m_number;
    uint16_t m_attribute = 0;
    std::string m_text;
    std::optional<std::string> m_extra;
    std::unique_ptr<CNumberedLine> m_next;
};

} // namespace QVFC
