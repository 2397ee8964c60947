// The repository's foreign keys on every engine: names, a second run, and what they keep.
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "repositorydb/schema/RepositoryForeignKeys.h"
#include "repositorydb/schema/RepositorySchema.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

#include <algorithm>
#include <set>

using repotest::RepositoryTest;
namespace RS = RepositorySchema;

namespace {
// Checks the foreign keys that tie the repository tables together, by reading their names back
// from the engine and by inserting and deleting rows against them. The class adds only a name
// reader to the fixture, and the tests share the fixture's connection m_db. Literal ids such as 1
// rely on the first inserts into fresh tables, so the order of the statements matters. One test
// compares names before and after the Ensure calls, one follows cascades and refusals, and one
// mixes the written forms of a GUID.
class RepositoryKeys : public RepositoryTest {
protected:
    // Asks the dialect for the key names of each table in the schema and gathers them in one set,
    // so the order in which tables or keys are reported has no effect on a comparison.
    std::set<std::string> KeyNames()
    {
        std::set<std::string> names;
        for (const auto& [id, table] : RS::Get().Tables())
            for (std::string name : m_db.GetDialect().TableKeys().ForeignKeyNames(m_db, table->pszName)) {
                // Names are folded to upper case because the expected list is upper case and an
                // engine may report another case.
                std::transform(name.begin(), name.end(), name.begin(), ::toupper);
                names.insert(name);
            }
        return names;
    }
};
} // namespace

TEST_P(RepositoryKeys, AllEighteenWithTheirNamesAndASecondRunChangesNothing)
{
    const std::set<std::string> expected = {
        "FK_QVBUSINESSENTITYUSER_QVBUSINESSENTITY", "FK_QVBUSINESSENTITYUSER_QVUSER",
        "FK_QVBUSINESSUSERROLE_QVBUSINESSENTITY",   "FK_QVBUSINESSUSERROLE_QVUSER",
        "FK_QVBUSINESSUSERROLE_QVROLE",             "FK_QVCASE_QVBUSINESSENTITY",
        "FK_QVQUARRELCASE_QVQUARREL",               "FK_QVQUARRELCASE_QVCASE",
        "FK_QVQUARRELUSER_QVQUARREL",               "FK_QVQUARRELUSER_QVUSER",
        "FK_QVQUARRELUSERROLE_QVQUARREL",           "FK_QVQUARRELUSERROLE_QVUSER",
        "FK_QVQUARRELUSERROLE_QVROLE",              "FK_QVROLEPERMISSION_QVROLE",
        "FK_QVUSERPREF_QVUSER",                     "FK_QVWEBSESSION_QVUSER_ON_WS_USERID",
        "FK_QVWEBSESSIONREPORT_QVWEBSESSION_ON_WSR_SESSIONID", "FK_QVAUDITADMIN_QVEVENTCATEGORY",
    };
    // Compared before any Ensure call of this test, so the keys must already have come with the
    // fixture's repository.
    EXPECT_EQ(expected, KeyNames());
    // Each Ensure call must return true although its keys are there already: finding nothing to
    // add counts as success. The second comparison of names then shows that nothing was added,
    // dropped or renamed.
    EXPECT_TRUE(RepositoryForeignKeys::EnsureRepositoryForeignKeys(&m_db));
    EXPECT_TRUE(RepositoryForeignKeys::EnsureVersion2ForeignKeys(&m_db, 7));
    EXPECT_TRUE(RepositoryForeignKeys::EnsureVersion4ForeignKeys(&m_db, 19));
    EXPECT_TRUE(RepositoryForeignKeys::EnsureVersion2ForeignKeys(&m_db, 8)); // nothing to add
    EXPECT_EQ(expected, KeyNames());

    // This list is built in memory without a database, and it holds 16 keys against the 18 names
    // found above. A key added to the schema may therefore change one number and not the other.
    CXDBForeignKey::CForeignKeyMgr shortNames;
    RepositoryForeignKeys::BuildShortNameForeignKeys(shortNames);
    EXPECT_EQ(16u, shortNames.Keys().size());
}

TEST_P(RepositoryKeys, DeletesCascadeFromUsersAndRefuseReferencedParents)
{
    // Engines differ in how they write a boolean, so the literal comes from the dialect and is
    // spliced into the SQL text.
    const std::string no = m_db.GetDialect().BoolLiteral(false);
    // Parents go in before children. Business, user, case and group each become id 1 in their
    // table, and the rows below refer to them by that number.
    Exec("INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, BE_COUNTRY, "
         "BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('F', 'a', 's', 'c', 'p', 'AU', 'F', 'F', " + no +
         ", 'q')");
    Exec("INSERT INTO QVUSER (U_LASTNAME, U_FIRSTNAME, U_USERNAME, U_PASSWORD, U_GUID) VALUES ('l', 'f', 'u', 'p', "
         "'g')");
    Exec("INSERT INTO QVCASE (C_BEUID, C_NUMBER, C_NAME, C_COUNTRY, C_STATE, C_RUID) VALUES (1, 'n', 'c', 'AU', 0, "
         "0)");
    Exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES ('g', 0)");
    // The order of this list counts: the session must exist before the report that names it. Role
    // 2 is not inserted here; it comes with the new repository.
    for (const char* sql : {
             "INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) VALUES (1, 1)",
             "INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) VALUES (1, 1, 2)",
             "INSERT INTO QVQUARRELUSER (QU_QUID, QU_UUID) VALUES (1, 1)",
             "INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) VALUES (1, 1, 2)",
             "INSERT INTO QVUSERPREF (UP_UUID, UP_KEY, UP_VALUE) VALUES (1, 'k', 'v')",
             "INSERT INTO QVWEBSESSION (WS_SESSIONID, WS_USERID, WS_CASEID, WS_LASTUPDATED, WS_CASEDBCONN, "
             "WS_CASEFOLDER) VALUES ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 1, 1, '2024-03-05 14:07:09', 'c', 'f')",
             "INSERT INTO QVWEBSESSIONREPORT (WSR_SESSIONID, WSR_REPORTGUID, WSR_REPORTTYPE) VALUES "
             "('6F9619FF-8B86-D011-B42D-00C04FC964FF', 'r', 1)",
         })
        Exec(sql);
    // A report of a session that does not exist is refused.
    EXPECT_FALSE(m_db.ExecuteNoRecords("INSERT INTO QVWEBSESSIONREPORT (WSR_SESSIONID, WSR_REPORTGUID, "
                                       "WSR_REPORTTYPE) VALUES ('00000000-0000-0000-0000-000000000001', 'r', 1)",
                                       nullptr));
    EXPECT_FALSE(m_db.ExecuteNoRecords("DELETE FROM QVBUSINESSENTITY", nullptr)); // it still has a case
    EXPECT_FALSE(m_db.ExecuteNoRecords("DELETE FROM QVROLE WHERE RL_UID = 1", nullptr)); // granted "AOM"
    // Only the user is deleted, yet all seven tables below must end up empty. The report has no
    // key to the user, so it goes in two steps: the user takes the session, and the session takes
    // its report.
    Exec("DELETE FROM QVUSER");
    for (const char* table : {"QVBUSINESSENTITYUSER", "QVBUSINESSUSERROLE", "QVQUARRELUSER", "QVQUARRELUSERROLE",
                              "QVUSERPREF", "QVWEBSESSION", "QVWEBSESSIONREPORT"})
        EXPECT_EQ(0, Scalar(std::string("SELECT count(*) FROM ") + table)) << table;
    // The case survives because its key leads to the business and not to a user.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVCASE"));
}

// A GUID is the same value with or without braces and in either case: in lookups, in the
// unique index on WS_SESSIONID and in the key from the session reports.
TEST_P(RepositoryKeys, GuidsMatchWhateverTheirForm)
{
    // Sessions carry a key to the user, so user 1 must exist first. They also name case 1, which
    // is never inserted: no key leads from sessions to cases.
    Exec("INSERT INTO QVUSER (U_LASTNAME, U_FIRSTNAME, U_USERNAME, U_PASSWORD, U_GUID) VALUES ('l', 'f', 'u', 'p', "
         "'g')");
    const char* braced = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    const char* bare = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
    const char* other = "{00000000-0000-0000-0000-000000000002}";
    // The id is bound as a parameter, so the text reaches the engine in exactly the form under
    // test. The result tells whether the row was accepted, which lets a refusal be an expected
    // outcome.
    auto session = [&](const char* id) {
        return m_db.ExecuteNoRecords("INSERT INTO QVWEBSESSION (WS_SESSIONID, WS_USERID, WS_CASEID, WS_LASTUPDATED, "
                                     "WS_CASEDBCONN, WS_CASEFOLDER) VALUES (?, 1, 1, '2024-03-05 14:07:09', 'c', 'f')",
                                     {_variant_t(id)}, nullptr);
    };
    auto report = [&](const char* id) {
        return m_db.ExecuteNoRecords("INSERT INTO QVWEBSESSIONREPORT (WSR_SESSIONID, WSR_REPORTGUID, WSR_REPORTTYPE) "
                                     "VALUES (?, 'r', 1)",
                                     {_variant_t(id)}, nullptr);
    };
    // A null or empty result becomes -1, so it cannot pass for a count of 0.
    auto count = [&](const char* sql, const char* id) {
        _variant_t v;
        EXPECT_TRUE(m_db.ExecuteScalar(sql, {_variant_t(id)}, v));
        return v.IsNullOrEmpty() ? -1 : v.ToInt64();
    };
    ASSERT_TRUE(session(bare));
    ASSERT_TRUE(session(other));
    EXPECT_FALSE(session(braced)); // the unique index knows it in the other form
    for (const char* id : {braced, bare, "6F9619FF-8B86-D011-B42D-00C04FC964FF"})
        EXPECT_EQ(1, count("SELECT count(*) FROM QVWEBSESSION WHERE WS_SESSIONID = ?", id)) << id;
    EXPECT_TRUE(report(braced)); // the session was written bare
    EXPECT_TRUE(report("{00000000-0000-0000-0000-000000000002}"));
    // No session ends in 3, so accepting other forms of a GUID must not weaken the key itself.
    EXPECT_FALSE(report("{00000000-0000-0000-0000-000000000003}"));
    EXPECT_EQ(1, count("SELECT count(*) FROM QVWEBSESSIONREPORT WHERE WSR_SESSIONID = ?", bare));
    // Here two stored values are compared with each other: the session was written bare and its
    // report braced, and the join must still pair them.
    EXPECT_EQ(1, count("SELECT count(*) FROM QVWEBSESSIONREPORT r JOIN QVWEBSESSION s ON s.WS_SESSIONID = "
                       "r.WSR_SESSIONID WHERE s.WS_SESSIONID = ?",
                       braced));
    // Reads give the braced upper-case form on every engine.
    _variant_t read;
    ASSERT_TRUE(m_db.ExecuteScalar("SELECT WSR_SESSIONID FROM QVWEBSESSIONREPORT WHERE WSR_SESSIONID = ?",
                                   {_variant_t(bare)}, read));
    EXPECT_EQ(braced, read.ToString());
    // The key's cascade finds the report written in the other form.
    Exec("DELETE FROM QVWEBSESSION WHERE WS_USERID = 1 AND WS_SESSIONID <> '" + std::string(other) + "'");
    // The deleted session was written bare and its report braced. The one report left belongs to
    // the session that the DELETE spared.
    EXPECT_EQ(0, count("SELECT count(*) FROM QVWEBSESSIONREPORT WHERE WSR_SESSIONID = ?", bare));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVWEBSESSIONREPORT"));
}

// A TEST_P body runs only for the parameters that an instantiation supplies, so the suite has to
// be named here for its tests to run on the engines.
TAVREL_ENGINE_SUITE(RepositoryKeys);
