// Existing transcript files into a case: the checks and their texts, protected files and the
// password question, the record and its fields, the file and its video file in the case, the
// structure read again from the text, the bundle's duplicate rule and the page statistics.
#include "fileutil/files/CIntentJournal.h"
#include "fileutil/files/XFileSys.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/msxml/XmlFolders.h"
#include "transcripts/auxdata/CRawTXFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/textimport/CTextToSvxStructure.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "casedata/tests/engines/ImportCase.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The same GUID as kGuidText in memory order: the first three groups are stored low byte first, so
// 78 56 34 12 here reads 12345678 there, while the last eight bytes stand in reading order. Change
// both together, since the tests look records and files up by the text.
const unsigned char kGuid[16] = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56,
                                 0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78};
const char* const kGuidText = "12345678-1234-5678-9abc-def012345678";
const char* const kCanary = "Canary7f3eSecret"; // passwords keep 16 characters

// Reads the file in binary, so comparing two results compares the files byte for byte. A file that
// cannot be opened gives an empty string, the same as an empty file, so a check should compare
// with content known not to be empty.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Stands in for the user at the password question. It gives the same answer each time and counts
// the questions, so a test can tell how often the import asked. A null password turns into an
// empty one, which means the user declines.
struct CAnswer : ITranscriptPasswordQuery {
    explicit CAnswer(const char* given) : password(given ? given : "") {}
    bool QueryPassword(const char* tempPath, std::string& out, bool& flag, const char*) override
    {
        ++asked;
        // Keeps the path from the latest question, so that a test can check after the import that
        // the temporary file is gone.
        askedFor = tempPath;
        flag = true;
        if (password.empty())
            return false;
        out = password;
        return true;
    }
    std::string password;
    std::string askedFor;
    int asked = 0;
};

// Collects the utility events sent while it exists. It has to be constructed before FlushEvents is
// called, or the events go out with nobody here to note them. Events of other types fail the cast
// and are passed over.
class CQueued : public CEventConsumer {
public:
    CQueued() { Subscribe(3900, 11); }
    std::string GetName() const override { return "CQueued"; }
    void OnEvent(const CZelEvent& event) override
    {
        if (const auto* e = dynamic_cast<const CKestrinDataUtilityEvent*>(&event))
            seen.push_back(*e);
    }
    std::vector<CKestrinDataUtilityEvent> seen;
};

class TranscriptImport : public casedatatest::ImportCaseTest {
protected:
    void SetUp() override
    {
        ImportCaseTest::SetUp();
        // Skipping in the base SetUp only marks the test and returns to this function, which would
        // run on. The check keeps it from using utility when the base class may have stopped
        // before making it.
        if (!IsSkipped())
            utility->SetInterfaces(nullptr, nullptr);
    }
    // A transcript file of the pages, titled "Day One", with the fixed GUID (its last byte
    // given).
    std::string MakePtx(const std::string& name, int pages = 2, int32_t status = 0x200, const char* note = "",
                        unsigned char last = kGuid[15])
    {
        // Three files share the name: the page text, the converted body and the finished
        // transcript. Two calls in one test need different names, or the second overwrites the
        // files of the first.
        const std::string text = Temp() + "/" + name + ".txt", body = Temp() + "/" + name + ".body",
                          ptx = Temp() + "/" + name + ".ptx";
        std::ofstream(text, std::ios::binary) << Pages(pages, 1);
        CKestrinTextToSvxConverter converter(nullptr);
        converter.SetInputPath(text);
        converter.SetOutputPath(body);
        converter.SetOptions(false, 25, 1, 0, 1, 0, 1, 0x7fffffff, 0);
        CTXAuxData aux;
        // The converter gets aux before Convert runs, and the same aux then goes to the writer, so
        // the structure found in the text and the fields set below end up in one file.
        converter.SetStructureTarget(false, &aux);
        EXPECT_TRUE(converter.Convert());
        // These fields are set after the conversion, so nothing the converter writes into aux can
        // replace them.
        aux.m_pszTxTitle = "Day One";
        aux.m_pszDocLevelNote = note;
        aux.m_nStatus = status;
        std::memcpy(aux.m_guid.data(), kGuid, 16);
        // Only the last byte varies. With last = 3 the GUID text ends in 03 instead of 78, which
        // is enough to make the file a different transcript for the case.
        aux.m_guid[15] = last;
        CRawTXFile writer(GetThemeManager(false));
        // EXPECT is used because ASSERT cannot be used in a function that returns a value. After a
        // failure the path is still returned, and the test goes on with a file that may be missing
        // or incomplete.
        EXPECT_TRUE(writer.FinalizeTranscript(body.c_str(), ptx.c_str(), 1, aux, false, nullptr, false));
        return ptx;
    }
    // Gives the names and not just a number, so that a test can compare the sets before and after
    // an import and leave alone whatever was there already.
    static std::set<std::string> TempFiles() { return TempFilesNamed("~Ks"); }
    bool Add(const std::string& source, ITranscriptPasswordQuery* query = nullptr, const char* name = nullptr,
             const COleDateTime* date = nullptr, const char* video = nullptr, uint32_t* id = nullptr,
             std::string* guid = nullptr)
    {
        // The order differs from that of Add: AddTranscript takes the video file second and the
        // GUID before the id. Most tests need only the source, so the rest default to null.
        return utility->AddTranscript(source.c_str(), video, query, name, date, nullptr, guid, id);
    }
};

} // namespace

// The four refusals collect in one error list, and Errors() returns them in call order, each ended
// by a bar. Reordering the calls therefore means reordering the expected text.
TEST_P(TranscriptImport, FilesThatAreNoTranscriptsAreRefusedWithTheirText)
{
    const std::string txt = Temp() + "/notes.txt";
    std::ofstream(txt) << "hello";
    const std::string exe = Temp() + "/fake.exe";
    std::ofstream(exe) << "MZ not really";
    // A folder with the right extension exists and has a fitting name, so neither an existence
    // check nor a check of the extension is enough to refuse it.
    fs::create_directories(Temp() + "/dir.ptx");
    EXPECT_TRUE(Add(txt));
    EXPECT_TRUE(Add(Temp() + "/none.ptx"));
    EXPECT_TRUE(Add(exe));
    EXPECT_TRUE(Add(Temp() + "/dir.ptx"));
    EXPECT_EQ(Errors(), "Sorvet file \"" + txt + "\" does not appear to be a valid file. Transcript not imported.|" +
                            "Unable to find Sorvet file \"" + Temp() +
                            "/none.ptx.\" Transcript not imported.|Sorvet file \"" + exe +
                            "\" has an invalid exe envelope. Transcript not imported.|Sorvet file \"" + Temp() +
                            "/dir.ptx\" does not appear to be a valid file. Transcript not imported.|");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 0);
}

TEST_P(TranscriptImport, ATranscriptFileBecomesACaseTranscriptWithItsStructureAndQueuedEvent)
{
    const std::string ptx = MakePtx("day1");
    // Taken after MakePtx, so that only what the import itself leaves behind can make a
    // difference.
    const auto before = TempFiles();
    uint32_t id = 0;
    std::string guid;
    ASSERT_TRUE(Add(ptx, nullptr, nullptr, nullptr, nullptr, &id, &guid)) << Errors();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(guid, kGuidText);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(TempFiles(), before) << "the copy was moved into the case";
    const std::string where = " FROM Transcript WHERE TranscriptId = " + std::to_string(id);
    EXPECT_EQ(Value("SELECT Name" + where), "Day One") << "no name takes the file's title";
    EXPECT_EQ(Value("SELECT GUID" + where), kGuidText);
    EXPECT_EQ(Value("SELECT DepoParty" + where), "Defendant") << "the party read from the file is kept";
    EXPECT_EQ(Count("SELECT HasVideo" + where), 0);
    const std::string inCase = database.GetTranscriptPath(kGuidText, false);
    EXPECT_TRUE(Slurp(inCase) == Slurp(ptx)) << "the file is stored as it came";
    // The witness and his examination, read again from the text.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Structure WHERE TranscriptId = " + std::to_string(id)), 2);

    // The import only queues its event. The consumer can therefore be made after the import, as
    // long as it is there before the flush.
    CQueued queued;
    EXPECT_EQ(utility->GetQueuedEventCount(), 1u);
    utility->FlushEvents();
    ASSERT_EQ(queued.seen.size(), 1u);
    EXPECT_EQ(queued.seen[0].m_nContentType, 0);
    EXPECT_EQ(queued.seen[0].m_nContentId, static_cast<int32_t>(id));
    EXPECT_EQ(queued.seen[0].m_strGuid, kGuidText);
    EXPECT_EQ(queued.seen[0].m_strText, "Day One");
    EXPECT_EQ(queued.seen[0].m_nVideoAdded, 0);
    // A file moved by renaming keeps the permissions it was created with, so this shows that the
    // stored transcript has those of case content and not those of a private temporary file.
    EXPECT_EQ(ModeOf(inCase), ContentMode());
    EXPECT_EQ(Unnamed(), std::vector<std::string>{});
}

TEST_P(TranscriptImport, ATranscriptTheCaseHoldsIsRefusedAndNothingIsAdded)
{
    const std::string ptx = MakePtx("day1", 2, 0x200, "The note");
    const std::string video = Temp() + "/sync.xml";
    std::ofstream(video) << "<Transcript/>";
    uint32_t id = 0;
    ASSERT_TRUE(Add(ptx, nullptr, nullptr, nullptr, video.c_str(), &id)) << Errors();
    // Empties the queue of the first import's event, so that the count of 0 checked below speaks
    // for the second import alone.
    utility->FlushEvents();
    const std::string inCase = database.GetTranscriptPath(kGuidText, false);
    const std::string stored = Slurp(inCase);
    // Covers the record, its structure entries, its item and its note, since a refused import
    // could leave rows in any of these tables and not only in Transcript.
    auto counts = [&] {
        return std::vector<long>{Count("SELECT COUNT(*) FROM Transcript"), Count("SELECT COUNT(*) FROM Structure"),
                                 Count("SELECT COUNT(*) FROM TVRItem"), Count("SELECT COUNT(*) FROM TVRItemNote")};
    };
    const auto before = counts();
    const auto temps = TempFiles();

    // Again, under another name and with another video file: the case says it has it.
    std::ofstream(video) << "<Transcript>other</Transcript>";
    // A value no import has set here: if it is still 77 afterwards, the refusal left the caller's
    // id alone.
    uint32_t again = 77;
    EXPECT_TRUE(Add(ptx, nullptr, "Again", nullptr, video.c_str(), &again));
    EXPECT_EQ(Errors(), "Sorvet file \"" + ptx + "\" is already in the case. Transcript not imported.|");
    EXPECT_EQ(again, 77u);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(utility->GetQueuedEventCount(), 0u);
    EXPECT_EQ(Value("SELECT Name FROM Transcript"), "Day One");
    EXPECT_TRUE(Slurp(inCase) == stored);
    EXPECT_EQ(Slurp(database.GetVideoPath(kGuidText)), "<Transcript/>");
    EXPECT_EQ(TempFiles(), temps);
    EXPECT_EQ(Unnamed(), std::vector<std::string>{});
}

// An import killed before any of its steps leaves a journal naming what it makes; the next
// import into the case finishes it (its record was committed) or takes it back, so the retry
// succeeds with one transcript, its entries, note and video file once, and nothing that no
// record names.
TEST_P(TranscriptImport, AnImportKilledAtAnyStepIsFinishedOrTakenBackByTheRetry)
{
    const std::string video = Temp() + "/sync.xml";
    std::ofstream(video) << "<Transcript/>";
    // The names are in the order the import reaches them, and each kill comes before the named
    // step. A kill at "commit" therefore still leaves no record, and "file" is the first one that
    // does.
    const char* steps[] = {"copy", "video", "working file", "record", "entries", "note", "commit", "file", "end"};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const std::string step = steps[i];
        SCOPED_TRACE(step);
        // A transcript of its own GUID for each round.
        const std::string ptx = MakePtx("day" + std::to_string(i), 2, 0x200, "The note", static_cast<unsigned char>(i));
        ASSERT_TRUE(KilledAt(step, [&](CKestrinDataUtility& killed) {
            killed.SetInterfaces(nullptr, nullptr);
            killed.AddTranscript(ptx.c_str(), video.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        }));
        // The number is absolute and not a difference, so from the second round on it also shows
        // that the retry before it removed its journal.
        EXPECT_EQ(Journals().size(), 1u) << "the intent was on disk before the step";
        EXPECT_EQ(TempFiles().size(), step == "copy" ? 0u : 2u) << "the copy is left, and its journal";
        const bool committed = step == "file" || step == "end";
        // Each earlier round has left one transcript. At "record" (i = 3) the count is 3, as the
        // killed import's record was not committed; at "file" (i = 7) it is 7 + 1 = 8.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), static_cast<long>(i) + (committed ? 1 : 0));

        utility->ClearErrors();
        uint32_t id = 0;
        std::string guid;
        // After a kill past the commit the record is already there, yet the retry has to succeed
        // without the "already in the case" text and hand back the id and GUID, because it
        // finished that import itself.
        ASSERT_TRUE(Add(ptx, nullptr, nullptr, nullptr, video.c_str(), &id, &guid));
        EXPECT_EQ(Errors(), "");
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), static_cast<long>(i) + 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript WHERE GUID = '" + guid + "'"), 1);
        const std::string where = " WHERE TranscriptId = " + std::to_string(id);
        EXPECT_EQ(Count("SELECT HasVideo FROM Transcript" + where), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Structure" + where), 2);
        // Notes hang on items and not on transcripts, so the way goes from the transcript id
        // through LegacyId of the item to ParentItemId of the note. One row means that the retry
        // neither lost the note nor stored it twice.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem WHERE "
                        "ItemType = 0 AND LegacyId = " + std::to_string(id) + ")"),
                  1);
        const std::string inCase = database.GetTranscriptPath(guid, false);
        EXPECT_TRUE(Slurp(inCase) == Slurp(ptx));
        EXPECT_EQ(ModeOf(inCase), ContentMode());
        EXPECT_EQ(Slurp(database.GetVideoPath(guid)), "<Transcript/>");
        // Made anew in each round, so it holds only this round's events. One event is expected
        // even where the killed import had committed: its own queue died with the process.
        CQueued queued;
        utility->FlushEvents();
        ASSERT_EQ(queued.seen.size(), 1u);
        EXPECT_EQ(queued.seen[0].m_nContentId, static_cast<int32_t>(id));
        EXPECT_EQ(queued.seen[0].m_nVideoAdded, 1);
        EXPECT_EQ(Unnamed(), std::vector<std::string>{});
    }
}

// Two imports of one transcript into one case at once, each a process with a connection of its
// own: the second waits for the first (held at its working file, past its look-up), then finds
// its transcript and says so. The case holds one record and one whole file, and nothing that no
// record names.
TEST_P(TranscriptImport, TwoImportsOfOneTranscriptAtOnceLeaveOneRecordAndOneWholeFile)
{
    const std::string ptx = MakePtx("day1", 2, 0x200, "The note");
    const std::string video = Temp() + "/sync.xml";
    std::ofstream(video) << "<Transcript/>";
    const std::string already = "Sorvet file \"" + ptx + "\" is already in the case. Transcript not imported.|";
    // 0: imported; 10: answered that it imported nothing, the transcript being in the case already;
    // else what went wrong.
    auto import = [&](const char* pauseAt, int reached, int go) {
        const pid_t child = fork();
        if (child != 0)
            return child;
        // Set after the fork, so the hook exists in this child only. At the chosen step it reports
        // through one pipe and then blocks on the other until the parent writes. With a null
        // pauseAt it does nothing, and the descriptors of -1 are not used.
        CKestrinDataUtility::SetImportStepHook([&](const char* at) {
            char byte = 0;
            if (pauseAt && std::string(at) == pauseAt && (::write(reached, "r", 1) != 1 || ::read(go, &byte, 1) != 1))
                _exit(4);
        });
        // A connection opened before the fork would be shared with the parent, and the two
        // processes would mix their traffic on it. The child therefore opens its own.
        CKestrinDB own;
        if (!OpenCase(own))
            _exit(2);
        CKestrinDataUtility importer(&own);
        importer.SetInterfaces(nullptr, nullptr);
        const bool ok =
            importer.AddTranscript(ptx.c_str(), video.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        std::string errors;
        if (const auto* e = importer.GetErrors())
            for (const auto& t : *e)
                errors += t.str() + "|";
        _exit(ok && errors.empty() ? 0 : !ok && errors == already ? 10 : 3);
    };
    int reached[2], go[2];
    ASSERT_EQ(::pipe(reached), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t first = import("working file", reached[1], go[0]);
    ASSERT_GT(first, 0);
    char byte = 0;
    // Blocks until the first import has reached its working file. Without this wait the second
    // import might start first, and the test would depend on timing.
    ASSERT_EQ(::read(reached[0], &byte, 1), 1) << "the first import holds its transcript";
    const pid_t second = import(nullptr, -1, -1);
    ASSERT_GT(second, 0);
    // Left alone for a while, the second import must not get past the first one.
    int status = 0;
    pid_t ended = 0;
    // Looks 50 times with 20 ms between, about one second in all. WNOHANG returns 0 while the
    // child still runs, so ended stays 0 exactly when the second import is still waiting.
    for (int i = 0; i < 50 && ended == 0; ++i) {
        ended = ::waitpid(second, &status, WNOHANG);
        if (ended == 0)
            ::usleep(20000);
    }
    EXPECT_EQ(ended, 0) << "the second import waits for the first";
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int firstStatus = 0;
    ASSERT_EQ(::waitpid(first, &firstStatus, 0), first);
    // If the loop has already collected the second child, its status is in hand and another
    // waitpid would fail, so this waits only for a child not yet collected.
    if (ended == 0) {
        ASSERT_EQ(::waitpid(second, &status, 0), second);
    }
    for (int fd : {reached[0], reached[1], go[0], go[1]})
        ::close(fd);
    // The exit codes below have a meaning only for a child that ended by itself and not by a
    // signal.
    ASSERT_TRUE(WIFEXITED(firstStatus) && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(firstStatus), 0);
    EXPECT_EQ(WEXITSTATUS(status), 10);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 1);
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM Transcript WHERE GUID = '") + kGuidText + "'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Structure"), 2);
    const std::string inCase = database.GetTranscriptPath(kGuidText, false);
    EXPECT_TRUE(Slurp(inCase) == Slurp(ptx));
    EXPECT_EQ(Slurp(database.GetVideoPath(kGuidText)), "<Transcript/>");
    EXPECT_EQ(Unnamed(), std::vector<std::string>{});
    // Only the top level of the case folder is searched. The whole path is compared, so the
    // folder's own path must not contain ".lock" either.
    for (const auto& e : fs::directory_iterator(database.GetCaseFolder()))
        EXPECT_EQ(e.path().string().find(".lock"), std::string::npos) << e.path();
}

// Journals others planted in the case folder: one naming video files of its GUID outside this
// case (another case's, and one outside every case) and a file outside as its temporary file,
// and names that are no journal of this user's (a second link of a file outside, a FIFO, one
// over the bound). The next import removes only this case's own file of the GUID, leaves the
// rest as it was, and imports.
TEST_P(TranscriptImport, PlantedJournalsRemoveNothingOutsideThisCase)
{
    // Differs from kGuidText in its first group, so the journal speaks of another transcript than
    // the one imported below, and removing its leftovers cannot touch the new import's files.
    const std::string guid = "aaaaaaaa-1234-5678-9abc-def012345678";
    const fs::path canary = fs::path(Temp()) / "canary", other = fs::path(Temp()) / "Other.dir";
    fs::create_directories(canary / "Video");
    fs::create_directories(other / "Video");
    std::ofstream(canary / "Video" / (guid + ".xml")) << "<outside/>";
    std::ofstream(other / "Video" / (guid + ".xml")) << "<other case/>";
    std::ofstream(canary / "keep.txt") << "kept\nlast line";
    const std::string own = database.GetVideoPath(guid);
    fs::create_directories(fs::path(own).parent_path());
    std::ofstream(own) << "<this case's leftover/>";
    // Puts the path and content of each regular file under both outside folders into one string,
    // so a removed, added or changed file makes it differ.
    auto tree = [&] {
        std::string all;
        for (const fs::path& root : {canary, other})
            for (const auto& e : fs::recursive_directory_iterator(root))
                if (e.is_regular_file())
                    all += e.path().string() + "=" + Slurp(e.path().string()) + "\n";
        return all;
    };
    const std::string before = tree();
    // Written in the journal's own form, a keyword, a tab and a value on each line. The case's own
    // file comes after the two outside ones, so refusing those must not end the handling of the
    // remaining lines.
    const std::string forged = "transcript\t" + guid + "\nvideo\t" + (other / "Video" / (guid + ".xml")).string() +
                               "\nvideo\t" + (canary / "Video" / (guid + ".xml")).string() + "\nvideo\t" + own +
                               "\ntemp\t" + (canary / "keep.txt").string() + "\n";
    const std::string folder = database.GetCaseFolder();
    std::ofstream(folder + "/forged.importing") << forged;
    // The content is an ordinary text file reached by a second name. Only its link count of 2
    // tells it from a file that belongs to the case folder alone.
    fs::create_hard_link(canary / "keep.txt", folder + "/linked.importing");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so an
    // import that simply opened each journal would hang.
    ASSERT_EQ(::mkfifo((folder + "/fifo.importing").c_str(), 0600), 0);
    // The valid lines stand first and the filler after them. A reader that stopped at the bound
    // and used what it had would still act on the forged entries, so the file has to be refused as
    // a whole.
    std::ofstream(folder + "/large.importing") << forged << std::string(CIntentJournal::kMaxBytes, 'x') << "\n";

    const std::string ptx = MakePtx("day1");
    ASSERT_TRUE(Add(ptx)) << Errors();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 1);
    EXPECT_EQ(tree(), before);
    EXPECT_FALSE(fs::exists(own)) << "the journal's own target in this case goes";
    EXPECT_FALSE(fs::exists(folder + "/forged.importing"));
    // symlink_status looks at the entry itself, so the check says whether the name is still in the
    // folder without following it anywhere.
    for (const char* left : {"/linked.importing", "/fifo.importing", "/large.importing"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder + left))) << left;
    EXPECT_EQ(fs::file_size(folder + "/large.importing"), forged.size() + CIntentJournal::kMaxBytes + 1);
}

TEST_P(TranscriptImport, AGivenNameAndAnInvalidDateAndAVideoFile)
{
    const std::string ptx = MakePtx("day1");
    const std::string video = Temp() + "/sync.xml";
    std::ofstream(video) << "<Transcript/>";
    // February 30 gives a date object that exists but is not valid. The import has to store no
    // date for it, seen below as <null>, and not fail or store some other day.
    COleDateTime invalid(2002, 2, 30, 0, 0, 0);
    ASSERT_NE(invalid.GetStatus(), COleDateTime::valid);
    uint32_t id = 0;
    ASSERT_TRUE(Add(ptx, nullptr, "Smith Day 1", &invalid, video.c_str(), &id)) << Errors();
    const std::string where = " FROM Transcript WHERE TranscriptId = " + std::to_string(id);
    EXPECT_EQ(Value("SELECT Name" + where), "Smith Day 1");
    EXPECT_EQ(Value("SELECT Date" + where), "<null>");
    EXPECT_EQ(Count("SELECT HasVideo" + where), 1);
    // The path is spelled out and not taken from the database object, so the test also fixes where
    // in the case folder a video file lies and that it is named by the GUID.
    const std::string videoCopy = Temp() + "/case/Case.dir/Video/" + std::string(kGuidText) + ".xml";
    EXPECT_EQ(Slurp(videoCopy), "<Transcript/>");
}

// A transcript whose checksum does not match is refused with that reason, not a guess at a
// disk space problem.
TEST_P(TranscriptImport, ADamagedTranscriptIsRefusedWithItsOwnReason)
{
    const std::string plain = MakePtx("whole");
    std::string bytes = Slurp(plain);
    // Flips a single bit and keeps the length, so the file still looks like a transcript and only
    // the checksum can give the damage away.
    bytes[20] = static_cast<char>(bytes[20] ^ 0x20);
    const std::string damaged = Temp() + "/damaged.ptx";
    txtest::WriteFile(damaged, bytes);
    EXPECT_TRUE(Add(damaged));
    EXPECT_EQ(Errors(), "The transcript file \"" + damaged + "\" is damaged: its checksum does not match its contents.|");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 0);
}

// The video folder made for a transcript's video takes its DTD from the program's one XML
// folder, found without regard to case.
TEST_P(TranscriptImport, AVideoFolderMadeForAVideoGetsTheDtdOfTheProgramsXmlFolder)
{
    const std::string program = Temp() + "/program/";
    fs::create_directories(program + "xml");
    std::ofstream(program + "xml/kstr2001_02_12.dtd") << "<!-- the program's -->";
    XmlFolders::SetProgramFolder(program);
    const std::string videoFolder = Temp() + "/case/Case.dir/Video";
    // The DTD is expected when the import makes the folder, so a folder that is already there has
    // to go first.
    fs::remove_all(videoFolder);
    const std::string video = Temp() + "/sync.xml";
    std::ofstream(video) << "<Transcript/>";
    // The result is kept and checked only after the program folder is reset. ASSERT leaves the
    // test at once, and an earlier check would let this folder, which is shared by the whole
    // program, reach later tests.
    const bool added = Add(MakePtx("day1"), nullptr, nullptr, nullptr, video.c_str());
    XmlFolders::SetProgramFolder("");
    ASSERT_TRUE(added) << Errors();
    EXPECT_EQ(Slurp(videoFolder + "/kstr2001_02_12.dtd"), "<!-- the program's -->");
}

TEST_P(TranscriptImport, AProtectedTranscriptNeedsItsPasswordAndLeavesNoDecipheredCopy)
{
    const std::string plain = MakePtx("plain");
    const std::string locked = Temp() + "/locked.ptx";
    txtest::WriteFile(locked, txtest::BuildProtected(Slurp(plain), kCanary));
    const auto before = TempFiles();

    EXPECT_TRUE(Add(locked));
    // Declining ends the matter after one question. It also gets the text about the password,
    // whereas the call before, which had nobody to ask, gets the text about a failed copy.
    CAnswer refusing(nullptr);
    EXPECT_TRUE(Add(locked, &refusing));
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_EQ(Errors(), "Sorvet file \"" + locked +
                            "\" could not be copied. Possible disk space problem or file missing from bundle.|" +
                            "Sorvet file \"" + locked +
                            "\" is password protected, and the correct password was not supplied. Transcript not "
                            "imported.|");
    EXPECT_EQ(TempFiles(), before);
    EXPECT_FALSE(fs::exists(refusing.askedFor));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 0);

    CAnswer wrong("NotThePassword");
    EXPECT_TRUE(Add(locked, &wrong));
    // The first wrong answer leads to a second question. The same answer again stops the import,
    // which would otherwise go on asking an object that cannot change its reply.
    EXPECT_EQ(wrong.asked, 2) << "the same refused password ends the questions";
    utility->ClearErrors();

    CAnswer giving(kCanary);
    uint32_t id = 0;
    ASSERT_TRUE(Add(locked, &giving, nullptr, nullptr, nullptr, &id));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(TempFiles(), before);
    // The password is in no log line, no message and no file of the case.
    for (const auto& line : m_home->sink->Texts())
        EXPECT_EQ(line.find(kCanary), std::string::npos) << line;
    EXPECT_EQ(Errors().find(kCanary), std::string::npos);
    for (const auto& entry : fs::recursive_directory_iterator(Temp() + "/case/Case.dir"))
        if (entry.is_regular_file()) {
            EXPECT_EQ(Slurp(entry.path().string()).find(kCanary), std::string::npos) << entry.path();
        }
    const std::string stored = database.GetTranscriptPath(kGuidText, false);
    EXPECT_FALSE(CTXSessionMgr::IsEnciphered(stored.c_str())) << "stored deciphered";
    CTXFile file;
    // Opens without a password, and the two pages show that the stored copy is a readable
    // transcript and not just one without the mark of an enciphered file.
    ASSERT_TRUE(file.Open(stored.c_str(), nullptr));
    EXPECT_EQ(file.GetPageCount(), 2);
    file.Release();
}

TEST_P(TranscriptImport, InABundleATranscriptTheCaseHoldsOnlyGainsItsVideoFlag)
{
    const std::string ptx = MakePtx("day1", 5);
    ASSERT_TRUE(Add(ptx));
    std::vector<SBundleTranscriptItem> items(2);
    // Makes the second entry the current one, so the first must stay empty. The utility gets the
    // vector's address, so the vector has to outlive the imports that fill it.
    utility->SetBundleItems(&items, 1);
    const std::string video = Temp() + "/sync.xml";
    std::ofstream(video) << "<Transcript/>";
    EXPECT_TRUE(Add(ptx, nullptr, "Other", nullptr, video.c_str()));
    EXPECT_EQ(items[1].resultCode, "ADDITEMEXISTS");
    // The name given goes into the bundle entry only; the case's record keeps "Day One", as
    // checked below.
    EXPECT_EQ(items[1].name, "Other");
    EXPECT_EQ(items[1].pageCount, 5);
    EXPECT_EQ(items[1].linesPerPage, 25);
    EXPECT_EQ(items[1].firstPageNumber, 1);
    EXPECT_EQ(items[0].resultCode, "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), 1);
    EXPECT_EQ(Count("SELECT HasVideo FROM Transcript"), 1);
    EXPECT_EQ(Value("SELECT Name FROM Transcript"), "Day One");
    // Without a video file the flag is not cleared again.
    EXPECT_TRUE(Add(ptx));
    EXPECT_EQ(Count("SELECT HasVideo FROM Transcript"), 1);
}

TEST_P(TranscriptImport, PageStatisticsAndStructureItemTexts)
{
    const std::string ptx = MakePtx("five", 5);
    CTXFile file;
    ASSERT_TRUE(file.Open(ptx.c_str(), nullptr));
    int first = 0, pages = 0, lines = 0;
    ASSERT_TRUE(utility->GetTranscriptStatistics(&file, first, pages, lines));
    EXPECT_EQ(std::make_tuple(first, pages, lines), std::make_tuple(1, 5, 25));
    file.Release();
    // Set to a value the file does not have, so that the failed call is seen to leave the caller's
    // numbers alone: 9 stays, as do the 1 and 25 from before.
    pages = 9;
    EXPECT_FALSE(utility->GetTranscriptStatistics(nullptr, first, pages, lines));
    EXPECT_EQ(std::make_tuple(first, pages, lines), std::make_tuple(1, 9, 25));

    // Without current auxiliary data the call-back stores nothing.
    const std::string longText(300, 'h');
    EXPECT_TRUE(CKestrinDataUtility::OnStructureItem(1, 2, 3, 0, longText, nullptr, utility.get()));
}

// A TEST_P runs only for the parameter values its suite is instantiated with, so the tests above
// depend on this line.
TAVREL_ENGINE_SUITE(TranscriptImport);
