// Copying an open case into a new project through a backup of its database, and the
// preparation of a new project's file and data source.
#include "CorvantisDB/CCorvantisDBCreator.h"
#include "kestrindb/CQVProjectFile.h"
#include "kestrindb/tests/engines/CaseCopyFixture.h"

#include <fstream>

using kestrintest::CaseCopyTest;
namespace fs = std::filesystem;

namespace {

class ProjectCopy : public CaseCopyTest {
protected:
    void SetUp() override
    {
        CaseCopyTest::SetUp();
        if (IsSkipped())
            return;
        StoreLogin(m_server);
        m_sourcePath = Temp() + "/s/Source.qvs";
        ASSERT_TRUE(OpenOn(m_source, MakeCase("Source", m_sourcePath), m_sourcePath));
        Run(m_source, "INSERT INTO Issue (IssueId, Color, Name) VALUES (4, 1, 'copied')");
        fs::create_directories(Temp() + "/copies");
    }
    void TearDown() override
    {
        m_source.Close();
        CaseCopyTest::TearDown();
    }
    CCXException CopyTo(const std::string& name, CKestrinDB* destination, bool keepOpen, bool newGuid, bool skipOpen)
    {
        try {
            m_source.CreateNewQuorvaneProjectFromThisUsingBAK((Temp() + "/copies/" + name + ".qvs").c_str(),
                                                              destination, m_server.c_str(), keepOpen, newGuid,
                                                              nullptr, skipOpen);
        } catch (const CCXException& e) {
            return e;
        }
        return CCXException(0, "", "", "", 0);
    }
    // The backup files named in the log, in order.
    std::vector<std::string> BackupFiles() const
    {
        std::vector<std::string> files;
        for (const auto& line : m_home->sink->Lines()) {
            const size_t at = line.text.find("Attempting to backup ");
            const size_t to = at == std::string::npos ? at : line.text.find(" to ", at + 20);
            if (at != std::string::npos && to != std::string::npos)
                files.push_back(line.text.substr(to + 4));
        }
        return files;
    }
    // The copy's catalog, as its project file names it.
    static std::string CatalogOf(const std::string& projectPath)
    {
        CQVProjectFile project;
        project.Read(projectPath);
        const auto* source = dynamic_cast<const CQVDataSqlServer*>(project.GetDataSource());
        return source ? source->GetCatalog() : std::string();
    }

    CKestrinDB m_source;
    std::string m_sourcePath;
};

TEST_P(ProjectCopy, CopiesRestoreTheCaseWithANewGuidOnlyWhenAskedAndLeaveNoBackup)
{
    CKestrinDB kept, renewed, unopened;
    ASSERT_EQ(0, CopyTo("Kept", &kept, true, false, false).Kind());
    m_catalogs.push_back(CatalogOf(Temp() + "/copies/Kept.qvs"));
    ASSERT_TRUE(kept.IsOpen());
    EXPECT_EQ(m_source.GetCaseGuid(), kept.GetCaseGuid());
    EXPECT_EQ(1, Count(kept, "SELECT COUNT(*) FROM Issue WHERE IssueId = 4 AND Name = 'copied'"));
    EXPECT_TRUE(fs::is_directory(Temp() + "/copies/Kept.dir/Transcripts"));

    ASSERT_EQ(0, CopyTo("Renewed", &renewed, false, true, false).Kind());
    m_catalogs.push_back(CatalogOf(Temp() + "/copies/Renewed.qvs"));
    EXPECT_FALSE(renewed.IsOpen());
    CKestrinDB reopened;
    ASSERT_TRUE(OpenOn(reopened, CatalogOf(Temp() + "/copies/Renewed.qvs"), Temp() + "/copies/Renewed.qvs"));
    EXPECT_NE(m_source.GetCaseGuid(), reopened.GetCaseGuid());
    reopened.Close();

    // Skipping the open restores and writes the project, and neither opens nor renews.
    ASSERT_EQ(0, CopyTo("Unopened", &unopened, true, true, true).Kind());
    const std::string catalog = CatalogOf(Temp() + "/copies/Unopened.qvs");
    m_catalogs.push_back(catalog);
    EXPECT_FALSE(unopened.IsOpen());
    CKestrinDB check;
    ASSERT_TRUE(OpenOn(check, catalog, Temp() + "/copies/Unopened.qvs"));
    EXPECT_EQ(m_source.GetCaseGuid(), check.GetCaseGuid());
    check.Close();

    const auto backups = BackupFiles();
    ASSERT_EQ(3u, backups.size());
    EXPECT_NE(backups[0], backups[1]);
    for (const std::string& b : backups) {
        EXPECT_EQ(".bak", fs::path(b).extension());
        EXPECT_EQ(fs::path(m_source.GetCaseFolder()), fs::path(b).parent_path());
        EXPECT_FALSE(fs::exists(b)) << b;
    }
    kept.Close();
}

TEST_P(ProjectCopy, FailuresRaiseTheirOwnMessagesAndLeaveNoBackup)
{
    CCXException e = CopyTo("None", nullptr, false, false, false);
    EXPECT_EQ(3, e.Kind());
    EXPECT_EQ("Project creation failure.", e.Text());
    EXPECT_EQ("Destination database not specified.", e.Detail());
    EXPECT_TRUE(BackupFiles().empty());

    const std::string existing = Temp() + "/copies/Existing.qvs";
    { std::ofstream(existing) << "mine"; }
    CKestrinDB destination;
    e = CopyTo("Existing", &destination, false, false, false);
    m_catalogs.push_back(CCorvantisDBCreator::EnsuredSQLCatalog((Temp() + "/copies/Existing.mdf").c_str()).str());
    EXPECT_EQ(2, e.Kind());
    EXPECT_EQ("Cannot write project file \"" + existing + "\". File already exists.\n", e.Text());
    ASSERT_EQ(1u, BackupFiles().size());
    EXPECT_FALSE(fs::exists(BackupFiles()[0]));
    std::ifstream in(existing);
    EXPECT_EQ("mine", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TEST_P(ProjectCopy, TheNewDataSourceIsLocalOnlyForTheLocalInstance)
{
    kestrintest::SetRegString(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", "LocalSQLInstance",
                              ".\\LOCALCASES");
    struct Case {
        const char* server;
        std::string expected;
        bool local;
    };
    for (const Case& c : {Case{nullptr, ".\\LOCALCASES", true}, Case{".\\localcases", ".\\LOCALCASES", true},
                          Case{"", "", false}, Case{"host,5432", "host,5432", false}}) {
        CQVDataSqlServer source;
        ASSERT_TRUE(m_source.PrepDataSourceForQuorvaneProject(&source, c.server));
        EXPECT_EQ(c.expected, source.GetServer()) << (c.server ? c.server : "null");
        EXPECT_EQ(c.local, source.GetLocal()) << (c.server ? c.server : "null");
    }
    EXPECT_FALSE(m_source.PrepDataSourceForQuorvaneProject(nullptr, nullptr));
    CQVProjectFile project;
    ASSERT_TRUE(m_source.PrepProjFileForQuorvaneProject(&project, "/cases/Jones v Smith.qvs"));
    EXPECT_EQ("Jones v Smith", project.GetName());
    EXPECT_EQ("/cases/Jones v Smith.dir", project.GetDataDir());
    EXPECT_FALSE(m_source.PrepProjFileForQuorvaneProject(nullptr, "/cases/x.qvs"));
}

TAVREL_ENGINE_SUITE(ProjectCopy);

} // namespace
