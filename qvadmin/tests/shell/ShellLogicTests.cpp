// The main frame's and the repository window's decisions without windows: the status window of
// loads, the document messages, menu pruning, the commands offered, and the refresh timer.
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/shell/CChildWndLogic.h"
#include "qvadmin/shell/CMainFrameLogic.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs CMainFrameLogic and CChildWndLogic against a recording frame, plain callbacks and scripted
// message boxes. The frame writes texts, timer calls and document actions into one log, so a
// single vector comparison checks their order as well as their content. No test waits for a timer:
// OnHideTimer and OnTimer are called by hand. Settings are written and read back under a TempHome,
// and the tests of enabled commands depend on no repository-management or report services being
// installed in the process.
class RecordingFrame : public IMainFrameWindow {
public:
    void SetStatusText(const std::string& text) override { m_log.push_back("text:" + text); }
    void ShowStatusWindow(bool shown) override { m_log.push_back(shown ? "show" : "hide"); }
    void StartHideTimer(unsigned ms) override { m_log.push_back("timer:" + std::to_string(ms)); }
    void StopHideTimer() override { m_log.push_back("stop"); }
    // Compares addresses only and leaves no log entry, so asking about a document never disturbs
    // the expected sequence.
    bool HasDocument(const CAdminDoc* doc) override { return std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end(); }
    void MergeDocument(CAdminDoc&) override { m_log.push_back("merge"); }
    void CloseDocument(CAdminDoc& doc) override
    {
        m_log.push_back("close");
        // Makes HasDocument answer false from here on, which is how a late message finds the
        // document gone. The document must still be listed, as erasing the end iterator is
        // undefined.
        m_docs.erase(std::find(m_docs.begin(), m_docs.end(), &doc));
    }
    std::vector<std::string> m_log;
    std::vector<const CAdminDoc*> m_docs;
};

// Flattens a popup to its ids with 0 for a separator, so the placing of separators can be checked
// as plain numbers.
std::vector<unsigned> Commands(const CMenuPopup& popup)
{
    std::vector<unsigned> ids;
    for (const CMenuItem& item : popup)
        ids.push_back(item.IsSeparator() ? 0 : item.id);
    return ids;
}

} // namespace

TEST(MainFrameLogic, StatusStepsAreShownAndDoneOrByeHideASecondLater)
{
    RecordingFrame frame;
    CMainFrameLogic logic(frame);
    // 61450 comes last, out of numeric order, because it is the step that ends the sequence: the
    // six before it each log a text, while it logs only the 1000 ms timer.
    for (unsigned id : {61446u, 61447u, 61448u, 61449u, 61451u, 61452u, 61450u})
        EXPECT_EQ(logic.OnLoadStatus(id), 1);
    // Stands in for the timer firing. The timer is stopped before the window is hidden, so it
    // cannot fire again.
    logic.OnHideTimer();
    EXPECT_EQ(frame.m_log, (std::vector<std::string>{"text:Opening Database ...", "text:Loading Case Information ...",
                                                     "text:Loading User Information ...",
                                                     "text:Loading Group Information ...",
                                                     "text:Loading User Type Information ...",
                                                     "text:Loading Permission Information", "timer:1000", "stop",
                                                     "hide"}));
}

TEST(MainFrameLogic, DocumentMessagesRouteToAnOpenDocumentOnly)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    RecordingFrame frame;
    CMainFrameLogic logic(frame);
    CAdminDoc doc, other;
    frame.m_docs = {&doc, &other};

    EXPECT_EQ(logic.OnLoadDone(0, &doc), 1);
    EXPECT_EQ(logic.GetCurrentDoc(), &doc);
    EXPECT_EQ(logic.OnLoadDone(7, &other), 0);     // unknown: only the current document changes
    EXPECT_EQ(logic.GetCurrentDoc(), &other);
    // Two calls but one merge: code 0 merged its document, code 7 logged nothing.
    EXPECT_EQ(frame.m_log, (std::vector<std::string>{"merge"}));

    EXPECT_EQ(logic.OnLoadDone(1, &doc), 1);       // lost: 61472, then the document closes
    // Null even though &other was current just before: losing &doc does not bring the earlier
    // document back.
    EXPECT_EQ(logic.GetCurrentDoc(), nullptr);
    EXPECT_EQ(logic.OnLoadDone(1, &doc), 1);       // a late second one finds it gone
    EXPECT_EQ(logic.OnLoadDone(0, &doc), 1);
    const auto boxes = ui.CallsOf("MessageBox");
    // Only the first loss shows a box. The late calls for &doc still return 1, but add neither a
    // box nor a second close or merge.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].helpId, 61472u);
    EXPECT_EQ(frame.m_log, (std::vector<std::string>{"merge", "close"}));

    logic.OnLoadDone(2, &other);
    EXPECT_EQ(logic.OnLoadStatus(61558), 1);       // "Bye bye!" clears the current document
    EXPECT_EQ(logic.GetCurrentDoc(), nullptr);
    EXPECT_TRUE(ui.CallsOf("MessageBox").size() == 1);
}

TEST(MainFrameLogic, PopupsArePrunedBySettingsAndInstallation)
{
    const CMenuPopup bar = AdminMenuBar(129);
    struct Row {
        SMenuPruning pruning;
        int index;
        std::vector<unsigned> present, absent;
    };
    // The first three flags each bring an item back: RevokeAccess, UpdateQvsFiles and
    // ReportUserTracking in turn. The fourth takes items away instead. ExportCase stays absent
    // from the case popup with the first flag on or off.
    const std::vector<Row> rows = {
        {{}, CMainFrameLogic::kCasePopup, {AdminCmd::NewCase, AdminCmd::UpgradeCase}, {AdminCmd::ExportCase, AdminCmd::RevokeAccess}},
        {{true, false, false, false}, CMainFrameLogic::kCasePopup, {AdminCmd::RevokeAccess}, {AdminCmd::ExportCase}},
        {{}, 0, {AdminCmd::ManageRepositories}, {AdminCmd::UpdateQvsFiles}},
        {{false, true, false, false}, 0, {AdminCmd::UpdateQvsFiles}, {}},
        {{}, CMainFrameLogic::kReportPopup, {AdminCmd::ReportAudit}, {AdminCmd::ReportUserTracking}},
        {{false, false, true, false}, CMainFrameLogic::kReportPopup, {AdminCmd::ReportUserTracking}, {}},
        {{false, false, false, true}, 0, {AdminCmd::ChangeRepositoryName, AdminCmd::Exit},
         {AdminCmd::ManageRepositories, AdminCmd::ExportUserList, AdminCmd::ImportList, AdminCmd::CloseRepository}},
        {{false, false, false, true}, 3, {AdminCmd::ChangeOwnership}, {AdminCmd::NewUser}},
    };
    for (const Row& row : rows) {
        // Pruning edits the popup in place, so each row works on its own copy and the shared bar
        // stays whole for the next.
        CMenuPopup popup = bar.at(row.index).items;
        CMainFrameLogic::PrunePopup(popup, row.index, row.pruning);
        for (unsigned id : row.present)
            EXPECT_TRUE(MenuHasCommand(popup, id)) << row.index << " " << id;
        for (unsigned id : row.absent)
            EXPECT_FALSE(MenuHasCommand(popup, id)) << row.index << " " << id;
        // Hosted pruning removes neighbouring items, which could strand their separators. The ids
        // must neither start nor end with 0 nor hold two in a row: 5, 0, 9 would pass and 5, 0, 0,
        // 9 would fail.
        if (row.pruning.hosted) {
            const auto ids = Commands(popup);
            EXPECT_NE(ids.front(), 0u);
            EXPECT_NE(ids.back(), 0u);
            EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end(), [](unsigned a, unsigned b) { return !a && !b; }), ids.end());
        }
    }
    // The toolbar follows the same flags as the menus: NewUser disappears here just as it does
    // from popup 3 above.
    EXPECT_FALSE(CMainFrameLogic::ShowsToolButton(AdminCmd::NewUser, {false, false, false, true}));
    EXPECT_TRUE(CMainFrameLogic::ShowsToolButton(AdminCmd::NewUser, {}));
}

TEST(MainFrameLogic, CommandsWaitForTheirServicesAndForAnyProgressDialog)
{
    // No repository-management or report services installed here.
    for (unsigned id : {AdminCmd::ManageRepositories, AdminCmd::InstallSqlServerRepository, AdminCmd::ImportRepository8,
                        AdminCmd::ImportRepository910, AdminCmd::ExportCaseList})
        EXPECT_FALSE(CMainFrameLogic::IsCommandEnabled(id, false)) << id;
    // These need neither service, so they are offered even with nothing installed.
    for (unsigned id : {AdminCmd::About, AdminCmd::Refresh, AdminCmd::HelpTopics, AdminCmd::NewUser, AdminCmd::ImportList})
        EXPECT_TRUE(CMainFrameLogic::IsCommandEnabled(id, false)) << id;
    // A running progress dialog overrides everything else: About and Refresh, enabled just above,
    // are refused, and so is Exit.
    for (unsigned id : {AdminCmd::About, AdminCmd::Refresh, AdminCmd::Exit})
        EXPECT_FALSE(CMainFrameLogic::IsCommandEnabled(id, true)) << id;
}

TEST(ChildWndLogic, RefreshSecondsAreClampedWhenReadSetAndSaved)
{
    TempHome home;
    // Out-of-range values are treated differently by direction. Reading falls back to 120, while
    // setting and saving move to the nearer bound of 5 to 36000: a stored 3 reads as 120 but is
    // set as 5, and 36001 reads as 120 but is set as 36000.
    struct Row {
        int stored, read, set;
    };
    for (const Row& row : {Row{3, 120, 5}, Row{36001, 120, 36000}, Row{5, 5, 5}, Row{36000, 36000, 36000}, Row{-1, 120, 5}}) {
        {
            // The inner block closes this key before the settings are read. Each row must write
            // its value afresh, because the save at the end of the previous pass replaced it.
            QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true);
            key.WriteInt("DefaultAutoRefreshKey", 1);
            key.WriteInt("DefaultAutoRefreshTimerKey", row.stored);
        }
        bool on = false;
        int seconds = 0;
        EXPECT_TRUE(CChildWndLogic::ReadRefreshSettings(on, seconds));
        EXPECT_TRUE(on);
        EXPECT_EQ(seconds, row.read) << row.stored;

        std::vector<int> timer;
        CChildWndLogic logic(nullptr, [&](int ms) { timer.push_back(ms); }, nullptr);
        EXPECT_EQ(logic.SetRefreshTimer(true, row.stored), row.set);
        // The callback takes milliseconds, so 5 seconds arrive as 5000. A single entry also shows
        // that a first start sends no stop beforehand.
        EXPECT_EQ(timer, (std::vector<int>{row.set * 1000}));

        EXPECT_TRUE(CChildWndLogic::SaveRefreshSettings(true, row.stored));
        QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, false, true);
        // The default of 0 matches no row, so a value that was never saved fails here too.
        EXPECT_EQ(key.ReadInt("DefaultAutoRefreshTimerKey", 0), row.set);
    }
}

TEST(ChildWndLogic, TheTimerIsReplacedOrStoppedAndStartsLoads)
{
    TempHome home;
    CAdminDoc doc;
    std::vector<int> timer;
    int loads = 0;
    CChildWndLogic logic(&doc, [&](int ms) { timer.push_back(ms); }, [&] { ++loads; });
    logic.StartFromSettings(); // off by default: no timer
    EXPECT_FALSE(logic.IsTimerRunning());
    logic.SetRefreshTimer(true, 60);
    logic.SetRefreshTimer(true, 30);
    logic.SetRefreshTimer(false, 30);
    // A 0 means stop. Setting 60 gives 60000, changing to 30 first stops the old timer and then
    // gives 30000, and switching off gives the last 0.
    EXPECT_EQ(timer, (std::vector<int>{60000, 0, 30000, 0}));
    EXPECT_FALSE(logic.IsTimerRunning());
    logic.OnTimer();
    // One load, from OnTimer alone: starting, replacing and stopping the timer load nothing.
    EXPECT_EQ(loads, 1);
}

TEST(ChildWndLogic, ChoosingAnEntityTellsTheViewsAndChangesThePaneOnlyForANewKind)
{
    TempHome home;
    CAdminDoc doc;
    admintest::CRecordingView view;
    doc.AddView(&view);
    CChildWndLogic logic(&doc, [](int) {}, nullptr);
    // caseA and user share the identifier 1 and differ in kind, so a comparison by identifier
    // alone would take them for the same entity.
    const CEntity caseA(1, QVFC::LIdent(1), "A"), caseB(1, QVFC::LIdent(2), "B"), user(2, QVFC::LIdent(1), "u");
    EXPECT_TRUE(logic.OnShowEntity(caseA));
    EXPECT_FALSE(logic.OnShowEntity(caseA)); // the same entity
    EXPECT_FALSE(logic.OnShowEntity(caseB)); // another case keeps the view
    EXPECT_TRUE(logic.OnShowEntity(user));
    // Four calls, four hints: the views are told even when the return value is false, including
    // for the repeated caseA.
    EXPECT_EQ(view.Hints(), (std::vector<long>{21, 21, 21, 21}));
    EXPECT_TRUE(logic.GetCurrentEntity() == user);
    // The views receive the address of the entity kept by the logic, not of the caller's argument.
    EXPECT_EQ(view.m_updates.back().object, &logic.GetCurrentEntity());
    // The view is declared after the document and so is destroyed first; it has to be detached
    // while both still exist.
    doc.RemoveView(&view);
}

TEST(ChildWndLogic, OwnCommandsAreEnabledByTheDocumentAndTheServicesTheyNeed)
{
    TempHome home;
    // Fatal, because the disabled rows below hold only while neither service is registered; one
    // left over from another test would change them.
    ASSERT_EQ(GetRepositoryManagementServices(), nullptr);
    ASSERT_EQ(GetReportServices(), nullptr);
    CAdminDoc doc;
    CChildWndLogic withDoc(&doc, [](int) {}, nullptr), withoutDoc(nullptr, [](int) {}, nullptr);
    // The two flags are independent. NewUser is not the window's own command, yet it is enabled
    // through the document. ExportCaseList is enabled here, although the main frame refuses it
    // when no services are installed.
    struct Row {
        unsigned command;
        bool own, enabled; // with the document, without repository management and reports
    } rows[] = {
        {AdminCmd::Refresh, true, true},
        {AdminCmd::CloseRepository, true, true}, {AdminCmd::ExportCaseList, true, true},
        {AdminCmd::ImportList, true, true},      {AdminCmd::ImportRepository8, true, false},
        {AdminCmd::ImportRepository910, true, false}, {AdminCmd::ChangeRepositoryName, true, false},
        {AdminCmd::RepositoryReport, true, false}, {AdminCmd::NewUser, false, true}, // the document's
    };
    // Open stays the program's, so another repository opens beside this one.
    EXPECT_FALSE(CChildWndLogic::HandlesCommand(AdminCmd::Open));
    for (const Row& row : rows) {
        EXPECT_EQ(row.own, CChildWndLogic::HandlesCommand(row.command)) << row.command;
        EXPECT_EQ(row.enabled, withDoc.UpdateCommand(row.command).enabled) << row.command;
        // Without a document even Refresh and CloseRepository are disabled, so no row depends on
        // the command alone.
        EXPECT_FALSE(withoutDoc.UpdateCommand(row.command).enabled) << row.command;
    }
    // Without repository management the imports do nothing and throw nothing.
    withDoc.ImportVersion8();
    withDoc.ImportVersion9or10();
    EXPECT_FALSE(doc.IsCloseRequested());
}
