// The upgrader on every engine: repositories made as older versions had them upgrade to the
// catalog of a new repository; backups, failures and the version row.
#include "CorvantisDB/schema/CCXTableProps.h"
#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "repositorydb/database/CRepositoryUpgrader.h"
#include "repositorydb/schema/RepositoryForeignKeys.h"
#include "repositorydb/schema/RepositorySchema.h"
#include "repositorydb/schema/RepositoryTables.h"
#include "repositorydb/database/RepositoryUpgradeCallBacks.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

using repotest::RepositoryTest;
namespace RS = RepositorySchema;
using Rules = _IVersionUpgrade::IVersionUpgradeRules;

namespace {

// What a repository holds, as far as versions differ: tables, columns, keys and fixed rows.
struct SCatalog {
    // Columns are held as "TABLE.COLUMN" and key names in upper case, so two snapshots can be
    // compared as plain sets.
    std::set<std::string> tables, columns, keys;
    long categories = 0, clients = 0, xcc = 0;
    std::string widths; // which of the widened columns take a text of their full size
    std::string version;
    // The defaulted comparison takes in every member, so a field added here joins the
    // fresh-against-upgraded check without further code.
    bool operator==(const SCatalog&) const = default;
};

// Fixture that drives the upgrader over a repository turned back to an older state. A test takes a
// Catalog, undoes later changes with MakeOld, runs the upgrade and compares. The ASSERT macros in
// its void helpers return from the helper only, so a test runs on after such a failure, though it
// is marked as failed.
class RepositoryUpgrade : public RepositoryTest {
protected:
    std::string BackupFolder()
    {
        CString folder, error;
        EXPECT_TRUE(CSQLServerUtils().FindSQLBackupFolder(&m_db, folder, error)) << error.str();
        return folder.str();
    }
    SCatalog Catalog()
    {
        SCatalog c;
        // The walk goes over the tables the schema declares, not those the database holds, so a
        // left-over table unknown to the schema would not show up in the comparison.
        for (const auto& [id, table] : RS::Get().Tables()) {
            if (!RepositoryTables::TableExists(m_db, id))
                continue;
            c.tables.insert(table->pszName);
            for (int f = 0; f < table->nFieldCount; ++f)
                if (RepositoryTables::ColumnExists(m_db, id, f))
                    c.columns.insert(std::string(table->pszName) + "." + table->pFields[f].pszName);
            for (std::string key : m_db.GetDialect().TableKeys().ForeignKeyNames(m_db, table->pszName)) {
                // Upper case makes the comparison independent of the case in which an engine
                // reports its key names.
                std::transform(key.begin(), key.end(), key.begin(), ::toupper);
                c.keys.insert(key);
            }
        }
        // Two counts are packed into one number: one matching VRTAD row among 12 categories gives
        // 1012. Versions before 1.20 have no such table here, and the count then stays 0.
        if (c.tables.count("QVEVENTCATEGORY"))
            c.categories = Scalar("SELECT count(*) FROM QVEVENTCATEGORY WHERE EC_ID = 2 AND EC_SNAME = 'VRTAD'") * 1000 +
                           Scalar("SELECT count(*) FROM QVEVENTCATEGORY");
        c.clients = Scalar("SELECT count(*) FROM QVCLIENT WHERE CL_ID IN (1, 2)");
        c.xcc = Scalar("SELECT count(*) FROM QVPERMISSION WHERE PM_UID = 'XCC'");
        c.widths = Widths();
        c.version = std::to_string(Scalar("SELECT R_VERSION FROM QVREPOSITORY")) + "." +
                    std::to_string(Scalar("SELECT R_MINORVERSION FROM QVREPOSITORY"));
        return c;
    }
    // Writes texts of the schema's full size into the columns that versions widened, and
    // takes the rows away again.
    std::string Widths()
    {
        std::string out;
        // The outer transaction covers the probe user and all trial writes, and it is always
        // rolled back, so taking a Catalog leaves the data as it was.
        m_db.BeginTransaction();
        auto tryWrite = [&](const char* label, const std::string& sql, std::vector<_variant_t> params) {
            // A nested transaction confines a refused write. PostgreSQL rejects every further
            // statement of a transaction after an error until it is rolled back to a savepoint, so
            // without this the first "-" would turn all later probes into "-" as well.
            CTransaction savepoint(&m_db);
            const bool ok = m_db.ExecuteNoRecords(sql, params, nullptr) && savepoint.Commit();
            out += std::string(label) + (ok ? "+" : "-");
        };
        EXPECT_TRUE(m_db.ExecuteNoRecords("INSERT INTO QVUSER (U_LASTNAME, U_FIRSTNAME, U_USERNAME, U_PASSWORD, "
                                          "U_GUID) VALUES ('l', 'f', 'probe', 'p', 'g')",
                                          nullptr));
        // The probe user was inserted last, so the highest id is taken to be its own; the writes
        // below need it.
        const long user = Scalar("SELECT max(U_UID) FROM QVUSER");
        // 128 characters do not fit the 40 that MakeOld leaves up to version 1.18, which gives
        // "password-" there and "password+" after the upgrade.
        tryWrite("password", "UPDATE QVUSER SET U_PASSWORD = ? WHERE U_UID = ?",
                 {_variant_t(std::string(128, 'p')), _variant_t(static_cast<int32_t>(user))});
        tryWrite("key", "INSERT INTO QVUSERPREF (UP_UUID, UP_KEY, UP_VALUE) VALUES (?, ?, 'v')",
                 {_variant_t(static_cast<int32_t>(user)), _variant_t(std::string(512, 'k'))});
        // Where the column is missing the probe is left out, so the result then holds neither
        // "token+" nor "token-".
        if (RepositoryTables::ColumnExists(m_db, RS::QVWEBSESSION, RS::WS_ACCESSTOKEN))
            tryWrite("token", "INSERT INTO QVWEBSESSION (WS_SESSIONID, WS_USERID, WS_CASEID, WS_LASTUPDATED, "
                              "WS_CASEDBCONN, WS_CASEFOLDER, WS_ACCESSTOKEN) VALUES "
                              "('{6F9619FF-8B86-D011-B42D-00C04FC964FF}', ?, 1, '2024-03-05 14:07:09', 'c', 'f', ?)",
                     {_variant_t(static_cast<int32_t>(user)), _variant_t(std::string(512, 't'))});
        // 4102444800 is above 2147483647, the largest signed 32-bit value, so a 32-bit column on
        // PostgreSQL refuses it.
        tryWrite("lease", "INSERT INTO QVCASEUSER (CU_CUID, CU_UUID, CU_DATE, CU_STATE) VALUES (1, ?, ?, 0)",
                 {_variant_t(static_cast<int32_t>(user)), _variant_t(int64_t{4102444800})});
        m_db.RollbackTransaction();
        // SQLite's integers hold any lease time: the column's declared type tells the versions apart.
        const ado::ResultSet read = m_db.GetConnection()->ExecuteWithParams("SELECT CU_DATE FROM QVCASEUSER WHERE 1 = 0", {});
        // The condition 1 = 0 returns no rows but still describes the column. The type follows the
        // lease label directly, which gives endings such as "lease-int" or "lease+bigint".
        out += read.columns.size() == 1 && read.columns[0].type == ado::adBigInt ? "bigint" : "int";
        return out;
    }
    void Narrow(int table, int field, int size)
    {
        std::string error;
        ASSERT_TRUE(RepositoryTables::SetTextColumnSize(m_db, table, field, &error, size)) << error;
    }
    void DropColumn(int table, int field)
    {
        Exec("ALTER TABLE " + m_db.GetTableName(table) + " DROP COLUMN " + m_db.GetFieldName(table, field));
    }
    // Takes the new repository back to what a repository of the version held: the tables,
    // columns, keys and rows that later versions added are removed.
    void MakeOld(int major, int minor)
    {
        // Every 0.x version counts as 0, below all the limits that follow; 0.5 must not be read as
        // 1.5.
        const int m = major != 0 ? minor : 0;
        // Undoes the step to 1.29: the session audit table goes and the lease time becomes a plain
        // integer column again.
        if (m < 29) {
            Exec("DROP TABLE QVWEBSESSIONAUDIT");
            SColumnDesc date;
            date.name = "CU_DATE";
            date.kind = CTypesCXDB::eColLong;
            std::string error;
            ASSERT_TRUE(m_db.GetDialect().TableKeys().AlterColumn(m_db, "QVCASEUSER", date, error)) << error;
        }
        if (m <= 27)
            Exec("DELETE FROM QVPERMISSION WHERE PM_UID = 'XCC'");
        if (m <= 18) {
            Narrow(RS::QVUSER, RS::U_PASSWORD, 40);
            Narrow(RS::QVUSERPREF, RS::UP_KEY, 255);
        }
        if (m < 20)
            for (const char* t : {"QVAUDITADMIN", "QVEVENTCATEGORY", "QVDETAILAUDIT", "QVAUDITSESSION", "QVAUDITTVR"})
                Exec(std::string("DROP TABLE ") + t);
        // Below 1.8 the web session tables do not exist at all, so the column changes in the other
        // branch apply only to versions that keep QVWEBSESSION.
        if (m < 8) {
            Exec("DROP TABLE QVWEBSESSIONREPORT");
            Exec("DROP TABLE QVWEBSESSION");
            Exec("DELETE FROM QVCLIENT");
        } else {
            if (m < 29)
                DropColumn(RS::QVWEBSESSION, RS::WS_AUDITID);
            if (m <= 17)
                DropColumn(RS::QVWEBSESSION, RS::WS_WINDOWSUSERNAME);
            // For 1.10 the token column stays, cut to 255. For 1.9 it is narrowed here too and
            // then dropped by the next condition, which makes the narrowing harmless there.
            if (m < 11)
                Narrow(RS::QVWEBSESSION, RS::WS_ACCESSTOKEN, 255);
            if (m <= 9)
                for (int f : {RS::WS_CLIENTMACHINE, RS::WS_FLAGS, RS::WS_CLIENTAPPLICATION, RS::WS_ACCESSTOKEN})
                    DropColumn(RS::QVWEBSESSION, f);
        }
        // The update has no condition and so sets every row of QVREPOSITORY. A test that wants a
        // second row with a version of its own must insert it after this call.
        Exec("UPDATE QVREPOSITORY SET R_VERSION = " + std::to_string(major) +
             ", R_MINORVERSION = " + std::to_string(minor));
    }
    // The administration program's road: primary-client rules and a call-back that upgrades.
    bool RunUpgrade(int& major, int& minor, std::shared_ptr<IDatabaseUpgradeCallBack>* out = nullptr)
    {
        std::shared_ptr<IDatabaseUpgradeCallBack> callback = std::make_shared<CRepositoryDBUpgradeCallBack_NoUI>(
            std::make_shared<CRepositoryDBUpgradeRulesForPrimaryClients>("host"));
        // Upgrade works on the caller's major and minor: after success they hold the version
        // reached, while the failure test finds the minor number unchanged.
        const bool ok = m_db.Upgrade(major, minor, callback);
        // The call-back is handed out after a failure too, since the tests read its message text
        // to learn why the upgrade ended.
        if (out)
            *out = callback;
        return ok;
    }

};

TEST_P(RepositoryUpgrade, EveryOldVersionReachesTheCatalogOfANewRepository)
{
    const SCatalog fresh = Catalog();
    // Fixed counts guard the comparison itself: if Catalog read too little, a fresh and an
    // upgraded repository could agree on almost nothing. They must be raised along with the
    // schema.
    ASSERT_EQ(25u, fresh.tables.size());
    ASSERT_EQ(18u, fresh.keys.size());
    ASSERT_EQ("1.29", fresh.version);
    // The versions lie on both sides of the limits in MakeOld: 1.9 and 1.10 around the token
    // column, 1.17 and 1.18 around the Windows user name, 1.27 and 1.28 around the XCC permission.
    struct {
        int major, minor;
    } versions[] = {{0, 5}, {1, 7}, {1, 9}, {1, 10}, {1, 17}, {1, 18}, {1, 20}, {1, 27}, {1, 28}};
    for (const auto& v : versions) {
        SCOPED_TRACE(std::to_string(v.major) + "." + std::to_string(v.minor));
        // Every round starts from a newly created repository, because MakeOld drops tables and
        // columns that must still be there.
        CreateRepository(m_db, "Old");
        MakeOld(v.major, v.minor);
        const SCatalog old = Catalog();
        // Proves that MakeOld took something away; otherwise an upgrade that did nothing could
        // pass.
        ASSERT_NE(fresh, old);
        const int m = v.major ? v.minor : 0;
        EXPECT_EQ(m <= 18, old.widths.find("password-") != std::string::npos) << old.widths;
        // Only 1.10 has a token column that is too narrow: 1.9 and older lack the column, and 1.17
        // and later have the full size.
        EXPECT_EQ(m == 10, old.widths.find("token-") != std::string::npos) << old.widths;
        // Each listed version is below 1.29, so the column is still an integer in every round;
        // PostgreSQL refuses the large value and SQLite takes it.
        EXPECT_NE(std::string::npos, old.widths.find(IsPg() ? "lease-int" : "lease+int")) << old.widths;
        int major = v.major, minor = v.minor;
        std::shared_ptr<IDatabaseUpgradeCallBack> callback;
        ASSERT_TRUE(RunUpgrade(major, minor, &callback)) << callback->GetMessageText();
        EXPECT_EQ(1, major);
        EXPECT_EQ(29, minor);
        EXPECT_EQ(fresh, Catalog());
        // The backup was made before the change, in the backup folder.
        EXPECT_TRUE(std::filesystem::exists(BackupFolder() + "/" + callback->GetBackupFile()))
            << callback->GetBackupFile();
    }
}

TEST_P(RepositoryUpgrade, FailuresLeaveTheOldVersion)
{
    MakeOld(1, 28);
    // A second repository row fails the finalization; the step before it is undone with it.
    Exec("INSERT INTO QVREPOSITORY (R_NAME, R_VERSION, R_MINORVERSION) VALUES ('two', 1, 28)");
    int major = 1, minor = 28;
    std::shared_ptr<IDatabaseUpgradeCallBack> callback;
    EXPECT_FALSE(RunUpgrade(major, minor, &callback));
    EXPECT_EQ(28, minor);
    EXPECT_EQ("A failure occurred while attempting to finalize the repository database upgrade.",
              callback->GetMessageText());
    EXPECT_FALSE(RepositoryTables::TableExists(m_db, RS::QVWEBSESSIONAUDIT));
    // Both rows must still say 28, so the failed finalization left no version number behind in
    // either of them.
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVREPOSITORY WHERE R_MINORVERSION = 28"));

    // A backup that fails without a call-back to ask ends the upgrade before any change.
    Exec("DELETE FROM QVREPOSITORY WHERE R_NAME = 'two'");
    CRepositoryDB unnamed; // no connection parameters, so no catalog to back up
    std::string error;
    // The upgrader gets the unnamed database, so this part fails at the backup without touching
    // m_db.
    CRepositoryUpgrader upgrader(nullptr, &unnamed, nullptr);
    EXPECT_FALSE(upgrader.Upgrade(1, 28, &error));
    EXPECT_EQ("Failed to create backup during the upgrade process. Unable to acquire the proper database catalog. ",
              error);
    EXPECT_EQ(1, LinesWith("Unable to acquire the proper database catalog. (1)", CXLOG_ERROR));
}

TEST_P(RepositoryUpgrade, PermissionStepSucceedsWhenItsActionsFail)
{
    MakeOld(1, 27);
    Exec("DROP TABLE QVROLEPERMISSION"); // every grant fails
    CRepositoryUpgrader upgrader(nullptr, &m_db, nullptr);
    // The step is called directly, so the test supplies the transaction. That Commit succeeds
    // shows that the failed grants did not leave the transaction unusable.
    CTransaction transaction(&m_db);
    EXPECT_TRUE(upgrader.UpgradeFrom4Dot70To5Dot0(1, 27));
    EXPECT_TRUE(transaction.Commit());
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVPERMISSION WHERE PM_UID = 'XCC'"));
}

TEST_P(RepositoryUpgrade, CaseManagersOwnRolesGetTheCustomCategories)
{
    // The engines write boolean values differently, so the dialect supplies the literal for
    // BE_BILLABLE.
    const std::string no = m_db.GetDialect().BoolLiteral(false);
    Exec("INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, BE_COUNTRY, "
         "BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('F', 'a', 's', 'c', 'p', 'AU', 'F', 'F', " + no +
         ", 'q')");
    Exec("INSERT INTO QVUSER (U_LASTNAME, U_FIRSTNAME, U_USERNAME, U_PASSWORD, U_GUID) VALUES ('l', 'f', 'u', 'p', "
         "'g')");
    Exec("INSERT INTO QVROLE (RL_NAME, RL_TYPE, RL_STATE) VALUES ('own', 0, 0)"); // id 7
    Exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) VALUES (1, 1, 1)");
    // User 1 now holds both role 1 and the added role 7 in the same business entity, the
    // combination the permission step looks at.
    Exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) VALUES (1, 1, 7)");
    MakeOld(1, 27);
    int major = 1, minor = 27;
    ASSERT_TRUE(RunUpgrade(major, minor));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVROLEPERMISSION WHERE RP_PMUID = 'XCC' AND RP_RLUID = 7 AND "
                        "RP_STATE = 3"));
    // The total of one shows that role 1, held by the same user, gets no grant.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVROLEPERMISSION WHERE RP_PMUID = 'XCC'"));
}

TEST_P(RepositoryUpgrade, CallBacksWithoutUserInterface)
{
    // Remote servers upgrade an older minor version silently.
    MakeOld(1, 28);
    std::shared_ptr<IDatabaseUpgradeCallBack> remote = std::make_shared<CRepositoryDBUpgradeCallBack_NoUI>(
        std::make_shared<CRepositoryDBUpgradeRulesForRemoteServers>());
    int major = 1, minor = 28;
    EXPECT_TRUE(m_db.Upgrade(major, minor, remote));
    EXPECT_EQ(29, minor);
    EXPECT_EQ("", remote->GetBackupFile()); // these rules do not back up

    CRepositoryDBUpgradeCallBack_NoUI noUI(std::make_shared<CRepositoryDBUpgradeRulesForPrimaryClients>(nullptr));
    _IVersionUpgrade::CUpgradableResource notADatabase;
    EXPECT_FALSE(noUI.Process(&notADatabase, 1, 20, 1, 29, "", 0, 1));
    EXPECT_EQ("The specified resource is not a valid database and cannot be upgraded.", noUI.GetMessageText());
    // The resource is at 2.0 and the target is 1.29: a newer major version ends with a message
    // instead of an upgrade.
    EXPECT_FALSE(noUI.Process(&m_db, 2, 0, 1, 29, "", 0, 1)); // refused
    EXPECT_NE(std::string::npos, noUI.GetMessageText().find("new version of the product"));
}

} // namespace

// Supplies the engines for the TEST_P cases above, which GoogleTest does not run without an
// instantiation.
TAVREL_ENGINE_SUITE(RepositoryUpgrade);
