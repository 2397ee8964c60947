// A load file read through the parser and the content processor into records, and the records'
// content files put into a case: killed at each step, the retry of the same load file adopts what
// the killed run finished, makes the rest and reports success; a target that was there before is
// still refused.
#include "contentfiles/tests/support/ExhibitCase.h"

#include "contentfiles/CDocumentFileCreator.h"
#include "contentfiles/CLoadFileContentImport.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/files/CIntentJournal.h"
#include "platform/win/tests/support/FolderAcl.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "wizard/loadfile/CLoadFileContentProcessor.h"
#include "wizard/loadfile/CLoadFileParser.h"

#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kPexGuid = "b2b2b2b2-0000-4000-8000-000000000001";
constexpr size_t kScans = 4, kRecords = 6; // four scans, a PEX of its own GUID and one without

class LoadFileImport : public contentfilestest::ExhibitCaseTest {
protected:
    void SetUp() override
    {
        ExhibitCaseTest::SetUp();
        if (IsSkipped())
            return;
        m_folder = Temp() + "/load";
        fs::create_directories(m_folder + "/IMAGES");
        std::ofstream out(m_folder + "/load.csv", std::ios::binary);
        for (size_t i = 1; i <= kScans; ++i) {
            // PNG pages are saved again by the image road, page by page.
            const std::string name = std::to_string(i) + ".png";
            fs::rename(Page(name, FIF_PNG, static_cast<int>(i)), m_folder + "/IMAGES/" + name);
            out << "\"Scan " << i << "\",IMAGES\\" << name << "\r\n";
        }
        MakePex(m_folder + "/THEIRS/letter.pex", kPexGuid, true);
        out << "\"Their letter\",THEIRS\\letter.pex\r\n";
        MakePex(m_folder + "/THEIRS/unnamed.pex", "", false);
        out << "\"Unnamed\",THEIRS\\unnamed.pex\r\n";
    }
    std::string LoadFile() const { return m_folder + "/load.csv"; }

    // The records of the load file, as the wizard's mapping page makes them.
    std::vector<CDataImportData> Records()
    {
        CLoadFileParser parser;
        EXPECT_TRUE(parser.Open(LoadFile()));
        parser.Start(",", "|", "\"", "\r\n", "Comma Separated Values");
        CLoadFileContentProcessor processor;
        std::vector<CDataImportData> records;
        std::vector<std::string> errors;
        processor.Begin(LoadFile(), "", 0, &records, &errors, false);
        LoadFileRow row{{"Title", "", 0}, {"File Path and Name", "", 0}};
        std::vector<std::string> fields;
        for (int number; (number = parser.ReadRow(fields)) != -1;) {
            for (size_t i = 0; i < row.size() && i < fields.size(); ++i)
                row[i].value = fields[i];
            processor.ProcessRow(number, row, {}, "\"", "|", false, 0);
        }
        processor.EndDocument();
        EXPECT_EQ(errors, std::vector<std::string>());
        return records;
    }
    struct SRun {
        bool ok = false;
        std::vector<CLoadFileContentImport::SPlaced> placed;
        std::vector<std::string> messages;
    };
    // The host: the records' content files, then (its rows written) the journal's end.
    SRun Run(CKestrinDB& db, bool rowsWritten = true)
    {
        std::vector<CDataImportData> records = Records();
        CDocumentFileCreator creator(&db, 5);
        CLoadFileContentImport import(creator, LoadFile());
        CMultiErrMgr errors;
        SRun run;
        run.ok = import.Run(records, run.placed, errors, creator);
        if (rowsWritten)
            import.Finish();
        std::vector<std::pair<CString, CString>> titled;
        errors.GetTitledMessages(titled);
        for (const auto& [title, text] : titled)
            run.messages.push_back(text.str());
        return run;
    }
    std::string Journal()
    {
        CDocumentFileCreator creator(&database, 5);
        return CLoadFileContentImport(creator, LoadFile()).JournalPath();
    }
    // The stored exhibits that read whole, by GUID; anything else in the folder fails the test.
    std::set<std::string> Stored()
    {
        std::set<std::string> whole;
        for (const auto& e : fs::directory_iterator(database.GetExhibitsFolder())) {
            const std::string name = e.path().filename().string();
            CReaderPEX reader;
            CPexAuxData data;
            if (e.path().extension() == ".pex" && reader.Open(e.path().c_str()) &&
                reader.ReadAuxData(&data, 0xFFFFFFFF))
                whole.insert(e.path().stem().string());
            else
                ADD_FAILURE() << "in the exhibits folder: " << name;
        }
        return whole;
    }
    void EmptyCaseFolders()
    {
        for (const std::string& folder : {database.GetExhibitsFolder(), database.GetOCRFolder()})
            for (const auto& e : fs::directory_iterator(folder))
                fs::remove_all(e.path());
    }
    // Every byte of the load file's folder.
    std::map<std::string, std::string> Source()
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(m_folder))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        return files;
    }

    // A run killed in the child at the step.
    void Killed(const char* step, int occurrence, bool rowsWritten = true)
    {
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] {
            CKestrinDB own;
            if (!OpenCase(own))
                _exit(2);
            Run(own, rowsWritten);
            StepHook::Reached("test.host.rows");
        }, occurrence));
    }
    // The noted files hash of each record index, as the journal holds it.
    std::map<size_t, std::string> NotedHashes()
    {
        std::ifstream in(Journal(), std::ios::binary);
        std::map<size_t, std::string> hashes;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("file\t", 0) == 0) {
                std::istringstream fields(line.substr(5));
                size_t index = 0;
                std::string guid, hash;
                fields >> index >> guid >> hash;
                hashes[index] = hash;
            }
        return hashes;
    }
    void WriteLoadFile(const std::vector<std::string>& rows)
    {
        std::ofstream out(LoadFile(), std::ios::binary | std::ios::trunc);
        for (const std::string& row : rows)
            out << row << "\r\n";
    }

    std::string m_folder;
};

struct SFileState {
    bool there = false;
    ino_t inode = 0;
    uid_t owner = 0;
    std::string bytes;
    bool operator==(const SFileState&) const = default;
};
SFileState StateOf(const std::string& path)
{
    SFileState state;
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return state;
    state.there = true;
    state.inode = st.st_ino;
    state.owner = st.st_uid;
    std::ifstream in(path, std::ios::binary);
    state.bytes.assign(std::istreambuf_iterator<char>(in), {});
    return state;
}

TEST_P(LoadFileImport, AKilledImportIsWholeAfterItsRetry)
{
    const auto source = Source();
    const struct {
        const char* step;
        int occurrence;
        size_t adopted;  // records the killed run finished
        bool openFirst; // the case is opened before the retry
    } kills[] = {
        {"contentfiles.loadfile.started", 1, 0, false},  // before the journal
        {"contentfiles.loadfile.journaled", 1, 0, true}, // the journal and nothing else
        {"contentfiles.loadfile.placed", 2, 2, false},   // after some files
        {"contentfiles.loadfile.noted", 3, 2, true},     // the third noted, nothing made
        {"contentfiles.image.page", 3, 2, false},        // mid-file: its pages in a temporary folder
        {"contentfiles.image.page", 1, 0, true},
        {"pex-auxdata-written", 4, 3, true},
        {"pex-zip-written", 2, 1, false},                // mid-file: the staged exhibit written
        {"staged-file-rename", 3, 2, true},
        {"contentfiles.place.built", 4, 4, false},       // the exhibit in place, not yet reported
        {"contentfiles.pex.stored", 1, 4, false},        // the PEX's import half done
        {"contentfiles.pex.ocr", 1, 4, true},
        {"contentfiles.pex.stored", 2, 5, false},        // the PEX without a GUID, under the noted one
        {"contentfiles.loadfile.noted", 6, 5, true},
        {"contentfiles.loadfile.placed", 6, 6, false},   // after the last file
    };
    for (const auto& kill : kills) {
        SCOPED_TRACE(std::string(kill.step) + " #" + std::to_string(kill.occurrence));
        ASSERT_TRUE(killtest::KilledAtStep(
            kill.step,
            [&] {
                CKestrinDB own;
                if (!OpenCase(own))
                    _exit(2);
                Run(own);
            },
            kill.occurrence));
        if (kill.openFirst) {
            // The case's next open takes back what no retry claims: staged files, temporary folders.
            CKestrinDB reopened;
            ASSERT_TRUE(OpenCase(reopened));
            reopened.Close();
            for (const auto& e : fs::recursive_directory_iterator(XFileSys::GetTempPath()))
                ADD_FAILURE() << "left after the open: " << e.path();
            for (const auto& e : fs::directory_iterator(database.GetExhibitsFolder()))
                EXPECT_EQ(e.path().string().find(".~staged"), std::string::npos) << e.path();
        }
        const SRun retry = Run(database);
        EXPECT_TRUE(retry.ok);
        EXPECT_EQ(retry.messages, std::vector<std::string>());
        ASSERT_EQ(retry.placed.size(), kRecords);
        std::set<std::string> guids;
        size_t adopted = 0;
        for (const auto& placed : retry.placed) {
            EXPECT_TRUE(placed.ok);
            EXPECT_EQ(placed.pageCount, 1u);
            EXPECT_TRUE(placed.isImage);
            guids.insert(placed.guid);
            adopted += placed.adopted;
        }
        EXPECT_EQ(adopted, kill.adopted);
        EXPECT_EQ(retry.placed[kScans].guid, kPexGuid);
        EXPECT_EQ(Stored(), guids); // one whole exhibit per record, nothing else
        EXPECT_TRUE(fs::exists(CaseOcr(kPexGuid)));
        EXPECT_FALSE(CIntentJournal::IsThere(Journal()));
        EXPECT_EQ(Source(), source);
        EmptyCaseFolders();
    }

    // A retry killed in its turn leaves one journal that names both runs' records.
    auto killedRun = [&] {
        CKestrinDB own;
        if (!OpenCase(own))
            _exit(2);
        Run(own);
    };
    ASSERT_TRUE(killtest::KilledAtStep("contentfiles.loadfile.placed", killedRun, 2));
    ASSERT_TRUE(killtest::KilledAtStep("contentfiles.loadfile.placed", killedRun, 2));
    const SRun third = Run(database);
    EXPECT_TRUE(third.ok);
    EXPECT_EQ(third.messages, std::vector<std::string>());
    size_t adopted = 0;
    std::set<std::string> guids;
    for (const auto& placed : third.placed) {
        adopted += placed.adopted;
        guids.insert(placed.guid);
    }
    EXPECT_EQ(adopted, 4u);
    EXPECT_EQ(Stored(), guids);
    EXPECT_EQ(guids.size(), kRecords);
}

// The record an adopting retry gives the host is the one a whole run gives: the PEX fills it.
TEST_P(LoadFileImport, AnAdoptedPexFillsItsRecordAsItsImportDoes)
{
    ASSERT_TRUE(killtest::KilledAtStep("contentfiles.loadfile.placed", [&] {
        CKestrinDB own;
        if (!OpenCase(own))
            _exit(2);
        Run(own);
    }, static_cast<int>(kRecords)));
    std::vector<CDataImportData> adopted = Records();
    CDocumentFileCreator creator(&database, 5);
    std::vector<CLoadFileContentImport::SPlaced> placed;
    CMultiErrMgr errors;
    ASSERT_TRUE(CLoadFileContentImport(creator, LoadFile()).Run(adopted, placed, errors, creator));
    ASSERT_TRUE(placed[kScans].adopted);
    const CDataImportData& theirs = adopted[kScans];
    EXPECT_EQ(theirs.GetTitle(), "Their letter");
    EXPECT_EQ(theirs.GetAuthor(), "Their Author");
    EXPECT_EQ(theirs.GetType(), "Letter");
    EXPECT_TRUE(theirs.GetOCR());
    EXPECT_EQ(theirs.GetDate().GetYear(), 2002);
    EXPECT_FALSE(adopted.back().GetOCR());
}

// A target there before the import was not made by it: the PEX already in the case is refused,
// by a whole run and by the retry of a killed one, and stays as it was; a running import of the
// same load file refuses a second.
TEST_P(LoadFileImport, ATargetThatWasThereIsStillRefused)
{
    const std::string theirs = m_folder + "/THEIRS/letter.pex";
    fs::copy_file(theirs, Exhibit(kPexGuid));
    // The file that exists is named: the case's copy.
    const std::string refused =
        "The Document could not be imported: File \"" + Exhibit(kPexGuid) + "\" already exists.";
    for (bool killedFirst : {false, true}) {
        SCOPED_TRACE(killedFirst ? "retry" : "whole run");
        if (killedFirst) {
            ASSERT_TRUE(killtest::KilledAtStep("contentfiles.loadfile.placed", [&] {
                CKestrinDB own;
                if (!OpenCase(own))
                    _exit(2);
                Run(own);
            }, 2));
        }
        const SRun run = Run(database);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.messages, std::vector<std::string>{refused});
        ASSERT_EQ(run.placed.size(), kRecords);
        for (size_t i = 0; i < kRecords; ++i)
            EXPECT_EQ(run.placed[i].ok, i != kScans) << i;
        EXPECT_EQ(Stored().size(), kRecords);
        EXPECT_FALSE(fs::exists(CaseOcr(kPexGuid)));
        EXPECT_FALSE(CIntentJournal::IsThere(Journal()));
        EXPECT_TRUE(fs::exists(Exhibit(kPexGuid)));
        for (const auto& e : fs::directory_iterator(database.GetExhibitsFolder()))
            if (e.path().stem() != kPexGuid)
                fs::remove(e.path());
    }

    CIntentJournal running;
    ASSERT_TRUE(running.Create(Journal()));
    const SRun second = Run(database);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.messages, std::vector<std::string>{"The load file \"" + fs::weakly_canonical(LoadFile()).string() +
                                                        "\" is being imported into this case already."});
    running.Finish();
    EXPECT_EQ(Stored(), std::set<std::string>{kPexGuid});
}


// A host killed after the content files were made and before its rows: the journal is still
// there, and the retry adopts every record under the GUID the killed run gave it.
TEST_P(LoadFileImport, AHostKilledBeforeItsRowsHasEveryRecordAdopted)
{
    Killed("test.host.rows", 1, false);
    ASSERT_TRUE(CIntentJournal::IsThere(Journal()));
    std::set<std::string> made; // the exhibits, beside the journal
    for (const auto& e : fs::directory_iterator(database.GetExhibitsFolder()))
        if (e.path().extension() == ".pex")
            made.insert(e.path().stem().string());
    ASSERT_EQ(made.size(), kRecords);
    const SRun retry = Run(database);
    EXPECT_TRUE(retry.ok);
    EXPECT_EQ(retry.messages, std::vector<std::string>());
    std::set<std::string> guids;
    for (const auto& placed : retry.placed) {
        EXPECT_TRUE(placed.adopted);
        guids.insert(placed.guid);
    }
    EXPECT_EQ(guids, made);
    EXPECT_EQ(Stored(), made); // nothing stored again under a new GUID
    EXPECT_FALSE(CIntentJournal::IsThere(Journal()));
}

// A journal others wrote, or one a killed run left before the load file was edited: a line is
// the killed run's only as far as the case confirms it. What a line names that is not stays as
// it was (bytes, inode, owner), and the import makes every record.
TEST_P(LoadFileImport, APlantedJournalTakesOnlyWhatTheCaseConfirms)
{
    // The files hash of each record, from a killed run's journal: what a forger can work out.
    Killed("contentfiles.loadfile.noted", static_cast<int>(kRecords));
    const std::map<size_t, std::string> hash = NotedHashes();
    ASSERT_EQ(hash.size(), kRecords);
    EmptyCaseFolders();
    ASSERT_FALSE(CIntentJournal::IsThere(Journal()));

    const std::string other = "c3c3c3c3-0000-4000-8000-000000000003";
    const std::string outside = MakePex(Temp() + "/outside/theirs.pex", other, false, "Theirs");
    const std::string loadLine = "loadfile\t" + fs::weakly_canonical(LoadFile()).string() + "\n";
    const std::string imageLine = "file\t0 " + other + " " + hash.at(0) + "\n";
    auto copied = [&] { fs::copy_file(outside, Exhibit(other)); };
    const struct {
        const char* name;
        std::function<void()> plant; // the exhibit the line names
        std::string journal;
    } planted[] = {
        {"another document's exhibit", [&] {
             copied();
             CPubExhibitQuerySet row(&database);
             ASSERT_TRUE(row.OpenForInsert());
             row.ResetCurrentRecord();
             row.m_strGUID = other.c_str();
             row.m_strName = "Theirs";
             ASSERT_TRUE(row.AddNew());
         }, loadLine + imageLine},
        {"another user's exhibit", [&] {
             copied();
             ASSERT_EQ(::chown(Exhibit(other).c_str(), 4242, 4242), 0);
         }, loadLine + imageLine},
        {"a hard link to a file outside", [&] { fs::create_hard_link(outside, Exhibit(other)); }, loadLine + imageLine},
        {"a damaged exhibit", [&] { std::ofstream(Exhibit(other)) << "not an exhibit"; }, loadLine + imageLine},
        {"an exhibit half imported", [&] {
             copied();
             std::ofstream(CaseLeftovers::ImportingJournal(Exhibit(other)));
         }, loadLine + imageLine},
        {"no load-file line", copied, imageLine},
        {"another load file", copied, "loadfile\t/elsewhere/load.csv\n" + imageLine},
        {"an empty journal", copied, ""},
        {"a PEX record under another GUID", copied, loadLine + "file\t4 " + other + " " + hash.at(4) + "\n"},
    };
    for (const auto& plant : planted) {
        SCOPED_TRACE(plant.name);
        plant.plant();
        std::ofstream(Journal(), std::ios::binary) << plant.journal;
        const SFileState before = StateOf(Exhibit(other)), outsideBefore = StateOf(outside);
        const long rows = Documents();

        const SRun retry = Run(database);
        EXPECT_TRUE(retry.ok);
        EXPECT_EQ(retry.messages, std::vector<std::string>());
        std::set<std::string> guids;
        for (const auto& placed : retry.placed) {
            EXPECT_TRUE(placed.ok);
            EXPECT_FALSE(placed.adopted);
            guids.insert(placed.guid);
        }
        EXPECT_EQ(guids.size(), kRecords);
        EXPECT_FALSE(guids.count(other));
        EXPECT_EQ(StateOf(Exhibit(other)), before);
        EXPECT_EQ(StateOf(outside), outsideBefore);
        EXPECT_EQ(Documents(), rows);
        EXPECT_FALSE(CIntentJournal::IsThere(Journal()));

        fs::remove(CaseLeftovers::ImportingJournal(Exhibit(other)));
        ASSERT_TRUE(database.ExecuteNoRecords("DELETE FROM Document", nullptr));
        EmptyCaseFolders();
    }
}

// The load file edited after a kill: the PEX the killed run placed moved to an earlier row is
// adopted there, and listed twice it goes to one record; the other is refused naming the case's file.
TEST_P(LoadFileImport, AnEditedLoadFileGivesEachExhibitToOneRecord)
{
    const std::vector<std::string> scans{"\"Scan 1\",IMAGES\\1.png", "\"Scan 2\",IMAGES\\2.png",
                                         "\"Scan 3\",IMAGES\\3.png", "\"Scan 4\",IMAGES\\4.png"};
    const std::string letter = "\"Their letter\",THEIRS\\letter.pex", unnamed = "\"Unnamed\",THEIRS\\unnamed.pex";
    for (bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "listed twice" : "moved");
        WriteLoadFile({scans[0], scans[1], scans[2], scans[3], letter, unnamed});
        Killed("contentfiles.loadfile.placed", static_cast<int>(kScans + 1)); // the scans and the PEX
        std::vector<std::string> edited{scans[0], letter, scans[1], scans[2], scans[3], unnamed};
        if (twice)
            edited.insert(edited.begin() + 5, letter);
        WriteLoadFile(edited);

        const SRun retry = Run(database);
        EXPECT_EQ(retry.ok, !twice);
        ASSERT_EQ(retry.placed.size(), edited.size());
        EXPECT_TRUE(retry.placed[1].adopted);
        EXPECT_EQ(retry.placed[1].guid, kPexGuid);
        std::set<std::string> guids;
        size_t adopted = 0;
        for (const auto& placed : retry.placed)
            if (placed.ok) {
                adopted += placed.adopted;
                EXPECT_TRUE(guids.insert(placed.guid).second) << placed.guid;
            }
        EXPECT_EQ(adopted, kScans + 1);
        EXPECT_EQ(Stored(), guids); // nothing made twice, nothing left over
        EXPECT_EQ(guids.size(), kRecords);
        if (twice) {
            EXPECT_FALSE(retry.placed[5].ok);
            EXPECT_EQ(retry.messages, std::vector<std::string>{"The Document could not be imported: File \"" +
                                                               Exhibit(kPexGuid) + "\" already exists."});
        }
        EmptyCaseFolders();
    }
}

// In a data folder whose default ACL gives the installation's group rw, every file an import
// makes there (the built exhibits, the PEX copied in, its OCR file) gives it rw and others nothing.
TEST_P(LoadFileImport, ItsFilesKeepTheDataFoldersGroup)
{
    const std::vector<std::string> folders{database.GetExhibitsFolder(), database.GetOCRFolder()};
    std::set<fs::path> before; // the case's own (its DTD copy)
    for (const std::string& folder : folders) {
        if (!acltest::GrantGroupByDefault(folder))
            GTEST_SKIP() << "the file system keeps no ACLs";
        for (const auto& e : fs::directory_iterator(folder))
            before.insert(e.path());
    }
    const SRun run = Run(database);
    ASSERT_TRUE(run.ok);
    size_t files = 0;
    for (const std::string& folder : folders)
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file() && !before.count(e.path())) {
                ++files;
                EXPECT_EQ(acltest::RightsOf(e.path().string()), (acltest::SRights{6, 0})) << e.path();
            }
    EXPECT_EQ(files, kRecords + 1); // six exhibits and the PEX's OCR file
}

} // namespace

TAVREL_ENGINE_SUITE(LoadFileImport);
