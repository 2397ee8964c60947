/*
 * Packs field values into index rows and moves whole files between memory and disk. Each row
 * function starts a fresh CIndexBytes, chains its fields in file order and returns the bytes, so a
 * table is built by appending row strings. Nothing is put between fields, so a row is exactly as
 * long as its field widths add up to. WriteIndexFolder relies on WriteIndexFile, whose exception
 * passes through to the caller.
 */
#include "wordindex/tests/support/IndexFileBuilder.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace witest {

CIndexBytes& CIndexBytes::Byte(uint8_t v)
{
    m_bytes.push_back(static_cast<char>(v));
    return *this;
}

CIndexBytes& CIndexBytes::U32(uint32_t v)
{
    // Shifting takes the lowest byte first whatever the host's byte order: 0x01020304 is stored as
    // 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        Byte(static_cast<uint8_t>((v >> shift) & 0xFF));
    return *this;
}

CIndexBytes& CIndexBytes::U16(uint16_t v)
{
    Byte(static_cast<uint8_t>(v & 0xFF));
    return Byte(static_cast<uint8_t>(v >> 8));
}

CIndexBytes& CIndexBytes::Text(const std::string& text)
{
    // A NUL inside the text is copied like any other byte, so a reader that stops at the first NUL
    // gets a shorter text.
    for (char c : text)
        Byte(static_cast<uint8_t>(c));
    return Byte(0);
}

// Str() refers into the temporary builder, so these functions must return by value; the copy is
// made before the temporary goes.
std::string LookTextRow(uint32_t wordId, uint32_t textOffset) { return CIndexBytes().U32(wordId).U32(textOffset).Str(); }
std::string FirstLastRow(uint32_t first, uint32_t last) { return CIndexBytes().U32(first).U32(last).Str(); }
std::string WordIndexRow(uint32_t docId, uint32_t position, uint32_t place, uint16_t page)
{
    // 4 + 4 + 4 + 2 = 14 bytes a row.
    return CIndexBytes().U32(docId).U32(position).U32(place).U16(page).Str();
}
std::string WordIndexRawRow(uint32_t wordId, uint32_t docId, uint32_t position, uint32_t place, uint16_t page)
{
    return CIndexBytes().U32(wordId).U32(docId).U32(position).U32(place).U16(page).Str();
}
std::string LookDocIdRow(uint32_t localId, uint16_t docType) { return CIndexBytes().U32(localId).U16(docType).Str(); }
std::string PageIndexRow(uint32_t linePoint) { return CIndexBytes().U32(linePoint).Str(); }
std::string SpeechIndexRow(uint32_t begin, uint32_t end, uint16_t flags)
{
    return CIndexBytes().U32(begin).U32(end).U16(flags).Str();
}
std::string VTPageIndexRow(uint32_t value, uint32_t key) { return CIndexBytes().U32(value).U32(key).Str(); }
std::string SortWordIndexRow(uint32_t sortValue, uint32_t localId, uint16_t docType)
{
    return CIndexBytes().U32(sortValue).U32(localId).U16(docType).Str();
}
std::string WordWheelRow(uint32_t wordId, uint32_t localId, uint32_t position, uint32_t place, uint16_t page)
{
    return CIndexBytes().U32(wordId).U32(localId).U32(position).U32(place).U16(page).Str();
}
std::string WordWheelRowEx(uint32_t wordId, uint32_t localId, uint32_t position, uint32_t place, uint32_t running,
                           uint16_t page)
{
    return CIndexBytes().U32(wordId).U32(localId).U32(position).U32(place).U32(running).U16(page).Str();
}
std::string ResultSetRow(uint32_t wordId, uint32_t localId, uint16_t docType, uint16_t page, uint32_t start,
                         uint32_t place, uint32_t rangeStart, uint32_t rangeEnd)
{
    // 32 bytes: two 4-byte fields, two 2-byte fields, then five 4-byte fields, the last of which
    // is fixed at zero.
    return CIndexBytes()
        .U32(wordId)
        .U32(localId)
        .U16(docType)
        .U16(page)
        .U32(start)
        .U32(place)
        .U32(rangeStart)
        .U32(rangeEnd)
        .U32(0)
        .Str();
}

void WriteIndexFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // stream state tested next.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadIndexFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names are appended to the folder as they stand, hence the closing slash.
void WriteIndexFolder(const std::string& folder, const std::map<std::string, std::string>& files)
{
    ::mkdir(folder.c_str(), 0777);
    static const char* const kNewFolderFiles[] = {
        "login.mtx",    "build.mtx",    "text.idx",     "para.idx",     "page.idx",     "vtpage.idx",   "lookword.idx",
        "looktext.idx", "lookpara.idx", "lookpage.idx", "vtlkpage.idx", "lookdoc.idx", "lookvtim.idx",
    };
    // Listed files the map lacks are truncated to empty even when the folder already holds them.
    for (const char* name : kNewFolderFiles)
        if (!files.count(name))
            WriteIndexFile(folder + name, "");
    for (const auto& [name, bytes] : files)
        WriteIndexFile(folder + name, bytes);
}

} // namespace witest
