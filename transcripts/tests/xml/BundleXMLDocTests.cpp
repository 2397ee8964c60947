// The bundle document base: creation from memory, loads that read the DTD a file names, the
// repair of a DOCTYPE whose DTD cannot be read, "Deprecated" documents, and identifiers that
// the DTD declares.
#include "platform/msxml/XmlFolders.h"
#include "platform/resources/Resources.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/xml/CBundleXMLDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Has no DOCTYPE, so that each case can put its own in front. The Locator's ID serves to look the
// element up later, which works only if a DTD declares that attribute as an identifier.
const char kBundleBody[] = "<Bundle GUID=\"g\" Version=\"1\"><Case><BundleSet><BundleExhibit>"
                           "<Locator ID=\"L-3\"/></BundleExhibit></BundleSet></Case></Bundle>\r\n";

// A program folder of the test's own with the DTDs of the build's XML folder.
class ProgramLayout {
public:
    // Copies the DTDs, so that a test may delete or overwrite them without touching the build's
    // folder. The source folder is looked up first, while the program folder is still the real
    // one.
    ProgramLayout()
    {
        const std::string xml = XmlFolders::FindBesideProgram("XML");
        fs::create_directories(m_folder / "xml");
        // copy_file takes regular files only and throws on a directory, so the XML folder must not
        // have subfolders.
        for (const auto& entry : fs::directory_iterator(xml))
            fs::copy_file(entry.path(), m_folder / ("xml/" + entry.path().filename().string()));
        XmlFolders::SetProgramFolder(m_folder.Path());
    }
    // The program folder is shared by the whole process, so it is reset for the tests that follow.
    // This body runs before m_folder is destroyed, so the setting does not outlast the folder it
    // names.
    ~ProgramLayout() { XmlFolders::SetProgramFolder(""); }
    const TestFolder& Folder() const { return m_folder; }

private:
    TestFolder m_folder;
};

} // namespace

TEST(BundleXMLDoc, CreatesFromMemoryWithTheDtdInline)
{
    ProgramLayout program;
    CBundleXMLDoc doc;
    // The "%s" marks where the DOCTYPE goes, and the second argument names both the declaration
    // and the DTD to put in it.
    ASSERT_TRUE(doc.CreateFromString("<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n<Bundle GUID=\"\" Version=\"1\"/>\r\n",
                                     "Bundle"));
    EXPECT_EQ("Bundle", doc.GetDocTypeName().str());
    // Creating the document must not leave a temporary file in the program's XML folder.
    EXPECT_FALSE(fs::exists(program.Folder() / "xml/~temp.xml"));

    // Without the DTD file (and no compiled copy of that name) the document has no DOCTYPE.
    fs::remove(program.Folder() / "xml/bundle2003_07_25.dtd");
    CBundleXMLDoc plain;
    // A name without a DTD is no failure: the slot is left empty and the document is still
    // created.
    EXPECT_TRUE(plain.CreateFromString("<?xml version=\"1.0\"?>%s<Bundle/>", "Foo"));
    EXPECT_EQ("", plain.GetDocTypeName().str());
    // A DTD text with "%" signs stays as it is.
    TestFolder::Write(program.Folder() / "xml/bundle2003_07_25.dtd", "<!ENTITY % p \"<!ELEMENT Bundle ANY>\"> %p;\n");
    // The percent sign and blank after ENTITY look like a format conversion. Finding them
    // unchanged shows that only the template's own slot is filled and the inserted DTD is not
    // formatted again.
    EXPECT_NE(std::string::npos, CBundleXMLDoc::BuildDocumentText("%s<Bundle/>", "Bundle").find("<!ENTITY % p"));
    // The same object is used again, and its empty DOCTYPE name from the first creation must be
    // replaced.
    EXPECT_TRUE(plain.CreateFromString("%s<Bundle/>", "Bundle"));
    EXPECT_EQ("Bundle", plain.GetDocTypeName().str());
}

TEST(BundleXMLDoc, RefusesSlotsAndTextsThatDoNotFit)
{
    // Slot and name have to come together: a name without a "%s", a "%s" with an empty name and a
    // "%s" with no name are all refused, as are a null or empty text. The lookups report something
    // unknown with an empty string, and the lower-case name shows that letter case does not matter
    // there.
    CBundleXMLDoc doc;
    EXPECT_FALSE(doc.CreateFromString(nullptr, "Bundle"));
    EXPECT_FALSE(doc.CreateFromString("<a/>", "Bundle"));
    EXPECT_FALSE(doc.CreateFromString("%s<a/>", ""));
    EXPECT_FALSE(doc.CreateFromString("<a>%s</a>"));
    EXPECT_FALSE(doc.CreateFromString(""));
    EXPECT_FALSE(doc.LoadFromText(""));
    EXPECT_FALSE(doc.LoadFromText("<a>"));
    EXPECT_TRUE(doc.LoadFromText("<a/>"));
    EXPECT_EQ("transcriptlinkdata2003_07_25.dtd", CBundleXMLDoc::GetDtdFileName("transcriptlinklist"));
    EXPECT_EQ("", CBundleXMLDoc::GetDtdFileName("Foo"));
    EXPECT_EQ("", CBundleXMLDoc::BuildInlineDocTypeFromResource(9999, "Bundle"));
}

TEST(BundleXMLDoc, LoadsRepairsAndRefuses)
{
    // Supplies the DTDs that a repair puts inline. The documents go to a separate folder, so that
    // the program's DTDs do not lie beside them.
    ProgramLayout program;
    TestFolder files;
    // Each row gives the file's text, whether Load accepts it, and the DOCTYPE name the document
    // has afterwards. The refused rows keep their name, so a caller can still see which type was
    // turned down.
    struct {
        const char* name;
        std::string text;
        bool loads;
        const char* docType;
    } cases[] = {
        // The DTD beside the file is read: the bundle's declares Locator's ID.
        {"beside", "<!DOCTYPE Bundle SYSTEM \"bundle2003_07_25.dtd\">\r\n" + std::string(kBundleBody), true, "Bundle"},
        // A DTD that cannot be read: the copy with the DTD inline is loaded instead; an XML
        // declaration on the DOCTYPE's line stays.
        {"missing", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE Bundle SYSTEM \"gone.dtd\">\r\n" + std::string(kBundleBody),
         true, "Bundle"},
        {"oneline", "<!DOCTYPE Bundle SYSTEM \"gone.dtd\">" + std::string(kBundleBody), true, "Bundle"},
        {"outside", "<!DOCTYPE Bundle SYSTEM \"/etc/passwd.dtd\">" + std::string(kBundleBody), true, "Bundle"},
        {"network", "<!DOCTYPE Bundle SYSTEM \"http://127.0.0.1:9/x.dtd\">" + std::string(kBundleBody), true, "Bundle"},
        // An unknown name's declaration is dropped.
        {"summaries", "<!DOCTYPE Summaries SYSTEM \"gone.dtd\">\r\n<Summaries GUID=\"\"/>", true, ""},
        {"deprecated", "<!DOCTYPE Deprecated [<!ELEMENT Deprecated ANY>]><Deprecated/>", false, "Deprecated"},
        {"lower", "<!DOCTYPE deprecated [<!ELEMENT deprecated ANY>]><deprecated/>", false, "deprecated"},
    };
    // The DTD is copied once, before the first case, and stays for the rest. The later rows are
    // not affected, since none of them names that file.
    bool copyBeside = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = files / (std::string(c.name) + ".xml");
        TestFolder::Write(path, c.text);
        if (copyBeside) {
            fs::copy_file(program.Folder() / "xml/bundle2003_07_25.dtd", files / "bundle2003_07_25.dtd");
            copyBeside = false;
        }
        CBundleXMLDoc doc;
        EXPECT_EQ(c.loads, doc.Load(path.c_str(), true));
        EXPECT_EQ(c.docType, doc.GetDocTypeName().str());
        EXPECT_EQ(c.text, TestFolder::Read(path)); // the source is only read
        // One side has to be a std::string: comparing two char pointers would compare addresses,
        // not text.
        if (c.docType == std::string("Bundle")) {
            // Succeeds only if the ID attribute was declared, so it proves that a DTD was really
            // read, from beside the file or inline, and not just that the DOCTYPE kept its name.
            IXMLDOMNodePtr locator = doc.NodeFromID("L-3");
            ASSERT_TRUE(locator);
            EXPECT_EQ("Locator", locator->nodeName());
        }
        // After a repair the document's file name is that of the repaired copy and not of the
        // source.
        if (c.name == std::string("missing")) {
            EXPECT_FALSE(fs::exists(doc.GetFileName().str())); // the copy is gone
        }
    }
    // A second load by the same object neither repeats the repair nor deletes its file.
    CBundleXMLDoc twice;
    // The first load goes through a repair and the second needs none. State left from the first,
    // such as a copy still to be deleted, must not be applied to the second file, which is the
    // user's own.
    ASSERT_TRUE(twice.Load((files / "missing.xml").c_str(), true));
    ASSERT_TRUE(twice.Load((files / "beside.xml").c_str(), true));
    EXPECT_TRUE(fs::exists(files / "beside.xml"));
}

TEST(BundleXMLDoc, RepairsTheDeclarationOnly)
{
    // The result must be exactly before + inline DOCTYPE + after, so the XML declaration and the
    // line end behind the DOCTYPE have to survive. A blank before the closing ">" goes with the
    // declaration. TranscriptLinkList is replaced by a declaration for TranscriptLinkData, and an
    // unknown name loses its declaration without a new one.
    struct {
        const char* source;
        const char* name; // the inline DOCTYPE expected, or "" for none
        const char* before;
        const char* after;
    } cases[] = {
        {"<?xml version=\"1.0\"?><!DOCTYPE Bundle SYSTEM \"x.dtd\"><Bundle/>", "Bundle", "<?xml version=\"1.0\"?>", "<Bundle/>"},
        {"<!DOCTYPE BundleIndex SYSTEM \"x.dtd\" >\r\n<BundleIndex/>", "BundleIndex", "", "\r\n<BundleIndex/>"},
        {"<!DOCTYPE TranscriptLinkList SYSTEM \"x.dtd\" >\n<TranscriptLinkData/>", "TranscriptLinkData", "", "\n<TranscriptLinkData/>"},
        {"<!DOCTYPE KestrinTranscriptInfo SYSTEM \"x.dtd\">\n<K/>", "KestrinTranscriptInfo", "", "\n<K/>"},
        {"<!DOCTYPE Other SYSTEM \"x.dtd\">\n<Other/>", "", "", "\n<Other/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::string repaired;
        ASSERT_TRUE(CBundleXMLDoc::RepairDocType(c.source, repaired));
        // The expected DOCTYPE is built by the class itself, so this checks its name and place,
        // not the DTD's content.
        std::string inline_ = *c.name ? CBundleXMLDoc::BuildInlineDocType(c.name) : std::string();
        EXPECT_EQ(std::string(c.before) + inline_ + c.after, repaired);
    }
    std::string none;
    // A text without a DOCTYPE has nothing to repair and is reported with false.
    EXPECT_FALSE(CBundleXMLDoc::RepairDocType("<a/>", none));
}

TEST(BundleXMLDoc, TheTranscriptInformationDtdIsAlsoTheResource)
{
    ResourceBlock block;
    ASSERT_TRUE(FindResourceBlock("KSTR_DTD", 251u, block));
    // The size comes from the block, because resource data is not a terminated string.
    const std::string text(reinterpret_cast<const char*>(block.data), block.size);
    std::string file;
    ASSERT_TRUE(CBundleXMLDoc::ReadDtd("KestrinTranscriptInfo", file));
    // Compared byte for byte, so a change to the DTD text has to be made in both places.
    EXPECT_EQ(file, text);
    // These are searched as exact text, so even a change of spacing inside a declaration fails
    // here.
    for (const char* declaration :
         {"<!ENTITY lt \"&#38;#60;\">", "<!ENTITY nbsp \"&#32;\">",
          "<!ELEMENT KestrinTranscriptInfo (StructureEntries, Issues, Annotations, Video?, Transcript)>",
          "<!ELEMENT StructureEntry (TranscriptRange, EntryTitle, EntryText, StructureEntry*)>",
          "FollowUpFlag (Yes | No) \"No\"", "<!ELEMENT Line (SpanRef)+>", "xml:space (preserve) \"preserve\"",
          "<!ELEMENT Head (Title, Date, (Flags, Reporter, Company, Witness, Examiner, DeposedBy, GUID)?)>"})
        EXPECT_NE(std::string::npos, text.find(declaration)) << declaration;
    // The DTD must keep carriage returns in its line ends; saving it with bare line feeds breaks
    // this.
    EXPECT_NE(std::string::npos, text.find("\r\n"));

    // A sample of the grammar is valid by it, identifiers and references included.
    TestFolder folder;
    // Written beside the sample under the name its DOCTYPE uses, since a relative system
    // identifier is resolved against the document's folder.
    TestFolder::Write(folder / "kstr2001_02_12.dtd", text);
    // Validity depends on more than nesting: IssueID and SpanRef must name the IDs I1 and S1, and
    // nbsp is known only through the DTD. Head stops after Date because the grammar makes the
    // remaining group optional.
    TestFolder::Write(folder / "info.xml",
                      "<!DOCTYPE KestrinTranscriptInfo SYSTEM \"kstr2001_02_12.dtd\">\n<KestrinTranscriptInfo>"
                      "<StructureEntries><StructureEntry Type=\"Q\"><TranscriptRange><StartPoint LineID=\"N1\" Pos=\"0\"/>"
                      "<EndPoint LineID=\"N1\" Pos=\"3\"/></TranscriptRange><EntryTitle>t</EntryTitle><EntryText>x</EntryText>"
                      "</StructureEntry></StructureEntries><Issues><Issue ID=\"I1\" Color=\"red\">Issue &amp; more&nbsp;</Issue>"
                      "</Issues><Annotations><Annotation ID=\"A1\"><DateTime Year=\"2001\" Month=\"2\" Day=\"12\" Hour=\"0\" "
                      "Minute=\"0\" Second=\"0\"/><TranscriptRange><StartPoint LineID=\"N1\" Pos=\"0\"/><EndPoint LineID=\"N1\" "
                      "Pos=\"1\"/></TranscriptRange><IssueList><IssueID IDREF=\"I1\"/></IssueList><Comment>c</Comment>"
                      "<Attachment><Locator>a.pdf</Locator></Attachment></Annotation></Annotations><Transcript><Head><Title>T</Title>"
                      "<Date>D</Date></Head><Body><Layout><Page ID=\"P1\" Number=\"1\"><Line ID=\"N1\" Number=\"1\">"
                      "<SpanRef IDREF=\"S1\"/></Line></Page></Layout><Text><Speech Type=\"Q\"><Span ID=\"S1\"> a b </Span>"
                      "</Speech></Text></Body></Transcript></KestrinTranscriptInfo>\n");
    // Needs xmllint on the path. It returns 0 only for a valid document, and its messages are
    // discarded, so run it by hand to see why a sample fails. The "/" binds before the "+", so the
    // path is complete when it is put between the quotes.
    EXPECT_EQ(0, std::system(("xmllint --noout --valid '" + folder / "info.xml" + "' 2>/dev/null").c_str()));
}
