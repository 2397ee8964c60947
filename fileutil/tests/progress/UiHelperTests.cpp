/*
 * Drives the small user-interface helpers against a ScriptedUI and checks what reaches it. The
 * fixture installs that object before each test and takes it out afterwards; the helpers find it
 * through the global set by SetUIServices, so the tests never pass it to them. Cursor changes and
 * boxes are recorded in order, which lets a test prove that a call was left out as well as made.
 * The progress adapter and the share-path text are checked by their own output instead.
 */
#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/CIProgressAdapter.h"
#include "fileutil/progress/CMsgBoxPrompt.h"
#include "fileutil/progress/IUIServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A user interface that records what it was asked and answers from a script.
class ScriptedUI : public IUIServices {
public:
    bool HasMainWindow() override { return mainWindow; }
    void SetCursor(UICursor c) override { cursors.push_back(c); }
    int MessageBox(const std::string& text, unsigned flags, unsigned helpId) override
    {
        boxes.push_back({text, flags, helpId});
        return 6;
    }
    bool BrowseForFolder(std::string& path, const char*, bool computers) override
    {
        // A refusal returns before the path is written, so the caller keeps what it had.
        if (!answer)
            return false;
        path = computers ? "FILESERVER" : "/srv/cases";
        return true;
    }
    bool PostToUIThread(std::function<void()> call) override
    {
        // Runs on the calling thread before returning, so nothing is left to pump in these tests.
        call();
        return true;
    }
    struct Box {
        std::string text;
        unsigned flags, helpId;
    };
    bool mainWindow = true;
    bool answer = true;
    std::vector<UICursor> cursors;
    std::vector<Box> boxes;
};

class UiHelpers : public ::testing::Test {
protected:
    void SetUp() override { SetUIServices(&ui); }
    void TearDown() override { SetUIServices(nullptr); }
    ScriptedUI ui;
};
} // namespace

TEST_F(UiHelpers, NestedWaitCursorsPutTheArrowBackOnce)
{
    {
        CGlobalWaitCursor outer;
        {
            // A nested cursor adds no second Wait, and restoring it sends no Arrow because the
            // outer one still holds the wait state. The list goes {Wait}, {Wait}, then {Wait,
            // Arrow} once the outer one is restored.
            CGlobalWaitCursor inner;
            EXPECT_EQ(ui.cursors, (std::vector<UICursor>{UICursor::Wait}));
            inner.Restore();
            EXPECT_EQ(ui.cursors.size(), 1u);
        }
        outer.Restore();
        EXPECT_EQ(ui.cursors, (std::vector<UICursor>{UICursor::Wait, UICursor::Arrow}));
        EXPECT_FALSE(outer.Active());
    }
    // Both objects were restored by hand and then destroyed; the destructor must not give up the
    // same cursor again, so the count is back at 0.
    EXPECT_EQ(CGlobalWaitCursor::WaitCursorCount(), 0);

    ui.cursors.clear();
    // Without a main window the object stays inactive: it sets no cursor, its Restore does nothing
    // and the count is not touched.
    ui.mainWindow = false;
    CGlobalWaitCursor none;
    EXPECT_FALSE(none.Active());
    none.Restore();
    EXPECT_TRUE(ui.cursors.empty());
    EXPECT_EQ(CGlobalWaitCursor::WaitCursorCount(), 0);
}

TEST_F(UiHelpers, MessagePromptAndFolderPicker)
{
    // Id 0 yields -1 without opening a box, which is why exactly one box is recorded after the
    // next prompt.
    EXPECT_EQ(CMsgBoxPrompt(0, 0).Show(), -1);
    CMsgBoxPrompt plain(61001, 0x30);
    EXPECT_EQ(plain.Show(), 6);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "The case is still open.");
    EXPECT_EQ(ui.boxes[0].helpId, 61001u);
    // The same id with flags 0x4 gets the question appended after an empty line, while 0x30 above
    // left the text as it was. The flags themselves are passed on unchanged.
    CMsgBoxPrompt question(61001, 0x4);
    question.Show();
    EXPECT_EQ(ui.boxes[1].text, "The case is still open.\r\n\r\nDisregard recommendation and continue?");
    EXPECT_EQ(ui.boxes[1].flags, 0x4u);

    std::string path = "/start";
    EXPECT_TRUE(BrowseForFolder(path, "Pick", false));
    EXPECT_EQ(path, "/srv/cases");
    ui.answer = false;
    EXPECT_FALSE(BrowseForFolder(path, "Pick", true));
    EXPECT_EQ(path, "/srv/cases");
}

TEST_F(UiHelpers, ProgressAdapterPassesTheStatusTexts)
{
    // Keeps the SetTitle texts alone, so the expected list shows which adapter calls end there.
    struct Sink : uicore::IProgress {
        void Update(int, int) override {}
        bool Step(int) override { return true; }
        bool StepOne(const char*) override { return true; }
        void SetTitle(const char* text) override { texts.push_back(text); }
        void SetMessage(const char*) override {}
        std::vector<std::string> texts;
    } sink;
    CIProgressAdapter adapter(&sink);
    IProgressCXMimic& p = adapter;
    // Of these calls, SetNames passes its first name, and Step and Finish pass their text. The
    // title given to Begin, the second name and the text of Message must not turn up as titles.
    p.Begin("title", 0, 10);
    p.SetNames("first", "second");
    p.Step(1, "step");
    p.Finish("done");
    p.Message(2, "message");
    p.Pump();
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"first", "step", "done"}));
}

TEST(MessageBoxText, SharePathsAreGluedAndTheRestStays)
{
    const std::string j = "\xE2\x81\xA0"; // word joiner
    // A share path starts with two backslashes at the start of the text, after a blank or after an
    // opening parenthesis. From there a joiner goes between neighbouring characters, but not
    // before a blank, a line break or the end: the five characters of \\a\b get four joiners. A
    // multi-byte character counts as one, since a joiner inside it would break the UTF-8.
    struct Row {
        std::string text, shown;
    } table[] = {
        {"No path here.", "No path here."},
        {"such as \\\\MyServer\\MyCases) are", "such as \\" + j + "\\" + j + "M" + j + "y" + j + "S" + j + "e" + j + "r" + j +
                                                  "v" + j + "e" + j + "r" + j + "\\" + j + "M" + j + "y" + j + "C" + j + "a" +
                                                  j + "s" + j + "e" + j + "s" + j + ") are"},
        {"\\\\a\\b", "\\" + j + "\\" + j + "a" + j + "\\" + j + "b"},      // at the start, nothing after
        {"(\\\\s\\\xC3\xA9)\r\nnext", "(\\" + j + "\\" + j + "s" + j + "\\" + j + "\xC3\xA9" + j + ")\r\nnext"}, // UTF-8 kept whole
        {"C:\\cases\\x and a\\b", "C:\\cases\\x and a\\b"},                // one backslash: no share path
        {"x\\\\\\y", "x\\\\\\y"},                                           // backslashes inside a word
        {"", ""},
    };
    for (const Row& row : table)
        EXPECT_EQ(MessageBoxDisplayText(row.text), row.shown) << row.text;
}
