// The query sets of the repository tables on every engine.
#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "foundation/settings/LPassword.h"
#include "repositorydb/schema/RepCaseQuerySets.h"
#include "repositorydb/schema/RepCaseUserQuerySets.h"
#include "repositorydb/schema/RepClientQuerySets.h"
#include "repositorydb/schema/RepQuarrelQuerySets.h"
#include "repositorydb/schema/RepRoleQuerySets.h"
#include "repositorydb/schema/RepUserQuerySets.h"
#include "repositorydb/schema/RepositoryQuerySets.h"
#include "repositorydb/schema/RepositorySchema.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

#include <sys/stat.h>

#include <filesystem>

using repotest::RepositoryTest;

namespace {

// Drives the query sets against real tables and checks each result twice where it can: through the
// set's members and through plain SQL on the same connection. The helpers add a business, cases
// and users, and the tests then refer to these by the ids the identity columns hand out, 1 for the
// first row of a fresh table. A business must therefore be added before its cases. Some tests open
// a second repository or a second connection to exercise copying and row locks. The last ones look
// at repository identifiers and at the file modes of the embedded server.
class RepositoryQuerySets : public RepositoryTest {
protected:
    // Needs the business row to exist, since QVCASE has a foreign key to it. ASSERT_TRUE leaves
    // only this helper on failure; the calling test carries on, with the failure recorded.
    void AddCase(const char* name, int business = 1)
    {
        CRepCaseQuerySet set(&m_db);
        set.m_nBusinessEntityId = business;
        set.m_strNumber = "N-1";
        set.m_strName = name;
        set.m_strCountry = "AU";
        set.m_estStart = COleDateTime(2023, 2, 3, 4, 5, 6);
        ASSERT_TRUE(set.AddNew());
    }
    // The first call in a test yields business 1, which is the default that AddCase uses.
    void AddBusiness()
    {
        Exec("INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, BE_COUNTRY, "
             "BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('Firm', 'a', 's', 'c', 'p', 'AU', 'Firm', "
             "'F', " + m_db.GetDialect().BoolLiteral(false) + ", 'q')");
    }
    // The password is stored in LPassword's encoded form, the same form ClearPassword decodes, so
    // tests can compare clear texts.
    void AddUser(const char* userName, const char* clearPassword)
    {
        CRepUserQuerySet set(&m_db);
        set.m_strLastName = "Last";
        set.m_strFirstName = "First";
        set.m_strUserName = userName;
        set.m_strGuid = "g";
        QVFC::LPassword password;
        password.SetClearText(clearPassword);
        set.m_strPassword = password.GetEncoded().c_str();
        ASSERT_TRUE(set.AddNew());
    }
    // Opens a new set for each call, so the value comes from the table and not from members loaded
    // earlier.
    std::string ClearPassword(int userId)
    {
        CRepUserQuerySetById set(&m_db, userId);
        EXPECT_TRUE(set.Open() && set.MoveFirst());
        QVFC::LPassword password;
        password.SetEncoded(set.GetPassword().GetString());
        return password.GetClearText().c_str();
    }
};

TEST_P(RepositoryQuerySets, MovesLoadMembersAndAddNewReadsTheIdentity)
{
    // A new repository draws its identifier; the identity goes on from there.
    const long first = Scalar("SELECT R_UID FROM QVREPOSITORY");
    // The start value differs from one repository to the next, so the test compares with first + 1
    // and not with a fixed number.
    EXPECT_GT(first, 0);
    CRepositoryTblQuerySet repository(&m_db);
    repository.m_strName = "Second";
    repository.m_nVersion = 1;
    ASSERT_FALSE(repository.IsOpen());
    ASSERT_TRUE(repository.AddNew()); // opens the set first
    EXPECT_EQ(first + 1, repository.m_nId);
    EXPECT_EQ(first + 1, Scalar("SELECT R_UID FROM QVREPOSITORY WHERE R_NAME = 'Second'"));

    CRepRoleQuerySet roles(&m_db);
    // Without this sort the engine may return rows in any order, and the checks on the first row,
    // the last row and the row positions would mean nothing.
    CSortInfo byId(RepositorySchema::QVROLE, RepositorySchema::RL_UID, true);
    roles.AddModifier(&byId);
    ASSERT_TRUE(roles.Open());
    ASSERT_TRUE(roles.MoveFirst());
    EXPECT_EQ(1, roles.m_nId);
    EXPECT_EQ("Case Manager", roles.m_strName.str());
    ASSERT_TRUE(roles.MoveLast());
    EXPECT_EQ("External User", roles.m_strName.str());
    EXPECT_EQ(1, roles.m_nState);
    // A move that finds no row leaves the members as they were.
    EXPECT_FALSE(roles.MoveNext());
    EXPECT_EQ("External User", roles.m_strName.str());
    // The current row again: true without touching the record set.
    roles.m_strName = "changed here";
    // Positions count from 0, so 5 is the last of the six roles, where the failed MoveNext left
    // the set. The altered name shows whether a reload took place: had the row been read again, it
    // would say "External User".
    EXPECT_TRUE(roles.MoveTo(5));
    EXPECT_EQ("changed here", roles.m_strName.str());
    // A move to another row does load the members, which overwrites the altered name.
    EXPECT_TRUE(roles.MoveTo(0));
    EXPECT_EQ("Case Manager", roles.m_strName.str());
    EXPECT_TRUE(roles.FindString(RepositorySchema::RL_NAME, RepositorySchema::QVROLE, "Reader User", false));
    EXPECT_EQ(5, roles.m_nId);

    CRepRoleQuerySetByState byState(&m_db);
    // Role 6 is the one whose m_nState was read as 1 above, and the set must find it and no other.
    ASSERT_TRUE(byState.Open() && byState.MoveFirst());
    EXPECT_EQ(6, byState.m_nId);
    EXPECT_EQ(1u, byState.GetCount());
}

TEST_P(RepositoryQuerySets, UpdateOfTheRepositoryRowChangesOnlyWhatChanged)
{
    CRepositoryTblQuerySet set(&m_db);
    ASSERT_TRUE(set.Open() && set.MoveFirst());
    set.m_nVersion = 1;
    set.m_nMinorVersion = 30;
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(30, Scalar("SELECT R_MINORVERSION FROM QVREPOSITORY"));
    // The name was loaded but not changed, and so has to survive the update.
    EXPECT_EQ("<uninitialised repository>", Text("SELECT R_NAME FROM QVREPOSITORY"));
    // Columns that were null must stay null: loading them into members and saving must not turn
    // them into 0 or an empty text.
    EXPECT_EQ("<null>", Text("SELECT R_BEUID FROM QVREPOSITORY"));
    EXPECT_EQ("<null>", Text("SELECT R_QVC_UID FROM QVREPOSITORY"));
}

TEST_P(RepositoryQuerySets, CaseSetsWriteInOrderAndCopyWithOrWithoutIds)
{
    AddBusiness();
    AddCase("First");
    AddCase("Second");
    // Leaves a gap on purpose. The next case gets id 3 and not 1, so a copy that renumbered its
    // rows would show.
    Exec("DELETE FROM QVCASE WHERE C_NAME = 'First'"); // ids 2 stays, 1 is free
    AddCase("Third");
    {
        CRepCaseQuerySetById byId(&m_db, 3);
        ASSERT_TRUE(byId.Open() && byId.MoveFirst());
        EXPECT_EQ("Third", byId.m_strName.str());
        EXPECT_EQ(2023, byId.m_estStart.GetYear());
        // No end date was ever set, and the null must come back as a date that is not valid.
        EXPECT_NE(COleDateTime::valid, byId.m_estEnd.GetStatus());
        // A name too long for its column stops the writes at that column: the save fails.
        byId.m_strName = CString(std::string(101, 'x').c_str());
        byId.m_nState = 9;
        EXPECT_FALSE(byId.Update());
        // The state is written after the name, so stopping at the name leaves it at 0, although
        // the member already holds 9.
        EXPECT_EQ(0, Scalar("SELECT C_STATE FROM QVCASE WHERE C_UID = 3"));
    }

    // The second repository needs a business 1 of its own, because the copied cases keep their
    // business id and the foreign key holds there too.
    auto copy = OpenOther(true);
    ASSERT_TRUE(copy->ExecuteNoRecords(
        "INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, BE_COUNTRY, "
        "BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('Firm', 'a', 's', 'c', 'p', 'AU', 'Firm', 'F', " +
            copy->GetDialect().BoolLiteral(false) + ", 'q')",
        nullptr));
    {
        CRepCaseQuerySet none(copy.get());
        EXPECT_EQ(0, none.CopyToDatabase(&m_db, true)); // an empty set writes nothing
    }
    Exec("INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, BE_COUNTRY, "
         "BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('x', 'a', 's', 'c', 'p', 'AU', 'x', 'F', " +
         m_db.GetDialect().BoolLiteral(false) + ", 'q')");
    {
        CRepCaseQuerySet source(&m_db);
        EXPECT_EQ(2, source.CopyToDatabase(copy.get(), true));
    }
    EXPECT_EQ(2, Scalar(*copy, "SELECT count(*) FROM QVCASE"));
    // The row count alone would also fit renumbered rows; this pins the id to its name.
    EXPECT_EQ(1, Scalar(*copy, "SELECT count(*) FROM QVCASE WHERE C_UID = 3 AND C_NAME = 'Third'"));
    // The identity goes on past the copied ids.
    {
        CRepCaseQuerySet next(copy.get());
        next.m_nBusinessEntityId = 1;
        next.m_strName = "after";
        next.m_strCountry = "AU";
        ASSERT_TRUE(next.AddNew());
        // The copy wrote ids 2 and 3 explicitly. An identity that had not been moved on would hand
        // out an id from before them or one already taken.
        EXPECT_EQ(4, next.m_nId);
    }
    // Kept ids again: the rows present are updated in place and counted.
    Exec("UPDATE QVCASE SET C_COMMENT = 'edited' WHERE C_UID = 2");
    {
        CRepCaseQuerySet source(&m_db);
        // Returns 2 although no row is added: the total stays at 3, the two copied cases and the
        // one called "after".
        EXPECT_EQ(2, source.CopyToDatabase(copy.get(), true));
    }
    EXPECT_EQ(3, Scalar(*copy, "SELECT count(*) FROM QVCASE"));
    EXPECT_EQ(1, Scalar(*copy, "SELECT count(*) FROM QVCASE WHERE C_UID = 2 AND C_COMMENT = 'edited'"));
    // New ids: every row is added.
    {
        CRepCaseQuerySet source(&m_db);
        // With false the target hands out the ids: the two cases become 5 and 6 beside 2, 3 and 4.
        // That gives five rows and a largest id of 6.
        EXPECT_EQ(2, source.CopyToDatabase(copy.get(), false));
    }
    EXPECT_EQ(5, Scalar(*copy, "SELECT count(*) FROM QVCASE"));
    EXPECT_EQ(6, Scalar(*copy, "SELECT max(C_UID) FROM QVCASE"));
}

TEST_P(RepositoryQuerySets, CopyFailuresRaiseTheTableText)
{
    auto bare = OpenOther(false); // no tables
    CRepUserQuerySet source(&m_db);
    // Gives the source a row, since a set with nothing to copy writes nothing and need not fail.
    AddUser("u", "pw");
    try {
        source.CopyToDatabase(bare.get(), true);
        // FAIL records the failure and leaves the test, so a copy that returns normally cannot
        // slip through.
        FAIL() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ("Failure to open user table in destination database.", e.Text());
        EXPECT_EQ(3, e.Kind());
    }
    // The other direction: now the source lacks the table, and the text must name the source and
    // the client table.
    CRepClientQuerySet fromBare(bare.get());
    try {
        fromBare.CopyToDatabase(&m_db, false);
        FAIL() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ("Failure to query client table in source database.", e.Text());
    }
}

TEST_P(RepositoryQuerySets, PessimisticCaseSetHoldsItsRowUntilCommit)
{
    AddBusiness();
    AddCase("Held");
    // A second connection is needed because a transaction does not block its own statements.
    ado::Connection other;
    other.Open(m_db.GetConnParams()->BuildConnectionString());
    // Keeps the blocked UPDATE below from waiting long: it ends in an error while the row is still
    // held.
    other.PutCommandTimeout(1);
    {
        // The block ends the transaction and the set before the other connection tries again.
        CTransaction transaction(&m_db);
        CRepPessimisticCaseQuerySet held(&m_db, 1);
        ASSERT_TRUE(held.Open() && held.MoveFirst());
        EXPECT_EQ(0, held.GetState());
        ASSERT_TRUE(held.SetState(4));
        EXPECT_THROW(other.Execute("UPDATE QVCASE SET C_STATE = 7 WHERE C_UID = 1"), ado::ComError);
        ASSERT_TRUE(transaction.Commit());
    }
    other.Execute("UPDATE QVCASE SET C_STATE = C_STATE + 1 WHERE C_UID = 1");
    // The result proves both halves: 4 was committed by the holder and the later update made it 5.
    // Had the refused statement written its 7, the sum would differ.
    EXPECT_EQ(5, Scalar("SELECT C_STATE FROM QVCASE WHERE C_UID = 1"));
}

TEST_P(RepositoryQuerySets, GroupJoinSetsAreReadOnlyAndSelectImplicitGroups)
{
    AddBusiness();
    AddCase("C");
    AddUser("u", "pw");
    // Group 1 gets type 1 and group 2 gets type 0. Both are then linked to the case, so only the
    // type can tell them apart in the first query.
    for (auto [name, type] : {std::pair{"implicit", 1}, std::pair{"named", 0}}) {
        CRepQuarrelQuerySet group(&m_db);
        group.m_strName = name;
        group.m_nType = type;
        ASSERT_TRUE(group.AddNew());
    }
    Exec("INSERT INTO QVQUARRELCASE (QC_QUID, QC_CUID) VALUES (1, 1)");
    Exec("INSERT INTO QVQUARRELCASE (QC_QUID, QC_CUID) VALUES (2, 1)");
    Exec("INSERT INTO QVQUARRELUSER (QU_QUID, QU_UUID) VALUES (1, 1)");

    CRepQuarrelCaseQuerySetByCaseAndQuarrelType implicitGroups(&m_db, 1);
    ASSERT_TRUE(implicitGroups.Open() && implicitGroups.MoveFirst());
    EXPECT_EQ(1u, implicitGroups.GetCount());
    EXPECT_EQ("implicit", implicitGroups.m_strName.str());
    implicitGroups.m_strName = "renamed";
    // A set that reads from joined tables refuses both ways of saving, and the stored name must be
    // untouched by the changed member.
    EXPECT_FALSE(implicitGroups.Update());
    EXPECT_FALSE(implicitGroups.AddNew());
    EXPECT_EQ("implicit", Text("SELECT Q_NAME FROM QVQUARREL WHERE Q_UID = 1"));

    CRepQuarrelQuerySetByCaseTypeAndUser mine(&m_db, 1, 1);
    ASSERT_TRUE(mine.Open() && mine.MoveFirst());
    EXPECT_EQ(1, mine.m_nId);
    CRepQuarrelQuerySetByCaseTypeAndUser notMine(&m_db, 1, 2);
    // A query without rows still opens; it is MoveFirst that reports there is nothing to read.
    ASSERT_TRUE(notMine.Open());
    EXPECT_FALSE(notMine.MoveFirst());
}

TEST_P(RepositoryQuerySets, DefaultRoleQueriesByBusinessAndGroup)
{
    AddBusiness();
    AddCase("C");
    AddUser("u", "pw");
    Exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) VALUES (1, 1, 2)");
    // Six roles come with a new repository, so this one becomes id 7. It is of type 1, while the
    // business query below asks for type 0.
    Exec("INSERT INTO QVROLE (RL_NAME, RL_TYPE, RL_STATE) VALUES ('implicit', 1, 0)"); // id 7
    Exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) VALUES (1, 1, 7)");
    Exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES ('g', 1)");
    Exec("INSERT INTO QVQUARRELCASE (QC_QUID, QC_CUID) VALUES (1, 1)");
    Exec("INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) VALUES (1, 1, 4)");
    Exec("INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) VALUES (1, 1, 7)");

    CDefaultRoleQuerySetByCaseAndUser business(&m_db, 1, 1);
    // The whole text is compared, runs of spaces included, so any change in how the query is
    // composed shows up here.
    EXPECT_EQ("SELECT     QVROLE.RL_UID, QVROLE.RL_NAME, QVROLE.RL_TYPE, QVROLE.RL_STATE FROM       "
              "QVBUSINESSUSERROLE INNER JOIN QVROLE ON QVBUSINESSUSERROLE.BUR_RLUID = QVROLE.RL_UID INNER JOIN QVCASE "
              "ON QVBUSINESSUSERROLE.BUR_BEUID = QVCASE.C_BEUID WHERE     (QVCASE.C_UID = ?) AND "
              "(QVBUSINESSUSERROLE.BUR_UUID = ?) AND (QVROLE.RL_TYPE = 0)",
              business.GetSQLQuery().str());
    EXPECT_EQ(2u, business.GetSQLParameters().size()) << "the case and the user are bound";
    ASSERT_TRUE(business.Open() && business.MoveFirst());
    // The user holds roles 2 and 7 in this business; role 7 drops out because of its type.
    EXPECT_EQ(2, business.m_nId);
    EXPECT_EQ(1u, business.GetCount());

    CDefaultRoleQuerySetByCaseQuarrelAndUser group(&m_db, 1, 1, 1);
    ASSERT_TRUE(group.Open());
    // The group query has no condition on the type, so roles 4 and 7 both count. The variant below
    // adds RL_TYPE = 1 and keeps just 7.
    EXPECT_EQ(2u, group.GetCount());
    CDefaultRoleQuerySetByCaseQuarrelUserAndType implicitRole(&m_db, 1, 1, 1);
    const std::string sql = implicitRole.GetSQLQuery().str();
    // The type stands in the text as a literal while the ids are bound. That is why a set built
    // with other ids, further down, must give the very same text.
    EXPECT_EQ(group.GetSQLQuery().str() + " AND (QVROLE.RL_TYPE = 1)", sql);
    EXPECT_NE(std::string::npos, sql.find("FROM       QVROLE INNER JOIN QVQUARRELUSERROLE"));
    ASSERT_TRUE(implicitRole.Open() && implicitRole.MoveFirst());
    EXPECT_EQ(7, implicitRole.m_nId);
    EXPECT_EQ(1u, implicitRole.GetCount());
    CDefaultRoleQuerySetByCaseQuarrelUserAndType otherUser(&m_db, 1, 2, 1);
    EXPECT_EQ(sql, otherUser.GetSQLQuery().str()) << "one text for every case, user and group";
    ASSERT_TRUE(otherUser.Open());
    EXPECT_FALSE(otherUser.MoveFirst());
}

TEST_P(RepositoryQuerySets, PasswordsOffAndOnAgain)
{
    {
        // With an empty table both calls must log and return without an error.
        CRepUserQuerySet none(&m_db);
        none.DisableAllPasswords();
        EXPECT_EQ(1, LinesWith("No users for which to disable password", CXLOG_INFO));
        none.EnableAllPasswords();
        EXPECT_EQ(1, LinesWith("No users for which to enable password", CXLOG_INFO));
    }
    // These two lengths sit on either side of the limit: padding fills a password up to 20
    // characters, so 19 still has room for the marker and 20 has none.
    const std::string nineteen(19, 's'), twenty(20, 't');
    AddUser("short", "secret");
    AddUser("nineteen", nineteen.c_str());
    AddUser("twenty", twenty.c_str());
    const std::string before = Text("SELECT U_PASSWORD FROM QVUSER WHERE U_UID = 1");
    {
        CRepUserQuerySet all(&m_db);
        // Passwords without the marker must be left alone. Comparing the encoded column and not
        // the clear text shows that the row was not altered at all.
        all.EnableAllPasswords(); // never disabled: nothing changes
    }
    EXPECT_EQ(before, Text("SELECT U_PASSWORD FROM QVUSER WHERE U_UID = 1"));
    // Drops the lines logged so far, so the counts below cover the two disabling passes alone.
    m_sink->Clear();
    // Each pass uses a new set and so starts from what the previous one stored.
    for (int pass = 0; pass < 2; ++pass) {
        CRepUserQuerySet all(&m_db);
        all.DisableAllPasswords();
    }
    EXPECT_EQ(2, LinesWith("Password detail: 1", CXLOG_WARN));
    EXPECT_EQ(1, LinesWith("Password detail: 2", CXLOG_WARN)); // the second pass finds the marker
    const std::string padded = ClearPassword(1);
    EXPECT_EQ(20u, padded.size()); // padded once, though disabled twice
    // The clear text is kept at the front, followed by the marker \x01 at index 6 and 13 more
    // characters, 20 in all. Keeping the old text is what makes enabling possible.
    EXPECT_EQ(0u, padded.find("secret\x01"));
    EXPECT_EQ(nineteen + "\x01", ClearPassword(2));
    EXPECT_EQ(twenty, ClearPassword(3)); // too long to pad: stays usable
    {
        CRepUserQuerySetById nobody(&m_db, 99);
        // No user has id 99, so this must do nothing and leave the real work to the call for all
        // users.
        nobody.EnableAllPasswords();
        CRepUserQuerySet all(&m_db);
        all.EnableAllPasswords();
    }
    // The padding is gone again: of the 20 characters the first 6 are left.
    EXPECT_EQ("secret", ClearPassword(1));
    EXPECT_EQ(nineteen, ClearPassword(2));
    EXPECT_EQ(twenty, ClearPassword(3));
}

// A text longer than its column refuses the user row, added or changed: nothing of it is
// stored, and the next row goes in whole.
TEST_P(RepositoryQuerySets, AUserWithARefusedTextIsNotStored)
{
    CRepUserQuerySet set(&m_db);
    set.m_strLastName = "Last";
    set.m_strFirstName = "First";
    set.m_strUserName = "refused";
    set.m_strGuid = "g1";
    set.m_strState = "AB"; // the column holds one character
    EXPECT_FALSE(set.AddNew());
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVUSER WHERE U_USERNAME = 'refused'"));

    // The same set object is used again after the refusal, to show that the failed row leaves
    // nothing behind that would disturb the next one.
    set.m_strUserName = "kept";
    set.m_strGuid = "g2";
    set.m_strState = "A";
    ASSERT_TRUE(set.AddNew());
    EXPECT_EQ("A", Text("SELECT U_STATE FROM QVUSER WHERE U_USERNAME = 'kept'"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVUSER"));

    CRepUserQuerySetById byId(&m_db, set.m_nId);
    ASSERT_TRUE(byId.Open() && byId.MoveFirst());
    // This change would be valid by itself. It is paired with a state that is too long, to show
    // that a refused column holds back the others as well.
    byId.m_strFirstName = "Changed";
    byId.m_strState = "XY";
    EXPECT_FALSE(byId.Update());
    byId.Close();
    EXPECT_EQ("First", Text("SELECT U_FIRSTNAME FROM QVUSER WHERE U_USERNAME = 'kept'"));
    EXPECT_EQ("A", Text("SELECT U_STATE FROM QVUSER WHERE U_USERNAME = 'kept'"));
}

TEST_P(RepositoryQuerySets, EnsureClientKeepsTheExactId)
{
    Exec("DELETE FROM QVCLIENT");
    Exec("UPDATE QVCLIENT SET CL_TYPE = 0"); // nothing there
    {
        // The id comes from the constructor and the argument is one less: 2 goes with 1, and 1
        // with 0. The row must get id 2 although the table is empty.
        CRepClientQuerySetById second(&m_db, 2);
        EXPECT_TRUE(second.EnsureClient(1));
    }
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVCLIENT"));
    EXPECT_EQ("Vorbex Tavrel Web Access", Text("SELECT CL_DESC FROM QVCLIENT WHERE CL_ID = 2"));
    Exec("UPDATE QVCLIENT SET CL_TYPE = 5, CL_DESC = 'old' WHERE CL_ID = 2");
    {
        CRepClientQuerySetById second(&m_db, 2);
        // The row exists now, so the call restores its description but leaves CL_TYPE at the 5 set
        // above.
        EXPECT_TRUE(second.EnsureClient(1));
    }
    EXPECT_EQ("Vorbex Tavrel Web Access", Text("SELECT CL_DESC FROM QVCLIENT WHERE CL_ID = 2"));
    EXPECT_EQ(5, Scalar("SELECT CL_TYPE FROM QVCLIENT WHERE CL_ID = 2"));
    {
        CRepClientQuerySetById first(&m_db, 1);
        EXPECT_TRUE(first.EnsureClient(0));
        CRepClientQuerySetById bad(&m_db, 3);
        // There is no client for this pair, so the call reports false. The id 3 handed out at the
        // end of the test shows that it left no row.
        EXPECT_FALSE(bad.EnsureClient(2));
    }
    EXPECT_EQ(1, Scalar("SELECT CL_ID FROM QVCLIENT WHERE CL_DESC = 'Vorbex Tavrel'"));
    // Identities go on after the ids written.
    CRepClientQuerySet next(&m_db);
    next.m_strDescription = "third";
    ASSERT_TRUE(next.AddNew());
    EXPECT_EQ(3, next.m_nId);
}

TEST_P(RepositoryQuerySets, SessionTimeoutAndDirectoryOptions)
{
    CSessionTimeoutOptionQuerySet timeout(&m_db);
    // What a new repository answers before any timeout has been set.
    EXPECT_EQ(600, timeout.GetSessionTimeout());
    EXPECT_TRUE(timeout.SetSessionTimeout(900));
    // A new set is built so that the value is read from the table. The second write then replaces
    // the row: the count stays at 1.
    EXPECT_EQ(900, CSessionTimeoutOptionQuerySet(&m_db).GetSessionTimeout());
    EXPECT_TRUE(timeout.SetSessionTimeout(1200));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVREPOPTIONS"));
    Exec("UPDATE QVREPOPTIONS SET RO_VALUE = 'ten' WHERE RO_KEY = 'SessionTimeoutInSeconds'");
    // A stored text that is not a number reads as 0 and does not fall back to 600.
    EXPECT_EQ(0, CSessionTimeoutOptionQuerySet(&m_db).GetSessionTimeout());

    CActiveDirectoryOptionQuerySet directory(&m_db);
    EXPECT_FALSE(directory.HasAuthDomain());
    // The apostrophe would end a literal if the value were pasted into SQL unescaped, so it has to
    // come back unchanged.
    EXPECT_TRUE(directory.SetActiveDirectoryOptions("o'brien.example", "S-1-5-21"));
    EXPECT_TRUE(directory.SetActiveDirectoryOptions("o'brien.example", "S-1-5-22")); // replaced
    EXPECT_TRUE(directory.HasAuthDomain());
    EXPECT_TRUE(directory.HasAuthDomain()); // the restriction is not kept
    // One timeout row, one for the domain and one for the SID, which is stored under a GUID as its
    // key. Setting the options twice added no duplicates.
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM QVREPOPTIONS"));
    EXPECT_EQ("o'brien.example", Text("SELECT RO_VALUE FROM QVREPOPTIONS WHERE RO_KEY = 'AuthDomain'"));
    EXPECT_EQ("S-1-5-22",
              Text("SELECT RO_VALUE FROM QVREPOPTIONS WHERE RO_KEY = 'CE587ACD-D252-43c8-8D79-1EB9F8566174'"));
    // A domain too long for its column fails; the SID is still written.
    EXPECT_FALSE(directory.SetActiveDirectoryOptions(std::string(600, 'd').c_str(), "S-1-5-23"));
    EXPECT_EQ(1, LinesWith("SetActiveDirectoryOptions c = 2", CXLOG_INFO));
    // After the failed write the earlier domain is gone too, so a failure does not leave the old
    // value in force beside the new SID.
    EXPECT_FALSE(directory.HasAuthDomain());
    EXPECT_EQ("S-1-5-23",
              Text("SELECT RO_VALUE FROM QVREPOPTIONS WHERE RO_KEY = 'CE587ACD-D252-43c8-8D79-1EB9F8566174'"));
    EXPECT_TRUE(directory.ClearActiveDirectoryOptions());
    // Clearing removes the domain and the SID but spares the timeout row.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVREPOPTIONS"));
}

} // namespace

// Every table's alias serves in composed queries: all columns, a sort, a restriction, the
// largest key, and the two tables of quarrels joined.
TEST_P(RepositoryQuerySets, QueriesComposeOverEveryTable)
{
    namespace RS = RepositorySchema;
    // Selects every column of a table by its index, which lets one class serve all tables. It has
    // no members to fill, so LoadCurrentRecord just reports success.
    class CAllColumns : public CRepositoryQuerySet {
    public:
        CAllColumns(CRepositoryDB* db, int32_t table) : CRepositoryQuerySet(db)
        {
            for (int32_t f = 0; f < RS::Get().GetTableDef(table)->nFieldCount; ++f)
                AddField(table, f);
        }
        bool LoadCurrentRecord() override { return true; }
    };
    for (const auto& [id, table] : RS::Get().Tables()) {
        const int32_t t = static_cast<int32_t>(id);
        CAllColumns set(&m_db, t);
        // Sort and restriction both use field 0, an index that exists in every table, so the loop
        // needs no knowledge of the columns.
        CSortInfo sort(t, 0, false);
        CDataRestriction notNull(t, 0, rkIsNotNull);
        set.AddModifier(&sort);
        set.AddModifier(&notNull);
        EXPECT_TRUE(set.Open()) << table->pszName << ": " << set.GetSQLQuery().str();
        CAllColumns max(&m_db, t);
        // FindMax may fail only where the table is empty; the count tells that case from a broken
        // query.
        EXPECT_TRUE(max.FindMax(0, t) || Scalar(std::string("SELECT count(*) FROM ") + table->pszName) == 0)
            << table->pszName;
    }
    Exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES ('g', 0)");
    Exec("INSERT INTO QVUSER (U_LASTNAME, U_FIRSTNAME, U_USERNAME, U_PASSWORD, U_GUID) VALUES ('l', 'f', 'u', 'p', "
         "'g')");
    Exec("INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) VALUES (1, 1, 2)");
    CAllColumns joined(&m_db, RS::QVQUARREL);
    // The field of the second table is added by hand, since the class covers just one. The join
    // then matches Q_UID with QUR_QUID, and the row must carry values from both sides.
    joined.AddField(RS::QVQUARRELUSERROLE, RS::QUR_RLUID);
    CJoinRestriction join(RS::QVQUARREL, RS::Q_UID, RS::QVQUARRELUSERROLE, RS::QUR_QUID, jtInner);
    joined.AddModifier(&join);
    ASSERT_TRUE(joined.Open() && joined.MoveFirst()) << joined.GetSQLQuery().str();
    EXPECT_EQ(2, joined.GetFieldLong(RS::QVQUARRELUSERROLE, RS::QUR_RLUID));
    EXPECT_EQ("g", joined.GetFieldString(RS::QVQUARREL, RS::Q_NAME).str());
}

// Lease times are 64-bit seconds: a lease of 2100 is kept exactly and is no expired lease.
TEST_P(RepositoryQuerySets, LeaseTimesOutlive2038)
{
    constexpr int64_t k2100 = 4102444800;
    const struct {
        int32_t user;
        // The three dates lie past 2100, at second 1 and at 2147483648, one more than a signed
        // 32-bit number can hold.
        int64_t date;
    } leases[] = {{1, k2100 + 7}, {2, 1}, {3, INT64_C(1) << 31}};
    for (const auto& l : leases) {
        CRepCaseUserQuerySet set(&m_db);
        set.m_nCaseId = 5;
        set.m_nUserId = l.user;
        set.m_nDate = l.date;
        set.m_nState = CRepCaseUserQuerySet::kExclusive;
        ASSERT_TRUE(set.AddNew()) << l.date;
    }
    for (const auto& l : leases) {
        CRepCaseUserQuerySetByCaseAndUser set(&m_db, 5, l.user);
        ASSERT_TRUE(set.Open() && set.MoveFirst()) << l.date;
        // Checked through the member and then through plain SQL, so two errors that cancel out in
        // the set's own writing and reading would still be seen.
        EXPECT_EQ(l.date, set.m_nDate);
        _variant_t stored;
        ASSERT_TRUE(m_db.ExecuteScalar("SELECT CU_DATE FROM QVCASEUSER WHERE CU_UUID = ?", {_variant_t(l.user)}, stored));
        EXPECT_EQ(l.date, stored.ToInt64());
    }
    CRepCaseUserQuerySetByTimeOut expired(&m_db, 30);
    ASSERT_TRUE(expired.Open() && expired.MoveFirst());
    EXPECT_EQ(1u, expired.GetCount());
    // Only the lease at second 1 has run out. Cut to 32 bits, 2147483648 would turn negative and
    // 4102444807 would become -192522489, and both would wrongly count as expired.
    EXPECT_EQ(2, expired.m_nUserId);
    // A limit beyond 2038 is compared whole.
    CRepCaseUserQuerySet before2100(&m_db);
    // Cut to 32 bits the limit would be -192522496 and no lease would lie below it. Compared
    // whole, it takes in the dates 1 and 2147483648 and leaves out the one 7 seconds above it.
    CDataRestriction limit =
        CDataRestriction::Number64(RepositorySchema::QVCASEUSER, RepositorySchema::CU_DATE, k2100, rkLess);
    before2100.AddModifier(&limit);
    ASSERT_TRUE(before2100.Open());
    EXPECT_EQ(2u, before2100.GetCount());
}

// The tests further down belong to the same suite and run as well: googletest pairs tests with
// parameters at start-up, wherever in the file they stand.
TAVREL_ENGINE_SUITE(RepositoryQuerySets);

// Identifiers tell repositories apart: two new repositories on one server do not share one.
TEST_P(RepositoryQuerySets, NewRepositoriesDrawDifferentIdentifiers)
{
    std::unique_ptr<CRepositoryDB> other = OpenOther(true);
    ASSERT_TRUE(other);
    const long mine = Scalar("SELECT R_UID FROM QVREPOSITORY");
    const long theirs = Scalar(*other, "SELECT R_UID FROM QVREPOSITORY");
    // Both must be positive as well as different, so that two identifiers left unset cannot pass.
    EXPECT_GT(mine, 0);
    EXPECT_GT(theirs, 0);
    EXPECT_NE(mine, theirs);
}

// The embedded server's files hold every stored password: they are the owner's alone, whatever
// the umask, and files an earlier run left open to others are closed when next reached.
TEST_P(RepositoryQuerySets, EmbeddedServerFilesAreTheOwnersAlone)
{
    if (IsPg())
        GTEST_SKIP() << "a server of its own keeps its files";
    namespace fs = std::filesystem;
    const std::string folder = Temp() + "/server";
    // Masks with all permission bits, the special ones included, so a set-user-id or sticky bit
    // would also break the comparison.
    auto mode = [](const fs::path& p) { return static_cast<int>(fs::status(p).permissions() & fs::perms::all); };
    // With a mask of 0 the system removes no bits, so the modes seen are those the code asked for.
    // The mask belongs to the whole process and is put back before the first ASSERT, which could
    // otherwise leave the test with it changed.
    const mode_t before = ::umask(0);
    m_db.Close();
    std::unique_ptr<CRepositoryDB> made = OpenOther(true);
    ::umask(before);
    ASSERT_TRUE(made);
    EXPECT_EQ(0700, mode(folder));
    int files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        EXPECT_EQ(0600, mode(e.path())) << e.path();
        ++files;
    }
    // Guards the loop above, which would pass without a single check if the folder were empty.
    EXPECT_GE(files, 3); // the list, its lock and the databases

    // Lets go of the second repository before the modes are loosened, so that the next creation
    // has to reach the files afresh.
    made.reset();
    std::string db;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".db")
            db = e.path().string();
    // Any database file will do, as the order of a directory listing is not fixed; but without one
    // the rest would test nothing.
    ASSERT_FALSE(db.empty());
    // Sets the folder to 0755 and one database to 0644, as if an earlier run had left them
    // readable to others.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
    // Creating a repository reaches the same folder again, and that alone must bring back 0700 for
    // the folder and 0600 for its files, the loosened one included.
    CreateRepository(m_db, "Again");
    EXPECT_EQ(0700, mode(folder));
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        EXPECT_EQ(0600, mode(e.path())) << e.path();
}
