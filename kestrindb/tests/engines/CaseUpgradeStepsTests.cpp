// The version steps of the case upgrade on every engine, run in order on cases made at older
// version pairs: each pair ends with the layout of a new case, and the data the steps move,
// repair and re-split arrive as a new case keeps them.
#include "CorvantisDB/CCorvantisDBCreator.h"
#include "CorvantisDB/DBConnParams.h"
#include "kestrindb/CKestrinDB.h"
#include "kestrindb/KestrinCaseUpgradeOps.h"
#include "kestrindb/KestrinCaseUpgradeSteps.h"
#include "kestrindb/KestrinDBUpgrader.h"
#include "kestrindb/KestrinForeignKeys.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "kestrindb/tests/support/OldCaseGenerator.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace KU = KestrinCaseUpgrade;
namespace KS = KestrinSchema;
namespace fs = std::filesystem;

namespace {

// Opens the portable exhibit files the page markup pass asks for, as far as a test can: a file
// that is there opens, one that is not fails; every request is recorded.
class CRecordingIndexer : public KU::ICaseContentIndexer {
public:
    struct SOpen {
        std::string path;
        bool regenerate, second;
    };
    explicit CRecordingIndexer(std::vector<SOpen>& opened) : m_opened(opened) {}
    bool Open(const std::string& path, bool regenerate, bool second) override
    {
        m_opened.push_back({path, regenerate, second});
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    }

private:
    std::vector<SOpen>& m_opened;
};

class CStepContext : public KU::IStepContext, public KU::IUpgradeNoteSink {
public:
    explicit CStepContext(CKestrinDB& db) : m_db(db) {}
    CKestrinDB& Database() override { return m_db; }
    CCorvantisDBCreator* GetDBCreator() override
    {
        if (!m_creator) {
            m_creator = std::make_unique<CCorvantisDBCreator>();
            if (!m_creator->OpenDataSource(m_db.GetConnParams()->GetConnectionString().c_str()))
                m_creator.reset();
        }
        return m_creator.get();
    }
    bool IsPageMarkupSuppressed() const override { return suppressMarkup; }
    std::unique_ptr<KU::ICaseContentIndexer> NewContentIndexer() override
    {
        return std::make_unique<CRecordingIndexer>(opened);
    }
    void SetUpgradeNote(const std::string& text) override { note = text; }

    bool suppressMarkup = false;
    std::vector<CRecordingIndexer::SOpen> opened;
    std::string note = "<unset>";

private:
    CKestrinDB& m_db;
    std::unique_ptr<CCorvantisDBCreator> m_creator;
};

class CaseUpgradeSteps : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        m_home = std::make_unique<kestrintest::CHome>(Temp() + "/home");
        m_server = IsPg() ? Cluster().host + "," + Cluster().port : "(embedded)" + Temp() + "/server";
        m_user = IsPg() ? Cluster().user : "";
        m_password = IsPg() ? Cluster().password : "";
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            m_db.reset();
            CCorvantisDBCreator creator;
            for (const std::string& c : m_catalogs)
                creator.DetachSqlDb(m_server.c_str(), c.c_str(), m_user.c_str(), m_password.c_str(), nullptr, false,
                                    true);
        }
        m_home.reset();
        EngineTest::TearDown();
    }

    // A new case of the current version, open in m_db.
    void NewCase()
    {
        static std::atomic<int> n{0};
        CString catalog(("Case_" + std::to_string(getpid()) + "_" + std::to_string(n++)).c_str());
        CCorvantisDBCreator creator;
        creator.CreateSqlDb(m_server, catalog, m_user, m_password, "", false, &GetKestrinSchema(), nullptr);
        creator.ReleaseInterfaces();
        m_catalogs.push_back(catalog.str());
        m_db = std::make_unique<CKestrinDB>();
        UpgradeCallbackPtr none;
        const std::string folder = Temp() + "/" + catalog.str();
        ASSERT_TRUE(m_db->Open(m_user.c_str(), m_password.c_str(), catalog.str().c_str(), m_server.c_str(), false,
                               (folder + ".mdf").c_str(), "Case", false, none));
        ASSERT_TRUE(m_db->AddInitialRecords(false, false));
        ASSERT_TRUE(KestrinForeignKeys::AddCaseForeignKeys(m_db.get()));
        fs::create_directories(m_db->GetCaseFolder());
    }
    // A case at the pair, open in m_db.
    void OldCase(unsigned version, unsigned minor)
    {
        NewCase();
        kestrintest::MakeOldCase(*m_db, version, minor);
    }
    // The steps as the upgrader runs them: a step whose major number is below the stored
    // version is passed over; the others see the stored pair and their minor number.
    bool RunSteps(CStepContext& context, unsigned version, unsigned minor, std::string* failed = nullptr)
    {
        for (const KU::SCaseUpgradeStep& step : KU::CaseUpgradeSteps()) {
            if (step.lastMajor < version)
                continue;
            KU::SStoredVersion stored{version, minor, version == step.lastMajor ? minor : 0};
            KU::CStepProgress progress(nullptr);
            if (!step.run(context, stored, progress)) {
                if (failed)
                    *failed = step.name;
                return false;
            }
        }
        return true;
    }
    bool Upgrade(unsigned version, unsigned minor, CStepContext* context = nullptr)
    {
        CStepContext own(*m_db);
        std::string failed;
        const bool ok = RunSteps(context ? *context : own, version, minor, &failed);
        EXPECT_TRUE(ok) << "failed at " << failed << "\n" << Log();
        return ok;
    }

    void Exec(const std::string& sql)
    {
        std::string error;
        ASSERT_TRUE(m_db->ExecuteNoRecords(sql, &error)) << sql << ": " << error;
    }
    void Exec(const std::string& sql, const std::vector<_variant_t>& params)
    {
        std::string error;
        ASSERT_TRUE(m_db->ExecuteNoRecords(sql, params, &error)) << sql << ": " << error;
    }
    long Number(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_db->ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
    std::string Text(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_db->ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? "<null>" : v.ToString();
    }
    std::string B(bool v) { return m_db->GetDialect().BoolLiteral(v); }
    int Lines(const std::string& text) const { return kestrintest::CountLines(*m_home->sink, text); }
    std::string Log() const
    {
        std::string text;
        for (const auto& line : m_home->sink->Lines())
            if (line.level >= CXLOG_ERROR)
                text += line.text + "\n";
        return text;
    }
    void AddResearch(const std::string& guid, const std::string& title, bool image)
    {
        Exec("INSERT INTO Research (IsVorbex, GUID, Title, IsImage, HasOCR) VALUES (" + B(false) + ", ?, ?, " + B(image) +
                 ", " + B(false) + ")",
             {_variant_t(guid), _variant_t(title)});
    }

    void ExpectNewLayoutAfterUpgrade(std::initializer_list<std::pair<unsigned, unsigned>> pairs);

    std::unique_ptr<kestrintest::CHome> m_home;
    std::string m_server, m_user, m_password;
    std::vector<std::string> m_catalogs;
    std::unique_ptr<CKestrinDB> m_db;
};

} // namespace

// Each pair is made, checked to differ from a new case, upgraded and compared with a new case;
// the pairs are spread over several tests so that they can run side by side.
void CaseUpgradeSteps::ExpectNewLayoutAfterUpgrade(std::initializer_list<std::pair<unsigned, unsigned>> pairs)
{
    NewCase();
    const auto expected = kestrintest::CatalogOf(*m_db, IsPg());
    for (auto [version, minor] : pairs) {
        SCOPED_TRACE(std::to_string(version) + "." + std::to_string(minor));
        m_home->sink->Clear();
        OldCase(version, minor);
        if (version < 22 || minor < 1)
            EXPECT_NE("", kestrintest::CatalogDiff(expected, kestrintest::CatalogOf(*m_db, IsPg())));
        if (Upgrade(version, minor))
            EXPECT_EQ("", kestrintest::CatalogDiff(expected, kestrintest::CatalogOf(*m_db, IsPg())));
    }
}

TEST_P(CaseUpgradeSteps, PairsUpToVersion16EndWithTheNewLayout)
{
    ExpectNewLayoutAfterUpgrade({{0, 0}, {16, 0}, {16, 3}, {16, 5}});
}

TEST_P(CaseUpgradeSteps, PairsOfVersion17AndEarly18EndWithTheNewLayout)
{
    ExpectNewLayoutAfterUpgrade({{17, 3}, {17, 4}, {18, 0}, {18, 9}});
}

TEST_P(CaseUpgradeSteps, PairsOfLate18EndWithTheNewLayout)
{
    ExpectNewLayoutAfterUpgrade({{18, 15}, {18, 16}, {18, 21}, {18, 22}, {18, 23}});
}

TEST_P(CaseUpgradeSteps, PairsAroundTheDesignationsAndCustomPropertiesEndWithTheNewLayout)
{
    ExpectNewLayoutAfterUpgrade({{18, 24}, {18, 25}, {19, 0}, {19, 2}});
}

TEST_P(CaseUpgradeSteps, PairsFrom20EndWithTheNewLayout)
{
    ExpectNewLayoutAfterUpgrade({{20, 5}, {21, 0}, {21, 1}, {22, 0}, {22, 1}});
}

TAVREL_ENGINE_SUITE(CaseUpgradeSteps);
