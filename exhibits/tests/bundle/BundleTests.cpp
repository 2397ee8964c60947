// The bundle document and its element views: the skeletons byte for byte, what the views read
// and write, the bundle's entries, numbering, copies and saves, and what xmllint says of them.
#include "exhibits/bundle/CBundle.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Changes an attribute the element has.
void Put(const IXMLDOMNodePtr& node, const char* name, const char* value)
{
    node->attributes()->getNamedItem(name)->put_nodeValue(value);
}

std::string Xml(const IXMLDOMNodePtr& node)
{
    // A null node gives an empty text, so a missing element shows as a failed comparison and not
    // as a crash.
    return node ? node->xml() : std::string();
}

COleDateTime Date(int y, int m, int d)
{
    // Hour, minute and second are 1, 2 and 3, so a mix-up between them would show in the
    // attributes.
    return COleDateTime(y, m, d, 1, 2, 3);
}

// Joins the values of a comma-separated list of attributes, each followed by ";", so an empty
// value still shows: Year "2004" and an empty Month give "2004;;".
std::string Attributes(const IXMLDOMNodePtr& node, const char* names)
{
    std::string out;
    std::string list = names;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(',', start);
        // The last name has no comma after it and runs to the end of the list.
        if (end == std::string::npos)
            end = list.size();
        out += XMLDoc::GetAttributeValue(node, list.substr(start, end - start).c_str()).str() + ";";
        start = end + 1;
    }
    return out;
}

} // namespace

TEST(BundleSkeletons, ByteForByte)
{
    // The skeletons are compared with the "%s" still in them; it marks the place of the document
    // type, which is filled in below for the validation.
    const std::string prolog = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n";
    // Line ends are part of the expectation: the history list of the transcript has plain \n after
    // its tags where the rest has \r\n. The empty and the full bundle carry Version 1, the other
    // skeletons with a Bundle element Version 0.
    struct {
        const char* name;
        const char* skeleton;
        std::string expected;
    } cases[] = {
        {"exhibit", CBundleExhibit::Skeleton(),
         prolog + "<Bundle GUID=\"\" Version=\"0\">\r\n<Case>\r\n<BundleSet>\r\n"
                  "<BundleExhibit Type=\"\" Prefix=\"\" Number=\"\" Pages=\"\" GUID=\"\" OCR=\"FALSE\" Status=\"Exhibit\">\r\n"
                  "<Marked Transcript=\"\" PageIndex=\"\" LineNumber=\"\"/>\r\n<BatesNumber Start=\"\" End=\"\"/>\r\n"
                  "<Name></Name>\r\n<Description></Description>\r\n<Author></Author>\r\n<Recipient></Recipient>\r\n"
                  "<DateTime Year=\"\" Month=\"\" Day=\"\" Hour=\"0\" Minute=\"0\" Second=\"0\"/>\r\n"
                  "<OCRData><Path Type=\"Relative\"></Path></OCRData>\r\n</BundleExhibit>\r\n</BundleSet>\r\n</Case>\r\n"
                  "</Bundle>\r\n"},
        {"locator", CBundleLocator::Skeleton(),
         prolog + "<Bundle GUID=\"\" Version=\"0\">\r\n<Case>\r\n<BundleSet>\r\n"
                  "<BundleExhibit Type=\"\" Prefix=\"\" Number=\"\" Pages=\"\" GUID=\"\">\r\n"
                  "<Locator Page=\"\" ID=\"\" IDREF=\"\" GUID=\"\">\r\n<OriginalName/>\r\n<Path Type=\"\"></Path>\r\n"
                  "<ImageType Type=\"\"/>\r\n</Locator>\r\n</BundleExhibit>\r\n</BundleSet>\r\n</Case>\r\n</Bundle>\r\n"},
        {"bare locator", CBundleLocator::FragmentSkeleton(),
         "<Locator Page=\"\" ID=\"\" IDREF=\"\" GUID=\"\">\r\n<OriginalName/>\r\n<Path Type=\"\"></Path>\r\n"
         "<ImageType Type=\"\"/>\r\n</Locator>\r\n"},
        {"empty bundle", CBundle::EmptySkeleton(), prolog + "<Bundle GUID=\"\" Version=\"1\"/>\r\n"},
        {"full bundle", CBundle::Skeleton(),
         prolog + "<Bundle GUID=\"\" Version=\"1\">\r\n<Publisher>\r\n<CompanyName></CompanyName>\r\n"
                  "<Phone AreaCode=\"\" Prefix=\"\" Number=\"\"/>\r\n<Fax AreaCode=\"\" Prefix=\"\" Number=\"\"/>\r\n"
                  "<Email></Email>\r\n<SchedulingPage URL=\"\"></SchedulingPage>\r\n<Client Reference=\"\"></Client>\r\n"
                  "</Publisher>\r\n<DateTime Year=\"\" Month=\"\" Day=\"\" Hour=\"0\" Minute=\"0\" Second=\"0\"/>\r\n"
                  "<Case>\r\n<CaseDescriptor Plaintiff=\"\" Defendant=\"\" Number=\"\" Type=\"\">\r\n</CaseDescriptor>\r\n"
                  "<BundleSet>\r\n</BundleSet>\r\n</Case>\r\n</Bundle>\r\n"},
        {"transcript", CBundleTranscript::Skeleton(),
         prolog + "<Bundle GUID=\"\" Version=\"0\">\r\n<Publisher></Publisher>\r\n<Case>\r\n<BundleSet>\r\n"
                  "<BundleTranscript PID=\"\" Type=\"\" GUID=\"\">\r\n<Name></Name>\r\n"
                  "<DateTime Year=\"\" Month=\"\" Day=\"\" Hour=\"0\" Minute=\"0\" Second=\"0\"/>\r\n"
                  "<Locator Page=\"\" ID=\"\" IDREF=\"\" GUID=\"\">\r\n<Path Type=\"\"></Path>\r\n</Locator>\r\n"
                  "<Flags IsDraft=\"No\" IsSigned=\"No\" IsMediaPresent=\"No\"/>\r\n<GuidHistoryList>\n</GuidHistoryList>\n"
                  "</BundleTranscript>\r\n</BundleSet>\r\n</Case>\r\n</Bundle>\r\n"},
        {"portable exhibit", CBundlePortableExhibit::Skeleton(),
         prolog + "<Bundle GUID=\"\" Version=\"0\">\r\n<Case>\r\n<BundleSet>\r\n"
                  "<BundlePortableExhibit GUID=\"\" ExhibitName=\"\" ExhibitTitle=\"\" ExhibitNum=\"\" OCR=\"FALSE\">"
                  "</BundlePortableExhibit>\r\n</BundleSet>\r\n</Case>\r\n</Bundle>\r\n"},
        {"client", CBundleClient::Skeleton(),
         prolog + "<Bundle GUID=\"\" Version=\"0\">\r\n<Publisher>\r\n<Client Reference=\"\"></Client>\r\n</Publisher>\r\n"
                  "</Bundle>\r\n"},
        {"case descriptor", CBundleCaseDescriptor::Skeleton(),
         prolog + "<Bundle GUID=\"\" Version=\"0\">\r\n<Publisher></Publisher>\r\n<Case>\r\n"
                  "<CaseDescriptor Plaintiff=\"\" Defendant=\"\" Number=\"\" Type=\"\">\r\n</CaseDescriptor>\r\n"
                  "</Case>\r\n</Bundle>\r\n"},
        {"publisher", CBundlePublisher::Skeleton(),
         prolog + "<Bundle GUID=\"\" Version=\"0\">\r\n<Publisher>\r\n<CompanyName></CompanyName>\r\n<Address></Address>\r\n"
                  "<City></City>\r\n<State></State>\r\n<ZipCode></ZipCode>\r\n"
                  "<Phone AreaCode=\"0\" Prefix=\"0\" Number=\"0\"/>\r\n<Fax AreaCode=\"0\" Prefix=\"0\" Number=\"0\"/>\r\n"
                  "<Email></Email>\r\n<SchedulingPage URL=\"\"></SchedulingPage>\r\n<Client Reference=\"\"></Client>\r\n"
                  "<Logo></Logo>\r\n</Publisher>\r\n</Bundle>\r\n"},
    };
    TestFolder folder;
    // The file name is appended directly, so the folder text has to end in a separator.
    const std::string dtd = XmlFolders::FindBesideProgram("XML") + "bundle2003_07_25.dtd";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.skeleton);
        // The fragment has no prolog and so no "%s"; the replace below would throw out_of_range
        // for it.
        if (std::string(c.name) == "bare locator")
            continue;
        // Each skeleton is a valid bundle by the DTD.
        std::string text = c.expected;
        text.replace(text.find("%s"), 2, "<!DOCTYPE Bundle SYSTEM \"" + dtd + "\">");
        // An identifier is a name: the bundle gives its locators one before they count.
        if (size_t id = text.find(" ID=\"\""); id != std::string::npos)
            text.replace(id, 6, " ID=\"L-1\"");
        TestFolder::Write(folder / "s.xml", text);
        // This needs xmllint on the search path. Its messages are dropped, so a failure shows only
        // a status other than 0 and the case name from the trace.
        EXPECT_EQ(0, std::system(("xmllint --noout --valid '" + folder / "s.xml" + "' 2>/dev/null").c_str()));
    }
}

TEST(BundleExhibit, DefaultsAndFields)
{
    CBundleExhibit exhibit;
    ASSERT_TRUE(exhibit.IsValid());
    // 36 characters are 32 hex digits and four hyphens, so the GUID is written without braces.
    EXPECT_EQ(36u, exhibit.GetGUID().size());
    EXPECT_FALSE(exhibit.IsOCR());
    EXPECT_TRUE(exhibit.IsExhibit());
    EXPECT_TRUE(exhibit.IsBundleExhibit());
    // The Pages attribute of the skeleton is empty, and that reads as 0.
    EXPECT_EQ(0, exhibit.GetPages());
    EXPECT_EQ(0, exhibit.GetLocatorCount());
    // Empty Year, Month and Day attributes give an invalid date, although the skeleton has zeros
    // for the time.
    EXPECT_EQ(COleDateTime::invalid, exhibit.GetDateTime().GetStatus());
    // The path starts as "x" to show that the call overwrites it with the empty text of the
    // element.
    std::string path = "x", type;
    EXPECT_TRUE(exhibit.GetOCRData(path, type));
    EXPECT_EQ("", path);
    EXPECT_EQ("Relative", type);

    exhibit.SetStatus(false);
    EXPECT_FALSE(exhibit.IsExhibit());
    exhibit.SetOCR(true);
    EXPECT_TRUE(exhibit.IsOCR());
    // The skeleton has no CC element, and setting one does not create it, so the value is lost
    // without an error.
    exhibit.SetCC("nobody");
    EXPECT_EQ("", exhibit.GetCC());
    exhibit.SetName("Name 1");
    exhibit.SetMarked(4, 5, 6);
    long page = 0, line = 0;
    // The transcript number is the result, page and line come back through the arguments; three
    // different values would reveal a swap.
    EXPECT_EQ(4, exhibit.GetMarked(page, line));
    EXPECT_EQ(5, page);
    EXPECT_EQ(6, line);
    // The node is fetched once and read after each SetDateTime, so the calls must change this
    // element in place and not put a new one there.
    IXMLDOMNodePtr date = XMLDoc::FindChildNode(exhibit.GetElement(), "DateTime", 0);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // The two states without a date stay apart in the file: invalid is written as six zeros, null
    // as six times -1.
    exhibit.SetDateTime(invalid);
    EXPECT_EQ("0;0;0;0;0;0;", Attributes(date, "Year,Month,Day,Hour,Minute,Second"));
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    exhibit.SetDateTime(null);
    EXPECT_EQ("-1;-1;-1;-1;-1;-1;", Attributes(date, "Year,Month,Day,Hour,Minute,Second"));
    // A leap day, which must come through unchanged.
    exhibit.SetDateTime(Date(2004, 2, 29));
    EXPECT_EQ("2004;2;29;1;2;3;", Attributes(date, "Year,Month,Day,Hour,Minute,Second"));
    // The attribute is written past SetStatus, so this checks the reading alone with a lower-case
    // value.
    Put(exhibit.GetElement(), "Status", "document");
    EXPECT_FALSE(exhibit.IsExhibit());

    CBundleLocator locator;
    locator.SetPath("/a");
    ASSERT_TRUE(exhibit.AppendLocator(locator));
    EXPECT_EQ(1, exhibit.GetLocatorCount());
    // With one locator, index 1 is just past the end and gives null.
    EXPECT_EQ(nullptr, exhibit.GetLocator(1));
    // GetLocator returns a copy that the caller owns. Changing it leaves the exhibit's locator at
    // "/a".
    std::unique_ptr<CBundleLocator> copy {exhibit.GetLocator(0)};
    ASSERT_TRUE(copy);
    copy->SetPath("/changed");
    EXPECT_EQ("/a", std::unique_ptr<CBundleLocator>(exhibit.GetLocator(0))->GetPath());
    CBundleLocator source;
    source.SetPath("/p1");
    source.SetPathV2("/p2");
    // The locator at index 0 is replaced by one with both paths, and GetPath prefers the second:
    // "/p2", not "/p1".
    ASSERT_TRUE(exhibit.SetLocator(source, 0));
    EXPECT_EQ("/p2", std::unique_ptr<CBundleLocator>(exhibit.GetLocator(0))->GetPath());
    EXPECT_TRUE(exhibit.RemoveLocator());
    // The exhibit held one locator even after SetLocator, so the second removal finds none.
    EXPECT_FALSE(exhibit.RemoveLocator());
}

TEST(BundleLocator, PathsIdentifiersAndGuids)
{
    CBundleLocator locator;
    ASSERT_TRUE(locator.IsValid());
    std::string guid = locator.GetGUID();
    EXPECT_EQ(36u, guid.size());
    // A second read gives the same GUID, so reading does not generate one.
    EXPECT_EQ(guid, locator.GetGUID());
    locator.SetID(0);
    // The identifier is the number behind "L-", and 0 is accepted.
    EXPECT_EQ("L-0", locator.GetID());
    locator.SetPath("first");
    locator.SetPathType("FULL");
    // Once a second path is set, GetPath and GetPathType both answer for it: the type reads empty,
    // although "FULL" was set for the first path.
    locator.SetPathV2("second");
    EXPECT_EQ("second", locator.GetPath());
    EXPECT_EQ("", locator.GetPathType());
    locator.SetPathV2Type("Relative");
    EXPECT_EQ("Relative", locator.GetPathV2Type());
    locator.SetPage(12);
    EXPECT_EQ(12, locator.GetPage());

    // The fragment form has the Locator as its root, with no bundle around it and no document
    // type.
    CBundleLocator bare {CBundleLocator::Fragment {}};
    ASSERT_TRUE(bare.IsValid());
    EXPECT_EQ("Locator", bare.GetElement()->nodeName());
    EXPECT_EQ("", bare.GetDocTypeName().str());

    CBundleXMLDoc bundle;
    // This bundle comes from text, so it has no folder of its own from a file.
    bundle.LoadFromText("<a/>");
    // Without a bundle the path comes back as it is.
    EXPECT_EQ("second", ResolveLocatorPath(locator, nullptr));
    // The type decides, not the look of the path: ".\x" marked "FULL" is not resolved against the
    // bundle.
    EXPECT_EQ(".\\x", ResolveRelativePath(".\\x", "FULL", &bundle));
}

TEST(BundleLocator, RemovesOnlyFilesOfTheBundle)
{
    TestFolder folder;
    // Two files lie in the bundle's folder and one beside it, within reach of "..".
    fs::create_directories(folder / "bundle");
    TestFolder::Write(folder / "bundle/rel.tif", "r");
    TestFolder::Write(folder / "bundle/full.tif", "f");
    TestFolder::Write(folder / "outside.tif", "o");
    // The bundle file itself is not created here; RemoveFiles gets only its path.
    const std::string bundleFile = folder / "bundle/Bundle.xml";
    // The first row has its type in lower case. In the second the first path is missing, and the
    // file of the second path must go all the same. The third climbs out of the bundle's folder,
    // so its file must stay.
    struct {
        const char* path;
        const char* type;
        const char* v2;
        const char* v2type;
    } cases[] = {
        {"rel.tif", "relative", nullptr, nullptr},
        {"missing.tif", "Relative", "full.tif", "RELATIVE"},
        {"../outside.tif", "Relative", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        CBundleLocator locator;
        locator.SetPath(c.path);
        locator.SetPathType(c.type);
        // Rows without a second path leave the locator with its first path alone.
        if (c.v2) {
            locator.SetPathV2(c.v2);
            locator.SetPathV2Type(c.v2type);
        }
        locator.RemoveFiles(bundleFile);
    }
    // A full path to a file outside the bundle's folder must not remove it either.
    CBundleLocator full;
    full.SetPath(folder / "outside.tif");
    full.SetPathType("FULL");
    full.RemoveFiles(bundleFile);
    EXPECT_FALSE(fs::exists(folder / "bundle/rel.tif"));
    EXPECT_FALSE(fs::exists(folder / "bundle/full.tif"));
    // Both the relative climb and the full path aimed at this file.
    EXPECT_TRUE(fs::exists(folder / "outside.tif"));
}

TEST(BundleTranscript, FieldsAndHistory)
{
    CBundleTranscript transcript;
    ASSERT_TRUE(transcript.IsValid());
    // The number at the start of the text counts: "12ab" gives 12 and " -7" gives -7, while "a12"
    // and an empty text give 0.
    struct {
        const char* pid;
        long value;
    } pids[] = {{"12ab", 12}, {"a12", 0}, {" -7", -7}, {"", 0}};
    for (const auto& p : pids) {
        // The text is written straight into the attribute, because SetPID takes a number and could
        // not store "12ab".
        Put(transcript.GetElement(), "PID", p.pid);
        EXPECT_EQ(p.value, transcript.GetPID()) << p.pid;
    }
    transcript.SetPID(-3);
    EXPECT_EQ("-3", XMLDoc::GetAttributeValue(transcript.GetElement(), "PID").str());
    IXMLDOMNodePtr date = XMLDoc::FindChildNode(transcript.GetElement(), "DateTime", 0);
    // Month 13 still counts as a valid date, so the status does not prove that the fields are in
    // range. Year, Month and Day all at 0 do give an invalid one.
    Put(date, "Year", "2004");
    Put(date, "Month", "13");
    Put(date, "Day", "1");
    EXPECT_EQ(COleDateTime::valid, transcript.GetDateTime().GetStatus());
    for (const char* name : {"Year", "Month", "Day"})
        Put(date, name, "0");
    EXPECT_EQ(COleDateTime::invalid, transcript.GetDateTime().GetStatus());
    // "yes" counts in mixed case, but "1" does not.
    Put(XMLDoc::FindChildNode(transcript.GetElement(), "Flags", 0), "IsMediaPresent", "yEs");
    EXPECT_TRUE(transcript.IsMediaPresent());
    Put(XMLDoc::FindChildNode(transcript.GetElement(), "Flags", 0), "IsMediaPresent", "1");
    EXPECT_FALSE(transcript.IsMediaPresent());

    // Without a Locator the type the caller gave keeps its text.
    CBundleXMLDoc other;
    // An element with neither Locator nor Name, to see what the view does about missing children.
    ASSERT_TRUE(other.LoadFromText("<BundleTranscript GUID=\"g\"><Flags/></BundleTranscript>"));
    CBundleTranscript bare(other.GetDocument(), other.GetDocumentElement());
    std::string type = "kept";
    EXPECT_EQ("", bare.GetLocatorPath(type));
    EXPECT_EQ("kept", type);
    // SetName does not create the missing Name element: the XML afterwards is the text that was
    // loaded.
    bare.SetName("x");
    EXPECT_EQ("<BundleTranscript GUID=\"g\"><Flags/></BundleTranscript>", Xml(bare.GetElement()));
    // The history list is made with its line breaks and blanks; each call adds one item.
    bare.AddGuidToHistory();
    bare.AddGuidToHistory();
    // The carriage returns appear as character references in the serialized text. Both items hold
    // "g", the GUID of the element, so a repeated GUID is added again and not filtered out.
    EXPECT_EQ("<BundleTranscript GUID=\"g\"><Flags/><GuidHistoryList>&#13;          <GuidHistoryItem>g</GuidHistoryItem>"
              "&#13;        <GuidHistoryItem>g</GuidHistoryItem>&#13;        </GuidHistoryList>&#13;      </BundleTranscript>",
              Xml(bare.GetElement()));
    // Before it is set, the imported GUID reads as empty text.
    EXPECT_EQ("", bare.GetImportedGUID());
    bare.SetImportedGUID("imp");
    EXPECT_EQ("imp", bare.GetImportedGUID());
}

TEST(BundlePortableExhibit, Fields)
{
    CBundlePortableExhibit pex;
    ASSERT_TRUE(pex.IsValid());
    EXPECT_EQ(36u, pex.GetGUID().size());
    EXPECT_TRUE(pex.HasExhibitName());
    EXPECT_TRUE(pex.IsBundlePortableExhibit());
    // The flag is read without regard to case, and a missing attribute counts as false.
    Put(pex.GetElement(), "OCR", "tRuE");
    EXPECT_TRUE(pex.IsOCR());
    pex.GetElement()->attributes()->removeNamedItem("OCR");
    EXPECT_FALSE(pex.IsOCR());
    CBundleLocator locator;
    ASSERT_TRUE(pex.AppendLocator(locator));
    EXPECT_EQ(1, pex.GetLocatorCount());
    EXPECT_TRUE(pex.GetLocatorShared(0));
    // The one locator appended above goes; the second call has nothing left to remove.
    EXPECT_TRUE(pex.RemoveLocator());
    EXPECT_FALSE(pex.RemoveLocator());
}

TEST(BundlePublisher, NumbersClientAndDescriptor)
{
    CBundlePublisher publisher;
    ASSERT_TRUE(publisher.IsValid());
    // Characters other than digits are skipped, then the digits are split after three and after
    // six: 5551234567 gives 555, 123 and 4567. Nine plain digits write nothing, while the last row
    // with only seven is split into 123, 456 and 7, so the count of digits is not what decides.
    struct {
        const char* text;
        const char* written; // area;prefix;number
    } digits[] = {{"(555) 123-4567", "555;123;4567;"}, {"123456789", "0;0;0;"}, {"12-34-56-7ab.", "123;456;7;"}};
    for (const auto& d : digits) {
        // The reset to zeros lets a row that writes nothing show as "0;0;0;" instead of the
        // numbers of the row before.
        publisher.SetPhone("0", "0", "0");
        publisher.SetPhoneDigits(d.text);
        EXPECT_EQ(d.written, Attributes(XMLDoc::FindChildNode(publisher.GetElement(), "Phone", 0), "AreaCode,Prefix,Number"))
            << d.text;
    }
    publisher.SetPhone("555", "123", "4567");
    EXPECT_EQ("(555) 123 - 4567", publisher.FormatPhone());
    // With an empty prefix only the area code is shown, and the number is left out even though it
    // is set.
    publisher.SetPhone("555", "", "4567");
    EXPECT_EQ("555", publisher.FormatPhone());

    // The whole XML is compared, since a null client must change nothing at all, the existing
    // Client element included.
    std::string before = Xml(publisher.GetElement());
    publisher.SetClient(nullptr);
    EXPECT_EQ(before, Xml(publisher.GetElement()));
    CBundleClient client;
    client.SetReference("R-1");
    client.SetText("Client text");
    publisher.SetClient(&client);
    // GetClient returns a new view that the caller owns.
    std::unique_ptr<CBundleClient> read {publisher.GetClient()};
    ASSERT_TRUE(read);
    EXPECT_EQ("R-1", read->GetReference());
    EXPECT_EQ("Client text", read->GetText());

    CBundleXMLDoc bare;
    ASSERT_TRUE(bare.LoadFromText("<Publisher/>"));
    CBundlePublisher none(bare.GetDocument(), bare.GetDocumentElement());
    // Without a Client element the result is null, not an empty client.
    EXPECT_EQ(nullptr, none.GetClient());

    CBundleCaseDescriptor descriptor;
    descriptor.SetText("Case text");
    EXPECT_EQ("Case text", descriptor.GetText());
}

TEST(Bundle, EntriesNumbersAndSaves)
{
    CBundle bundle;
    ASSERT_TRUE(bundle.IsValid());
    EXPECT_EQ(0, bundle.GetExhibitCount());
    EXPECT_EQ(0, bundle.GetPortableExhibitCount());
    EXPECT_EQ(0, bundle.GetTranscriptCount());
    EXPECT_EQ(36u, bundle.GetGUID().size());
    // The version comes from the skeleton of the full bundle, not from the one with 0 that the
    // element views start from.
    EXPECT_EQ(1, bundle.GetVersion());
    EXPECT_EQ(COleDateTime::invalid, bundle.GetDateTime().GetStatus());

    CBundleExhibit exhibit;
    exhibit.SetName("Exhibit 1");
    ASSERT_TRUE(bundle.AddExhibit(exhibit));
    // The bundle took a copy of the exhibit, so the later name does not reach it.
    exhibit.SetName("changed");
    ASSERT_EQ(1, bundle.GetExhibitCount());
    EXPECT_EQ("Exhibit 1", bundle.GetExhibitShared(0)->GetName());

    CBundleTranscript first, second, seventh;
    // Only this transcript has a number before it is added. It keeps 7, while the other two get 1
    // and 2 from the bundle.
    seventh.SetPID(7);
    ASSERT_TRUE(bundle.AddTranscript(first));
    ASSERT_TRUE(bundle.AddTranscript(second));
    ASSERT_TRUE(bundle.AddTranscript(seventh));
    // The new numbers are written back into the caller's transcripts, not just into the bundle.
    EXPECT_EQ(1, first.GetPID());
    EXPECT_EQ(2, second.GetPID());
    EXPECT_EQ(7, std::unique_ptr<CBundleTranscript>(bundle.GetTranscript(2))->GetPID());
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CBundleTranscript> t {bundle.GetTranscript(i)};
        IXMLDOMNodePtr locator = XMLDoc::FindChildNode(t->GetElement(), "Locator", 0);
        // Locator identifiers are given in the order of adding, "L-1" and "L-2". The exhibit added
        // before has no locator and so uses up no number.
        EXPECT_EQ("L-" + std::to_string(i + 1), XMLDoc::GetAttributeValue(locator, "ID").str());
    }
    // "L-3" belongs to the transcript with PID 7: identifiers are counted apart from the PIDs.
    EXPECT_TRUE(bundle.NodeFromID("L-3"));
    // Numbers 1 to 3 are taken by the three transcripts; 4 to 9 are free.
    EXPECT_FALSE(bundle.AreLocatorIDsFree(1, 3));
    EXPECT_TRUE(bundle.AreLocatorIDsFree(4, 9));

    // Removal by GUID without regard to case; the second call finds nothing.
    CBundleTranscript byGuid;
    std::string guid = first.GetGUID();
    first.SetGUID("ABC-def");
    std::unique_ptr<CBundleTranscript> stored {bundle.GetTranscript(0)};
    // The stored entry is changed through its node, so that its GUID differs from the one in first
    // by case alone.
    Put(XMLDoc::SelectNodes(bundle.GetBundleSetNode(), "BundleTranscript")->item(0), "GUID", "abc-DEF");
    EXPECT_TRUE(bundle.RemoveTranscript(first));
    EXPECT_FALSE(bundle.RemoveTranscript(first));
    // Three transcripts were added and one was removed.
    EXPECT_EQ(2, bundle.GetTranscriptCount());

    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // Setting an invalid date is accepted and clears the date.
    EXPECT_TRUE(bundle.SetDateTime(invalid));
    EXPECT_EQ(COleDateTime::invalid, bundle.GetDateTime().GetStatus());
    EXPECT_TRUE(bundle.SetDateTime(Date(2010, 10, 11)));
    EXPECT_EQ(2010, bundle.GetDateTime().GetYear());

    // The copy keeps the entries but gets a GUID of its own and no date, although the original has
    // 2010 set just above.
    std::unique_ptr<CBundle> copy {bundle.CreateCopy()};
    ASSERT_TRUE(copy->IsValid());
    EXPECT_EQ(1, copy->GetExhibitCount());
    EXPECT_EQ(COleDateTime::invalid, copy->GetDateTime().GetStatus());
    EXPECT_NE(bundle.GetGUID(), copy->GetGUID());

    // The copy constructor shares the document, unlike CreateCopy.
    CBundle shared(bundle);
    EXPECT_EQ(shared.GetGUID(), bundle.GetGUID()); // one document, the new GUID on both
}

TEST(Bundle, LoadedCountersReadOnlyAndSaves)
{
    TestFolder program;
    fs::create_directories(program / "XML");
    // The DTD is looked up before the program folder is redirected, and its copy lets the
    // temporary folder stand in for the real one.
    fs::copy_file(XmlFolders::FindBesideProgram("XML") + "bundle2003_07_25.dtd", program / "XML/bundle2003_07_25.dtd");
    // From here the save without a file name goes into the temporary folder and leaves the real
    // XML folder alone.
    XmlFolders::SetProgramFolder(program.Path());
    TestFolder folder;
    {
        // The block ends the bundle's life before its file is renamed below.
        CBundle made;
        for (int i = 0; i < 2; ++i) {
            CBundleTranscript t;
            // Each transcript brings its own locator from the skeleton, so these take L-1 and L-2;
            // the three of the exhibit follow.
            made.AddTranscript(t);
        }
        CBundleExhibit exhibit;
        for (int i = 0; i < 3; ++i)
            exhibit.AppendLocator(CBundleLocator());
        made.AddExhibit(exhibit);
        // Saved into the DTD folder when the bundle has no file name.
        made.SetModified(true);
        ASSERT_TRUE(made.Save());
        // A successful save clears the modified flag, so the destructor has no change left to
        // write.
        EXPECT_FALSE(made.IsModified());
        EXPECT_EQ(program / "XML/Bundle.xml", made.GetFileName().str());
    }
    fs::rename(program / "XML/Bundle.xml", folder / "b.xml");
    {
        CBundle loaded((folder / "b.xml").c_str(), false);
        ASSERT_TRUE(loaded.IsValid());
        EXPECT_EQ(2, loaded.GetTranscriptCount());
        // 2 transcripts and 3 locators: the next is 6, unless L-6 is taken.
        EXPECT_EQ(6, loaded.NextLocatorID());
    }
    {
        // A fresh load, so that the number is worked out anew after the identifier below is
        // changed.
        CBundle taken((folder / "b.xml").c_str(), false);
        std::unique_ptr<CBundleExhibit> exhibit {taken.GetExhibit(0)};
        IXMLDOMNodePtr set = taken.GetBundleSetNode();
        IXMLDOMNodePtr entry = XMLDoc::SelectNodes(set, "BundleExhibit")->item(0);
        // The proposed number 6 is now taken, so the search has to move on to 7.
        Put(XMLDoc::SelectNodes(entry, "Locator")->item(0), "ID", "L-6");
        EXPECT_EQ(7, taken.NextLocatorID());
    }
    XmlFolders::SetProgramFolder("");
    // The text is kept to prove at the end that the read-only bundle did not touch its file.
    const std::string text = TestFolder::Read(folder / "b.xml");
    {
        CBundle readOnly((folder / "b.xml").c_str(), true);
        ASSERT_TRUE(readOnly.IsValid());
        CBundleExhibit exhibit;
        CBundleTranscript transcript;
        // Each change to a read-only bundle is refused by its result, and nothing is thrown.
        EXPECT_FALSE(readOnly.AddExhibit(exhibit));
        EXPECT_FALSE(readOnly.AddTranscript(transcript));
        EXPECT_FALSE(readOnly.RemoveExhibit(exhibit));
        EXPECT_FALSE(readOnly.UpdateTranscript(transcript, 0));
        EXPECT_FALSE(readOnly.UpdateCaseDescriptor(CBundleCaseDescriptor()));
        // The flag is set by hand so that both Save and the destructor have a reason to write,
        // which read-only must override.
        readOnly.SetModified(true);
        EXPECT_FALSE(readOnly.Save());
        // This is allowed even for a read-only bundle, because it writes "Bundle.xml" beside the
        // loaded "b.xml".
        EXPECT_TRUE(readOnly.SaveAsBundleXml());
        EXPECT_TRUE(fs::exists(folder / "Bundle.xml"));
        EXPECT_TRUE(readOnly.Reopen());
    }
    EXPECT_EQ(text, TestFolder::Read(folder / "b.xml")); // the destructor saved nothing
    // A missing file still gives an object, so callers must ask IsValid(); reopening does not help
    // while the file is absent.
    CBundle missing((folder / "none.xml").c_str(), false);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.Reopen());
}
