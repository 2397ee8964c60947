// Names, options and relationship checks of foreign keys: schema answers only, no engine.
#include "CorvantisDB/keys/CForeignKeyAppender.h"
#include "CorvantisDB/tests/support/FamilyDB.h"
#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

using namespace CXDBForeignKey;
using namespace familytest;

namespace {

// Keeps the short name for the child's key to its parent.
class FamilyKeyNames : public SStdForeignKeyFormatterEx {
public:
    using SStdForeignKeyFormatterEx::SStdForeignKeyFormatterEx;
    void LoadFirstStdKeys() override
    {
        ++loads;
        m_pFirstStdKeys = std::make_unique<CForeignKeyMgr>();
        m_pFirstStdKeys->AddKey(kChild, cParentId, kParent, pId, eOnCascadeSetNull);
    }
    int loads = 0;
};

TEST(ForeignKeyNames, ShortAndLongNames)
{
    FamilyDB db;
    SForeignKey toParent, other;
    toParent.Init(kChild, cParentId, kParent, pId, eOnCascadeDelete); // the action is not compared
    other.Init(kChild, cOtherId, kParent, pId, eOnCascadeDelete);
    CString name;
    FamilyKeyNames ex(&db);
    ex.GetKeyName(name, toParent);
    EXPECT_EQ("FK_Child_Parent", name.str());
    ex.GetKeyName(name, other);
    EXPECT_EQ("FK_Child_Parent_On_OtherId", name.str());
    EXPECT_EQ(1, ex.loads);
    SStdForeignKeyFormatter(&db).GetKeyName(name, toParent);
    EXPECT_EQ("FK_Child_Parent_On_ParentId", name.str());
    SFirstStdForeignKeyFormatter(&db).GetKeyName(name, other);
    EXPECT_EQ("FK_Child_Parent", name.str());

    CForeignKeyMgr keys;
    keys.AddKey(kChild, cParentId, kParent, pId);
    keys.AddKey(kChild, cOtherId, kParent, pId);
    SStdForeignKeyFormatter names(&db);
    EXPECT_EQ(keys.Keys()[1], keys.FindKeyByName("fk_child_parent_on_otherid", &names));
    EXPECT_EQ(keys.Keys()[0], keys.FindKey(toParent));
    EXPECT_TRUE(keys.RemoveKeyByName("FK_CHILD_PARENT_ON_PARENTID", &names));
    EXPECT_FALSE(keys.RemoveKeyByName("FK_CHILD_PARENT_ON_PARENTID", &names));
    EXPECT_EQ(nullptr, keys.FindKey(toParent));
}

TEST(ForeignKeyNames, OptionTextsAndTheInvalidAction)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    const std::pair<int32_t, const char*> cases[] = {
        {eOnCascadeDoNothing, " ON UPDATE NO ACTION ON DELETE NO ACTION"},
        {eOnCascadeDelete, " ON UPDATE CASCADE ON DELETE CASCADE"},
        {eOnCascadeSetNull, " ON UPDATE CASCADE ON DELETE SET NULL"},
        {eOnCascadeSetDefault, " ON UPDATE CASCADE ON DELETE SET DEFAULT"},
        {7, " ON UPDATE NO ACTION ON DELETE NO ACTION"},
    };
    for (const auto& [action, text] : cases)
        EXPECT_STREQ(text, CForeignKeyAppender::GetConstraintOptions(action)) << action;
    const auto lines = sink->Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(CXLOG_ERROR, lines[0].level);
    EXPECT_NE(std::string::npos,
              lines[0].text.find("CForeignKeyAppender::GetConstraintOptions invalid option treated as eOnCascadeDoNothing"));
    CCXLogger::Destroy();
}

TEST(ForeignKeyNames, RelationshipChecks)
{
    // Parent 1 and child 2 through the child's own key; nothing refers to the stamp.
    CForeignKeyMgr keys;
    keys.AddKey(kChild, cParentId, kParent, pId);
    keys.AddKey(kChild, cOtherId, kParent, pId);
    CForeignKeyCheckMgr checks;
    keys.AddRelationshipChecks({5, kStamp, 0}, {1, kParent, pId}, checks);
    EXPECT_TRUE(checks.Checks().empty());
    keys.AddRelationshipChecks({1, kParent, pId}, {2, kChild, cId}, checks);
    ASSERT_EQ(2u, checks.Checks().size()); // the child row itself refers to the parent, by either key
    EXPECT_EQ((SForeignKeyCheck{kChild, cId, cParentId, 2, 1}), *checks.Checks()[0]);
    EXPECT_EQ((SForeignKeyCheck{kChild, cId, cOtherId, 2, 1}), *checks.Checks()[1]);
    keys.AddRelationshipChecks({1, kParent, pId}, {2, kChild, cId}, checks);
    EXPECT_EQ(2u, checks.Checks().size()); // equal checks are not added twice
    checks.Clear();
    EXPECT_TRUE(checks.Checks().empty());
}

} // namespace
