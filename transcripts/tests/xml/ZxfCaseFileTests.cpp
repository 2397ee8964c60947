/*
 * Checks a line-based text format of key=value lines and nested begin/end sections, from single
 * values up to whole trees. A value gets its class from its key, and its text is parsed and
 * checked on creation. Typed getters then convert it or throw. Failures arrive as CZxfException,
 * whose site number tells one failing check from another, so most tests are tables of an input and
 * its expected site. Writing goes to a FILE, which Captured turns into a string for comparison.
 * Sections own their values and subsections, and refuse to write if anything inside could not be
 * read back.
 */
#include "transcripts/xml/CZxfCaseFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>

namespace {

// What the write puts into a stream; a throw is passed on once the stream is closed.
template <typename Writer> std::string Captured(const Writer& write)
{
    char* buffer = nullptr;
    size_t size = 0;
    // The stream sets buffer and size when it is flushed or closed, so neither may be read before
    // fclose.
    FILE* file = open_memstream(&buffer, &size);
    std::exception_ptr thrown;
    try {
        write(file);
    } catch (...) {
        // Held back so that the stream is closed and the buffer freed before the exception leaves.
        thrown = std::current_exception();
    }
    std::fclose(file);
    // Built with the size, so a zero byte in the output would not cut the text short.
    std::string text(buffer, size);
    std::free(buffer);
    if (thrown)
        std::rethrow_exception(thrown);
    return text;
}

// With bare true the section's content is written without its begin and end lines.
std::string Written(const CZxfSection& section, bool bare)
{
    return Captured([&](FILE* file) { section.Write(file, bare); });
}

// Central European time with its daylight-saving rule, whatever the machine's zone.
class FixedZone {
public:
    FixedZone()
    {
        // The text is copied before setenv, which may make the pointer from getenv useless. m_had
        // keeps "not set" apart from "set but empty".
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        // The sign in POSIX zone texts is reversed: CET-1 is one hour ahead of UTC. Summer time
        // runs from the last Sunday in March to the last Sunday in October.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    // TZ belongs to the whole process, so it is put back and tzset called again. Otherwise later
    // tests would run in this zone.
    ~FixedZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(ZxfValue, CreateChoosesTheClassByKey)
{
    // Keys match in any case. Empty text reads as true for this key, while "0x" below reads as
    // false.
    auto deleted = CZxfValue::Create("DELETED", "", 3);
    ASSERT_TRUE(deleted->IsKindOf(&CZxfBool::classCZxfBool));
    EXPECT_TRUE(deleted->GetBool());
    EXPECT_EQ(3, deleted->GetLine());
    EXPECT_FALSE(CZxfValue::Create("deleted", "0x", 4)->GetBool());

    auto id = CZxfValue::Create("Id", "-42", 1);
    ASSERT_TRUE(id->IsKindOf(&CZxfInteger::classCZxfInteger));
    EXPECT_EQ(-42, id->GetInteger());
    EXPECT_EQ("-42", id->GetText());

    auto pos = CZxfValue::Create("pos", "1  2", 1);
    ASSERT_TRUE(pos->IsKindOf(&CZxfIntegerArray::classCZxfIntegerArray));
    EXPECT_EQ((std::vector<int32_t>{1, 2}), pos->GetIntegerArray());
    // The text is rebuilt from the parsed numbers, so the double blank comes back as a single one.
    EXPECT_EQ("1 2", pos->GetText());
    // An empty list is allowed, unlike an empty single integer, which is refused below.
    EXPECT_TRUE(CZxfValue::Create("issues", "", 1)->GetIntegerArray().empty());

    // A key that is itself a number gives a numbered value, which keeps both the number and the
    // text.
    auto numbered = CZxfValue::Create("12", "Smith", 7);
    ASSERT_TRUE(numbered->IsKindOf(&CZxfNumbered::classCZxfNumbered));
    EXPECT_TRUE(numbered->IsKindOf(&CZxfString::classCZxfString));
    std::string text;
    EXPECT_EQ(12, numbered->GetNumbered(text));
    EXPECT_EQ("Smith", text);
    EXPECT_EQ(CZxfValue::KeyNumbered, numbered->GetKey());

    auto generic = CZxfValue::Create("Colour2", "v", 1);
    // A key that is not in the table is kept by name instead of refused, so it can be written out
    // again.
    ASSERT_TRUE(generic->IsKindOf(&CZxfGeneric::classCZxfGeneric));
    EXPECT_EQ(CZxfValue::KeyUnknown, generic->GetKey());
    EXPECT_STREQ("CZxfGeneric", generic->GetRuntimeClass()->m_lpszClassName);
    EXPECT_STREQ("CZxfString", generic->GetRuntimeClass()->m_pBaseClass->m_lpszClassName);
}

TEST(ZxfValue, NumbersAreReadWhole)
{
    struct Case {
        const char* key;
        const char* text;
        int site; // 0: read
        const char* readBack;
    };
    // Site 405 is a bad single integer, 408 a bad entry in a list and 412 a bad numeric key. The
    // whole text must be a number within 32 bits: blanks, a trailing CR or a second sign make it
    // fail. 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits.
    const Case cases[] = {
        {"id", "-42", 0, "-42"},
        {"id", "+7", 0, "7"},
        {"line", "2147483647", 0, "2147483647"},
        {"line", "-2147483648", 0, "-2147483648"},
        {"line", "2147483648", 405, nullptr},
        {"line", "-2147483649", 405, nullptr},
        {"id", "  -42abc", 405, nullptr},
        {"id", "x", 405, nullptr},
        {"id", "", 405, nullptr},
        {"id", " 5", 405, nullptr},
        {"id", "5\r", 405, nullptr},
        {"id", "+-5", 405, nullptr},
        {"id", "-", 405, nullptr},
        {"pos", "1  -2", 0, "1 -2"},
        {"pos", "1 x", 408, nullptr},
        {"issues", "7 99999999999", 408, nullptr},
        {"datetime", "2001 6 1 12 0 0.5", 408, nullptr},
        {"2147483647", "Smith", 0, "Smith"},
        {"4294967296", "Smith", 412, nullptr},
        {"", "Smith", 412, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        try {
            auto value = CZxfValue::Create(c.key, c.text, 6);
            // Reached when nothing was thrown, so a row that expects a failure also fails here,
            // since its site is not 0.
            EXPECT_EQ(0, c.site);
            EXPECT_EQ(c.readBack, value->GetText());
        } catch (const CZxfException& e) {
            EXPECT_EQ(c.site, e.m_nSite);
            EXPECT_EQ(6, e.m_nLine);
            EXPECT_EQ("ZXFValue", e.m_strSource);
        }
    }
    try {
        CZxfValue::Create("id", "x", 3);
        FAIL();
    } catch (const CZxfException& e) {
        EXPECT_EQ("ZCF file syntax error. Error in integer value!\nZCF line #3\nZXFValue (405)", e.GetMessage());
    }

    // A colour component is a byte: one outside 0 to 255 is refused, not cut to its low byte.
    for (const char* text : {"256 0 0", "0 -1 0", "0 0 511"})
        EXPECT_THROW(CZxfValue::Create("color", text, 1)->GetColor(), CZxfException) << text;
    // The valid colour shows that 255 itself is accepted, so the limit sits exactly at one byte.
    EXPECT_EQ(0xFF00FFu, CZxfValue::Create("color", "255 0 255", 1)->GetColor());
}

TEST(ZxfValue, WritingRefusesWhatWouldNotReadBackAsOneLine)
{
    struct Case {
        std::shared_ptr<CZxfValue> value;
        int site; // 0: written
        const char* line;
    };
    // Site 500 refuses a line break or zero byte in the text, 504 a bad name: empty, "begin" or
    // "end" in any case, or one with "=", a line break or a zero byte. An "=" in the text is fine,
    // but in a name it would move the split between name and text.
    const Case cases[] = {
        {std::make_shared<CZxfString>(2, "a=b"), 0, "name=a=b\n"},
        {std::make_shared<CZxfNumbered>(12, "Smith"), 0, "12=Smith\n"},
        {std::make_shared<CZxfNumbered>(-3, 7), 0, "-3=7\n"},
        {std::make_shared<CZxfGeneric>("Colour2", "v"), 0, "Colour2=v\n"},
        {std::make_shared<CZxfString>(2, "two\nlines"), 500, nullptr},
        {std::make_shared<CZxfString>(4, "cr\r"), 500, nullptr},
        {std::make_shared<CZxfString>(4, std::string("nul\0x", 5)), 500, nullptr},
        {std::make_shared<CZxfNumbered>(3, "end=Head\nbegin=Head"), 500, nullptr},
        {std::make_shared<CZxfGeneric>("x", "a\n"), 500, nullptr},
        {std::make_shared<CZxfGeneric>("begin", "Head"), 504, nullptr},
        {std::make_shared<CZxfGeneric>("END", "Head"), 504, nullptr},
        {std::make_shared<CZxfGeneric>("a=b", "c"), 504, nullptr},
        {std::make_shared<CZxfGeneric>("a\nb", "c"), 504, nullptr},
        {std::make_shared<CZxfGeneric>(std::string("a\0", 2), "c"), 504, nullptr},
        {std::make_shared<CZxfGeneric>("", "c"), 504, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value->GetText());
        std::string written = "untouched";
        try {
            written = Captured([&](FILE* file) { c.value->Write(file); });
            EXPECT_EQ(0, c.site);
            EXPECT_EQ(c.line, written);
        } catch (const CZxfException& e) {
            EXPECT_EQ(c.site, e.m_nSite);
            // Captured throws before it returns, so the assignment does not happen and the old
            // text stays.
            EXPECT_EQ("untouched", written);
        }
    }

    // A value that cannot be written deep inside a section: nothing of the section is written.
    CZxfSection head(0);
    head.AddValue("version", "2.0", 1);
    auto transcript = std::make_unique<CZxfSection>(3);
    transcript->AddValue("name", "ok", 2);
    // Read back, the second line of this text would close the Transcript section early.
    transcript->AddValue(std::make_unique<CZxfString>(4, "Q. One\nend=Transcript"));
    head.AddSection(std::move(transcript));
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    EXPECT_THROW(head.Write(file, false), CZxfException);
    std::fclose(file);
    // The good version value comes first and would be in the stream by now if checking and writing
    // went hand in hand. A size of 0 shows that the whole tree is checked before the first byte.
    EXPECT_EQ(0u, size);
    std::free(buffer);
}

TEST(ZxfValue, ColourAndLocationCheckTheirCounts)
{
    auto color = CZxfValue::Create("Color", "255 128 0", 5);
    // Red is the low byte: 255 + 128 * 256 + 0 = 33023, or 0x0080FF.
    EXPECT_EQ(0x0080FFu, color->GetColor());
    try {
        CZxfValue::Create("color", "255 128", 9)->GetColor();
        FAIL();
    } catch (const CZxfException& e) {
        EXPECT_EQ("ZCF file syntax error. Error in color value!\nZCF line #9\nZXFValue (432)", e.GetMessage());
    }
    // The colour has its own type because a plain integer argument could not be told from other
    // numbers. It is split back into red, green and blue.
    CZxfIntegerArray made(CZxfValue::KeyFromName("color"), SZxfColor{0x0080FF});
    EXPECT_EQ("255 128 0", made.GetText());

    CZxfIntegerArray location(18, 1, 2, 3, 4);
    int32_t a, b, c, d;
    location.GetTranscriptLocation(a, b, c, d);
    EXPECT_EQ(1, a);
    EXPECT_EQ(4, d);
    // A location needs exactly the four numbers used above. Three are refused instead of leaving
    // the last one unset.
    EXPECT_THROW(CZxfIntegerArray(18, "1 2 3", 2).GetTranscriptLocation(a, b, c, d), CZxfException);
}

TEST(ZxfValue, WrongAccessorsThrowWithTheirSites)
{
    struct Case {
        std::function<void()> call;
        int site;
    };
    auto str = CZxfValue::Create("name", "x", 11);
    auto num = CZxfValue::Create("id", "1", 11);
    std::string out = "kept";
    // Each getter has its own site for a wrong type. GetNumbered gives 160 on an integer but 200
    // on a string, so the value's class matters too.
    const Case cases[] = {
        {[&] { str->GetInteger(); }, 125},      {[&] { str->GetBool(); }, 130},
        {[&] { num->GetString(); }, 135},       {[&] { str->GetIntegerArray(); }, 140},
        {[&] { str->GetColor(); }, 145},        {[&] { str->GetTime(); }, 150},
        {[&] { str->GetDateTime(); }, 155},     {[&] { num->GetNumbered(out); }, 160},
        {[&] { str->GetNumbered(out); }, 200},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.site;
        } catch (const CZxfException& e) {
            EXPECT_EQ(c.site, e.m_nSite);
            EXPECT_EQ("Incorrect data type!", e.m_strMessage);
            EXPECT_EQ(11, e.m_nLine);
            EXPECT_EQ("ZXFValue", e.m_strSource);
        }
    }
    // For this key GetNumbered does not throw: it gives -1 and leaves the output text as it was.
    EXPECT_EQ(-1, CZxfValue::Create("fmt", "x", 1)->GetNumbered(out));
    EXPECT_EQ("kept", out);
    EXPECT_FALSE(str->IsValidDate());
}

TEST(ZxfValue, IsValidDateBoundsAndTimeRepair)
{
    struct Case {
        const char* text;
        bool valid;
        const char* after;
    };
    // The year must be 1970 to 3000, the month 1 to 12 and the day 1 to 31. The month's length is
    // not looked at, so 30 February passes. In a valid date, the first time field out of range and
    // those after it become 0: 10 60 5 turns into 10 0 0. A refused date is left unchanged.
    const Case cases[] = {
        {"2005 2 30 25 10 10", true, "2005 2 30 0 0 0"},
        {"1970 1 1 10 60 5", true, "1970 1 1 10 0 0"},
        {"3000 12 31 10 5 -1", true, "3000 12 31 10 5 0"},
        {"2001 6 1 23 59 59", true, "2001 6 1 23 59 59"},
        {"1969 12 31 0 0 0", false, "1969 12 31 0 0 0"},
        {"3001 1 1 0 0 0", false, "3001 1 1 0 0 0"},
        {"2001 13 1 0 0 0", false, "2001 13 1 0 0 0"},
        {"2001 1 0 0 0 0", false, "2001 1 0 0 0 0"},
        {"2001 1 32 0 0 0", false, "2001 1 32 0 0 0"},
        {"2001 1 1 0 0", false, "2001 1 1 0 0"},
    };
    for (const Case& c : cases) {
        CZxfIntegerArray value(11, c.text, 1);
        EXPECT_EQ(c.valid, value.IsValidDate()) << c.text;
        // Must follow IsValidDate, because that call is what changes the stored numbers.
        EXPECT_EQ(c.after, value.GetText()) << c.text;
    }
}

TEST(ZxfValue, TimesInTheLocalZoneAcrossDaylightSaving)
{
    // Has to come before the conversions, which use the zone in force when they run.
    FixedZone zone;
    time_t before = CZxfIntegerArray(11, "2021 3 27 12 0 0", 1).GetTime();
    time_t after = CZxfIntegerArray(11, "2021 3 28 12 0 0", 1).GetTime();
    EXPECT_EQ(1616842800, before); // 11:00 UTC
    // Clocks go from 2 to 3 on the morning of 28 March 2021, so noon to noon is 23 hours. Adding
    // 24 hours to a time would miss this.
    EXPECT_EQ(23 * 3600, after - before);
    EXPECT_EQ("2021 3 28 12 0 0", CZxfIntegerArray(11, after).GetText());
    EXPECT_THROW(CZxfIntegerArray(11, "1899 1 1 0 0 0", 1).GetTime(), CZxfException);
    EXPECT_THROW(CZxfIntegerArray(11, "2021 1 1 0 0", 1).GetTime(), CZxfException);

    // 2:30 does not exist on the local clock that night, but COleDateTime knows no zone and keeps
    // the hour as given.
    COleDateTime dt = CZxfIntegerArray(11, "2021 3 28 2 30 0", 1).GetDateTime();
    EXPECT_EQ(COleDateTime::valid, dt.GetStatus());
    EXPECT_EQ(2, dt.GetHour());
    // Here 30 February shows up as an invalid status and not as an exception, although IsValidDate
    // accepts such a day.
    EXPECT_EQ(COleDateTime::invalid, CZxfIntegerArray(11, "2021 2 30 0 0 0", 1).GetDateTime().GetStatus());
    EXPECT_EQ("2021 3 28 2 30 0", CZxfIntegerArray(11, dt).GetText());
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    // An invalid date is stored as six times -1 and not as some real-looking date.
    EXPECT_EQ("-1 -1 -1 -1 -1 -1", CZxfIntegerArray(11, bad).GetText());
}

TEST(ZxfException, MessageWithAndWithoutLine)
{
    EXPECT_EQ("Unknown error!\nZCF line #Unknown!\nUnknown (0)", CZxfException().GetMessage());
    EXPECT_EQ("Bad\nZCF line #12\nZXFValue (7)", CZxfException("ZXFValue", 7, "Bad", 12).GetMessage());
    CZxfSection head(0);
    try {
        // With false a missing section throws, with true it gives null, as the end of this test
        // shows. The line is unknown because the section was not read from a file.
        head.FindSection(3, false);
        FAIL();
    } catch (const CZxfException& e) {
        EXPECT_EQ("Section not found!\nZCF line #Unknown!\nZXFSection (92)", e.GetMessage());
    }
    try {
        head.FindValue(3, false);
        FAIL();
    } catch (const CZxfException& e) {
        EXPECT_EQ(105, e.m_nSite);
    }
    EXPECT_EQ(nullptr, head.FindSection(3, true));
    EXPECT_EQ(nullptr, head.FindValue(3, true));
}

TEST(ZxfSection, WritesValuesBeforeSectionsAndNamesUnknownKinds)
{
    auto head = std::make_unique<CZxfSection>("HEAD");
    // The name is matched in any case, and the write below uses the table's spelling, "Head".
    EXPECT_EQ(0, head->GetKind());
    auto transcript = std::make_unique<CZxfSection>("Transcript");
    transcript->AddValue("name", "Smith depo", 4);
    auto pages = std::make_unique<CZxfSection>(5);
    pages->AddValue("12", "A-1", 6);
    transcript->AddSection(std::move(pages));
    // Added after the pagenames section on purpose: the expected text has firstpage before it, so
    // values come first whatever the order of adding.
    transcript->AddValue("firstpage", "3", 7);
    head->AddSection(std::move(transcript));
    head->AddValue("version", "2.0", 2);
    auto odd = std::make_unique<CZxfSection>("Nonsense");
    EXPECT_EQ(CZxfSection::KindUnknown, odd->GetKind());
    odd->AddValue("Extra", "kept", 9);
    // Key 99 has no name in the table and is written as "unknown", while the generic "Extra"
    // brings its own name along.
    odd->AddValue(std::make_unique<CZxfString>(99, "outside"));
    head->AddSection(std::move(odd));
    head->AddSection(std::make_unique<CZxfSection>(77));

    EXPECT_EQ("begin=Head\nversion=2.0\n"
              "begin=Transcript\nname=Smith depo\nfirstpage=3\nbegin=pagenames\n12=A-1\nend=pagenames\nend=Transcript\n"
              "begin=Unknown\nExtra=kept\nunknown=outside\nend=Unknown\n"
              "begin=Unknown\nend=Unknown\nend=Head\n",
              Written(*head, false));
    CZxfSection root(16);
    root.AddValue("type", "zcf", 1);
    EXPECT_EQ("type=zcf\n", Written(root, true));

    // Kind 77 is also written as "Unknown" but keeps its number in memory, so it is not counted
    // here and is found under 77.
    EXPECT_EQ(1, head->CountSections(CZxfSection::KindUnknown));
    EXPECT_EQ(1u, head->GetSections(77).size());
    // The pointer leads into the tree that head owns, so it must not be deleted or used after head
    // is gone.
    CZxfSection* found = head->FindSection(3, false);
    CZxfSection text(9);
    text.AddValue("text", "Q. Where?", 1);
    text.AddValue("data", "A. Here.", 2);
    // Takes the string values in order, whatever their keys, and ends each with CR LF, the last
    // one too.
    EXPECT_EQ("Q. Where?\r\nA. Here.\r\n", text.GetText());
    EXPECT_THROW(found->GetText(), CZxfException); // firstpage is no string
    EXPECT_EQ(0, found->GetTag());
    found->SetTag(5);
    EXPECT_EQ(5, found->GetTag());
    // Looking up an unknown name gives KindNone, whereas a section built from one gets
    // KindUnknown, as "Nonsense" did above.
    EXPECT_EQ(CZxfSection::KindNone, CZxfSection::KindFromName("x"));
    // A kind number without a name gives null, so the result must be checked before it is used as
    // text.
    EXPECT_EQ(nullptr, CZxfSection::KindName(22));
    EXPECT_EQ(CZxfValue::KeyNone, CZxfValue::KeyFromName("x"));
    EXPECT_STREQ("designationvideoendpos", CZxfValue::KeyName(40));
}
