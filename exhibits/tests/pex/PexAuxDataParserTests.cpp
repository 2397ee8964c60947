// Reading "auxdata.xml": the sections by flag, the conversions of numbers, flags, dates and
// texts, the fallbacks, the failures, entries as child elements only, and a record written, read
// and written again.
#include "exhibits/pex/CPEXAuxDataParserXML.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/tests/pex/support/PexTestSupport.h"
#include "fileutil/xml/XMLDoc.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Loads as the reader does: white space kept.
bool Load(XMLDoc& doc, const std::string& text)
{
    // The parser object has to exist before GetDocument is used, so a failure to create it ends
    // the load here.
    if (!doc.CreateXmlParser())
        return false;
    // This has to be set before loadXML, because white space between elements is kept or dropped
    // while the text is parsed. Set afterwards, it would come too late, and the cases with
    // indented entries would no longer have text nodes between those entries.
    doc.GetDocument()->preserveWhiteSpace = true;
    doc.GetDocument()->loadXML(text);
    // The result of loadXML is not looked at. A text that does not parse leaves the document
    // without a root element, and that is what gives false here.
    return doc.GetDocumentElement() != nullptr;
}

// Puts a case's body inside the one Document element, whose GUID is G-1. The DOCTYPE declares nbsp
// as character 32, a plain blank, without which the body with "Call&nbsp;me" would not parse. The
// line ends around the body put white space beside its elements.
std::string Wrap(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\r\n<!DOCTYPE AuxData [<!ENTITY nbsp \"&#32;\">]>\r\n<AuxData>\r\n"
           "<Document GUID=\"G-1\">\r\n" + body + "\r\n</Document>\r\n</AuxData>\r\n";
}

// Both elements are there but empty. A read that asks for pages or annotations fails when the
// element itself is absent, as the last two cases show, while an empty element is accepted.
constexpr const char* kPagesAndAnnotations = "<Pages Number=\"0\"></Pages><Annotations></Annotations>";

// One read: body is wrapped by Wrap, flags choose the sections, and result is the expected return
// value. check looks at the record afterwards, also when the read failed, and is null where only
// the return value counts.
struct SCase {
    const char* name;
    std::string body;
    unsigned long flags;
    bool result;
    std::function<void(const CPexAuxData&)> check;
};
} // namespace

TEST(PexAuxDataParser, Cases)
{
    // The line ends and blanks inside Attachments and KeyFacts are deliberate: with white space
    // kept they become text nodes next to the entries, and a reader that took every child node for
    // an entry would count too many.
    const std::string fullish = std::string("<Name>N</Name>\r\n  ") + kPagesAndAnnotations +
                                "<Attachments>\r\n   <File ID=\"A\">a.doc</File>\r\n  </Attachments>"
                                "<Links><TranscriptLink ID=\"L\"/></Links>"
                                "<KeyFacts>\r\n    <KeyFact Title=\"K\" ID=\"4\"></KeyFact>\r\n</KeyFacts>";
    // The flags are bits that add up. Here 1 gives the document's fields and key facts, 4 the
    // pages, 0x10 the links and 0x20 the annotations, so 5 is fields with pages and 0x21 is fields
    // with annotations.
    const SCase cases[] = {
        {"flags 1: fields, GUID and key facts only",
         fullish + "<Pages><Page/></Pages>", 1, true,
         [](const CPexAuxData& d) {
             EXPECT_EQ("G-1", d.m_strGUID);
             EXPECT_EQ("N", d.m_strName);
             EXPECT_EQ(0u, d.m_nPageCount);
             // The body holds one attachment and one link, so this zero and the one for the links
             // come from the flags and not from an empty file.
             EXPECT_EQ(0u, d.m_nAttachmentCount);
             EXPECT_EQ(0u, d.m_nLinkCount);
             ASSERT_EQ(1u, d.m_vecKeyFacts.size());
             EXPECT_EQ(4, d.m_vecKeyFacts[0].first);
             EXPECT_EQ("K", d.m_vecKeyFacts[0].second);
         }},
        {"flags -1: everything; the indentation between entries is no entry", fullish,
         static_cast<unsigned long>(-1), true,
         [](const CPexAuxData& d) {
             // Attachments has three child nodes here: text, File, text. Only the File may count.
             EXPECT_EQ(1u, d.m_nAttachmentCount);
             EXPECT_EQ("a.doc", d.GetAttachment(0)->m_strFileName);
             EXPECT_EQ(1u, d.m_nLinkCount);
             // The link in the body has no StartPoint, and the point then has the same value as in
             // a newly made link, which the copy test in PexAuxDataTests.cpp also finds.
             EXPECT_EQ(0x10000u, d.GetLink(0)->m_ptStart.m_dwPoint);
             EXPECT_EQ(1u, d.m_vecKeyFacts.size());
         }},
        {"flags 5: pages, no links", fullish, 5, true,
         [](const CPexAuxData& d) { EXPECT_EQ(0u, d.m_nLinkCount); }},
        {"DataFormat text is a text document", "<DataFormat>text</DataFormat>", 1, true,
         [](const CPexAuxData& d) { EXPECT_FALSE(d.m_bIsImage); }},
        {"DataFormat Image", "<DataFormat>Image</DataFormat>", 1, true,
         [](const CPexAuxData& d) { EXPECT_TRUE(d.m_bIsImage); }},
        {"DataType research, version", "<DataType>research</DataType><AuxDataVersion> 7x</AuxDataVersion>", 1, true,
         [](const CPexAuxData& d) {
             // The file says "research" in small letters while the writer puts "Research", so
             // letter case does not matter here.
             EXPECT_EQ(3, d.m_nDataType);
             // The text is " 7x": the leading blank is skipped and reading stops at the x, which
             // leaves 7.
             EXPECT_EQ(7, d.m_nAuxDataVersion);
         }},
        {"DataType Memo", "<DataType>Memo</DataType>", 1, true, [](const CPexAuxData& d) { EXPECT_EQ(1, d.m_nDataType); }},
        {"Date 2004-2-30 is no date; 2004-2-3 9:05:07 is",
         "<DocLevelDates><Date Type=\"3\" TimeSet=\"1\" Date=\"2004-2-30 10:00:00\"/>\r\n"
         "<Date Type=\"4\" TimeSet=\"0\" Date=\"2004-2-3 9:05:07\"/></DocLevelDates>",
         1, true,
         [](const CPexAuxData& d) {
             ASSERT_EQ(2u, d.m_listDates.size());
             // 30 February does not drop the entry. It stays in the list with an invalid date, and
             // its type and time flag are still read, so code that walks this list has to check
             // the status of each date.
             EXPECT_EQ(COleDateTime::invalid, d.m_listDates.front().m_dtDate.GetStatus());
             EXPECT_EQ(3, d.m_listDates.front().m_nType);
             EXPECT_TRUE(d.m_listDates.front().m_bTimeSet);
             const COleDateTime& b = d.m_listDates.back().m_dtDate;
             // Month, day and hour may have a single digit, which is how the writer puts them.
             // TimeSet is 0 for this entry, yet the time of day is kept.
             EXPECT_EQ(COleDateTime(2004, 2, 3, 9, 5, 7), b);
         }},
        {"DateTime with Day 0 leaves the date absent",
         "<DateTime Year=\"2004\" Month=\"2\" Day=\"0\" Hour=\"1\" Minute=\"2\" Second=\"3\" />", 1, true,
         [](const CPexAuxData& d) { EXPECT_FALSE(d.m_bHasDateTime); }},
        {"DateTime 31 April reaches the setter: absent",
         "<DateTime Year=\"2004\" Month=\"4\" Day=\"31\"/>", 1, true,
         [](const CPexAuxData& d) { EXPECT_FALSE(d.m_bHasDateTime); }},
        {"DateTime valid", "<DateTime Year=\"2021\" Month=\"5\" Day=\"6\" Hour=\"7\" Minute=\"8\" Second=\"9\"/>", 1,
         true, [](const CPexAuxData& d) { EXPECT_EQ(COleDateTime(2021, 5, 6, 7, 8, 9), d.m_dtDateTime); }},
        {"annotation page, coordinates past 32 bits, flags",
         "<Pages/><Annotations><Annotation Page=\"p12\" X1=\"4294967295\" Y1=\"-5\" X2=\"\" Y2=\"9\">"
         "<Flags FollowUp=\"yes\" Importance=\"65537\" Weight=\"3\"/><Comment>c &amp; d</Comment>"
         "<Attachment><Locator>L</Locator></Attachment></Annotation>"
         "<Annotation Page=\"\"><Flags FollowUp=\"No\"/></Annotation><Annotation><Flags FollowUp=\"YES\"/>"
         "<DateTime Year=\"2004\" Month=\"2\" Day=\"30\"/></Annotation></Annotations>",
         0x20, true,
         [](const CPexAuxData& d) {
             ASSERT_EQ(3u, d.m_nAnnotationCount);
             const CPexAuxDataAnnotation& a = *d.GetAnnotation(0);
             // The page is written with a p before the number, as in "p12", and only the digits
             // count.
             EXPECT_EQ(12, a.m_nPage);
             // 4294967295 is what the writer puts for a coordinate that was not set. Read back it
             // stops at the largest int32 and does not become -1, so unset coordinates do not
             // survive writing and reading.
             EXPECT_EQ(2147483647, a.m_nX1);
             EXPECT_EQ(-5, a.m_nY1);
             // X2 is present but empty, and a text without digits reads as 0.
             EXPECT_EQ(0, a.m_nX2);
             EXPECT_TRUE(a.m_bFollowUp);
             // The field has 16 bits: 65537 is 0x10001, and its low word is 1.
             EXPECT_EQ(1, a.m_wImportance);
             EXPECT_EQ("c & d", a.m_strComment);
             EXPECT_EQ("L", a.m_strAttachmentLocator);
             EXPECT_EQ(0, d.GetAnnotation(1)->m_nPage);
             EXPECT_FALSE(d.GetAnnotation(1)->m_bFollowUp);
             // "yes" and "YES" both count as set and "No" does not, so the comparison ignores
             // letter case.
             EXPECT_TRUE(d.GetAnnotation(2)->m_bFollowUp);
             // Unlike the document's own DateTime, where an impossible date counts as absent, an
             // annotation keeps the flag set for 30 February and holds an invalid date. Users of
             // this date need to check its status as well as the flag.
             EXPECT_TRUE(d.GetAnnotation(2)->m_bHasDateTime);
             EXPECT_EQ(COleDateTime::invalid, d.GetAnnotation(2)->m_dtDateTime.GetStatus());
         }},
        {"IssueID Iss007 finds issue 7 wherever it stands; unknown ones are skipped",
         "<Issues><Issue ID=\"Iss001\" Color=\"b\">One</Issue><Issue ID=\"Iss007\" Color=\"r\" Number=\"N\">Seven"
         "</Issue><Issue ID=\"Is\">Short</Issue></Issues><Pages/><Annotations><Annotation><IssueList>"
         "<IssueID IDREF=\"Iss007\"/><IssueID IDREF=\"Iss099\"/></IssueList></Annotation></Annotations>",
         0x21, true,
         [](const CPexAuxData& d) {
             ASSERT_EQ(3u, d.m_mapIssues.size());
             // The map's key is the position in the file and not the issue's number: Iss007 is the
             // second entry, so it stands under 1 with the ID 7.
             EXPECT_EQ(7, d.m_mapIssues.at(1).m_nID);
             EXPECT_EQ("Seven", d.m_mapIssues.at(1).m_strName);
             EXPECT_EQ("N", d.m_mapIssues.at(1).m_strNumber);
             // "Is" is too short to hold a number after the prefix. The entry is kept all the
             // same, with the ID 0.
             EXPECT_EQ(0, d.m_mapIssues.at(2).m_nID);
             const CPexAuxDataAnnotation& a = *d.GetAnnotation(0);
             // The annotation names Iss007 and Iss099. No issue 99 is in the Issues section, so
             // one reference remains out of two.
             ASSERT_EQ(1u, a.m_nIssueCount);
             EXPECT_EQ(7, a.m_ppIssues[0]->m_nID);
             // IssueID carries nothing but the reference, so the colour must have come from the
             // document's issue list. That list has to be read before the annotations, and for
             // that flag 1 is needed beside 0x20.
             EXPECT_EQ("r", a.m_ppIssues[0]->m_strColor);
         }},
        {"Pages attributes: 3 in the second entry maps 0, 1-3, 4",
         "<Pages>\r\n <Page Number=\"1\" Type=\"PDF\"><Original>a.pdf</Original><File ID=\"I\">p0.pdf</File>"
         "<NativeDPI>200</NativeDPI></Page>\r\n <Page Pages=\"3\"/>\r\n <Page/>\r\n</Pages>",
         5, true,
         [](const CPexAuxData& d) {
             ASSERT_EQ(3u, d.m_nPageCount);
             // The entries cover 1, 3 and 1 document pages, and an entry without a Pages attribute
             // counts as one: 1 + 3 + 1 = 5.
             EXPECT_EQ(5u, d.m_nDocumentPageCount);
             EXPECT_EQ(d.GetPage(0), d.GetDocumentPage(0));
             for (uint32_t p : {1u, 2u, 3u})
                 EXPECT_EQ(d.GetPage(1), d.GetDocumentPage(p));
             EXPECT_EQ(d.GetPage(2), d.GetDocumentPage(4));
             // Document pages count from 0, so 4 is the last one, and an index past the end gives
             // null.
             EXPECT_EQ(nullptr, d.GetDocumentPage(5));
             EXPECT_EQ("PDF", d.GetPage(0)->m_strType);
             EXPECT_EQ("a.pdf", d.GetPage(0)->m_strOriginal);
             EXPECT_EQ("I", d.GetPage(0)->m_file.m_strID);
             EXPECT_EQ("p0.pdf", d.GetPage(0)->m_file.m_strFileName);
             EXPECT_EQ(200, d.GetPage(0)->m_nNativeDPI);
             EXPECT_EQ(0, d.GetPage(1)->m_nNumber); // a missing attribute reads as 0
         }},
        {"Pages=\"2000000000\" is one range; a value below 1 maps nothing",
         "<Pages><Page Pages=\"2000000000\"/><Page Pages=\"0\"/><Page Pages=\"-4\"/><Page/></Pages>", 5, true,
         [](const CPexAuxData& d) {
             // The entries with 0 and -4 are still pages of the record. They only take no place
             // among the document pages.
             EXPECT_EQ(4u, d.m_nPageCount);
             // 2000000000 + 0 + 0 + 1 = 2000000001.
             EXPECT_EQ(2000000001u, d.m_nDocumentPageCount);
             // The map holds one element for each range and not for each document page. With an
             // element per page, this small file would ask for two thousand million of them.
             EXPECT_EQ(2u, d.m_mapDocumentPages.size());
             // The first entry covers 0 to 1999999999, and the next document page already belongs
             // to the fourth entry, since the two between them map nothing.
             EXPECT_EQ(d.GetPage(0), d.GetDocumentPage(1999999999));
             EXPECT_EQ(d.GetPage(3), d.GetDocumentPage(2000000000));
         }},
        {"a page total past 32 bits fails the read",
         "<Pages><Page Pages=\"2147483647\"/><Page Pages=\"2147483647\"/><Page Pages=\"2\"/></Pages>", 5, false,
         [](const CPexAuxData& d) { EXPECT_EQ(4294967294u, d.m_nDocumentPageCount); }},
        {"Category without DocLevelIssues", "<Category>Fraud</Category>", 1, true,
         [](const CPexAuxData& d) { EXPECT_EQ(std::list<CString>{"Fraud"}, d.m_listDocLevelIssues); }},
        {"empty Category gives none", "<Category></Category>", 1, true,
         [](const CPexAuxData& d) { EXPECT_TRUE(d.m_listDocLevelIssues.empty()); }},
        {"DocLevelIssues keeps empty ones and ignores Category",
         "<DocLevelIssues><Issue>A</Issue>\r\n<Issue></Issue></DocLevelIssues><Category>X</Category>", 1, true,
         [](const CPexAuxData& d) { EXPECT_EQ((std::list<CString>{"A", ""}), d.m_listDocLevelIssues); }},
        {"Comments without DocLevelNotes", "<Comments>Call&nbsp;me</Comments>", 1, true,
         [](const CPexAuxData& d) {
             ASSERT_EQ(1u, d.m_mapNotes.size());
             EXPECT_EQ("Call me", d.m_mapNotes.begin()->second.m_strText); // older files' entity
             EXPECT_EQ("", d.m_mapNotes.begin()->second.m_strAuthor);
             // The note made from Comments gets the same key that AddNote uses, and not position 0
             // as a note from DocLevelNotes would.
             EXPECT_EQ(0xFFFFFFFFu, d.m_mapNotes.begin()->first);
         }},
        {"notes keyed by position, the writer's framing taken off",
         "<DocLevelNotes><Note CreateDate = \"2020-1-2 3:04\" ModifyDate = \"2020-1-2 13:14\" Author = \"A\" >\r\n"
         "   a\r\nb\r\n</Note>\r\n<Note>plain</Note></DocLevelNotes>",
         1, true,
         [](const CPexAuxData& d) {
             ASSERT_EQ(2u, d.m_mapNotes.size());
             // The writer puts a line end and three blanks before the text and a line end after
             // it, and these are removed. The line end inside the note stays, as a single LF,
             // because an XML parser turns CR LF into LF.
             EXPECT_EQ("a\nb", d.m_mapNotes.at(0).m_strText);
             // Note dates carry no seconds, so they read as 0.
             EXPECT_EQ(COleDateTime(2020, 1, 2, 13, 14, 0), d.m_mapNotes.at(0).m_dtModified);
             EXPECT_EQ("A", d.m_mapNotes.at(0).m_strAuthor);
             EXPECT_EQ("plain", d.m_mapNotes.at(1).m_strText);
         }},
        {"OCR and RTF references; an empty id is absent",
         "<Ocr><File ID=\"O\">OCR.xml</File></Ocr><RTF><File ID=\"\">RTF.rtf</File></RTF>"
         "<PageML><File ID=\"M\">PAGEML.xml</File></PageML>",
         0x42, true,
         [](const CPexAuxData& d) {
             EXPECT_TRUE(d.m_bHasOcr);
             EXPECT_EQ("OCR.xml", d.m_fileOcr.m_strFileName);
             // The id decides whether the file counts as present. The name is stored even so,
             // which means a filled name does not prove that the record has an RTF.
             EXPECT_FALSE(d.m_bHasRTF);
             EXPECT_EQ("RTF.rtf", d.m_fileRTF.m_strFileName);
             EXPECT_FALSE(d.m_bHasPageML); // not read
         }},
        {"research block only when IsVorbex",
         "<IsVorbex>1</IsVorbex><VXPellavoId>42</VXPellavoId><VXDatabase>Db</VXDatabase>"
         "<VXRequestDate Year=\"2019\" Month=\"1\" Day=\"2\"/>",
         1, true,
         [](const CPexAuxData& d) {
             EXPECT_TRUE(d.m_bIsVorbex);
             EXPECT_EQ(42, d.m_nVXPellavoId);
             EXPECT_EQ("Db", d.m_strVXDatabase);
             // The element gives only year, month and day, and the date is accepted without a
             // time.
             EXPECT_TRUE(d.m_bHasVXRequestDate);
         }},
        {"research block ignored otherwise", "<IsVorbex>0</IsVorbex><VXDatabase>Db</VXDatabase>", 1, true,
         [](const CPexAuxData& d) { EXPECT_EQ("", d.m_strVXDatabase); }},
        {"links: points and texts",
         "<Links><TranscriptLink ID=\"L\" Action=\"Go\"><StartPoint Page=\"70000\" Line=\"300\" Pos=\"2\"/>"
         "<Title>T</Title><Text>X</Text></TranscriptLink></Links>",
         0x10, true,
         [](const CPexAuxData& d) {
             const CPexAuxDataTxLink& l = *d.GetLink(0);
             // The point keeps 16 bits for the page and 8 for the line, so larger numbers lose
             // their upper bits: 70000 becomes 4464 and 300 becomes 44.
             EXPECT_EQ(70000 & 0xFFFF, l.m_ptStart.GetPage());
             EXPECT_EQ(300 & 0xFF, l.m_ptStart.GetLine());
             EXPECT_EQ(2, l.m_ptStart.GetPos());
             EXPECT_EQ("Go", l.m_strAction);
             EXPECT_EQ("T", l.m_strTitle);
             EXPECT_EQ("X", l.m_strText);
         }},
        {"no Pages element with pages asked for", "<Annotations/>", 5, false, nullptr},
        {"no Annotations element with annotations asked for", "<Pages/>", 0x20, false, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own document and record. Pages left from an earlier case would make
        // the next read of pages fail, as the Failures test shows.
        XMLDoc doc;
        ASSERT_TRUE(Load(doc, Wrap(c.body)));
        CPexAuxData data;
        EXPECT_EQ(c.result, CPEXAuxDataParserXML().ReadAuxDataFromDOM(doc, c.flags, &data));
        // The check also runs after a failed read. In the overflow case 2147483647 + 2147483647 =
        // 4294967294 still fits 32 bits, the 2 of the third entry does not, and the total stays at
        // the last value that fitted.
        if (c.check)
            c.check(data);
    }
}

TEST(PexAuxDataParser, Failures)
{
    // One parser does all the reads of this test, so a failed read must leave nothing behind in it
    // that changes the next one.
    CPEXAuxDataParserXML parser;
    {
        XMLDoc doc;
        // The root is there but holds no Document element, which fails even when only the fields
        // are asked for.
        ASSERT_TRUE(Load(doc, "<AuxData><Other/></AuxData>"));
        CPexAuxData data;
        EXPECT_FALSE(parser.ReadAuxDataFromDOM(doc, 1, &data));
    }
    {
        XMLDoc doc;
        CPexAuxData data;
        EXPECT_FALSE(parser.ReadAuxDataFromDOM(doc, 1, &data)); // nothing loaded
    }
    // A record that holds pages already: false after the fields, OCR and RTF were read.
    XMLDoc doc;
    ASSERT_TRUE(Load(doc, Wrap("<Name>N</Name><Ocr><File ID=\"O\">OCR.xml</File></Ocr><Pages><Page/></Pages>"
                               "<Annotations/><KeyFacts><KeyFact ID=\"1\"/></KeyFacts>")));
    CPexAuxData data;
    // The page is put into the vector directly, so its count has to be set by hand. The reader
    // refuses to read pages into a record that already has some.
    data.m_ppPages.push_back(std::make_unique<CPexAuxDataPage>());
    data.m_nPageCount = 1;
    EXPECT_FALSE(parser.ReadAuxDataFromDOM(doc, static_cast<unsigned long>(-1), &data));
    EXPECT_EQ("N", data.m_strName);
    EXPECT_TRUE(data.m_bHasOcr);
    EXPECT_EQ(1u, data.m_nPageCount);
    // Key facts come after the pages, so they are never reached. A false result leaves a partly
    // filled record, and callers cannot take it for an empty one.
    EXPECT_TRUE(data.m_vecKeyFacts.empty());

    // The custom property collection's failure, after the annotations.
    auto defs = std::make_shared<pextest::CFakeCustPropDefs>();
    defs->readable = false;
    CPexAuxData withDefs;
    // The collection has to be in the record before the read, since the reader fills the one it
    // finds there.
    withDefs.m_spCustPropDefs = defs;
    XMLDoc second;
    ASSERT_TRUE(Load(second, Wrap("<Pages/><Annotations><Annotation/></Annotations>")));
    EXPECT_FALSE(parser.ReadAuxDataFromDOM(second, static_cast<unsigned long>(-1), &withDefs));
    // What was read before the failure stays in the record.
    EXPECT_EQ(1u, withDefs.m_nAnnotationCount);
}

TEST(PexAuxDataParser, NumbersAsAtolReadsThem)
{
    // Leading blanks and one sign are accepted, then digits up to the first other character.
    // Without a digit directly after the sign the result is 0, as for "- 1". Values out of range
    // stop at the int32 limits, also where a long has 64 bits.
    struct {
        const char* text;
        int32_t value;
    } const table[] = {
        {"12", 12}, {"  -7x", -7}, {"+3", 3}, {"", 0}, {"abc", 0}, {"4294967295", 2147483647},
        {"-99999999999", -2147483647 - 1}, {"2147483647", 2147483647}, {"- 1", 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(row.value, CPEXAuxDataParserXML::ReadNumber(row.text)) << row.text;
}

// A record written, read with every section and written again gives the same bytes but for the
// comments summary: the reader takes the writer's framing off the notes, and the parser turned
// each CR LF inside a note into LF, which the summary then escapes as LF alone.
TEST(PexAuxDataParser, WrittenReadAndWrittenAgain)
{
    CPexAuxData data;
    data.m_strGUID = "0a1b2c3d-0000-0000-0000-000000000001";
    data.m_strName = "A  B & \xC3\xA9";
    data.m_strDescription = "tab\there";
    data.m_nDataType = 2;
    data.m_bIsImage = false;
    data.m_nAuxDataVersion = 1;
    data.m_listDates.emplace_back(2, COleDateTime(2004, 2, 3, 9, 5, 7), true);
    // The key 5 is not written. After reading, the issue stands under 0, and the second text is
    // the same because only the order of the entries shows.
    data.m_mapIssues[5] = CPexItemIssue(7, "Red", "Fraud", "N1");
    data.AddDocLevelIssue("Fraud");
    // The empty line in this text is there on purpose: the note element and the comments summary
    // treat it differently.
    data.m_mapNotes[8] = CPexItemNote("first\r\n\r\nsecond", "Au", COleDateTime(2020, 1, 2, 3, 4, 0),
                                      COleDateTime(2020, 1, 2, 3, 5, 0));
    data.m_mapNotes[9] = CPexItemNote("one  line", "", COleDateTime(2020, 1, 2, 3, 4, 0), COleDateTime(2020, 1, 2, 3, 5, 0));
    const COleDateTime date(2021, 5, 6, 7, 8, 9);
    data.SetDateTime(&date);
    std::vector<std::unique_ptr<CPexAuxDataPage>> pages;
    pages.push_back(std::make_unique<CPexAuxDataPage>());
    pages.back()->m_nNumber = 1;
    pages.back()->m_strType = "TEXT";
    pages.back()->m_file = CPexAuxDataFile("ID", "p0.txt");
    data.SetPages(std::move(pages));
    auto annotation = std::make_unique<CPexAuxDataAnnotation>();
    annotation->m_nPage = 0;
    // The coordinates need real values. Left unset they would be written as 4294967295, read as
    // 2147483647, and the two texts would differ.
    annotation->m_nX1 = annotation->m_nY1 = annotation->m_nX2 = annotation->m_nY2 = 5;
    annotation->m_ppIssues.push_back(std::make_unique<CPexAuxDataIssue>());
    // Issue 7 is also in m_mapIssues above. Without that entry the reader would skip the
    // reference, and the second text would lack it.
    annotation->m_ppIssues.back()->m_nID = 7;
    annotation->m_nIssueCount = 1;
    data.m_ppAnnotations.push_back(std::move(annotation));
    data.m_nAnnotationCount = 1;
    data.m_vecKeyFacts = {{3, "K"}};
    auto defs = std::make_shared<pextest::CFakeCustPropDefs>();
    defs->titles = {"T"};
    data.m_spCustPropDefs = defs;

    const std::string first = pextest::Written(data);
    XMLDoc doc;
    ASSERT_TRUE(Load(doc, first));
    CPexAuxData read;
    auto readDefs = std::make_shared<pextest::CFakeCustPropDefs>();
    // The second record gets a collection of its own, so that the titles checked below can only
    // come from the file.
    read.m_spCustPropDefs = readDefs;
    ASSERT_TRUE(CPEXAuxDataParserXML().ReadAuxDataFromDOM(doc, static_cast<unsigned long>(-1), &read));
    EXPECT_EQ(std::vector<std::string>{"T"}, readDefs->read);
    // The writer puts the empty line into the note as a single CR LF, and the parser makes LF of
    // it, so two line ends come back as one.
    EXPECT_EQ("first\nsecond", read.m_mapNotes.at(0).m_strText);
    // The fake keeps the titles it read apart from those it writes, so they are handed over before
    // the second write.
    readDefs->titles = readDefs->read;
    const std::string second = pextest::Written(read);
    // Cuts the summary up to the line end after it. This works because line ends inside the
    // summary are written as character references, so the first real CR LF is the one that closes
    // the line. A text without a Comments element would make erase throw.
    auto withoutComments = [](std::string text) {
        const size_t a = text.find("  <Comments>");
        return text.erase(a, text.find("\r\n", a) - a);
    };
    // The notes are part of this comparison, so the LF inside the first note has to be written as
    // CR LF again.
    EXPECT_EQ(withoutComments(first), withoutComments(second));
    // Each note in the summary is followed by two blanks, the last one too.
    EXPECT_NE(std::string::npos, first.find("<Comments>first&#xD;&#xA;&#xD;&#xA;second  one  line  </Comments>"));
    EXPECT_NE(std::string::npos, second.find("<Comments>first&#xA;second  one  line  </Comments>"));
}
