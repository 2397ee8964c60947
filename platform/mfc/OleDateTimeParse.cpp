// COleDateTime::ParseDateTime: the date forms of the process's LC_TIME locale.
//
// Each form is read by a scanner of its own, in the order the forms are tried; a load file
// reads several dates on every row, so no regular-expression engine runs here. The scanners
// take the characters the forms always took: digits 0-9, white space " \t\n\v\f\r", and a month
// name as a run of anything else but ",", "/" and "-".
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/OleDateTimeNames.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace oledate {

namespace {

unsigned char LowerByte(char c)
{
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

// Whether the word and the name are the same once lowered (the name's one final dot dropped
// when asked), compared in place: a name is read without copying it or the locale's names.
bool SameLowered(std::string_view word, std::string_view name, bool dropDot)
{
    if (dropDot && !name.empty() && name.back() == '.')
        name.remove_suffix(1);
    if (name.size() != word.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (LowerByte(word[i]) != LowerByte(name[i]))
            return false;
    return true;
}

} // namespace

// The month of a name: English or the locale's, full or abbreviated (with or without a dot).
// The first month either way names wins; the locale's names are asked for only up to the
// month the English ones give.
int MonthOfName(std::string_view word)
{
    static const char* const english[] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
    if (!word.empty() && word.back() == '.')
        word.remove_suffix(1);
    if (word.size() < 3)
        return 0;
    const auto englishMonth = [&](int m) {
        const std::string_view full = english[m];
        return SameLowered(word, full, false) || (word.size() == 3 && SameLowered(word, full.substr(0, 3), false)) ||
               (m == 8 && SameLowered(word, "sept", false));
    };
    int inEnglish = 0;
    while (inEnglish < 12 && !englishMonth(inEnglish))
        ++inEnglish;
    for (int m = 0; m < inEnglish; ++m)
        if (SameLowered(word, nl_langinfo(static_cast<nl_item>(MON_1 + m)), false) ||
            SameLowered(word, nl_langinfo(static_cast<nl_item>(ABMON_1 + m)), true))
            return m + 1;
    return inEnglish < 12 ? inEnglish + 1 : 0;
}

// Whether the locale's numeric date puts the day before the month.
bool NumericDateDayFirst()
{
    // A load file asks this for every date, so each thread keeps the answer for the last
    // D_FMT text it read, the one thing the answer depends on. The text is compared, not its
    // address: a changed locale (setlocale, uselocale) may reuse a freed one's storage.
    struct SKept {
        char format[32];
        bool dayFirst;
    };
    thread_local SKept kept{{}, false}; // "" has no day: false
    const char* const text = nl_langinfo(D_FMT);
    const size_t size = std::strlen(text);
    if (size < sizeof kept.format && std::memcmp(text, kept.format, size + 1) == 0)
        return kept.dayFirst;
    const std::string_view format(text, size);
    const size_t d = format.find("%d"), m = format.find("%m"), e = format.find("%e");
    const size_t day = std::min(d, e);
    const bool dayFirst = day != std::string_view::npos && m != std::string_view::npos && day < m;
    if (size < sizeof kept.format) {
        std::memcpy(kept.format, text, size + 1);
        kept.dayFirst = dayFirst;
    }
    return dayFirst;
}

} // namespace oledate

namespace {

using oledate::MonthOfName;
using oledate::NumericDateDayFirst;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// A character of a month name.
bool IsNameChar(char c) { return !IsDigit(c) && !IsSpace(c) && c != ',' && c != '/' && c != '-'; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A run of digits in a text, read from a position on.
struct SDigits {
    size_t at = 0, count = 0;
    int Value(std::string_view text) const
    {
        int value = 0;
        for (size_t i = at; i < at + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    }
};

SDigits DigitsAt(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return SDigits{at, end - at};
}

// Reads one or two digits at pos and moves past them; none, or a third, is no match.
bool ShortNumber(std::string_view text, size_t& pos, SDigits& digits)
{
    digits = DigitsAt(text, pos);
    pos += digits.count;
    return digits.count == 1 || digits.count == 2;
}

// Moves past a run of white space with at most one of the marks among it, at least one
// character in all ("\s*[\s-]\s*" with marks "-", "\s*[,\s-]\s*" with marks ",-").
bool Separator(std::string_view text, size_t& pos, std::string_view marks)
{
    const size_t start = pos;
    int seen = 0;
    for (; pos < text.size(); ++pos) {
        if (IsSpace(text[pos]))
            continue;
        if (marks.find(text[pos]) == std::string_view::npos)
            break;
        ++seen;
    }
    return pos > start && seen <= 1;
}

// A year of two or four digits that ends the text.
bool YearToEnd(std::string_view text, size_t pos, SDigits& year)
{
    year = DigitsAt(text, pos);
    return (year.count == 2 || year.count == 4) && pos + year.count == text.size();
}

int FullYear(std::string_view text, const SDigits& digits)
{
    const int y = digits.Value(text);
    if (digits.count > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

struct SDate {
    int year, month, day;
};
struct STime {
    int hour, minute, second;
};

// The time form "h[:mm[:ss]][ ][a|p[.]m[.]]" from pos to the end of the text.
struct STimeForm {
    SDigits hour, minute, second;
    bool hasMinute = false, hasSecond = false;
    char meridiem = 0; // 'a', 'p' or none
};

std::optional<STimeForm> TimeFormToEnd(std::string_view text, size_t pos)
{
    STimeForm form;
    if (!ShortNumber(text, pos, form.hour))
        return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
        if (!ShortNumber(text, ++pos, form.minute))
            return std::nullopt;
        form.hasMinute = true;
        if (pos < text.size() && text[pos] == ':') {
            if (!ShortNumber(text, ++pos, form.second))
                return std::nullopt;
            form.hasSecond = true;
        }
    }
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    if (pos < text.size() && (LowerAscii(text[pos]) == 'a' || LowerAscii(text[pos]) == 'p')) {
        form.meridiem = LowerAscii(text[pos++]);
        if (pos < text.size() && text[pos] == '.')
            ++pos;
        if (pos >= text.size() || LowerAscii(text[pos]) != 'm')
            return std::nullopt;
        if (++pos < text.size() && text[pos] == '.')
            ++pos;
    }
    if (pos != text.size())
        return std::nullopt;
    return form;
}

std::optional<STime> ParseTime(std::string_view text)
{
    const auto form = TimeFormToEnd(text, 0);
    if (!form || (!form->hasMinute && !form->meridiem))
        return std::nullopt;
    int hour = form->hour.Value(text);
    const int minute = form->hasMinute ? form->minute.Value(text) : 0;
    const int second = form->hasSecond ? form->second.Value(text) : 0;
    if (form->meridiem) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (form->meridiem == 'p' ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return STime{hour, minute, second};
}

// "2020-3-4", and with a year of four digits first "2020/3/4" or "2020.3.4" (either mark
// between each pair).
std::optional<SDate> YearFirst(std::string_view text)
{
    SDigits year = DigitsAt(text, 0), month, day;
    size_t pos = year.count;
    if (year.count != 4 || pos >= text.size())
        return std::nullopt;
    const bool iso = text[pos] == '-';
    const std::string_view marks = iso ? "-" : "/.";
    if (marks.find(text[pos]) == std::string_view::npos || !ShortNumber(text, ++pos, month) || pos >= text.size() ||
        marks.find(text[pos]) == std::string_view::npos || !ShortNumber(text, ++pos, day) || pos != text.size())
        return std::nullopt;
    return SDate{year.Value(text), month.Value(text), day.Value(text)};
}

// "3/4/2020", "3-4-20", "3.4.2020": the same mark twice, in the locale's order.
std::optional<SDate> Numeric(std::string_view text)
{
    size_t pos = 0;
    SDigits first, second, year;
    if (!ShortNumber(text, pos, first) || pos >= text.size())
        return std::nullopt;
    const char mark = text[pos];
    if ((mark != '/' && mark != '.' && mark != '-') || !ShortNumber(text, ++pos, second) || pos >= text.size() ||
        text[pos] != mark || !YearToEnd(text, pos + 1, year))
        return std::nullopt;
    const int a = first.Value(text), b = second.Value(text);
    return NumericDateDayFirst() ? SDate{FullYear(text, year), b, a} : SDate{FullYear(text, year), a, b};
}

// The run of month-name characters from pos on; empty when there is none.
std::string_view NameAt(std::string_view text, size_t& pos)
{
    const size_t start = pos;
    while (pos < text.size() && IsNameChar(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// "March 4, 2020", "Mar 4 2020", "Sep-4th-20".
std::optional<SDate> MonthFirst(std::string_view text)
{
    size_t pos = 0;
    const std::string_view name = NameAt(text, pos);
    SDigits day, year;
    if (name.empty() || !Separator(text, pos, "-") || !ShortNumber(text, pos, day))
        return std::nullopt;
    if (pos + 1 < text.size()) {
        const char a = LowerAscii(text[pos]), b = LowerAscii(text[pos + 1]);
        if ((a == 's' && b == 't') || (a == 'n' && b == 'd') || (a == 'r' && b == 'd') || (a == 't' && b == 'h'))
            pos += 2;
    }
    if (!Separator(text, pos, ",-") || !YearToEnd(text, pos, year))
        return std::nullopt;
    if (const int month = MonthOfName(name))
        return SDate{FullYear(text, year), month, day.Value(text)};
    return std::nullopt;
}

// "4 March 2020", "4-Mar-2020", "4. März 2020". A dot after the day is taken as its own when
// the rest reads so; otherwise it starts the name.
std::optional<SDate> DayFirstName(std::string_view text)
{
    size_t pos = 0;
    SDigits day, year;
    if (!ShortNumber(text, pos, day))
        return std::nullopt;
    const auto rest = [&](size_t at) -> std::optional<std::string_view> {
        int dashes = 0;
        for (; at < text.size() && (IsSpace(text[at]) || text[at] == '-'); ++at)
            dashes += text[at] == '-';
        const std::string_view name = NameAt(text, at);
        if (dashes > 1 || name.empty() || !Separator(text, at, ",-") || !YearToEnd(text, at, year))
            return std::nullopt;
        return name;
    };
    std::optional<std::string_view> name;
    if (pos < text.size() && text[pos] == '.')
        name = rest(pos + 1);
    if (!name)
        name = rest(pos);
    if (!name)
        return std::nullopt;
    if (const int month = MonthOfName(*name))
        return SDate{FullYear(text, year), month, day.Value(text)};
    return std::nullopt;
}

std::optional<SDate> ParseDate(std::string_view text)
{
    if (auto date = YearFirst(text))
        return date;
    if (auto date = Numeric(text))
        return date;
    if (auto date = MonthFirst(text))
        return date;
    return DayFirstName(text);
}

// Without the blanks and tabs at either end.
std::string_view Trimmed(std::string_view text)
{
    size_t first = 0, end = text.size();
    while (first < end && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (end > first && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(first, end - first);
}

// Where a date and its time meet: the date ends at the first digit, within the line, after
// which "T" or white space leads to a time form that ends the text. The date's end and the
// time's start; none when no such digit is found.
std::optional<std::pair<size_t, size_t>> DateTimeSplit(std::string_view text)
{
    for (size_t end = 1; end < text.size(); ++end) {
        const char last = text[end - 1];
        if (last == '\n' || last == '\r')
            break;
        if (!IsDigit(last))
            continue;
        size_t time = end;
        if (LowerAscii(text[time]) == 't')
            ++time;
        else
            while (time < text.size() && IsSpace(text[time]))
                ++time;
        if (time > end && TimeFormToEnd(text, time))
            return std::make_pair(end, time);
    }
    return std::nullopt;
}

} // namespace

bool COleDateTime::ParseDateTime(const char* text, unsigned long flags)
{
    m_dt = 0;
    m_status = invalid;
    const std::string_view all = Trimmed(text ? text : "");
    if (all.empty() || all.size() > 64 || (flags & VAR_TIMEVALUEONLY && flags & VAR_DATEVALUEONLY))
        return false;

    std::optional<SDate> date;
    std::optional<STime> time;
    if (!(time = ParseTime(all)) && !(date = ParseDate(all))) {
        // A date, then its time after "T" (ISO) or after the last blank(s) before the time's digits.
        const auto split = DateTimeSplit(all);
        if (!split)
            return false;
        date = ParseDate(Trimmed(all.substr(0, split->first)));
        time = ParseTime(all.substr(split->second));
        if (!date || !time)
            return false;
    }
    if (flags & VAR_TIMEVALUEONLY)
        date.reset();
    if (flags & VAR_DATEVALUEONLY)
        time.reset();
    const STime t = time.value_or(STime{0, 0, 0});
    if (!date)
        return SetDateTime(1899, 12, 30, t.hour, t.minute, t.second) == 0;
    return SetDateTime(date->year, date->month, date->day, t.hour, t.minute, t.second) == 0;
}
