#pragma once
// Numbering files of legacy version 8 to 10 transcripts: beside "name.txt" lies "name.lpx" (a
// binary index) or "name.lpn" (text) giving, for the text's pages and lines counted in order,
// the printed page number and line number.
//
// ".lpx": a 268-byte header starting with the version text "1.0", then 52-byte records (kind
// byte 0 line or 1 page, three bytes unused, int32 little-endian index, the number as decimal
// text in 40 bytes NUL-terminated, four bytes unused) until fewer than 52 bytes remain.
// ".lpn": lines "P<index>=<page number>" and "L<index>=<line number>[,text]".
#include "foundation/text/LRefCount.h"
#include "foundation/text/LString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SLPXRecord {
    uint8_t kind = 0; // 0 line, 1 page
    int32_t index = 0;
    std::string number;
};

class LLPXFile : public QVFC::LRefCount {
public:
    static constexpr size_t kHeaderSize = 268;
    static constexpr size_t kRecordSize = 52;

    explicit LLPXFile(const char* path) : m_path(path ? path : "") {}

    // Parses the file when it changed since the last parse and copies its records; throws
    // LFileException when the file is missing, unreadable or not of version "1.0".
    void GetEntries(std::vector<SLPXRecord>& records);

private:
    void _Parse();

    QVFC::LString m_path;
    std::vector<SLPXRecord> m_records;
    int64_t m_mtime = 0;
    int64_t m_size = -1;
    bool m_parsed = false;
};

// Receives the numbers of a numbering file, keyed by page or line index.
class INumberingTarget {
public:
    virtual ~INumberingTarget() = default;
    virtual void SetPageNumber(int32_t index, int32_t number) = 0;
    virtual void SetLineNumber(int32_t index, int32_t number) = 0;
    // A page whose first line was numbered 0 was renumbered from 1; page is the number of the
    // page record that followed.
    virtual void ReportTxHasAdjustedLineNumbers(int32_t page) = 0;
};

// The page and line numbers of a legacy transcript. Keyed by index, so a far index costs one
// entry and not a table up to it.
class CNumberingMaps : public INumberingTarget {
public:
    explicit CNumberingMaps(std::string transcriptName = {}) : m_name(std::move(transcriptName)) {}

    void SetPageNumber(int32_t index, int32_t number) override { m_pages[index] = number; }
    void SetLineNumber(int32_t index, int32_t number) override { m_lines[index] = number; }
    // Logs "TRANSCRIPT PAGE NUMBER CHANGE: ..." at error level.
    void ReportTxHasAdjustedLineNumbers(int32_t page) override;

    // 0 when the index has no entry.
    int32_t PageNumber(int32_t index) const;
    int32_t LineNumber(int32_t index) const;
    const std::map<int32_t, int32_t>& Pages() const { return m_pages; }
    const std::map<int32_t, int32_t>& Lines() const { return m_lines; }
    std::map<int32_t, int32_t>& Lines() { return m_lines; }

private:
    std::string m_name;
    std::map<int32_t, int32_t> m_pages;
    std::map<int32_t, int32_t> m_lines;
};

// Read one numbering file into the target; false when the ".lpx" is missing or unreadable (the
// caller then tries the ".lpn"), or the ".lpn" cannot be opened.
bool LoadLPX(const char* path, INumberingTarget& target);
bool LoadLPN(const char* path, INumberingTarget& target);
