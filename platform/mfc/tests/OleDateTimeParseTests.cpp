// Dates and times read as users type them, in the date order of the LC_TIME locale.
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/OleDateTimeNames.h"
#include "platform/mfc/tests/RegexDateOracle.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <thread>
#include <vector>

namespace {
// Sets LC_TIME for one test and puts the previous one back.
class CTimeLocale {
public:
    // Passing nullptr only asks for the current name. It is copied into a string before the body
    // runs, because the next setlocale may overwrite the storage it points to.
    explicit CTimeLocale(const char* name) : m_previous(std::setlocale(LC_TIME, nullptr))
    {
        // When the locale is not installed, setlocale returns null and changes nothing, so a test
        // has to look at Ok() before it relies on the date order.
        m_ok = std::setlocale(LC_TIME, name) != nullptr;
    }
    // Runs also when a failed ASSERT leaves the test early, so the next test does not inherit the
    // locale.
    ~CTimeLocale() { std::setlocale(LC_TIME, m_previous.c_str()); }
    bool Ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

// The parsed value as text, or "refused".
std::string Parsed(const char* text, unsigned long flags = 0)
{
    // Starts from a valid date, so a refusal that forgot to change the status would be caught by
    // the check below.
    COleDateTime d(2000, 1, 1, 0, 0, 0);
    const bool ok = d.ParseDateTime(text, flags);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // one.
    EXPECT_EQ(ok, d.GetStatus() == COleDateTime::valid) << text;
    return ok ? d.Format("%Y-%m-%d %H:%M:%S") : "refused";
}
} // namespace

TEST(ParseDateTime, NumericDatesFollowTheLocalesOrder)
{
    // Two-digit years turn at 30: 29 is 2029 and 30 is 1930. A leading year of four digits fixes
    // the order whatever the locale, and both separators must be the same, so "3/4-2020" is
    // refused. A number in the month's place above 12 is refused, not swapped with the day:
    // "12/31/29" fails under en_GB.
    struct SCase {
        const char* text;
        const char* us;
        const char* gb;
    } cases[] = {
        {"3/4/2020", "2020-03-04 00:00:00", "2020-04-03 00:00:00"},
        {"3-4-20", "2020-03-04 00:00:00", "2020-04-03 00:00:00"},
        {"3.4.1999", "1999-03-04 00:00:00", "1999-04-03 00:00:00"},
        {"12/31/29", "2029-12-31 00:00:00", "refused"},
        {"31/12/30", "refused", "1930-12-31 00:00:00"},
        {"2020-03-04", "2020-03-04 00:00:00", "2020-03-04 00:00:00"},
        {"2020/3/4", "2020-03-04 00:00:00", "2020-03-04 00:00:00"},
        {"3/4/2020 1:05 PM", "2020-03-04 13:05:00", "2020-04-03 13:05:00"},
        {"3/4-2020", "refused", "refused"},
    };
    CTimeLocale us("en_US.UTF-8");
    ASSERT_TRUE(us.Ok()) << "the en_US locale is not installed";
    for (const SCase& c : cases)
        EXPECT_EQ(c.us, Parsed(c.text)) << c.text;
    // This guard remembers en_US and is destroyed first; the outer one then puts back the locale
    // from before the test.
    CTimeLocale gb("en_GB.UTF-8");
    ASSERT_TRUE(gb.Ok()) << "the en_GB locale is not installed";
    for (const SCase& c : cases)
        EXPECT_EQ(c.gb, Parsed(c.text)) << c.text;
}

TEST(ParseDateTime, MonthNamesTimesAndFlags)
{
    CTimeLocale us("en_US.UTF-8");
    ASSERT_TRUE(us.Ok());
    // A time alone falls on 30 December 1899, day zero. 12 AM is hour 0 and 12 PM hour 12, while
    // 13:05 PM is refused. VAR_DATEVALUEONLY drops the time and VAR_TIMEVALUEONLY drops the date,
    // which turns a date alone into midnight of day zero; both flags together refuse the text.
    struct SCase {
        const char* text;
        unsigned long flags;
        const char* value;
    } cases[] = {
        {"March 4, 2020", 0, "2020-03-04 00:00:00"},
        {"mar 4 2020", 0, "2020-03-04 00:00:00"},
        {"4 March 2020", 0, "2020-03-04 00:00:00"},
        {"4-Sep-2020", 0, "2020-09-04 00:00:00"},
        {"Sept 4, 2020 23:59:59", 0, "2020-09-04 23:59:59"},
        {"Marchy 4, 2020", 0, "refused"},
        {"2020-03-04T13:05:09", 0, "2020-03-04 13:05:09"},
        {"2020-03-04 12:00 AM", 0, "2020-03-04 00:00:00"},
        {"12 PM", 0, "1899-12-30 12:00:00"},
        {"1:05:09 pm", 0, "1899-12-30 13:05:09"},
        {"13:05", 0, "1899-12-30 13:05:00"},
        {"13:05 PM", 0, "refused"},
        {"24:00", 0, "refused"},
        {"10:60", 0, "refused"},
        {"2020-02-30", 0, "refused"},
        {"2024-02-29", 0, "2024-02-29 00:00:00"},
        {"2020-03-04 13:05", VAR_DATEVALUEONLY, "2020-03-04 00:00:00"},
        {"2020-03-04 13:05", VAR_TIMEVALUEONLY, "1899-12-30 13:05:00"},
        {"2020-03-04", VAR_TIMEVALUEONLY, "1899-12-30 00:00:00"},
        {"2020-03-04", VAR_TIMEVALUEONLY | VAR_DATEVALUEONLY, "refused"},
        {"", 0, "refused"},
        {"  ", 0, "refused"},
        {"today", 0, "refused"},
        {"2020-03-04 13:05 trailing", 0, "refused"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.value, Parsed(c.text, c.flags)) << c.text;
    COleDateTime nothing;
    EXPECT_FALSE(nothing.ParseDateTime(nullptr));
}

// The scanners answer what the regular expressions they replace answered: for the forms a load
// file writes, for their near misses and for random texts made of the characters the forms
// look at, in locales of each date order and with each set of flags.
TEST(ParseDateTime, ReadsAsTheRegexFormsDid)
{
    // The bytes \xe4 and \xa0 stand alone here and are not complete UTF-8 letters, so both readers
    // also meet malformed text.
    const char* const pieces[] = {
        "1",    "12",    "123",  "2020", "20201", "0",     "29",    "30",    "31",    "59",   "60",   " ",
        "  ",   "\t",    "\n",   "\r",   "\v",    "-",     "/",     ".",     ",",     ":",    "T",    "t",
        "AM",   "pm",    "a.m.", "P.M",  "a",     "m",     "March", "mar",   "Mar.",  "Sept", "sep.", "MAY",
        "st",   "ND",    "rd",   "th",   "x",     "März",  "mars",  "févr.", "\xe4", "\xa0", "de",   "Marchy",
    };
    const char* const locales[] = {"C", "en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};
    // A fixed start value gives the same texts on each run of a build, so a failure can be
    // repeated.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t bound) {
        // The product wraps at 32 bits by design. The low bits of such a generator repeat quickly,
        // so 8 of them are shifted out before the remainder is taken; the bound must not be 0.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    // These chosen texts are tried in each installed locale, whatever the generator yields.
    std::vector<std::string> texts = {"12/25/2005",      "1/2/2003 8:15 AM",   "2020-03-04T13:05:09", "4. März 2020",
                                      "4.March 2020",    "4..March 2020",      "4. 2020",             "March 4th, 2020",
                                      "mar-4-20",        "4 - Mar - 2020",     "4 -- Mar 2020",       "2020-01-02 10 11:30",
                                      "1\n2/3/2004 1 pm", "3/4/2020\r1:00 PM", " 12:00 am ",          "2020.3-4"};
    // Takes the array by reference so that sizeof sees all its elements; a pointer would give a
    // wrong count.
    const auto pick = [&next](const auto& from) { return std::string(from[next(sizeof from / sizeof *from)]); };
    const char* const numbers[] = {"1", "4", "12", "29", "31", "0", "13", "123", "20", "99", "2020", "1999", "20201"};
    const char* const marks[] = {"-", "/", ".", " ", ", ", " - ", "--", ",", "  ", "\t", "-\n"};
    const char* const names[] = {"March", "mar", "Mar.", "Sept", "sep.", "MAY", "März", "mars", "févr.", "Marchy", "x"};
    const char* const ordinals[] = {"", "", "st", "ND", "rd", "th", "x"};
    const char* const joins[] = {" ", "T", "t", "  ", "\t", "", "\n", " - "};
    // The empty string is listed twice to make times without a marker more frequent: two picks in
    // nine.
    const char* const meridiems[] = {"", "", " AM", "pm", " a.m.", "P.M", " p.m", " am.", " x"};
    for (int i = 0; i < 60000; ++i) {
        std::string text;
        // Three shapes in four are close to real dates, namely numbers only, month first and day
        // first. The fourth joins one to seven loose pieces, which are mostly refused.
        switch (next(4)) {
        case 0:
            // The compiler may evaluate the picks of one sum in another order than written, so the
            // texts can differ between compilers with the same seed.
            text = pick(numbers) + pick(marks) + pick(numbers) + pick(marks) + pick(numbers);
            break;
        case 1:
            text = pick(names) + pick(marks) + pick(numbers) + pick(ordinals) + pick(marks) + pick(numbers);
            break;
        case 2:
            text = pick(numbers) + (next(2) ? "." : "") + pick(marks) + pick(names) + pick(marks) + pick(numbers);
            break;
        default:
            for (uint32_t n = 1 + next(7); n > 0; --n)
                text += pieces[next(sizeof pieces / sizeof *pieces)];
        }
        // About half the texts get a time: one number, up to two more after colons, and perhaps a
        // marker.
        if (next(2)) {
            text += pick(joins) + pick(numbers);
            for (uint32_t n = next(3); n > 0; --n)
                text += ":" + pick(numbers);
            text += pick(meridiems);
        }
        texts.push_back(text);
    }
    const std::string alphabet = "0123456789 -/.,:TtaApPmMsSnNdDrRhHx\t\n\xe4";
    // Strings of 1 to 18 single characters reach breaks inside a word or number that the whole
    // pieces above cannot make.
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (uint32_t n = 1 + next(18); n > 0; --n)
            text += alphabet[next(static_cast<uint32_t>(alphabet.size()))];
        texts.push_back(text);
    }
    size_t read = 0;
    for (const char* locale : locales) {
        CTimeLocale set(locale);
        // A locale that is not installed is passed over here, unlike in the tests that depend on
        // one.
        if (!set.Ok())
            continue;
        for (const auto& text : texts)
            for (unsigned long flags = 0; flags < 4; ++flags) {
                // Both values start out equal, so a difference afterwards comes from the reading
                // alone, also when a text is refused.
                COleDateTime scanned(1.5), regexed(1.5);
                const bool ok = scanned.ParseDateTime(text.c_str(), flags);
                // ASSERT stops at the first mismatch; with more than 80000 texts and four flag
                // values for each locale, EXPECT could flood the output.
                ASSERT_EQ(RegexParseDateTime(regexed, text.c_str(), flags), ok) << locale << " [" << text << "] " << flags;
                ASSERT_TRUE(scanned == regexed) << locale << " [" << text << "] " << flags;
                read += ok;
            }
    }
    EXPECT_GT(read, 10000u); // the random texts reach the forms, not only the refusals
}

// A month's name reads as it first did, compared in place: each locale's full and abbreviated
// names as they are, in capitals, with a dot added or dropped, cut short, and English ones.
TEST(ParseDateTime, MonthNamesReadAsTheyFirstDid)
{
    const char* const locales[] = {"C", "en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};
    const auto upper = [](std::string text) {
        // toupper needs the value of an unsigned char, as a negative char is outside its domain.
        // It goes by LC_CTYPE, which CTimeLocale leaves alone.
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    size_t named = 0;
    for (const char* locale : locales) {
        CTimeLocale set(locale);
        if (!set.Ok())
            continue;
        std::vector<std::string> words = {"", ".", "ma", "ma.", "may", "MAY.", "sept", "Sept.", "sep", "septe",
                                          "marchy", "march.", "..", "x\xe4x", "\xe4\xe4\xe4"};
        // Counts on the twelve constants from MON_1, and those from ABMON_1, being consecutive.
        for (int m = 0; m < 12; ++m)
            for (const nl_item item : {static_cast<nl_item>(MON_1 + m), static_cast<nl_item>(ABMON_1 + m)}) {
                // Copied at once, because a later nl_langinfo or setlocale call may overwrite the
                // text.
                const std::string name = nl_langinfo(item);
                // The cuts count bytes, so in UTF-8 one can fall inside a letter: the first three
                // bytes of "août" end in the middle of the "û".
                for (const std::string& word : {name, upper(name), name + ".", name + "..", name.substr(0, 3),
                                                name.substr(0, 4), name.substr(0, name.size() - 1), name + "x"})
                    words.push_back(word);
            }
        for (const char* english : {"January", "june", "SEPTEMBER", "Dec", "dec.", "DECEMBERS"})
            words.push_back(english);
        for (const auto& word : words) {
            const int month = oledate::MonthOfName(word);
            EXPECT_EQ(month, RegexOracleMonthOfName(word)) << locale << " [" << word << "]";
            // Month 0 means that the word names no month.
            named += month != 0;
        }
    }
    EXPECT_GT(named, 100u); // the names read, not only the refusals
}

// The date order is read again whenever the locale a call is made under differs from the last
// call's: set for the process, or for one thread only, between any two calls.
TEST(ParseDateTime, DateOrderFollowsEachChangeOfLocale)
{
    CTimeLocale us("en_US.UTF-8");
    ASSERT_TRUE(us.Ok());
    // The object carries en_GB for LC_TIME alone. Creating it changes no locale; it takes effect
    // where a thread passes it to uselocale.
    const locale_t gb = newlocale(LC_TIME_MASK, "en_GB.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(gb, static_cast<locale_t>(nullptr));
    // Each thread writes only its own two strings, and they are compared after the join, so no
    // lock is needed.
    std::string usRead, gbRead, threadRead, otherThreadRead;
    std::thread dayFirst([&] {
        // uselocale switches the calling thread only. Once the previous value is back, the thread
        // follows the process's en_US again, which the last reading in it shows.
        const locale_t previous = uselocale(gb);
        for (int i = 0; i < 3; ++i)
            threadRead += Parsed("3/4/2020") + ";";
        uselocale(previous);
        otherThreadRead = Parsed("3/4/2020");
    });
    // The order changes between calls while the other thread reads day first. An order kept from
    // the last call, or shared between the threads, would turn April into March or the reverse.
    for (int i = 0; i < 3; ++i) {
        usRead += Parsed("3/4/2020") + ";";
        const locale_t previous = uselocale(gb);
        gbRead += Parsed("3/4/2020") + ";";
        uselocale(previous);
    }
    // The join has to come before freelocale, since the thread uses the object, and before the
    // setlocale calls below, which change the locale of the whole process.
    dayFirst.join();
    freelocale(gb);
    EXPECT_EQ("2020-03-04 00:00:00;2020-03-04 00:00:00;2020-03-04 00:00:00;", usRead);
    EXPECT_EQ("2020-04-03 00:00:00;2020-04-03 00:00:00;2020-04-03 00:00:00;", gbRead);
    EXPECT_EQ(gbRead, threadRead);
    EXPECT_EQ("2020-03-04 00:00:00", otherThreadRead);
    {
        CTimeLocale c("C");
        EXPECT_EQ("2020-03-04 00:00:00", Parsed("3/4/2020"));
        // Set inside the "C" guard; at the end of the block both unwind in reverse order, so the
        // last check reads month first under en_US again.
        CTimeLocale de("de_DE.UTF-8");
        ASSERT_TRUE(de.Ok());
        EXPECT_EQ("2020-04-03 00:00:00", Parsed("3.4.2020"));
    }
    EXPECT_EQ("2020-03-04 00:00:00", Parsed("3.4.2020"));
}
