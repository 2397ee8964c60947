/*
 * Gives each test a catalog of its own: it is created before the test body and dropped afterwards.
 * CaseTest keeps a plain connection, m_setup, through which the helpers write rows and read single
 * values, while the test opens the same catalog as a case with OpenCase. OpenedCaseTest adds the
 * item tables and a case row and then does that open itself. The steps depend on order: the
 * server's login is set before a catalog is made, the tables and the row come before the open, and
 * connections are closed before the catalogs are dropped.
 */
#pragma once
// A case database on the test's server for the tests of every engine: a catalog of the
// embedded server (a folder of the test) in the SQLite run, of the run's cluster in the pg run,
// with the tables the case database object uses.
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/core/CaseEventServices.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/ado/tests/support/EngineFixture.h"

namespace kestrintest {

class CaseTest : public adotest::EngineTest {
protected:
    // A skipped test returns early with m_home and m_setup still null, so a derived SetUp has to
    // ask IsSkipped() again before it uses them.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // The home comes first because it sets the log sink and the short retry pause that the
        // connections below run under.
        m_home = std::make_unique<CHome>(Temp() + "/home");
        m_server = IsPg() ? Cluster().host + "," + Cluster().port : "(embedded)" + Temp() + "/server";
        m_user = IsPg() ? Cluster().user : "";
        m_password = IsPg() ? Cluster().password : "";
        // NewCatalog and Connect log in with the members assigned just above, so those assignments
        // cannot move below this line.
        m_catalog = NewCatalog();
        m_setup = Connect(m_catalog);
        CreateCaseTables(*m_setup);
    }

    void TearDown() override
    {
        // After a skipped SetUp there is no connection to close and no catalog to drop.
        if (!IsSkipped()) {
            // The test's own connection closes before the drops, because PostgreSQL refuses to
            // drop a database that still has sessions.
            m_setup.reset();
            auto master = Master();
            std::string error;
            // A failed drop is ignored: the error text is discarded and the loop goes on with the
            // next name.
            for (const std::string& c : m_catalogs)
                master->GetDialect().Admin(*master)->DropDatabase(c, error);
        }
        m_home.reset();
        EngineTest::TearDown();
    }

    std::string NewCatalog()
    {
        // The process id keeps apart test processes that share a server, and the counter keeps
        // apart the catalogs of one process, as in Case_4711_0 and Case_4711_1.
        static std::atomic<int> n{0};
        // The name is recorded before the database is made, so TearDown tries to drop it even when
        // the creation fails.
        m_catalogs.push_back("Case_" + std::to_string(getpid()) + "_" + std::to_string(n++));
        auto master = Master();
        std::string error;
        if (!master->GetDialect().Admin(*master)->CreateDatabase(m_catalogs.back(), error))
            throw std::runtime_error(error);
        return m_catalogs.back();
    }

    // A connection to the server itself, with no catalog chosen, used to create and drop
    // databases. It throws instead of returning null.
    std::unique_ptr<CCorvantisDB> Master()
    {
        auto db = std::make_unique<CCorvantisDB>();
        ISQLServerDBConnParams p;
        p.SetMasterLogin(m_server, m_user, m_password);
        std::string error;
        if (!db->Open(&p, &error))
            throw std::runtime_error("cannot open the server: " + error);
        return db;
    }

    std::unique_ptr<CCorvantisDB> Connect(const std::string& catalog)
    {
        auto db = std::make_unique<CCorvantisDB>();
        ISQLServerDBConnParams p;
        p.SetParam("User Id", m_user);
        p.SetParam("Password", m_password);
        p.SetParam("Data Source", m_server);
        p.SetParam("Initial Catalog", catalog);
        std::string error;
        if (!db->Open(&p, &error))
            throw std::runtime_error("cannot open " + catalog + ": " + error);
        return db;
    }

    // The ASSERT leaves only this method. A helper that calls Exec goes on to its next statement
    // after a failure, though the test is already marked as failed.
    void Exec(const std::string& sql)
    {
        std::string error;
        ASSERT_TRUE(m_setup->ExecuteNoRecords(sql, &error)) << sql << ": " << error;
    }
    // Returns -1 for NULL or an empty value, so MAX over an empty table gives -1 and COUNT gives
    // 0.
    long Scalar(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_setup->ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
    std::string Text(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_setup->ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? "<null>" : v.ToString();
    }
    // By default the row says version 22.1. The GUID is the same in each catalog, and a second
    // call adds a second row.
    void AddCaseRow(int version = 22, int minor = 1, int flags = 0)
    {
        Exec("INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, EncStatus, MinorVersion) VALUES (" +
             std::to_string(version) + ", " + std::to_string(flags) + ", 'case-guid', 255, NULL, " +
             std::to_string(minor) + ")");
    }

    // A document row and, as the case's triggers would, its TVRItem row; the document's id.
    long AddDocument(const std::string& name, bool isImage = false, const std::string& guid = "")
    {
        // Two documents of one name get the same GUID unless the caller passes one, for example
        // doc-A for the name A.
        const std::string g = guid.empty() ? "doc-" + name : guid;
        Exec("INSERT INTO Document (GUID, Name, HasOCR, IsImage, DatesTimeSet) VALUES (" + Quoted(g) + ", " +
             Quoted(name) + ", " + Bool(false) + ", " + Bool(isImage) + ", " + Bool(false) + ")");
        // The new id is read back as the highest one, which holds as long as no other writer adds
        // documents in between. The insert after it needs the TVRItem table, which CaseTest alone
        // does not create and OpenedCaseTest does by default.
        const long id = Scalar("SELECT MAX(DocumentId) FROM Document");
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (12, " + std::to_string(id) + ")");
        return id;
    }
    long AddPleading(const std::string& name, const std::string& recipient = "", const std::string& guid = "")
    {
        // An empty recipient is stored as NULL, not as an empty string; the deponent and vxDBName
        // of the methods below are treated alike.
        const std::string g = guid.empty() ? "pl-" + name : guid;
        Exec("INSERT INTO Pleading (GUID, Name, Recipient, HasOCR, IsImage, DatesTimeSet) VALUES (" + Quoted(g) +
             ", " + Quoted(name) + ", " + (recipient.empty() ? std::string("NULL") : Quoted(recipient)) + ", " +
             Bool(false) + ", " + Bool(false) + ", " + Bool(false) + ")");
        const long id = Scalar("SELECT MAX(PleadingId) FROM Pleading");
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (19, " + std::to_string(id) + ")");
        return id;
    }
    long AddTranscript(const std::string& name, int documentType = 0, const std::string& deponent = "")
    {
        Exec("INSERT INTO Transcript (GUID, Name, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, Deponent) "
             "VALUES (" + Quoted("tx-" + name) + ", " + Quoted(name) + ", " + Bool(false) + ", " + Bool(false) + ", " +
             Bool(false) + ", " + Bool(false) + ", " + std::to_string(documentType) + ", " +
             (deponent.empty() ? std::string("NULL") : Quoted(deponent)) + ")");
        const long id = Scalar("SELECT MAX(TranscriptId) FROM Transcript");
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (0, " + std::to_string(id) + ")");
        return id;
    }
    // The second citation flag is left to the column's default.
    long AddResearch(const std::string& title, bool isVorbex = false, const std::string& vxDBName = "")
    {
        Exec("INSERT INTO Research (GUID, Title, IsVorbex, VXDBName, IsImage, HasOCR, DatesTimeSet) VALUES (" +
             Quoted("rs-" + title) + ", " + Quoted(title) + ", " + Bool(isVorbex) + ", " +
             (vxDBName.empty() ? std::string("NULL") : Quoted(vxDBName)) + ", " + Bool(false) + ", " + Bool(false) +
             ", " + Bool(false) + ")");
        const long id = Scalar("SELECT MAX(ResearchId) FROM Research");
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (20, " + std::to_string(id) + ")");
        return id;
    }
    std::string Bool(bool value) const { return m_setup->GetDialect().BoolLiteral(value); }
    static std::string Quoted(const std::string& text)
    {
        // Doubles each single quote so that the text stays one SQL literal: O'Brien becomes
        // 'O''Brien'.
        std::string q = "'";
        for (char c : text)
            q += c == '\'' ? std::string("''") : std::string(1, c);
        return q + "'";
    }

    bool OpenCase(CKestrinDB& db, bool check = true)
    {
        // The callback is taken by reference, so an empty one needs a named variable to bind to.
        UpgradeCallbackPtr none;
        return OpenCase(db, none, check);
    }
    bool OpenCase(CKestrinDB& db, UpgradeCallbackPtr& callback, bool check = true)
    {
        return db.Open(m_user.c_str(), m_password.c_str(), m_catalog.c_str(), m_server.c_str(), false,
                       (Temp() + "/Case.mdf").c_str(), "Case", check, callback);
    }
    // Counts the log lines that contain the text; a level of -1 accepts lines of any level.
    int Lines(const std::string& text, int level = -1) const { return CountLines(*m_home->sink, text, level); }

    // The case database's object registry, holding the database (its manager) and an active
    // user of the level (the local user's 5 unless given); made on first use, the user
    // replaced by a later call.
    // The active user of the case: a case user whose permission level the test chooses.
    CKestrinUser& SetActiveUser(CKestrinDB& db, int level = 5)
    {
        if (!m_registry)
            m_registry = ObjReg::CObjectRegistry::Create();
        // The old user leaves the registry while it still exists, since the assignment below
        // destroys it.
        if (m_activeUser)
            m_registry->Unregister(m_activeUser.get());
        m_activeUser = std::make_unique<CKestrinUser>();
        m_activeUser->SetPermissionLevel(level);
        m_registry->Register(m_activeUser.get());
        m_registry->Register(&db);
        db.SetObjectRegistry(m_registry);
        return *m_activeUser;
    }

    std::shared_ptr<ObjReg::CObjectRegistry> m_registry;
    std::unique_ptr<CKestrinUser> m_activeUser;
    std::unique_ptr<CHome> m_home;
    // User and password are empty in the SQLite run.
    std::string m_server, m_user, m_password, m_catalog;
    // Each name NewCatalog has handed out, including extra catalogs a test asks for; TearDown
    // drops them all.
    std::vector<std::string> m_catalogs;
    std::unique_ptr<CCorvantisDB> m_setup;
};

// A case test whose case is open in m_db from the start, with the item tables the content
// sets join (the tables the test names, TVRItem when it names none).
class OpenedCaseTest : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        // ItemTables() is called here and not in a constructor, so a derived fixture's override
        // takes effect. It should name only tables outside CaseTablesUsed(), which CaseTest::SetUp
        // has already created.
        CreateCaseTables(*m_setup, ItemTables());
        AddCaseRow();
        ASSERT_TRUE(OpenCase(m_db));
    }
    void TearDown() override
    {
        // The case closes before the base class drops the catalog under it.
        m_db.Close();
        CaseTest::TearDown();
    }
    virtual std::vector<int32_t> ItemTables() const { return {KestrinSchema::TVRITEM}; }

    CKestrinDB m_db;
};

} // namespace kestrintest
