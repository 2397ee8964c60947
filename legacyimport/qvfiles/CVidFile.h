#pragma once
// An older project's video synchronisation file (<transcript number>.vid): a line table (lines
// per entry, one byte each) and video records, each with its label, source, first line index
// and one sync value per line from there. Little-endian, read field by field. Every count is
// checked against what the file still holds, and the fixed texts end at their field's end, so a
// damaged or hostile file is refused rather than read past its end.
#include "platform/win/WinHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class CVidFile {
public:
    static constexpr size_t kSignatureBytes = 11;
    static constexpr size_t kLabelBytes = 80;
    static constexpr size_t kSourceBytes = 200;
    static constexpr uint32_t kVersion = 1;

    struct VID_REC {
        // As the file holds them: Windows-1252, up to the first zero or the field's end.
        std::string m_strLabel;
        std::string m_strSource;
        uint32_t m_nFirstLine = 0;
        uint32_t m_nCount = 0;
        long m_nValuesAt = 0;
        uint32_t m_nClosing = 0;
    };

    // Reads the header, the line table and every record; false for a file that cannot be
    // read, of another version, or whose counts reach past its end.
    bool Open(const std::string& path);

    uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_records.size()); }
    const std::string& GetLabel(uint32_t record) const { return m_records.at(record).m_strLabel; }
    const std::string& GetSource(uint32_t record) const { return m_records.at(record).m_strSource; }
    uint32_t GetFirstLine(uint32_t record) const { return m_records.at(record).m_nFirstLine; }
    uint32_t GetClosing(uint32_t record) const { return m_records.at(record).m_nClosing; }
    // The record's number of sync values; the next values read are that record's.
    uint32_t GetCount(uint32_t record);
    // False past the current record's values or at the end of the file.
    bool GetNextSyncValue(uint32_t& value);
    // The line table's entry (page) holding the flat line index, and the line within it.
    bool LineToPage(uint32_t index, uint32_t& page, uint32_t& line) const;

    uint32_t GetLineTableSize() const { return static_cast<uint32_t>(m_lineStarts.size()); }

private:
    bool ReadBytes(void* out, size_t count);
    bool ReadU32(uint32_t& value);
    // Bytes still to read.
    long Remaining() const;

    WinStdioFile m_file;
    long m_nSize = 0;
    long m_nAfterVersion = 0;
    std::vector<uint32_t> m_lineStarts;
    std::vector<VID_REC> m_records;
    uint32_t m_nValuesLeft = 0;
};
