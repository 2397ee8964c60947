// The character sets on every engine: insert, update with its status and active flag, remove,
// the restricted families, titles by id, the display and smart-tag lists, and the aliases with
// their batch.
#include "kestrindb/content/CharacterAliasQuerySets.h"
#include "kestrindb/content/CharacterDisplayInfo.h"
#include "kestrindb/content/CharacterQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {
namespace KS = KestrinSchema;

// The type is left at its default, which the sets treat as 0, an individual. Tests that need an
// organization build the record themselves with type 1.
CCharacterBasicInfo Person(const char* first, const char* last, int active = 1)
{
    CCharacterBasicInfo c;
    c.SetFirstName(first);
    c.SetLastName(last);
    c.SetActiveState(active);
    return c;
}

// Add stores a record and returns its id, Ids collects what a restricted set loads, and Display
// collects the display list in row order. The tests name expected rows by those returned ids, so
// they do not depend on the numbering an engine starts with.
class Characters : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::CHARACTER, KS::CHARACTERALIAS, KS::KEYFACTSCHARACTERS, KS::CHARACTERSMARTTAGS,
                KS::GROUPMEMBERS};
    }
    // The record is taken by value, so the id that Insert writes into it reaches the caller only
    // through the return value.
    uint32_t Add(CCharacterBasicInfo c)
    {
        CCharacterQuerySet set(&m_db);
        EXPECT_TRUE(set.Insert(c));
        return c.GetCharacterId();
    }
    // A template lets every restricted set type share this helper. The std::set drops order and
    // repeats, so order needs a check of its own.
    template <class Set>
    std::set<uint32_t> Ids(Set& set)
    {
        std::set<uint32_t> ids;
        std::vector<std::shared_ptr<CCharacterBasicInfo>> list;
        EXPECT_TRUE(set.LoadCharacters(list));
        for (const auto& c : list)
            ids.insert(c->GetCharacterId());
        return ids;
    }
    // Unlike Ids this keeps the row order, because the sort is part of what is tested. A key fact
    // of -1 cast to unsigned stands for no key fact.
    std::vector<uint32_t> Display(const kstDefines::CKestrinSorts& sort, uint32_t keyFact, int32_t state)
    {
        CCharacterDisplayQuerySet set(&m_db);
        EXPECT_TRUE(set.Open(sort, CCharacterDisplayQuerySet::eAllCharacters, keyFact, state));
        std::vector<uint32_t> ids;
        // MoveFirst already stands on the first row and answers false for an empty result, so the
        // row is read before MoveNext is called.
        if (set.MoveFirst())
            do {
                CCharacterDisplayInfo r;
                set.ReadCurrent(r);
                ids.push_back(r.GetCharacterId());
            } while (set.MoveNext());
        return ids;
    }
};

} // namespace

TEST_P(Characters, InsertUpdateRemoveAndTitles)
{
    CCharacterBasicInfo ann = Person("Ann", "O'Brien");
    ann.WorkContact().m_strCity = "Oslo";
    ann.HomeContact().m_strCountryRegion = "NO";
    // The text is longer than the column on purpose; 1100 characters come back as 1024.
    ann.SetComments(CString(std::string(1100, 'c')));
    CCharacterQuerySet writer(&m_db);
    ASSERT_TRUE(writer.Insert(ann));
    // Insert fills in the new id, and -1 cast to unsigned would mean none was assigned.
    ASSERT_NE(static_cast<uint32_t>(-1), ann.GetCharacterId());
    EXPECT_EQ("O'Brien, Ann", Text("SELECT SortCache FROM Character WHERE CharacterId = " +
                                   std::to_string(ann.GetCharacterId())));
    CCharacterBasicInfo acme;
    // For type 1 the sort text is the organization, and a first name that was also set plays no
    // part in it.
    acme.SetType(1);
    acme.SetOrganization("Acme");
    acme.SetFirstName("Ignored");
    const uint32_t acmeId = Add(acme);
    EXPECT_EQ("Acme", Text("SELECT SortCache FROM Character WHERE CharacterId = " + std::to_string(acmeId)));

    // A second set does the reading, so the values come from the stored row and not from the
    // writer's memory.
    CCharacterQuerySet reader(&m_db);
    ASSERT_TRUE(reader.FindById(ann.GetCharacterId()) && reader.MoveFirst());
    EXPECT_EQ("Oslo", reader.GetWorkContact().m_strCity.str());
    EXPECT_EQ("NO", reader.GetHomeContact().m_strCountryRegion.str());
    EXPECT_EQ(1024u, reader.GetComments().str().size()) << "cut to the column";

    // Active 1 -> 2 changes the flag; 0 -> 2 does not; a missing id answers 2.
    struct Step {
        int from, to;
        bool changed;
    } steps[] = {{1, 2, true}, {0, 2, false}, {2, 1, true}};
    for (const Step& s : steps) {
        // The starting state is written with SQL, so each step is independent of what the previous
        // Update stored.
        Exec("UPDATE Character SET Active = " + std::to_string(s.from) +
             " WHERE CharacterId = " + std::to_string(ann.GetCharacterId()));
        CCharacterBasicInfo changedAnn(ann);
        changedAnn.SetActiveState(s.to);
        // The flag starts as the opposite of the expected answer, so Update has to write it in
        // both cases. It reports a move between active (1) and not active (0 or 2): 1 to 2 and 2
        // to 1 count, 0 to 2 does not, although the row is updated every time.
        bool flag = !s.changed;
        EXPECT_EQ(CCharacterQuerySet::eUpdated, CCharacterQuerySet(&m_db).Update(changedAnn, &flag));
        EXPECT_EQ(s.changed, flag) << s.from << "->" << s.to;
    }
    CCharacterBasicInfo gone = Person("No", "Body");
    gone.SetCharacterId(999);
    bool untouched = true;
    EXPECT_EQ(CCharacterQuerySet::eNotFound, CCharacterQuerySet(&m_db).Update(gone, &untouched));
    EXPECT_TRUE(untouched);

    // An id without a row gives a placeholder title built from the number instead of an empty
    // text.
    EXPECT_EQ("ID: 42", GetCharacterTitleById(&m_db, 42).str());
    EXPECT_EQ("Acme", GetCharacterTitleById(&m_db, acmeId).str());
    std::map<uint32_t, CString> titles;
    EXPECT_TRUE(CCharacterQuerySet(&m_db, true).LoadMap(titles));
    // The size is checked first because operator[] on a map would add an empty entry for a missing
    // id.
    EXPECT_EQ(2u, titles.size());
    EXPECT_EQ("O'Brien, Ann", titles[ann.GetCharacterId()].str());

    EXPECT_TRUE(CCharacterQuerySet(&m_db).Remove(acmeId));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM Character"));

    // This comes last because nothing after it can use the database. On a closed database the
    // writes throw, while loading a list answers false.
    m_db.Close();
    CCharacterBasicInfo late = Person("Late", "Comer");
    EXPECT_THROW(CCharacterQuerySet(&m_db).Insert(late), CCXException);
    EXPECT_THROW(CCharacterQuerySet(&m_db).Update(late, nullptr), CCXException);
    std::vector<std::shared_ptr<CCharacterBasicInfo>> none;
    EXPECT_FALSE(CCharacterQuerySet(&m_db).LoadCharacters(none));
}

TEST_P(Characters, RestrictedFamilies)
{
    const uint32_t active = Add(Person("A", "Active", 1));
    const uint32_t inactive = Add(Person("I", "Inactive", 0));
    const uint32_t reviewed = Add(Person("R", "Reviewed", 2));
    const uint32_t missing = Add(Person("N", "Null", 1));
    // The NULL is written with SQL because the record only holds an integer state.
    Exec("UPDATE Character SET Active = NULL WHERE CharacterId = " + std::to_string(missing));
    CCharacterBasicInfo acme;
    acme.SetType(1);
    acme.SetOrganization("Acme");
    // No state is set on this record, and it is still expected among the active ones below.
    const uint32_t org = Add(acme);

    CActiveCharactersQuerySet actives(&m_db);
    EXPECT_EQ((std::set<uint32_t>{active, missing, org}), Ids(actives));
    CCharacterQuerySet nullRow(&m_db);
    ASSERT_TRUE(nullRow.FindById(missing) && nullRow.MoveFirst());
    EXPECT_EQ(1, nullRow.GetActiveState()) << "a missing state reads as active";
    COtherCharactersQuerySet others(&m_db);
    // The other family is everything that is not active: state 0 and state 2 together. The next
    // two sets split it into its halves.
    EXPECT_EQ((std::set<uint32_t>{inactive, reviewed}), Ids(others));
    CInactiveCharactersQuerySet inactives(&m_db);
    EXPECT_EQ((std::set<uint32_t>{inactive}), Ids(inactives));
    CReviewedCharactersQuerySet revieweds(&m_db);
    EXPECT_EQ((std::set<uint32_t>{reviewed}), Ids(revieweds));
    CActiveCharactersQuerySet found(&m_db);
    ASSERT_TRUE(found.FindById(inactive) && found.MoveFirst()) << "FindById drops the family's restriction";

    // The names differ from the stored ones in case only, so the match must ignore case.
    CFindCharacterQuerySetByName byName(&m_db, "r", "REVIEWED", "");
    EXPECT_EQ((std::set<uint32_t>{reviewed}), Ids(byName)) << "an empty organization does not restrict";
    CFindCharacterQuerySetByName byNameAndOrg(&m_db, "R", "Reviewed", "Other");
    // The reviewed person has no organization, so a filled one rules the row out.
    EXPECT_TRUE(Ids(byNameAndOrg).empty());
    CFindCharacterQuerySetByNameOnly byNameOnly(&m_db, "A", "Active");
    EXPECT_EQ((std::set<uint32_t>{active}), Ids(byNameOnly));
    // The value is matched against the type, not the character id. If ids were compared with 0,
    // all five rows would come back; only the organization does.
    const int32_t individual = 0;
    CCharacterQuerySetNotCharacterId notIndividuals(&m_db, &individual);
    EXPECT_EQ((std::set<uint32_t>{org}), Ids(notIndividuals));

    // Group 5 has an inactive member, and the active organization is in group 6, so the expected
    // result needs both the group and the state condition.
    for (uint32_t member : {active, inactive, missing})
        Exec("INSERT INTO GroupMembers (GroupId, CharacterId) VALUES (5, " + std::to_string(member) + ")");
    Exec("INSERT INTO GroupMembers (GroupId, CharacterId) VALUES (6, " + std::to_string(org) + ")");
    CActiveCharactersQuerySetByGroupId group(&m_db, true, 5);
    EXPECT_EQ((std::set<uint32_t>{active, missing}), Ids(group));

    // Sorted by SortCache: Active, A < Null, N.
    CActiveCharactersQuerySet sorted(&m_db, true);
    std::vector<std::shared_ptr<CCharacterBasicInfo>> list;
    ASSERT_TRUE(sorted.LoadCharacters(list));
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("Acme", list[0]->GetTitle().str());
    EXPECT_EQ("Active, A", list[1]->GetTitle().str());
}

TEST_P(Characters, DisplayAndSmartTagLists)
{
    const uint32_t bob = Add(Person("Bob", "Zed", 1));
    // Without a first name the sort text is "Young" alone, with no comma. The titles in order are
    // "Able, Ann", "Acme", "Young" and "Zed, Bob".
    const uint32_t noFirst = Add(Person("", "Young", 0));
    const uint32_t ann = Add(Person("Ann", "Able", 2));
    CCharacterBasicInfo acme;
    acme.SetType(1);
    acme.SetOrganization("Acme");
    const uint32_t org = Add(acme);
    for (uint32_t id : {bob, ann, org})
        Exec("INSERT INTO KeyFactsCharacters (KeyFactId, CharacterId) VALUES (3, " + std::to_string(id) + ")");
    Exec("INSERT INTO KeyFactsCharacters (KeyFactId, CharacterId) VALUES (4, " + std::to_string(noFirst) + ")");

    // A sort is a kind and an ascending flag; kind 1 is the title and kind 5 the type.
    const kstDefines::CKestrinSorts byTitle{1, true}, byTitleDown{1, false}, byTypeDown{5, false};
    const uint32_t none = static_cast<uint32_t>(-1);
    // States -1 and 7 do not restrict, 0, 1 and 2 match that state exactly, and 3 takes both 0 and
    // 2. The sort is honoured only when a key fact is given. Sorting by type downward puts the
    // organization first and then the individuals by ascending title, so key fact 3 gives org,
    // ann, bob.
    struct Case {
        kstDefines::CKestrinSorts sort;
        uint32_t keyFact;
        int32_t state;
        std::vector<uint32_t> expected;
    } cases[] = {
        {byTitleDown, none, -1, {ann, org, noFirst, bob}}, // always by title ascending
        {byTitle, none, 7, {ann, org, noFirst, bob}},
        {byTitle, none, 0, {noFirst}},
        {byTitle, none, 1, {org, bob}},
        {byTitle, none, 2, {ann}},
        {byTitle, none, 3, {ann, noFirst}},
        {byTitle, 3, -1, {ann, org, bob}},
        {byTitleDown, 3, 7, {bob, org, ann}},
        {byTypeDown, 3, -1, {org, ann, bob}},
        {byTitle, 4, 0, {noFirst}},
        {byTitle, 4, 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Display(c.sort, c.keyFact, c.state))
            << "kind " << c.sort.m_nSortKind << " key fact " << static_cast<int>(c.keyFact) << " state " << c.state;

    CCharacterDisplayQuerySet all(&m_db);
    ASSERT_TRUE(all.OpenForAllKeyfacts());
    std::vector<std::pair<uint32_t, uint32_t>> rows;
    if (all.MoveFirst())
        do {
            CCharacterDisplayInfo r;
            all.ReadCurrent(r);
            rows.emplace_back(r.GetKeyFactId(), r.GetCharacterId());
        } while (all.MoveNext());
    // Key fact 3 also has Ann, who is reviewed, and key fact 4 has only an inactive character, so
    // neither shows. The two that remain come by title, Acme before Zed.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{3, org}, {3, bob}}), rows) << "active characters only";

    // One character is tagged twice and must come out as a single entry with two hits. Bob is
    // active and is left out in spite of his tag.
    for (uint32_t id : {noFirst, noFirst, ann, bob})
        Exec("INSERT INTO CharacterSmartTags (CharacterId, TranscriptId) VALUES (" + std::to_string(id) + ", 1)");
    CCharacterSmartTagDisplayQuerySet tags(&m_db);
    ASSERT_TRUE(tags.Open());
    CCharacterSmartTagDisplayInfoVector list;
    if (tags.MoveFirst())
        do {
            CCharacterSmartTagDisplayInfo r;
            tags.ReadCurrent(r);
            list.AddCharacter(&r, false, nullptr);
        } while (tags.MoveNext());
    ASSERT_EQ(2u, list.GetSize()) << "inactive and reviewed characters with tags";
    EXPECT_EQ(ann, list[0].GetCharacterId());
    EXPECT_EQ(1u, list[0].GetHits());
    EXPECT_EQ(2, list[0].GetActiveState());
    EXPECT_EQ("Young", list[1].GetSortText().str());
    EXPECT_EQ(2u, list[1].GetHits());
}

TEST_P(Characters, AliasSetsAndTheAliasBatch)
{
    const uint32_t ann = Add(Person("Ann", "Able"));
    const uint32_t bob = Add(Person("Bob", "Zed"));
    Exec("INSERT INTO CharacterAlias (CharacterId, Name) VALUES (" + std::to_string(ann) + ", 'Annie')");
    // The alias without an owner shows how the sets below treat a NULL character id.
    Exec("INSERT INTO CharacterAlias (CharacterId, Name) VALUES (NULL, 'Nobody')");
    Exec("INSERT INTO CharacterAlias (CharacterId, Name) VALUES (" + std::to_string(bob) + ", 'Bobby')");

    std::map<uint32_t, CString> added;
    EXPECT_TRUE(InsertCharacterAliases(&m_db, ann, {}, added));
    EXPECT_TRUE(added.empty());
    // "ANNIE" matches the stored 'Annie' regardless of case and is skipped. Names are compared
    // with the stored aliases only, not with each other, so "Twice" gets two rows.
    ASSERT_TRUE(InsertCharacterAliases(&m_db, ann, {"ANNIE", "Ann O'Neil", "Twice", "Twice"}, added));
    ASSERT_EQ(3u, added.size()) << "the existing alias is skipped, the twice listed one added twice";
    std::multiset<std::string> names;
    // Each returned id is looked up again, so the map must pair every name with the row that
    // really holds it.
    for (const auto& [id, name] : added) {
        names.insert(name.str());
        EXPECT_EQ(name.str(), Text("SELECT Name FROM CharacterAlias WHERE AliasId = " + std::to_string(id)));
    }
    EXPECT_EQ((std::multiset<std::string>{"Ann O'Neil", "Twice", "Twice"}), names);
    // The doubled quote is how an SQL literal writes one apostrophe; the stored name has a single
    // one.
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM CharacterAlias WHERE Name = 'Ann O''Neil'"));

    std::map<uint32_t, CString> gone;
    EXPECT_TRUE(InsertCharacterAliases(&m_db, 777, {"Ghost"}, gone)) << "a missing character is skipped";
    EXPECT_TRUE(gone.empty());
    const long before = Scalar("SELECT COUNT(*) FROM CharacterAlias");
    // The name of 513 characters fails the whole batch, so "Fine" must not be stored even though
    // it comes first and is valid.
    EXPECT_FALSE(InsertCharacterAliases(&m_db, bob, {"Fine", CString(std::string(513, 'x'))}, gone));
    EXPECT_EQ(before, Scalar("SELECT COUNT(*) FROM CharacterAlias"));
    // A failure inside the transaction: the engine refuses the second name.
    if (IsPg()) {
        // PostgreSQL needs the function before the trigger that calls it. It returns NEW so that
        // other names are still inserted; a BEFORE trigger returning NULL would silently skip the
        // row.
        Exec("CREATE FUNCTION refuse_boom() RETURNS trigger AS $$ BEGIN IF NEW.Name = 'boom' THEN RAISE EXCEPTION "
             "'boom'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER refuse BEFORE INSERT ON CharacterAlias FOR EACH ROW EXECUTE FUNCTION refuse_boom()");
    } else {
        // In SQLite, RAISE(ABORT) undoes only the current statement and leaves the transaction
        // open, so earlier work disappears only if the batch rolls back.
        Exec("CREATE TRIGGER refuse BEFORE INSERT ON CharacterAlias WHEN NEW.Name = 'boom' BEGIN SELECT "
             "RAISE(ABORT, 'boom'); END");
    }
    // The map starts with an entry to show that a failed batch neither clears it nor adds "First",
    // which was rolled back.
    std::map<uint32_t, CString> kept{{1, "kept"}};
    EXPECT_FALSE(InsertCharacterAliases(&m_db, bob, {"First", "boom"}, kept));
    EXPECT_EQ(1u, kept.size());
    EXPECT_EQ(before, Scalar("SELECT COUNT(*) FROM CharacterAlias"));

    // Each row becomes "name/owner", with a NULL owner read as 0. A failed Open gives the same
    // empty list as no rows, so every check below expects at least one entry.
    auto aliasIds = [](CCharacterAliasQuerySet& set) {
        std::vector<std::string> out;
        if (set.Open(false) && set.MoveFirst())
            do
                out.push_back(set.GetName().str() + "/" + std::to_string(set.GetCharacterId()));
            while (set.MoveNext());
        return out;
    };
    const std::string a = std::to_string(ann), b = std::to_string(bob);
    // Character 0 asks for the aliases that have no owner.
    CCharacterAliasByCharacterQuerySet ownerless(&m_db, 0);
    EXPECT_EQ((std::vector<std::string>{"Nobody/0"}), aliasIds(ownerless));
    // In SQL, comparing NULL with a value is never true, not even for "not equal", so "Nobody"
    // drops out.
    CCharacterAliasNotByCharacterQuerySet notAnn(&m_db, ann);
    EXPECT_EQ((std::vector<std::string>{"Bobby/" + b}), aliasIds(notAnn)) << "NULL owners are not listed";
    CFindCharacterAliasByNameQuerySet byName(&m_db, "ann o'neil");
    EXPECT_EQ((std::vector<std::string>{"Ann O'Neil/" + a}), aliasIds(byName));
    CCharacterAliasByCharacterQuerySet annAliases(&m_db, ann);
    // The rows come by name and not by insertion: Annie was stored first and is listed second.
    EXPECT_EQ((std::vector<std::string>{"Ann O'Neil/" + a, "Annie/" + a, "Twice/" + a, "Twice/" + a}),
              aliasIds(annAliases));

    CCharacterAliasQuerySet writer(&m_db, 0u);
    // The set is opened for insert, filled and then added. Only after AddNew does it hold the
    // alias id used for the lookup below.
    ASSERT_TRUE(writer.OpenForInsert());
    writer.SetCharacterId(0);
    writer.SetName("Loose");
    ASSERT_TRUE(writer.AddNew());
    EXPECT_EQ(-1, Scalar("SELECT CharacterId FROM CharacterAlias WHERE Name = 'Loose'")) << "0 is stored as NULL";
    CCharacterAliasQuerySet one(&m_db, writer.GetAliasId());
    EXPECT_EQ((std::vector<std::string>{"Loose/0"}), aliasIds(one));
}

TEST_P(Characters, TheBatchAndInsertsRunFewStatementsWhateverTheirSize)
{
    const uint32_t ann = Add(Person("Ann", "Able"));
    // The engine's counters run on, so the cost of an operation is the difference between readings
    // taken just before and just after it.
    auto counted = [this](const std::function<void()>& operation) {
        const ado::IEngine::StatementCounts before = m_db.GetConnection()->Engine().Counts();
        operation();
        const ado::IEngine::StatementCounts after = m_db.GetConnection()->Engine().Counts();
        return ado::IEngine::StatementCounts{after.statements - before.statements, after.catalog - before.catalog,
                                             after.rows - before.rows};
    };
    // The two batches use different stems, since a name already stored would be skipped and would
    // make the second batch cheaper.
    auto names = [](int count, const char* stem) {
        std::vector<CString> list;
        for (int i = 0; i < count; ++i)
            list.emplace_back(stem + std::to_string(i));
        return list;
    };
    std::map<uint32_t, CString> added;
    const auto few = counted([&] { EXPECT_TRUE(InsertCharacterAliases(&m_db, ann, names(10, "few "), added)); });
    const auto many = counted([&] { EXPECT_TRUE(InsertCharacterAliases(&m_db, ann, names(790, "many "), added)); });
    // The map gathers both batches, 10 and 790, because a successful call adds to it without
    // clearing it.
    EXPECT_EQ(800u, added.size());
    // 790 names need two statements, 400 and 390, where 10 names need one, so one extra is
    // allowed. One statement per name would cost 780 more.
    EXPECT_LE(many.statements, few.statements + 1) << "400 names a statement";

    // Adding a character reads none of the stored rows.
    const auto first = counted([&] { Add(Person("B", "Bee")); });
    for (int i = 0; i < 50; ++i)
        Add(Person("C", ("Cee" + std::to_string(i)).c_str()));
    const auto later = counted([&] { Add(Person("D", "Dee")); });
    // The first insert met one stored character and the later one meets 52. Equal counts show that
    // the cost does not grow with the table.
    EXPECT_EQ(first.rows, later.rows);
    EXPECT_EQ(first.statements, later.statements);
}

TAVREL_ENGINE_SUITE(Characters);
