// The transcript information document of a two-page transcript against its golden bytes, and
// what xmllint makes of it.
#include "platform/resources/Resources.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/xml/CSancTxToXml.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Returns the whole file, or an empty string if it cannot be opened.
std::string Read(const std::string& path)
{
    // Binary mode keeps the carriage returns, which the comparisons with the golden bytes depend
    // on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

txtest::Transcript TwoPages()
{
    txtest::Transcript t;
    txtest::Page first;
    first.printedNumber = 1;
    first.texts = true;
    first.flags = 0;
    // Covers text the writer has to treat specially: markup characters, quotes, bytes above 127, a
    // control byte, an empty line and a line break inside a line. The literal is split after \x80
    // so that the 5 is not read as part of the escape.
    first.lines = {
        {1, "Q. Where were you on the 4th?", ""},
        {2, "   and with  whom?", ""},
        {3, "A. At the caf\xE9, it cost \x80" "5 & <more> 'really'", "10:02:03"},
        {4, "", ""},
        {5, "first part\nsecond part", ""},
        {6, "MR. SMITH: Objection \"form\".", ""},
        {7, "Q. And then?\x01", ""},
    };
    // Runs parallel to the lines, one value for each, so a line added above needs its value here.
    // The loop below appends to both lists and brings them to 24.
    first.kinds = {0x1002, 0x0003, 0x1004, 0x0001, 0x0004, 0x2008, 0x1002};
    for (int n = 8; n <= 24; ++n) {
        first.lines.push_back({n, "A. Line " + std::to_string(n), ""});
        first.kinds.push_back(n == 8 ? 0x1004 : 0x0004);
    }
    txtest::Page second;
    second.printedNumber = 2;
    for (int n = 1; n <= 25; ++n)
        second.lines.push_back({n, "Page two line " + std::to_string(n), ""});
    t.pages = {first, second};
    return t;
}

} // namespace

TEST(TranscriptInfoXml, TwoPageTranscriptMatchesItsGolden)
{
    TestFolder dir;
    const std::string ptx = dir / "t.ptx";
    txtest::WriteFile(ptx, txtest::BuildPlain(TwoPages()));
    CTXFile file;
    ASSERT_TRUE(file.Open(ptx.c_str(), nullptr));

    const std::string out = dir / "info.xml";
    CSancTxToXml writer(file, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "Smith v. Jones <Vol. 1>",
                        CSancTxToXml::PackDate(2003, 7, 4), CSancTxToXml::PackTime(9, 5), true);
    // The order of calls matters: BeginInfo opens the document, offsets go between AddVideoSource
    // and EndVideoSource, and the file is read only after EndInfo. The second source shows that
    // one without offsets is accepted.
    ASSERT_TRUE(writer.BeginInfo(out.c_str()));
    EXPECT_TRUE(writer.AddVideoSource("depo one.mpg", 1, "Tape 1"));
    EXPECT_TRUE(writer.AddOffset(101, 0));
    EXPECT_TRUE(writer.AddOffset(102, 3000));
    EXPECT_TRUE(writer.EndVideoSource());
    EXPECT_TRUE(writer.AddVideoSource("depo two.mpg", 2, "Tape 2"));
    EXPECT_TRUE(writer.EndVideoSource());
    EXPECT_TRUE(writer.EndInfo());
    const std::string written = Read(out);

    ResourceBlock golden;
    ASSERT_TRUE(FindResourceBlock("GOLDEN", "TranscriptInfo", golden));
    // Every byte counts, line ends and indentation included, so an intended change of the output
    // needs a new golden resource.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(golden.data), golden.size), written);
    // Bytes above 127 are written as character references by their Windows-1252 meaning: E9 is the
    // accented e, and 80 is the euro sign, U+20AC.
    EXPECT_NE(std::string::npos, written.find("caf&#xE9;, it cost &#x20AC;5"));

    // With a DTD beside it that declares the entities, xmllint reads it without a message, and
    // every SpanRef names a Span.
    TestFolder::Write(dir / "kstr2001_02_12.dtd",
                      "<!ENTITY lt \"&#38;#60;\">\r\n<!ENTITY gt \"&#62;\">\r\n<!ENTITY amp \"&#38;#38;\">\r\n"
                      "<!ENTITY apos \"&#39;\">\r\n<!ENTITY quot \"&#34;\">\r\n<!ENTITY nbsp \"&#32;\">\r\n");
    const std::string messages = dir / "messages.txt";
    // Both output streams go to the messages file, so a warning that leaves the exit status at 0
    // still fails the next check.
    EXPECT_EQ(0, std::system(("cd '" + dir.Path() + "' && xmllint --loaddtd --noout info.xml >'" + messages + "' 2>&1")
                                 .c_str()));
    EXPECT_EQ("", Read(messages));
    const std::string count = dir / "count.txt";
    // Counts the SpanRefs whose IDREF matches no Span, so the wanted answer is 0.
    EXPECT_EQ(0, std::system(("cd '" + dir.Path() +
                              "' && xmllint --loaddtd --xpath 'count(//SpanRef[not(@IDREF = //Span/@ID)])' info.xml >'" +
                              count + "' 2>/dev/null")
                                 .c_str()));
    EXPECT_EQ("0", Read(count).substr(0, 1));
    // Together with the check before it this accepts "0" with or without a line end, and rejects
    // any other digit or text.
    EXPECT_EQ(std::string::npos, Read(count).find_first_not_of("0\n"));
}

TEST(TranscriptInfoXml, InvalidDateAndNoFile)
{
    TestFolder dir;
    const std::string ptx = dir / "t.ptx";
    txtest::Transcript t;
    txtest::Page page;
    page.lines = {{1, "x", ""}};
    t.pages = {page};
    txtest::WriteFile(ptx, txtest::BuildPlain(t));
    CTXFile file;
    ASSERT_TRUE(file.Open(ptx.c_str(), nullptr));
    // What the project conversion passes for a record without a valid date.
    CSancTxToXml writer(file, "g", "t", CSancTxToXml::PackDate(65535, 255, 255), CSancTxToXml::PackTime(-1, -1), false);
    // The folder does not exist, so beginning fails. The same writer must then work with a usable
    // path, so the failure may leave nothing behind that blocks a second start.
    EXPECT_FALSE(writer.BeginInfo((dir / "no/such/folder/info.xml").c_str()));
    const std::string out = dir / "info.xml";
    ASSERT_TRUE(writer.BeginInfo(out.c_str()));
    EXPECT_TRUE(writer.EndInfo());
    std::string text = Read(out);
    // The line ends and indentation are part of the search, so the element must stand empty on a
    // line of its own.
    EXPECT_NE(std::string::npos, text.find("\r\n      <Date></Date>\r\n"));
    EXPECT_NE(std::string::npos, text.find("<Flags IsDraft=\"No\" IsSealed=\"No\"/>"));
}
