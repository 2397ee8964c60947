// The user-tracking options without a window: default dates, the rows' first ticks with and
// without show-all, the preselection, and OK's swap and refusals.
#include "qvadmin/users/CUserTrackingOpts.h"

#include "foundation/text/LIdent.h"
#include "foundation/settings/LRegKey.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

using QVFC::LDate;
using QVFC::LIdent;
using QVFC::LString;

namespace {

// A short way to make an identifier, so that the tables below can speak of users and cases by
// plain numbers.
LIdent Id(int32_t n) { return LIdent(n); }

std::vector<QVDB::SCaseEntry> TwoCases()
{
    QVDB::SCaseEntry a, b;
    a.m_ident = Id(1);
    a.m_strName = "Managed One";
    b.m_ident = Id(2);
    b.m_strName = "Open Matter";
    return {a, b};
}

// Identifiers run 10, 11, 12 in list order, so Id(11) is Paul Pending and Id(12) is Xena Fixed
// wherever the tests preset or expect users by number.
std::vector<QVDB::SUserEntry> ThreeUsers()
{
    std::vector<QVDB::SUserEntry> users(3);
    const char* names[] = {"Alice Archer", "Paul Pending", "Xena Fixed"};
    for (int i = 0; i < 3; ++i) {
        users[i].m_ident = Id(10 + i);
        users[i].m_strName = names[i];
    }
    return users;
}

// With show-all off, Fill leaves out the portal entry; with it on, the entry is listed but starts
// unticked. "Dravon Sync" is listed either way and starts unticked.
const std::vector<LString> kApps = {"Tavrel Desktop", "TAVREL Portal Web", "Dravon Sync", "Reviewer"};

// Reduces rows to text and tick in their list order, so a single comparison checks which rows
// exist, where they stand and how they start.
std::vector<std::pair<std::string, bool>> Ticks(const std::vector<CUserTrackingOpts::SRow>& rows)
{
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& row : rows)
        out.emplace_back(row.text, row.checked);
    return out;
}

} // namespace

// Months count from 0. On day 1 of month 4 the range starts at day 1 of month 3, and on day 1 of
// month 0 in year 125 it goes back to day 1 of month 11 in year 124, so the step must borrow a
// year as well. The end is the current day up to 23:59:59 whatever the time passed in.
TEST(UserTrackingOpts, DefaultRangeIsThisMonthOrTheLastOnTheFirst)
{
    struct {
        LDate today;
        LDate start, end;
    } cases[] = {
        {LDate(124, 4, 17, 10, 0, 0), LDate(124, 4, 1, 0, 0, 0), LDate(124, 4, 17, 23, 59, 59)},
        {LDate(124, 4, 1, 8, 0, 0), LDate(124, 3, 1, 0, 0, 0), LDate(124, 4, 1, 23, 59, 59)},
        {LDate(125, 0, 1, 8, 0, 0), LDate(124, 11, 1, 0, 0, 0), LDate(125, 0, 1, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        CUserTrackingOpts opts(c.today);
        EXPECT_EQ(opts.m_start, c.start) << c.today.Format("%Y-%m-%d");
        EXPECT_EQ(opts.m_end, c.end) << c.today.Format("%Y-%m-%d");
        EXPECT_TRUE(opts.GetOptions().m_bOrderByUser);
        EXPECT_TRUE(opts.m_bFilterByDates);
    }
}

TEST(UserTrackingOpts, TwoPresetUsersGroupByUsersAndTickOnlyThem)
{
    // The presets must be in the options before Fill, which reads them to choose the grouping and
    // the first ticks. With users preset and no cases, the cases all start ticked.
    CUserTrackingOpts opts;
    opts.GetOptions().m_users = {Id(10), Id(12)};
    opts.Fill(kApps, TwoCases(), ThreeUsers(), false);

    EXPECT_EQ(opts.m_nGroupBy, 1);
    using T = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(Ticks(opts.Applications()), (T{{"Tavrel Desktop", true}, {"Dravon Sync", false}, {"Reviewer", true}}));
    EXPECT_EQ(Ticks(opts.Cases()), (T{{"Managed One", true}, {"Open Matter", true}}));
    EXPECT_EQ(Ticks(opts.Users()), (T{{"Alice Archer", true}, {"Paul Pending", false}, {"Xena Fixed", true}}));

    // An empty string from Accept means success. Only then are the options compared: they hold the
    // ticked rows in list order, here identifiers 10 and 12 without 11.
    EXPECT_EQ(opts.Accept(), "");
    const auto& o = opts.GetOptions();
    EXPECT_EQ(o.m_clientApplications, (std::vector<LString>{"Tavrel Desktop", "Reviewer"}));
    EXPECT_EQ(o.m_users, (std::vector<LIdent>{Id(10), Id(12)}));
    EXPECT_EQ(o.m_cases.size(), 2u);
    EXPECT_TRUE(o.m_bOrderByUser && o.m_bUseCases && o.m_bUseUsers);
}

TEST(UserTrackingOpts, PresetCasesGroupByCasesAndShowAllListsThePortalUnticked)
{
    CUserTrackingOpts opts;
    opts.GetOptions().m_cases = {Id(2)};
    opts.Fill(kApps, TwoCases(), ThreeUsers(), true);
    // Group 0 is by cases and group 1 by users; Accept turns the choice into m_bOrderByUser, which
    // is why it ends up false here although it starts out true.
    EXPECT_EQ(opts.m_nGroupBy, 0);
    using T = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(Ticks(opts.Applications()),
              (T{{"Tavrel Desktop", true}, {"TAVREL Portal Web", false}, {"Dravon Sync", false}, {"Reviewer", true}}));
    EXPECT_EQ(Ticks(opts.Cases()), (T{{"Managed One", false}, {"Open Matter", true}}));
    EXPECT_EQ(opts.Accept(), "");
    EXPECT_FALSE(opts.GetOptions().m_bOrderByUser);
}

TEST(UserTrackingOpts, ShowAllIsReadFromTheSettingsKey)
{
    // The temporary home stands before the first read, because the expected false depends on a
    // settings key in which the value has not been written yet.
    TempHome home;
    EXPECT_FALSE(CUserTrackingOpts::ReadShowAll());
    QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Admin\\Settings", true, true);
    ASSERT_TRUE(key.WriteInt("UTReport_ShowAll", 1));
    EXPECT_TRUE(CUserTrackingOpts::ReadShowAll());
}

TEST(UserTrackingOpts, EndBeforeStartIsSwappedAndTheDatesTaken)
{
    CUserTrackingOpts opts;
    opts.Fill(kApps, TwoCases(), ThreeUsers(), false);
    opts.m_start = LDate(124, 5, 30, 0, 0, 0);
    opts.m_end = LDate(124, 5, 1, 23, 59, 59);
    EXPECT_EQ(opts.Accept(), "");
    EXPECT_EQ(opts.GetOptions().m_from, LDate(124, 5, 1, 23, 59, 59));
    EXPECT_EQ(opts.GetOptions().m_to, LDate(124, 5, 30, 0, 0, 0));
    EXPECT_TRUE(opts.GetOptions().m_bUseDates);

    // Without the filter the dates are neither swapped nor used.
    opts.m_bFilterByDates = false;
    // Month 7 lies after both earlier dates, so a swap would be due if the filter were on. That
    // m_from still has the value of the first Accept shows that the dates are not written at all.
    opts.m_start = LDate(124, 7, 30, 0, 0, 0);
    EXPECT_EQ(opts.Accept(), "");
    EXPECT_FALSE(opts.GetOptions().m_bUseDates);
    EXPECT_EQ(opts.GetOptions().m_from, LDate(124, 5, 1, 23, 59, 59));
}

TEST(UserTrackingOpts, RefusalsComeInOrderApplicationsCasesUsers)
{
    // No application is offered, so no row can be ticked, and the refusal comes although cases and
    // users are there.
    CUserTrackingOpts none;
    none.Fill({}, TwoCases(), ThreeUsers(), false);
    EXPECT_EQ(none.Accept(), CUserTrackingOpts::kNoApplication);

    CUserTrackingOpts opts;
    opts.Fill(kApps, TwoCases(), ThreeUsers(), false);
    for (auto& row : opts.Cases())
        row.checked = false;
    for (auto& row : opts.Users())
        row.checked = false;
    // Cases and users are both unticked here, and the case message wins. Once a case is ticked,
    // the same call gets as far as the user message.
    EXPECT_EQ(opts.Accept(), CUserTrackingOpts::kNoCase);
    opts.Cases()[0].checked = true;
    EXPECT_EQ(opts.Accept(), CUserTrackingOpts::kNoUser);
    // A second OK starts from empty lists: nothing of the first try is kept twice.
    opts.Users()[1].checked = true;
    EXPECT_EQ(opts.Accept(), "");
    EXPECT_EQ(opts.GetOptions().m_users, (std::vector<LIdent>{Id(11)}));
    EXPECT_EQ(opts.GetOptions().m_cases, (std::vector<LIdent>{Id(1)}));
}
