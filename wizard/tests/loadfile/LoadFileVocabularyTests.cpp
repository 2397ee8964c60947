// The load-file vocabulary: marker texts and their values with the warnings of malformed ones,
// which texts may serve as markers, the known formats and the image kinds with their filters.
#include "wizard/loadfile/CLoadFileConstants.h"
#include "wizard/loadfile/CLoadFileDataStore.h"
#include "wizard/loadfile/CLoadFileMarker.h"
#include "wizard/controls/ImageFileKinds.h"

#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

namespace {

// Each case sets a display text on a fresh marker, then checks that the text comes back unchanged,
// what value it stands for, and whether a warning was logged on the way.
TEST(LoadFileVocabulary, MarkerValues)
{
    // A bracketed decimal number gives one character, so [20] becomes byte 0x14 and [254] becomes
    // 0xfe, and [13][10] joins two of them into a line break. [300] lies beyond a byte and gives a
    // comma without a warning. A malformed sequence such as [13][1x] is kept whole as its own
    // value, with nothing taken from the good first part, and it warns.
    struct Case {
        const char* display;
        std::string value;
        bool warns;
    } cases[] = {
        {"{newline}", "\r\n", false},
        {"{none}", "", false},
        {"{space}", " ", false},
        {"{tab}", "\t", false},
        {"{Space}", "{Space}", false}, // names are case-sensitive
        {"[254]", "\xfe", false},
        {"[300]", ",", false},
        {"[20]", "\x14", false},
        {"[13][10]", "\r\n", false},
        {"[13]x", "[13]x", true},
        {"[13][1x]", "[13][1x]", true},
        {"[", "[", false},
        {"[]", "[]", true},
        {"[12", "[12", true},
        {",", ",", false},
        {"^", "^", false},
        {"", "", false},
    };
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_WARN);
    for (const auto& c : cases) {
        // Without clearing, a warning from an earlier case would count against the next one.
        sink->Clear();
        CLoadFileMarker marker;
        marker.SetDisplayText(c.display);
        EXPECT_EQ(marker.GetDisplayText(), c.display);
        EXPECT_EQ(marker.GetValue(), c.value) << c.display;
        const auto texts = sink->Texts();
        EXPECT_EQ(!texts.empty(), c.warns) << c.display;
        // EXPECT_EQ does not stop the test, so the emptiness check is repeated before front() is
        // called.
        if (c.warns && !texts.empty()) {
            EXPECT_NE(texts.front().find(std::string("Unexpected error parsing marker: ") + c.display),
                      std::string::npos);
        }
    }
    CCXLogger::Destroy();
}

TEST(LoadFileVocabulary, ValidMarkers)
{
    // Validity is narrower than having a value: [13][10] converts to a line break above, yet it is
    // refused here because a marker may hold one bracketed number only. [300] passes and [1000]
    // does not.
    const std::pair<const char*, bool> cases[] = {
        {"", false},       {"{space}", true}, {"{newline}", true}, {"{Space}", false}, {",", true},
        {"ab", false},     {"[1]", true},     {"[254]", true},     {"[300]", true},    {"[1000]", false},
        {"[a]", false},    {"[]", false},     {"[12", false},      {"[13][10]", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidMarker(text), valid) << text;
    // A failed lookup must leave the caller's marker as it was, so it starts with a recognisable
    // value.
    CLoadFileMarker untouched("x", "y");
    EXPECT_FALSE(CKnownLoadFileMarkers::Instance().Lookup("[20]", untouched));
    EXPECT_EQ(untouched.GetValue(), "y");
}

TEST(LoadFileVocabulary, KnownFormatsAndLists)
{
    CLoadFileDataStore store;
    // The vector starts with three default entries and must end with exactly eight, which shows
    // that GetLSPData replaces the contents instead of appending.
    std::vector<CLSPDataStore> formats(3);
    store.GetLSPData(formats);
    const char* const names[] = {"CaseCentral", "Concordance", "Custom", "Lextranet", "Summation ASCII",
                                 "Comma Separated Values", "IPRO", "Opticon"};
    ASSERT_EQ(formats.size(), 8u);
    for (size_t i = 0; i < formats.size(); ++i)
        EXPECT_EQ(formats[i].m_strName, names[i]);
    EXPECT_EQ(formats[1].m_strFieldDelim, "[20]");
    EXPECT_EQ(formats[1].m_strTextQual, "[254]");
    EXPECT_EQ(formats[6].m_strMappings, "[none],[none],%[none],[none],File Path and Name");
    EXPECT_EQ(store.AddCustomFieldDelim("~"), "");
    EXPECT_EQ(store.GetDefaultTextQuals(), "\" ' {none} ");
    const CLSPDataStore plain;
    EXPECT_EQ(plain.m_strFieldDelim, ",");
    EXPECT_EQ(plain.m_strTextQual, "{none}");
    EXPECT_EQ(plain.m_strRowDelim, "{newline}");
    EXPECT_EQ(plain.m_strFilter, "All Files (*.*)|*.*");
}

TEST(LoadFileVocabulary, ImageKinds)
{
    // The kind follows the extension after the last dot of the file name, in either case. In
    // c:\d.e\f.Pdf the dot in the folder name is passed over, and .Pdf gives 2. A missing or
    // unknown extension gives 8.
    const std::pair<const char*, int> cases[] = {
        {"a.TIFF", 1}, {"noext", 8}, {"x.jbg2", 5}, {"c:\\d.e\\f.Pdf", 2}, {"p.png", 6}, {"q.jpeg", 0},
        {"b.dib", 3},  {"g.GIF", 4}, {"t.txt", 8},  {"dot.", 8},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(GetImageFileKind(path), kind) << path;
    EXPECT_TRUE(IsTiffFile(std::string("x.tif")));
    EXPECT_FALSE(IsImageFile("x.doc"));
    EXPECT_EQ(GetImageKindFilter(7), "");
    // The text begins with a bar so that it can be appended directly to an "All Files" entry, and
    // it has no closing bar of its own.
    EXPECT_EQ(GetImageFileFilter(),
              "|All Image Files(*.tif;*.tiff;*.jfx;*.bmp;*.jpg;*.jpe;*.jpeg;*.gif)|*.tif;*.tiff;*.jfx;*.bmp;*.jpg;"
              "*.jpe;*.jpeg;*.gif|PDF File(*.pdf)|*.pdf|TIFF Document(*.tif;*.tiff;*.jfx)|*.tif;*.tiff;*.jfx|"
              "Bitmap Image(*.bmp;*.dib)|*.bmp;*.dib|JPG File(*.jpg;*.jpe;*.jpeg)|*.jpg;*.jpe;*.jpeg|"
              "GIF File(*.gif)|*.gif|PNG File(*.png)|*.png");
}

} // namespace
