// Plain-text transcripts into a case: the file in the case's transcript folder, its record,
// note, event and structure entries at printed page numbers, progress, and each failure road.
#include "fileutil/files/XFileSys.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTranscriptPoint.h"
#include "transcripts/textimport/IExhibitCollection.h"
#include "transcripts/textimport/SWrittenLines.h"
#include "casedata/tests/engines/ImportCase.h"

#include <functional>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct CErrors : IKestrinDataErrorInterface {
    // Kept in order and with repeats, so comparing the whole list catches a second report as well
    // as a missing one.
    void ReportError(int kind, std::string detail) override { reports.emplace_back(kind, detail); }
    std::vector<std::pair<int, std::string>> reports;
};

struct CSteps : IDataUtilityProgressInterface {
    void SetValues(int, int, int, int) override {}
    void Step(int amount, const char*, const char* text) override
    {
        amounts.push_back(amount);
        // The set folds repeated texts into one. A step that came without a text would add
        // "(none)" and so break a comparison with the single expected text.
        texts.insert(text ? text : "(none)");
    }
    void Done() override {}
    std::vector<int> amounts;
    std::set<std::string> texts;
};

// A collection without exhibits, so the import has none to look for. What the tests need is the
// record of OnTranscriptAdded: which id and path were announced, and how often.
struct CExhibits : IExhibitCollection {
    int GetCount() override { return 0; }
    std::string GetName(int) override { return ""; }
    void AddLocation(int, const CTranscriptRange&) override {}
    void OnTranscriptAdded(int id, const std::string& path) override { added.emplace_back(id, path); }
    std::vector<std::pair<int, std::string>> added;
};

class CItemEvents : public CEventConsumer {
public:
    CItemEvents() { Subscribe(3900, 11); }
    std::string GetName() const override { return "CItemEvents"; }
    void OnEvent(const CZelEvent& event) override
    {
        if (const auto* item = dynamic_cast<const CKestrinDataUtilityEvent*>(&event))
            seen.push_back({item->m_nContentType, item->m_nContentId, item->m_strGuid.str()});
    }
    struct SSeen {
        int32_t type, id;
        std::string guid;
    };
    std::vector<SSeen> seen;
};

class TextImport : public casedatatest::ImportCaseTest {
protected:
    void SetUp() override
    {
        ImportCaseTest::SetUp();
        // In a skipped run the base returns before it makes the utility, so the pointer is still
        // null here.
        if (!IsSkipped())
            utility->SetInterfaces(nullptr, &progress);
    }
    CErrors errors;
    CSteps progress;

    // The import's temporary files now in the user's temporary folder.
    static std::set<std::string> TempFiles() { return TempFilesNamed("~qv"); }

    struct SResult {
        bool ok = false;
        std::string path, guid;
        // A value no import sets by itself in these tests: 77 afterwards means the import never
        // touched the id, while 0 means it cleared it.
        uint32_t id = 77;
    };
    // The date packs year, month and day, and the time hour and minute: 0x07D2030F is 2002, 3, 15
    // and 0x0E1E is 14, 30, together 2002-03-15 14:30.
    SResult Import(const std::string& source, const char* note = nullptr, uint32_t date = 0x07D2030F,
                   uint16_t time = 0x0E1E, int first = 105, int range = 100, CExhibits* exhibits = nullptr)
    {
        SResult r;
        // The last argument chooses the road: false is the current one, true the legacy one, which
        // the tests of old texts call directly.
        r.ok = utility->AddAsciiTranscript(source.c_str(), "Smith Day 1", note, date, time, r.path, r.guid, r.id,
                                           first, 25, "unused.log", range, "Importing Smith", exhibits, &errors,
                                           false);
        return r;
    }
};

} // namespace

TEST_P(TextImport, ATextBecomesACaseTranscriptWithRecordEventAndEntriesAtPrintedPages)
{
    // Must exist before the import runs, since the event is raised during it.
    CItemEvents events;
    CExhibits exhibits;
    const auto before = TempFiles();
    const SResult r = Import(Write("smith.txt", Pages(3, 105)), "", 0x07D2030F, 0x0E1E, 105, 100, &exhibits);
    ASSERT_TRUE(r.ok) << (utility->HasErrors() ? (*utility->GetErrors())[0].str() : "");
    EXPECT_TRUE(errors.reports.empty());
    // The steps add up to 100, the range that was passed in. A step added, dropped or given
    // another weight changes this list, and the sum should still match the range.
    EXPECT_EQ(progress.amounts, (std::vector<int>{0, 5, 5, 10, 10, 30, 10, 10, 10, 10}));
    EXPECT_EQ(progress.texts, std::set<std::string>{"Importing Smith"});
    EXPECT_EQ(TempFiles(), before) << "the body file is gone";

    // Hyphens included but no braces, in lower case. The path is derived from this same text, so
    // file name, record and event have to agree on its form.
    ASSERT_EQ(r.guid.size(), 36u);
    EXPECT_EQ(r.guid, CString(r.guid.c_str()).MakeLower().str());
    EXPECT_EQ(r.path, database.GetTranscriptPath(r.guid, false));
    EXPECT_EQ(ModeOf(r.path), ContentMode());
    EXPECT_EQ(Unnamed(), std::vector<std::string>{});
    CTXFile file;
    ASSERT_TRUE(file.Open(r.path.c_str(), nullptr));
    EXPECT_EQ(file.GetPageCount(), 3);
    // The index counts from 0 while the number is the printed one, so the first page answers 105.
    EXPECT_EQ(file.GetPageNumber(0), 105);
    file.Release();

    ASSERT_NE(r.id, 0u);
    const auto record = Record(r.id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetTitle(), "Smith Day 1");
    EXPECT_EQ(record->GetGuid(), r.guid.c_str());
    EXPECT_EQ(record->GetDate().Format("%Y-%m-%d %H:%M:%S"), "2002-03-15 14:30:00");
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].type, 0);
    EXPECT_EQ(events.seen[0].id, static_cast<int32_t>(r.id));
    EXPECT_EQ(events.seen[0].guid, r.guid);
    // The collection is told once, with the final path in the case and not that of a temporary
    // file.
    EXPECT_EQ(exhibits.added, (std::vector<std::pair<int, std::string>>{{static_cast<int>(r.id), r.path}}));

    // The witness and his examination, placed by printed page number.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Structure WHERE TranscriptId = " + std::to_string(r.id)), 2);
    EXPECT_EQ(Count("SELECT MIN(DisplayPosition) FROM Structure WHERE TranscriptId = " + std::to_string(r.id)),
              static_cast<long>(CTranscriptPoint(105, 1, 0).GetPacked()));
}

TEST_P(TextImport, AnImpossibleDateIsStoredWithoutADate)
{
    // 0x07D2021E unpacks to 2002, 2, 30, and February has no 30th. The import still succeeds and
    // the column is left null.
    const SResult r = Import(Write("smith.txt", Pages(1, 1)), nullptr, 0x07D2021E, 0, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Value("SELECT Date FROM Transcript WHERE TranscriptId = " + std::to_string(r.id)), "<null>");
}

TEST_P(TextImport, TheStagesFailWithTheirKindsMessagesAndLogLines)
{
    // Each road: what breaks it, the reported kind and detail, the message, whether it is logged.
    struct Case {
        const char* name;
        // Run inside the loop just before its own import, not when the table is built, so an
        // earlier case does not see a later one's damage.
        std::function<void()> breakIt;
        std::string text;
        int kind;
        const char* detail;
        std::string message;
        bool logged;
    };
    // One unbroken run of 20000 characters is enough to make the examination give up, so this case
    // needs nothing else broken.
    const std::string tooLong = Write("long-token.txt", std::string(20000, 'x'));
    const std::string fine = Write("fine.txt", Pages(1, 1));
    const std::string folder = database.GetTranscriptsFolder();
    // The order matters because no damage is undone. The Transcript table is still missing in the
    // last case, which must nevertheless be reported as a failure to finish the file; the first
    // two cases need the folder that the last one removes.
    const Case cases[] = {
        {"examination", [] {}, tooLong, 1, "TxPreParser_Failed",
         "Unable to preparse file /'" + tooLong + "/'. Transcript import aborted.", true},
        {"record set", [&] { DropTable("Transcript"); }, fine, 4, "",
         "Unable to open database record for transcript /'Smith Day 1/'. Transcript import aborted.", false},
        {"finishing",
         [&] {
             std::filesystem::remove_all(folder);
             // The folder's path ends in a separator, which is cut off to put a plain file under
             // the folder's own name. The transcript then has no place to go.
             std::ofstream(folder.substr(0, folder.size() - 1)) << "a file where the folder was";
         },
         fine, 1, "RawTXFile_Failed", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three places a failure shows up, the reports, the error list and the log, are
        // emptied so that the counts below belong to this case alone.
        errors.reports.clear();
        utility->ClearErrors();
        m_home->sink->Clear();
        c.breakIt();
        const SResult r = Import(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(errors.reports, (std::vector<std::pair<int, std::string>>{{c.kind, c.detail}}));
        ASSERT_EQ(utility->GetErrors() ? utility->GetErrors()->size() : 0u, 1u);
        const std::string message = (*utility->GetErrors())[0].str();
        if (!c.message.empty()) {
            EXPECT_EQ(message, c.message);
        } else {
            // The rest of this message is not known beforehand, so only its start is compared;
            // rfind with position 0 matches at the beginning or not at all.
            EXPECT_EQ(message.rfind("Unable to finalize file /'" + folder, 0), 0u) << message;
        }
        EXPECT_EQ(kestrintest::CountLines(*m_home->sink, message, CXLOG_ERROR), c.logged ? 1 : 0);
    }
}

TEST_P(TextImport, EachFailureIsReportedThreeWaysAndLeavesWhatTheStepLeaves)
{
    // The source is missing: nothing made, the id untouched, no log line.
    const auto before = TempFiles();
    SResult r = Import(Temp() + "/none.txt");
    EXPECT_FALSE(r.ok);
    // The import stopped before it had anything to do with a record, so the starting value is
    // still there.
    EXPECT_EQ(r.id, 77u);
    EXPECT_EQ(errors.reports, (std::vector<std::pair<int, std::string>>{{2, ""}}));
    ASSERT_EQ(utility->GetErrors()->size(), 1u);
    EXPECT_EQ((*utility->GetErrors())[0],
              ("Unable to locate file /'" + Temp() + "/none.txt/'. Transcript import aborted.").c_str());
    EXPECT_EQ(kestrintest::CountLines(*m_home->sink, "Unable to locate file", CXLOG_ERROR), 0);
    EXPECT_EQ(TempFiles(), before);

    // The text is cut off after the pages the examination reads: the conversion fails and its
    // body file stays for the person to look at.
    errors.reports.clear();
    utility->ClearErrors();
    // The long run that fails the examination in the stage test is put behind nine good pages and
    // a stretch of blanks. The examination passes and the converter is the one to meet it.
    const std::string cut = Write("cut.txt", Pages(9, 1) + std::string(12000, ' ') + std::string(20000, 'x'));
    r = Import(cut);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(errors.reports, (std::vector<std::pair<int, std::string>>{{1, "KestrinTextToSvxConverter_Failed"}}));
    EXPECT_EQ(kestrintest::CountLines(*m_home->sink, "Unable to convert file /'" + cut + "/'. Transcript import aborted.",
                                      CXLOG_ERROR),
              1);
    const auto after = TempFiles();
    EXPECT_EQ(after.size(), before.size() + 1);
    // Removes just what this import added, so that the leftover body file does not count against
    // the check for unnamed files at the end.
    for (const auto& f : after)
        if (!before.count(f))
            fs::remove(f);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 0);

    // The structure table cannot be written: the record goes with its entries, and so do the
    // transcript file and the body file.
    errors.reports.clear();
    utility->ClearErrors();
    DropTable("Structure");
    // Given a note on purpose, so that the check for leftover notes would have something to find
    // if the rollback were partial.
    r = Import(Write("smith.txt", Pages(1, 1)), "A note");
    EXPECT_FALSE(r.ok);
    // Unlike the missing source, this failure comes after the record was begun, so the id is set
    // to 0 and the path emptied instead of being left as they were.
    EXPECT_EQ(r.id, 0u);
    EXPECT_EQ(r.path, "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TVRItemNote"), 0);
    EXPECT_EQ(errors.reports, (std::vector<std::pair<int, std::string>>{{4, ""}}));
    EXPECT_EQ((*utility->GetErrors())[0], "Unable to save structure entries for transcript /'Smith Day 1/'.");
    EXPECT_TRUE(fs::is_empty(database.GetTranscriptsFolder()));
    EXPECT_EQ(Unnamed(), std::vector<std::string>{});
}

TEST_P(TextImport, WithoutADatabaseNothingHappens)
{
    // The cast picks the constructor that takes a database pointer; a bare nullptr would fit the
    // one taking a path just as well and not compile.
    CKestrinDataUtility none(static_cast<CKestrinDB*>(nullptr));
    std::string path, guid;
    uint32_t id = 5;
    // The source exists here, so the refusal comes from the lack of a database and not from the
    // file.
    EXPECT_FALSE(none.AddAsciiTranscript(Write("a.txt", Pages(1, 1)).c_str(), "A", nullptr, 0, 0, path, guid, id, 1,
                                         25, nullptr, 100, nullptr, nullptr, &errors, false));
    EXPECT_FALSE(none.AddAsciiTranscript("a.txt", "A", nullptr, 0, 0, path, guid, id, 1, 25, nullptr, 100, nullptr,
                                         nullptr, &errors, true));
    // Counted over both calls above: the current road refuses silently and the legacy road adds
    // the one line.
    EXPECT_EQ(kestrintest::CountLines(*m_home->sink, "Failed to get DB", CXLOG_ERROR), 1) << "only the legacy road logs";
    EXPECT_TRUE(errors.reports.empty());
    EXPECT_EQ(id, 5u);
}

TEST_P(TextImport, ALegacyTextIsNumberedByItsIndexAndReportsProgressOnce)
{
    const std::string text = Write("old.txt", "a1\na2\na3\n\fb1\nb2\n");
    // The index lies beside the text under the same stem and is not passed to the import. P
    // entries give a page's printed number by its index; L entries run on across pages, so L3 is
    // the first line of the second page.
    Write("old.lpn", "P0=7\nL0=1\nL1=2\nL2=3\nP1=8\nL3=1\nL4=2\n");
    SResult r;
    ASSERT_TRUE(utility->AddAsciiTranscript(text.c_str(), "Old", nullptr, 0x07D2030F, 0, r.path, r.guid, r.id, 1, 25,
                                            nullptr, 100, "Legacy", nullptr, &errors, true));
    EXPECT_EQ(progress.amounts, std::vector<int>{0});
    EXPECT_EQ(kestrintest::CountLines(*m_home->sink, "About to examine...", CXLOG_INFO), 1);
    EXPECT_EQ(kestrintest::CountLines(*m_home->sink, "About to build entries."), 0);
    CTXFile file;
    ASSERT_TRUE(file.Open(r.path.c_str(), nullptr));
    ASSERT_EQ(file.GetPageCount(), 2);
    // The first page number passed to the import was 1, so 7 and 8 can only come from the index.
    EXPECT_EQ(file.GetPageNumber(0), 7);
    EXPECT_EQ(file.GetPageNumber(1), 8);
    file.Release();
    EXPECT_EQ(Value("SELECT Name FROM Transcript WHERE TranscriptId = " + std::to_string(r.id)), "Old");
}

// An import killed before any of its steps leaves a journal naming what it makes; the next
// import into the case finishes it (its record was committed) or takes it back, so the retry
// succeeds with one transcript, its entries and note once, and nothing that no record names.
TEST_P(TextImport, AnImportKilledAtAnyStepIsFinishedOrTakenBackByTheRetry)
{
    const std::string text = Write("smith.txt", Pages(2, 105));
    for (const bool legacy : {false, true}) {
        // Carried from step to step, because each round leaves one more transcript in the same
        // case.
        long transcripts = Count("SELECT COUNT(*) FROM Transcript");
        // These names must match what the import hands to the step hook. A name that is never
        // reached ends the child with another exit code, and KilledAt then returns false.
        for (const char* step : {"body", "conversion", "working file", "record", "entries", "note", "commit", "file",
                                 "end"}) {
            SCOPED_TRACE(std::string(step) + (legacy ? " (legacy)" : ""));
            // The same call serves the doomed run and its retry, so the retry asks for exactly
            // what the killed import was making.
            auto import = [&](CKestrinDataUtility& on, CErrors& reports, CExhibits* exhibits) {
                SResult r;
                // Takes the progress sink off the test's own utility too, so both runs work
                // without one.
                on.SetInterfaces(nullptr, nullptr);
                r.ok = on.AddAsciiTranscript(text.c_str(), "Smith Day 1", "A note", 0x07D2030F, 0x0E1E, r.path, r.guid,
                                             r.id, 105, 25, nullptr, 100, "Importing", exhibits, &reports, legacy);
                return r;
            };
            // The import runs in a forked process, so its results and events are lost to this one.
            // What remains for the checks is what it left on disk and in the database.
            ASSERT_TRUE(KilledAt(step, [&](CKestrinDataUtility& killed) {
                CErrors ignored;
                import(killed, ignored, nullptr);
            }));
            EXPECT_EQ(Journals().size(), 1u) << "the intent was on disk before the step";
            EXPECT_EQ(TempFiles().size(), std::string(step) == "body" ? 0u : 2u)
                << "the body file is left, and its journal";
            // The hook fires before a step begins, so a run killed at "commit" has not committed
            // yet. Only the two steps after it find the record already in the case.
            const bool committed = std::string(step) == "file" || std::string(step) == "end";
            EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), transcripts + (committed ? 1 : 0));

            CItemEvents events;
            CExhibits exhibits;
            utility->ClearErrors();
            SWrittenLines kept;
            // The utility is given the address of a local, so it is set back to null right after
            // the import, before the local goes out of scope.
            utility->KeepWrittenLines(&kept);
            const SResult r = import(*utility, errors, &exhibits);
            utility->KeepWrittenLines(nullptr);
            ASSERT_TRUE(r.ok) << Errors();
            // The pages just written stand for the case's file only when it is the one they made.
            EXPECT_EQ(kept.whole, !committed);
            // When the killed run had committed, the retry finishes that transcript and its own
            // pages are not the ones in the file, so none are kept. Otherwise both pages of the
            // text are there.
            EXPECT_EQ(kept.pages.size(), committed ? 0u : 2u);
            EXPECT_EQ(Errors(), "");
            EXPECT_TRUE(errors.reports.empty());
            // One more than before the kill, whether the retry finished the old transcript or made
            // a new one; a committed run followed by a second copy would give two. The raised
            // count is the base for the next step.
            EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), ++transcripts);
            const auto record = Record(r.id);
            ASSERT_TRUE(record);
            EXPECT_EQ(record->GetGuid(), r.guid.c_str());
            EXPECT_EQ(r.path, database.GetTranscriptPath(r.guid, false));
            EXPECT_EQ(ModeOf(r.path), ContentMode());
            const std::string id = std::to_string(r.id);
            // The legacy road builds no structure entries, so none are expected even when the
            // import is whole.
            EXPECT_EQ(Count("SELECT COUNT(*) FROM Structure WHERE TranscriptId = " + id), legacy ? 0 : 2);
            // A note hangs on an item, not on the transcript id, so the way leads through the item
            // of type 0 whose LegacyId is that id.
            EXPECT_EQ(Count("SELECT COUNT(*) FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem "
                            "WHERE ItemType = 0 AND LegacyId = " + id + ")"),
                      1);
            // A transcript finished from its journal is announced just like a new one, and once
            // only.
            ASSERT_EQ(events.seen.size(), 1u);
            EXPECT_EQ(events.seen[0].id, static_cast<int32_t>(r.id));
            EXPECT_EQ(exhibits.added, (std::vector<std::pair<int, std::string>>{{static_cast<int>(r.id), r.path}}));
            EXPECT_EQ(Unnamed(), std::vector<std::string>{});
        }
    }
    // Nine steps on two roads make 18 transcripts with one note each. Comparing the totals also
    // finds a note left behind by an import that was taken back, which the count per transcript
    // would miss.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TVRItemNote"), Count("SELECT COUNT(*) FROM Transcript"));
}

TAVREL_ENGINE_SUITE(TextImport);

TEST_P(TextImport, AnExhibitMarkedInATranscriptGetsItsEntryAtThePrintedPage)
{
    // Thirteen pages printed 201 to 213, so the page with index 12 is the last one.
    const SResult r = Import(Write("long.txt", Pages(13, 201)), nullptr, 0x07D2030F, 0, 201);
    ASSERT_TRUE(r.ok) << Errors();
    // The engines write booleans differently, so the literals come from the dialect of the open
    // case.
    const std::string yes = database.GetDialect().BoolLiteral(true), no = database.GetDialect().BoolLiteral(false);
    ASSERT_TRUE(database.ExecuteSQL("INSERT INTO Document (GUID, Name, HasOCR, IsImage, DatesTimeSet) VALUES "
                                    "('doc-7', 'Exhibit 7', " + no + ", " + yes + ", " + no + ")"));
    CPubExhibitData exhibit;
    exhibit.m_nDocumentId = static_cast<uint32_t>(Count("SELECT MAX(DocumentId) FROM Document"));
    exhibit.m_strName = "Exhibit 7";
    exhibit.m_strGuid = "doc-7";
    const long before = Count("SELECT COUNT(*) FROM Structure");
    ASSERT_TRUE(utility->AddExhibitMarkedEntry(r.guid.c_str(), 12, 5, exhibit));
    EXPECT_EQ(Errors(), "");
    const std::string where = " FROM Structure WHERE Type = 4 AND TranscriptId = " + std::to_string(r.id);
    EXPECT_EQ(Count("SELECT COUNT(*)" + where), 1);
    EXPECT_EQ(Count("SELECT TopPos" + where), static_cast<long>(CTranscriptPoint(12, 5, 0).GetPacked()));
    // Top and bottom lie on the same line, at offsets 0 and 255, so the entry covers the line and
    // not a single point.
    EXPECT_EQ(Count("SELECT BottomPos" + where), static_cast<long>(CTranscriptPoint(12, 5, 255).GetPacked()));
    // The stored range uses the page's index, while the display position uses its printed number:
    // index 12 in a transcript starting at 201 is page 213.
    EXPECT_EQ(Count("SELECT DisplayPosition" + where), static_cast<long>(CTranscriptPoint(213, 5, 0).GetPacked()));
    EXPECT_EQ(Value("SELECT Title" + where), "Exhibit 7 Marked");
    EXPECT_EQ(Count("SELECT DocumentId" + where), static_cast<long>(exhibit.m_nDocumentId));

    // A page the transcript lacks writes nothing; an unknown transcript says so.
    EXPECT_TRUE(utility->AddExhibitMarkedEntry(r.guid.c_str(), 40, 1, exhibit));
    EXPECT_TRUE(utility->AddExhibitMarkedEntry("no-such-guid", 1, 1, exhibit));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Structure"), before + 1);
    EXPECT_EQ(Errors(), "Unable to create document link to transcript \"no-such-guid.\"|");
    CKestrinDataUtility none(static_cast<CKestrinDB*>(nullptr));
    EXPECT_FALSE(none.AddExhibitMarkedEntry(r.guid.c_str(), 1, 1, exhibit));
}

TEST_P(TextImport, TheNoteGoesUnderTheTranscriptsItemBrokenForLength)
{
    std::string note;
    for (int i = 0; note.size() < 300; ++i)
        note += "Word" + std::to_string(i) + " ";
    // Cut to exactly 300 characters, long enough that the note has to be broken: the first break
    // must come before position 256.
    note.resize(300);
    const SResult r = Import(Write("noted.txt", Pages(1, 1)), note.c_str(), 0x07D2030F, 0, 1);
    ASSERT_TRUE(r.ok) << Errors();
    const std::string parent =
        Value("SELECT ItemId FROM TVRItem WHERE ItemType = 0 AND LegacyId = " + std::to_string(r.id));
    // Stops the test here, since the text "<null>" would otherwise be pasted into the queries that
    // follow.
    ASSERT_NE(parent, "<null>");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TVRItemNote WHERE ParentItemId = " + parent), 1);
    const std::string stored = Value("SELECT NoteContent FROM TVRItemNote WHERE ParentItemId = " + parent);
    EXPECT_NE(stored.find("\r\n"), std::string::npos) << "broken into pieces joined by CR LF";
    EXPECT_LT(stored.find("\r\n"), 256u);
    EXPECT_EQ(Value("SELECT Author FROM TVRItemNote WHERE ParentItemId = " + parent), "") << "an empty author";
    // The creation date is left null, whereas the author above is an empty text; Value answers
    // "<null>" for the one and "" for the other.
    EXPECT_EQ(Value("SELECT CreateDate FROM TVRItemNote WHERE ParentItemId = " + parent), "<null>");
    const std::string noteItem = Value("SELECT NoteItemId FROM TVRItemNote WHERE ParentItemId = " + parent);
    // The note is an item in its own right, of type 36, besides being attached to the transcript's
    // item. It has no LegacyId, so a lookup by that column does not find it.
    EXPECT_EQ(Count("SELECT ItemType FROM TVRItem WHERE ItemId = " + noteItem), 36);
    EXPECT_EQ(Value("SELECT LegacyId FROM TVRItem WHERE ItemId = " + noteItem), "<null>");

    const long notes = Count("SELECT COUNT(*) FROM TVRItemNote");
    // Having nothing to save counts as success, so callers may pass on a missing note without
    // checking it first.
    EXPECT_TRUE(utility->SaveItemNote("", r.id));
    EXPECT_TRUE(utility->SaveItemNote(nullptr, r.id));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TVRItemNote"), notes) << "an empty note writes nothing";
}
