#include "transcripts/xml/CZxfCaseFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

std::string Written(const CZxfSection& section, bool bare)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    section.Write(file, bare);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Central European time with its daylight-saving rule, whatever the machine's zone.
class FixedZone {
public:
    FixedZone()
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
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
    auto deleted = CZxfValue::Create("DELETED", "", 3);
    ASSERT_TRUE(deleted->IsKindOf(&CZxfBool::classCZxfBool));
    EXPECT_TRUE(deleted->GetBool());
    EXPECT_EQ(3, deleted->GetLine());
    EXPECT_FALSE(CZxfValue::Create("deleted", "0x", 4)->GetBool());

    auto id = CZxfValue::Create("Id", "  -42abc", 1);
    ASSERT_TRUE(id->IsKindOf(&CZxfInteger::classCZxfInteger));
    EXPECT_EQ(-42, id->GetInteger());
    EXPECT_EQ("-42", id->GetText());
    EXPECT_EQ(0, CZxfValue::Create("line", "x", 1)->GetInteger());

    auto pos = CZxfValue::Create("pos", "1  2", 1);
    ASSERT_TRUE(pos->IsKindOf(&CZxfIntegerArray::classCZxfIntegerArray));
    EXPECT_EQ((std::vector<int32_t>{1, 2}), pos->GetIntegerArray());
    EXPECT_EQ("1 2", pos->GetText());
    EXPECT_TRUE(CZxfValue::Create("issues", "", 1)->GetIntegerArray().empty());

    auto numbered = CZxfValue::Create("12", "Smith", 7);
    ASSERT_TRUE(numbered->IsKindOf(&CZxfNumbered::classCZxfNumbered));
    EXPECT_TRUE(numbered->IsKindOf(&CZxfString::classCZxfString));
    std::string text;
    EXPECT_EQ(12, numbered->GetNumbered(text));
    EXPECT_EQ("Smith", text);
    EXPECT_EQ(CZxfValue::KeyNumbered, numbered->GetKey());
    EXPECT_TRUE(CZxfValue::Create("", "x", 1)->IsKindOf(&CZxfNumbered::classCZxfNumbered));

    auto generic = CZxfValue::Create("Colour2", "v", 1);
    ASSERT_TRUE(generic->IsKindOf(&CZxfGeneric::classCZxfGeneric));
    EXPECT_EQ(CZxfValue::KeyUnknown, generic->GetKey());
    EXPECT_STREQ("CZxfGeneric", generic->GetRuntimeClass()->m_lpszClassName);
    EXPECT_STREQ("CZxfString", generic->GetRuntimeClass()->m_pBaseClass->m_lpszClassName);
}

TEST(ZxfValue, ColourAndLocationCheckTheirCounts)
{
    auto color = CZxfValue::Create("Color", "255 128 0", 5);
    EXPECT_EQ(0x0080FFu, color->GetColor());
    try {
        CZxfValue::Create("color", "255 128", 9)->GetColor();
        FAIL();
    } catch (const CZxfException& e) {
        EXPECT_EQ("ZCF file syntax error. Error in color value!\nZCF line #9\nZXFValue (432)", e.GetMessage());
    }
    CZxfIntegerArray made(CZxfValue::KeyFromName("color"), SZxfColor{0x0080FF});
    EXPECT_EQ("255 128 0", made.GetText());

    CZxfIntegerArray location(18, 1, 2, 3, 4);
    int32_t a, b, c, d;
    location.GetTranscriptLocation(a, b, c, d);
    EXPECT_EQ(1, a);
    EXPECT_EQ(4, d);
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
        EXPECT_EQ(c.after, value.GetText()) << c.text;
    }
}

TEST(ZxfValue, TimesInTheLocalZoneAcrossDaylightSaving)
{
    FixedZone zone;
    time_t before = CZxfIntegerArray(11, "2021 3 27 12 0 0", 1).GetTime();
    time_t after = CZxfIntegerArray(11, "2021 3 28 12 0 0", 1).GetTime();
    EXPECT_EQ(1616842800, before); // 11:00 UTC
    EXPECT_EQ(23 * 3600, after - before);
    EXPECT_EQ("2021 3 28 12 0 0", CZxfIntegerArray(11, after).GetText());
    EXPECT_THROW(CZxfIntegerArray(11, "1899 1 1 0 0 0", 1).GetTime(), CZxfException);
    EXPECT_THROW(CZxfIntegerArray(11, "2021 1 1 0 0", 1).GetTime(), CZxfException);

    COleDateTime dt = CZxfIntegerArray(11, "2021 3 28 2 30 0", 1).GetDateTime();
    EXPECT_EQ(COleDateTime::valid, dt.GetStatus());
    EXPECT_EQ(2, dt.GetHour());
    EXPECT_EQ(COleDateTime::invalid, CZxfIntegerArray(11, "2021 2 30 0 0 0", 1).GetDateTime().GetStatus());
    EXPECT_EQ("2021 3 28 2 30 0", CZxfIntegerArray(11, dt).GetText());
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_EQ("-1 -1 -1 -1 -1 -1", CZxfIntegerArray(11, bad).GetText());
}

TEST(ZxfException, MessageWithAndWithoutLine)
{
    EXPECT_EQ("Unknown error!\nZCF line #Unknown!\nUnknown (0)", CZxfException().GetMessage());
    EXPECT_EQ("Bad\nZCF line #12\nZXFValue (7)", CZxfException("ZXFValue", 7, "Bad", 12).GetMessage());
    CZxfSection head(0);
    try {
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
    EXPECT_EQ(0, head->GetKind());
    auto transcript = std::make_unique<CZxfSection>("Transcript");
    transcript->AddValue("name", "Smith depo", 4);
    auto pages = std::make_unique<CZxfSection>(5);
    pages->AddValue("12", "A-1", 6);
    transcript->AddSection(std::move(pages));
    transcript->AddValue("firstpage", "3", 7);
    head->AddSection(std::move(transcript));
    head->AddValue("version", "2.0", 2);
    auto odd = std::make_unique<CZxfSection>("Nonsense");
    EXPECT_EQ(CZxfSection::KindUnknown, odd->GetKind());
    odd->AddValue("Extra", "kept", 9);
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

    EXPECT_EQ(1, head->CountSections(CZxfSection::KindUnknown));
    EXPECT_EQ(1u, head->GetSections(77).size());
    CZxfSection* found = head->FindSection(3, false);
    CZxfSection text(9);
    text.AddValue("text", "Q. Where?", 1);
    text.AddValue("data", "A. Here.", 2);
    EXPECT_EQ("Q. Where?\r\nA. Here.\r\n", text.GetText());
    EXPECT_THROW(found->GetText(), CZxfException); // firstpage is no string
    EXPECT_EQ(0, found->GetTag());
    found->SetTag(5);
    EXPECT_EQ(5, found->GetTag());
    EXPECT_EQ(CZxfSection::KindNone, CZxfSection::KindFromName("x"));
    EXPECT_EQ(nullptr, CZxfSection::KindName(22));
    EXPECT_EQ(CZxfValue::KeyNone, CZxfValue::KeyFromName("x"));
    EXPECT_STREQ("designationvideoendpos", CZxfValue::KeyName(40));
}
