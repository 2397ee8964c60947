// Character records: titles, the required fields, list order, merging and the JSON contact
// record; the display and smart-tag records with their vectors and statements.
#include "kestrindb/content/CharacterBasicInfo.h"
#include "kestrindb/content/CharacterDisplayInfo.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// The type is not set here, so the record keeps the default 0, an individual.
CCharacterBasicInfo Individual(uint32_t id, const char* first, const char* last)
{
    CCharacterBasicInfo c;
    c.SetCharacterId(id);
    c.SetFirstName(first);
    c.SetLastName(last);
    return c;
}

// The folder is declared before the home because members are built in that order and the home
// needs its path. Destruction runs the other way round, so the home goes first.
struct CharacterRecord : ::testing::Test {
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};

} // namespace

TEST_F(CharacterRecord, NewRecordTitlesAndRequiredFields)
{
    CCharacterBasicInfo fresh;
    // The id of a new record is 4294967295, not 0.
    EXPECT_EQ(static_cast<uint32_t>(-1), fresh.GetCharacterId());
    EXPECT_EQ(0, fresh.GetType());
    EXPECT_EQ(1, fresh.GetActiveState());
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(0, fresh.GetFromIndex());
    EXPECT_TRUE(fresh.GetTitle().IsEmpty());
    CString message;
    EXPECT_FALSE(fresh.Validate(message));
    EXPECT_EQ("Please enter a first or last name for the character.", message.str());

    // Names made only of spaces and tabs count as missing. The stripped texts are written back
    // into the record even though the check fails.
    CCharacterBasicInfo blanks = Individual(1, "  ", " \t");
    EXPECT_FALSE(blanks.Validate(message));
    EXPECT_TRUE(blanks.GetFirstName().IsEmpty());
    EXPECT_TRUE(blanks.GetLastName().IsEmpty());

    // Only the last name: it passes, and the first name is not stripped.
    CCharacterBasicInfo lastOnly = Individual(2, "", "Smith  ");
    // The preset text shows that a passing check does not touch the message.
    message = "kept";
    EXPECT_TRUE(lastOnly.Validate(message));
    EXPECT_EQ("kept", message.str());
    EXPECT_EQ("Smith", lastOnly.GetTitle().str());
    CCharacterBasicInfo firstKept = Individual(3, "Ann  ", "Lee");
    EXPECT_TRUE(firstKept.Validate(message));
    EXPECT_EQ("Ann  ", firstKept.GetFirstName().str());
    EXPECT_EQ("Lee, Ann", Individual(4, "Ann", "Lee").GetTitle().str());

    // The names stay filled, yet they do not satisfy an organization, which needs its own field.
    CCharacterBasicInfo organization = Individual(5, "Ann", "Lee");
    organization.SetType(CCharacterBasicInfo::eOrganization);
    EXPECT_FALSE(organization.Validate(message));
    EXPECT_EQ("The organization field is required for 'organization' characters.", message.str());
    organization.SetOrganization("Acme Corp ");
    EXPECT_TRUE(organization.Validate(message));
    // The title now comes from the organization and no longer from "Lee, Ann". The blank at the
    // end of the name is gone.
    EXPECT_EQ("Acme Corp", organization.GetTitle().str());
    EXPECT_EQ("Organization", organization.GetTypeName().str());
    EXPECT_EQ("Individual", lastOnly.GetTypeName().str());

    CCharacterBasicInfo parsed;
    // With a comma the part before it is the last name. Without one, the last word is the last
    // name and all words before it form the first name.
    parsed.SetNameFromString("O'Brien, Mary Ann");
    EXPECT_EQ("Mary Ann", parsed.GetFirstName().str());
    EXPECT_EQ("O'Brien", parsed.GetLastName().str());
    parsed.SetNameFromString("John Quincy Adams");
    EXPECT_EQ("John Quincy", parsed.GetFirstName().str());
    EXPECT_EQ("Adams", parsed.GetLastName().str());

    CCharacterBasicInfo copy(lastOnly);
    EXPECT_TRUE(copy.IsEqual(lastOnly));
    // A single differing text in the home contact is enough to make the records unequal.
    copy.HomeContact().m_strFax = "x";
    EXPECT_FALSE(copy.IsEqual(lastOnly));
}

TEST_F(CharacterRecord, ListOrderBreaksTiesByTitleThenId)
{
    // Records a and b differ only in their ids, 7 and 9, so only the last tie-break can separate
    // them.
    CCharacterBasicInfo a = Individual(7, "Ann", "Lee"), b = Individual(9, "Ann", "Lee");
    CCharacterBasicInfo c = Individual(8, "Bob", "Lee");
    for (CCharacterBasicInfo* r : {&a, &b, &c})
        r->SetComments("same");
    // Descending by comments: equal comments in descending title order, then descending ids.
    EXPECT_GT(a.Compare(c, 8, false), 0);
    // Descending order turns the id tie-break round too: 9 comes before 7, so a sorts after b and
    // the result is positive.
    EXPECT_GT(a.Compare(b, 8, false), 0);
    EXPECT_LT(a.Compare(b, 8, true), 0);
    // The organization has the lowest id and the first title, so only the type in column 0 can put
    // the individual a before it.
    CCharacterBasicInfo org = Individual(1, "", "");
    org.SetType(1);
    org.SetOrganization("Aardvark");
    EXPECT_LT(a.Compare(org, 0, true), 0) << "an individual sorts before an organization";
    EXPECT_GT(a.Compare(org, 1, true), 0) << "by title the organization's name comes first";
    a.WorkContact().m_strEmail = "A@X";
    c.WorkContact().m_strEmail = "b@x";
    EXPECT_LT(a.Compare(c, 7, true), 0) << "column 7 is the e-mail again, compared case-blind";
    EXPECT_EQ("A@X", a.GetColumnText(5).str());
    EXPECT_EQ(a.GetColumnText(5).str(), a.GetColumnText(7).str());
    // A column number without a text gives an empty string instead of failing.
    EXPECT_TRUE(a.GetColumnText(9).IsEmpty());
}

TEST_F(CharacterRecord, MergeRules)
{
    CCharacterBasicInfo own = Individual(1, "Ann", "");
    own.SetActiveState(0);
    own.SetFromIndex(4);
    CCharacterBasicInfo source = Individual(2, "Anne", "");
    source.WorkContact().m_strFax = "555";
    source.SetActiveState(0);
    bool changed = false;
    // Without overwriting, "Ann" stays because it is not empty, and the empty fax takes "555". The
    // from index falls from 4 to 0, whereas the overwriting merge below keeps its 5.
    own.MergeFrom(&source, false, &changed);
    EXPECT_EQ("Ann", own.GetFirstName().str());
    EXPECT_EQ("555", own.GetWorkContact().m_strFax.str());
    EXPECT_EQ(0, own.GetFromIndex());
    EXPECT_FALSE(changed) << "a changed fax alone leaves the flag clear";

    // State 2 in the source replaces the own 0. In the last merge a source state of 0 does not
    // replace the own 1.
    source.SetActiveState(2);
    source.SetLastName("Lee");
    source.WorkContact().m_strFax = "666";
    own.MergeFrom(&source, false, &changed);
    EXPECT_EQ("555", own.GetWorkContact().m_strFax.str()) << "only an empty own text is filled";
    EXPECT_EQ("Lee", own.GetLastName().str());
    EXPECT_EQ(2, own.GetActiveState());
    EXPECT_TRUE(changed);

    CCharacterBasicInfo kept = Individual(3, "Ann", "Lee");
    kept.SetFromIndex(5);
    CCharacterBasicInfo over = Individual(4, "", "Lea");
    over.SetActiveState(0);
    // With overwriting, a source text wins when it is not empty: "Lea" replaces "Lee". The id
    // stays 3, because a merge does not take over identity.
    kept.MergeFrom(&over, true, nullptr);
    EXPECT_EQ("Ann", kept.GetFirstName().str()) << "an empty source text keeps the own";
    EXPECT_EQ("Lea", kept.GetLastName().str());
    EXPECT_EQ(1, kept.GetActiveState());
    EXPECT_EQ(5, kept.GetFromIndex());
    EXPECT_EQ(3u, kept.GetCharacterId());
    // No assertion follows, so this line fails only if a null source or a null flag brings the
    // call down.
    kept.MergeFrom(nullptr, true, nullptr);
}

TEST_F(CharacterRecord, JsonContactRecord)
{
    // The header leaves the outer object open, and the brace at the end of the expected text
    // closes it. The line break inside it is part of the exact comparison.
    const std::string header = "{\"Header\":{\"ProductIdentifier\":\"Tavrel\",\n\"Vs\":\"2\"}";
    struct Case {
        const char* first;
        const char* expectedFirst;
    } cases[] = {
        {"say \"hi\" \\ now", "\"say \\\"hi\\\" \\\\ now\""},
        {"a\tb", "\"a\\tb\""},
        {"\x01", "\"\\u0001\""},
        {"Ren\xC3\xA9", "\"Ren\\u00e9\""},
    };
    for (const Case& c : cases) {
        CCharacterBasicInfo r = Individual(1, c.first, "Lee");
        // "City" is taken from the work contact and "HomeState" from the home contact. Fields
        // without a text are still written, as empty strings, so the set of keys stays the same.
        r.WorkContact().m_strCity = "Oslo";
        r.HomeContact().m_strStateProvince = "ON";
        const std::string expected = header + ",\"Profile\":\"p1\",\"FirstName\":" + c.expectedFirst +
                                     ",\"LastName\":\"Lee\",\"Organization\":\"\",\"Street\":\"\",\"City\":\"Oslo\","
                                     "\"State\":\"\",\"HomeStreet\":\"\",\"HomeCity\":\"\",\"HomeState\":\"ON\"}";
        EXPECT_EQ(expected, r.GetContactJson("p1").str()) << c.first;
    }
}

TEST_F(CharacterRecord, DisplayRecordsAndVectors)
{
    CCharacterBasicInfo source = Individual(5, "Ann", "Lee");
    source.SetRole("Witness");
    CCharacterDisplayInfo fromCharacter(source);
    EXPECT_EQ("Lee, Ann", fromCharacter.GetTitle().GetText().str());
    // A record built from a character alone belongs to no key fact, which is shown as 0.
    EXPECT_EQ(0u, fromCharacter.GetKeyFactId());
    EXPECT_EQ("Witness", fromCharacter.GetRole().str());

    CCharacterDisplayInfoVector list;
    EXPECT_EQ(1, list.GetSortKind());
    EXPECT_TRUE(list.IsAscending());
    // "Exhibit 9" and "Exhibit 10" show whether digits compare as numbers. The two equal titles
    // force the tie-break by id.
    CCharacterDisplayInfo b(2, 0, "Exhibit 10", "", ""), a(1, 0, "Exhibit 9", "", ""), same(3, 0, "Exhibit 9", "", "");
    same.SetKeyFactId(44);
    // The preset -2 is not an index, so a call that fails to write its result shows up.
    int index = -2;
    EXPECT_TRUE(list.AddCharacter(&b, false, &index));
    EXPECT_TRUE(list.AddCharacter(&a, false, &index));
    EXPECT_EQ(1, index) << "without re-sort the record stays at the end";
    // Sorting on this call also moves the earlier records: 9 comes before 10 by number, and ids 1
    // and 3 order the equal titles. The reported index is the place after the sort.
    EXPECT_TRUE(list.AddCharacter(&same, true, &index));
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 2}),
              (std::vector<uint32_t>{list[0].GetCharacterId(), list[1].GetCharacterId(), list[2].GetCharacterId()}));
    EXPECT_EQ(44u, list[1].GetKeyFactId());
    list.SortBy(1, false);
    EXPECT_EQ(2u, list[0].GetCharacterId());
    EXPECT_EQ(3u, list[1].GetCharacterId()) << "equal titles descending: the larger id first";
    EXPECT_FALSE(list.AddCharacter(nullptr, false, nullptr));
    // The refused null record also leaves exactly one line in the log.
    EXPECT_EQ(1, kestrintest::CountLines(*home.sink, "Trying to add invalid character."));

    CCharacterDisplayInfo missing(99, 0, "x", "", "");
    // An update does not add: the unknown id 99 is refused and the size stays 3.
    EXPECT_FALSE(list.UpdateCharacter(&missing, true, &index));
    EXPECT_EQ(3u, list.GetSize());
    CCharacterDisplayInfo renamed(1, 0, "Aaron", "", "");
    EXPECT_TRUE(list.UpdateCharacter(&renamed, true, &index));
    // The list still sorts descending from the SortBy above, so "Aaron" moves to the end.
    EXPECT_EQ(2, index);
    EXPECT_TRUE(list.RemoveCharacter(3));
    EXPECT_FALSE(list.RemoveCharacter(3));
    EXPECT_EQ(-1, list.IndexOf(3));

    CCharacterSmartTagDisplayInfoVector tags;
    // Text order and hit order are opposite here, "a" with 9 hits and "b" with 2, so each check
    // can pass under only one of the two sort kinds.
    CCharacterSmartTagDisplayInfo few(1, 0, "b"), many(2, 0, "a");
    few.SetHits(2);
    many.SetHits(9);
    tags.AddCharacter(&few, false, nullptr);
    tags.AddCharacter(&many, true, nullptr);
    EXPECT_EQ(2u, tags[0].GetCharacterId()) << "by sort text";
    tags.SortBy(3, true);
    EXPECT_EQ(1u, tags[0].GetCharacterId()) << "by hits, fewer first";
}

TEST_F(CharacterRecord, DisplayStatements)
{
    kstDefines::CKestrinSorts typeDescending{5, false};
    const std::string keyFact = CCharacterDisplayQuerySet::ComposeDisplaySql(typeDescending, 12, 3).str();
    // With a key fact the requested order is used, and Title follows it to order the rows of equal
    // type. States 0 and 2 pass the filter.
    EXPECT_NE(std::string::npos, keyFact.find("(KeyFactsCharacters.KeyFactId = 12) AND ((Character.Active = 0) OR "
                                              "(Character.Active = 2)) ORDER BY Type DESC, Title"))
        << keyFact;
    const std::string plain =
        CCharacterDisplayQuerySet::ComposeDisplaySql(typeDescending, static_cast<uint32_t>(-1), 7).str();
    EXPECT_EQ(std::string::npos, plain.find("Active"));
    EXPECT_NE(std::string::npos, plain.find("0 AS KeyFactId"));
    // "ORDER BY Title " has 15 characters with its final blank, so the statement must end with it.
    // The requested descending type order is ignored.
    EXPECT_EQ(plain.size() - 15, plain.rfind("ORDER BY Title ")) << "always by title ascending";
    EXPECT_EQ(std::string::npos, plain.find('['));
    // Ordering by KeyFactId first keeps the rows of one key fact together. Here state 1 is the one
    // selected.
    EXPECT_NE(std::string::npos, CCharacterDisplayQuerySet::ComposeAllKeyFactsSql().str().find(
                                     "(Character.Active = 1) ORDER BY KeyFactId, Title"));
}
