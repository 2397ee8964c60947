// The About box's logic without a repository (the trace mask kept in the settings, the view of
// the log) and what the message dialog of a long operation shows of its list: columns, cells,
// icons, details, the sorting of header clicks and the report text that is copied.
#include "qvadmin/shell/CAboutLogic.h"
#include "qvadmin/base/CProcessInformationDlgLogic.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/base/CFirmInformationClient.h"

#include <gtest/gtest.h>

#include <climits>

using namespace ProcInfoMgmt;

namespace {

// INT_MIN is the answer for a missing value, so a mask that was never written cannot pass for one
// that was.
int StoredMask()
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, false, true);
    return key.ReadInt("TraceLogMask", INT_MIN);
}

// ASSERT_TRUE leaves only this helper when it fails; the calling test is marked as failed but runs
// on.
void StoreMask(int mask)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true);
    ASSERT_TRUE(key.WriteInt("TraceLogMask", mask));
}

} // namespace

// No mask is stored beforehand, so the 17 read back at the end can only come from opening the box.
// The test calls no OnOK, which shows that the default is written by OnInitDialog itself.
TEST(AboutLogic, WithoutARepositoryAndWithAMissingMaskWhichIsWrittenAtOnce)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    CAboutLogic logic(nullptr);
    logic.OnInitDialog();
    EXPECT_EQ(logic.VersionText(), "Version: 5.6.0.209");
    EXPECT_EQ(logic.Caption(), "Vorbex Tavrel Administration");
    EXPECT_EQ(logic.GroupCaption(), "Repository Details - No repository open");
    EXPECT_EQ(logic.RepositoryId(), "");
    EXPECT_EQ(logic.RepositoryVersion(), "");
    // Created on opening even though the box is then cancelled (no OnOK).
    EXPECT_EQ(StoredMask(), 17);
    EXPECT_EQ(logic.m_nTraceMaskRead, 17);
    EXPECT_EQ(logic.m_nTraceMask, 17);
}

// Follows two values: m_nTraceMaskRead, the mask found on opening, and m_nTraceMask, the one being
// edited. OK writes only when the edited mask differs from the one read.
TEST(AboutLogic, CtrlClickSwitchesTheMaskAndOkStoresOnlyAChange)
{
    TempHome home;
    StoreMask(255);
    CAboutLogic logic(nullptr);
    logic.OnInitDialog();
    EXPECT_EQ(logic.m_nTraceMaskRead, 255);
    // The argument says whether Ctrl is held; a plain click must leave the mask alone.
    logic.OnIconClick(false);
    EXPECT_EQ(logic.m_nTraceMask, 255);
    logic.OnIconClick(true);
    EXPECT_EQ(logic.m_nTraceMask, 17);
    // The second switch returns to the 255 that was read, so the box counts as unchanged although
    // it was clicked twice.
    logic.OnIconClick(true);
    EXPECT_EQ(logic.m_nTraceMask, 255);
    // Unchanged: OK leaves the setting as another program may have put it since.
    StoreMask(40);
    logic.OnOK();
    EXPECT_EQ(StoredMask(), 40);
    // Now the edited mask is 17 against the 255 read, so OK replaces the 40 that it left alone
    // before.
    logic.OnIconClick(true);
    logic.OnOK();
    EXPECT_EQ(StoredMask(), 17);

    // Any other stored mask goes to 17 on the first switch.
    StoreMask(3);
    // A new box is needed because the mask is read when the dialog opens; the first one still
    // works from 255.
    CAboutLogic other(nullptr);
    other.OnInitDialog();
    other.OnIconClick(true);
    EXPECT_EQ(other.m_nTraceMask, 17);
}

namespace {
// A hosted installation's authority service, as far as the About box asks it.
struct HostedAuthority : IHostedServicesProvider, ICustomerAuthorityService, IFirmInformation,
                         std::enable_shared_from_this<HostedAuthority> {
    HRESULT CreateFirmInformation(std::shared_ptr<IFirmInformation>& s) override
    {
        // One object plays the provider and both services. shared_from_this needs an owning
        // shared_ptr, so the object has to be made with make_shared, as the test below does.
        s = shared_from_this();
        return S_OK;
    }
    HRESULT CreateCustomerAuthorityService(std::shared_ptr<ICustomerAuthorityService>& s) override
    {
        s = shared_from_this();
        return S_OK;
    }
    HRESULT GetFirmAndUserData(std::string& firm, std::string& data, long& code) override
    {
        firm = "FIRM1";
        data.clear();
        code = 0;
        return S_OK;
    }
    HRESULT IsHostedSolution(VARIANT_BOOL& hosted, long& code) override
    {
        hosted = VARIANT_TRUE;
        code = 0;
        return S_OK;
    }
    HRESULT GetFirmConnectionString(const std::string&, const std::string&, std::string&, std::string&, std::string&,
                                    std::string&, long& code) override
    {
        // The call itself succeeds, but the non-zero code tells that there is no connection
        // string; the output strings are left as they came.
        code = 1;
        return S_OK;
    }
    HRESULT GetFirmFolder(const std::string&, std::string&, long& code) override
    {
        code = 1;
        return S_OK;
    }
};
} // namespace

// The hosted state comes from process-wide objects, so the test sets the provider, checks one box,
// then takes the provider away and checks a second one for the ordinary caption and identifier.
TEST(AboutLogic, AHostedInstallationSaysSoAndShowsNoIdentifier)
{
    TempHome home;
    SetHostedServicesProvider(std::make_shared<HostedAuthority>());
    // Released after the provider changes and before the box opens, so that an instance from
    // earlier cannot answer for the old provider.
    CFirmInformationClient::ReleaseInstance();
    CAboutLogic logic(nullptr);
    logic.OnInitDialog();
    EXPECT_EQ(logic.Caption(), "Vorbex Tavrel Administration Hosted");
    EXPECT_FALSE(logic.ShowsRepositoryId());
    CFirmInformationClient::ReleaseInstance();
    SetHostedServicesProvider(nullptr);

    CAboutLogic plain(nullptr);
    plain.OnInitDialog();
    EXPECT_EQ(plain.Caption(), "Vorbex Tavrel Administration");
    EXPECT_TRUE(plain.ShowsRepositoryId());
    // Leaves no client instance behind for the tests that follow.
    CFirmInformationClient::ReleaseInstance();
}

TEST(AboutLogic, VersionTextsAndTheLogView)
{
    EXPECT_EQ(CAboutLogic(nullptr, "7.1").VersionText(), "Version: 7.1.0.0");
    EXPECT_EQ(CAboutLogic(nullptr, "").VersionText(), "Version: 0.0.0.0");

    uitest::CScriptedUIServices ui;
    auto sink = std::make_shared<CCXMemorySink>();
    // The logger is process-wide: it starts at error level for the first check, is raised to
    // warnings for the second, and is destroyed at the end of the test.
    CCXLogger::InitLoggerWithSink(sink, CXLOG_ERROR);
    CAboutLogic logic(nullptr);
    EXPECT_FALSE(logic.ShowsViewButton()); // errors only: no warnings to view
    CCXLogger::GetLogger()->SetLogLevel(CXLOG_WARN);
    EXPECT_TRUE(logic.ShowsViewButton());
    // A logger without a file has nothing to open.
    EXPECT_EQ(logic.LogFileToView(), "");
    // Exactly one message is expected, so asking whether the button shows must not report
    // anything; only the attempt to find the file does.
    ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].text, "Log file path is not accessable.");
    CCXLogger::Destroy();
}

namespace {

// googletest builds a new fixture for each test, so each one starts with an empty list and its own
// TempHome. That keeps the column widths stored by one test out of another's expectations.
class MessagesLogic : public ::testing::Test {
protected:
    void Add(const char* path, const char* name, const char* message, uint32_t type, const char* detail = "")
    {
        // The current case is set before the entry is added, since the entry itself carries no
        // path or name.
        m_list.SetCurrentCase(path, name);
        // This object ends with the call while the rows are read later, so the tests count on the
        // list keeping its own copy.
        const CDetailedProcessInformation entry(message, type, detail);
        m_list.Add(&entry);
    }
    std::vector<std::string> Messages(CProcessInformationDlgLogic& logic)
    {
        // Reads column 3, the message in a list with cases, from top to bottom, so one comparison
        // checks both the rows and their order.
        std::vector<std::string> messages;
        for (unsigned row = 0; row < logic.RowCount(); ++row)
            messages.push_back(logic.CellText(row, 3));
        return messages;
    }

    TempHome m_home;
    CCaseProcInfoMgr m_list;
};

} // namespace

// The entries are added as information, error, warning, question, so the expected order cannot
// arise from the order of adding. It also checks that rows beyond the end give empty texts rather
// than fail.
TEST_F(MessagesLogic, ColumnsCellsIconsAndDetailsMostImportantFirst)
{
    Add("/cases/b", "Beta", "Indexed", eInformation, "all pages");
    Add("/cases/a", "Alpha", "Failed to index", eError, "disk full");
    Add("/cases/c", "Gamma", "Skipped pages", eWarning);
    Add("/cases/d", "Delta", "Asked", eQuestion);
    // The title is set before the logic is built, and "Messages" is passed as well to show which
    // of the two is used.
    m_list.SetProcessTitle("Case Analysis");
    CProcessInformationDlgLogic logic(m_list, "Messages");
    EXPECT_EQ(logic.Caption(), "Case Analysis"); // the list's own title wins

    ASSERT_EQ(logic.Columns().size(), 4u);
    const char* captions[] = {"", "Case Path", "Case Name", "Message"};
    const int widths[] = {20, 92, 115, 272};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(logic.Columns()[i].caption, captions[i]);
        EXPECT_EQ(logic.Columns()[i].width, widths[i]);
    }
    EXPECT_TRUE(logic.IsSortable());
    EXPECT_TRUE(logic.ShowsDetailsPane());

    // Sorted by type at first: error, warning, information, question.
    EXPECT_EQ(Messages(logic), (std::vector<std::string>{"Failed to index", "Skipped pages", "Indexed", "Asked"}));
    EXPECT_EQ(logic.SortColumn(), 0);
    EXPECT_TRUE(logic.SortAscending());
    EXPECT_EQ(logic.CellText(0, 0), "");
    EXPECT_EQ(logic.CellText(0, 1), "/cases/a");
    EXPECT_EQ(logic.CellText(0, 2), "Alpha");
    EXPECT_EQ(logic.DetailText(0), "disk full");
    EXPECT_EQ(logic.DetailText(1), "");
    // Row 9 does not exist among the four entries; details and cells both answer an empty text for
    // it.
    EXPECT_EQ(logic.DetailText(9), "");
    EXPECT_EQ(logic.CellText(9, 3), "");
    // Icon numbers do not follow the sort order: error is 1, warning 0, information 2 and question
    // 3.
    EXPECT_EQ(logic.IconIndex(0), 1);
    EXPECT_EQ(logic.IconIndex(1), 0);
    EXPECT_EQ(logic.IconIndex(2), 2);
    EXPECT_EQ(logic.IconIndex(3), 3);
    // Types without an icon of their own share one: a fatal error takes the error's, an unknown
    // type the question's.
    EXPECT_EQ(CProcessInformationDlgLogic::StdTypeToIconIndex(eFatalError), 1);
    EXPECT_EQ(CProcessInformationDlgLogic::StdTypeToIconIndex(eUnknown), 3);
}

// Two messages and two paths occur twice, so each sort has ties to settle. The selection is
// followed by entry, not by row: OnHeaderClick takes the selected row and answers where that entry
// went.
TEST_F(MessagesLogic, HeaderClicksSortAndKeepTheSelectedEntry)
{
    Add("/cases/b", "Beta", "m2", eInformation);
    Add("/cases/a", "Alpha", "m3", eError);
    Add("/cases/a", "Alpha", "m1", eInformation);
    Add("/cases/b", "Beta", "m1", eWarning);
    CProcessInformationDlgLogic logic(m_list);
    // Row 2 of the first order by type, which is one of the two information entries.
    const IProcessInformation* selected = logic.EntryAt(2);

    int row = logic.OnHeaderClick(3, 2);
    EXPECT_TRUE(logic.SortAscending());
    // Equal messages fall to the case path, then to the order of adding.
    EXPECT_EQ(Messages(logic), (std::vector<std::string>{"m1", "m1", "m2", "m3"}));
    EXPECT_EQ(logic.CellText(0, 1), "/cases/a");
    EXPECT_EQ(logic.EntryAt(row), selected);

    row = logic.OnHeaderClick(3, row);
    EXPECT_FALSE(logic.SortAscending());
    // A second click on the same column reverses the whole order, ties included: the m1 of
    // /cases/a was first and is now last.
    EXPECT_EQ(Messages(logic), (std::vector<std::string>{"m3", "m2", "m1", "m1"}));
    EXPECT_EQ(logic.CellText(3, 1), "/cases/a");
    EXPECT_EQ(logic.EntryAt(row), selected);

    logic.OnHeaderClick(3, row);
    EXPECT_TRUE(logic.SortAscending());

    // Another column starts ascending; one path keeps its entries in the order they came.
    logic.OnHeaderClick(1, -1);
    EXPECT_EQ(logic.SortColumn(), 1);
    EXPECT_TRUE(logic.SortAscending());
    // /cases/a holds m3 and then m1 as they were added, /cases/b holds m2 and then m1.
    EXPECT_EQ(Messages(logic), (std::vector<std::string>{"m3", "m1", "m2", "m1"}));
    logic.OnHeaderClick(1, -1);
    EXPECT_EQ(Messages(logic), (std::vector<std::string>{"m1", "m2", "m1", "m3"}));

    // The icon column after a sort by message sorts by type ascending.
    logic.OnHeaderClick(3, -1);
    // Type was the first sort order, but sorting by message came between, so this click counts as
    // a new column and does not reverse.
    logic.OnHeaderClick(0, -1);
    EXPECT_TRUE(logic.SortAscending());
    EXPECT_EQ(logic.IconIndex(0), 1);
    EXPECT_EQ(logic.IconIndex(1), 0);
}

// The same fixed time is used for the empty list and for the filled one, so the heading must be
// equal in both. Lines end in a carriage return and line feed, and a blank line stands before each
// entry.
TEST_F(MessagesLogic, ReportTextEmptyAndWithEntries)
{
    m_list.SetProcessTitle("Case Copy Messages");
    std::tm when{};
    when.tm_year = 2024 - 1900;
    // Months count from 0 in std::tm, so 2 is March.
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    // Lets mktime work out daylight saving itself. The time is built as local time, so the
    // expected 02:07PM does not depend on the machine's time zone.
    when.tm_isdst = -1;
    const std::time_t now = std::mktime(&when);
    {
        // This logic lives only for the empty list; the filled list gets a new one below, built
        // after its entries are added.
        CProcessInformationDlgLogic logic(m_list);
        EXPECT_EQ(logic.RowCount(), 0u);
        EXPECT_EQ(logic.ReportText(now),
                  "Case Copy Messages: Tuesday, March 05, 2024, 02:07PM\r\n  No process information available.");
    }
    Add("/cases/a", "Alpha", "Copied", eInformation, "ok");
    Add("/cases/b", "Beta", "Failed", eError, "locked");
    CProcessInformationDlgLogic logic(m_list);
    // The error comes first although it was added second: the report follows the rows as sorted by
    // type.
    EXPECT_EQ(logic.ReportText(now), "Case Copy Messages: Tuesday, March 05, 2024, 02:07PM"
                                     "\r\n\r\nError\r\n/cases/b\r\nBeta\r\nFailed\r\nlocked"
                                     "\r\n\r\nInformation\r\n/cases/a\r\nAlpha\r\nCopied\r\nok");
}

// Without a title in the list, the caption passed to the logic is used. The help id is 4013 until
// the list sets its own, here 3400.
TEST_F(MessagesLogic, HelpTitleAndRememberedWidths)
{
    CProcessInformationDlgLogic logic(m_list, "Messages");
    EXPECT_EQ(logic.Caption(), "Messages");
    EXPECT_EQ(logic.HelpId(), 4013);
    CCaseProcInfoMgr analysis;
    analysis.SetHelpId(3400);
    EXPECT_EQ(CProcessInformationDlgLogic(analysis).HelpId(), 3400);

    // A width of 5 or less keeps the one remembered before.
    logic.StoreColumnWidths({30, 5, 140, 300});
    // Column 0 is too narrow this time and stays at 30 from the first call, while column 1,
    // refused before with 5, now becomes 100.
    logic.StoreColumnWidths({2, 100, 140, 300});
    // A separate logic object reads the widths back, so they must have been stored outside the
    // first one.
    CProcessInformationDlgLogic again(m_list);
    EXPECT_EQ(again.Columns()[0].width, 30);
    EXPECT_EQ(again.Columns()[1].width, 100);
    EXPECT_EQ(again.Columns()[2].width, 140);
    EXPECT_EQ(again.Columns()[3].width, 300);
}

// A list without cases has the message in column 1, not 3. The error is added last and stays last,
// which shows that no sorting by type takes place.
TEST(MessagesLogicOfAPlainList, OnlyTheIconAndTheMessageUnsorted)
{
    IProcessInformationMgr list;
    const CDetailedProcessInformation second("second", eInformation, "");
    const CDetailedProcessInformation first("first", eError, "");
    list.Add(&second);
    list.Add(&first);
    CProcessInformationDlgLogic logic(list);
    ASSERT_EQ(logic.Columns().size(), 2u);
    EXPECT_EQ(logic.Columns()[1].caption, "Message");
    EXPECT_FALSE(logic.IsSortable());
    EXPECT_FALSE(logic.ShowsDetailsPane());
    EXPECT_EQ(logic.CellText(0, 1), "second");
    // The click answers the row it was given and the order stays as it was.
    EXPECT_EQ(logic.OnHeaderClick(1, 0), 0);
    EXPECT_EQ(logic.CellText(0, 1), "second");
}
