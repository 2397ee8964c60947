// The user side of a 7.0 database on every engine: users with their placeholder, digests and
// look-ups, the per-user settings of search groups and issues, and the user lists of items.
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

using namespace KestrinConv;

namespace {

// The fixture adds nothing of its own; it gives these tests a separate suite name over the
// inherited owner and helpers.
class KestrinUserTables : public kestrinconvtest::KestrinUserSideTest {};

TEST_P(KestrinUserTables, ANewTableHoldsThePlaceholderWhichTheFirstUserTakesOver)
{
    CUserRow row;
    ASSERT_TRUE(owner.users.LoadRow(1, 1, row));
    EXPECT_EQ("UserTblDefault", row.UserNameShort);
    EXPECT_EQ(0x103u, row.Flags);
    EXPECT_EQ("", row.UserName);
    EXPECT_EQ("", row.Comments);
    // The placeholder stores a digest of full length, 32 digits, although no password opens it.
    EXPECT_EQ(32u, row.PasswordHash.size());
    EXPECT_TRUE(owner.users.IsOnlyPlaceholder());

    CKestrinUserRecord placeholder;
    ASSERT_TRUE(owner.users.Load(1, 1, &placeholder));
    // CheckPassword reports two things: the result says whether the password matched, and refused
    // says that the record accepts no password at all. A plain mismatch leaves refused false, as
    // the look-up test below shows.
    bool refused = false;
    EXPECT_FALSE(placeholder.CheckPassword("", refused)) << "the placeholder opens with nothing";
    EXPECT_TRUE(refused);

    // Seeding comes before the first save. That save takes over row 1 without drawing an id, so
    // bob is the first to draw and gets 21.
    ASSERT_TRUE(owner.users.SeedNextId());
    CKestrinUserRecord first("alice", "secret");
    // The preset 77 must be replaced by the id of the row taken over, which shows that the save
    // writes the real id back into the record.
    first.ID = 77;
    ASSERT_TRUE(owner.users.Save(1, &first));
    EXPECT_EQ(1u, first.ID) << "the lone placeholder's row is taken over";
    EXPECT_EQ(1, Count("SELECT count(*) FROM UserCX"));
    EXPECT_EQ(21u, AddUser("bob")) << "the next user draws from the seeded counter";
    EXPECT_FALSE(owner.users.IsOnlyPlaceholder());
    // Case 2 has neither a placeholder nor users, so ids are handed out per case and not across
    // the table.
    EXPECT_EQ(1u, AddUser("carol", 2)) << "another case starts at 1";
}

TEST_P(KestrinUserTables, IsOnlyPlaceholderNeedsExactlyOneRowOfThatName)
{
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM UserCX", nullptr));
    EXPECT_FALSE(owner.users.IsOnlyPlaceholder()) << "empty";
    // The fields begin with case, id, flags and short name. The id 5 differs from the usual 1, so
    // the check goes by the name and not by the id.
    CUserRow row{1, 5, 0, "usertbldefault", "", "", ""};
    ASSERT_TRUE(owner.users.InsertRow(row));
    EXPECT_TRUE(owner.users.IsOnlyPlaceholder()) << "letter case does not count";
    // This row belongs to case 3, while the placeholder is in case 1. The check counts the whole
    // table, so two rows in different cases are already too many.
    CUserRow other{3, 9, 0, "dave", "", "", ""};
    ASSERT_TRUE(owner.users.InsertRow(other));
    EXPECT_FALSE(owner.users.IsOnlyPlaceholder()) << "a row of any case counts";
}

TEST_P(KestrinUserTables, LookUpsBindTheNameAndRefuseLongOnes)
{
    // The names contain a double and a single quote, which would break a statement that had the
    // name pasted into it. The first user added takes over the placeholder's row.
    const uint32_t quote = AddUser("o\"brien");
    const uint32_t apostrophe = AddUser("o'neil");
    const uint32_t plain = AddUser("eve");
    ASSERT_NE(0u, quote);
    // The 99 is there to be overwritten: a look-up that finds nothing must set the id to 0,
    // whether it asked the database or turned the name away for its length.
    uint32_t id = 99;
    EXPECT_TRUE(owner.users.FindUserID(1, "o\"brien", id));
    EXPECT_EQ(quote, id);
    EXPECT_TRUE(owner.users.FindUserID(1, "o'neil", id));
    EXPECT_EQ(apostrophe, id);
    EXPECT_FALSE(owner.users.FindUserID(1, "eve' OR '1'='1", id));
    EXPECT_EQ(0u, id);
    EXPECT_FALSE(owner.users.FindUserID(1, std::string(17, 'x'), id)) << "17 characters";
    EXPECT_EQ(0u, id);
    EXPECT_FALSE(owner.users.FindUserID(2, "eve", id)) << "another case";

    CKestrinUserRecord user;
    EXPECT_FALSE(owner.users.LoadByShortName(1, std::string(17, 'x'), &user));
    // The user eve exists, so only the null target can make this call fail.
    EXPECT_FALSE(owner.users.LoadByShortName(1, "eve", nullptr));
    ASSERT_TRUE(owner.users.LoadByShortName(1, "eve", &user));
    EXPECT_EQ(plain, user.ID);
    bool refused = false;
    // AddUser gives each user the password "pw-" followed by the name, so "PW-EVE" differs from
    // the right one in letter case alone. The wrong "pw-ev" must fail without setting refused.
    EXPECT_TRUE(user.CheckPassword("PW-EVE", refused)) << "passwords compare without regard to case";
    EXPECT_FALSE(user.CheckPassword("pw-ev", refused));
    EXPECT_FALSE(refused);
    std::string name;
    EXPECT_TRUE(owner.users.GetUserShortName(1, apostrophe, name));
    EXPECT_EQ("o'neil", name);
    EXPECT_FALSE(owner.users.GetUserShortName(1, 999, name));

    CKestrinUserList all;
    ASSERT_TRUE(owner.users.LoadAll(1, &all));
    // Three users make three rows; had the placeholder stayed beside them, the list would hold
    // four.
    EXPECT_EQ(3, all.GetCount()) << "the first took over the placeholder's row";
}

TEST_P(KestrinUserTables, DigestsAreStoredAsUpperCaseDigitsAndReadInEitherCase)
{
    CKestrinUserRecord user("frank", "secret");
    ASSERT_TRUE(owner.users.Save(1, &user));
    CUserRow row;
    ASSERT_TRUE(owner.users.LoadRow(1, user.ID, row));
    // The stored text is pinned exactly, since a change in how the digest is computed or written
    // would lock out users already in a database.
    EXPECT_EQ("C40A6E3F39282FBD8D73E14B2D4B08CA", row.PasswordHash);

    // Lower-case digits (and anything after the 32nd character) read the same.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "UPDATE UserCX SET PasswordHash = 'c434082l2jle026676lnb97m6l6yje2dAO' WHERE UserID = " +
            std::to_string(user.ID),
        nullptr));
    CKestrinUserRecord read;
    ASSERT_TRUE(owner.users.Load(1, user.ID, &read));
    bool refused = false;
    EXPECT_TRUE(read.CheckPassword("secret", refused));
    // CheckDigestText takes the digits themselves and not a password, and here it compares
    // upper-case digits with a digest read from lower-case ones.
    EXPECT_TRUE(read.CheckDigestText("C40A6E3F39282FBD8D73E14B2D4B08CA", refused));

    // A digest that is no such digits loads, and nothing matches it.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "UPDATE UserCX SET PasswordHash = 'not a digest at all, not at all!' WHERE UserID = " +
            std::to_string(user.ID),
        nullptr));
    // The record still holds the good digest from the load before. That "secret" no longer matches
    // shows that the load discards the old digest and does not keep it when the new one cannot be
    // read.
    ASSERT_TRUE(owner.users.Load(1, user.ID, &read));
    EXPECT_EQ("frank", read.ShortName);
    EXPECT_FALSE(read.CheckPassword("secret", refused));
    EXPECT_FALSE(read.CheckPassword("", refused));
    EXPECT_FALSE(read.CheckDigestText("00000000000000000000000000000000", refused));
}

TEST_P(KestrinUserTables, DeletingAUserTakesItsSettingsEvenWithoutAUserRow)
{
    CKestrinSearchGroup group;
    group.ID = 4;
    CKestrinIssue issue;
    issue.ID = 6;
    // Loading is not read-only: when user 50 has no settings for the group, the call stores a row
    // with the defaults. No user row is needed for that, and so settings can exist for a user who
    // does not.
    ASSERT_TRUE(owner.groupSettings.LoadGroupSettings(1, 50, &group));
    ASSERT_TRUE(owner.issueSettings.LoadIssueSettings(1, 50, &issue));
    ASSERT_EQ(1, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE UserID = 50"));
    CKestrinUserRecord ghost;
    ghost.ID = 50;
    // The settings are removed before or regardless of the user row, and the result speaks only of
    // the user row. A false here therefore does not mean that nothing was deleted.
    EXPECT_FALSE(owner.users.Delete(1, &ghost)) << "no user row 50";
    EXPECT_EQ(0, Count("SELECT count(*) FROM SearchGroupSettingsCX"));
    EXPECT_EQ(0, Count("SELECT count(*) FROM IssueSettingsCX"));
    EXPECT_FALSE(owner.users.Delete(1, nullptr));

    CKestrinUserRecord real("grace", "x");
    ASSERT_TRUE(owner.users.Save(1, &real));
    EXPECT_TRUE(owner.users.Delete(1, &real));
    EXPECT_EQ(0, Count("SELECT count(*) FROM UserCX WHERE UserID = " + std::to_string(real.ID)));
}

TEST_P(KestrinUserTables, GroupSettingsDefaultToWordIndexWithoutSearch)
{
    CKestrinSearchGroup group;
    group.ID = 3;
    // The flag is set against the default first, so the load has to overwrite it and cannot pass
    // by leaving the object alone.
    group.SetInSearch(true);
    ASSERT_TRUE(owner.groupSettings.LoadGroupSettings(1, 7, &group));
    EXPECT_TRUE(group.IsInWordIndex());
    EXPECT_FALSE(group.IsInSearch());
    EXPECT_EQ(1, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE UserID = 7 AND SearchGroupItemID = 3 "
                       "AND IsInWordIndex = 1 AND IsInSearch = 0"));
    // Count returns the single number a query yields, so it also serves to read one column of the
    // only row, here its id.
    const int64_t rowId = Count("SELECT SearchGroupSettingsItemID FROM SearchGroupSettingsCX");

    group.SetInSearch(true);
    group.SetInWordIndex(false);
    // The save must update the row in place. Deleting and inserting again would give it a new id,
    // and the query below would no longer return rowId.
    ASSERT_TRUE(owner.groupSettings.SaveGroupSettings(1, 7, &group, false));
    EXPECT_EQ(rowId, Count("SELECT SearchGroupSettingsItemID FROM SearchGroupSettingsCX WHERE IsInSearch = 1 "
                           "AND IsInWordIndex = 0"))
        << "the row keeps its id";
    // A fresh object is used so that the flags can only come from the stored row, not from what
    // the test set on group.
    CKestrinSearchGroup again;
    again.ID = 3;
    ASSERT_TRUE(owner.groupSettings.LoadGroupSettings(1, 7, &again));
    EXPECT_TRUE(again.IsInSearch());
    EXPECT_FALSE(again.IsInWordIndex());
    // The delete reports whether it removed a row, so repeating it returns false.
    EXPECT_TRUE(owner.groupSettings.DeleteByGroup(1, &again));
    EXPECT_FALSE(owner.groupSettings.DeleteByGroup(1, &again));
    EXPECT_FALSE(owner.groupSettings.LoadGroupSettings(1, 7, nullptr));
}

TEST_P(KestrinUserTables, IssueSettingsDefaultsAndTheOneQuickMark)
{
    CKestrinIssue quick, plain;
    quick.ID = 0;
    plain.ID = 8;
    // Flag1 is cleared beforehand so that the default of 1 must come from the load. Flag2 carries
    // the quick mark, which by default goes to issue 0 only.
    plain.Flag1 = 0;
    ASSERT_TRUE(owner.issueSettings.LoadIssueSettings(1, 2, &quick));
    EXPECT_EQ(1, quick.Flag1);
    EXPECT_EQ(1, quick.Flag2) << "issue 0 is the quick mark";
    ASSERT_TRUE(owner.issueSettings.LoadIssueSettings(1, 2, &plain));
    EXPECT_EQ(1, plain.Flag1);
    EXPECT_EQ(0, plain.Flag2);
    const int64_t plainRow = Count("SELECT IssueSettingsItemID FROM IssueSettingsCX WHERE IssueItemID = 8");

    // Marking issue 8 takes the mark from issue 0; the row of 8 keeps its id.
    plain.Flag2 = 1;
    // A user has one quick mark, so saving issue 8 with Flag2 set also rewrites the row of issue
    // 0, although that issue is not passed in.
    ASSERT_TRUE(owner.issueSettings.SaveIssueSettings(1, 2, &plain));
    EXPECT_EQ(0, Count("SELECT IsQuickMark FROM IssueSettingsCX WHERE IssueItemID = 0"));
    EXPECT_EQ(1, Count("SELECT IsQuickMark FROM IssueSettingsCX WHERE IssueItemID = 8"));
    EXPECT_EQ(plainRow, Count("SELECT IssueSettingsItemID FROM IssueSettingsCX WHERE IssueItemID = 8"));

    // With two marked rows only the first one met loses its mark.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("UPDATE IssueSettingsCX SET IsQuickMark = 1", nullptr));
    ASSERT_TRUE(owner.issueSettings.ClearQuickMark(1, 2));
    EXPECT_EQ(1, Count("SELECT count(*) FROM IssueSettingsCX WHERE IsQuickMark = 1"));
    EXPECT_TRUE(owner.issueSettings.ClearQuickMark(1, 99)) << "no marked row: nothing to do";

    EXPECT_FALSE(owner.issueSettings.DeleteByUser(1, 99)) << "a user without settings";
    // Two rows are left, for issues 0 and 8. Deleting by issue first takes the row of 8 and leaves
    // that of 0, so that the delete by user still has something to remove and can return true.
    EXPECT_TRUE(owner.issueSettings.DeleteByIssue(1, &plain));
    EXPECT_TRUE(owner.issueSettings.DeleteByUser(1, 2));
    EXPECT_EQ(0, Count("SELECT count(*) FROM IssueSettingsCX"));
}

TEST_P(KestrinUserTables, UserListsKeepExistingUsersInOrder)
{
    const uint32_t three = AddUser("three");
    const uint32_t five = AddUser("five");
    // The arguments are case, item id, item type and the users in order. The unknown 99 sits in
    // the middle to show that it is dropped without ending the save or disturbing the order of the
    // others.
    ASSERT_TRUE(owner.userLists.SaveItemUsers(1, 40, 1, {three, 99, five}));
    CKestrinCursor<CUserListRow> cursor(owner.userLists.Columns());
    ASSERT_TRUE(owner.userLists.OpenByCase(1, cursor));
    std::vector<uint32_t> saved;
    std::vector<uint32_t> rowIds;
    while (cursor.MoveNext()) {
        EXPECT_EQ(1u, cursor.GetRow().ItemType);
        EXPECT_EQ(40u, cursor.GetRow().ItemID);
        saved.push_back(cursor.GetRow().UserID);
        rowIds.push_back(cursor.GetRow().UserListItemID);
    }
    cursor.Close();
    EXPECT_EQ((std::vector<uint32_t>{three, five}), saved) << "user 99 does not exist";
    ASSERT_EQ(2u, rowIds.size());
    // Row ids grow in the order of the list given, so three comes before five by id as well.
    EXPECT_LT(rowIds[0], rowIds[1]);

    std::vector<std::string> names;
    // The list rows hold user ids only, so the names have to be looked up in the user table.
    ASSERT_TRUE(owner.userLists.GetItemUserNames(1, 40, 1, names));
    EXPECT_EQ((std::vector<std::string>{"three", "five"}), names);

    // A deleted user is skipped when the list is read.
    CKestrinUserRecord gone;
    gone.ID = three;
    ASSERT_TRUE(owner.users.Delete(1, &gone));
    std::vector<uint32_t> ids;
    ASSERT_TRUE(owner.userLists.LoadItemUsers(1, 40, 1, ids));
    EXPECT_EQ((std::vector<uint32_t>{five}), ids);

    // Names compare with their letter case.
    ASSERT_TRUE(owner.userLists.SaveItemUsersByNames(1, 40, 1, {"FIVE", "five"}));
    ASSERT_TRUE(owner.userLists.LoadItemUsers(1, 40, 1, ids));
    EXPECT_EQ((std::vector<uint32_t>{five}), ids);
    EXPECT_EQ(1, Count("SELECT count(*) FROM UserListCX"));

    ASSERT_TRUE(owner.userLists.SaveItemUsers(1, 40, 1, {}));
    EXPECT_EQ(0, Count("SELECT count(*) FROM UserListCX")) << "an empty list removes the item's rows";

    // This table is built with a null second argument and so has no users to check ids or names
    // against. All four calls must return false and write nothing, even for the existing user
    // five.
    CUserListTable orphan(m_connection, nullptr);
    EXPECT_FALSE(orphan.SaveItemUsers(1, 40, 1, {five}));
    EXPECT_FALSE(orphan.SaveItemUsersByNames(1, 40, 1, {"five"}));
    EXPECT_FALSE(orphan.LoadItemUsers(1, 40, 1, ids));
    EXPECT_FALSE(orphan.GetItemUserNames(1, 40, 1, names));
    EXPECT_EQ(0, Count("SELECT count(*) FROM UserListCX"));
}

TEST_P(KestrinUserTables, AFailedUserListSaveLeavesTheRowsThereWere)
{
    const uint32_t a = AddUser("a");
    const uint32_t b = AddUser("b");
    ASSERT_TRUE(owner.userLists.SaveItemUsers(1, 7, 1, {a}));
    // A row already under the id the next allocation hands out makes the insert fail.
    const uint32_t next = Counter("dwUserList") + 1;
    // The blocker has item type 2 and item 0, so it occupies the id without showing up in the list
    // of item 7 that is read at the end.
    CUserListRow blocker{1, next, 2, 0, 0, 0};
    ASSERT_TRUE(owner.userLists.InsertRow(blocker));
    // The counter is set explicitly because inserting the blocker may have moved it past next, and
    // then the save would not collide.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "UPDATE NextIds SET dwUserList = " + std::to_string(next - 1) + " WHERE dwProjID = 1", nullptr));
    // A save replaces the item's rows, so when the insert of b fails the removal of a has to be
    // undone too; otherwise the item would be left with no users.
    EXPECT_FALSE(owner.userLists.SaveItemUsers(1, 7, 1, {b}));
    std::vector<uint32_t> ids;
    ASSERT_TRUE(owner.userLists.LoadItemUsers(1, 7, 1, ids));
    EXPECT_EQ((std::vector<uint32_t>{a}), ids) << "the old rows came back";
}

TEST_P(KestrinUserTables, DumpsAreTheTablesLabelsInLineFeeds)
{
    CKestrinUserRecord user("hal", "x");
    user.DisplayName = "Hal";
    // The user takes over the placeholder's row, which is why the expected text has id 1 for the
    // user and again in the list row.
    ASSERT_TRUE(owner.users.Save(1, &user));
    const std::string path = Temp() + "/dump.txt";
    // Each dump appends to the file, so the three calls build up one text in this order. A case
    // without users still writes the heading line.
    owner.users.Dump(path, 2);
    owner.users.Dump(path, 1);
    owner.userLists.SaveItemUsers(1, 3, 1, {user.ID});
    owner.userLists.Dump(path, 1);
    // The id is read after the save, when the counter holds the id just given to the only list
    // row.
    const std::string listId = std::to_string(Counter("dwUserList"));
    // The labels differ from the record's names: the short name appears as szUserID and
    // DisplayName as szUserName. The digest is taken from the record, so this text does not depend
    // on how it is computed.
    EXPECT_EQ("Dump of Table UserCX\n" // case 2 has no users
              "Dump of Table UserCX\n"
              "dwProjID: 1\ndwID: 1\ndwFlags: 3\nszUserID: hal\nszPassword: " +
                  user.GetDigestText() +
                  "\nszUserName: Hal\nszComments: \n\n"
                  "Dump of Table UserListCX\n"
                  "dwProjID: 1\ndwID: " +
                  listId + "\nItemType: 1\nItemID: 3\nUserID: 1\n\nFlags: 0\n\n",
              ReadText(path));
}

} // namespace

// The name must match the fixture class, because the parameterised tests above are registered
// under it.
TAVREL_ENGINE_SUITE(KestrinUserTables);
