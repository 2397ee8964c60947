/*
 * Loads a converter library through a proxy, decodes hex text from a section into a file, and asks
 * the exhibit creator for its fixed answers. The first two groups share a fixture that catches the
 * log in memory and gives the test library a trace file through an environment variable, so a test
 * can check the return value, the logged error and the calls that reached the library. The sink
 * and the trace path are set before each test body and taken away after it.
 */
#include "legacyimport/projects/CKestrinConverterProxy.h"
#include "legacyimport/projects/CPEXFileCreator.h"
#include "legacyimport/qvfiles/ZxfSectionDataExtractor.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "transcripts/xml/CZxfCaseFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

class LoggedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sink = std::make_shared<CCXMemorySink>();
        CCXLogger::InitLoggerWithSink(m_sink);
        m_log = fs::path(m_tmp.Path()) / "kestrinconv.log";
        setenv("KESTRIN_TEST_LOG", m_log.c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a value left here would still point
        // later tests at this test's trace file.
        unsetenv("KESTRIN_TEST_LOG");
        CCXLogger::Destroy();
    }
    int Lines(const std::string& part, int level)
    {
        // The level must be equal, not merely as severe; each matching line adds its bool as 1.
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.level == level && line.text.find(part) != std::string::npos;
        return n;
    }
    std::string Calls() { return ReadTestFile(m_log.string()); }

    TempTmpDir m_tmp;
    fs::path m_log;
    std::shared_ptr<CCXMemorySink> m_sink;
};

using KestrinConverterProxy = LoggedTest;

TEST_F(KestrinConverterProxy, LoadsOnceAndPassesTheArgumentsUnchanged)
{
    {
        CKestrinConverterProxy proxy(KESTRIN_TEST_LIBRARY);
        EXPECT_FALSE(proxy.IsLoaded());
        EXPECT_TRUE(proxy.Convert(nullptr, 0x40000, "/p/old.dud", "/t/temp.dud"));
        EXPECT_TRUE(proxy.Convert(nullptr, 0x80000, "/p/old2.dud", "/t/temp2.dud"));
        // Any other version the library refuses.
        EXPECT_FALSE(proxy.Convert(nullptr, 0x100000, "/p/x.dud", "/t/x.dud"));
        EXPECT_TRUE(proxy.IsLoaded());
    }
    // Read after the inner scope, when the proxy is destroyed, so a failed unload would be in the
    // log too. One load serves three conversions, the refused one still reaches the library, and
    // versions are written in hex without a prefix: 0x40000 is "40000".
    EXPECT_EQ(Calls(), "load\n"
                       "convert none 40000 /p/old.dud /t/temp.dud\n"
                       "convert none 80000 /p/old2.dud /t/temp2.dud\n"
                       "convert none 100000 /p/x.dud /t/x.dud\n");
    EXPECT_EQ(Lines("Failed to unload", CXLOG_WARN), 0);
}

TEST_F(KestrinConverterProxy, MissingExportOrLibraryAnswersFalseWithoutCalling)
{
    CKestrinConverterProxy proxy(KESTRIN_TEST_NOEXPORT_LIBRARY);
    EXPECT_FALSE(proxy.Convert(nullptr, 0x40000, "/p/old.dud", "/t/temp.dud"));
    EXPECT_FALSE(proxy.Convert(nullptr, 0x40000, "/p/old.dud", "/t/temp.dud"));
    // Two calls give two link errors but one load line: the library is loaded once, while the
    // missing export is reported on each call.
    EXPECT_EQ(Lines("Failed to link to Convert() method in libKestrinConverter.so", CXLOG_ERROR), 2);
    EXPECT_EQ(Calls(), "load\n");

    // The path is absolute and names nothing in the fresh folder, so this proxy gets as far as
    // loading and fails there.
    CKestrinConverterProxy missing((fs::path(m_tmp.Path()) / "libKestrinConverter.so").string());
    EXPECT_FALSE(missing.Convert(nullptr, 0x40000, "a", "b"));
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(Lines("Failed to load libKestrinConverter.so", CXLOG_ERROR), 1);

    // A bare name is never searched for along the loader's path.
    CKestrinConverterProxy bare("libKestrinConverter.so");
    EXPECT_FALSE(bare.Convert(nullptr, 0x40000, "a", "b"));
    EXPECT_EQ(Lines("not an absolute path", CXLOG_ERROR), 1);
}

// The default has to be absolute because the proxy refuses a bare name.
TEST(KestrinConverterProxyPath, DefaultIsTheProgramsFolder)
{
    const std::string path = CKestrinConverterProxy::DefaultLibraryPath();
    EXPECT_EQ(fs::path(path).filename(), "libKestrinConverter.so");
    EXPECT_TRUE(fs::path(path).is_absolute());
}

// The section's string values in order, the bytes written.
struct SExtractCase {
    const char* name;
    std::vector<std::string> values;
    std::string bytes;
};

class ZxfSectionDataExtraction : public LoggedTest, public ::testing::WithParamInterface<SExtractCase> {};

TEST_P(ZxfSectionDataExtraction, WritesTheDecodedBytes)
{
    CZxfSection section(CZxfSection::KindNone);
    for (const auto& text : GetParam().values)
        section.AddValue(std::make_unique<CZxfString>(CZxfValue::KeyNone, text));
    ZxfSectionDataExtractor extractor(&section);
    ASSERT_TRUE(extractor.Collect());
    // rfind from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(fs::path(extractor.GetFilePath()).filename().string().rfind("~tv", 0), 0u);
    ASSERT_TRUE(extractor.Write());
    EXPECT_EQ(ReadTestFile(extractor.GetFilePath()), GetParam().bytes);
}

// In "joined" the values run on in order: 41 42, then 43, then 0a 00 ff make six bytes. The length
// is given because the string holds a zero byte that would otherwise end it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZxfSectionDataExtraction,
    ::testing::Values(SExtractCase{"empty", {}, ""}, SExtractCase{"one", {"414243"}, "ABC"},
                      SExtractCase{"joined", {"4142", "43", "0a00ff"}, std::string("ABC\n\0\xff", 6)},
                      SExtractCase{"lower_and_upper", {"fFaA"}, "\xff\xaa"},
                      // Only the first 32 characters of a value count.
                      SExtractCase{"long", {std::string(32, '4') + "4142"}, std::string(16, 'D')},
                      // An odd digit at the end is dropped.
                      SExtractCase{"odd", {"41424"}, "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoggedTest, ExtractorRefusesAValueThatIsNotAString)
{
    CZxfSection section(CZxfSection::KindNone);
    section.AddValue(std::make_unique<CZxfString>(CZxfValue::KeyNone, "41"));
    section.AddValue(std::make_unique<CZxfInteger>(CZxfValue::KeyNone, 7));
    ZxfSectionDataExtractor extractor(&section);
    try {
        extractor.Collect();
        // Without this line a Collect that threw nothing would pass the test.
        ADD_FAILURE() << "no exception";
    } catch (const CZxfException& e) {
        EXPECT_EQ(e.m_strMessage, "Incorrect data type!");
    }
}

// The conversion's exhibit creator builds at its given path and stores nothing of its own.
TEST(PEXFileCreator, ItsHooksPointAtTheOutputPathAndCopyNothing)
{
    CPEXFileCreator creator("/tmp/conversion/1234.pex");
    EXPECT_EQ(creator.GetTypeName(), "Document");
    EXPECT_EQ(creator.GetContentDataType(), 12);
    // Without a case user the default level, 5, stands.
    EXPECT_EQ(creator.GetPermissionLevel(), 5);
    EXPECT_TRUE(creator.IsPermissionLevelFourOrMore());
    EXPECT_EQ(creator.GetPexContentKind(), 1);
    EXPECT_TRUE(creator.PutFile("/elsewhere/a.pex", "guid"));
    // Given a value first, so that a changed path would show.
    std::string path = "kept";
    EXPECT_FALSE(creator.GetContentFile(path, "guid"));
    EXPECT_EQ(path, "kept");
    EXPECT_FALSE(creator.FileExists("guid"));
    EXPECT_FALSE(creator.IsRAS());
    // The guid plays no part here: two different ones give the constructor's path.
    EXPECT_EQ(creator.GetPathToContent("guid"), "/tmp/conversion/1234.pex");
    EXPECT_EQ(creator.GetPathToImportContent("other"), "/tmp/conversion/1234.pex");
    EXPECT_EQ(creator.GetPathToDocumentOCR("guid"), "");
}

} // namespace
