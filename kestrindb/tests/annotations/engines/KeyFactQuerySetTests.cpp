// The key fact sets on every engine: the key facts of an annotation, titles with the missing
// one's fall-back, the start date offered for a new key fact, the date set and sorted opens.
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/annotations/KeyFactQuerySet.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <ctime>

namespace {
namespace KS = KestrinSchema;

// The key facts are added without an item in TVRItem, so a test that needs items inserts them
// itself. That lets it check which sets demand an item and which do not.
class KeyFacts : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::KEYFACT, KS::KEYFACTSANNOTATION, KS::GROUPMEMBERS};
    }
    // An empty date is written as NULL. The description is made from the title, so a test can tell
    // whose text it has read.
    long AddKeyFact(const std::string& title, const std::string& date = "", int flags = 0)
    {
        Exec("INSERT INTO KeyFact (Title, Description, Date, IsUndisputed, UserId, DateTimeFlags) VALUES (" +
             Quoted(title) + ", 'about " + title + "', " + (date.empty() ? std::string("NULL") : Quoted(date)) + ", " +
             Bool(false) + ", 1, " + std::to_string(flags) + ")");
        return Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    }
};

} // namespace

TEST_P(KeyFacts, AnnotationKeyFactsAndTitles)
{
    const long first = AddKeyFact("Exhibit 12b");
    const long second = AddKeyFact("Meeting");
    AddKeyFact("Unlinked");
    // Only the link rows matter here: annotation 8 itself is never inserted, and the third key
    // fact stays out because it has no link.
    for (long k : {first, second})
        Exec("INSERT INTO KeyFactsAnnotation (KeyFactId, AnnotationId) VALUES (" + std::to_string(k) + ", 8)");

    CAnnotKeyFactQuerySet set(&m_db, 8);
    std::vector<int32_t> ids;
    set.GetKeyFactIds(ids);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(first), static_cast<int32_t>(second)}), ids);
    // The set still holds the title of a row it read after the ids have been collected.
    EXPECT_FALSE(set.m_title.GetText().IsEmpty());

    EXPECT_EQ("Meeting", GetKeyFactTitle(&m_db, static_cast<uint32_t>(second)).str());
    // No key fact 57 exists, so its id comes back as the title.
    EXPECT_EQ("57", GetKeyFactTitle(&m_db, 57).str());
    CKeyFactTextOnlyQuerySet text(&m_db, static_cast<uint32_t>(first));
    ASSERT_TRUE(text.Open(false) && text.MoveFirst());
    EXPECT_EQ("about Exhibit 12b", text.m_strDescription.str());

    m_db.Close();
    CAnnotKeyFactQuerySet closed(&m_db, 8);
    std::vector<int32_t> none;
    // Reading from a closed case gives an empty list and throws nothing.
    closed.GetKeyFactIds(none);
    EXPECT_TRUE(none.empty());
}

TEST_P(KeyFacts, DefaultStartDateIsTheHighestIdsDate)
{
    COleDateTime date;
    // Starts at 9 so that the 0 checked below must have been written by the call.
    int32_t flags = 9;
    CKeyFactDateRetrievalQuerySet retrieval(&m_db);
    // False means that no key fact gave a date, yet the outputs are still usable: today's local
    // date at 12 o'clock and flags 0.
    EXPECT_FALSE(retrieval.GetDefaultKeyFactStartDate(date, flags));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(local.tm_mday, date.GetDay());
    EXPECT_EQ(12, date.GetHour());
    EXPECT_EQ(0, flags);

    AddKeyFact("later date", "2010-06-01 09:30:00", 3);
    AddKeyFact("created last, dated earlier", "2001-03-04 17:45:00", 5);
    AddKeyFact("undated");
    // The undated key fact has the highest id but is passed over. Of the dated ones the higher id
    // wins, 2001 at 17:45 with flags 5, although 2010 is the later date.
    EXPECT_TRUE(retrieval.GetDefaultKeyFactStartDate(date, flags));
    EXPECT_EQ(2001, date.GetYear());
    EXPECT_EQ(17, date.GetHour());
    EXPECT_EQ(5, flags);
}

TEST_P(KeyFacts, DatesReadWrittenAndSorted)
{
    const long b = AddKeyFact("Beta", "2005-01-01 08:00:00");
    const long a = AddKeyFact("Alpha", "2007-01-01 08:00:00");
    AddKeyFact("Undated");
    const long c = AddKeyFact("Gamma", "2003-01-01 08:00:00");
    // Opens a fresh set for each sort, so no order carries over from the one before.
    auto order = [&](int kind, bool ascending) {
        CKeyFactDateUpdateQuerySet set(&m_db);
        std::vector<unsigned long> ids;
        EXPECT_TRUE(OpenSortedKeyFacts(set, kstDefines::CKestrinSorts{kind, ascending}));
        CollectObjectIds(set, ids);
        return ids;
    };
    using V = std::vector<unsigned long>;
    const auto A = static_cast<unsigned long>(a), B = static_cast<unsigned long>(b), C = static_cast<unsigned long>(c);
    EXPECT_EQ((V{C, B, A}), order(2, true)); // by date; only dated key facts are read
    EXPECT_EQ((V{A, B, C}), order(2, false));
    EXPECT_EQ((V{A, B, C}), order(0, true)); // by title alone
    // Gamma, Beta, Alpha: kind 7 follows the titles downwards, since falling dates would give A,
    // B, C.
    EXPECT_EQ((V{C, B, A}), order(7, false));

    // A held date is written back; one that is not valid as NULL.
    CKeyFactDateUpdateQuerySet set(&m_db);
    ASSERT_TRUE(set.Open(false) && set.MoveFirst());
    // Opened without a sort, so the test asks the set which row it stands on instead of assuming
    // one.
    const uint32_t first = set.m_nObjectId;
    EXPECT_EQ(COleDateTime::valid, set.m_date.GetStatus());
    set.m_date.SetDateTime(2001, 3, 4, 12, 0, 0);
    ASSERT_TRUE(set.Update());
    // Cut to 16 characters, which ends at the minutes, so the way an engine prints seconds does
    // not matter.
    EXPECT_EQ("2001-03-04 12:00", Text("SELECT Date FROM KeyFact WHERE KeyFactId = " + std::to_string(first)).substr(0, 16));
    ASSERT_TRUE(set.MoveNext());
    const uint32_t second = set.m_nObjectId;
    set.m_date.SetStatus(COleDateTime::invalid);
    ASSERT_TRUE(set.Update());
    // Scalar gives -1 for a NULL.
    EXPECT_EQ(-1, Scalar("SELECT Date FROM KeyFact WHERE KeyFactId = " + std::to_string(second)));
    // The key fact added without a date and the one just cleared.
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM KeyFact WHERE Date IS NULL"));
}

TEST_P(KeyFacts, TheKeyFactsOfAGroupAreItsMembersWithTheirItems)
{
    const long a = AddKeyFact("Alpha"), b = AddKeyFact("Beta"), c = AddKeyFact("Gamma"), d = AddKeyFact("Delta");
    for (long k : {a, b, c})
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (21, " + std::to_string(k) + ")");
    for (const auto& [group, keyFact] : {std::pair<int, long>{7, a}, {7, b}, {7, d}, {8, c}})
        Exec("INSERT INTO GroupMembers (GroupId, KeyFactId) VALUES (" + std::to_string(group) + ", " +
             std::to_string(keyFact) + ")");
    // Sorts by key fact id, so Alpha comes before Beta because it was inserted first.
    const CSortInfo byId(KS::KEYFACT, 0, true);
    CKeyFactLookupByGroupIdQuerySet set(&m_db, 7, &byId);
    ASSERT_TRUE(set.Open(false));
    std::vector<std::string> titles;
    // MoveFirst already stands on the first row, so the body runs before MoveNext; a loop that
    // began with MoveNext would lose that row.
    if (set.MoveFirst())
        do
            titles.push_back(set.GetCurrentItem()->GetTitleText().str());
        while (set.MoveNext());
    // Delta is a member without its item: no content of the case.
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha", "Beta"}));
    CKeyFactLookupByGroupIdQuerySet none(&m_db, 9);
    // A group without members opens normally and simply has no first row.
    ASSERT_TRUE(none.Open(false));
    EXPECT_FALSE(none.MoveFirst());
}

TAVREL_ENGINE_SUITE(KeyFacts);
