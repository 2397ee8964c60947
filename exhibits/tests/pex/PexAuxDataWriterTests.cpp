// "auxdata.xml" as the writer makes it, byte for byte: the default record, the escaping cases,
// a full record, and a custom property failure that ends the document.
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CPexAuxDataWriter.h"
#include "exhibits/tests/pex/support/PexTestSupport.h"

#include <gtest/gtest.h>

using pextest::Written;

namespace {
// The golden texts are written with LF line ends; the file has CR LF.
std::string Crlf(const std::string& text)
{
    // Expects texts with LF alone. A CR already in the text would be kept and a second one added
    // before the LF.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The prologue that each whole golden text starts with. Wrap in the parser tests gives the same
// lines, so both sides agree on the nbsp entity.
const char* const kHeader = R"(<?xml version="1.0"?>
<!DOCTYPE AuxData [<!ENTITY nbsp "&#32;">]>
<AuxData>
)";

// Gives the text from the first mark up to the second, without the second. If either is not found
// the result is "<missing>", so the comparison fails with a readable text and substr does not
// throw.
std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t a = text.find(from);
    // The search starts at the first mark, so an earlier occurrence of the second one cannot be
    // taken.
    const size_t b = text.find(to, a == std::string::npos ? 0 : a);
    return a == std::string::npos || b == std::string::npos ? "<missing>" : text.substr(a, b - a);
}
} // namespace

TEST(PexAuxDataWriter, DefaultRecord)
{
    // Pages, Annotations and KeyFacts are written even when empty, and the reader depends on the
    // first two being there. The dates, OCR, PageML, RTF, attachments, links and custom properties
    // of an unset record leave no element at all.
    const std::string expected = Crlf(std::string(kHeader) + R"(<Document GUID="">

  <Name></Name>
  <Description></Description>

  <DataFormat>Image</DataFormat>
  <DataType>Document</DataType>
  <AuxDataVersion>0</AuxDataVersion>
  <Exhibit Prefix="" Number="" />

  <Bates Start="" End="" />
  <Type></Type>
  <Author></Author>
  <Recipient></Recipient>
  <CC></CC>
  <BCC></BCC>
  <Custodian></Custodian>
  <DocLevelDates></DocLevelDates>
  <Issues></Issues>
  <DocLevelIssues></DocLevelIssues>
  <Category></Category>
  <DocLevelNotes></DocLevelNotes>
  <Comments></Comments>
  <IsDatesTimeSet>0</IsDatesTimeSet>
  <IsVorbex>0</IsVorbex>

  <Pages Number="0">
  </Pages>

  <Annotations>
  </Annotations>

  <KeyFacts>
  </KeyFacts>

</Document>
</AuxData>
)");
    EXPECT_EQ(expected, Written(CPexAuxData()));
}

TEST(PexAuxDataWriter, EscapingOfTextsAndIdentifiers)
{
    // Both forms of the accented letter end as &#xE9;, so the file itself stays plain ASCII there.
    // Tab, CR and LF are written as character references, which keeps a CR from being turned into
    // LF when the file is read. The literal for the control byte is split because \x01b would be
    // read as one hexadecimal escape.
    struct {
        const char* name;
        const char* written;
    } const table[] = {
        {"A  B", "  <Name>A  B</Name>\r\n"},     // a second blank stays a blank
        {"A&B", "  <Name>A&amp;B</Name>\r\n"},
        {"caf\xE9", "  <Name>caf&#xE9;</Name>\r\n"}, // not UTF-8: Windows-1252
        {"caf\xC3\xA9", "  <Name>caf&#xE9;</Name>\r\n"},
        {"a\tb\rc\nd", "  <Name>a&#x9;b&#xD;c&#xA;d</Name>\r\n"},
        {"a\x01" "b", "  <Name>a b</Name>\r\n"}, // a control byte is a blank
        {"<'\">", "  <Name>&lt;&apos;&quot;&gt;</Name>\r\n"},
    };
    for (const auto& row : table) {
        CPexAuxData data;
        data.m_strName = row.name;
        // Each row is searched with its indentation, tags and line end, so nothing can stand
        // before or after the escaped text.
        EXPECT_NE(std::string::npos, Written(data).find(row.written)) << row.name;
    }
    // Identifiers read from an outside file go through the escaper too; a GUID passes unchanged.
    CPexAuxData data;
    // Put in unescaped, this text would close the attribute and add an element of its own to the
    // document. Escaped, it stays the value of GUID.
    data.m_strGUID = "x\"><Evil/>";
    auto page = std::make_unique<CPexAuxDataPage>();
    // The quote has to be escaped here too, since the id is written inside an attribute.
    page->m_file = CPexAuxDataFile("id\"<", "p0.pdf");
    std::vector<std::unique_ptr<CPexAuxDataPage>> pages;
    pages.push_back(std::move(page));
    data.SetPages(std::move(pages));
    const std::string text = Written(data);
    EXPECT_NE(std::string::npos, text.find("<Document GUID=\"x&quot;&gt;&lt;Evil/&gt;\">"));
    EXPECT_NE(std::string::npos, text.find("<File ID=\"id&quot;&lt;\">p0.pdf</File>"));
    data.m_strGUID = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    EXPECT_NE(std::string::npos, Written(data).find("<Document GUID=\"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9\">"));
}

TEST(PexAuxDataWriter, NotesCategoryIssuesAndDefaults)
{
    CPexAuxData data;
    // The seconds are set to show that note dates leave them out: 3:04:05 is written as 3:04.
    const COleDateTime created(2020, 1, 2, 3, 4, 5);
    // The empty line is dropped in the note, which gets one line end, but the summary in Comments
    // keeps both as references.
    data.m_mapNotes[0] = CPexItemNote("a\r\n\r\nb", "Au", created, created);
    data.m_mapNotes[1] = CPexItemNote("a  b", "", created, COleDateTime(2020, 11, 12, 13, 4, 0));
    data.m_mapNotes[2] = CPexItemNote("", "", COleDateTime(1.0e9), created); // not a date: -1 each
    // A date that is not valid returns -1 for each of its parts, and the writer puts them between
    // the usual separators, which gives "-1--1--1 -1:-1".
    data.m_mapNotes[2].m_dtCreated.SetStatus(COleDateTime::invalid);
    // "FRAUD" is the same issue as "Fraud", and the first spelling is kept. The category line
    // shows the rest in alphabetical order, joined by " - ", with "damages" before "Fraud" in
    // spite of its small letter.
    for (const char* issue : {"Fraud", "damages", "FRAUD"})
        data.AddDocLevelIssue(issue);
    data.m_mapIssues[3] = CPexItemIssue(7, "Red", "Fraud", "N1");
    // The number is filled up to three digits but never cut, so 7 gives Iss007 and 1234 gives
    // Iss1234. The map keys 3 and 9 do not appear in the file, only their order does.
    data.m_mapIssues[9] = CPexItemIssue(1234, "", "Big", "");
    auto annotation = std::make_unique<CPexAuxDataAnnotation>();
    data.m_ppAnnotations.push_back(std::move(annotation));
    data.m_nAnnotationCount = 1;
    const std::string text = Written(data);
    // The framing is a line end and three blanks before the text and a line end after it, but an
    // empty note gets no line end after. In the summary each note adds two blanks, the empty one
    // too, which is why four stand at the end.
    EXPECT_EQ(Crlf(R"(  <DocLevelNotes><Note CreateDate = "2020-1-2 3:04" ModifyDate = "2020-1-2 3:04" Author = "Au" >
   a
b
</Note>
<Note CreateDate = "2020-1-2 3:04" ModifyDate = "2020-11-12 13:04" Author = "" >
   a  b
</Note>
<Note CreateDate = "-1--1--1 -1:-1" ModifyDate = "2020-1-2 3:04" Author = "" >
   </Note>
</DocLevelNotes>
  <Comments>a&#xD;&#xA;&#xD;&#xA;b  a  b    </Comments>
)"),
              Between(text, "  <DocLevelNotes>", "  <IsDatesTimeSet>"));
    EXPECT_NE(std::string::npos, text.find("  <Category>damages - Fraud</Category>\r\n"));
    EXPECT_NE(std::string::npos, text.find("<Issue ID=\"Iss007\" Color=\"Red\" Number=\"N1\">Fraud</Issue>\r\n"
                                           "<Issue ID=\"Iss1234\" Color=\"\" Number=\"\">Big</Issue>\r\n</Issues>"));
    // An annotation with nothing set has its page and coordinates written as unsigned numbers,
    // hence 4294967295. Its ID comes from its position in the list, counted from 0.
    EXPECT_NE(std::string::npos,
              text.find("   <Annotation ID=\"Ann000\" Page=\"p4294967295\" X1=\"4294967295\" Y1=\"4294967295\" "
                        "X2=\"4294967295\" Y2=\"4294967295\">\r\n"));
}

TEST(PexAuxDataWriter, FullRecordByteForByte)
{
    CPexAuxData data;
    data.m_strGUID = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    data.m_strName = "Smith & Jones";
    data.m_strDescription = "Letter one";
    data.m_nDataType = CPexAuxData::eResearch;
    data.m_nAuxDataVersion = 1;
    data.m_strExhibitPrefix = "EX";
    data.m_strExhibitNumber = "12";
    data.m_strBatesStart = "B001";
    data.m_strBatesEnd = "B009";
    data.m_strType = "Letter";
    data.m_strAuthor = "Ann";
    data.m_strRecipient = "Bob";
    data.m_strCC = "Cy";
    data.m_strBCC = "Di";
    data.m_strCustodian = "Ed";
    // The date of a DocLevelDates entry is written with its seconds, unlike the dates of notes.
    data.m_listDates.emplace_back(7, COleDateTime(2004, 2, 3, 9, 5, 7), true);
    data.m_mapIssues[0] = CPexItemIssue(7, "Red", "Fraud", "N1");
    data.AddDocLevelIssue("Fraud");
    data.m_mapNotes[0] = CPexItemNote("Call back", "Au", COleDateTime(2020, 1, 2, 3, 4, 5), COleDateTime(2020, 1, 2, 13, 14, 15));
    const COleDateTime date(2021, 5, 6, 7, 8, 9);
    data.SetDateTime(&date);
    data.m_bIsDatesTimeSet = true;
    // The VX elements depend on this flag. The default record, where it is 0, has none of them.
    data.m_bIsVorbex = true;
    data.m_nVXPellavoId = 42;
    data.m_strVXResearchEvent = "Ev";
    data.m_strVXDatabase = "Db";
    data.m_strVXResultType = "Rt";
    data.m_strVXXMLVersion = "2.0";
    data.m_strVXMatterNumber = "M-1";
    data.m_strVXCopyWithReferenceTitle = "Ct";
    data.m_strVXCopyWithReferenceData = "Cd";
    data.m_strVXPellavoUpdateString = "Us";
    // The & in the address has to come out as &amp;, or the document could not be parsed again.
    data.m_strVXPersistentURL = "http://a/b?c=1&d=2";
    data.m_strVXPellavoURL = "http://p";
    const COleDateTime request(2019, 1, 2, 3, 4, 5);
    data.SetVXRequestDate(&request);
    std::vector<std::unique_ptr<CPexAuxDataPage>> pages;
    // The first entry is a PDF of one page, the second a TIF of three, so each field has two
    // different values and a mix-up between entries would show.
    for (int i = 0; i < 2; ++i) {
        auto page = std::make_unique<CPexAuxDataPage>();
        page->m_nNumber = i + 1;
        page->m_strType = i ? "TIF" : "PDF";
        page->m_strOriginal = i ? "b.TIF" : "a.pdf";
        page->m_file = CPexAuxDataFile(i ? "ID-B" : "ID-A", i ? "p1.TIF" : "p0.pdf");
        // Pages Number="2" in the golden text counts the entries, not the four document pages that
        // they cover. The page IDs p0 and p1 are positions as well, while Number comes from
        // m_nNumber.
        page->m_nPages = i ? 3 : 1;
        page->m_nNativeDPI = i ? 300 : 0;
        pages.push_back(std::move(page));
    }
    data.SetPages(std::move(pages));
    const CPexAuxDataFile ocr("ID-O", "OCR.xml"), pageML("ID-M", "PAGEML.xml"), rtf("ID-R", "RTF.rtf");
    data.SetOcrFile(&ocr);
    data.SetPageMLFile(&pageML);
    data.SetRTFFile(&rtf);
    std::vector<std::unique_ptr<CPexAuxDataFile>> attachments;
    attachments.push_back(std::make_unique<CPexAuxDataFile>("ID-T", "memo.doc"));
    data.SetAttachments(std::move(attachments));
    std::vector<std::unique_ptr<CPexAuxDataTxLink>> links;
    links.push_back(std::make_unique<CPexAuxDataTxLink>());
    links.back()->m_strID = "L1";
    links.back()->m_strAction = "Open";
    links.back()->m_strTitle = "Depo";
    links.back()->m_strText = "said";
    // The arguments are page, line and position, in that order, as the StartPoint element shows.
    links.back()->m_ptStart.Set(12, 3, 4);
    links.back()->m_ptEnd.Set(13, 25, 0);
    data.SetLinks(std::move(links));
    auto annotation = std::make_unique<CPexAuxDataAnnotation>();
    annotation->m_nPage = 2;
    annotation->m_nX1 = 10;
    annotation->m_nY1 = 20;
    annotation->m_nX2 = 30;
    annotation->m_nY2 = 40;
    // The flag and the date are separate fields here, and no setter is used that would keep them
    // in step, so both are set by hand.
    annotation->m_bHasDateTime = true;
    annotation->m_dtDateTime = COleDateTime(2022, 12, 31, 23, 59, 58);
    annotation->m_ppIssues.push_back(std::make_unique<CPexAuxDataIssue>());
    // Only the number is needed: the annotation writes a reference, Iss007, and the name and
    // colour stand once in the Issues section.
    annotation->m_ppIssues.back()->m_nID = 7;
    annotation->m_nIssueCount = 1;
    annotation->m_bFollowUp = true;
    annotation->m_wImportance = 2;
    // 65535 is the largest value that 16 bits hold, and it must be written without a sign.
    annotation->m_wWeight = 65535;
    annotation->m_strComment = "Look";
    annotation->m_strAttachmentLocator = "loc";
    data.m_ppAnnotations.push_back(std::move(annotation));
    data.m_nAnnotationCount = 1;
    auto defs = std::make_shared<pextest::CFakeCustPropDefs>();
    defs->titles = {"T"};
    data.m_spCustPropDefs = defs;
    // An ID of -1 is written unsigned, as 4294967295, and an empty title still gives an entry.
    data.m_vecKeyFacts = {{4, "Fact <1>"}, {-1, ""}};

    // The order of the sections is part of what is compared. The custom properties come directly
    // before the key facts with no blank line between them, which the cut below relies on.
    const std::string expected = Crlf(std::string(kHeader) + R"(<Document GUID="0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9">

  <Name>Smith &amp; Jones</Name>
  <Description>Letter one</Description>

  <DataFormat>Image</DataFormat>
  <DataType>Research</DataType>
  <AuxDataVersion>1</AuxDataVersion>
  <Exhibit Prefix="EX" Number="12" />

  <Bates Start="B001" End="B009" />
  <Type>Letter</Type>
  <Author>Ann</Author>
  <Recipient>Bob</Recipient>
  <CC>Cy</CC>
  <BCC>Di</BCC>
  <Custodian>Ed</Custodian>
  <DocLevelDates><Date Type = "7" TimeSet = "1" Date = "2004-2-3 9:05:07" > </Date>
</DocLevelDates>
  <Issues><Issue ID="Iss007" Color="Red" Number="N1">Fraud</Issue>
</Issues>
  <DocLevelIssues><Issue>Fraud</Issue>
</DocLevelIssues>
  <Category>Fraud</Category>
  <DocLevelNotes><Note CreateDate = "2020-1-2 3:04" ModifyDate = "2020-1-2 13:14" Author = "Au" >
   Call back
</Note>
</DocLevelNotes>
  <Comments>Call back  </Comments>
  <DateTime Year="2021" Month="5" Day="6" Hour="7" Minute="8" Second="9" />
  <IsDatesTimeSet>1</IsDatesTimeSet>
  <IsVorbex>1</IsVorbex>
  <VXPellavoId>42</VXPellavoId>
  <VXResearchEvent>Ev</VXResearchEvent>
  <VXDatabase>Db</VXDatabase>
  <VXResultType>Rt</VXResultType>
  <VXXMLVersion>2.0</VXXMLVersion>
  <VXMatterNumber>M-1</VXMatterNumber>
  <VXCopyWithReferenceTitle>Ct</VXCopyWithReferenceTitle>
  <VXCopyWithReferenceData>Cd</VXCopyWithReferenceData>
  <VXPellavoUpdateString>Us</VXPellavoUpdateString>
  <VXPersistentURL>http://a/b?c=1&amp;d=2</VXPersistentURL>
  <VXPellavoURL>http://p</VXPellavoURL>
  <VXRequestDate Year="2019" Month="1" Day="2" Hour="3" Minute="4" Second="5" />

  <Pages Number="2">
   <Page ID="p0" Number="1" Type="PDF" Pages="1">
    <Original>a.pdf</Original>
    <File ID="ID-A">p0.pdf</File>
    <NativeDPI>0</NativeDPI>
   </Page>
   <Page ID="p1" Number="2" Type="TIF" Pages="3">
    <Original>b.TIF</Original>
    <File ID="ID-B">p1.TIF</File>
    <NativeDPI>300</NativeDPI>
   </Page>
  </Pages>

  <Ocr>
   <File ID="ID-O">OCR.xml</File>
  </Ocr>

  <PageML>
   <File ID="ID-M">PAGEML.xml</File>
  </PageML>

  <RTF>
   <File ID="ID-R">RTF.rtf</File>
  </RTF>

  <Attachments>
   <File ID="ID-T">memo.doc</File>
  </Attachments>

  <Links>
   <TranscriptLink ID="L1" Action="Open">
    <StartPoint Page="12" Line="3" Pos="4"/>
    <EndPoint Page="13" Line="25" Pos="0"/>
    <Title>Depo</Title>
    <Text>said</Text>
   </TranscriptLink>
  </Links>

  <Annotations>
   <Annotation ID="Ann000" Page="p2" X1="10" Y1="20" X2="30" Y2="40">
    <DateTime Year="2022" Month="12" Day="31" Hour="23" Minute="59" Second="58" />
    <IssueList>
     <IssueID IDREF="Iss007"/>
    </IssueList>
    <Flags FollowUp="Yes" Importance="2" Weight="65535" />
    <Comment>Look</Comment>
    <Attachment><Locator>loc</Locator></Attachment>
   </Annotation>
  </Annotations>

  <CustomPropDefinitions>
    <CustPropDef Title="T"/>
  </CustomPropDefinitions>
  <KeyFacts>
    <KeyFact Title="Fact &lt;1&gt;" ID="4"></KeyFact>
    <KeyFact Title="" ID="4294967295"></KeyFact>
  </KeyFacts>

</Document>
</AuxData>
)");
    EXPECT_EQ(expected, Written(data));

    // A failing custom property write ends the document there.
    defs->writable = false;
    // A new stream is used, so the text compared below holds this write alone.
    CXmlStringStream stream;
    EXPECT_FALSE(CPexAuxDataWriter().Write(&data, &stream));
    // The custom property block itself is still in the text, with its end tag, but the key facts
    // and the end tags of Document and AuxData are not. What was written stays in the stream, so
    // only the return value tells a caller that the document is incomplete.
    const std::string cut = expected.substr(0, expected.find("  <KeyFacts>"));
    EXPECT_EQ(cut, stream.GetText());
}

TEST(PexAuxDataWriter, NullArgumentsWriteNothing)
{
    // One stream serves the whole test, so the empty text at the end also shows that the call
    // without a record did not write the XML header first.
    CXmlStringStream stream;
    CPexAuxData data;
    EXPECT_FALSE(CPexAuxDataWriter().Write(nullptr, &stream));
    EXPECT_FALSE(CPexAuxDataWriter().Write(&data, nullptr));
    EXPECT_EQ("", stream.GetText());
}
