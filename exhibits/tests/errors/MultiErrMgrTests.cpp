// The grouped error messages: groups by exact key, arrival order, titles, and the formatted
// entries by rank.
#include "exhibits/errors/CMultiErrMgr.h"

#include <gtest/gtest.h>

TEST(MultiErrMgr, GroupsAndArrivalOrder)
{
    CMultiErrMgr mgr;
    std::vector<CString> out{"stale"};
    mgr.CopyMessagesTo(out);
    EXPECT_TRUE(out.empty());

    mgr.AddMessage(nullptr, "New");  // nothing, and no group
    mgr.AddMessage("a", "");         // Default
    mgr.AddMessage("b", "Files");
    mgr.AddMessage("c", "files");    // another group
    mgr.AddMessage("", "Files");
    mgr.SetGroupSeparator("Other", ""); // no group either
    mgr.SetGroup("Files", "File errors", 10);
    mgr.CopyMessagesTo(out);
    EXPECT_EQ((std::vector<CString>{"a", "b", "c", ""}), out);
    std::vector<std::pair<CString, CString>> titled;
    EXPECT_EQ(4, mgr.GetTitledMessages(titled));
    EXPECT_EQ((std::pair<CString, CString>{"File errors", "b"}), titled[1]);
    EXPECT_EQ((std::pair<CString, CString>{"", "c"}), titled[2]);
    // The three groups the messages named, and Default.
    EXPECT_EQ(2, mgr.FindOrAddGroup("files"));
    EXPECT_EQ(3, mgr.FindOrAddGroup("Other"));
}

TEST(MultiErrMgr, FormatToByRank)
{
    CMultiErrMgr mgr;
    mgr.AddMessage("z", nullptr);
    mgr.AddMessage("x", "T");
    mgr.AddMessage("w", "Plain");
    mgr.AddMessage("y", "T");
    mgr.SetGroup("T", "Title", 10);
    mgr.SetGroupSeparator("T", ", ");
    mgr.SetGroup("Plain", "Hidden", 500);
    std::vector<CString> out;
    mgr.FormatTo(out);
    // Equal ranks keep their arrival order.
    EXPECT_EQ((std::vector<CString>{"Title, x, y", "z", "w"}), out);
    mgr.ClearGroupSeparator("T");
    mgr.FormatTo(out);
    EXPECT_EQ((std::vector<CString>{"x", "y", "z", "w"}), out);
}
