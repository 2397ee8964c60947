// Folders, search groups, their members and offline documents.
#include "kestrinconverter/model/CKestrinFolder.h"
#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/model/CKestrinOfflineDoc.h"
#include "kestrinconverter/model/CKestrinPubExhibit.h"
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/CKestrinTranscript.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KestrinConv;

// Checks folders, search groups, group members and offline documents, and how each is built from a
// row, from another node or from a parent. Rows are read by a constructor and written back with
// WriteRecord, which shows the values that change on the way. Groups get their members through
// AppendChild or from the node they are built on, and then answer lookups by file name or by id
// and kind. Parent links matter throughout: a folder takes settings from its parent, and a member
// asks its group whether it may be removed.
TEST(KestrinFolder, ContentsTypeRowAndInheritance)
{
    struct Case { uint32_t stored; int32_t held; };
    // The column holds 1000 where the folder holds -1, and the value is turned back on writing.
    // The other values pass through unchanged, even the neighbouring 999.
    for (const Case c : {Case{1000, -1}, Case{5, 5}, Case{0, 0}, Case{999, 999}}) {
        CFolderAccessor row;
        row.dwMayContain = c.stored;
        row.szDescription = "F";
        CKestrinFolder f(row);
        EXPECT_EQ(f.ContentsType, c.held);
        EXPECT_EQ(f.Name, "F");
        CFolderAccessor back;
        f.WriteRecord(back);
        EXPECT_EQ(back.dwMayContain, c.stored);
    }
    CKestrinFolder parent(nullptr, "p", "p");
    parent.ContentsType = 5;
    parent.ID = 8;
    CKestrinFolder child(&parent, "c", "c");
    // The contents type and the parent's id are taken when the child is constructed, so the parent
    // must be set up first. Only a folder passes its type on: under a search group the child
    // starts at 0.
    EXPECT_EQ(child.ContentsType, 5);
    EXPECT_EQ(child.ParentID, 8u);
    CKestrinSearchGroup group(nullptr, "g");
    CKestrinFolder underGroup(&group, "c", "c");
    EXPECT_EQ(underGroup.ContentsType, 0);

    for (uint32_t id = 0; id <= 9; ++id) {
        CKestrinFolder f;
        f.ID = id;
        // Ids 1 to 7 are reserved for built-in folders; 0 counts as a user folder as well.
        EXPECT_EQ(f.IsUserFolder(), id == 0 || id >= 8) << id;
    }
    parent.Spare = 3;
    std::unique_ptr<CKestrinNode> clone(parent.Clone(false, nullptr));
    auto* copy = dynamic_cast<CKestrinFolder*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ContentsType, 5);
    EXPECT_EQ(copy->Spare, 3u);
}

TEST(KestrinSearchGroup, BuiltInGroupsAndRemovableMembers)
{
    for (uint32_t id = 1; id <= 6; ++id) {
        CKestrinSearchGroup group(nullptr, "g");
        group.ID = id;
        // Of the ids tried, 1 to 5 are built in and cannot be deleted, while 6 can.
        EXPECT_EQ(group.IsDeletable(), id == 6) << id;
        auto* member = new CKestrinGroupMember(nullptr, "m", "m");
        group.AppendChild(member);
        auto* offline = new CKestrinOfflineDoc(nullptr, "o", "o", "PC");
        group.AppendChild(offline);
        // Group 3 is the special case: the group itself must stay, yet its members may be taken
        // out. In groups 1, 2, 4 and 5 neither is allowed.
        bool removable = id == 3 || id == 6;
        EXPECT_EQ(member->IsRemovable(), removable) << id;
        EXPECT_EQ(offline->IsRemovable(), removable) << id;
    }
    CKestrinGroupMember loose(nullptr, "m", "m");
    // A member without a parent has no group to forbid it, so it is removable.
    EXPECT_TRUE(loose.IsRemovable());
}

TEST(KestrinSearchGroup, MemberRowsAndFileNames)
{
    for (uint32_t stored : {0u, 256u, 257u, 300u}) {
        CSearchGroupMemberAccessor row;
        row.dwRefType = stored;
        row.dwDocID = 4;
        row.dwGroupID = 2;
        CKestrinGroupMember m(row);
        // Only 257 is kept as the exhibit type. Any other stored value, such as 0 or 300, is read
        // as 256, so a member ends up with one of the two known types.
        EXPECT_EQ(m.RefType, stored == 257 ? 257u : 256u) << stored;
        CSearchGroupMemberAccessor back;
        m.WriteRecord(back);
        EXPECT_EQ(back.dwDocID, 4u);
        EXPECT_EQ(back.dwGroupID, 2u);
    }
    CKestrinTranscript t(nullptr, "jones", "Jones", true);
    t.ID = 31;
    t.FileBase = "abc";
    t.Date = 9;
    CKestrinGroupMember fromTranscript(t);
    EXPECT_EQ(fromTranscript.GetFileName(), "abc.ptx"); // members name transcripts .ptx
    EXPECT_EQ(fromTranscript.ItemID, 31u);
    EXPECT_EQ(fromTranscript.Date, 9u);
    CKestrinPubExhibit ex;
    ex.ID = 40;
    ex.GUID = "def";
    ex.PubExhibitName = "Ex 1";
    ex.FullTitle = "Exhibit one";
    // The bare member does not make the date valid, so the first group member built from this
    // exhibit gets 0. SetDate with true is what lets the same 77 through below.
    ex.Date = 77;
    CKestrinGroupMember undated(ex);
    EXPECT_EQ(undated.Date, 0u);
    ex.SetDate(77, true);
    CKestrinGroupMember fromExhibit(ex);
    EXPECT_EQ(fromExhibit.GetFileName(), "def.xml");
    EXPECT_EQ(fromExhibit.RefType, 257u);
    EXPECT_EQ(fromExhibit.Date, 77u);
    EXPECT_EQ(fromExhibit.Name, "Ex 1");
}

TEST(KestrinSearchGroup, ContainsFileAndItem)
{
    CKestrinPubExhibit ex;
    ex.ID = 40;
    ex.GUID = "abc";
    CKestrinSearchGroup group(ex);
    EXPECT_EQ(group.GetChildCount(), 1);
    struct Case { const char* file; bool found; };
    // Names are compared without regard to case, and for an exhibit the part from "#" on is
    // ignored. The rest must match in full: "ab.xml" is not enough for "abc.xml", and an empty
    // name finds nothing.
    for (const Case c : {Case{"ABC.XML#page2", true}, Case{"abc.xml", true}, Case{"ab.xml", false},
                         Case{"abc.ptx", false}, Case{"", false}})
        EXPECT_EQ(group.ContainsFile(c.file), c.found) << c.file;
    EXPECT_TRUE(group.ContainsItem(40, CKestrinNode::kPubExhibit));
    // The id alone does not identify an item, since transcripts and exhibits are numbered apart;
    // the kind must fit as well.
    EXPECT_FALSE(group.ContainsItem(40, CKestrinNode::kTranscript));

    CKestrinTranscript t(nullptr, "n", "T", false);
    t.FileBase = "Def";
    t.ID = 5;
    CKestrinSearchGroup byTranscript(t);
    EXPECT_EQ(byTranscript.Name, "T");
    EXPECT_TRUE(byTranscript.ContainsFile("DEF.ptx"));
    // The "#" part is dropped only for exhibits, so with a transcript it makes the name differ.
    EXPECT_FALSE(byTranscript.ContainsFile("DEF.ptx#1"));
    EXPECT_TRUE(byTranscript.ContainsItem(5, CKestrinNode::kTranscript));
    EXPECT_TRUE(byTranscript.IsVisible());
    EXPECT_TRUE(byTranscript.IsInWordIndex());
    EXPECT_FALSE(byTranscript.IsInSearch());
    EXPECT_EQ(byTranscript.FirstChild->Parent, &byTranscript);
}

TEST(KestrinSearchGroup, SameMembers)
{
    auto make = [](std::initializer_list<uint32_t> ids) {
        auto group = std::make_unique<CKestrinSearchGroup>(nullptr, "g");
        for (uint32_t id : ids) {
            auto* m = new CKestrinGroupMember(nullptr, "m", "m");
            m->ItemID = id;
            group->AppendChild(m);
        }
        return group;
    };
    EXPECT_TRUE(make({7, 3})->SameMembers(*make({3, 7})));
    // Every id on the left occurs on the right, so a one-way check would wrongly pass. The
    // comparison has to notice that 7 is unmatched, and in the next line that the counts differ.
    EXPECT_FALSE(make({3, 3})->SameMembers(*make({3, 7})));
    EXPECT_FALSE(make({3})->SameMembers(*make({3, 3})));
    EXPECT_TRUE(make({})->SameMembers(*make({})));
}

TEST(KestrinSearchGroup, GroupConstructors)
{
    // The explicit std::string selects the constructor that takes text. The group is named after
    // the text and gets one member with the text as its title.
    CKestrinSearchGroup byText(std::string("words"));
    EXPECT_EQ(byText.Name, "words");
    EXPECT_EQ(byText.Kind, CKestrinNode::kSearchGroup);
    ASSERT_NE(byText.FirstChild, nullptr);
    EXPECT_EQ(static_cast<CKestrinGroupMember*>(byText.FirstChild)->Title, "words");

    CKestrinGroupMember member(nullptr, "m", "Member");
    member.ItemID = 8;
    member.RefType = 257;
    CKestrinSearchGroup byMember(member);
    EXPECT_EQ(byMember.Title, "Member");
    auto* copy = static_cast<CKestrinGroupMember*>(byMember.FirstChild);
    // The group holds a copy. The original is a local object and must not be linked into, or owned
    // by, the group.
    EXPECT_NE(copy, &member);
    EXPECT_EQ(copy->ItemID, 8u);
    EXPECT_EQ(copy->RefType, 257u);

    CKestrinFolder folder(nullptr, "f", "f");
    auto* t1 = new CKestrinTranscript(&folder, "a", "First", false);
    t1->ID = 1;
    auto* t2 = new CKestrinTranscript(&folder, "b", "Second", false);
    t2->ID = 2;
    // Naming the folder in the constructor does not link the transcript in; AppendChild does that.
    // Otherwise the group below would count more than two children.
    folder.AppendChild(t1);
    folder.AppendChild(t2);
    // The tag picks the constructor that makes one member for each child of the node. The group
    // takes its name from the first child's title, and the new members point to the group, not to
    // the folder.
    CKestrinSearchGroup byFolder(CKestrinSearchGroup::SFromChildren{}, folder);
    EXPECT_EQ(byFolder.Name, "First");
    EXPECT_EQ(byFolder.GetChildCount(), 2);
    EXPECT_EQ(byFolder.FirstChild->Next->Parent, &byFolder);
    EXPECT_TRUE(byFolder.ContainsItem(2, CKestrinNode::kTranscript));

    CKestrinFolder empty(nullptr, "e", "e");
    CKestrinSearchGroup none(CKestrinSearchGroup::SFromChildren{}, empty);
    // Without children the constructor leaves a bare, unnamed node. A constructor cannot return a
    // failure, so callers have to check the kind.
    EXPECT_EQ(none.Kind, CKestrinNode::kBare);
    EXPECT_EQ(none.Name, "");
}

TEST(KestrinSearchGroup, RowAndClone)
{
    CSearchGroupAccessor row;
    row.dwID = 6;
    row.IsVisible = 1;
    row.szDescription = "Mine";
    CKestrinSearchGroup g(row);
    EXPECT_TRUE(g.IsVisible());
    EXPECT_EQ(g.Name, "Mine");
    g.SetInSearch(true);
    g.AppendChild(new CKestrinGroupMember(nullptr, "m", "m"));
    std::unique_ptr<CKestrinNode> clone(g.Clone(false, nullptr));
    auto* copy = dynamic_cast<CKestrinSearchGroup*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsInSearch());
    // The children are cloned too, and each keeps its own class, as the cast below shows.
    EXPECT_EQ(copy->GetChildCount(), 1);
    EXPECT_NE(dynamic_cast<CKestrinGroupMember*>(copy->FirstChild), nullptr);
    g.SetVisible(false);
    CSearchGroupAccessor back;
    g.WriteRecord(back);
    EXPECT_EQ(back.IsVisible, 0);
    EXPECT_EQ(back.szDescription, "Mine");
}

TEST(KestrinOfflineDoc, ActiveIsTheInverseOfTheColumn)
{
    COfflineDocAccessor row;
    row.IsInactive = 1;
    row.ComputerName = "ALONGCOMPUTERNAME123";
    row.TranscriptItemID = 4;
    CKestrinOfflineDoc doc(row);
    // The column says inactive and the node says active, so the value is flipped on reading and
    // again on writing. A stored 1 must come back as 1.
    EXPECT_FALSE(doc.IsActive());
    EXPECT_EQ(doc.GetTranscriptItemID(), 4u);
    COfflineDocAccessor back;
    doc.WriteRecord(back);
    EXPECT_EQ(back.IsInactive, 1u);
    // The name is cut to 15 characters on writing, as it is for offline exhibits.
    EXPECT_EQ(back.ComputerName, "ALONGCOMPUTERNA");
    doc.SetActive(true);
    // The same row is written again, so WriteRecord must overwrite the old 1 with 0 and not only
    // set it.
    doc.WriteRecord(back);
    EXPECT_EQ(back.IsInactive, 0u);

    CKestrinTranscript t(nullptr, "n", "T", false);
    t.ID = 12;
    t.FileBase = "g";
    CKestrinOfflineDoc fromTranscript(t, "PC");
    // A document made from a transcript starts active and takes over the transcript's id and .ptx
    // file name.
    EXPECT_TRUE(fromTranscript.IsActive());
    EXPECT_EQ(fromTranscript.GetFileName(), "g.ptx");
    EXPECT_EQ(fromTranscript.GetTranscriptItemID(), 12u);
    std::unique_ptr<CKestrinNode> clone(fromTranscript.Clone(false, nullptr));
    auto* copy = dynamic_cast<CKestrinOfflineDoc*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ComputerName, "PC");
    EXPECT_TRUE(copy->IsActive());
}
