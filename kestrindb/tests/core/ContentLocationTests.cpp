// Content locations in their text and XML forms, their three readings, and id-list texts.
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/core/ContentLocation.h"
#include "platform/devkitcx/CCXException.h"

#include <gtest/gtest.h>

namespace {
// The location read from a document whose root holds the XML.
CContentLocation Loaded(const std::string& inner, CContentLocation start = CContentLocation())
{
    XMLDoc doc;
    EXPECT_TRUE(doc.loadXML(("<Annotation>" + inner + "</Annotation>").c_str())) << inner;
    // Load works on the copy passed in as start, so whatever start already holds, such as hilites,
    // takes part in the result.
    start.Load(doc.GetDocumentElement());
    return start;
}
} // namespace

TEST(ContentLocation, TextFormBothWays)
{
    // Numbers are written as lowercase hexadecimal groups of eight digits joined by hyphens, so
    // 0x30400 becomes 00030400.
    const CContentLocation stretch(0x30400, 0x30900, 0, 0, 0, 0x30400);
    EXPECT_EQ("00030400-00030900-00000000-00000000-00000000-00030400", stretch.ToText().str());
    // A sixth number of zero is left out of the text, giving five groups; reading five groups sets
    // the sixth back to zero.
    const CContentLocation noDisplay(1, 2, 3, 4, 0xFFFFFFFF, 0);
    EXPECT_EQ("00000001-00000002-00000003-00000004-ffffffff", noDisplay.ToText().str());

    // Groups are read as hexadecimal in either letter case, with an optional 0x or leading space:
    // "A-b-0x10- 4-5" gives 10, 11, 16, 4, 5. At least five groups are needed and a seventh is
    // ignored. Reading stops at the first bad group, keeping the numbers before it and leaving the
    // rest zero, so "1-2-zz-4-5" fails with 1, 2, 0, 0, 0, 0.
    struct SCase {
        const char* text;
        bool ok;
        CContentLocation read;
    } cases[] = {
        {"00030400-00030900-00000000-00000000-00000000-00030400", true, stretch},
        {"00000001-00000002-00000003-00000004-ffffffff", true, noDisplay},
        {"1-2-3-4", false, CContentLocation(1, 2, 3, 4, 0, 0)},
        {"1-2-3-4-5-6-7", true, CContentLocation(1, 2, 3, 4, 5, 6)},
        {"A-b-0x10- 4-5", true, CContentLocation(10, 11, 16, 4, 5, 0)},
        {"1-2-zz-4-5", false, CContentLocation(1, 2, 0, 0, 0, 0)},
        {"1-2-123456789-4-5", false, CContentLocation(1, 2, 0, 0, 0, 0)}, // beyond 32 bits
        {"", false, CContentLocation()},
        {"-", false, CContentLocation()},
    };
    for (const SCase& c : cases) {
        // Starting from nines shows that every number is overwritten, even when reading fails.
        CContentLocation l(9, 9, 9, 9, 9, 9);
        EXPECT_EQ(c.ok, l.FromText(c.text)) << c.text;
        EXPECT_TRUE(l == c.read) << c.text << " read as " << l.ToText().str();
    }
}

TEST(ContentLocation, XmlFormWithHilitesBothWays)
{
    CContentLocation l(0x30400, 0x30900, 0, 0, 0, 0x30400);
    l.AddHilite(std::make_shared<CContentLocation>(1, 2, 3, 4, 5, 0));
    l.AddHilite(std::make_shared<CContentLocation>(6, 7, 8, 9, 10, 11));
    // The string is not empty at the start because ToXml must append to it rather than replace it.
    CString xml("<x/>");
    l.ToXml(xml);
    EXPECT_EQ("<x/><Location>00030400-00030900-00000000-00000000-00000000-00030400"
              "<Hilite>00000001-00000002-00000003-00000004-00000005</Hilite>"
              "<Hilite>00000006-00000007-00000008-00000009-0000000a-0000000b</Hilite></Location>",
              xml.str());
    // Skips the four characters of "<x/>" so that only the Location element is loaded.
    const CContentLocation back = Loaded(xml.str().substr(4));
    EXPECT_TRUE(back == l);
    // The clone shares the hilites.
    CContentLocationList a, b;
    l.GetHilites(a);
    l.Clone()->GetHilites(b);
    EXPECT_EQ(a, b);

    // Loading appends to the hilites already there; other children are skipped.
    CContentLocation start;
    // This blank hilite takes index 0, so the one read from the XML must turn up at index 1. Its
    // last group, a, is hexadecimal for 10.
    start.AddHilite(std::make_shared<CContentLocation>());
    const CContentLocation appended =
        Loaded("<Location>1-2-3-4-5<Other>x</Other><Hilite>6-7-8-9-a</Hilite></Location>", start);
    CContentLocationList hilites;
    appended.GetHilites(hilites);
    ASSERT_EQ(2u, hilites.size());
    EXPECT_TRUE(*hilites[1] == CContentLocation(6, 7, 8, 9, 10, 0));
    EXPECT_EQ(5u, appended.m_nRawLocation5);

    // No Location element: all zero.
    EXPECT_TRUE(Loaded("<Place>1-2-3-4-5</Place>") == CContentLocation());
    // A hilite with too few groups makes Load throw instead of returning a partly read location.
    // The failure line is reached only if nothing was thrown.
    try {
        Loaded("<Location>1-2-3-4-5<Hilite>1-2</Hilite></Location>");
        ADD_FAILURE() << "a bad hilite loaded";
    } catch (const CCXException& e) {
        EXPECT_EQ(1, e.Kind());
        EXPECT_EQ("The XML node did not have a valid hilite", e.Text());
    }
}

TEST(ContentLocation, ImageNativeAndTranscriptReadings)
{
    // As an image rectangle the first four numbers are top, bottom, right and left, in that order.
    // The sixth is 0x1FFFF, with 1 in its upper 16 bits and the lower 16 all set; the expected
    // page is 1 and the index, which counts from zero, is 0.
    const CContentLocation image(10, 20, 30, 40, 0, 65535 + 65536);
    const RECT r = image.GetImageRect();
    EXPECT_EQ((std::vector<LONG>{40, 10, 30, 20}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
    EXPECT_EQ(0, image.GetImagePageIndex());
    EXPECT_EQ(1, image.GetPage());
    // The native reading takes the first two numbers unchanged as start and end.
    EXPECT_EQ(10u, image.GetNativeStart());
    EXPECT_EQ(20u, image.GetNativeEnd());
    // The ends are given in reverse, and the transcript range must return them with the smaller
    // one as the start.
    const CContentLocation backwards(0x30900, 0x30400, 0, 0, 0, 0);
    const auto range = backwards.GetTranscriptRange();
    EXPECT_EQ(0x30400u, range->GetStart().GetPacked());
    EXPECT_EQ(0x30900u, range->GetEnd().GetPacked());
}

TEST(ContentLocation, SplitIdList)
{
    using V = std::vector<unsigned long>;
    // Each piece is read as a decimal number up to its first other character: "x" gives 0, and
    // "20:30" split at "::" gives 20. Empty pieces are dropped unless keepEmpty is set, when they
    // count as 0, so even an empty text yields one id. Values are cut to 32 bits: 4294967297
    // becomes 1 and -1 becomes 4294967295.
    struct SCase {
        const char* text;
        const char* separator;
        bool keepEmpty;
        int count;
        V ids;
    } cases[] = {
        {"3,,5", ",", false, 2, {3, 5}},
        {"3,,5", ",", true, 3, {3, 0, 5}},
        {"3,x,5", ",", false, 3, {3, 0, 5}},
        {"", ",", false, 0, {}},
        {"", ",", true, 1, {0}},
        {"7", ",", false, 1, {7}},
        {"1, 2,", ",", false, 2, {1, 2}},
        {"10::20::30", "::", false, 3, {10, 20, 30}},
        {"10::20:30", "::", false, 2, {10, 20}},
        {"4294967297,-1", ",", false, 2, {1, 4294967295ul}},
        {"99999999999999999999,5", ",", false, 1, {5}}, // out of range: not appended
    };
    for (const SCase& c : cases) {
        // The 42 already present must survive, since ids are appended; the returned count covers
        // just the new ones.
        V out{42};
        EXPECT_EQ(c.count, SplitIdList(c.text, c.separator, out, c.keepEmpty)) << c.text;
        V expected{42};
        expected.insert(expected.end(), c.ids.begin(), c.ids.end());
        EXPECT_EQ(expected, out) << c.text;
    }
}
