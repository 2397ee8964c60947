// The stored video locations of a case on every engine: the list saved and loaded in
// precedence order, and a save that fails halfway keeping the list stored before.
#include "kestrindb/entries/VideoLocations.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

namespace {

class VideoLocations : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KestrinSchema::VIDEOLOCATIONS}; }
};

} // namespace

TEST_P(VideoLocations, SavedListsLoadInPrecedenceOrderAndAFailedSaveKeepsTheOldList)
{
    CNGVideoLocationVector list;
    list.AddLocation(CNGVideoLocation("/videos", true));
    list.AddLocation(CNGVideoLocation("https://video.example.com/kelmont", "Smith", "ann", "pw"));
    list.AddLocation(CNGVideoLocation("/more", false));
    list.Renumber();
    EXPECT_TRUE(list.MoveUp(2)); // "/more" second, precedences stay 1, 2, 3

    CVideoLocationsQuerySet set(&m_db);
    ASSERT_TRUE(set.SaveAll(list));
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM VideoLocations"));
    CNGVideoLocationVector loaded;
    ASSERT_TRUE(set.LoadAll(loaded));
    EXPECT_EQ(list, loaded);
    EXPECT_EQ("/more", loaded[1].m_strLocation.str());

    // Two locations of one precedence: the second is refused and nothing of the new list stays.
    CNGVideoLocationVector clash;
    clash.push_back(CNGVideoLocation("/new", false));
    clash.push_back(CNGVideoLocation("/newer", false));
    clash[0].m_nPrecedence = clash[1].m_nPrecedence = 1;
    try {
        set.SaveAll(clash);
        ADD_FAILURE() << "saved";
    } catch (const CCXException& e) {
        EXPECT_EQ(3, e.Kind());
        EXPECT_EQ("Project database write failure.", e.Text());
    }
    CNGVideoLocationVector after;
    ASSERT_TRUE(set.LoadAll(after));
    EXPECT_EQ(list, after);

    ASSERT_TRUE(set.SaveAll({}));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM VideoLocations"));

    m_db.Close();
    CNGVideoLocationVector none;
    EXPECT_FALSE(set.LoadAll(none));
    try {
        set.SaveAll(list);
        ADD_FAILURE() << "saved";
    } catch (const CCXException& e) {
        EXPECT_EQ("You do not have write access to this project.", e.Text());
    }
}

TAVREL_ENGINE_SUITE(VideoLocations);
