// Builds of a case's word index that a kill broke off, on every engine: the next build first
// takes away what they left (builds under construction and retired builds whose folders are
// not all gone), so the main folder keeps only the active build's folders and the table its row.
// Removing a build never follows a link.
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/win/StepHook.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tables/CCaseSearchClientDBDelegate.h"
#include "wordindex/tables/CCaseWIContentSource.h"
#include "wordindex/tables/CSyncWIDocumentsTable.h"
#include "wordindex/tests/support/BuildTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {
namespace KS = KestrinSchema;
namespace fs = std::filesystem;

class CaseBuildIndex : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::KEYFACT, KS::WIDOCUMENTS, KS::WIBUILDINFO, KS::WIVERSION};
    }
    std::string Main() const { return Temp() + "/words.ftr/"; }
    void AddKeyFact(const std::string& title, const std::string& description)
    {
        Exec("INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES (" + Quoted(title) + ", " +
             Quoted(description) + ", " + Bool(false) + ", 1)");
        const long id = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (21, " + std::to_string(id) + ")");
    }
    // The case's content into its word-index tables and an update (or a rebuild) of the index,
    // through a client of its own on the given connection to the case.
    ESCResult Build(CKestrinDB& db, bool rebuild)
    {
        CCaseSearchClientDBDelegate delegate(&db);
        CSearchClient client(&delegate, false, nullptr);
        if (const ESCResult opened = client.Open(Main(), true, nullptr); opened != ESCR_OK)
            return opened;
        CCaseWIContentSource source(&db);
        CSyncWIDocumentsTable sync(&source, &delegate);
        if (!sync.UpdateSearchFiles())
            return ESCR_DB_QUERY_FAILED;
        witest::CRecordingProgress sink;
        std::vector<CDocumentDir> folders;
        for (uint32_t kind = 1; kind <= 5; ++kind)
            folders.push_back({kind, Temp() + "/content/"});
        return client.BuildIndex(&sink, static_cast<unsigned>(folders.size()), folders.data(), nullptr, rebuild ? 1 : 0,
                                 nullptr, true);
    }
    // A build in a child process with a connection of its own, killed at the step.
    void KilledBuild(const std::string& step, bool rebuild)
    {
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] {
            CKestrinDB own;
            if (OpenCase(own))
                Build(own, rebuild);
        })) << step;
    }
    // The folders of the active build: its index and its word wheel.
    std::set<std::string> ActiveFolders()
    {
        return {std::to_string(Scalar("SELECT BuildId FROM WIBuildInfo WHERE Status = 1")),
                "wheel." + std::to_string(Scalar("SELECT WordWheelBuildId FROM WIBuildInfo WHERE Status = 1"))};
    }
    // The folders (and links) in the main folder.
    std::set<std::string> Folders() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Main()))
            if (entry.is_directory() || entry.is_symlink())
                names.insert(entry.path().filename().string());
        return names;
    }
};

} // namespace

// A build killed after any of its steps leaves folders and rows that the next build takes away
// before it makes anything of its own, even when that build is killed in its turn, and then a
// whole build leaves only itself.
TEST_P(CaseBuildIndex, ABuildKilledAtAnyStepIsClearedAwayByTheNextBuild)
{
    Exec("INSERT INTO WIVersion (Version, Minor) VALUES (2, 2)");
    AddKeyFact("Signed contract", "the buyer signed in March");
    ASSERT_EQ(ESCR_OK, Build(m_db, true));
    int n = 0;
    for (const bool rebuild : {false, true}) {
        for (const std::string step : {"build made", "build folder made", "hit file written", "build written",
                                       "build activated", "retired build folder removed", "index folder unlocked",
                                       "retired builds marked"}) {
            SCOPED_TRACE(step + (rebuild ? " in a rebuild" : " in an update"));
            AddKeyFact("Fact " + std::to_string(n), "word" + std::to_string(n));
            ++n;
            ASSERT_NO_FATAL_FAILURE(KilledBuild(step, rebuild));
            // The next build (with something new to index) is killed as soon as it has its own
            // row: by then it has taken away what the killed one left.
            AddKeyFact("Later " + std::to_string(n), "later" + std::to_string(n));
            ASSERT_NO_FATAL_FAILURE(KilledBuild("build made", rebuild));
            EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIBuildInfo WHERE Status = 0"));
            EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM WIBuildInfo"));
            EXPECT_EQ(ActiveFolders(), Folders());

            ASSERT_EQ(ESCR_OK, Build(m_db, rebuild));
            EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIBuildInfo"));
            EXPECT_EQ(ActiveFolders(), Folders());
            EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status <> 2"));
        }
    }
}

// An update with nothing to build while another run builds leaves that build to it: the
// activation that retires every other build waits for the build lock.
TEST_P(CaseBuildIndex, NothingToBuildLeavesTheBuildOfAnotherRunAlone)
{
    Exec("INSERT INTO WIVersion (Version, Minor) VALUES (2, 2)");
    AddKeyFact("Signed contract", "the buyer signed in March");
    ASSERT_EQ(ESCR_OK, Build(m_db, true));
    int ready[2], go[2];
    ASSERT_EQ(0, ::pipe(ready));
    ASSERT_EQ(0, ::pipe(go));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A rebuild that waits, with its build under construction, until the parent lets it on.
        StepHook::Set([&](const char* step) {
            char c = 0;
            if (std::string(step) == "build made" && (::write(ready[1], "x", 1) != 1 || ::read(go[0], &c, 1) != 1))
                _exit(4);
        });
        CKestrinDB own;
        _exit(OpenCase(own) && Build(own, true) == ESCR_OK ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(1, ::read(ready[0], &c, 1));
    ASSERT_EQ(1, Scalar("SELECT COUNT(*) FROM WIBuildInfo WHERE Status = 0"));
    EXPECT_EQ(ESCR_OK, Build(m_db, false));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIBuildInfo WHERE Status = 0")) << "the other run's build is kept";
    ASSERT_EQ(1, ::write(go[1], "x", 1));
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIBuildInfo"));
    EXPECT_EQ(ActiveFolders(), Folders());
}

TEST_P(CaseBuildIndex, RetiredBuildsGoWithoutFollowingALink)
{
    CCaseSearchClientDBDelegate delegate(&m_db);
    ISearchClientDBDelegate& engine = delegate;
    ASSERT_EQ(ESCR_OK, engine.Open(Main(), true));
    const std::set<std::string> first = Folders();
    // Files outside the index, reached through links where builds' folders stand and inside one.
    const std::string outside = Temp() + "/outside";
    fs::create_directories(outside + "/deep");
    for (const char* file : {"/keep.txt", "/deep/keep.txt", "/login.mtx"})
        std::ofstream(outside + file) << "kept";
    auto retired = [&](long status) {
        Exec("INSERT INTO WIBuildInfo (Status, WordWheelBuildId) VALUES (" + std::to_string(status) + ", 0)");
        const long id = Scalar("SELECT MAX(BuildId) FROM WIBuildInfo");
        Exec("UPDATE WIBuildInfo SET WordWheelBuildId = BuildId WHERE BuildId = " + std::to_string(id));
        return std::to_string(id);
    };
    const std::string linked = retired(7), holding = retired(7);
    fs::create_directory_symlink(outside, Main() + linked);
    fs::create_directory_symlink(outside, Main() + "wheel." + linked);
    fs::create_directories(Main() + holding);
    fs::create_directories(Main() + "wheel." + holding);
    fs::create_directory_symlink(outside, Main() + holding + "/inner");
    fs::create_directory_symlink(outside, Main() + "wheel." + holding + "/inner");

    ASSERT_TRUE(engine.RemoveRetiredBuilds(Main()));
    EXPECT_EQ(first, Folders());
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIBuildInfo"));
    for (const char* file : {"/keep.txt", "/deep/keep.txt", "/login.mtx"})
        EXPECT_TRUE(fs::exists(outside + file)) << file;
}

TAVREL_ENGINE_SUITE(CaseBuildIndex);
