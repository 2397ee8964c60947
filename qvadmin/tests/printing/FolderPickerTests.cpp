// The preview's folder picker over a scripted user interface: its title, the path handed back
// only when a folder was chosen, the choice skipped for a path already set, and the handler's
// own picker preferred to one made for the choice.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "qvadmin/printing/CFolderPicker.h"
#include "qvadmin/printing/CPreviewHandler.h"

#include <gtest/gtest.h>

TEST(FolderPicker, ChoosesCancelsAndSkipsAPathAlreadySet)
{
    uitest::CScriptedUIServices ui;
    ui.ScriptFolders({"/cases/out", "", "/cases/never"});
    struct Case {
        const char* title;      // given to the picker
        std::string start;      // the path before
        bool ifEmpty;           // BrowseIfEmpty in place of Browse
        bool answer;
        std::string after;
        size_t asked;           // choosers shown so far
    } cases[] = {
        {nullptr, "/tmp", false, true, "/cases/out", 1},              // chosen
        {"Export to", "/tmp", false, false, "/tmp", 2},                // cancelled: unchanged
        {"Export to", "/already", true, true, "/already", 2},         // set already: not asked
        {"", "", true, true, "/cases/never", 3},                      // empty: asked
    };
    for (const Case& c : cases) {
        CFolderPicker picker(nullptr, c.title);
        std::string path = c.start;
        EXPECT_EQ(c.ifEmpty ? picker.BrowseIfEmpty(path) : picker.Browse(path), c.answer) << c.start;
        EXPECT_EQ(path, c.after);
        ASSERT_EQ(ui.CallsOf("BrowseForFolder").size(), c.asked);
        const uitest::SUICall last = ui.CallsOf("BrowseForFolder").back();
        EXPECT_EQ(last.text, c.title && *c.title ? c.title : "Select Directory");
        EXPECT_EQ(last.flags, 0u) << "folders, never computers";
    }
    SetUIServices(nullptr);
    CFolderPicker none;
    std::string path = "/kept";
    EXPECT_FALSE(none.Browse(path)) << "no user interface";
    EXPECT_EQ(path, "/kept");
}

TEST(FolderPicker, TheHandlerUsesItsOwnPickerWhenItHasOne)
{
    uitest::CScriptedUIServices ui;
    ui.ScriptFolders({"/a", "/b"});
    CPreviewHandler handler(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(handler.GetFolderPicker(), nullptr);
    std::string path;
    ASSERT_TRUE(handler.ChooseFolder(path, nullptr));
    EXPECT_EQ(path, "/a");
    handler.SetFolderPicker(std::make_unique<CFolderPicker>(nullptr, "Save pages in"));
    ASSERT_TRUE(handler.ChooseFolder(path, nullptr));
    EXPECT_EQ(path, "/b");
    const auto calls = ui.CallsOf("BrowseForFolder");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "Select Directory");
    EXPECT_EQ(calls[1].text, "Save pages in");
}
