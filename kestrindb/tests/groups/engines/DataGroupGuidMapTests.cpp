// The group filter of a case copy on every engine: the all flags narrowed by custom
// categories, the item maps, the file and id questions and the related groups.
#include "kestrindb/groups/DataGroupGuidMap.h"
#include "kestrindb/groups/NavigationCategoryManager.h"
#include "kestrindb/content/NewNavigationCategoryProc.h"
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "kestrindb/tests/support/GroupFixture.h"

namespace {

using namespace QVNavigationCategory;

// Puts both kinds of status into one list, so the test can check the texts in the order of the
// calls.
class CProgressRecorder : public ICXCloneProgress {
public:
    void SetStatus(const std::string& text) override { texts.push_back(text); }
    void SetSubTaskStatus(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class GroupGuidMap : public kestrintest::GroupCaseTest {
protected:
    void SetUp() override
    {
        GroupCaseTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be checked
        // here before the database is used.
        if (IsSkipped())
            return;
        // AddCustom hangs its categories under a fixed root, so the fixed ones have to be in the
        // database first.
        ASSERT_TRUE(CNavigationCategoryManager(&m_db).AddFixedCategoriesToDatabase());
    }
    int AddCustom(const std::string& name)
    {
        const FixedIDs ids;
        CNavigationCategoryDetailData r;
        r.SetName(name.c_str());
        r.SetParentId(ids.Id(FixedIDs::eDocuments));
        r.SetFlags(eHoldsContent);
        CNewNavCatSqlProc proc(&m_db);
        EXPECT_TRUE(proc.Insert(r, CNewNavCatSqlProc::eNoCustomProps, 0, 100)) << name;
        return static_cast<int>(proc.m_nNewFauxType);
    }
};

} // namespace

TEST_P(GroupGuidMap, AllTranscriptsAndCustomCategoriesNarrowingAllDocuments)
{
    const int hot = AddCustom("Hot");
    AddTranscript("T");
    const long d1 = AddDocument("One", false, "{abc-one}"), d2 = AddDocument("Two", false, "{abc-two}");
    const long c = AddDocument("Hot doc", false, "{abc-hot}");
    Exec("UPDATE Document SET NavCatID = " + std::to_string(hot) + " WHERE DocumentId = " + std::to_string(c));
    const long g = AddGroup("Filter", 0, true, "AllTx");
    Exec("UPDATE QvGroup SET AllDoc = " + Bool(true) + " WHERE GroupId = " + std::to_string(g));
    // AllDoc alone would take every document. The false flag row for the custom category narrows
    // it, so the documents are listed by id and the one in Hot is left out.
    SetCategoryFlag(g, hot, false);
    CDataGroup group(static_cast<int>(g), nullptr, &m_db);
    group.EnableCategory(hot);
    CDataGroupGuidMap map;
    map.SetDataGroup(&group);
    CProgressRecorder progress;
    ASSERT_TRUE(map.Load(&m_db, static_cast<uint32_t>(g), &progress));
    EXPECT_TRUE(map.HasId(0, 12345));
    // For a category taken whole the id map is empty and HasId says yes even to an id that does
    // not exist; an empty map must not be read as nothing selected.
    EXPECT_TRUE(map.GetIdMap(0).empty());
    // The custom category is not selected whole: the documents come from the item view.
    EXPECT_FALSE(map.HasId(12, static_cast<unsigned long>(c)));
    EXPECT_TRUE(map.HasId(12, static_cast<unsigned long>(d1)));
    // GUIDs are kept in upper case, here {abc-two} as {ABC-TWO}; HasFile still finds a lower-case
    // file name that ends in an extension.
    EXPECT_EQ("{ABC-TWO}", map.GetIdMap(12)[static_cast<unsigned long>(d2)].str());
    EXPECT_TRUE(map.HasFile(12, "{abc-one}.xml"));
    EXPECT_FALSE(map.HasFile(12, "{abc-hot}.xml"));
    EXPECT_FALSE(map.HasId(21, 1));
    EXPECT_TRUE(map.HasId(22, 1));
    // An unknown type answers false and writes one log line, unlike 21 and 22 before it, which are
    // answered without one.
    EXPECT_FALSE(map.HasId(16, 1));
    EXPECT_EQ(1, Lines("CDataGroupGuidMap::HasId - error attempting to query with invalid type."));
    EXPECT_FALSE(map.HasTranscriptFile(""));
    EXPECT_EQ(1, Lines("File not supplied."));
    EXPECT_EQ((std::vector<std::string>{" Loading data group...", " Loading group 1 of 1..."}), progress.texts);
    EXPECT_EQ(1u, map.GetRelatedGroups().size()); // the filtering group itself

    CDataGroupGuidMap zero;
    EXPECT_FALSE(zero.Load(&m_db, 0, nullptr));
}

TEST_P(GroupGuidMap, RelatedGroupsShareItemsOrTakeAWholeCategory)
{
    const long t1 = AddTranscript("A"), t2 = AddTranscript("B");
    const long r = AddResearch("Memo");
    const long filter = AddGroup("Filter");
    AddMember(filter, "TranscriptId", t1);
    AddMember(filter, "ResearchId", r);
    const long sharing = AddGroup("Sharing"), other = AddGroup("Other"), allResearch = AddGroup("Res", 0, true, "AllRes");
    // Hidden holds t1 as Sharing does, yet it is missing from the expected groups because it is
    // not visible. Res has no members and is related through AllRes, as the filter holds a
    // research item.
    const long hidden = AddGroup("Hidden", 0, false);
    AddMember(sharing, "TranscriptId", t1);
    AddMember(other, "TranscriptId", t2);
    AddMember(hidden, "TranscriptId", t1);
    CDataGroup group(static_cast<int>(filter), nullptr, &m_db);
    CDataGroupGuidMap map;
    map.SetDataGroup(&group);
    ASSERT_TRUE(map.Load(&m_db, static_cast<uint32_t>(filter), nullptr));
    EXPECT_EQ("TX-A", map.GetIdMap(0)[static_cast<unsigned long>(t1)].str());
    std::set<uint32_t> related;
    for (const auto& [id, g] : map.GetRelatedGroups())
        related.insert(id);
    EXPECT_EQ((std::set<uint32_t>{uint32_t(filter), uint32_t(sharing), uint32_t(allResearch)}), related);
    EXPECT_TRUE(map.IsItemInRelatedGroup(static_cast<uint32_t>(sharing), 0, t1));
    EXPECT_FALSE(map.IsItemInRelatedGroup(static_cast<uint32_t>(sharing), 0, t2));
    EXPECT_FALSE(map.IsItemInRelatedGroup(static_cast<uint32_t>(other), 55, -1));
    // For type 21 the test fixes no value: the answer has to agree with IsAllKeyFacts, whichever
    // value that has.
    EXPECT_TRUE(map.IsItemInRelatedGroup(static_cast<uint32_t>(sharing), 21, 5) == map.IsAllKeyFacts());
}

TAVREL_ENGINE_SUITE(GroupGuidMap);
