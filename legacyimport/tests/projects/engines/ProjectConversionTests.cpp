// A whole older project converted into a new case on every engine: the case file, issues,
// transcripts (one text missing), exhibits (one missing), annotations with a quick mark and
// video, CASE.INI, groups and a video sync file; and the conversion's refusals, its target
// modes, its users, and what a failed or killed conversion leaves.
#include "CorvantisDB/creation/CCreationIntent.h"
#include "casedata/CKestrinDataUtility.h"
#include "fileutil/progress/IProgress.h"
#include "foundation/settings/LRegKey.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "legacyimport/projects/CQVProjectConverter.h"
#include "legacyimport/tests/support/OldProjectCase.h"
#include "platform/win/StepHook.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the user interface's progress sink was shown, in order.
class CShownTexts : public uicore::IProgress {
public:
    // Counts and messages of the progress are dropped; titles alone are kept, so the order check
    // below sees the stages by name and nothing else.
    void Update(int, int) override {}
    bool Step(int) override { return true; }
    bool StepOne(const char*) override { return true; }
    void SetTitle(const char* text) override
    {
        // A title equal to the last one kept is not added again, so a stage that sets its title
        // for each item takes one place. The same title after a different one is added once more.
        // The text must not be null, since it is compared with and copied into a std::string.
        if (texts.empty() || texts.back() != text)
            texts.push_back(text);
    }
    void SetMessage(const char*) override {}
    // Whether the texts hold these, in this order (others between them).
    bool InOrder(const std::vector<std::string>& wanted) const
    {
        // The index of the next wanted text. One shown text moves it by at most one, and a match
        // means that the shown text begins with the wanted one. Wanted {"A", "B"} against shown
        // {"A1", "C", "B2"} takes it through 1, 1, 2, which equals the size, so the answer is
        // true; shown {"B2", "A1"} ends at 1 and gives false.
        size_t at = 0;
        for (const std::string& text : texts)
            if (at < wanted.size() && text.rfind(wanted[at], 0) == 0)
                ++at;
        return at == wanted.size();
    }
    std::vector<std::string> texts;
};

// Each test writes an old project, sends it through Convert and then looks at four things: the
// HRESULT, the entries in results, the files beside the target and the tables of the new case. The
// converter stays in a member after the call, because its catalog name and creation date are asked
// for afterwards.
class OldProjectConversion : public legacytest::OldProjectCaseTest {
protected:
    void SetUp() override
    {
        OldProjectCaseTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so it has to be asked for
        // here before anything further is set up.
        if (IsSkipped())
            return;
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
        fs::create_directories(Temp() + "/cases");
    }
    void TearDown() override
    {
        // The viewer folder is put back before the base cleans up, the reverse of SetUp. gtest
        // calls TearDown after a skipped SetUp too, so this also runs when the folder was not set.
        SetViewerTechFolder("");
        OldProjectCaseTest::TearDown();
    }

    // The project: a case file of version 9 and the files the test adds.
    void CaseFile(int version = 9)
    {
        // The date reads as 2003-04-05 06:07:08, which AWholeProjectBecomesACase finds again in
        // GetCreationDate. Calling this again writes the case file anew, which the refusals use to
        // go from version 4 back to 9.
        project->CaseFile("Smith v Jones", "CM-17", "20030405060708", version, {"Taken over from the old system"});
    }
    // Two transcripts, the second without its text; exhibits, annotations, groups, settings and
    // video for the first.
    void WholeProject()
    {
        CaseFile();
        // The ids 3 and 9 are used again below: the annotations name them, the issue map has them
        // as keys, and the top issues test lists them as 0x3 and 0x9.
        project->Issues({{3, "Fraud", ""}, {9, "Damages", "255 0 0"}});
        project->Xscripts({{1, "Day 1", "20030214000000", 1, 25, {"Morning"}}, {2, "Day 2", "20030215000000"}});
        project->TranscriptText(1, 2);
        fs::create_directories(project->Path("1.dir"));
        project->Write("1.dir/letter.txt", "Dear Sir,\nThe witness said so.\n");
        // Two exhibits are listed but only letter.txt is written, so gone.txt leads to an entry in
        // results and a place holder: two documents in all.
        project->Write("1.exh", oldproject::Lines({"\\{", "\\p=letter.txt", "\\r=Exhibit 1", "\\}", "\\{",
                                                   "\\p=gone.txt", "\\r=Exhibit 2", "\\}"}));
        // One block from \{=a to \}=a with a note, a date, both issues and a video range, then a
        // quick mark line outside any block. That makes two Annotation rows, one of them a quick
        // mark, and one AnnotationVideo row.
        project->Write("1.ano", oldproject::Lines({"\\{=a", "\\p=30 4 30 9", "\\{=n", "a note", "\\}=n",
                                                   "\\d=20040203040506", "\\i=3 9", "\\v=1 200 1 900", "\\}=a",
                                                   "\\q=40 i=9"}));
        // The group names both transcripts, the one without text as well, hence two GroupMembers
        // rows.
        project->Xgroups({{"Witnesses", "1 2"}});
        // One search path and one keyword; the tests count one row each in VideoLocations and
        // AutoTag.
        project->CaseIni({"[Video]", "SearchPath=F;S;/videos/a;", "[AutoTag]", "Keywords=01alpha"});
        project->Vid(1, {25, 25}, {{"Tape 1", "day1.mpg", 0, {1000, 1001, 1002}, 0}});
    }
    // Names of this process: the pg run's tests share one server.
    std::string Target(const std::string& name = "") const
    {
        // With process id 812, Target() is cases/Smith_812.dud under the temporary folder. A name
        // that is passed is used as it stands, so a test that converts to it successfully must put
        // the process id in itself.
        return Temp() + "/cases/" + (name.empty() ? Stem() + ".dud" : name);
    }
    // Also the catalog name the tests expect: a conversion to a link file names its catalog after
    // the file's stem, not after the case name "Smith v Jones".
    static std::string Stem() { return "Smith_" + std::to_string(getpid()); }

    // The defaults take the repository's road with a new link file. With repository or createNew
    // false, or folder true, the converter's own Convert is called instead, and users, owner,
    // issues and the shown texts are then not passed on, whatever the test gave.
    HRESULT Convert(const std::string& target, const std::vector<CMiniUser>& users = {}, uint32_t owner = 0,
                    std::map<uint32_t, uint32_t>* issues = nullptr, bool createNew = true, bool folder = false,
                    bool repository = true)
    {
        // A new converter for each call, so GetCatalog and GetCreationDate speak of the latest
        // conversion. The entries in results and the shown texts are not cleared here; a test that
        // converts more than once calls RemoveEntries in between where it looks at entries.
        converter = std::make_unique<CQVProjectConverter>(kProjectConverterDtd, kProjectConverterDtdType, &results);
        IQVProjectConverter& face = *converter;
        // Filled by the conversion. Cleared first so that a refused call cannot leave the name
        // from the call before.
        projectFile.clear();
        // The repository's road is the interface's; the others are the converter's own.
        const HRESULT result =
            repository && createNew && !folder
                ? face.ConvertSecure(m_server, project->ProjectFile(), target, true, false, login, password, projectFile,
                                     nullptr, userMap, users, owner, true, issues, &shown)
                : converter->Convert(m_server, project->ProjectFile(), target, createNew, folder, login, password, projectFile,
                                     nullptr, nullptr);
        // A conversion that failed and took its case back has an empty catalog name and is not
        // noted. A test that deletes the converted case itself must take the note out again with
        // pop_back.
        if (!converter->GetCatalog().empty())
            m_catalogs.push_back(converter->GetCatalog());
        return result;
    }
    // The converted case, opened through its link file.
    bool OpenConverted(CKestrinDB& db, const std::string& link)
    {
        // The link file object ends with this function while db stays open for the caller. False
        // means that either the link file could not be read or its database could not be opened.
        CQVProjectFile file;
        return file.Read(link) && file.OpenDatabase(&db);
    }
    long CountIn(CKestrinDB& db, const std::string& sql)
    {
        // Also used to fetch a single id. A NULL or empty result gives -1, so a missing row is not
        // mistaken for a count of 0. A statement that fails is reported with its text and the test
        // goes on.
        _variant_t v;
        EXPECT_TRUE(db.ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
    std::vector<std::string> Entries()
    {
        // Each entry becomes its type number, a space and its message, as in "2 The issues could
        // not be imported." Entries of another class than the detailed one are passed over.
        std::vector<std::string> out;
        for (unsigned i = 0; i < results.Size(); ++i)
            if (auto* e = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(results.FindEntry(i)))
                out.push_back(std::to_string(e->GetType()) + " " + e->GetMessage());
        return out;
    }
    bool HasEntry(const std::string& text)
    {
        // The whole string is compared, type number included: the right message under another type
        // does not count.
        for (const std::string& e : Entries())
            if (e == text)
                return true;
        return false;
    }
    // Nothing of a case named so beside the target, and the catalog free again on the server.
    void ExpectNothingMade(const std::string& target, const std::string& catalog)
    {
        EXPECT_FALSE(fs::exists(target));
        // The case's folder stands beside the link file under the same stem: Smith_812.dud has
        // Smith_812.dir.
        EXPECT_FALSE(fs::exists(fs::path(target).replace_extension(".dir")));
        EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(target)));
        if (!catalog.empty()) {
            // The planner gives a wanted name back unchanged if it is free, so getting the same
            // name shows that no catalog was left under it.
            EXPECT_EQ(CKestrinDB::PlannedSqlServerCatalog(catalog, m_server.c_str()), catalog);
        }
    }

    // Declared before the converter, which is given its address, and so destroyed after it.
    ProcInfoMgmt::IProcessInformationMgr results;
    std::unique_ptr<CQVProjectConverter> converter;
    std::map<QVFC::LIdent, uint32_t> userMap;
    std::string projectFile;
    std::string login, password;
    CShownTexts shown;
};

TAVREL_ENGINE_SUITE(OldProjectConversion);

TEST_P(OldProjectConversion, AWholeProjectBecomesACase)
{
    WholeProject();
    const std::string target = Target();
    // Distinctive words, set before the conversion, so that the log can be searched for them at
    // the end.
    login = "login-of-the-caller";
    password = "password-of-the-caller";
    std::map<uint32_t, uint32_t> issues;
    // The only user has id 41 and is named as owner too, which is why both annotations are
    // expected under UserId 41. The lambda that joins the entries runs only if the assertion
    // fails.
    ASSERT_EQ(Convert(target, {CMiniUser("alice", 41, "Alice", "Smith", "")}, 41, &issues), S_OK) << [&] {
        std::string all;
        for (const auto& e : Entries())
            all += e + "\n";
        return all;
    }();
    EXPECT_EQ(projectFile, target);
    EXPECT_EQ(converter->GetCatalog(), Stem());
    const COleDateTime created = converter->GetCreationDate();
    ASSERT_EQ(created.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(created.GetYear(), 2003);
    EXPECT_EQ(created.GetMonth(), 4);
    EXPECT_EQ(created.GetDay(), 5);
    EXPECT_EQ(created.GetHour(), 6);
    EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(target))) << "a whole conversion leaves no intent";
    EXPECT_TRUE(fs::exists(Temp() + "/cases/" + Stem() + ".dir/Video/kstr2001_02_12.dtd"));
    EXPECT_TRUE(fs::is_directory(Temp() + "/cases/" + Stem() + ".dir/Exhibits"));
    // The issue map as the repository importers receive it.
    ASSERT_EQ(issues.size(), 2u);
    // The map leads from the old project's issue id to the new case's. at() throws if 3 was not
    // carried over, where operator[] would add a zero.
    EXPECT_NE(issues.at(3), 0u);
    // The place holder of the missing text went to a folder of its own, never into the project.
    EXPECT_FALSE(fs::exists(project->Path("2.txt")));

    CQVProjectFile link;
    ASSERT_TRUE(link.Read(target));
    EXPECT_EQ(link.GetCaseName(), "Smith v Jones");
    EXPECT_EQ(link.GetClientMatter(), "CM-17");
    CKestrinDB db;
    ASSERT_TRUE(OpenConverted(db, target));
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Issue WHERE Name IN ('Fraud', 'Damages')"), 2);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Transcript"), 2);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Transcript WHERE HasVideo = True"), 1);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Annotation"), 2);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Annotation WHERE IsQuickMark = True"), 1);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM AnnotationVideo"), 1);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Annotation WHERE UserId = 41"), 2) << "the importing user owns them";
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Document"), 2) << "the letter and the missing one's place holder";
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM QvGroup WHERE Name = 'Witnesses'"), 1);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM GroupMembers"), 2);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM VideoLocations"), 1);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM AutoTag"), 1);
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM QvUser WHERE UserId = 41 AND UserUserName = 'alice'"), 1);
    db.Close();

    // The list is compared whole and in order, so a further entry fails the test as well. The
    // first transcript's missing exhibit comes before the second transcript's missing text.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"1 The exhibit file named 'gone.txt' could not be found.",
                                                    "1 The transcript file named 'Day 2' could not be found."}));
    // The case's files: both transcripts, the letter and the missing exhibit's place holder, the
    // first transcript's video.
    auto filesIn = [&](const std::string& folder, const std::string& extension) {
        // Counts the files directly in the folder, adding 1 for each matching extension. A folder
        // that does not exist makes the iterator throw.
        int n = 0;
        for (const auto& entry : fs::directory_iterator(Temp() + "/cases/" + Stem() + ".dir/" + folder))
            n += entry.path().extension() == extension;
        return n;
    };
    EXPECT_EQ(filesIn("Transcripts", ".ptx"), 2);
    EXPECT_EQ(filesIn("Exhibits", ".pex"), 2);
    EXPECT_EQ(filesIn("Video", ".xml"), 1);
    EXPECT_EQ(Lines(login) + Lines(password), 0) << "a login or password is never logged";
    EXPECT_TRUE(shown.InOrder({project->ProjectFile(), "Opening Kestrin Database", "Initializing",
                               "Initializing Kestrin User", "Creating Data Directories", "Importing Issues",
                               "Importing Transcript: Day 1", "Importing Transcript: Day 2",
                               "Importing Annotations for: Day 1", "Importing Case INI", "Importing Groups",
                               "Successfully Imported Quorvane Project: "}))
        << [&] {
               std::string all;
               for (const auto& t : shown.texts)
                   all += t + "\n";
               return all;
           }();
}

TEST_P(OldProjectConversion, RefusalsBeforeTheImportsMakeNothing)
{
    // No project file.
    EXPECT_EQ(Convert(Target()), NTE_NOT_FOUND);
    EXPECT_TRUE(HasEntry("1 The project file could not be found."));
    ExpectNothingMade(Target(), Stem());
    EXPECT_EQ(converter->GetCreationDate().GetStatus(), COleDateTime::invalid);

    // A version the import does not read.
    results.RemoveEntries();
    CaseFile(4);
    EXPECT_EQ(Convert(Target()), CS_E_INVALID_VERSION);
    EXPECT_TRUE(HasEntry("1 The project could not be parsed because the project version is incompatible the parser "
                         "version."));
    ExpectNothingMade(Target(), Stem());

    // A link file that is there already stays as it was.
    results.RemoveEntries();
    // Back to a version that can be read, so that the next refusal comes from the link file and
    // not from the version check.
    CaseFile();
    // The temporary stream is closed at the end of the statement, so its text is in the file
    // before the conversion looks at it.
    std::ofstream(Target("Taken.dud")) << "someone else's";
    EXPECT_EQ(Convert(Target("Taken.dud")), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
    EXPECT_TRUE(HasEntry("1 The project " + Target("Taken.dud") + " could not be opened."));
    std::ifstream kept(Target("Taken.dud"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
    EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(Target("Taken.dud"))));

    // Into an existing case: not done. With its data file, the database is not reached; without
    // the link file, the target is refused.
    results.RemoveEntries();
    std::ofstream(Target("Old.mdb")) << "x";
    std::ofstream(Target("Old.dud")) << "x";
    // createNew is false here and in the calls below, so these take the converter's own road. The
    // link file exists and passes that check; the data file holds just "x" and cannot be opened as
    // a database.
    EXPECT_EQ(Convert(Target("Old.dud"), {}, 0, nullptr, false), E_FAIL);
    EXPECT_TRUE(HasEntry("1 The import process was unable to access the database."));
    results.RemoveEntries();
    EXPECT_EQ(Convert(Target("None.dud"), {}, 0, nullptr, false), NTE_NOT_FOUND);
    EXPECT_TRUE(HasEntry("1 The project " + Target("None.dud") + " could not be opened."));
    // An existing folder as the target of an existing case is no road at all.
    results.RemoveEntries();
    EXPECT_EQ(Convert(Temp() + "/cases", {}, 0, nullptr, false, true), NTE_NOT_FOUND);
    EXPECT_TRUE(HasEntry("1 The project " + Temp() + "/cases could not be opened."));
}

TEST_P(OldProjectConversion, FolderModeTakesTheNextFreeNameOfTheCase)
{
    // The case name as the project file gives it, made unique to this process.
    project->CaseFile("Case " + std::to_string(getpid()), "CM-17", "", 9);
    // The space in the case name becomes an underscore: "Case 812" gives Case_812.
    const std::string name = "Case_" + std::to_string(getpid());
    // A link file alone is enough to make the name count as taken. The next one tried is
    // Case_812~1, and the folder follows the same name.
    std::ofstream(Target(name + ".dud")) << "taken";
    // Only a folder is passed in, so the path chosen can be learned from projectFile alone.
    ASSERT_EQ(Convert(Temp() + "/cases", {}, 0, nullptr, true, true), S_OK);
    EXPECT_EQ(projectFile, Target(name + "~1.dud"));
    EXPECT_TRUE(fs::is_directory(Temp() + "/cases/" + name + "~1.dir/Transcripts"));
    // Without users the case's default user imports.
    CKestrinDB db;
    ASSERT_TRUE(OpenConverted(db, projectFile));
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM QvUser WHERE UserUserName = 'UserTblDefault'"), 1);
    db.Close();

    // A case name that climbs out of the folder names a link file inside it.
    project->CaseFile("../../Up " + std::to_string(getpid()), "CM-17", "", 9);
    ASSERT_EQ(Convert(Temp() + "/cases", {}, 0, nullptr, true, true), S_OK);
    // The parts that lead upwards are dropped and the space is replaced: "../../Up 812" becomes
    // Up_812.dud in the folder that was given.
    EXPECT_EQ(projectFile, Target("Up_" + std::to_string(getpid()) + ".dud"));
}

TEST_P(OldProjectConversion, TheImportingUserIsTheMatchingOneElseTheFirst)
{
    WholeProject();
    const std::vector<CMiniUser> users = {CMiniUser("ann", 51, "Ann", "A", ""), CMiniUser("bob", 52, "Bob", "B", "")};
    // No user has the id 0xFFFFFFFF, so the first of the list, ann with 51, imports. The second
    // conversion names 52 and gets bob, though he is not first.
    ASSERT_EQ(Convert(Target(Stem() + "_1.dud"), users, 0xFFFFFFFFu), S_OK);
    CKestrinDB first;
    ASSERT_TRUE(OpenConverted(first, Target(Stem() + "_1.dud")));
    EXPECT_EQ(CountIn(first, "SELECT COUNT(*) FROM Annotation WHERE UserId = 51"), 2);
    // Both users are entered in the case, not just the one who imports, and each has a GUID.
    EXPECT_EQ(CountIn(first, "SELECT COUNT(*) FROM QvUser WHERE UserId IN (51, 52) AND UserGUID <> ''"), 2);
    first.Close();
    ASSERT_EQ(Convert(Target(Stem() + "_2.dud"), users, 52), S_OK);
    CKestrinDB second;
    ASSERT_TRUE(OpenConverted(second, Target(Stem() + "_2.dud")));
    EXPECT_EQ(CountIn(second, "SELECT COUNT(*) FROM Annotation WHERE UserId = 52"), 2);
}

TEST_P(OldProjectConversion, AFailedImportTakesBackWhatTheConversionMade)
{
    CaseFile();
    // An Issues file another program holds.
    const std::string issues = project->Issues({{3, "Fraud", ""}});
    const int held = open(issues.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file description, not to the process. Opening the file again
    // within this same process therefore meets the lock, which a record lock of fcntl would not
    // bring about.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(Convert(Target()), E_FAIL);
    // The lock is held until the conversion has returned; closing the descriptor releases it.
    close(held);
    EXPECT_TRUE(HasEntry("2 The issues could not be imported."));
    // The name is empty again once the catalog has been dropped, so Convert noted nothing for it.
    EXPECT_TRUE(converter->GetCatalog().empty());
    ExpectNothingMade(Target(), Stem());
}

TEST_P(OldProjectConversion, AConversionKilledAtAnyStepIsTakenBackByTheNext)
{
    WholeProject();
    // Each round kills a conversion at one step, converts again to the same target and then
    // deletes the case, so the rounds do not build on each other.
    for (const char* step : {"conversion database", "conversion link file", "conversion imports", "conversion issues",
                             "conversion xscripts", "conversion transcripts", "conversion annotations",
                             "conversion case ini", "conversion groups", "conversion finished"}) {
        SCOPED_TRACE(step);
        const std::string target = Target();
        // The kill is asserted before anything else: had the conversion run through, the retry
        // would prove nothing about leftovers.
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] { Convert(target); }));
        // For the first step the intent is not looked for. From the link file on it must be on the
        // disk, since it is what tells the next conversion about the killed one.
        if (std::string(step) != "conversion database") {
            EXPECT_TRUE(fs::exists(CCreationIntent::PathOf(target)));
        }
        results.RemoveEntries();
        ASSERT_EQ(Convert(target), S_OK) << (Entries().empty() ? "" : Entries().front());
        // With the old catalog still on the server, the new one could not have been given this
        // same name.
        EXPECT_EQ(converter->GetCatalog(), Stem()) << "the killed one's catalog was dropped first";
        CKestrinDB db;
        ASSERT_TRUE(OpenConverted(db, target));
        EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Transcript"), 2);
        db.Close();
        // The next round starts from nothing again.
        CQVProjectFile file;
        ASSERT_TRUE(file.DeleteProject(target));
        // The case was deleted just above, so the note Convert made of its catalog goes too.
        m_catalogs.pop_back();
    }
}

// Inside the conversion the transcripts' journals, files and commits wait for no disk one by
// one: killed inside a transcript's import or before the case went to the disk, the conversion
// is taken back whole by the next start (the intent taken back as the program's start does it)
// or made whole by a retry, the old project untouched.
TEST_P(OldProjectConversion, KilledInsideATranscriptOrBeforeTheDiskTheCaseIsWholeOrNothing)
{
    WholeProject();
    // The old project's files before any conversion, compared after each take-back and after each
    // retry.
    const std::map<std::string, std::string> before = oldproject::FilesOf(Temp() + "/old");
    const struct {
        const char* step;
        // Which time the step is reached counts: {"working file", 2} lets the first working file
        // pass and kills at the second.
        int occurrence;
    } kills[] = {{"working file", 1}, {"commit", 1}, {"file", 1},       {"end", 1},
                 {"working file", 2}, {"end", 2},    {"conversion to disk", 1}, {"conversion finished", 1}};
    const std::string target = Target();
    const std::string folder = fs::path(target).replace_extension(".dir").string();
    auto killedAt = [&](const char* step, int occurrence) {
        return killtest::KilledAtStep(
            step,
            [&] {
                // The transcript import reports its steps to a hook of its own. Passing them on to
                // StepHook lets names such as "commit" and "end" serve as kill steps beside the
                // conversion's.
                CKestrinDataUtility::SetImportStepHook([](const char* at) { StepHook::Reached(at); });
                Convert(target);
            },
            occurrence);
    };
    // Each kill is played twice. The first is taken back through the intent, as a program start
    // would do it, and must leave nothing; the second is left lying for a retry, which must make
    // the case whole.
    for (const auto& kill : kills) {
        SCOPED_TRACE(std::string(kill.step) + " #" + std::to_string(kill.occurrence));
        ASSERT_TRUE(killedAt(kill.step, kill.occurrence));
        ASSERT_TRUE(fs::exists(CCreationIntent::PathOf(target)));
        {
            // The inner block ends this intent object before the target is used again. Take comes
            // first; the leftover is asked for and taken back through the intent it took.
            CCreationIntent start(target);
            std::string error;
            ASSERT_TRUE(start.Take(error)) << error;
            EXPECT_TRUE(start.HasLeftover());
            EXPECT_TRUE(start.TakeBack());
        }
        ExpectNothingMade(target, Stem());
        EXPECT_EQ(oldproject::FilesOf(Temp() + "/old"), before);

        // The take-back removed all traces of the first kill, so the retry needs a killed
        // conversion of its own to clear away.
        ASSERT_TRUE(killedAt(kill.step, kill.occurrence));
        results.RemoveEntries();
        ASSERT_EQ(Convert(target), S_OK) << (Entries().empty() ? "" : Entries().front());
        EXPECT_EQ(converter->GetCatalog(), Stem()) << "the killed one's catalog was dropped first";
        EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(target)));
        CKestrinDB db;
        ASSERT_TRUE(OpenConverted(db, target));
        EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Transcript"), 2);
        EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Annotation"), 2);
        EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM IssueAnnotation"), 2);
        EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM GroupMembers"), 2);
        db.Close();
        std::vector<std::string> leftovers;
        int transcripts = 0;
        // The whole folder of the case is walked: exactly two transcripts must be there, and no
        // part file, import journal or lock file at any depth.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            transcripts += entry.path().extension() == ".ptx";
            if (name.find(".~part") != std::string::npos || entry.path().extension() == ".importing" ||
                entry.path().extension() == ".lock")
                leftovers.push_back(name);
        }
        EXPECT_EQ(transcripts, 2);
        // front() is evaluated only if the expectation fails, and then the list has at least one
        // name.
        EXPECT_TRUE(leftovers.empty()) << leftovers.front();
        EXPECT_EQ(oldproject::FilesOf(Temp() + "/old"), before);
        CQVProjectFile file;
        ASSERT_TRUE(file.DeleteProject(target));
        m_catalogs.pop_back();
    }
}

TEST_P(OldProjectConversion, WithoutIssuesATranscriptThatCouldNotBeConvertedGetsNoAnnotations)
{
    CaseFile();
    project->Xscripts({{1, "Day 1", "20030214000000"}, {2, "Day 2", "20030215000000"}});
    project->TranscriptText(1, 2);
    // One token too long to read as a transcript: the record is left inactive.
    project->Write("2.txt", std::string(20000, 'x'));
    const std::string note = oldproject::Lines({"\\{=a", "\\p=30 4 30 9", "\\{=n", "a note", "\\}=n", "\\}=a"});
    project->Write("1.ano", note);
    // Both transcripts get the same note, so a count of 1 shows that the second one's was left out
    // and not that it could not be read.
    project->Write("2.ano", note);
    ASSERT_EQ(Convert(Target()), S_OK) << (Entries().empty() ? "" : Entries().front());
    CKestrinDB db;
    ASSERT_TRUE(OpenConverted(db, Target()));
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Annotation"), 1) << "only the first transcript's";
    // Without an Issues file the conversion goes on.
    EXPECT_EQ(Lines("No issues found", CXLOG_INFO), 1);
}

TEST_P(OldProjectConversion, TopIssuesAreCarriedOverOnlyOutsideTheRepository)
{
    WholeProject();
    // The earlier generation's settings of this project (its path as another spelling gives it),
    // issues 3 and 9 on top, and of another project.
    std::string spelled = project->ProjectFile();
    // The whole path in capitals: the settings must be found by comparing paths without regard to
    // case. The cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : spelled)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string cases = CQVProjectConverter::kLocalCasesKey;
    for (const auto& [name, path, current] : {std::tuple<std::string, std::string, std::string>{"Other", "/x/Other.qvt", "0x3;"},
                                              {"Smith", spelled, "0x3, 0x9;"}}) {
        QVFC::LRegKey key(HKEY_CURRENT_USER, (cases + "\\" + name).c_str(), true, true, false);
        // The project is recognised by the Path value, not by the key's name. "Other" has a
        // different path, so its list with issue 3 must not be taken.
        ASSERT_TRUE(key.WriteString("Path", path.c_str()));
        ASSERT_TRUE(key.WriteString("CurrentIssues", current.c_str()));
    }
    const std::string migration = std::string(CQVProjectConverter::kSettingsKey) + "\\TopIssues\\Migration";
    // The migrated list is stored under the link file's path. "(none)" stands for a key that
    // cannot be opened as well as for a value that is not there.
    auto migrated = [&](const std::string& link) {
        QVFC::LRegKey key(HKEY_CURRENT_USER, migration.c_str(), true, false, true);
        QVFC::LString value;
        return (key.IsOpen() || key.Open(false, true)) && key.ReadString(link.c_str(), value, "") ? static_cast<const std::string&>(value)
                                                                        : std::string("(none)");
    };

    // The repository's importers take the issue map instead.
    std::map<uint32_t, uint32_t> issues;
    ASSERT_EQ(Convert(Target(Stem() + "_r.dud"), {}, 0, &issues), S_OK);
    EXPECT_EQ(issues.size(), 2u);
    EXPECT_EQ(migrated(Target(Stem() + "_r.dud")), "(none)");

    // The last argument, false, leaves the repository's road, and with it the issue map; here the
    // converter itself writes the top issues.
    ASSERT_EQ(Convert(Target(), {}, 0, nullptr, true, false, false), S_OK);
    CKestrinDB db;
    ASSERT_TRUE(OpenConverted(db, Target()));
    const long fraud = CountIn(db, "SELECT IssueId FROM Issue WHERE Name = 'Fraud'");
    const long damages = CountIn(db, "SELECT IssueId FROM Issue WHERE Name = 'Damages'");
    db.Close();
    // The old ids 3 and 9 come out as the new case's ids, in the order of the list: if Fraud
    // became 5 and Damages 6, the value is "5,6".
    EXPECT_EQ(migrated(Target()), std::to_string(fraud) + "," + std::to_string(damages));
}

TEST_P(OldProjectConversion, ALinkFileThatCannotBeWrittenFailsTheConversionAndDropsTheCase)
{
    CaseFile();
    // Where the link file is written whole before it is put in place, a folder of someone else's.
    const std::string target = Target();
    // A folder under the name of the working copy keeps the link file from being written, and as
    // it is not empty a plain remove cannot clear it away.
    fs::create_directories(target + ".writing/kept");
    EXPECT_EQ(Convert(target), NTE_NOT_FOUND);
    EXPECT_TRUE(HasEntry("1 The project " + target + " could not be opened."));
    EXPECT_TRUE(converter->GetCatalog().empty());
    ExpectNothingMade(target, Stem());
    // Taking the case back must not touch what the conversion did not make.
    EXPECT_TRUE(fs::is_directory(target + ".writing/kept"));
    EXPECT_EQ(Lines("Cannot write project file"), 1);
}

TEST_P(OldProjectConversion, ACatalogNameReachesTheEngineQuoted)
{
    WholeProject();
    // The apostrophe would end a quoted SQL string and the semicolon a statement, and the space
    // would split a bare name. The stem becomes the catalog name, so the conversion works only if
    // the name is quoted wherever it reaches the engine.
    const std::string stem = "O'Brien; x_" + std::to_string(getpid());
    const std::string target = Target(stem + ".dud");
    ASSERT_EQ(Convert(target), S_OK) << (Entries().empty() ? "" : Entries().front());
    CKestrinDB db;
    // Opening through the link file shows that the name also survives being written there and read
    // back.
    ASSERT_TRUE(OpenConverted(db, target));
    EXPECT_EQ(CountIn(db, "SELECT COUNT(*) FROM Transcript"), 2);
}

} // namespace
