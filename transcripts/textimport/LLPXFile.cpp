/*
 * Feeds the printed page and line numbers of a legacy numbering file to an INumberingTarget.
 * LoadLPX gets its records from LLPXFile, which parses the binary file and keeps the result until
 * the file's time or size changes; LoadLPN reads its text lines directly. Both pass the entries in
 * file order through a NumberingWalk, and that order matters because the walk remembers how the
 * current page began. An LFileException from the parser is logged in LoadLPX and turned into
 * false.
 */
#include "transcripts/textimport/LLPXFile.h"
#include "fileutil/files/XFile.h"
#include "foundation/text/LException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using QVFC::LFileException;
using QVFC::LString;

namespace {
// A numbering file read as a stream; anything but a regular file (a FIFO would hold the open
// until a writer came) is taken as absent, with errno EINVAL.
FILE* OpenRegular(const char* path, const char* mode)
{
    if (!path)
        return nullptr;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    const int status = ::fcntl(fd, F_GETFL);
    // The type is checked on the open descriptor, so the file checked is the file read. O_NONBLOCK
    // served the open alone and is cleared before the stream is made.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return nullptr;
    }
    FILE* file = ::fdopen(fd, mode);
    // On success the stream owns the descriptor and fclose closes it; without a stream it has to
    // be closed here.
    if (!file)
        ::close(fd);
    return file;
}

std::string Format(const char* format, const char* a, const char* b = "")
{
    char text[1024];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The leading decimal integer of a text (blanks first skipped), held to 32 bits; 0 when none.
int32_t TextToInt(const char* text)
{
    // strtoll stops at its own limits on overflow, so "4294967296" ends as 2147483647 and does not
    // wrap to 0.
    long long v = std::strtoll(text, nullptr, 10);
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t ReadInt32(const unsigned char* p)
{
    // Put together byte by byte, so the result depends on neither the host's byte order nor the
    // alignment of p.
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                 static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(v);
}

// The numbering rules shared by both files: a page whose first line is numbered 0 is counted
// from 1, its other lines raised by one, and the following page record reported.
class NumberingWalk {
public:
    explicit NumberingWalk(INumberingTarget& target) : m_target(target) {}

    void Page(int32_t index, int32_t number)
    {
        // m_adjust still describes the page that just ended, so the report has to come before the
        // flags are reset for the new one. An adjusted page with no page record after it is not
        // reported.
        m_target.SetPageNumber(index, number);
        if (m_adjust)
            m_target.ReportTxHasAdjustedLineNumbers(number);
        m_firstLineOfPage = true;
        m_adjust = false;
    }

    // Lines numbered 0, 1, 2 on one page become 1, 2, 3, while a page starting 1, 2, 0 is passed
    // on unchanged. A negative index returns before the flags are touched, so it does not count as
    // the page's first line. Lines ahead of the first page record are treated as a page of their
    // own.
    void Line(int32_t index, int32_t number)
    {
        if (index < 0)
            return;
        if (m_firstLineOfPage && number == 0) {
            m_adjust = true;
            m_target.SetLineNumber(index, 1);
        } else if (number == 0) {
            m_target.SetLineNumber(index, 0);
        } else {
            m_target.SetLineNumber(index, m_adjust && number < std::numeric_limits<int32_t>::max() ? number + 1 : number);
        }
        m_firstLineOfPage = false;
    }

private:
    INumberingTarget& m_target;
    bool m_firstLineOfPage = true;
    bool m_adjust = false;
};

// A decimal index: optional minus and digits, nothing else.
bool ParseIndex(const std::string& text, int32_t& index)
{
    if (text.empty())
        return false;
    // A lone "-" is refused, and so are "+3" and " 3", which TextToInt would accept.
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    index = TextToInt(text.c_str());
    return true;
}
} // namespace

void LLPXFile::GetEntries(std::vector<SLPXRecord>& records)
{
    _Parse();
    records = m_records;
}

void LLPXFile::_Parse()
{
    if (CXLogEnabled(CXLOG_INFO))
        CXLogPPInfo(("Parsing: " + std::string(m_path.c_str())).c_str());
    XFileStatus status;
    // Tried before the cached records are considered, so a file deleted since the last parse
    // throws even though its records are still held.
    FILE* probe = OpenRegular(m_path.c_str(), "rb");
    if (!probe)
        throw LFileException(LString(Format("%s does not exist", m_path.c_str()).c_str()));
    std::fclose(probe);
    XFile::GetStatus(m_path.c_str(), status);
    if (m_parsed && status.m_mtime == m_mtime && static_cast<int64_t>(status.m_size) == m_size)
        return;

    m_records.clear();
    // Cleared before reading: if a throw follows, the next call parses again and does not take the
    // emptied list for a finished one.
    m_parsed = false;
    FILE* f = OpenRegular(m_path.c_str(), "rb");
    if (!f)
        throw LFileException(
            LString(Format("Unable to open %s for reading: %s", m_path.c_str(), std::strerror(errno)).c_str()));
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // must be asked before fclose.
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError)
        throw LFileException(LString(Format("Error parsing LPX index file %s", m_path.c_str()).c_str()));

    if (bytes.size() >= 3 && bytes.compare(0, 3, "1.0") != 0)
        throw LFileException("Incorrect LPX file format");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // A file of 372 bytes gives two records, at 268 and 320; one of 371 bytes gives the first and
    // the incomplete rest is ignored.
    for (size_t at = kHeaderSize; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        SLPXRecord r;
        r.kind = data[at];
        r.index = ReadInt32(data + at + 4);
        const char* number = bytes.data() + at + 8;
        // The text may fill its 40 bytes with no NUL, so the length is bounded by the field.
        r.number.assign(number, strnlen(number, 40));
        m_records.push_back(std::move(r));
    }
    m_mtime = status.m_mtime;
    m_size = static_cast<int64_t>(status.m_size);
    m_parsed = true;
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebug(__PRETTY_FUNCTION__);
}

void CNumberingMaps::ReportTxHasAdjustedLineNumbers(int32_t page)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPPErrorF("TRANSCRIPT PAGE NUMBER CHANGE: In \"%s\", on page # %d the line numbers were incremented by one.",
                      m_name.c_str(), page);
}

int32_t CNumberingMaps::PageNumber(int32_t index) const
{
    auto it = m_pages.find(index);
    return it == m_pages.end() ? 0 : it->second;
}

int32_t CNumberingMaps::LineNumber(int32_t index) const
{
    auto it = m_lines.find(index);
    return it == m_lines.end() ? 0 : it->second;
}

bool LoadLPX(const char* path, INumberingTarget& target)
{
    FILE* probe = OpenRegular(path, "rb");
    if (!probe) {
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("Can't find an .lpx file '%s'", path ? path : "");
        return false;
    }
    std::fclose(probe);
    // The whole file is parsed before the first record reaches the target, so a failed parse
    // leaves the target as it was for the caller's next attempt.
    std::vector<SLPXRecord> records;
    try {
        LLPXFile file(path);
        file.GetEntries(records);
    } catch (const LFileException& e) {
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("Failed to open the .lpx file '%s': %s", path, e.Message().c_str());
        return false;
    }
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebug("Succeeded in opening the .lpx file");
    NumberingWalk walk(target);
    // Records of a kind other than 0 or 1 are passed over.
    for (const auto& r : records) {
        if (r.kind == 1)
            walk.Page(r.index, TextToInt(r.number.c_str()));
        else if (r.kind == 0)
            walk.Line(r.index, TextToInt(r.number.c_str()));
    }
    return true;
}

bool LoadLPN(const char* path, INumberingTarget& target)
{
    FILE* f = OpenRegular(path, "r");
    if (!f)
        return false;
    NumberingWalk walk(target);
    char line[128];
    // A line over 127 characters comes in pieces, each taken as a line of its own.
    while (std::fgets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        bool ended = n > 0 && line[n - 1] == '\n';
        if (!ended && std::feof(f))
            break; // the last line without a line end is not taken
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = 0;
        const char* eq = std::strchr(line, '=');
        // The letter test also rules out a line beginning with '=', so eq lies at least one
        // character past the start and the index range below cannot be reversed.
        if (!eq || (line[0] != 'P' && line[0] != 'L'))
            continue;
        int32_t index = 0;
        if (!ParseIndex(std::string(static_cast<const char*>(line) + 1, eq), index))
            continue;
        const char* value = eq + 1;
        if (line[0] == 'P') {
            while (*value == ' ')
                ++value;
            walk.Page(index, TextToInt(std::string(value, strnlen(value, 20)).c_str()));
        } else {
            // "L3=12,text" gives 12 and "L3=1234567" gives 12345, as at most five characters are
            // read, leading blanks included. Without digits the number is 0.
            const char* comma = std::strchr(value, ',');
            size_t length = comma ? static_cast<size_t>(comma - value) : std::strlen(value);
            walk.Line(index, TextToInt(std::string(value, std::min<size_t>(length, 5)).c_str()));
        }
    }
    std::fclose(f);
    return true;
}
