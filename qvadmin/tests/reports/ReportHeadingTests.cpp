// The heading strip's text and icon as the document's hints and the shown entity change.
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/reports/CReportHeadingLogic.h"

#include <gtest/gtest.h>

namespace {

class CShownEntity : public IEntityFrame {
public:
    CEntity& GetCurrentEntity() override { return entity; }
    void ShowEntity(const CEntity& e) override { entity = e; }
    CEntity entity;
};

QVDB::SCaseEntry Case(int id, const char* name, int state)
{
    QVDB::SCaseEntry entry;
    entry.m_ident = QVFC::LIdent(id);
    entry.m_strName = name;
    entry.m_nState = state;
    return entry;
}

} // namespace

TEST(ReportHeading, TextFollowsTheShownEntityAndItsChanges)
{
    TempHome home;
    CAdminDoc doc;
    CShownEntity frame;
    CReportHeadingLogic heading(&doc, &frame);
    EXPECT_TRUE(heading.OnUpdate(eHintNone, nullptr));
    EXPECT_EQ("Active Case View", heading.Text());
    EXPECT_EQ(CReportHeadingLogic::kNoIcon, heading.Icon());

    const CEntity shown(CEntity::eCase, QVFC::LIdent(5), "Alpha");
    EXPECT_TRUE(heading.OnUpdate(eHintShownEntity, &shown));
    EXPECT_EQ("Active Case View : Alpha", heading.Text());
    frame.entity = shown;

    // Another case's change leaves the text; the shown case's new name is taken.
    const QVDB::SCaseEntry other = Case(6, "Beta", 0), renamed = Case(5, "Alpha 2", 0);
    EXPECT_FALSE(heading.OnUpdate(eHintCaseChanged, &other));
    EXPECT_EQ("Active Case View : Alpha", heading.Text());
    EXPECT_TRUE(heading.OnUpdate(eHintCaseChanged, &renamed));
    EXPECT_EQ("Active Case View : Alpha 2", heading.Text());
    EXPECT_FALSE(heading.OnUpdate(eHintGroupAdded, &renamed));

    QVDB::SUserEntryEx user;
    user.m_ident = QVFC::LIdent(5); // the same number, another kind
    user.m_strDisplayName = "Ann";
    EXPECT_FALSE(heading.OnUpdate(eHintUserChanged, &user));

    const CEntity group(CEntity::eQuarrel, QVFC::LIdent(9), "Review");
    EXPECT_TRUE(heading.OnUpdate(eHintShownEntity, &group));
    EXPECT_EQ("Active Group View : Review", heading.Text());
    const CEntity none;
    EXPECT_TRUE(heading.OnUpdate(eHintShownEntity, &none));
    EXPECT_EQ("No Active View Available", heading.Text());
}

TEST(ReportHeading, IconByKindAndState)
{
    TempHome home;
    CAdminDoc doc;
    doc.m_mapCases[QVFC::LIdent(1)] = Case(1, "Open", 2 | 8);
    doc.m_mapCases[QVFC::LIdent(2)] = Case(2, "Managed", 8);
    QVDB::SUserEntryEx inactive;
    inactive.m_ident = QVFC::LIdent(3);
    inactive.m_cState = 'I';
    doc.m_mapUsers[inactive.m_ident] = inactive;
    CShownEntity frame;
    CReportHeadingLogic heading(&doc, &frame);
    const struct {
        int kind, id, icon;
    } cases[] = {{CEntity::eCase, 1, 1},  {CEntity::eCase, 2, 15}, {CEntity::eCase, 77, 15},
                 {CEntity::eUser, 3, 8},  {CEntity::eUser, 77, 7}, {CEntity::eQuarrel, 77, 14},
                 {CEntity::eNone, 0, CReportHeadingLogic::kNoIcon}};
    for (const auto& c : cases) {
        frame.entity = CEntity(c.kind, QVFC::LIdent(c.id), "x");
        EXPECT_EQ(c.icon, heading.Icon()) << c.kind << " " << c.id;
    }
}
