// The auto-tag sets on every engine: adding lists of phrases with stored ones reused, the user
// stored as NULL, cleaning the id lists, deleting, and the count without noise words.
#include "kestrindb/issues/AutoTagQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <fstream>

namespace {
namespace KS = KestrinSchema;

class AutoTags : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KS::TVRITEM, KS::AUTOTAG}; }
};

} // namespace

TEST_P(AutoTags, ListsReuseStoredPhrasesInOneTransaction)
{
    CAutoTagQuerySet tags(&m_db);
    // User 0 stands for no user: the column holds NULL, and the by-id set below reads it back as
    // 0.
    int32_t beta = -1;
    ASSERT_TRUE(tags.AddAutoTag("beta", beta, 0));
    EXPECT_EQ("<null>", Text("SELECT UserId FROM AutoTag WHERE AutoTagId = " + std::to_string(beta)));

    std::vector<CString> phrases{"alpha", "BETA", "alpha"};
    // The leftover 99 makes the call log a line and is then discarded, so the result holds exactly
    // one id per phrase. The repeated "alpha" gets the id of the first one, although neither was
    // stored before this call.
    std::vector<int32_t> ids{99};
    ASSERT_TRUE(CAutoTagQuerySet(&m_db).AddAutoTags(phrases, ids, 7));
    EXPECT_EQ(1, Lines("vecAutoTagIDs is an out parameter"));
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ(beta, ids[1]) << "a stored phrase is found without regard to case";
    EXPECT_EQ(ids[0], ids[2]);
    EXPECT_NE(ids[0], beta);
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM AutoTag"));
    EXPECT_EQ(7, Scalar("SELECT UserId FROM AutoTag WHERE Phrase = 'alpha'"));
    // Phrases and ids are paired by position, so both vectors lose the repeated "alpha" together
    // and the first of each pair stays.
    CAutoTagQuerySet::CleanAutoTagList(phrases, ids);
    EXPECT_EQ((std::vector<int32_t>{ids[0], beta}), ids);
    EXPECT_EQ(2u, phrases.size());
    // One phrase against two ids cannot be paired, so the call logs a line and leaves the ids as
    // they are.
    std::vector<CString> shorter{"x"};
    CAutoTagQuerySet::CleanAutoTagList(shorter, ids);
    EXPECT_EQ(2u, ids.size());
    EXPECT_EQ(1, Lines("AutoTag list cannot be cleaned"));

    CAutoTagByIDQuerySet byId(&m_db, beta);
    ASSERT_TRUE(byId.Open(false) && byId.MoveFirst());
    EXPECT_EQ("beta", byId.m_strPhrase.str());
    EXPECT_EQ(0, byId.m_nUserId);
    // The tag belongs to user 7. Asking for it with user 8 opens without error but finds no row.
    CAutoTagByIDQuerySet byIdAndUser(&m_db, ids[0], 8);
    ASSERT_TRUE(byIdAndUser.Open(false));
    EXPECT_FALSE(byIdAndUser.MoveFirst());

    // A phrase the engine refuses rolls the whole list back.
    if (IsPg()) {
        // Both triggers refuse only the phrase "boom"; PostgreSQL needs a function for it, while
        // the other branch raises the error inside the trigger.
        Exec("CREATE FUNCTION refuse_boom() RETURNS trigger AS $$ BEGIN IF NEW.Phrase = 'boom' THEN RAISE EXCEPTION "
             "'boom'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER refuse BEFORE INSERT ON AutoTag FOR EACH ROW EXECUTE FUNCTION refuse_boom()");
    } else {
        Exec("CREATE TRIGGER refuse BEFORE INSERT ON AutoTag WHEN NEW.Phrase = 'boom' BEGIN SELECT RAISE(ABORT, "
             "'boom'); END");
    }
    std::vector<int32_t> none;
    // "gamma" comes first and would be stored by itself, so the count staying at 2 shows that it
    // went back out with the refused phrase.
    EXPECT_FALSE(CAutoTagQuerySet(&m_db).AddAutoTags({"gamma", "boom"}, none, 1));
    EXPECT_EQ(1, Lines("Failed to add auto tag boom."));
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM AutoTag"));

    EXPECT_TRUE(CAutoTagQuerySet(&m_db).DeleteAutoTag(beta));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM AutoTag"));
}

TEST_P(AutoTags, NoiseWordsAreLeftOutOfTheCount)
{
    CAutoTagQuerySet tags(&m_db);
    int32_t id = -1;
    for (const char* phrase : {"The", "Smith contract", "of"})
        ASSERT_TRUE(tags.AddAutoTag(phrase, id, 0));
    const std::string noise = Temp() + "/noise-words.txt";
    // The list mixes both kinds of line ending and is in small letters, yet "The" is still
    // dropped. "Smith contract" is no entry of the list and stays.
    std::ofstream(noise) << "the\r\nof\n";
    CAutoTagsByUserIDWithoutNoiseQuerySet withoutNoise(&m_db, 3);
    withoutNoise.SetNoiseWordsPath(noise);
    EXPECT_EQ(1u, withoutNoise.GetCount());
    // The stale entry shows that the vector is replaced and not appended to.
    std::vector<CString> phrases{"stale"};
    withoutNoise.GetPhrasesWithoutNoise(phrases);
    EXPECT_EQ((std::vector<CString>{"Smith contract"}), phrases);

    // A missing list file is made empty: every phrase counts.
    CAutoTagsByUserIDWithoutNoiseQuerySet empty(&m_db, 3);
    empty.SetNoiseWordsPath(Temp() + "/fresh-noise.txt");
    EXPECT_EQ(3u, empty.GetCount());
    std::ifstream made(Temp() + "/fresh-noise.txt");
    EXPECT_TRUE(made.good());
    CAutoTagsByUserIDQuerySet all(&m_db, 3);
    ASSERT_TRUE(all.Open(false));
    EXPECT_EQ(3u, all.GetCount()) << "the user does not restrict the tags";
}

TEST_P(AutoTags, AddingATagReadsNoStoredRow)
{
    // Measures one add as the difference of the engine's running statement and row counters, using
    // a new query set each time.
    auto rowsRead = [this](const char* phrase) {
        const auto before = m_db.GetConnection()->Engine().Counts();
        int32_t id = -1;
        EXPECT_TRUE(CAutoTagQuerySet(&m_db).AddAutoTag(phrase, id, 0));
        const auto after = m_db.GetConnection()->Engine().Counts();
        return std::make_pair(after.statements - before.statements, after.rows - before.rows);
    };
    rowsRead("warm"); // the first open learns the table's columns once
    // Measured with one tag stored, and again at the end with 62. Equal pairs mean that the cost
    // of an add does not grow with the table.
    const auto first = rowsRead("first");
    std::vector<CString> phrases;
    for (int i = 0; i < 60; ++i)
        phrases.emplace_back("phrase " + std::to_string(i));
    std::vector<int32_t> ids;
    ASSERT_TRUE(CAutoTagQuerySet(&m_db).AddAutoTags(phrases, ids, 0));
    EXPECT_EQ(first, rowsRead("last"));
}

TAVREL_ENGINE_SUITE(AutoTags);

namespace {
// Stands in for a list control: it gives back the index of the new item, or -1 for the one text it
// was told to refuse.
struct SRecordingList : IAutoTagListControl {
    int AppendItem(const std::string& text, int32_t data) override
    {
        if (refuse == text)
            return -1;
        items.emplace_back(text, data);
        return static_cast<int>(items.size()) - 1;
    }
    std::vector<std::pair<std::string, int32_t>> items;
    std::string refuse;
};
} // namespace

TEST_P(AutoTags, FillListControlListsEveryPhraseWithItsId)
{
    std::vector<int32_t> ids;
    // Ids come back in the order of the phrases passed in, so ids[1] belongs to "alpha". The
    // control is filled in phrase order instead.
    ASSERT_TRUE(CAutoTagQuerySet(&m_db).AddAutoTags({"gamma", "alpha", "beta"}, ids, 1));
    SRecordingList list;
    CAutoTagQuerySet tags(&m_db);
    EXPECT_EQ(3, tags.FillListControl(list));
    EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"alpha", ids[1]}, {"beta", ids[2]}, {"gamma", ids[0]}}),
              list.items);
    // An open set is filled from again; an item the list refuses is not counted.
    SRecordingList refusing;
    refusing.refuse = "beta";
    EXPECT_EQ(2, tags.FillListControl(refusing));

    // PostgreSQL refuses to drop a table that other objects depend on unless CASCADE is given.
    Exec(std::string("DROP TABLE AutoTag") + (IsPg() ? " CASCADE" : ""));
    SRecordingList none;
    // A new set is needed here because tags is already open and would not have to open the missing
    // table. The failed open gives 0 and one logged line.
    CAutoTagQuerySet missing(&m_db);
    EXPECT_EQ(0, missing.FillListControl(none));
    EXPECT_TRUE(none.items.empty());
    EXPECT_EQ(1, Lines("Unable to open auto tag query set."));
}
