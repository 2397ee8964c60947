#pragma once
// One paragraph of a document's word information: the text position of its first character, its
// text (Windows-1252, one byte a position, possibly holding the filler 0x06) and the CRC-32 of
// its text once ComputeHash has set it.
#include <cstdint>
#include <string>
#include <vector>

struct ParagraphData {
    // Texts shorter than this compare by their characters, longer ones by their CRC-32.
    static constexpr size_t kHashedLength = 40;

    ParagraphData() = default;
    ParagraphData(int32_t start, std::string text) : m_nStart(start), m_strText(std::move(text)) {}

    // Texts when either is shorter than 40 characters, else the hashes; the start never counts.
    bool operator==(const ParagraphData& other) const;
    // Sets the hash to the standard CRC-32 of the text when it has at least 40 characters.
    void ComputeHash();

    int32_t m_nStart = 0;
    std::string m_strText;
    uint32_t m_dwHash = 0;
};

using ParagraphList = std::vector<ParagraphData>;
