#pragma once
// Writes word-index files byte by byte from their layouts, without the engine's row code, so
// that the engine's reading and writing are checked against an independent writer and a fault
// shared by both sides shows.
#include <cstdint>
#include <map>
#include <string>

namespace witest {

// Little-endian fields appended one byte at a time.
class CIndexBytes {
public:
    CIndexBytes& U32(uint32_t v);
    CIndexBytes& U16(uint16_t v);
    // The text and its closing NUL byte.
    CIndexBytes& Text(const std::string& text);
    CIndexBytes& Byte(uint8_t v);
    const std::string& Str() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

// One row of each layout, field by field in file order.
std::string LookTextRow(uint32_t wordId, uint32_t textOffset);
std::string FirstLastRow(uint32_t first, uint32_t last); // lookword, lookpage, lookpara, vtlkpage
std::string WordIndexRow(uint32_t docId, uint32_t position, uint32_t place, uint16_t page);
std::string WordIndexRawRow(uint32_t wordId, uint32_t docId, uint32_t position, uint32_t place, uint16_t page);
std::string LookDocIdRow(uint32_t localId, uint16_t docType);
std::string PageIndexRow(uint32_t linePoint);
std::string SpeechIndexRow(uint32_t begin, uint32_t end, uint16_t flags);
std::string VTPageIndexRow(uint32_t value, uint32_t key);
std::string SortWordIndexRow(uint32_t sortValue, uint32_t localId, uint16_t docType);
std::string WordWheelRow(uint32_t wordId, uint32_t localId, uint32_t position, uint32_t place, uint16_t page);
std::string WordWheelRowEx(uint32_t wordId, uint32_t localId, uint32_t position, uint32_t place, uint32_t running,
                           uint16_t page);
std::string ResultSetRow(uint32_t wordId, uint32_t localId, uint16_t docType, uint16_t page, uint32_t start,
                         uint32_t place, uint32_t rangeStart, uint32_t rangeEnd);

// Writes the bytes as the whole file; throws when the file cannot be written.
void WriteIndexFile(const std::string& path, const std::string& bytes);
std::string ReadIndexFile(const std::string& path);

// An index folder (ending in '/', made when missing) holding the thirteen files of a new folder,
// empty unless the map gives their bytes, and any further files the map names.
void WriteIndexFolder(const std::string& folder, const std::map<std::string, std::string>& files = {});

} // namespace witest
