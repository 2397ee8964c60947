// Journals planted where a new case is made (a cases folder others can write to): a leftover
// creation journal is believed only as far as the target's own names and this user's index of
// creations confirm it, so another case, the repository and everything outside the target stay
// whole, while the new case is still made (or, where the journal's name holds no journal of
// this user's, refused without touching it).
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "platform/win/PathMap.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CaseCreationIntent.h"
#include "qvadmin/tests/support/CaseManagementFixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

class CaseCreationJournal : public admintest::CaseManagementTest {
protected:
    void SetUp() override
    {
        CaseManagementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_share = m_folder / "unc";
        fs::create_directories(m_share);
        ASSERT_TRUE(PathMap::Process().SetMapping("\\\\srv\\cases", m_share.string()));
        // Another case with its database and record, and a tree outside every case.
        m_otherTitle = NewCatalog("Other");
        m_otherProject = MakeCase(m_otherTitle, m_otherCatalog);
        m_catalogs.push_back(m_otherCatalog);
        QVDB::SCaseEntry entry;
        entry.m_strName = m_otherTitle;
        entry.m_strLocation = m_otherProject;
        entry.m_strCatalog = m_otherCatalog;
        m_otherId = m_doc->CreateCase(entry, false);
        ASSERT_FALSE(m_otherId.IsEmpty());
        m_canary = fs::path(Temp()) / "canary";
        fs::create_directories(m_canary / "Video");
        std::ofstream(m_canary / "keep.txt") << "canary\nlast line";
        std::ofstream(m_canary / "Video" / "g.xml") << "<Video/>";
        m_repository = std::string(m_pBuilder->GetConnection().m_strDBName);
    }
    void TearDown() override
    {
        PathMap::Process().RemoveMapping("\\\\srv\\cases");
        CaseManagementTest::TearDown();
    }

    // Everything that must stay whole: the canary tree, the other case's folder, its record and
    // catalog, the repository's catalog and its cases but the new one.
    std::string World()
    {
        std::string world;
        for (const auto& [name, bytes] : admintest::Tree(m_canary))
            world += "canary/" + name + "=" + bytes + "\n";
        for (const auto& [name, bytes] : admintest::Tree(m_folder))
            if (name.rfind("unc/", 0) != 0)
                world += "cases/" + name + "\n";
        std::vector<QVDB::SCaseEntry> all;
        Cases()->GetCases(all);
        for (const auto& entry : all)
            if (std::string(entry.m_strName).rfind("Smith", 0) != 0)
                world += "case " + std::string(entry.m_strName) + " " + std::string(entry.m_strLocation) + " " +
                         std::string(entry.m_strCatalog) + " " + entry.m_ident.ToBase32String() + "\n";
        world += "other catalog " + std::to_string(DatabaseExists(m_otherCatalog)) + "\n";
        world += "repository " + std::to_string(DatabaseExists(m_repository)) + "\n";
        return world;
    }
    // A case title of its own for each round, its catalog (and the one a second try would take)
    // dropped at the end.
    std::string NewTitle()
    {
        const std::string title = NewCatalog("Smith");
        m_catalogs.push_back(title + "1");
        return title;
    }
    std::string ProjectOf(const std::string& title) { return (m_share / (title + ".qvs")).string(); }
    CCaseDlgLogic::EResult NewCase(const std::string& title)
    {
        CCaseDlgLogic dialog(m_doc.get(), nullptr, CCaseDlgLogic::kCaptionNew);
        EXPECT_TRUE(dialog.OnInitDialog());
        dialog.m_strName = title;
        dialog.m_strPath = "\\\\srv\\cases\\";
        dialog.OnChangeName();
        return dialog.OnOK();
    }
    fs::path m_share, m_canary;
    std::string m_otherTitle, m_otherProject, m_otherCatalog, m_repository;
    QVFC::LIdent m_otherId;
};

// A creation journal others wrote, naming what is not the target's: another case's catalog and
// record (in either order), the repository's own catalog, files and folders outside.
TEST_P(CaseCreationJournal, ACraftedCreationJournalTakesBackNothingButTheTargetsOwnNames)
{
    const std::string server = "server\t" + Host() + "\n";
    const std::string catalog = "catalog\t" + m_otherCatalog + "\n";
    const std::string record = "record name\t" + m_otherTitle + "\nrecord\t" + m_otherProject + "\n";
    const struct {
        const char* name;
        std::string lines;
        int unconfirmed; // the catalogs and records, each logged once
    } cases[] = {
        {"another case's catalog, then its record", server + catalog + record, 3},
        {"another case's record, then its catalog", record + server + catalog, 3},
        {"the repository's catalog", server + "catalog\t" + m_repository + "\n", 1},
        {"files and folders outside",
         "file\t" + (m_canary / "keep.txt").string() + "\nfolder\t" + m_canary.string() + "\nfile\t" + m_otherProject +
             "\n",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = NewTitle(), project = ProjectOf(title);
        const std::string before = World();
        std::ofstream(CCreationIntent::PathOf(project)) << c.lines << "file\t" << project << "\n";
        ASSERT_EQ(NewCase(title), CCaseDlgLogic::eOk) << "the step itself is done";
        EXPECT_EQ(World(), before);
        EXPECT_EQ(CasesNamed(title), 1);
        EXPECT_TRUE(DatabaseExists(title));
        EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(project)));
        EXPECT_EQ(Logged("which this user's index of creations does not: left alone"), c.unconfirmed);
        m_sink->Clear();
    }
}

// The journal of this user's own killed creation, with lines added by someone else: what the
// index entry names is taken back (by the next creation, or by the program's start), the
// added lines are not.
TEST_P(CaseCreationJournal, AnIndexedJournalRewrittenBySomeoneElseTakesBackOnlyWhatTheIndexNames)
{
    for (const bool start : {false, true}) {
        SCOPED_TRACE(start ? "at the start" : "by the next creation");
        const std::string title = NewTitle(), project = ProjectOf(title);
        ASSERT_TRUE(KilledMakingCase(title, "case record"));
        ASSERT_TRUE(DatabaseExists(title));
        ASSERT_EQ(CasesNamed(title), 1);
        const std::string before = World();
        std::ofstream(CCreationIntent::PathOf(project), std::ios::app)
            << "server\t" << Host() << "\ncatalog\t" << m_otherCatalog << "\ncatalog\t" << m_repository
            << "\nrecord name\t" << m_otherTitle << "\nrecord\t" << m_otherProject << "\n";
        if (start) {
            CaseCreationIntent::TakeBackPending(m_doc.get()); // as the program's start does
            EXPECT_FALSE(DatabaseExists(title)) << "the killed creation's own catalog goes";
            EXPECT_EQ(CasesNamed(title), 0) << "and its record";
            EXPECT_FALSE(fs::exists(project));
            EXPECT_TRUE(CCreationIntent::Pending().empty());
        } else {
            ASSERT_EQ(NewCase(title), CCaseDlgLogic::eOk);
            EXPECT_EQ(CasesNamed(title), 1);
            EXPECT_TRUE(DatabaseExists(title));
            EXPECT_FALSE(DatabaseExists(title + "1")) << "the killed creation's catalog was taken back first";
        }
        EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(project)));
        EXPECT_EQ(World(), before);
    }
}

// What stands at the journal's name is no journal of this user's: it is left as it is, nothing
// it points to changes, and the creation is refused there without waiting on it.
TEST_P(CaseCreationJournal, ANameThatHoldsNoJournalOfThisUsersIsLeftAloneAndTheCaseRefused)
{
    const std::string title = NewTitle(), smith = ProjectOf(title);
    const std::string journal = CCreationIntent::PathOf(smith);
    const std::string keep = (m_canary / "keep.txt").string();
    const std::string forged = "file\t" + keep + "\nserver\t" + Host() + "\ncatalog\t" + m_otherCatalog + "\n";
    const struct {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"hard link", [&] { fs::create_hard_link(keep, journal); }},
        {"symbolic link", [&] { fs::create_symlink(keep, journal); }},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); }},
        {"folder", [&] { fs::create_directory(journal); }},
        {"binary", [&] { std::ofstream(journal, std::ios::binary) << forged << std::string(3, '\0') << "\n"; }},
        {"over the bound",
         [&] { std::ofstream(journal) << forged << std::string(CIntentJournal::kMaxBytes, 'x') << "\n"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = World();
        c.plant();
        EXPECT_NE(NewCase(title), CCaseDlgLogic::eOk);
        EXPECT_EQ(World(), before);
        EXPECT_EQ(CasesNamed(title), 0);
        EXPECT_TRUE(fs::exists(fs::symlink_status(journal))) << "left where it is";
        EXPECT_FALSE(fs::exists(smith));
        fs::remove(journal);
    }
}

} // namespace

TAVREL_ENGINE_SUITE(CaseCreationJournal);
