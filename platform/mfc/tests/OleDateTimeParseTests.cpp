// Dates and times read as users type them, in the date order of the LC_TIME locale.
#include "platform/mfc/COleDateTime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {
// Sets LC_TIME for one test and puts the previous one back.
class CTimeLocale {
public:
    explicit CTimeLocale(const char* name) : m_previous(std::setlocale(LC_TIME, nullptr))
    {
        m_ok = std::setlocale(LC_TIME, name) != nullptr;
    }
    ~CTimeLocale() { std::setlocale(LC_TIME, m_previous.c_str()); }
    bool Ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

// The parsed value as text, or "refused".
std::string Parsed(const char* text, unsigned long flags = 0)
{
    COleDateTime d(2000, 1, 1, 0, 0, 0);
    const bool ok = d.ParseDateTime(text, flags);
    EXPECT_EQ(ok, d.GetStatus() == COleDateTime::valid) << text;
    return ok ? d.Format("%Y-%m-%d %H:%M:%S") : "refused";
}
} // namespace

TEST(ParseDateTime, NumericDatesFollowTheLocalesOrder)
{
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
    CTimeLocale gb("en_GB.UTF-8");
    ASSERT_TRUE(gb.Ok()) << "the en_GB locale is not installed";
    for (const SCase& c : cases)
        EXPECT_EQ(c.gb, Parsed(c.text)) << c.text;
}

TEST(ParseDateTime, MonthNamesTimesAndFlags)
{
    CTimeLocale us("en_US.UTF-8");
    ASSERT_TRUE(us.Ok());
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
