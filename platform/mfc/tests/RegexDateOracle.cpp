// The reading of dates and times as it was written first, over std::regex: the oracle that the
// scanners of OleDateTimeParse.cpp are held to, text for text (tests and the fuzz target). It
// reads the locale's month names and numeric order itself, afresh on every call, with copies of
// the words made as they first were, so that comparing the two checks the parser's readings.
#include "platform/mfc/tests/RegexDateOracle.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <string>

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

int RegexOracleMonthOfName(const std::string& word)
{
    static const char* const english[] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
    std::string w = Lower(word);
    if (!w.empty() && w.back() == '.')
        w.pop_back();
    if (w.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const std::string full = english[m];
        if (w == full || (w.size() == 3 && full.compare(0, 3, w) == 0) || (m == 8 && w == "sept"))
            return m + 1;
        const std::string local = Lower(nl_langinfo(static_cast<nl_item>(MON_1 + m)));
        std::string shortLocal = Lower(nl_langinfo(static_cast<nl_item>(ABMON_1 + m)));
        if (!shortLocal.empty() && shortLocal.back() == '.')
            shortLocal.pop_back();
        if (w == local || w == shortLocal)
            return m + 1;
    }
    return 0;
}

namespace {

int MonthOfName(const std::string& word) { return RegexOracleMonthOfName(word); }

bool NumericDateDayFirst()
{
    const std::string format = nl_langinfo(D_FMT);
    const size_t d = format.find("%d"), m = format.find("%m"), e = format.find("%e");
    const size_t day = std::min(d, e);
    return day != std::string::npos && m != std::string::npos && day < m;
}

int FullYear(const std::string& digits)
{
    const int y = std::stoi(digits);
    if (digits.size() > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

struct SDate {
    int year, month, day;
};
struct STime {
    int hour, minute, second;
};

std::optional<STime> ParseTime(const std::string& text)
{
    static const std::regex form(R"(^(\d{1,2})(?::(\d{1,2})(?::(\d{1,2}))?)?\s*(?:([ap])\.?m\.?)?$)", std::regex::icase);
    std::smatch m;
    if (!std::regex_match(text, m, form) || (!m[2].matched && !m[4].matched))
        return std::nullopt;
    int hour = std::stoi(m[1].str());
    const int minute = m[2].matched ? std::stoi(m[2].str()) : 0;
    const int second = m[3].matched ? std::stoi(m[3].str()) : 0;
    if (m[4].matched) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        const bool pm = std::tolower(static_cast<unsigned char>(m[4].str()[0])) == 'p';
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return STime{hour, minute, second};
}

std::optional<SDate> ParseDate(const std::string& text)
{
    std::smatch m;
    static const std::regex iso(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)");
    if (std::regex_match(text, m, iso))
        return SDate{std::stoi(m[1].str()), std::stoi(m[2].str()), std::stoi(m[3].str())};
    static const std::regex yearFirst(R"(^(\d{4})[/.](\d{1,2})[/.](\d{1,2})$)");
    if (std::regex_match(text, m, yearFirst))
        return SDate{std::stoi(m[1].str()), std::stoi(m[2].str()), std::stoi(m[3].str())};
    static const std::regex numeric(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{2}|\d{4})$)");
    if (std::regex_match(text, m, numeric)) {
        const int a = std::stoi(m[1].str()), b = std::stoi(m[3].str());
        return NumericDateDayFirst() ? SDate{FullYear(m[4].str()), b, a} : SDate{FullYear(m[4].str()), a, b};
    }
    // "March 4, 2020", "Mar 4 2020"
    static const std::regex monthFirst(R"(^([^\d\s,/-]+)\s*[\s-]\s*(\d{1,2})(?:st|nd|rd|th)?\s*[,\s-]\s*(\d{2}|\d{4})$)",
                                       std::regex::icase);
    if (std::regex_match(text, m, monthFirst))
        if (const int month = MonthOfName(m[1].str()))
            return SDate{FullYear(m[3].str()), month, std::stoi(m[2].str())};
    // "4 March 2020", "4-Mar-2020", "4. März 2020"
    static const std::regex dayFirst(R"(^(\d{1,2})\.?\s*[\s-]?\s*([^\d\s,/-]+)\s*[,\s-]\s*(\d{2}|\d{4})$)");
    if (std::regex_match(text, m, dayFirst))
        if (const int month = MonthOfName(m[2].str()))
            return SDate{FullYear(m[3].str()), month, std::stoi(m[1].str())};
    return std::nullopt;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool RegexParseDateTime(COleDateTime& value, const char* text, unsigned long flags)
{
    value = COleDateTime(0.0);
    value.SetStatus(COleDateTime::invalid);
    const std::string all = Trimmed(text ? text : "");
    if (all.empty() || all.size() > 64 || (flags & VAR_TIMEVALUEONLY && flags & VAR_DATEVALUEONLY))
        return false;

    std::optional<SDate> date;
    std::optional<STime> time;
    if (!(time = ParseTime(all)) && !(date = ParseDate(all))) {
        // A date, then its time after "T" (ISO) or after the last blank(s) before the time's digits.
        static const std::regex split(
            R"(^(.*?\d)(?:T|\s+)(\d{1,2}(?::\d{1,2}(?::\d{1,2})?)?\s*(?:[ap]\.?m\.?)?)$)", std::regex::icase);
        std::smatch m;
        if (!std::regex_match(all, m, split))
            return false;
        date = ParseDate(Trimmed(m[1].str()));
        time = ParseTime(m[2].str());
        if (!date || !time)
            return false;
    }
    if (flags & VAR_TIMEVALUEONLY)
        date.reset();
    if (flags & VAR_DATEVALUEONLY)
        time.reset();
    const STime t = time.value_or(STime{0, 0, 0});
    if (!date)
        return value.SetDateTime(1899, 12, 30, t.hour, t.minute, t.second) == 0;
    return value.SetDateTime(date->year, date->month, date->day, t.hour, t.minute, t.second) == 0;
}
