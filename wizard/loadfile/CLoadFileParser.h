#pragma once
// Splits a load file into rows of field texts by a description's marker values: the first
// character of the field delimiter, of the text qualifier (none when empty) and the first one or
// two of the row delimiter. The file is read in 2,048-byte blocks and never more than one row is
// held. Fields, row delimiters and line breaks inside a qualified section are data; a doubled
// qualifier there stands for one. For every format but "Custom" the qualifiers are removed; a
// Custom file's fields keep them for the content processor.
//
// A file is read as UTF-8 when it begins with a UTF-8 byte-order mark (which is no part of the
// first field) or when its first blocks hold characters above 127 and are well-formed UTF-8;
// otherwise it is Windows-1252. A marker character above 127 is matched in the file's encoding,
// and the fields are handed back in UTF-8 either way. A "\r\n" row delimiter also ends a row at
// a lone LF, as files written on Linux have them.
#include "wizard/loadfile/LoadFileHandle.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class CLoadFileParser {
public:
    static constexpr size_t kBlockSize = 2048;

    CLoadFileParser() = default;
    virtual ~CLoadFileParser() = default;
    CLoadFileParser(const CLoadFileParser&) = delete;
    CLoadFileParser& operator=(const CLoadFileParser&) = delete;

    // Opens the file; on failure shows "Unable to open Load File %s. CFile cause %d" and
    // empties the path.
    bool Open(const std::string& path);
    void Close() { m_file.Close(); }
    // Marker values (not display texts) and the format's name; reads from the file's start.
    void Start(const std::string& fieldDelim, const std::string& subfieldDelim, const std::string& textQual,
               const std::string& rowDelim, const std::string& formatName);
    // The next row's fields and its number (the first row is 1), or -1 at the end of the file.
    // An empty line is a row without fields; a field delimiter right before the row's end
    // leaves no empty last field.
    int ReadRow(std::vector<std::string>& fields);
    // Trims blanks and tabs at both ends, and inside a pair of double quotes that encloses the
    // text (the content processor removes exactly one such pair from every value).
    void CleanField(std::string& text) const;

    int GetRowNumber() const { return m_nRow; }
    const std::string& GetPath() const { return m_strPath; }
    bool HasByteOrderMark() const { return m_bUtf8Mark; }
    // Whether the file is read as UTF-8 (else as Windows-1252).
    bool ReadsUtf8() const { return m_bUtf8; }

private:
    // At least count bytes unread in the buffer, reading blocks as needed; false at the end.
    bool Available(size_t count);
    // Consumes the token, and then next, when the unread bytes (one at least) begin with both.
    bool Match(const std::string& token, const std::string& next = std::string());
    // The fields' next string, emptied; count is the number in use.
    static std::string& NextField(std::vector<std::string>& fields, size_t& count);
    std::string MarkerBytes(const std::string& value, size_t characters) const;
    // Whether the file's first bytes tell UTF-8: characters above 127, well-formed (whole: the
    // bytes are all the file holds).
    static bool LooksLikeUtf8(std::string_view start, bool whole);
    // A finished field in UTF-8 (read as Windows-1252 unless the file reads as UTF-8).
    void ToUtf8(std::string& field) const;
    // CleanField; a field whose qualifiers were removed and that begins with a double quote is
    // then enclosed in one pair, so that the processor's removal gives its literal quotes back.
    void CleanParsed(std::string& text, bool qualifiersRemoved) const;
    bool KeepsQualifiers() const { return m_strFormat == "Custom"; }

    int m_nRow = 0;
    LoadFileHandle m_file;
    std::string m_strPath;
    std::vector<char> m_buffer;
    size_t m_nPos = 0;
    bool m_bEnd = false;
    std::string m_strFormat;
    std::string m_strFieldDelim;
    std::string m_strSubfieldDelim;
    std::string m_strTextQual;
    std::string m_strRowDelim;
    bool m_bUtf8Mark = false;
    bool m_bUtf8 = false;
    // The byte forms matched: the field delimiter, the qualifier, the row delimiter's two parts.
    std::string m_d, m_q, m_r1, m_r2;
    bool m_bLoneLf = false;
    // The first bytes of the markers (and the zero byte, which is dropped).
    std::array<bool, 256> m_special{};
};

inline bool CLoadFileParser::Match(const std::string& token, const std::string& next)
{
    // The byte at hand settles most calls: it is the first of no token, or of a one-byte one.
    if (token.empty() || (m_nPos >= m_buffer.size() && !Available(1)) || m_buffer[m_nPos] != token[0])
        return false;
    const size_t size = token.size() + next.size();
    if (size > 1) {
        if (!Available(size))
            return false;
        const char* at = m_buffer.data() + m_nPos;
        if (std::memcmp(at + 1, token.data() + 1, token.size() - 1) != 0 ||
            std::memcmp(at + token.size(), next.data(), next.size()) != 0)
            return false;
    }
    m_nPos += size;
    return true;
}
