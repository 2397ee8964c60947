/*
 * Reads the case name, client matter, creation date and comments from a file of backslash-tagged
 * lines. ParseFile points members at the caller's variables, and ParseLine writes through them
 * while Parse runs. Comments span several lines, so a flag remembers between calls whether the
 * block is open. No database is involved; the results go to the caller alone.
 */
#include "legacyimport/qvfiles/CQVTCaseQVFileParser.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

const char* const kStepText = "Importing Case File";

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// The tm fields count years from 1900 and months from 0, hence the additions: March 2024 is held
// as 124 and 2.
COleDateTime LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

} // namespace

CQVTCaseQVFileParser::CQVTCaseQVFileParser(IProgressCX* com, IProgressCXMimic* plain)
    : CAbstractQVFileParser(static_cast<CKestrinDB*>(nullptr), com, plain)
{
}

int CQVTCaseQVFileParser::ParseFile(const std::string& path, std::string& caseName, std::string* clientMatter,
                                    COleDateTime* date, std::string* comments)
{
    // When the file does not open, the caller's variables keep their contents.
    if (!Open(path))
        return eFileOpenError;
    m_pCaseName = &caseName;
    m_pClientMatter = clientMatter;
    m_pDate = date;
    m_pComments = comments;
    // An earlier file may have ended inside a comments block, which would make this one start as
    // comment text.
    m_bInComments = false;
    caseName.clear();
    if (clientMatter)
        clientMatter->clear();
    if (comments)
        comments->clear();
    // The current time is the starting value, so a file without a date line yields the time of
    // import.
    if (date) {
        *date = LocalNow();
        date->SetStatus(COleDateTime::valid);
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Kilobytes plus one: 5000 bytes give 4 + 1 = 5. The one matters for small files and failed
    // size queries, since SetWeight ignores 0.
    SetWeight(static_cast<int>(((ec ? 0 : size) >> 10) + 1));
    Step(0, kStepText);
    const int result = Parse();
    // The pointers refer to the caller's variables, which need not outlive this call.
    m_pCaseName = nullptr;
    m_pClientMatter = nullptr;
    m_pDate = nullptr;
    m_pComments = nullptr;
    return result;
}

COleDateTime CQVTCaseQVFileParser::ParseCreationDate(const std::string& value)
{
    // Parts missing at the end keep these defaults: "20010315" becomes 15 March 2001, 00:00:00.
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::sscanf(value.c_str(), "%04d%02d%02d%02d%02d%02d", &year, &month, &day, &hour, &minute, &second);
    COleDateTime date;
    // Each part is read back, so a date that was accepted but altered is marked invalid as well.
    // "20011301", with month 13, ends up invalid.
    if (date.SetDateTime(year, month, day, hour, minute, second) != 0 || date.GetStatus() != COleDateTime::valid ||
        date.GetYear() != year || date.GetMonth() != month || date.GetDay() != day || date.GetHour() != hour ||
        date.GetMinute() != minute || date.GetSecond() != second)
        date.SetStatus(COleDateTime::invalid);
    return date;
}

int CQVTCaseQVFileParser::ParseLine(const std::string& line)
{
    if (line.empty() || line[0] != '\\' || IsContinuation()) {
        // Text of a comments block: a piece that continues a long line is text as well.
        if (m_bInComments && m_pComments && (line.empty() || line[0] != '\\' || IsContinuation())) {
            // A new line is set off by a line break, a continued piece is joined directly: "abc"
            // and "def" become "abcdef" when the second continues the first.
            if (!m_pComments->empty() && !IsContinuation())
                *m_pComments += "\r\n";
            *m_pComments += line;
        }
        return 0;
    }
    // Inside the block, tagged lines other than the closing one are dropped, so a "\cn" there does
    // not change the case name.
    if (m_bInComments) {
        if (StartsWith(line, "\\}") && IsTag(line, 'c'))
            m_bInComments = false;
        return 0;
    }
    if (StartsWith(line, "\\{")) {
        if (IsTag(line, 'c'))
            m_bInComments = true;
        return 0;
    }
    const auto value = GetValue(line);
    if (!value)
        return 0;
    if (StartsWith(line, "\\cn")) {
        *m_pCaseName = *value;
    } else if (StartsWith(line, "\\cm")) {
        if (m_pClientMatter)
            *m_pClientMatter = *value;
    } else if (StartsWith(line, "\\d")) {
        if (m_pDate)
            *m_pDate = ParseCreationDate(*value);
    } else if (StartsWith(line, "\\v")) {
        Step(GetWeight(), kStepText);
        const long version = std::strtol(value->c_str(), nullptr, 10);
        // Text without a leading number counts as version 0. A version outside the range answers 3
        // instead of 0.
        if (version < kMinVersion || version > kMaxVersion)
            return 3;
    }
    return 0;
}
