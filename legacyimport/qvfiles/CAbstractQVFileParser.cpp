/*
 * Reads a locked file in pieces of bounded length and feeds them, converted to UTF-8, to the
 * subclass. Control runs from Open to Parse, which rewinds and calls ReadLine and ParseLine in
 * turn until the file ends or a line code stops it. ReadPiece does the reading for both ReadLine
 * and CountRecords, and m_bLineOpen carries from one piece to the next whether a long line is
 * still unfinished. Whatever moves the file position must therefore set that flag to match.
 */
#include "legacyimport/qvfiles/CAbstractQVFileParser.h"

#include "foundation/transcript/TranscriptText.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/Windows1252.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

std::mutex g_todayLock;
std::function<CDate()> g_todaySource;

// Packs the date as year, month and day from the high bits down: 5 March 2024 gives 0x07E80305.
CDate LocalToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CDate((static_cast<uint32_t>(local.tm_year + 1900) << 16) |
                 (static_cast<uint32_t>(local.tm_mon + 1) << 8) | static_cast<uint32_t>(local.tm_mday));
}

} // namespace

CAbstractQVFileParser::CAbstractQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain)
    : CIProgressCXHandler(com, plain), CKestrinDBShell(database), m_pKestrinDB(database)
{
}

// The base class receives the raw pointer before the move, since bases are initialised first.
// m_pKestrinDB is taken from m_pSharedDB and so relies on being declared after it; the parameter
// itself is empty by then.
CAbstractQVFileParser::CAbstractQVFileParser(std::shared_ptr<CKestrinDB> database, IProgressCX* com,
                                             IProgressCXMimic* plain)
    : CIProgressCXHandler(com, plain), CKestrinDBShell(database.get()), m_pSharedDB(std::move(database)),
      m_pKestrinDB(m_pSharedDB.get())
{
}

CAbstractQVFileParser::~CAbstractQVFileParser()
{
    CAbstractQVFileParser::Close();
    m_pToday.reset();
    m_list.clear();
    m_pSharedDB.reset();
}

bool CAbstractQVFileParser::Open(const std::string& path)
{
    Close();
    m_pBuffer = std::make_unique<char[]>(kLineBufferSize);
    WinStdioFile file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    if (!LockFileFd(fileno(file.Get()), FileLockKind::Exclusive, FileLockWait::Try))
        return false;
    m_file = std::move(file);
    m_bLineOpen = false;
    m_bContinuation = false;
    m_strRawLine.clear();
    return true;
}

bool CAbstractQVFileParser::Close()
{
    m_pBuffer.reset();
    if (!m_file)
        return false;
    m_file.Reset();
    return true;
}

bool CAbstractQVFileParser::ReadPiece(std::string& raw, bool& continuation)
{
    raw.clear();
    continuation = m_bLineOpen;
    if (!m_file)
        return false;
    FILE* f = m_file.Get();
    char* buffer = m_pBuffer.get();
    size_t n = 0;
    bool sawEnd = false;
    int c = EOF;
    // The file is this parser's alone: no lock taken per character.
    while (n < kMaxLineBytes && (c = getc_unlocked(f)) != EOF) {
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') {
            sawEnd = true;
            break;
        }
    }
    if (n == 0)
        return false;
    buffer[n] = '\0';
    m_bLineOpen = false;
    // A line of exactly 1023 bytes followed by CR LF has both bytes consumed here and stays one
    // piece. With 1024 bytes the last one is pushed back, m_bLineOpen is set, and the next call
    // returns that byte as a continuation.
    if (!sawEnd && n == kMaxLineBytes) {
        // A line end right behind the cut belongs to this piece: the rest would be an empty line.
        c = std::getc(f);
        if (c == '\r') {
            const int next = std::getc(f);
            if (next != '\n' && next != EOF)
                std::ungetc(next, f);
        } else if (c != '\n' && c != EOF) {
            std::ungetc(c, f);
            m_bLineOpen = true;
        }
    }
    // The text ends at its first NUL, line feed or carriage return.
    size_t length = 0;
    while (length < n && buffer[length] != '\0' && buffer[length] != '\n' && buffer[length] != '\r')
        ++length;
    raw.assign(buffer, length);
    return true;
}

std::optional<std::string> CAbstractQVFileParser::ReadLine()
{
    if (!m_file || !m_pBuffer)
        return std::nullopt;
    bool continuation = false;
    if (!ReadPiece(m_strRawLine, continuation)) {
        m_bContinuation = false;
        return std::nullopt;
    }
    m_bContinuation = continuation;
    return Windows1252ToUtf8(m_strRawLine);
}

int CAbstractQVFileParser::Parse()
{
    // An earlier read may have stopped inside a long line; without the reset the file's first line
    // would pass for a continuation. With no file open the loop ends at once and the result is
    // success.
    if (m_file) {
        std::rewind(m_file.Get());
        m_bLineOpen = false;
    }
    while (auto line = ReadLine()) {
        switch (ParseLine(*line)) {
        case 0:
            continue;
        case 2:
            return eLineCode2Error;
        case 3:
            return eVersionCheckError;
        case 4:
            return eFileDoesNotExistError;
        case 5:
            return eFileOpenError;
        default:
            return eQVParseFailed;
        }
    }
    return eQVParseSuccess;
}

// Goes through ReadPiece rather than ReadLine, so the last line's raw bytes and continuation flag
// stay untouched. Position and m_bLineOpen are restored together, because one without the other
// would misjudge the next piece.
int CAbstractQVFileParser::CountRecords(char kind)
{
    if (!m_file || !m_pBuffer)
        return 0;
    FILE* f = m_file.Get();
    const long position = std::ftell(f);
    const bool lineOpen = m_bLineOpen;
    std::rewind(f);
    m_bLineOpen = false;
    int count = 0;
    std::string raw;
    bool continuation = false;
    while (ReadPiece(raw, continuation)) {
        if (!continuation && raw.size() >= 4 && raw[0] == '\\' && raw[1] == '{' && raw[2] == '=' && raw[3] == kind)
            ++count;
    }
    std::clearerr(f);
    std::fseek(f, position < 0 ? 0 : position, SEEK_SET);
    m_bLineOpen = lineOpen;
    return count;
}

// The second character is not looked at: both "\{=a" and "\}=a" match kind a, so callers test
// line[1] themselves.
bool CAbstractQVFileParser::IsTag(const std::string& line, char kind)
{
    return line.size() >= 4 && line[2] == '=' && line[3] == kind;
}

// Only the first "=" divides: "\q=12 i=3" gives "12 i=3". A line ending in "=" gives an empty
// text, not none.
std::optional<std::string> CAbstractQVFileParser::GetValue(const std::string& line)
{
    const size_t limit = std::min(line.size(), kLineBufferSize);
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals >= limit)
        return std::nullopt;
    return line.substr(equals + 1);
}

// "20240305143000" gives 5 March 2024 and a time of 14 * 256 + 30 = 3614; the seconds are ignored.
// Without 14 characters *time is left as it was.
CDate CAbstractQVFileParser::ParseDate(const std::string& text, int* time)
{
    if (text.size() != 14)
        return GetToday();
    auto field = [&](size_t from, size_t count) { return std::atoi(text.substr(from, count).c_str()); };
    const int year = field(0, 4);
    const int month = field(4, 2);
    const int day = field(6, 2);
    const int hour = field(8, 2);
    const int minute = field(10, 2);
    if (time)
        *time = hour * 256 + minute;
    return CDate((static_cast<uint32_t>(year) << 16) | ((static_cast<uint32_t>(month) & 0xFF) << 8) |
                 (static_cast<uint32_t>(day) & 0xFF));
}

// The source is copied under the lock but called outside it, so it may itself call SetTodaySource
// without a deadlock. A date already taken stays for this parser.
CDate CAbstractQVFileParser::GetToday()
{
    if (!m_pToday) {
        std::function<CDate()> source;
        {
            std::lock_guard lock(g_todayLock);
            source = g_todaySource;
        }
        m_pToday = std::make_unique<CDate>(source ? source() : LocalToday());
    }
    return *m_pToday;
}

void CAbstractQVFileParser::SetTodaySource(std::function<CDate()> source)
{
    std::lock_guard lock(g_todayLock);
    g_todaySource = std::move(source);
}

// The leading :: is needed: the plain name would find this member, which hides the global
// function.
void CAbstractQVFileParser::SplitText(const std::string& text, std::vector<std::string>& list)
{
    ::SplitText(text.c_str(), list, ' ');
}
