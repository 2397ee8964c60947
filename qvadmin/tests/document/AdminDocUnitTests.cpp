// The document's pieces that need no repository: the first administrator's dialog logic, the
// walk of the bulk commands, posted messages of a closed document, merges held back while a
// command runs, the selection of an entity, and the order the load gives its lists.
#include "repositorydb/model/QvdbException.h"
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/document/CAdminDocBulk.h"
#include "qvadmin/document/SortedByIdent.h"
#include "qvadmin/tests/support/AdminDocRecorders.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using admintest::CDeliveringMainWindow;
using admintest::CHintView;
using admintest::COrderedAdminWindows;
using admintest::CScriptedDocDialogs;
using QVFC::LIdent;

namespace {

// The second and third rows each leave out one of the names, so a first or a last name alone is
// enough. The limits are tried on both sides: 6 and 20 characters pass, 5 and 21 do not.
TEST(FirstAdminDlgLogic, AcceptsOnlyCompleteFieldsAndAPasswordOfSixToTwentyTwice)
{
    struct Case {
        const char *user, *first, *last, *password, *confirmation;
        bool accepted;
    } cases[] = {
        {"admin", "Ada", "Lovelace", "secret", "secret", true},
        {" admin ", "", "Lovelace", "12345678901234567890", "12345678901234567890", true},
        {"admin", "Ada", "", "éééééé", "éééééé", true}, // six characters, twelve bytes
        {"", "Ada", "Lovelace", "secret", "secret", false},
        {"   ", "Ada", "Lovelace", "secret", "secret", false},
        {"admin", "", " ", "secret", "secret", false},
        {"admin", "Ada", "Lovelace", "short", "short", false},
        {"admin", "Ada", "Lovelace", "123456789012345678901", "123456789012345678901", false},
        {"admin", "Ada", "Lovelace", "secret", "Secret", false},
    };
    for (const Case& c : cases) {
        // Each case has its own logic object, so no error text is carried over from the case
        // before.
        CFirstAdminDlgLogic logic("Repo");
        logic.Fields().m_strUserName = c.user;
        logic.Fields().m_strFirstName = c.first;
        logic.Fields().m_strLastName = c.last;
        logic.Fields().m_strPassword = c.password;
        logic.Fields().m_strConfirmation = c.confirmation;
        EXPECT_EQ(c.accepted, logic.Accept()) << c.user << "/" << c.password;
        // The error text goes with the result: empty when accepted, filled when refused.
        EXPECT_EQ(c.accepted, logic.Error().empty());
    }
    CFirstAdminDlgLogic logic("Repo");
    logic.Fields().m_strUserName = " admin ";
    logic.Fields().m_strPassword = logic.Fields().m_strConfirmation = "secret";
    logic.Fields().m_strLastName = "L";
    ASSERT_TRUE(logic.Accept());
    // Accept writes the trimmed name back into the fields, so later readers do not see the blanks
    // that were typed.
    EXPECT_EQ("admin", logic.Fields().m_strUserName);
    logic.Fields().ClearPasswords();
    EXPECT_TRUE(logic.Fields().m_strPassword.empty());
}

class BulkWalk : public ::testing::Test {
protected:
    // Numbers the names from 1 in the order given. The selection is keyed by ident, so the walk
    // meets small selections in that same order and the tests can name the expected sequence.
    CEntitySelection Selection(std::initializer_list<const char*> names)
    {
        CEntitySelection selection;
        int n = 1;
        for (const char* name : names) {
            const LIdent id(n++);
            selection.emplace(id, CEntity(CEntity::eUser, id, name));
        }
        return selection;
    }
    // The operations recorded, without the cursor's.
    std::vector<std::string> Operations()
    {
        std::vector<std::string> out;
        // The two operations left out may come at any point of a walk and would blur the order of
        // the calls that matter.
        for (const uitest::SUICall& call : m_ui.Calls())
            if (call.operation != "SetCursor" && call.operation != "HasMainWindow")
                out.push_back(call.operation);
        return out;
    }

    uitest::CScriptedUIServices m_ui;
    // Built from m_ui, so it must stay declared after it; members are constructed in the order of
    // their declaration.
    COrderedAdminWindows m_docUi{m_ui};
};

TEST_F(BulkWalk, ListsFailuresButTheSkipCodeAndNeverStopsEarly)
{
    // Per item: done, failed without an exception, raised the skip code, raised another code.
    const CEntitySelection items = Selection({"Ann", "Bea", "Cid", "Dee", "Eve"});
    std::vector<std::string> called;
    // The 11 is the skip code: Cid raises it and is left out of the summary, while Dee's 7 is
    // listed like Bea's plain false. 61497 and 715 are passed through to the summary as its flags
    // and help id.
    AdminBulk::Walk({"Adding users to case ...", 61497, 715, 11, true}, items, true, [&](const CEntity& item) {
        called.push_back(item.m_strName);
        if (item.m_strName == "Bea")
            return false;
        if (item.m_strName == "Cid")
            throw QVDB::Exception(QVDB::Exception::eExists, "test", 11, 0, "exists");
        if (item.m_strName == "Dee")
            throw QVDB::Exception(QVDB::Exception::eSystem, "test", 7, 0, "broken");
        return true;
    });
    EXPECT_EQ((std::vector<std::string>{"Ann", "Bea", "Cid", "Dee", "Eve"}), called);
    const auto errors = m_ui.CallsOf("ShowErrors");
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("Bea,Dee", errors[0].text);
    EXPECT_EQ(61497u, errors[0].flags);
    EXPECT_EQ(715u, errors[0].helpId);

    const auto windows = m_ui.ProgressWindows();
    ASSERT_EQ(1u, windows.size());
    EXPECT_EQ("Adding users to case ...", windows[0]->caption);
    EXPECT_EQ(0, windows[0]->lower);
    EXPECT_EQ(5, windows[0]->upper);
    // The position moves on for failed and skipped items too, so five items end at 5 of 5 whatever
    // became of them.
    EXPECT_EQ(5, windows[0]->position);
    EXPECT_EQ("Eve", windows[0]->status);
}

TEST_F(BulkWalk, ProgressWindowGoesBeforeOrAfterTheSummaryAsTheCommandSays)
{
    // Each item fails so that a summary is shown at all; without one there would be no order to
    // compare.
    auto fail = [](const CEntity&) { return false; };
    for (bool before : {true, false}) {
        // The searches below take the first match, so calls left from the previous round would be
        // found in place of this round's.
        m_ui.ClearCalls();
        AdminBulk::Walk({"Walk ...", 61491, 709, 9, before}, Selection({"Ann"}), true, fail);
        const std::vector<std::string> ops = Operations();
        const auto close = std::find(ops.begin(), ops.end(), "Progress.Close");
        const auto summary = std::find(ops.begin(), ops.end(), "ShowErrors");
        // Both must be found before they are compared, as a missing call would give the end
        // position and look like one that came last.
        ASSERT_NE(ops.end(), close);
        ASSERT_NE(ops.end(), summary);
        EXPECT_EQ(before, close < summary) << (before ? "before" : "after");
    }
}

TEST_F(BulkWalk, EmptySelectionAndSilentWalk)
{
    // Even with nothing to walk, the progress window is made with an upper limit of 0 and closed
    // again, and no empty summary appears.
    AdminBulk::Walk({"Walk ...", 61491, 709, 9, false}, {}, true, [](const CEntity&) { return true; });
    ASSERT_EQ(1u, m_ui.ProgressWindows().size());
    EXPECT_EQ(0, m_ui.ProgressWindows()[0]->upper);
    EXPECT_FALSE(m_ui.ProgressWindows()[0]->open);
    EXPECT_TRUE(m_ui.CallsOf("ShowErrors").empty());

    // Without the progress window the summary still comes.
    AdminBulk::Walk({"Walk ...", 61497, 715, 11, true}, Selection({"Ann"}), false,
                    [](const CEntity&) { return false; });
    // The one window is that of the first walk, as the calls were not cleared in between; the
    // silent walk added none.
    EXPECT_EQ(1u, m_ui.ProgressWindows().size());
    EXPECT_EQ(1u, m_ui.CallsOf("ShowErrors").size());
}

TEST(LoadedList, SortedByIdentKeepsTheFirstReadOfEachKeyInKeyOrder)
{
    struct Row {
        LIdent m_ident;
        std::string read; // the key and the row's place in the read, to tell doubles apart
    };
    // The reference: the entries themselves stably sorted, the later doubles dropped.
    auto reference = [](std::vector<Row> rows) {
        const QVFC::LIdentCmp less;
        auto byIdent = [&](const Row& a, const Row& b) { return less(a.m_ident, b.m_ident); };
        std::stable_sort(rows.begin(), rows.end(), byIdent);
        // After the sort a neighbour is never smaller, so "not less" means equal. The stable sort
        // left equal keys in reading order, and unique keeps the first of them.
        rows.erase(std::unique(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return !byIdent(a, b); }),
                   rows.end());
        return rows;
    };
    auto texts = [](const std::vector<Row>& rows) {
        std::vector<std::string> out;
        for (const Row& r : rows)
            out.push_back(r.read);
        return out;
    };
    // The fixed seed gives the same rows on every run, so a failure can be repeated.
    std::mt19937 random(75);
    const struct {
        int rows, largestKey; // keys above 255 are out of byte order when read in number order
        bool shuffled, otherLengths;
    } cases[] = {{0, 1, false, false},      {1, 1, false, false},       {5, 200, false, false},
                 {40, 10, true, false},     {300, 9999, false, false},  {2000, 70000, true, false},
                 {2000, 300, true, false},  {64, 1, true, false},       {40, 10, true, true},
                 {300, 9999, false, true},  {2000, 70000, true, true}};
    for (const auto& c : cases) {
        std::vector<Row> rows;
        for (int i = 0; i < c.rows; ++i) {
            // Shuffled keys run from 1 to the largest and may repeat: with a largest key of 1 all
            // 64 rows share one key and a single row is left. Unshuffled keys rise evenly, so 5
            // rows up to 200 get 1, 41, 81, 121 and 161.
            const int key = c.shuffled ? 1 + static_cast<int>(random() % static_cast<unsigned>(c.largestKey))
                                       : 1 + i * c.largestKey / std::max(1, c.rows);
            rows.push_back({LIdent(key), std::to_string(key) + "@" + std::to_string(i)});
        }
        // A few keys of other lengths among the row numbers.
        if (c.otherLengths) {
            // Inserted near the front so that its double, added at the end, is the later read and
            // must be the one dropped. The position needs at least three rows, which the cases
            // with other lengths have.
            rows.insert(rows.begin() + 3, {LIdent("ABCDEFGHIJ"), "long@a"});
            rows.push_back({LIdent("AB"), "short@b"});
            rows.push_back({LIdent("ABCDEFGHIJ"), "long@c"});
            rows.push_back({LIdent("ABCDEFGHIA"), "long@d"}); // its first 8 bytes as another's
        }
        // The reference works on a copy, so the rows are still in reading order when the function
        // under test gets them.
        const std::vector<Row> expected = reference(rows);
        AdminLists::SortedByIdent(rows);
        // The texts are compared and not the keys, because only the text tells which of two equal
        // keys was kept.
        EXPECT_EQ(texts(expected), texts(rows)) << c.rows << " rows up to " << c.largestKey << (c.otherLengths ? " and longer keys" : "");
    }
}

class DocumentUnit : public ::testing::Test {
protected:
    // The document reads and writes its settings in the test's own registry store.
    void SetUp() override { setenv("TAVREL_HOME", m_home.Path().c_str(), 1); }
    // The environment belongs to the whole process, so the variable is removed lest later tests go
    // on using this test's folder.
    void TearDown() override { unsetenv("TAVREL_HOME"); }

    TestFolder m_home;
    uitest::CScriptedUIServices m_ui;
    CDeliveringMainWindow m_window{m_ui};
    CScriptedDocDialogs m_dialogs{m_ui};
    COrderedAdminWindows m_docUi{m_ui};
    CHintView m_view;
};

TEST_F(DocumentUnit, MessagesOfADocumentThatHasGoneAreDropped)
{
    auto doc = std::make_unique<CAdminDoc>();
    doc->m_bOpen = true;
    // Without a builder the load posts its first status and the lost connection at once.
    doc->StartUpdateThread();
    // Taking the lock waits for the load to let go of it, so that its posts are there to be
    // counted; it is freed at once because nothing else is needed from it.
    doc->GetLoadLock().Lock();
    doc->GetLoadLock().Unlock();
    EXPECT_EQ(2u, m_ui.PendingPosts()) << "its first status and the lost connection";
    doc->PostCloseMessage();
    EXPECT_EQ(2u, m_ui.PendingPosts()) << "the lost connection is posted once per document";
    // The document goes while its two messages are still queued. Pumping must then find no
    // document for them: none is delivered, both are dropped and no close is carried out.
    doc.reset();
    EXPECT_EQ(0, m_window.Pump());
    EXPECT_EQ(2, m_window.m_dropped);
    EXPECT_EQ(0, m_window.m_closes);
}

TEST_F(DocumentUnit, MergeWaitsWhileACommandRunsAndComesAfterIt)
{
    CAdminDoc doc;
    doc.AddView(&m_view);
    doc.m_bOpen = true;
    doc.m_bFirstLoad = false;
    QVDB::SCaseEntry entry;
    entry.m_ident = LIdent(5);
    entry.m_strName = "Old";
    // The case is in the document's map but not in the newly read lists, so a merge would erase
    // it. That makes a merge carried out too early visible.
    doc.m_mapCases.emplace(entry.m_ident, entry);
    doc.m_bNewListsComplete = true; // a load read every list, and none holds the case
    doc.m_bMergePending = true;

    doc.BeginCommand();
    doc.UpdateEntities(); // delivered while the command's progress window pumps
    EXPECT_TRUE(m_view.m_hints.empty());
    EXPECT_EQ(1u, doc.m_mapCases.size()) << "nothing erased under the command";
    doc.EndCommand();
    // The end of the command does not merge on the spot. It posts a message, and the merge is done
    // only when the window delivers it, hence the pump before the remaining checks.
    EXPECT_EQ(1u, m_ui.PendingPosts());
    m_window.Pump();
    EXPECT_EQ(1, m_window.CountDelivered(1026, 0));
    // The complete sequence is compared, so a hint that is added, lost or moved fails the test.
    EXPECT_EQ((std::vector<long>{31, 4, 29, 27, 28, 23}), m_view.m_hints);
    EXPECT_TRUE(doc.m_mapCases.empty());
    EXPECT_FALSE(doc.m_bMergePending.load());
}

// Notes how many hints the view had when the frame was told. Hints counted beyond that number were
// sent after the frame had changed, which is the order the document has to keep.
class RecordingFrame : public IEntityFrame {
public:
    explicit RecordingFrame(CHintView& view) : m_view(view) {}
    CEntity& GetCurrentEntity() override { return m_shown; }
    void ShowEntity(const CEntity& entity) override
    {
        m_shown = entity;
        m_hintsBefore = m_view.m_hints.size();
    }
    CHintView& m_view;
    CEntity m_shown;
    // Should the frame never be told, subtracting 99 from a smaller unsigned count wraps to a huge
    // number and the check fails.
    size_t m_hintsBefore = 99;
};

TEST_F(DocumentUnit, SelectEntityShowsTheReportFirstAndHintsOnlyCachedEntities)
{
    CAdminDoc doc;
    doc.AddView(&m_view);
    RecordingFrame frame(m_view);
    doc.SetChildFrame(&frame);
    QVDB::SUserEntryEx user;
    user.m_ident = LIdent(3);
    doc.m_mapUsers.emplace(user.m_ident, user);
    QVDB::SQuarrelEntry group;
    group.m_ident = LIdent(4);
    doc.m_mapQuarrels.emplace(group.m_ident, group);
    QVDB::SCaseEntry kase;
    kase.m_ident = LIdent(5);
    doc.m_mapCases.emplace(kase.m_ident, kase);

    // User 9 is in no map, so it is shown without a hint. The entity of no kind has the ident of
    // the cached case and still gives none: the kind decides whether a map is searched, not the
    // ident alone.
    const struct {
        CEntity entity;
        size_t hints; // sent after the frame showed it
    } cases[] = {{CEntity(CEntity::eCase, LIdent(5), "c"), 1}, {CEntity(CEntity::eUser, LIdent(3), "u"), 1},
                 {CEntity(CEntity::eQuarrel, LIdent(4), "g"), 1}, {CEntity(CEntity::eUser, LIdent(9), "x"), 0},
                 {CEntity(CEntity::eNone, LIdent(5), "n"), 0}};
    for (const auto& c : cases) {
        doc.SelectEntity(c.entity);
        EXPECT_EQ(c.entity, frame.m_shown);
        EXPECT_EQ(c.hints, m_view.m_hints.size() - frame.m_hintsBefore) << c.entity.m_strName;
    }
    // One hint for each cached entity, in the order of the cases above: 24 for the case, 25 for
    // the user and 26 for the group.
    EXPECT_EQ((std::vector<long>{24, 25, 26}), m_view.m_hints);
}

} // namespace
