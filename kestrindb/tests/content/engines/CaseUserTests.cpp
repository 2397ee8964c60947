// The case's users on every engine: display names, rows ensured and updated under the caller's
// ids, the owners of content by kind, and the change of ownership in one transaction.
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"

namespace {

namespace KS = KestrinSchema;
using A = CUserByObjectAssociationQuerySet;

// The fixture seeds users and their content with plain SQL, lets the tests drive the query sets on
// the shared m_db, and then reads the tables back as text. Because neither seeding nor checking
// goes through the sets under test, an error in a set cannot hide itself. State() only covers the
// kinds AddOwned writes, so a new kind has to be added to AddOwned, kFour and State() together.
class CaseUsers : public kestrintest::OpenedCaseTest {
protected:
    // QvUser comes first, followed by seven content tables. The mask 127 used below sets seven
    // bits and reaches Designation too, which the failure test relies on.
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::QVUSER,  KS::AUTOTAG,     KS::ANNOTATION, KS::KEYFACT,    KS::OUTLINE,
                KS::TRANSCRIPTSUMMARY, KS::TVRITEMNOTE, KS::DESIGNATION};
    }
    // User name and GUID are built from the id ('u2', 'g2'), so rows never collide as long as the
    // ids differ. The names go through Quoted because the tests use apostrophes, as in O'Hara.
    void AddUser(int id, const std::string& first, const std::string& last)
    {
        Exec("INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, UserPassword, "
             "UserGUID) VALUES (" + std::to_string(id) + ", " + std::to_string(id) + ", " + Quoted(last) + ", " +
             Quoted(first) + ", 'u" + std::to_string(id) + "', '', 'g" + std::to_string(id) + "')");
    }
    // Content of four kinds owned by the user; the note's author is the given text.
    void AddOwned(int user, const std::string& author)
    {
        const std::string u = std::to_string(user);
        Exec("INSERT INTO AutoTag (Phrase, UserId) VALUES ('p" + u + "', " + u + ")");
        Exec("INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES ('k" + u + "', " + Bool(false) + ", " + u + ")");
        // An outline keeps its owner's id in Author, not in a UserId column, so State() reads that
        // column for outlines.
        Exec("INSERT INTO Outline (DeponentType, Title, OutlineType, Author, GUID) VALUES (0, 'o" + u + "', 0, " + u +
             ", 'og" + u + "')");
        // The note id is 100 plus the number of notes already stored: 100, then 101, then 102.
        // This stays unique only while no test deletes notes between calls. A note records its
        // owner twice, as an id and as author text.
        Exec("INSERT INTO TVRItemNote (NoteItemId, ParentItemId, NoteType, Author, UserId) VALUES (" +
             std::to_string(100 + Scalar("SELECT COUNT(*) FROM TVRItemNote")) + ", 1, 0, " + Quoted(author) + ", " +
             u + ")");
    }
    // Sorting by the column that is read makes the text independent of physical row order. Owners
    // 4, 3, 4 give "3;4;4;", and a NULL or empty value shows as "<null>;".
    std::string Owners(const std::string& table, const std::string& column)
    {
        ado::ResultSet rows;
        std::string error, text;
        // EXPECT is used because the fatal ASSERT macros return void and cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(m_db.QueryRows("SELECT " + column + " FROM " + table + " ORDER BY " + column, {}, rows, &error))
            << error;
        for (const auto& row : rows.rows)
            text += (row[0].IsNullOrEmpty() ? std::string("<null>") : row[0].ToString()) + ";";
        return text;
    }
    // Five owner lists are joined without a separator between them. With three AddOwned calls each
    // list has three entries, so the expected strings read in groups of three.
    std::string State()
    {
        return Owners("AutoTag", "UserId") + Owners("KeyFact", "UserId") + Owners("Outline", "Author") +
               Owners("TVRItemNote", "UserId") + Owners("TVRItemNote", "Author");
    }
    long Count() { return Scalar("SELECT COUNT(*) FROM QvUser"); }
    static constexpr int kFour = A::eAutoTags | A::eKeyFacts | A::eOutlines | A::eDocLevelNotes;
};

// Entries are kept in the order they arrive and are never cleared here, so GetCount also includes
// what was in the list before a fill.
struct CList : IAssociatedUserList {
    void AddUser(const CString& name, uint32_t id) override { items.emplace_back(name.str(), id); }
    int GetCount() const override { return static_cast<int>(items.size()); }
    std::vector<std::pair<std::string, uint32_t>> items;
};

} // namespace

TEST_P(CaseUsers, RowsAreEnsuredUnderTheCallersIdsWithOneGuid)
{
    // The three rows have only a last name, only a first name, and both. The display name must
    // join them without a stray space when one is empty.
    AddUser(2, "", "Smith");
    AddUser(3, "Ann", "");
    AddUser(4, "Ann", "Smith");
    std::vector<std::string> names;
    CUserQuerySet all(&m_db, nullptr);
    ASSERT_TRUE(all.Open(false));
    for (bool row = all.MoveFirst(); row; row = all.MoveNext())
        names.push_back(all.m_strDisplayName);
    all.Close();
    EXPECT_EQ((std::vector<std::string>{"Smith", "Ann", "Ann Smith"}), names);

    CUserQuerySet users(&m_db, nullptr);
    // User 2 exists and gains no second row, while 57 is missing and is inserted, so three rows
    // become four.
    EXPECT_TRUE(users.EnsureUserExists(2));
    EXPECT_TRUE(users.EnsureUserExists(57));
    users.Close();
    EXPECT_EQ(57, Scalar("SELECT UserRepUserId FROM QvUser WHERE UserId = 57"));
    EXPECT_EQ(4, Count());
    const std::string guid = Text("SELECT UserGUID FROM QvUser WHERE UserId = 57");
    // A GUID without braces is 32 hex digits and four hyphens.
    EXPECT_EQ(36u, guid.size());

    // Written again, the row keeps the GUID it was given.
    CUserByIdQuerySet byId(&m_db, 57);
    ASSERT_TRUE(byId.Open(true) && byId.MoveFirst());
    byId.SetFirstName("Zed");
    ASSERT_TRUE(byId.Update());
    byId.Close();
    EXPECT_EQ(guid, Text("SELECT UserGUID FROM QvUser WHERE UserId = 57"));
    EXPECT_EQ("Zed", Text("SELECT UserFirstName FROM QvUser WHERE UserId = 57"));

    // EnsureOrUpdateUser updates an existing row and inserts a missing one.
    CKestrinUser user;
    // The same record object serves the update of row 4 and, with its id changed, the insert of
    // row 90. The apostrophe checks that the name survives the trip into SQL.
    user.SetUserId(4);
    user.SetFirstName("O'Neil");
    EXPECT_TRUE(CUserByIdQuerySet(&m_db, 4).EnsureOrUpdateUser(&user));
    EXPECT_EQ("O'Neil", Text("SELECT UserFirstName FROM QvUser WHERE UserId = 4"));
    user.SetUserId(90);
    EXPECT_TRUE(CUserByIdQuerySet(&m_db, 90).EnsureOrUpdateUser(&user));
    // The insert must keep the id the caller set and not replace it with a generated one.
    EXPECT_EQ(90, user.GetUserId());
    EXPECT_EQ(5, Count());

    // Row 4 was seeded as 'u4' with the last name Smith. Finding it as localuser with the name
    // "O'Neil User" shows that the update wrote the record's other values too, not just the first
    // name.
    CUserByNameQuerySet byName(&m_db, "localuser");
    ASSERT_TRUE(byName.Open(false) && byName.MoveFirst());
    CKestrinUser read;
    byName.CopyToUser(read);
    EXPECT_EQ(4, read.GetUserId());
    EXPECT_EQ("O'Neil User", read.GetDisplayName());
}

TEST_P(CaseUsers, OwnersAreCountedAndListedPerKind)
{
    AddUser(2, "Ann", "Smith");
    AddUser(3, "Bob", "Jones");
    // Cy owns nothing and must not appear in any result below.
    AddUser(4, "Cy", "Idle");
    Exec("INSERT INTO AutoTag (Phrase, UserId) VALUES ('a', 2)");
    Exec("INSERT INTO Outline (DeponentType, Title, OutlineType, Author, GUID) VALUES (0, 'o', 0, 3, 'g')");
    A set(&m_db);
    EXPECT_FALSE(set.HasAssociatedUsers(0));
    EXPECT_FALSE(set.HasAssociatedUsers(A::eKeyFacts));
    // One kind with an owner is enough: there are no key facts, but Bob owns an outline.
    EXPECT_TRUE(set.HasAssociatedUsers(A::eKeyFacts | A::eOutlines));
    std::vector<std::pair<unsigned, CString>> out;
    EXPECT_EQ(0, set.GetAssociatedUsers(out, 0));
    EXPECT_EQ(2, set.GetAssociatedUsers(out, 127));
    EXPECT_EQ(3u, out[1].first);
    EXPECT_EQ("Ann Smith", out[0].second.str());
    CList list;
    list.AddUser("kept", 9);
    // The return value is the size of the whole list, not the number added. Mask 0 adds nothing
    // and still answers 1 for the entry already there; the auto tags then append Ann and give 2.
    EXPECT_EQ(1, set.FillAssociatedUsers(&list, 0));
    EXPECT_EQ(2, set.FillAssociatedUsers(&list, A::eAutoTags));
    EXPECT_EQ((std::pair<std::string, uint32_t>{"Ann Smith", 2}), list.items[1]);
}

TEST_P(CaseUsers, OwnershipMovesForOneOwnerOrAllInOneTransaction)
{
    AddUser(2, "Ann", "Smith");
    AddUser(3, "Bob", "Jones");
    AddUser(4, "Cy", "O'Hara");
    AddOwned(2, "Ann Smith");
    AddOwned(3, "Bob Jones");
    // This note belongs to user 2 by id, but its author text is not that user's name, which
    // separates the two columns in the checks below.
    AddOwned(2, "someone else");
    A set(&m_db);
    EXPECT_FALSE(set.ChangeAssociatedUser(2, 4, 0));
    ASSERT_TRUE(set.ChangeAssociatedUser(2, 4, kFour));
    // Everything with owner id 2 now has 4. The author text changes only where it was the old
    // owner's name, so "Ann Smith" becomes "Cy O'Hara" and "someone else" stays.
    EXPECT_EQ("3;4;4;3;4;4;3;4;4;3;4;4;Bob Jones;Cy O'Hara;someone else;", State());
    EXPECT_EQ(1, Lines("Attempting to change ownership for outlines owned by user with id 2 to user with id 4."));

    // An old owner of -1 means every owner. Here even "someone else" is replaced, while key facts
    // and outlines, which are not in the mask, keep 3;4;4.
    ASSERT_TRUE(set.ChangeAssociatedUser(-1, 2, A::eDocLevelNotes | A::eAutoTags));
    EXPECT_EQ("2;2;2;3;4;4;3;4;4;2;2;2;Ann Smith;Ann Smith;Ann Smith;", State());
    EXPECT_EQ(1, Lines("Attempting to change author for all doc level notes: Ann Smith"));

    // A statement that fails leaves every table as it was; so does an unknown new author.
    const std::string before = State();
    // Without this table the full mask must fail on one kind, and the changes to the other kinds
    // have to be undone with it.
    Exec("DROP TABLE Designation");
    EXPECT_FALSE(set.ChangeAssociatedUser(-1, 4, 127));
    EXPECT_EQ(before, State());
    EXPECT_FALSE(set.ChangeAssociatedUser(-1, 99, A::eAutoTags | A::eDocLevelNotes));
    EXPECT_EQ(before, State());
    EXPECT_EQ(1, Lines("Determining New Author failed: "));
}

// The case status as the user's registry reaches it: clear, set, or unknown (counted as not
// clear).
TEST_P(CaseUsers, CaseFlagClearOnlyWhenTheStatusIsReadAsClear)
{
    auto registry = ObjReg::CObjectRegistry::Create();
    registry->Register(static_cast<IKestrinDBManager*>(&m_db));
    CKestrinUser user;
    // The user finds the database through the registry, so it must be set before the flag is asked
    // for.
    user.SetObjectRegistry(registry);
    EXPECT_TRUE(user.CaseFlagClear()); // a row without a stored status reads as none set
    // Flags 0 and 2 read as clear and 1 does not. The same user object is asked each time, so the
    // status has to be read afresh and not remembered.
    for (uint32_t flags : {0u, 2u, 1u}) {
        CCaseQuerySet cases(&m_db, false);
        ASSERT_TRUE(cases.Open(true) && cases.MoveFirst());
        cases.SetStatusFlags(flags);
        ASSERT_TRUE(cases.Update());
        cases.Close();
        EXPECT_EQ(flags != 1u, user.CaseFlagClear()) << flags;
    }
    Exec("UPDATE CaseInfo SET EncStatus = 'not a status'");
    EXPECT_FALSE(user.CaseFlagClear());
    m_db.Close();
    EXPECT_FALSE(user.CaseFlagClear());
}

// The owner-access predicates by (own or other owner, level, flag A, case flag clear).
TEST(CaseUserPredicates, OwnerAccessByLevelFlagAndCase)
{
    // Overriding the case flag lets the predicates run without a registry or a database.
    struct CUser : CKestrinUserBase {
        bool CaseFlagClear() override { return clear; }
        bool clear = true;
    };
    // In these rows, own content at level 2 or 3 passes checks 1 and 3 regardless, while check 2
    // also needs flag A or a clear case. For another's content at level 3 all three checks need
    // one of those two, and level 2 passes check 3 alone.
    struct {
        bool own;
        int level;
        bool flagA, clear;
        bool a1, a2, a3;
    } const table[] = {
        {true, 2, false, false, true, false, true},   {true, 2, false, true, true, true, true},
        {true, 1, true, true, false, false, false},   {true, 3, false, false, true, false, true},
        {true, 3, true, false, true, true, true},     {false, 3, false, true, true, true, true},
        {false, 3, false, false, false, false, false}, {false, 3, true, false, true, true, true},
        {false, 2, true, true, false, false, true},   {false, 5, false, true, true, true, true},
    };
    for (const auto& r : table) {
        CUser user;
        user.SetUserId(7);
        user.SetPermissionLevel(r.level);
        user.SetFlagA(r.flagA);
        user.clear = r.clear;
        const int owner = r.own ? 7 : 8;
        // The label holds the row's inputs as digits: own, level 2, no flag A, not clear gives
        // "1200".
        const std::string where = std::to_string(r.own) + std::to_string(r.level) + std::to_string(r.flagA) +
                                  std::to_string(r.clear);
        EXPECT_EQ(r.a1, user.CheckOwnerAccess1(owner)) << where;
        EXPECT_EQ(r.a2, user.CheckOwnerAccess2(owner)) << where;
        EXPECT_EQ(r.a3, user.CheckOwnerAccess3(owner)) << where;
    }
    CKestrinUserBase user;
    // The index is the role. Roles 1 to 6 give 6 minus the role, and both 0 and 7 give 5.
    const int levels[] = {5, 5, 4, 3, 2, 1, 0, 5};
    for (int role = 0; role <= 7; ++role)
        EXPECT_EQ(levels[role], user.LevelFromRole(role)) << role;
    EXPECT_EQ("1", std::string(user.GetUserIdent()->GetData(), 1));
    EXPECT_EQ(user.GetUserIdent(), user.GetUserIdent());
    // Without a registry there is no case to read: not known to be clear.
    EXPECT_FALSE(user.CaseFlagClear());
    // The caller owns the clone, and the unique_ptr deletes it.
    std::unique_ptr<CKestrinUserBase> clone(user.Clone());
    EXPECT_EQ("LocalUser", clone->GetDisplayName());
}

TAVREL_ENGINE_SUITE(CaseUsers);

namespace {
// A user whose preference store holds bits 8 and 256.
class CUserWithPreferences : public CKestrinUserBase {
public:
    // The PreferenceBit getters get their answers through this override, so no stored preferences
    // are needed.
    bool HasPermission(uint32_t bit) const override { return bit == 8u || bit == 256u; }
};
} // namespace

TEST(CaseUserRecord, CopyKeepsEveryValueAndJoinsTheSourcesRegistry)
{
    CKestrinUserBase plain;
    // With no bits held only the fourth value is true, because PreferenceBit8Clear reports the
    // absence of its bit. Holding bit 8 below turns it false.
    EXPECT_EQ((std::vector<bool>{false, false, false, true, false, false}),
              (std::vector<bool>{plain.PreferenceBit1(), plain.PreferenceBit2(), plain.PreferenceBit4(),
                                 plain.PreferenceBit8Clear(), plain.PreferenceBit256(), plain.PreferenceBit512()}));
    CUserWithPreferences keeping;
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true, false}),
              (std::vector<bool>{keeping.PreferenceBit1(), keeping.PreferenceBit2(), keeping.PreferenceBit4(),
                                 keeping.PreferenceBit8Clear(), keeping.PreferenceBit256(),
                                 keeping.PreferenceBit512()}));

    const std::shared_ptr<ObjReg::CObjectRegistry> registry = ObjReg::CObjectRegistry::Create();
    auto source = std::make_unique<CKestrinUserBase>();
    source->SetUserId(42);
    source->SetRepUserId(43);
    source->SetUserFlag(false);
    source->SetUserName("alice");
    source->SetGuid("{G}");
    source->SetPermissionValues({1, 5});
    source->SetObjectRegistry(registry);
    // The source has to be registered before it is copied for the count of two below to hold. The
    // unique_ptr keeps ownership, since get() does not release it.
    ASSERT_TRUE(registry->Register(source.get()));
    {
        // The inner scope destroys the copy before the registry is counted again.
        const CKestrinUserBase copy(*source);
        EXPECT_EQ(42, copy.GetUserId());
        EXPECT_EQ(43, copy.GetRepUserId());
        EXPECT_FALSE(copy.GetUserFlag()) << "the local flag is copied";
        EXPECT_EQ("alice", copy.GetUserName());
        EXPECT_EQ("{G}", copy.GetGuid());
        EXPECT_EQ((std::vector<int32_t>{1, 5}), copy.GetPermissionValues());
        EXPECT_EQ(registry, copy.GetObjectRegistry());
        EXPECT_EQ(2u, registry->FindAllByType(typeid(CKestrinUserBase)).size());
    }
    EXPECT_EQ(1u, registry->FindAllByType(typeid(CKestrinUserBase)).size()) << "a copy leaves the registry with it";
    // Without a registry the copy joins none.
    const CKestrinUserBase alone(plain);
    EXPECT_EQ(nullptr, alone.GetObjectRegistry());
}
