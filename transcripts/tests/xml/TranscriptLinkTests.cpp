// Link lists: the skeletons, link attributes, opening older files, the edits with their events
// and saves, and what xmllint says of the files we write.
#include "CorvantisDB/connection/CEventHub.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/registry/WinReg.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/xml/CTranscriptLinkList.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Two GUIDs let a test show that an edit to one transcript leaves the other alone, or serve as a
// GUID that a file does not hold.
const char kGuid[] = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
const char kOther[] = "{11111111-2222-3333-4444-555555555555}";

// Gives the file's exact bytes. A file that cannot be opened gives an empty string, so a
// comparison with expected text fails instead of the read.
std::string Read(const std::string& path)
{
    // Binary mode keeps CR LF as it is on disk, which the line-end loop and the byte comparisons
    // below depend on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string Dtd()
{
    // EXPECT is used because ASSERT can only stand in a function returning void. After a failed
    // read the caller goes on with whatever text holds.
    std::string text;
    EXPECT_TRUE(CBundleXMLDoc::ReadDtd("TranscriptLinkList", text));
    return text;
}

// Arguments run page, line, column of the start, then the same for the end.
CTranscriptRange Range(unsigned p1, unsigned l1, unsigned c1, unsigned p2, unsigned l2, unsigned c2)
{
    return CTranscriptRange(CTranscriptPoint(p1, l1, c1), CTranscriptPoint(p2, l2, c2));
}

// A flat copy of the checked fields, since the event itself is only borrowed during OnEvent.
struct SSeen {
    int number;
    std::string exhibit;
    int exhibitFlag;
    int multiFlag;
};

// Collects link events in the order they arrive. It must exist before the edit under test, and a
// test clears seen between steps so that sizes and indexes start afresh.
class Recorder : public CEventConsumer {
public:
    Recorder()
    {
        // In the edit test below, 9 reports a removed link, 11 an added one, 39 comes from
        // RemoveExhibitLinks and 41 from AddLinks.
        for (int n : {9, 11, 39, 41})
            Subscribe(kTranscriptLinkEventClass, n);
    }
    // Ends the subscriptions while OnEvent and seen still exist, because members and the derived
    // part are gone once this body has finished.
    ~Recorder() override { UnsubscribeAll(); }
    std::string GetName() const override { return "Recorder"; }
    void OnEvent(const CZelEvent& event) override
    {
        // The two event classes are tried in turn. An event of neither class is dropped, so the
        // size of seen counts link events alone.
        if (auto* one = dynamic_cast<const CPubLinkEvent*>(&event))
            seen.push_back({event.m_nEventNumber, one->m_exhibit.m_strName, one->exhibitFlag, one->multiFlag});
        else if (auto* many = dynamic_cast<const CMultiPubLinkEvent*>(&event))
            seen.push_back({event.m_nEventNumber, many->m_exhibit.m_strName, many->exhibitFlag, many->multiFlag});
    }
    std::vector<SSeen> seen;
};

// Builds one link element. With raw false the points lack RawPoint, which is the form of older
// files. The exhibit is pasted in as it stands, so a caller must escape it, as in EX&quot;1.
std::string LinkXml(const char* exhibit, int p1, int l1, int c1, int p2, int l2, int c2, bool raw)
{
    auto point = [raw](const char* name, int p, int l, int c) {
        std::string s = std::string("<") + name + " Page=\"" + std::to_string(p) + "\" Line=\"" + std::to_string(l) +
                        "\" Pos=\"" + std::to_string(c) + "\"";
        // The packed point is unsigned but the attribute holds a signed number, so pages from
        // 32768 up come out negative: 40000:0:0 packs to 2621440000 and is written as -1673527296.
        if (raw)
            s += " RawPoint=\"" + std::to_string(static_cast<int32_t>(CTranscriptPoint(p, l, c).GetPacked())) + "\"";
        return s + "/>";
    };
    return std::string("<TranscriptLink ExhibitID=\"") + exhibit + "\" ExhibitFile=\"\" Action=\"Referenced\">" +
           point("StartPoint", p1, l1, c1) + point("EndPoint", p2, l2, c2) + "<Title></Title><Test></Test></TranscriptLink>";
}

// A list file of the given transcripts (GUID, links' XML).
std::string ListFile(const std::vector<std::pair<std::string, std::string>>& transcripts)
{
    // The doctype block has bare LF line ends while the rest has CR LF. That mix lets the
    // migration test see whether a save brings them all to CR LF.
    std::string text = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n<!DOCTYPE TranscriptLinkList [\n" + Dtd() +
                       "\n]>\n<TranscriptLinkData>\r\n";
    for (const auto& t : transcripts)
        text += "<Transcript GUID=\"" + t.first + "\">" + t.second + "</Transcript>\r\n";
    return text + "</TranscriptLinkData>\r\n";
}

// Gives 0 when the command succeeds. Its output is thrown away, and a program that cannot be
// started also gives a non-zero result.
int Shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

} // namespace

TEST(TranscriptLinkSkeletons, ByteForByteWithTheDtdInline)
{
    // The name after DOCTYPE is the document kind, TranscriptLinkList, and not the root element's
    // name, TranscriptLinkData.
    const std::string dtd = "<!DOCTYPE TranscriptLinkList [\n" + Dtd() + "\n]>\n";
    // The doctype block ends in its own LF and a further CR LF follows, so the expected text has
    // an empty line before the root.
    const std::string prolog = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n" + dtd + "\r\n";
    EXPECT_EQ(prolog + "<TranscriptLinkData>\r\n<Transcript GUID=\"\">\r\n"
                       "<TranscriptLink ExhibitID=\"\" ExhibitFile=\"\" Action=\"\">\r\n"
                       "<StartPoint Page=\"\" Line=\"\" Pos=\"\" RawPoint=\"\"/>\r\n"
                       "<EndPoint Page=\"\" Line=\"\" Pos=\"\" RawPoint=\"\"/>\r\n"
                       "<Title></Title>\r\n<Test></Test>\r\n</TranscriptLink>\r\n</Transcript>\r\n"
                       "</TranscriptLinkData>\r\n",
              CBundleXMLDoc::BuildDocumentText(CTranscriptLink::Skeleton(), "TranscriptLinkList"));
    EXPECT_EQ(prolog + "<TranscriptLinkData>\r\n<Transcript GUID=\"\">\r\n</Transcript>\r\n</TranscriptLinkData>\r\n",
              CBundleXMLDoc::BuildDocumentText(CTranscriptLinks::Skeleton(), "TranscriptLinkList"));
    EXPECT_EQ(prolog + "<TranscriptLinkData>\r\n</TranscriptLinkData>\r\n",
              CBundleXMLDoc::BuildDocumentText(CTranscriptLinkList::Skeleton(), "TranscriptLinkList"));
    // The declaration must be the very first thing in the DTD. Its star allows a list without
    // transcripts, as the last skeleton is.
    EXPECT_EQ(0u, Dtd().find("<!ELEMENT TranscriptLinkData (Transcript)*>"));

    CBundleXMLDoc doc;
    // The two forms of the call have opposite needs: with a kind the text must hold a %s for the
    // doctype, without one it must hold none.
    EXPECT_FALSE(doc.CreateFromString("<a/>", "TranscriptLinkList")); // no slot
    EXPECT_FALSE(doc.CreateFromString("<a>%s</a>"));                 // a slot in a complete text
    // An unknown kind is no error as long as the slot is there. The document is made and its kind
    // stays empty.
    EXPECT_TRUE(doc.CreateFromString("<?xml version=\"1.0\"?>\n%s<a/>", "NoSuchKind"));
    EXPECT_TRUE(doc.GetDocKind().IsEmpty());
    CTranscriptLink link;
    ASSERT_TRUE(link.IsValid());
    EXPECT_EQ("TranscriptLinkList", link.GetDocKind().str());
}

TEST(TranscriptLinkSkeletons, TheDtdFolderIsBesideTheProgram)
{
    // A program folder of the test's own: xml (any case), then data, then html, then the
    // program's folder itself.
    TestFolder program;
    const std::string folder = program.Path() + "/";
    // The program folder is state shared by the whole process, so it has to be put back before the
    // test's folder is deleted.
    XmlFolders::SetProgramFolder(folder);
    CBundleXMLDoc doc;
    EXPECT_EQ(folder, doc.GetDtdFolder());
    // Folders are made from the least to the most preferred, so each new one must win over those
    // already there. The same doc object gives a new answer each time, which shows that the lookup
    // is not remembered.
    std::filesystem::create_directory(folder + "html");
    EXPECT_EQ(folder + "html/", doc.GetDtdFolder());
    std::filesystem::create_directory(folder + "data");
    EXPECT_EQ(folder + "data/", doc.GetDtdFolder());
    // The capital X shows that the match ignores case and that the result keeps the spelling found
    // on disk.
    std::filesystem::create_directory(folder + "Xml");
    EXPECT_EQ(folder + "Xml/", doc.GetDtdFolder());
    EXPECT_EQ(folder + "Xml/", CBundleXMLDoc::FindDtdFolder());
    std::string text;
    // The folders made above are empty, so no DTD file can be found there. The lower-case name
    // leads to the same DTD as the kind TranscriptLinkList, as the comparison below shows.
    EXPECT_TRUE(CBundleXMLDoc::ReadDtd("transcriptlinkdata", text)); // the compiled copy
    // Reset before the comparison, because Dtd() goes through ReadDtd too and should run with the
    // normal folder.
    XmlFolders::SetProgramFolder("");
    EXPECT_EQ(Dtd(), text);
    EXPECT_TRUE(CBundleXMLDoc::ReadDtd("Summaries", text));
    EXPECT_NE(std::string::npos, text.find("<!ATTLIST Summary ID ID #REQUIRED>"));
    // A kind without a DTD gives an empty doctype and no error.
    EXPECT_EQ("", CBundleXMLDoc::BuildInlineDocType("Unknown"));
}

TEST(TranscriptLinkDoc, NumbersAndPoints)
{
    CTranscriptLink link;
    ASSERT_TRUE(link.IsValid());
    // A link without a number reads as 0, so 0 cannot be told from "no ID".
    EXPECT_EQ(0, link.GetID());
    link.SetID(17);
    // The attribute holds the number behind a prefix, and GetID takes the prefix off again.
    EXPECT_EQ("BI-17", XMLDoc::GetAttributeValue(link.GetElement(), "ID").str());
    EXPECT_EQ(17, link.GetID());

    // The page goes in the high 16 bits, then 8 bits each for line and column: 2 * 65536 + 10 *
    // 256 + 255 = 133887. Column 255 is the largest that fits.
    link.SetEndPoint(CTranscriptPoint(2, 10, 255));
    IXMLDOMNodePtr end = XMLDoc::FindChildNode(link.GetElement(), "EndPoint", 0);
    EXPECT_EQ("2", XMLDoc::GetAttributeValue(end, "Page").str());
    EXPECT_EQ("10", XMLDoc::GetAttributeValue(end, "Line").str());
    EXPECT_EQ("255", XMLDoc::GetAttributeValue(end, "Pos").str());
    EXPECT_EQ("133887", XMLDoc::GetAttributeValue(end, "RawPoint").str());
    // 40000 * 65536 is 2621440000, past the signed 32-bit limit, so it is stored less 4294967296.
    // Reading must turn it back into the unsigned value checked below.
    link.SetStartPoint(CTranscriptPoint(40000, 0, 0));
    IXMLDOMNodePtr start = XMLDoc::FindChildNode(link.GetElement(), "StartPoint", 0);
    EXPECT_EQ("-1673527296", XMLDoc::GetAttributeValue(start, "RawPoint").str());
    EXPECT_EQ(40000u << 16, link.GetStartPoint().GetPacked());
    EXPECT_EQ(10, link.GetEndLine());

    link.SetTitle("a & b");
    EXPECT_EQ("a & b", link.GetTitle().str());
    CTranscriptLink other;
    // Assignment carries over the ID and the points. Code that needs the title as well must set
    // it, or go through UpdateLink, which does take it.
    other = link;
    EXPECT_EQ(17, other.GetID());
    EXPECT_EQ(link.GetStartPoint(), other.GetStartPoint());
    EXPECT_TRUE(other.GetTitle().IsEmpty()); // titles are not copied

    // A link without a document or element stays harmless to call: the setter does nothing and the
    // getters give 0 or empty text.
    CTranscriptLink invalid(nullptr, nullptr);
    invalid.SetID(3);
    EXPECT_EQ(0, invalid.GetID());
    EXPECT_TRUE(invalid.GetExhibitID().IsEmpty());
}

TEST(TranscriptLinksDoc, CopiesFindUpdateAndRemove)
{
    CTranscriptLinks links;
    ASSERT_TRUE(links.IsValid());
    links.SetGUID(kGuid);
    CTranscriptLink a, b;
    a.SetID(1);
    a.SetExhibitID("EX-A");
    b.SetID(2);
    b.SetExhibitID("EX-B");
    ASSERT_TRUE(links.AddLink(a));
    ASSERT_TRUE(links.AddLink(b));
    EXPECT_EQ(2, links.GetLinkCount());

    // GetLink hands out a new object that the caller owns, so a change to it does not reach the
    // list. Use UpdateLink to store one.
    std::unique_ptr<CTranscriptLink> copy(links.GetLink(0));
    copy->SetExhibitID("CHANGED");
    std::unique_ptr<CTranscriptLink> again(links.GetLink(0));
    EXPECT_EQ("EX-A", again->GetExhibitID().str());
    // Indexes run from 0 to count - 1. With two links, 2 is the first one past the end, and it
    // gives null just as -1 does.
    EXPECT_EQ(nullptr, links.GetLink(2));
    EXPECT_EQ(nullptr, links.GetLink(-1));

    std::unique_ptr<CTranscriptLink> found(links.FindLink(2));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("EX-B", found->GetExhibitID().str());
    EXPECT_EQ(nullptr, links.FindLink(9));

    CTranscriptLink update;
    update.SetID(1);
    update.SetExhibitID("EX-A2");
    update.SetTitle("new title");
    // The entry is found by its ID and replaced in place, title included: the count stays at 2.
    ASSERT_TRUE(links.UpdateLink(update));
    std::unique_ptr<CTranscriptLink> updated(links.FindLink(1));
    EXPECT_EQ("EX-A2", updated->GetExhibitID().str());
    EXPECT_EQ("new title", updated->GetTitle().str());
    EXPECT_EQ(2, links.GetLinkCount());
    update.SetID(5);
    // An ID that is not in the list is refused and not added. The final count of 1 confirms it:
    // two links less the one removed.
    EXPECT_FALSE(links.UpdateLink(update));
    EXPECT_TRUE(links.RemoveLink(b));
    EXPECT_FALSE(links.RemoveLink(b));
    EXPECT_EQ(1, links.GetLinkCount());
}

TEST(TranscriptLinkListFile, OpeningAddsRawPointsToOlderFilesOnlyAndNeverWrites)
{
    TestFolder dir;
    const std::string old = dir / "old.xml";
    // Older files: no raw points, or raw points that are not numbers.
    const struct {
        const char* name;
        std::string text;
    } older[] = {
        {"none", ListFile({{kGuid, LinkXml("EX", 2, 10, 255, 40000, 0, 0, false) +
                                       LinkXml("EX", 1, 1, 0, 1, 2, 0, false)}})},
        {"not numbers", ListFile({{kGuid, "<TranscriptLink ExhibitID=\"EX\" ExhibitFile=\"\" Action=\"Referenced\">"
                                          "<StartPoint Page=\"2\" Line=\"10\" Pos=\"255\" RawPoint=\"x1\"/>"
                                          "<EndPoint Page=\"40000\" Line=\"0\" Pos=\"0\" RawPoint=\"\"/>"
                                          "<Title></Title><Test></Test></TranscriptLink>" +
                                              LinkXml("EX", 1, 1, 0, 1, 2, 0, false)}})},
    };
    for (const auto& c : older) {
        SCOPED_TRACE(c.name);
        TestFolder::Write(old, c.text);
        {
            // The inner scope makes the destructor run before the file is read again, so the test
            // covers closing as well as opening.
            CTranscriptLinkList list(old.c_str());
            ASSERT_TRUE(list.IsValid());
            // Filling in raw points does not count as a change, otherwise opening an older file
            // would look like unsaved work.
            EXPECT_FALSE(list.IsModified());
            std::unique_ptr<CTranscriptLinks> links(list.GetTranscriptLinks(kGuid));
            ASSERT_EQ(2, links->GetLinkCount());
            // The temporary link is gone after this statement. The node stays usable because the
            // smart pointer holds a reference of its own.
            IXMLDOMNodePtr start = XMLDoc::FindChildNode(std::unique_ptr<CTranscriptLink>(links->GetLink(0))->GetElement(),
                                                         "StartPoint", 0);
            EXPECT_EQ("133887", XMLDoc::GetAttributeValue(start, "RawPoint").str()); // migrated in memory
        }
        EXPECT_EQ(c.text, Read(old)); // opened and closed: the file as it was

        // The user's save writes the migration.
        {
            CTranscriptLinkList list(old.c_str());
            // SaveToFile writes although the list does not report itself as modified, which is how
            // the added raw points reach the disk.
            ASSERT_TRUE(list.SaveToFile());
        }
        std::string migrated = Read(old);
        EXPECT_NE(std::string::npos, migrated.find("RawPoint=\"133887\""));
        EXPECT_NE(std::string::npos, migrated.find("RawPoint=\"-1673527296\""));
        EXPECT_NE(std::string::npos, migrated.find("RawPoint=\"65792\"")); // 1:1:0
        EXPECT_EQ(std::string::npos, migrated.find("\n\n"));
        // Looking at the byte before each LF is in bounds, because the file starts with the XML
        // declaration and not with a line end.
        for (size_t at = migrated.find('\n'); at != std::string::npos; at = migrated.find('\n', at + 1))
            ASSERT_EQ('\r', migrated[at - 1]) << at; // CR LF line ends
        EXPECT_NE(std::string::npos, migrated.find("\r\n<TranscriptLinkData>"));
    }

    // One link with a start RawPoint of 0 or more: the file is left as it is.
    const std::string current = dir / "current.xml";
    // The first link's start, 0:0:0, packs to 0, the lowest value that still counts. The second
    // link has no raw points at all.
    const std::string text = ListFile({{kGuid, LinkXml("EX", 0, 0, 0, 0, 1, 0, true) + LinkXml("EX", 3, 1, 0, 3, 2, 0, false)}});
    TestFolder::Write(current, text);
    { CTranscriptLinkList list(current.c_str()); }
    EXPECT_EQ(text, Read(current));

    // A file that is not there gives an invalid but usable object with no transcripts.
    CTranscriptLinkList missing((dir / "none.xml").c_str());
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(0, missing.GetTranscriptCount());
    // The text is well-formed XML, so it is the doctype name "deprecated" that makes the list
    // refuse it.
    TestFolder::Write(dir / "dep.xml", "<?xml version=\"1.0\"?><!DOCTYPE deprecated []><TranscriptLinkData/>");
    EXPECT_FALSE(CTranscriptLinkList((dir / "dep.xml").c_str()).IsValid());
}

TEST(TranscriptLinkListFile, EditsSaveAndRaiseTheirEvents)
{
    TestFolder dir;
    const std::string path = dir / "links.xml";
    // EX-2 is linked from both transcripts and EX-1 from one. This lets the exhibitFlag checks
    // tell the last link of an exhibit from one with others left.
    TestFolder::Write(path, ListFile({{kGuid, LinkXml("EX-1", 1, 5, 0, 1, 7, 0, true) +
                                                  LinkXml("EX-2", 1, 15, 0, 1, 25, 0, true)},
                                      {kOther, LinkXml("EX-2", 4, 1, 0, 4, 2, 0, true)}}));
    Recorder events;
    CTranscriptLinkList list(path.c_str());
    ASSERT_TRUE(list.IsValid());
    // The transcript is found by its GUID text. Other tests here pass the number 0 with the same
    // GUID and reach the same entry.
    const SIdAndName transcript(7, kGuid);

    // Lines 1 to 20 cover the link 5-7, not the one running on to line 25.
    ASSERT_TRUE(list.RemovePreviousLink(transcript, Range(1, 1, 0, 1, 20, 0)));
    ASSERT_EQ(1u, events.seen.size());
    EXPECT_EQ(9, events.seen[0].number);
    EXPECT_EQ("EX-1", events.seen[0].exhibit);
    EXPECT_EQ(1, events.seen[0].exhibitFlag); // no link of EX-1 is left
    EXPECT_EQ(0, events.seen[0].multiFlag);
    std::unique_ptr<CTranscriptLinks> links(list.GetTranscriptLinks(kGuid));
    ASSERT_EQ(1, links->GetLinkCount());
    EXPECT_EQ(15, std::unique_ptr<CTranscriptLink>(links->GetLink(0))->GetStartLine());
    // A second list opened on the same path sees the removal, so the edit had already been saved
    // without a call to SaveToFile.
    EXPECT_EQ(1, std::unique_ptr<CTranscriptLinks>(CTranscriptLinkList(path.c_str()).GetTranscriptLinks(kGuid))
                     ->GetLinkCount()); // saved
    links->SetGUID("{changed}");
    EXPECT_NE(nullptr, std::unique_ptr<CTranscriptLinks>(list.GetTranscriptLinks(kGuid))); // the copy is its own
    // One link is left in each transcript. Adding both counts keeps the check free of the order in
    // which transcripts are stored.
    EXPECT_EQ(2, std::unique_ptr<CTranscriptLinks>(list.GetTranscript(1))->GetLinkCount() +
                     std::unique_ptr<CTranscriptLinks>(list.GetTranscript(0))->GetLinkCount());

    // A new link over an older one replaces it: 9, then 11.
    events.seen.clear();
    ASSERT_TRUE(list.AddLink(transcript, SIdAndName(3, "EX-3"), Range(1, 10, 0, 1, 30, 0)));
    ASSERT_EQ(2u, events.seen.size());
    EXPECT_EQ(9, events.seen[0].number);
    EXPECT_EQ(0, events.seen[0].exhibitFlag); // EX-2 is still linked from the other transcript
    EXPECT_EQ(11, events.seen[1].number);
    EXPECT_EQ(1, events.seen[1].exhibitFlag);
    CString exhibit;
    EXPECT_TRUE(list.FindExhibitForRange(transcript, Range(1, 10, 0, 1, 30, 0), exhibit));
    EXPECT_EQ("EX-3", exhibit.str());
    EXPECT_FALSE(list.FindExhibitForRange(transcript, Range(1, 10, 0, 1, 31, 0), exhibit));
    EXPECT_EQ(1, list.CountExhibitLinks(transcript, SIdAndName(0, "EX-3")));
    {
        CTranscriptLinkList reread(path.c_str());
        std::unique_ptr<CTranscriptLink> added(reread.GetTranscriptLinks(kGuid)->GetLink(0));
        // The action is filled in by AddLink, while the ID is left unset and so reads as 0.
        EXPECT_EQ("Referenced", added->GetAction().str());
        EXPECT_EQ(0, added->GetID());
    }

    events.seen.clear();
    // The result is the number of links added. The whole batch raises a single event, marked by
    // multiFlag, where separate AddLink calls would raise one for each link.
    EXPECT_EQ(2, list.AddLinks(transcript, SIdAndName(4, "EX-4"), {Range(2, 1, 0, 2, 2, 0), Range(2, 5, 0, 2, 6, 0)}));
    ASSERT_EQ(1u, events.seen.size());
    EXPECT_EQ(41, events.seen[0].number);
    EXPECT_EQ(1, events.seen[0].multiFlag);
    EXPECT_EQ(0, events.seen[0].exhibitFlag);

    events.seen.clear();
    EXPECT_TRUE(list.RemoveLink(transcript, SIdAndName(4, "EX-4"), Range(2, 1, 0, 2, 2, 0)));
    // Removing the same link again fails and stays silent, so the size check below still sees a
    // single event.
    EXPECT_FALSE(list.RemoveLink(transcript, SIdAndName(4, "EX-4"), Range(2, 1, 0, 2, 2, 0)));
    ASSERT_EQ(1u, events.seen.size());
    EXPECT_EQ(0, events.seen[0].exhibitFlag); // one EX-4 link is left
    EXPECT_EQ(1, list.RemoveExhibitLinks(transcript, SIdAndName(4, "EX-4")));
    // seen was not cleared before this step, so the new event is at the back.
    EXPECT_EQ(39, events.seen.back().number);
    EXPECT_EQ(0, list.CountExhibitLinks(transcript, SIdAndName(4, "EX-4")));

    // The list we wrote validates against our DTD.
    const std::string dtdPath = dir / "transcriptlinkdata2003_07_25.dtd";
    TestFolder::Write(dtdPath, Dtd());
    EXPECT_EQ(0, Shell("xmllint --noout --dtdvalid '" + dtdPath + "' '" + path + "'"));
    const std::string bad = dir / "bad.xml";
    TestFolder::Write(bad, ListFile({{kGuid, "<TranscriptLink/>"}}));
    // The zero result above shows that xmllint runs, so a failure here is about the document: a
    // link without attributes or children.
    EXPECT_NE(0, Shell("xmllint --noout --dtdvalid '" + dtdPath + "' '" + bad + "'"));
}

TEST(TranscriptLinkListFile, UnknownTranscriptsAndQuotesChangeNothing)
{
    TestFolder dir;
    const std::string path = dir / "links.xml";
    // The file needs the entity for the quote. The calls below pass the plain character, since
    // they compare with the parsed value.
    const std::string text = ListFile({{kGuid, LinkXml("EX&quot;1", 1, 5, 0, 1, 7, 0, true)}});
    TestFolder::Write(path, text);
    Recorder events;
    {
        CTranscriptLinkList list(path.c_str());
        ASSERT_TRUE(list.IsValid());
        const SIdAndName unknown(1, kOther);
        // Pasted into a quoted XPath condition, this text would end the string and add a second
        // path that selects other nodes. It has to be treated as a GUID that matches nothing.
        const SIdAndName injected(1, "\"] | //Transcript[@GUID=\"");
        EXPECT_EQ(nullptr, list.GetTranscriptLinks(kOther));
        EXPECT_EQ(nullptr, list.GetTranscriptLinks(injected.m_strName.c_str()));
        for (const SIdAndName& t : {unknown, injected}) {
            EXPECT_FALSE(list.AddLink(t, SIdAndName(0, "EX"), Range(1, 1, 0, 1, 2, 0)));
            EXPECT_EQ(0, list.AddLinks(t, SIdAndName(0, "EX"), {Range(1, 1, 0, 1, 2, 0)}));
            EXPECT_FALSE(list.RemoveLink(t, SIdAndName(0, "EX\"1"), Range(1, 5, 0, 1, 7, 0)));
            EXPECT_EQ(0, list.RemoveExhibitLinks(t, SIdAndName(0, "EX\"1")));
            // The range covers the link on 1:5 to 1:7, so the refusal can only come from the
            // transcript not being found.
            EXPECT_FALSE(list.RemovePreviousLink(t, Range(0, 0, 0, 9, 0, 0)));
            EXPECT_EQ(0, list.CountExhibitLinks(t, SIdAndName(0, "EX\"1")));
        }
        // An exhibit text with a quote is compared as it stands.
        EXPECT_EQ(1, list.CountExhibitLinks(SIdAndName(0, kGuid), SIdAndName(0, "EX\"1")));
        // The whole exhibit text has to match. The part before the quote is not enough.
        EXPECT_EQ(0, list.CountExhibitLinks(SIdAndName(0, kGuid), SIdAndName(0, "EX")));
        EXPECT_FALSE(list.IsModified());
    }
    EXPECT_TRUE(events.seen.empty());
    // Read after the list is destroyed, so neither the refused edits nor the closing rewrote the
    // file.
    EXPECT_EQ(text, Read(path));
}

TEST(TranscriptLinkListFile, OverlapAcrossPage32768ComparesUnsigned)
{
    TestFolder dir;
    const std::string path = dir / "links.xml";
    // The link on page 40000 packs to 2621440256, which is -1673527040 as a signed number. Signed
    // comparison would put it before the range's start, 1966080256, and leave it in the file.
    TestFolder::Write(path, ListFile({{kGuid, LinkXml("EX", 40000, 1, 0, 40000, 2, 0, true) +
                                                  LinkXml("EX", 100, 1, 0, 100, 2, 0, true)}}));
    CTranscriptLinkList list(path.c_str());
    ASSERT_TRUE(list.RemovePreviousLink(SIdAndName(0, kGuid), Range(30000, 1, 0, 40001, 1, 0)));
    std::unique_ptr<CTranscriptLinks> links(list.GetTranscriptLinks(kGuid));
    ASSERT_EQ(1, links->GetLinkCount());
    // The link on page 100 lies before the range and must be the one that survives.
    EXPECT_EQ(100, std::unique_ptr<CTranscriptLink>(links->GetLink(0))->GetStartPage());
}

TEST(TranscriptLinkListFile, RemovesLinksByTheirWords)
{
    TestFolder dir;
    txtest::Transcript t;
    txtest::Page page;
    // The second line has three blanks between the words and belongs to no link, so the count of
    // removed links must not include it.
    page.lines = {{1, "Q. Did you sign the contract then?", ""}, {2, "A. the   contract, yes", ""}};
    t.pages.push_back(page);
    const std::string ptx = dir / "t.ptx";
    txtest::WriteFile(ptx, txtest::BuildPlain(t));
    CTXFile file;
    // The links hold positions and no words, so the transcript has to be open for the text under
    // each range to be read.
    ASSERT_TRUE(file.Open(ptx.c_str(), nullptr));

    const std::string path = dir / "links.xml";
    // Columns 16..28 of line 1 are "the contract"; the end column is one past the last.
    TestFolder::Write(path, ListFile({{kGuid, LinkXml("EX-1", 0, 1, 16, 0, 1, 28, true) +
                                                  LinkXml("EX-2", 0, 1, 3, 0, 1, 6, true)}}));
    Recorder events;
    CTranscriptLinkList list(path.c_str());
    // The search text is in quotes and has two blanks where the transcript has one, yet it
    // matches: a run of blanks counts as one.
    EXPECT_EQ(1, list.RemoveLinksByText(SIdAndName(0, kGuid), "\"the  contract\"", file));
    ASSERT_EQ(1u, events.seen.size());
    EXPECT_EQ("EX-1", events.seen[0].exhibit);
    EXPECT_EQ(1, events.seen[0].exhibitFlag);
    // The link still in the file covers columns 3 to 6, the word "Did", so this text finds nothing
    // to remove.
    EXPECT_EQ(0, list.RemoveLinksByText(SIdAndName(0, kGuid), "The contract", file));
    EXPECT_EQ(1, list.CountExhibitLinks(SIdAndName(0, kGuid), SIdAndName(0, "EX-2")));
}

TEST(TranscriptLinkListFile, CheckAllLinksNeedsADword)
{
    const char* key = "SOFTWARE\\Quorvane\\Talmer Dravon\\FindAndLink";
    HKEY h = nullptr;
    // Opens the key or creates it if it is not there, so the test does not depend on earlier
    // settings.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &h,
                                             nullptr));
    const char one[] = "1";
    // The text "1" must not switch the option on, because the value's type is checked too. The
    // size includes the closing zero that REG_SZ data carries.
    RegSetValueExA(h, "CheckAllLinks", 0, REG_SZ, reinterpret_cast<const BYTE*>(one), sizeof(one));
    EXPECT_FALSE(CTranscriptLinkList::IsCheckAllLinks());
    DWORD v = 1;
    RegSetValueExA(h, "CheckAllLinks", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
    // The answer changes right after the write, so the setting is read from the registry on each
    // call.
    EXPECT_TRUE(CTranscriptLinkList::IsCheckAllLinks());
    v = 0;
    RegSetValueExA(h, "CheckAllLinks", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
    EXPECT_FALSE(CTranscriptLinkList::IsCheckAllLinks());
    // Takes the value away so that it does not affect later tests, and shows that a missing value
    // means off.
    RegDeleteValueA(h, "CheckAllLinks");
    RegCloseKey(h);
    EXPECT_FALSE(CTranscriptLinkList::IsCheckAllLinks());
}
