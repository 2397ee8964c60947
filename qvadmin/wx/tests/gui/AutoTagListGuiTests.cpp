// The auto-tag list of a case in the program's list control on a private X server, on every
// engine: the case's tags in phrase order with their ids as row data. Saves a screenshot.
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/issues/AutoTagQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "qvadmin/wx/cases/CAutoTagListCtrl.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// Registration runs during static initialisation, so the environment is known before a test body
// asks Ok().
auto* const g_wx = guitest::WxEnvironment::Register();

class AutoTagListGui : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KestrinSchema::TVRITEM, KestrinSchema::AUTOTAG}; }
};
} // namespace

TEST_P(AutoTagListGui, TheCasesTagsFillTheList)
{
    ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
    std::vector<int32_t> ids;
    // The phrases go in out of order, and ids[i] belongs to the i-th phrase given. The space after
    // \xA9 ends the hex escape, so C3 A9 stay two bytes, one accented letter in UTF-8.
    ASSERT_TRUE(CAutoTagQuerySet(&m_db).AddAutoTags({"witness", "Exhibit 12", "caf\xC3\xA9 receipt"}, ids, 1));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Auto Tags", wxPoint(0, 0), wxSize(320, 240));
    auto* list = new CAutoTagListCtrl(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    guitest::Settle();

    CAutoTagQuerySet tags(&m_db);
    ASSERT_EQ(3, tags.FillListControl(*list));
    ASSERT_EQ(3, list->GetItemCount());
    // The order ignores letter case: c, E, w. Plain byte order would put "Exhibit 12" first, since
    // E is 0x45 and c is 0x63. Rows 0, 1 and 2 thus carry the ids of insertions 2, 1 and 0.
    const std::vector<std::pair<std::string, int32_t>> expected{
        {"caf\xC3\xA9 receipt", ids[2]}, {"Exhibit 12", ids[1]}, {"witness", ids[0]}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(expected[static_cast<size_t>(row)].first, list->GetItemText(row).utf8_string()) << row;
        EXPECT_EQ(expected[static_cast<size_t>(row)].second, static_cast<int32_t>(list->GetItemData(row))) << row;
    }
    guitest::Settle(50);
    EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "auto-tag-list-" + std::string(GetParam())).empty());
    // Destroy leaves the deletion of a top-level window to the event loop, and the list goes with
    // its parent.
    frame->Destroy();
    guitest::Settle(50);
}

TAVREL_ENGINE_SUITE(AutoTagListGui);
