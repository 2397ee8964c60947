// The case database's XML document: the kinds its loads record, the repair of a DOCTYPE whose
// DTD cannot be read (a copy in its own scratch folder, the source only read), and its texts.
#include "kestrindb/database/CKestrinXMLDoc.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// The DTD stands inside each document, so no outside file is needed and only the document type
// decides the result. Nine names give the kinds 1 to 9; an unknown name still loads, with kind 0,
// while "Deprecated" is refused.
TEST(KestrinXMLDoc, KindsOfTheDoctype)
{
    TestFolder folder;
    struct {
        const char* docType;
        bool loads;
        int kind;
    } cases[] = {
        {"Transcript", true, 1}, {"KestrinTranscriptInfo", true, 2}, {"reportresult", true, 3}, {"Issues", true, 4},
        {"Transcripts", true, 5}, {"Bundle", true, 6},             {"BundleIndex", true, 7},   {"Exhibits", true, 8},
        {"summaries", true, 9},  {"Other", true, 0},               {"Deprecated", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.docType);
        const std::string path = folder / "k.xml";
        TestFolder::Write(path, std::string("<!DOCTYPE ") + c.docType + " [<!ELEMENT " + c.docType + " ANY>]><" +
                                    c.docType + "/>");
        // A new document for each case, so that no kind is carried over from the one before.
        CKestrinXMLDoc doc;
        EXPECT_EQ(c.loads, doc.Load(path.c_str(), true));
        EXPECT_EQ(c.kind, doc.GetDocKind());
    }
    // Without any DOCTYPE a document loads as well and has kind 0, like one of an unknown type.
    CKestrinXMLDoc none;
    TestFolder::Write(folder / "plain.xml", "<a/>");
    EXPECT_TRUE(none.Load((folder / "plain.xml").c_str(), true));
    EXPECT_EQ(0, none.GetDocKind());
}

TEST(KestrinXMLDoc, RepairsIntoItsScratchFolderAndNeverWritesTheSource)
{
    // A style sheet kept in the program's XML folder, under the name a repair gives its copy.
    TestFolder program;
    // The DTDs are copied while the program folder is still the one the tests started with; only
    // then is it switched to the scratch folder.
    fs::create_directories(program / "XML");
    for (const char* dtd : {"bundle2003_07_25.dtd", "kstr2001_02_12.dtd"})
        fs::copy_file(XmlFolders::FindBesideProgram("XML") + dtd, program / (std::string("XML/") + dtd));
    XmlFolders::SetProgramFolder(program.Path());
    const std::string sheet = program / "XML/sheet.xml";
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE Bundle SYSTEM \"missing.dtd\" >\n"
                             "<Bundle GUID=\"g\"><Case><BundleSet><BundleExhibit><Locator ID=\"L-1\"/></BundleExhibit>"
                             "</BundleSet></Case></Bundle>\n";
    TestFolder::Write(sheet, text);
    CKestrinXMLDoc doc;
    // The result is kept rather than asserted at once: a failed ASSERT leaves the test, and the
    // program folder would stay switched for the tests after it.
    bool loaded = doc.Load(sheet.c_str(), true);
    XmlFolders::SetProgramFolder("");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(6, doc.GetDocKind());
    EXPECT_EQ(text, TestFolder::Read(sheet));
    // An attribute counts as an ID only when a DTD declares it so. Finding the node therefore
    // shows that a real DTD was read in place of missing.dtd.
    EXPECT_TRUE(doc.NodeFromID("L-1"));
    // The document was loaded from another file than the source, and that file is already gone
    // again.
    EXPECT_NE(sheet, doc.GetFileName().str());
    EXPECT_FALSE(fs::exists(doc.GetFileName().str()));

    // The repair works on text alone and puts the given folder before the DTD's name. "Exhibits"
    // also changes its type name to "ExhibitList". An unknown type comes back unchanged and still
    // counts as success. In the last case the DOCTYPE shares its line with the declaration and the
    // root, which must both survive.
    struct {
        const char* line;
        const char* repaired;
    } cases[] = {
        {"<!DOCTYPE BundleIndex SYSTEM \"x\" >\n", "<!DOCTYPE BundleIndex SYSTEM \"/d/bundle2003_07_25.dtd\">\n"},
        {"<!DOCTYPE Exhibits SYSTEM \"x\" >\n", "<!DOCTYPE ExhibitList SYSTEM \"/d/exhibitlist2002_08_13.dtd\">\n"},
        {"<!DOCTYPE Transcript SYSTEM \"x\" >\n", "<!DOCTYPE Transcript SYSTEM \"/d/sorvet2001_02_12.dtd\">\n"},
        {"<!DOCTYPE Nothing SYSTEM \"x\" >\n", "<!DOCTYPE Nothing SYSTEM \"x\" >\n"},
        {"<?xml version=\"1.0\"?><!DOCTYPE Issues SYSTEM \"x\" ><Issues/>",
         "<?xml version=\"1.0\"?><!DOCTYPE Issues SYSTEM \"/d/Issue2001_09_12.dtd\"><Issues/>"},
    };
    for (const auto& c : cases) {
        std::string repaired;
        ASSERT_TRUE(CKestrinXMLDoc::RepairDocType(c.line, "/d/", repaired));
        EXPECT_EQ(c.repaired, repaired) << c.line;
    }
}

TEST(KestrinXMLDoc, TextsAndInlineDoctypes)
{
    CKestrinXMLDoc doc(1, false);
    EXPECT_TRUE(doc.CreateDOM("<a/>"));
    EXPECT_TRUE(doc.CreateFromString("<b/>"));
    // The second text replaced the first one in the same document object.
    EXPECT_EQ("b", doc.GetDocumentElement()->nodeName());
    EXPECT_FALSE(doc.CreateFromString("<b>"));
    // Only the first constructor argument differs from the document above, and with 2 even a
    // well-formed text is refused.
    CKestrinXMLDoc badLevel(2, false);
    EXPECT_FALSE(badLevel.CreateDOM("<a/>"));
    std::string inline_ = doc.BuildInlineDocType("KestrinTranscriptInfo", CKestrinXMLDoc::GetTranscriptInfoDtd());
    EXPECT_EQ(0u, inline_.find("<!DOCTYPE KestrinTranscriptInfo [\n"));
    // The closing text is three characters long, so this holds only when it ends the whole string.
    EXPECT_EQ(inline_.size() - 3, inline_.rfind("]>\n"));
    // A DTD or resource that yields no text gives an empty string, not a DOCTYPE with nothing in
    // it.
    EXPECT_EQ("", doc.BuildInlineDocType("X", "none.dtd"));
    EXPECT_EQ("", CKestrinXMLDoc::BuildInlineDocTypeFromResource("X", 9999));
}
