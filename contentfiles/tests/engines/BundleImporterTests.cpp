// The bundle importer on every engine: a whole bundle (two transcripts, exhibits of an image, a
// text document and a PEX with OCR, a portable exhibit, links, summaries and a video file), the
// update flags, the exhibits-only road, the locators, and the finishing steps on every way out.
#include "contentfiles/tests/support/ExhibitCase.h"

#include "contentfiles/CBundleImporter.h"
#include "contentfiles/CContentFileCreator.h"
#include "exhibits/bundle/CBundle.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/text/GuidText.h"
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "kestrindb/entries/TranscriptSummaryData.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptLocationTranslator.h"
#include "transcripts/xml/CTranscriptLink.h"
#include "transcripts/xml/CTranscriptLinkList.h"
#include "transcripts/xml/CTranscriptSummaries.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

namespace fs = std::filesystem;
using contentfilestest::CItemEvents;

namespace {

// The same raw bytes go to MakePtx, which writes them into the transcript file, and to GuidOf,
// which gives the text form used in the bundle document, the links and the summaries. Changing one
// side alone would break the match between a transcript and its links.
const unsigned char kDay1[16] = {0x01, 0x11, 0x21, 0x31, 0x41, 0x51, 0x61, 0x71,
                                 0x81, 0x91, 0xA1, 0xB1, 0xC1, 0xD1, 0xE1, 0xF1};
const unsigned char kDay2[16] = {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72,
                                 0x82, 0x92, 0xA2, 0xB2, 0xC2, 0xD2, 0xE2, 0xF2};
const char* const kImage = "a1a1a1a1-0000-4000-8000-000000000001";
const char* const kText = "a1a1a1a1-0000-4000-8000-000000000002";
const char* const kPexExhibit = "a1a1a1a1-0000-4000-8000-000000000003";
const char* const kPortable = "a1a1a1a1-0000-4000-8000-000000000004";
// Stands for an exhibit that does not reach the case: the portable entry carrying it is skipped,
// so the link naming it finds no document.
const char* const kAbsent = "a1a1a1a1-0000-4000-8000-000000000009";

// Copies the bytes in memory order rather than parsing them field by field, so the text agrees
// with a GUID read from the same 16 bytes in a file.
std::string GuidOf(const unsigned char bytes[16])
{
    GUID guid{};
    std::memcpy(&guid, bytes, 16);
    return GuidText(guid, true);
}

// The importer with its legacy flag, recording the progress texts it reports.
class CTestImporter : public CBundleImporter {
public:
    using CBundleImporter::CBundleImporter;
    bool IsLegacyImport() override { return true; }
    void ReportProgress(int amount, const char* caption, const char* text) override
    {
        // A call with neither caption nor text only moves the bar and is not recorded. Otherwise a
        // null part becomes empty, so a caption without a text ends in "|", as in "  Exhibit:
        // Exhibit 1|".
        if (caption || text)
            progress.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
        // The base still gets the call, so recording does not change how the import behaves.
        CBundleImporter::ReportProgress(amount, caption, text);
    }
    void EndProgress() override
    {
        // Counts the calls so that the tests can require exactly one for an import, whether it
        // succeeds, fails or throws.
        ++ended;
        CBundleImporter::EndProgress();
    }
    std::vector<std::string> progress;
    int ended = 0;
};

// Gives each test a fresh importer on the fixture's case and a bundle folder below Temp().
// MakeBundle writes the files there and returns the document naming them, and Import runs that
// document through the importer.
class BundleImport : public contentfilestest::ExhibitCaseTest {
protected:
    void SetUp() override
    {
        ExhibitCaseTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked for
        // here. The importer then stays null, which TearDown copes with.
        if (IsSkipped())
            return;
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
        importer = std::make_unique<CTestImporter>(&database, 0);
        importer->Initialize();
        root = Temp() + "/bundle";
    }
    void TearDown() override
    {
        // The importer was given the address of the fixture's database, so it goes before the base
        // class takes the case down.
        importer.reset();
        // The viewer folder is a setting outside this fixture and would otherwise carry over into
        // the next test.
        SetViewerTechFolder("");
        ExhibitCaseTest::TearDown();
    }
    // A template because exhibits and portable exhibits are separate types that both offer
    // AppendLocator. The result is AppendLocator's own, for the caller to check.
    template <class Entry> static bool AddLocator(Entry& entry, const std::string& path, const std::string& type)
    {
        CBundleLocator locator;
        locator.SetPath(path);
        locator.SetPathType(type);
        return entry.AppendLocator(locator);
    }
    // The bundle's files below root and the bundle document naming them.
    std::unique_ptr<CBundle> MakeBundle(const std::string& transcriptsFolder = "Transcripts")
    {
        // day1 and day2 are empty until this point. WriteLinks and the queries by transcript GUID
        // need them, so MakeBundle has to run first.
        day1 = GuidOf(kDay1);
        day2 = GuidOf(kDay2);
        MakePtx(root + "/" + transcriptsFolder + "/day1.ptx", "Day One", kDay1, 13);
        MakePtx(root + "/" + transcriptsFolder + "/day2.ptx", "Day Two", kDay2, 5);
        // Only day one gets a video file, named after its GUID, which is why a single transcript
        // ends up with HasVideo set. The rename also replaces the file of an earlier call, so
        // MakeBundle can run again over the same folder.
        std::ofstream(Temp() + "/video.tmp") << "<Video/>\n";
        fs::create_directories(root + "/Video");
        fs::rename(Temp() + "/video.tmp", root + "/Video/" + day1 + ".xml");
        fs::create_directories(root + "/Exhibits");
        // The page is moved, not copied, so every call makes a new one and puts it over the old
        // scan.
        fs::rename(Page("scan.jpg"), root + "/Exhibits/scan.jpg");
        Ocr(root + "/Exhibits/scan-ocr.xml");
        std::ofstream(root + "/Exhibits/letter.txt") << "Dear Sir,\n\nThe witness said so.\n";
        MakePex(root + "/Exhibits/their.pex", kPexExhibit, true, "Their letter");
        MakePex(root + "/Portable/" + std::string(kPortable) + ".pex", kPortable, false, "Portable one");

        auto bundle = std::make_unique<CBundle>();
        int pid = 0;
        for (const auto& [guid, name, file] :
             {std::tuple{day1, "Day One", "day1.ptx"}, std::tuple{day2, "Day Two", "day2.ptx"}}) {
            CBundleTranscript transcript;
            transcript.SetGUID(guid);
            // The PIDs are 1 for day one and 2 for day two, in the order of the list above.
            transcript.SetPID(++pid);
            transcript.SetName(name);
            // Gives paths such as .\Transcripts\day1.ptx: Windows separators and a leading dot,
            // which the importer has to resolve below the bundle folder.
            transcript.SetLocatorPath(".\\" + transcriptsFolder + "\\" + file, "Relative");
            EXPECT_TRUE(bundle->AddTranscript(transcript));
        }
        CBundleExhibit image;
        image.SetGUID(kImage);
        image.SetName("Exhibit 1");
        image.SetDescription("The scan");
        image.SetOCR(true);
        image.SetOCRData("Exhibits\\scan-ocr.xml", "RELATIVE");
        image.SetMarked(1, 12, 5);
        image.SetDateTime(COleDateTime(2002, 3, 15, 0, 0, 0));
        // The literal holds two backslashes in a row, which must collapse to one before the file
        // is found. The locator types here are spelled in different letter cases on purpose of
        // coverage: "relative", "RELATIVE" and "Relative" mean the same.
        EXPECT_TRUE(AddLocator(image, "Exhibits\\\\scan.jpg", "relative"));
        CBundleExhibit text;
        text.SetGUID(kText);
        text.SetName("Exhibit 2");
        // A full path is used as it stands, so this exhibit does not depend on the bundle folder.
        EXPECT_TRUE(AddLocator(text, root + "/Exhibits/letter.txt", "FULL"));
        CBundleExhibit pex;
        pex.SetGUID(kPexExhibit);
        pex.SetName("Exhibit 3");
        pex.SetOCR(true);
        EXPECT_TRUE(AddLocator(pex, "Exhibits/their.pex", "RELATIVE"));
        for (const CBundleExhibit* e : {&image, &text, &pex})
            EXPECT_TRUE(bundle->AddExhibit(*e));
        // No name is set on the portable exhibit. The "Portable one" seen in the progress texts is
        // the name inside the PEX.
        CBundlePortableExhibit portable;
        portable.SetGUID(kPortable);
        EXPECT_TRUE(AddLocator(portable, "Portable\\" + std::string(kPortable) + ".pex", "RELATIVE"));
        EXPECT_TRUE(bundle->AddPortableExhibit(portable));
        // Both locators point to a file that exists, so it is their number and not a missing file
        // that leaves this entry out. With it skipped, the bundle yields four documents: image,
        // text, PEX and portable.
        CBundlePortableExhibit twice;
        twice.SetGUID(kAbsent);
        EXPECT_TRUE(AddLocator(twice, "Portable\\" + std::string(kPortable) + ".pex", "RELATIVE"));
        EXPECT_TRUE(AddLocator(twice, "Portable\\" + std::string(kPortable) + ".pex", "RELATIVE"));
        EXPECT_TRUE(bundle->AddPortableExhibit(twice)); // two locators: skipped

        WriteLinks({{kImage, 2, 3, 2, 5, "Marked"}, {kPortable, 4, 1, 4, 2, "Bogus"}, {kAbsent, 5, 1, 5, 2, "Other"}},
                   transcriptsFolder);
        CTranscriptSummaries summaries;
        CTranscriptSummary first;
        // The number in the ID becomes the summary's id, so "SUM7" gives 7. The second summary's
        // "SU" holds no number and gives 0.
        first.SetID("SUM7");
        first.SetSubject("Alibi");
        first.SetSummaryText("Where he was");
        first.SetStartLocation(CTranscriptPoint(3, 2, 0));
        first.SetEndLocation(CTranscriptPoint(3, 9, 0));
        CTranscriptSummary second;
        second.SetID("SU");
        second.SetSubject("Short id");
        EXPECT_TRUE(summaries.AddSummary(first) && summaries.AddSummary(second));
        // The summaries belong to day one both by the GUID inside the file and by the file's name.
        summaries.SetGUID(day1.c_str());
        fs::create_directories(root + "/Summaries");
        EXPECT_TRUE(summaries.SaveAs((root + "/Summaries/" + day1 + ".xml").c_str()));
        return bundle;
    }
    struct SLink {
        const char* exhibit;
        int p1, l1, p2, l2;
        const char* action;
    };
    void WriteLinks(const std::vector<SLink>& links, const std::string& transcriptsFolder = "Transcripts")
    {
        (void)transcriptsFolder;
        CTranscriptLinkList list;
        CTranscriptLinks transcript;
        // All links go to day one. The GUID set here names the transcript, while the file itself
        // is simply called day1.xml.
        transcript.SetGUID(day1.c_str());
        for (const SLink& l : links) {
            CTranscriptLink link;
            link.SetExhibitID(l.exhibit);
            link.SetAction(l.action);
            link.SetStartPoint(CTranscriptPoint(l.p1, l.l1, 0));
            link.SetEndPoint(CTranscriptPoint(l.p2, l.l2, 255));
            EXPECT_TRUE(transcript.AddLink(link));
        }
        EXPECT_TRUE(list.AddTranscript(transcript));
        fs::create_directories(root + "/Links");
        EXPECT_TRUE(list.SaveAs((root + "/Links/day1.xml").c_str()));
    }
    bool Import(CBundle& bundle, std::vector<SBundleTranscriptItem>* items = nullptr,
                std::vector<CTranscriptSummaryData>* summaries = nullptr)
    {
        // Without items of its own a test gets one default item, which makes a plain import with
        // no update flags chosen by the test.
        std::vector<SBundleTranscriptItem> none(1);
        uint32_t transcriptId = 0;
        // MakeBundle writes no Bundle.xml. The importer takes the bundle from memory and needs the
        // path for the folder that relative locators start from.
        return importer->ImportBundle(&bundle, (root + "/Bundle.xml").c_str(), items ? items : &none, summaries,
                                      transcriptId);
    }
    uint32_t IdOf(const std::string& table, const std::string& key, const std::string& guid)
    {
        // Table, key and GUID go into the SQL text unescaped, which is enough for the fixed names
        // and GUIDs used here.
        return static_cast<uint32_t>(Count("SELECT " + key + " FROM " + table + " WHERE GUID = '" + guid + "'"));
    }
    long Links(const std::string& exhibit)
    {
        // Leaves out the entry made by SetMarked, so the count covers the links from the links
        // file and any entry a test adds itself. For the image that is 1 after a plain import,
        // although two entries exist.
        return Count("SELECT COUNT(*) FROM Structure WHERE Type = 4 AND Title NOT LIKE '% Marked' AND DocumentId = " +
                     std::to_string(IdOf("Document", "DocumentId", exhibit)));
    }

    std::unique_ptr<CTestImporter> importer;
    std::string root, day1, day2;
};

// A bundle import killed at any step of its exhibits, first into an empty case and then over
// what an earlier import brought, is whole after the case's next open and the next import:
// each transcript and exhibit once and every exhibit whole, nothing of the killed import left
// (the fixture's end looks), and the bundle's files only read.
TEST_P(BundleImport, ABundleImportKilledAtAnyStepIsWholeAfterTheNextOpenAndImport)
{
    // One bundle serves all the steps, so an import that moved or changed a source file would
    // spoil the ones after it.
    auto bundle = MakeBundle();
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Taken before the first import, to be compared byte for byte after each step.
    const std::string sourcePex = bytes(root + "/Exhibits/their.pex"), sourcePtx = bytes(root + "/Transcripts/day1.ptx");
    // The case is not emptied between the steps. Only the first name meets an empty case; the
    // others run over the exhibits brought by the import that followed the previous kill.
    for (const char* step : {"contentfiles.exhibit.built", "contentfiles.exhibit.journaled", "contentfiles.exhibit.aside",
                             "staged-file-rename", "contentfiles.exhibit.row", "contentfiles.portable.stored"}) {
        SCOPED_TRACE(step);
        // The import that gets killed works on a connection of its own, so the fixture's database
        // object is not caught halfway through a statement. If the case does not open, _exit
        // leaves at once without running destructors.
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] {
            CKestrinDB own;
            if (!OpenCase(own))
                _exit(2);
            CTestImporter killed(&own, 0);
            killed.Initialize();
            std::vector<SBundleTranscriptItem> none(1);
            uint32_t transcriptId = 0;
            killed.ImportBundle(bundle.get(), (root + "/Bundle.xml").c_str(), &none, nullptr, transcriptId);
        }));
        // Opening the case is what puts right the work cut short, so this open and close has to
        // come between the kill and the next import.
        CKestrinDB reopened;
        ASSERT_TRUE(OpenCase(reopened));
        reopened.Close();
        Import(*bundle);
        // The counts stay at two transcripts and four documents after every step. A higher number
        // would mean that the killed import and the next one both left their copy.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 2);
        EXPECT_EQ(Documents(), 4);
        for (const char* guid : {kImage, kText, kPexExhibit, kPortable}) {
            CReaderPEX reader;
            CPexAuxData read;
            // The file must open and its metadata must be readable, which says more than that a
            // file of that name exists: a half-written PEX would pass an existence check.
            EXPECT_TRUE(reader.Open(Exhibit(guid).c_str()) && reader.ReadAuxData(&read, 0xFFFFFFFF)) << guid;
        }
        EXPECT_EQ(bytes(root + "/Exhibits/their.pex"), sourcePex);
        EXPECT_EQ(bytes(root + "/Transcripts/day1.ptx"), sourcePtx);
        // The killed import's own temporary folders are the next creator's to remove.
        CContentFileCreator::RemoveAbandonedTempDirs();
    }
}

TEST_P(BundleImport, AWholeBundleBringsItsTranscriptsExhibitsLinksAndSummaries)
{
    auto bundle = MakeBundle();
    // Stands before the import so that it sees the events sent at its end.
    CItemEvents events;
    std::vector<CTranscriptSummaryData> summaries;
    ASSERT_TRUE(Import(*bundle, nullptr, &summaries)) << Errors();
    EXPECT_EQ(Errors(), "");
    // The bundle folder is set only while an import runs. An empty one here shows that it was
    // cleared on the way out.
    EXPECT_EQ(importer->GetBundleFolder(), "");
    EXPECT_EQ(importer->GetQueuedEventCount(), 0u);
    EXPECT_EQ(importer->ended, 1);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript WHERE HasVideo = " + Flag(true)), 1);
    EXPECT_EQ(Documents(), 4);
    for (const char* guid : {kImage, kText, kPexExhibit, kPortable})
        EXPECT_TRUE(fs::exists(Exhibit(guid))) << guid;
    EXPECT_TRUE(fs::exists(CaseOcr(kImage)));
    EXPECT_TRUE(fs::exists(CaseOcr(kPexExhibit)));
    CPubExhibitSuper row;
    uint32_t id = 0;
    ASSERT_TRUE(Row(kImage, row, id));
    EXPECT_EQ(row.m_bHasOCR, 1);
    // The date is packed as year, month and day in one integer. Shifts bind tighter than the bars,
    // so 15 March 2002 gives 131203072 + 768 + 15 = 131203855.
    EXPECT_EQ(row.m_nDate, 2002 << 16 | 3 << 8 | 15);
    ASSERT_TRUE(Row(kText, row, id));
    EXPECT_EQ(row.m_bIsImage, 0);

    // The link entries at their printed places; the absent exhibit's link is skipped.
    const uint32_t transcriptId = IdOf("Transcript", "TranscriptId", day1);
    EXPECT_EQ(Links(kImage), 1);
    EXPECT_EQ(Links(kPortable), 1);
    EXPECT_EQ(Count("SELECT Action FROM Structure WHERE Type = 4 AND DocumentId = " +
                    std::to_string(IdOf("Document", "DocumentId", kPortable))),
              2); // an unknown action name is "Referenced"
    // The translator reads the transcript stored in the case, so the expected position is worked
    // out from the same file the importer placed the links in.
    CTranscriptLocationTranslator translator(transcriptId, database.GetTranscriptPath(day1, false).c_str(),
                                             ZelGetSessionMgr());
    CTranscriptPoint shown;
    ASSERT_TRUE(translator.Translate(transcriptId, CTranscriptPoint(2, 3, 0), shown));
    EXPECT_EQ(Count("SELECT DisplayPosition FROM Structure WHERE Type = 4 AND Action = 1 AND TopPos = " +
                    std::to_string(static_cast<int32_t>(CTranscriptPoint(2, 3, 0).GetPacked()))),
              static_cast<long>(shown.GetPacked()));
    // The image's marked entry at page 12, line 5.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Structure WHERE Type = 4 AND Title = 'Exhibit 1 Marked'"), 1);

    // The file's first summary is the skeleton's empty one.
    ASSERT_EQ(summaries.size(), 3u);
    // Index 0 is the empty one, so the bundle's own summaries start at 1. The size was asserted
    // first because a shorter vector would make these reads run past its end.
    EXPECT_EQ(summaries[1].m_nSummaryId, 7u);
    EXPECT_EQ(summaries[1].m_strSubject.str(), "Alibi");
    EXPECT_EQ(summaries[1].m_nStartLocation, CTranscriptPoint(3, 2, 0).GetPacked());
    EXPECT_EQ(summaries[1].m_nTranscriptId, transcriptId);
    ASSERT_TRUE(translator.Translate(transcriptId, CTranscriptPoint(3, 2, 0), shown));
    // In a plain import the start is also translated to its printed place. UpdateFlags expects 0
    // here instead.
    EXPECT_EQ(summaries[1].m_nDisplayLocationStart, shown.GetPacked());
    EXPECT_EQ(summaries[2].m_nSummaryId, 0u);

    // Fixes the order of the stages: transcripts before exhibits, exhibits before links, then
    // summaries and the finishing step. The portable entry with two locators gets no line.
    const std::vector<std::string> expected = {
        "  Checking for Old Versions...|", "  Importing Bundle Info...|",
        "  Importing Transcripts...|  Importing Transcripts...", "  Importing Exhibits...|  Importing Exhibits...",
        "  Exhibit: Exhibit 1|", "  Exhibit: Exhibit 2|", "  Exhibit: Exhibit 3|", "  Exhibit: Portable one|",
        "  Updating Registry...|  Importing Links...", "  Updating Registry...|  Importing Summaries...",
        "  Updating Registry...|  Finishing..."};
    std::vector<std::string> reported; // without the transcript import's own lines
    for (const std::string& text : importer->progress)
        if (text.rfind("  Transcript: ", 0) != 0)
            reported.push_back(text);
    EXPECT_EQ(reported, expected);

    // Sent once, at the end, in the order they were queued.
    std::vector<std::string> seen;
    // Each event becomes number/type, with a "+" when an event of type 2 has its first flag set.
    for (const auto& e : events.seen)
        seen.push_back(std::to_string(e.GetEventNumber()) + "/" + std::to_string(e.m_nContentType) +
                       (e.m_nContentType == 2 && e.m_bFlag1 ? "+" : ""));
    // Eight events in all: type 0 twice for the two transcripts, type 12 four times for the four
    // documents, then two of type 2, of which only the last has the flag.
    EXPECT_EQ(seen, (std::vector<std::string>{"11/0", "11/0", "11/12", "11/12", "11/12", "11/12", "11/2", "11/2+"}));

    // The same bundle again: no second link entry for an unchanged link, no second exhibit.
    events.seen.clear();
    // Writes the files anew with the same GUIDs. The import must recognise what the case already
    // holds by them, so the counts stay as they were.
    auto again = MakeBundle();
    summaries.clear();
    Import(*again, nullptr, &summaries);
    EXPECT_EQ(Documents(), 4);
    EXPECT_EQ(Links(kImage), 1);
    EXPECT_EQ(Links(kPortable), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 2);
}

TEST_P(BundleImport, UpdateFlags)
{
    auto bundle = MakeBundle();
    ASSERT_TRUE(Import(*bundle));
    const uint32_t transcriptId = IdOf("Transcript", "TranscriptId", day1);
    const uint32_t imageId = IdOf("Document", "DocumentId", kImage);
    // Adds a link entry that no bundle contains, straight into the table. Whether it is still
    // there after an import tells if the old links were replaced or kept.
    const auto extraLink = [&] {
        CBasicEntryByIdQuerySet entries(ContentFaceOf(&database), 0);
        ASSERT_TRUE(entries.OpenForInsert());
        CEntryData entry;
        entry.m_nType = 4;
        entry.m_nTopPos = 7;
        entry.m_nBottomPos = 8;
        entry.m_nTranscriptId = static_cast<int32_t>(transcriptId);
        entry.m_nDocumentId = static_cast<int32_t>(imageId);
        entry.m_nAction = 2;
        entry.m_strTitle = "extra";
        entry.m_nDisplayPosition = 7;
        entries.SetEntryData(entry);
        ASSERT_TRUE(entries.AddNew());
    };
    // Read across the rows, 0x02 turns on exhibits and links, 0x80 keeps the links already there,
    // and 0x20 brings summaries only together with 0x02, as 0x32 against 0x30 shows. 0x01 sends
    // the links to the replacement file. 0x10 is set in every row.
    const struct {
        uint32_t flags;
        bool exhibits;   // exhibits, portable exhibits and links imported
        bool kept;       // the image's extra link entry stays
        bool summaries;
        bool replacement; // bit 0x01's replacement file is a file that does not open
    } cases[] = {
        {0x10, false, true, false, false},
        {0x12, true, false, false, false},
        {0x92, true, true, false, false},
        {0x32, true, false, true, false},
        {0x13, true, true, false, true}, // the links go on the replacement, which does not open
        {0x12, true, false, false, true}, // without 0x01 the replacement is not looked at
        {0x30, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        extraLink();
        // Counted after the extra entry is added, so it is 2 for each row: the bundle's link and
        // the extra one. Rows that keep the links must still show 2, which also proves that the
        // bundle's link was not doubled.
        const long before = Links(kImage);
        std::vector<SBundleTranscriptItem> items(1);
        items[0].flags = c.flags;
        items[0].updateGuid = day1;
        // Either a file that does not exist or the transcript already stored in the case.
        items[0].replacementPath = c.replacement ? Temp() + "/none.ptx" : database.GetTranscriptPath(day1, false);
        std::vector<CTranscriptSummaryData> summaries;
        importer->SetUpdateTranscriptId(static_cast<int32_t>(transcriptId));
        // The importer is shared by all the rows. Texts left from an earlier row would make its
        // exhibits look imported in this one.
        importer->progress.clear();
        CItemEvents events;
        auto fresh = MakeBundle();
        EXPECT_TRUE(Import(*fresh, &items, &summaries)) << Errors();
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 2);
        // The line for the first exhibit serves as proof that the exhibit stage ran, since the
        // documents themselves are in the case from the first import.
        const bool exhibitsShown = std::find(importer->progress.begin(), importer->progress.end(),
                                             "  Exhibit: Exhibit 1|") != importer->progress.end();
        EXPECT_EQ(exhibitsShown, c.exhibits);
        // After a replacement only the bundle's own link is left, hence 1.
        EXPECT_EQ(Links(kImage), c.kept ? before : 1);
        EXPECT_EQ(summaries.size(), c.summaries ? 3u : 0u);
        if (c.summaries) {
            EXPECT_EQ(summaries[1].m_nDisplayLocationStart, 0u); // not placed in an update
        }
        int removed = 0;
        // Adds one for each event numbered 9, the number sent when an entry is removed.
        for (const auto& e : events.seen)
            removed += e.GetEventNumber() == 9;
        // The links of each exhibit in the case (the marked entry among them) go when replaced.
        EXPECT_EQ(removed > 0, c.exhibits && !c.kept) << removed;
        EXPECT_EQ(importer->progress.back(), "  Updating Registry...|  Finishing...");
        // Brings the image back to one link for the next row. Where the links were replaced, the
        // extra entry is already gone and nothing is deleted.
        Sql("DELETE FROM Structure WHERE Title = 'extra'");
    }
}

TEST_P(BundleImport, ExhibitsOnlyThroughADerivedClass)
{
    const std::string scan = Page("only/scan.jpg");
    CBundle bundle;
    CBundleExhibit exhibit;
    exhibit.SetGUID(kImage);
    exhibit.SetName("Legacy exhibit");
    // The bundle path passed below is empty, so there is no folder to resolve against and the
    // locator has to be a full path.
    ASSERT_TRUE(AddLocator(exhibit, scan, "FULL"));
    ASSERT_TRUE(bundle.AddExhibit(exhibit));
    uint32_t id = 0;
    ASSERT_TRUE(importer->ImportExhibits(&bundle, "", 0, id));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(Documents(), 1);
    EXPECT_TRUE(fs::exists(Exhibit(kImage)));
    EXPECT_EQ(importer->GetBundleFolder(), "");
    CBundle empty;
    // A bundle without exhibits is a success with nothing to do, while a null bundle is refused by
    // the return value and not by an exception.
    EXPECT_TRUE(importer->ImportExhibits(&empty, "", 0, id));
    EXPECT_FALSE(importer->ImportExhibits(nullptr, "", 0, id));
}

TEST_P(BundleImport, LocatorsResolveBelowTheBundleFolder)
{
    const std::string bundlePath = root + "/Bundle.xml";
    fs::create_directories(root + "/Sub");
    // The file on disk is Sub/File.TXT while the locator asks for sub\file.txt, so the match must
    // ignore case and give back the name as it is on disk.
    std::ofstream(root + "/Sub/File.TXT") << "x";
    CBundle bundle;
    CBundleExhibit probe;
    probe.SetGUID(kImage);
    probe.SetName("Probe");
    for (const auto& [path, type] : std::vector<std::pair<std::string, std::string>>{
             {"..\\outside.jpg", "RELATIVE"}, {"/etc/passwd", "relative"}, {"sub\\file.txt", "Relative"}})
        AddLocator(probe, path, type);
    // One exhibit is needed so that the importer calls ImportExhibit at all. The paths under test
    // are those in prober.cases.
    bundle.AddExhibit(probe);
    // Resolve while an import runs: the bundle folder is set only then.
    struct CProbe : CTestImporter {
        using CTestImporter::CTestImporter;
        // Takes the place of the real exhibit import and runs at a moment when the bundle folder
        // is set. Returning true lets the import end as a success without touching any file.
        bool ImportExhibit(CBundleExhibit*, CBundle*, uint32_t&, uint32_t) override
        {
            for (const auto& [path, type] : cases)
                resolved.push_back(ResolveLocatorPath(path, type));
            return true;
        }
        std::vector<std::pair<std::string, std::string>> cases;
        std::vector<std::string> resolved;
    } prober(&database, 0);
    prober.Initialize();
    // The second path leaves the folder only once it is worked out: a/../../x goes down one level
    // and up two. It comes back empty, like the plain ".." path and the absolute path marked
    // relative.
    prober.cases = {{"..\\outside.jpg", "RELATIVE"},
                    {"a/../../x", "Relative"},
                    {"/etc/passwd", "relative"},
                    {"sub\\file.txt", "Relative"},
                    {"\\\\server\\\\share\\\\x.jpg", "UNC"},
                    {"C:\\\\data\\\\x.jpg", "full"},
                    {"http://host/x", "URL"},
                    {"x\\\\y", "Other"}};
    uint32_t id = 0;
    ASSERT_TRUE(prober.ImportExhibits(&bundle, bundlePath.c_str(), 0, id));
    // The types that are not relative are not tied to the folder. Doubled backslashes become
    // single ones except for the pair that opens a UNC path, and an unknown type is treated the
    // same way.
    EXPECT_EQ(prober.resolved, (std::vector<std::string>{"", "", "", root + "/Sub/File.TXT",
                                                          "\\\\server\\share\\x.jpg", "C:\\data\\x.jpg",
                                                          "http://host/x", "x\\y"}));
}

TEST_P(BundleImport, WithoutATranscriptsFolderTheLinksFailAndTheFinishingStepsRun)
{
    // The transcripts lie in Daily and their locators say so, so they are imported all the same.
    // Only the links stage misses the Transcripts folder.
    auto bundle = MakeBundle("Daily");
    CItemEvents events;
    std::vector<CTranscriptSummaryData> summaries;
    EXPECT_FALSE(Import(*bundle, nullptr, &summaries));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 2);
    EXPECT_EQ(Documents(), 4);
    EXPECT_EQ(importer->progress.back(), "  Updating Registry...|  Finishing...");
    EXPECT_TRUE(summaries.empty()); // the summaries are skipped
    // Two fewer than the eight of a whole import, whose last two come after the transcript and
    // exhibit events.
    EXPECT_EQ(events.seen.size(), 6u);
    EXPECT_EQ(importer->ended, 1);
}

TEST_P(BundleImport, AnExhibitsExceptionPassesAfterTheFinishingSteps)
{
    auto bundle = std::make_unique<CBundle>();
    CBundleExhibit broken;
    broken.SetGUID(kImage);
    broken.SetName("Broken");
    // Nothing is written below root in this test, so the locator leads to a missing file.
    AddLocator(broken, "Exhibits\\gone.jpg", "RELATIVE");
    bundle->AddExhibit(broken);
    CItemEvents events;
    // The exception must reach the caller, yet the checks after it require the folder cleared and
    // the progress ended once, so the finishing steps run before it leaves ImportBundle.
    EXPECT_THROW(Import(*bundle), CCXException);
    EXPECT_EQ(importer->GetBundleFolder(), "");
    EXPECT_EQ(importer->ended, 1);
    EXPECT_EQ(Documents(), 0);
    // The temporary number lives until the whole expression ends, so the reference stays valid for
    // the length of the call.
    EXPECT_FALSE(importer->ImportBundle(nullptr, "", nullptr, nullptr, *std::make_unique<uint32_t>()));
}

// TEST_P only defines the tests. They run once the suite is instantiated with its parameters,
// which this line does.
TAVREL_ENGINE_SUITE(BundleImport);

} // namespace
