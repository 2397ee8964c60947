// Summaries files: the skeleton with its internal DTD, locations, copies, loading a file and
// what xmllint says of the file we write.
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/xml/CTranscriptSummaries.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The two summaries differ on purpose: the first has every child, the second has just a subject.
// The entity in the first text checks that readers get the plain character.
const char kFile[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\n"
                     "<!DOCTYPE Summaries [ <!ATTLIST Summary ID ID #REQUIRED> ]>\n"
                     "<Summaries GUID=\"{AB}\">\n"
                     "\t<Summary ID=\"SUM1\">\n"
                     "\t\t<Subject>Alibi</Subject>\n"
                     "\t\t<SummaryText>Where he was &amp; when</SummaryText>\n"
                     "\t\t<StartLocation Page=\"4\" Line=\"12\"/>\n"
                     "\t\t<EndLocation Page=\"5\" Line=\"3\"/>\n"
                     "\t</Summary>\n"
                     "\t<Summary ID=\"SUM2\">\n"
                     "\t\t<Subject>Second</Subject>\n"
                     "\t</Summary>\n"
                     "</Summaries>\n";

} // namespace

TEST(TranscriptSummaries, SkeletonByteForByte)
{
    // The lt and amp entities are escaped twice. Declaring lt turns &#38;#60; into &#60;, and its
    // use then gives the character as text and not as the start of a tag. nbsp stands for an
    // ordinary blank, code 32.
    EXPECT_STREQ("<?xml version=\"1.0\" standalone=\"no\" ?>\n"
                 "<!DOCTYPE Summaries\n[\n"
                 "\t<!ENTITY lt \"&#38;#60;\" >\n"
                 "\t<!ENTITY gt \"&#62;\" >\n"
                 "\t<!ENTITY amp \"&#38;#38;\" >\n"
                 "\t<!ENTITY apos \"&#39;\" >\n"
                 "\t<!ENTITY quot \"&#34;\" >\n"
                 "\t<!ENTITY nbsp \"&#32;\" >\n"
                 "\t<!ELEMENT Summaries (Summary)*>\n"
                 "\t<!ATTLIST Summaries GUID CDATA #REQUIRED>\n"
                 "\t<!ELEMENT Summary (Subject, SummaryText, StartLocation, EndLocation)>\n"
                 "\t<!ATTLIST Summary ID ID #REQUIRED>\n"
                 "]>\n"
                 "<Summaries GUID=\"\">\n"
                 "\t<Summary ID=\"\">\n"
                 "\t\t<Subject></Subject>\n"
                 "\t\t<SummaryText></SummaryText>\n"
                 "\t\t<StartLocation Page=\"\" Line=\"\"/>\n"
                 "\t\t<EndLocation Page=\"\" Line=\"\"/>\n"
                 "\t</Summary>\n"
                 "</Summaries>\n",
                 CTranscriptSummaries::Skeleton());
    CTranscriptSummaries made;
    ASSERT_TRUE(made.IsValid());
    EXPECT_EQ("Summaries", made.GetDocKind().str());
    // A new object is built from the skeleton, which already holds one blank summary. The count
    // therefore starts at 1 and not at 0.
    EXPECT_EQ(1, made.GetSummaryCount());
    EXPECT_FALSE(made.IsModified());
}

TEST(TranscriptSummaries, LocationsDropTheColumn)
{
    CTranscriptSummary summary;
    ASSERT_TRUE(summary.IsValid());
    EXPECT_EQ(0u, summary.GetStartLocation().GetPacked()); // empty attributes read 0
    // The element has a page and a line but no place for a column, so the 9 is lost and the point
    // reads back as 3:7:0.
    EXPECT_TRUE(summary.SetEndLocation(CTranscriptPoint(3, 7, 9)));
    IXMLDOMNodePtr end = XMLDoc::FindChildNode(summary.GetElement(), "EndLocation", 0);
    EXPECT_EQ("3", XMLDoc::GetAttributeValue(end, "Page").str());
    EXPECT_EQ("7", XMLDoc::GetAttributeValue(end, "Line").str());
    EXPECT_EQ(CTranscriptPoint(3, 7, 0), summary.GetEndLocation());
    EXPECT_TRUE(summary.SetID("SUM9"));
    EXPECT_TRUE(summary.SetSubject("a < b"));
    EXPECT_EQ("a < b", summary.GetSubject().str());

    XMLDoc bare;
    ASSERT_TRUE(bare.loadXML("<Summary ID=\"x\"><Subject>s</Subject></Summary>"));
    CTranscriptSummary partial(bare.GetDocument(), bare.GetDocumentElement());
    // A setter fills an element that is already there. It does not create a missing one but
    // reports false, so callers must check the result on partial files.
    EXPECT_FALSE(partial.SetSummaryText("t"));
    EXPECT_FALSE(partial.SetStartLocation(CTranscriptPoint(1, 1, 0)));
    // A missing location reads as 0, the same as an empty one.
    EXPECT_EQ(0u, partial.GetStartLocation().GetPacked());
    // Without a document and element, setters fail and getters give empty text.
    CTranscriptSummary invalid(nullptr, nullptr);
    EXPECT_FALSE(invalid.SetID("x"));
    EXPECT_TRUE(invalid.GetID().IsEmpty());
}

TEST(TranscriptSummaries, LoadedFileIsReadAndAddressed)
{
    TestFolder dir;
    const std::string path = dir / "summaries.xml";
    TestFolder::Write(path, kFile);
    CTranscriptSummaries summaries;
    // Loading replaces the skeleton's content: the count becomes the file's two, without the blank
    // summary.
    ASSERT_TRUE(summaries.Load(path.c_str()));
    EXPECT_EQ(2, summaries.GetSummaryCount());
    EXPECT_EQ("{AB}", summaries.GetGUID().str());
    std::unique_ptr<CTranscriptSummary> first(summaries.GetTxSummary(0));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("SUM1", first->GetID().str());
    EXPECT_EQ("Where he was & when", first->GetSummaryText().str());
    EXPECT_EQ(CTranscriptPoint(4, 12, 0), first->GetStartLocation());
    // The summary from GetTxSummary is the caller's own copy, so the loaded list must still say
    // "Alibi".
    first->SetSubject("changed");
    EXPECT_EQ("Alibi", summaries.GetSummary(0)->GetSubject().str());

    // The sink has to be in place before the two bad calls, as their log lines are part of what is
    // checked.
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    EXPECT_EQ(nullptr, summaries.GetTxSummary(-1));
    EXPECT_EQ(nullptr, summaries.GetTxSummary(2));
    int outOfRange = 0;
    // Counts error lines that begin with the message, one for each bad index. Other lines may be
    // logged without upsetting the result.
    for (const auto& line : sink->Lines())
        outOfRange += line.level == CXLOG_ERROR && line.text.find("Transcript Summary out of range") == 0;
    // The logger is shared by the process, so it is taken down before the check and later tests do
    // not write to this sink.
    CCXLogger::Destroy();
    EXPECT_EQ(2, outOfRange);

    CTranscriptSummary added;
    added.SetID("SUM3");
    added.SetSubject("Third");
    // New summaries go to the end: with two already there, the new one is read back at index 2.
    ASSERT_TRUE(summaries.AddSummary(added));
    EXPECT_TRUE(summaries.IsModified());
    EXPECT_EQ(3, summaries.GetSummaryCount());
    summaries.SetGUID("{CD}");
    const std::string written = dir / "written.xml";
    // Saving to another path and reading it with a fresh object proves that the GUID and the new
    // summary are in the file and not just in memory.
    ASSERT_TRUE(summaries.SaveAs(written.c_str()));
    CTranscriptSummaries reread;
    ASSERT_TRUE(reread.Load(written.c_str()));
    EXPECT_EQ("{CD}", reread.GetGUID().str());
    EXPECT_EQ("Third", reread.GetSummary(2)->GetSubject().str());

    // No doctype and no children: the file still loads, and zero summaries is a proper result, not
    // a failure.
    TestFolder::Write(dir / "empty.xml", "<Summaries GUID=\"g\"/>");
    CTranscriptSummaries empty;
    ASSERT_TRUE(empty.Load((dir / "empty.xml").c_str()));
    EXPECT_EQ(0, empty.GetSummaryCount());
    EXPECT_FALSE(empty.Load((dir / "missing.xml").c_str()));
    EXPECT_EQ(0, empty.GetSummaryCount());

    // The copy has a document of its own, so a change to it leaves the source alone.
    CTranscriptSummaries copy(reread);
    copy.SetGUID("{EF}");
    EXPECT_EQ("{CD}", reread.GetGUID().str());
}

TEST(TranscriptSummaries, NestedEntitiesAreRefusedNotExpanded)
{
    TestFolder dir;
    // Each entity stands for ten of the one before, so e9 would grow to a billion copies of "ha",
    // about 2 GB, from a file of less than 1 KB.
    std::string entities = "<!ENTITY e0 \"ha\">";
    for (int i = 1; i < 10; ++i) {
        entities += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            entities += "&e" + std::to_string(i - 1) + ";";
        entities += "\">";
    }
    TestFolder::Write(dir / "laughs.xml", "<?xml version=\"1.0\"?><!DOCTYPE Summaries [" + entities +
                                              "]><Summaries GUID=\"g\"><Summary ID=\"a\"><Subject>&e9;</Subject>"
                                              "</Summary></Summaries>");
    CTranscriptSummaries summaries;
    // The load has to give up instead of building that text. A parser setting that allows such
    // growth would make this test eat memory.
    EXPECT_FALSE(summaries.Load((dir / "laughs.xml").c_str()));
    // The object started with the skeleton's one blank summary, so 0 shows that a refused load
    // does not leave the old content behind.
    EXPECT_EQ(0, summaries.GetSummaryCount());
}

TEST(TranscriptSummaries, XmllintReadsTheFileWeWrite)
{
    TestFolder dir;
    CTranscriptSummaries summaries;
    summaries.SetGUID("{AB}");
    std::unique_ptr<CTranscriptSummary> first(summaries.GetTxSummary(0));
    first->SetID("SUM1");
    const std::string path = dir / "s.xml";
    ASSERT_TRUE(summaries.SaveAs(path.c_str()));
    const std::string out = dir / "out.txt";
    // No validation is asked for, so this checks that the file is well-formed. The output goes to
    // a file because xmllint may print warnings and still return 0.
    EXPECT_EQ(0, std::system(("xmllint --noout '" + path + "' >'" + out + "' 2>&1").c_str()));
    // Comparing the output itself, and not just its length, puts what xmllint said into the
    // failure message.
    EXPECT_EQ("", [&] {
        std::string text;
        FILE* f = std::fopen(out.c_str(), "rb");
        char buffer[256];
        size_t n;
        while (f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        if (f)
            std::fclose(f);
        return text;
    }());
    // The skeleton itself, internal subset and all.
    TestFolder::Write(dir / "skeleton.xml", CTranscriptSummaries::Skeleton());
    EXPECT_EQ(0, std::system(("xmllint --noout '" + (dir / "skeleton.xml") + "' >'" + out + "' 2>&1").c_str()));
    // The second run overwrote the output file, so an empty file here speaks for the skeleton
    // alone.
    EXPECT_EQ(0, std::system(("test ! -s '" + out + "'").c_str()));
}
