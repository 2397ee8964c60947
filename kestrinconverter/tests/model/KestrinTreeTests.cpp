// The node tree: file names and paths, cloning, ownership and the table-of-contents searches.
#include "kestrinconverter/model/CKestrinNamedNode.h"
#include "kestrinconverter/model/CKestrinTOCEntry.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "platform/win/Utf8.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KestrinConv;

namespace {

// A case folder with a sub-folder holding one transcript.
struct Tree {
    // Only the root is held by a smart pointer. The nodes below are owned through AppendChild and
    // die with it, so the raw pointers are valid no longer than the root.
    std::unique_ptr<CKestrinNamedNode> root = std::make_unique<CKestrinNamedNode>(nullptr, "C:\\cases\\smith", "");
    CKestrinNamedNode* folder = nullptr;
    CKestrinTranscript* transcript = nullptr;
    Tree()
    {
        folder = new CKestrinNamedNode(nullptr, "Depositions", "");
        folder->Kind = CKestrinNode::kFolder;
        root->AppendChild(folder);
        auto* sub = new CKestrinNamedNode(nullptr, "2024", "");
        sub->Kind = CKestrinNode::kFolder;
        folder->AppendChild(sub);
        // Passing a parent to the constructor sets the link upward only. The AppendChild below
        // makes the transcript a child and hands over ownership.
        transcript = new CKestrinTranscript(sub, "jones", "Jones deposition", false);
        transcript->FileBase = "0a1b2c3d-0000-4000-8000-000000000001";
        sub->AppendChild(transcript);
    }
};

} // namespace

TEST(KestrinTree, TranscriptPathIgnoresItsFolder)
{
    Tree t;
    EXPECT_EQ(t.transcript->GetFileName(), "0a1b2c3d-0000-4000-8000-000000000001.ptx");
    // On disk the transcripts lie together in one folder under the root, whatever folder they have
    // in the tree. The relative path does follow the tree, leaves out the root's name and uses
    // forward slashes.
    EXPECT_EQ(t.transcript->GetFullPath(), "C:\\cases\\smith\\Transcripts\\0a1b2c3d-0000-4000-8000-000000000001.ptx");
    EXPECT_EQ(t.transcript->GetRelativePath(), "Depositions/2024/0a1b2c3d-0000-4000-8000-000000000001.ptx");
    EXPECT_EQ(t.folder->GetFullPath(), "C:\\cases\\smith\\Depositions");
    EXPECT_EQ(t.root->GetFullPath(), "C:\\cases\\smith");
    EXPECT_EQ(static_cast<CKestrinNamedNode*>(t.folder->FirstChild)->GetFullPath(), "C:\\cases\\smith\\Depositions\\2024");
    EXPECT_EQ(t.root->GetRelativePath(), "");
    // The extension is worked out from the flags at each call, so changing the flag renames the
    // file without touching FileBase.
    t.transcript->SetFlag(true, CKestrinTranscript::kRealtime);
    EXPECT_EQ(t.transcript->GetFileName(), "0a1b2c3d-0000-4000-8000-000000000001.rtx");
    // The root has depth 0, so the two folders are 1 and 2 and the transcript is 3.
    EXPECT_EQ(t.transcript->Depth, 3u);
}

TEST(KestrinTree, CloneCopiesSubtreeAndSiblingsOnlyWhenDeep)
{
    CKestrinNamedNode parent(nullptr, "p", "");
    auto* a = new CKestrinTranscript(&parent, "a", "A", false);
    auto* b = new CKestrinTranscript(&parent, "b", "B", true);
    parent.AppendChild(a);
    parent.AppendChild(b);
    // Gives the node a child, so the clones below show whether the subtree comes along and is
    // really copied.
    a->CreateTOCEntry("t", "x", 3, 4, 0);
    a->ID = 11;

    // With false the node and everything below it are copied but not the sibling b. The children
    // are new objects whose parent is the clone.
    std::unique_ptr<CKestrinNode> shallow(a->Clone(false, &parent));
    EXPECT_EQ(shallow->Next, nullptr);
    ASSERT_NE(shallow->FirstChild, nullptr);
    EXPECT_EQ(shallow->FirstChild->Parent, shallow.get());
    EXPECT_NE(shallow->FirstChild, a->FirstChild);
    EXPECT_EQ(shallow->Kind, CKestrinNode::kTranscript);
    EXPECT_EQ(shallow->ID, 11u);
    EXPECT_TRUE(shallow->OwnsChildren());
    EXPECT_EQ(static_cast<CKestrinTranscript*>(shallow.get())->Title, "A");

    // With true the following siblings are copied too and hang on Next.
    CKestrinNode* deep = a->Clone(true, nullptr);
    ASSERT_NE(deep->Next, nullptr);
    EXPECT_EQ(static_cast<CKestrinTranscript*>(deep->Next)->Flags, 17u);
    EXPECT_EQ(deep->Next->Next, nullptr);
    // Deleting a node does not delete its siblings, so each copy is freed by hand. The sibling
    // goes first because it is reached through deep.
    delete deep->Next;
    delete deep;

    // CloneAlone copies the node without its children.
    std::unique_ptr<CKestrinNode> alone(a->CloneAlone());
    EXPECT_EQ(alone->FirstChild, nullptr);
    EXPECT_NE(a->FirstChild, nullptr); // the source keeps its child

    // A named node has no copy of its own: its clone is a bare node with the base's members.
    CKestrinNamedNode named(nullptr, "n", "");
    named.Kind = 1;
    std::unique_ptr<CKestrinNode> bare(named.Clone(false, nullptr));
    EXPECT_EQ(dynamic_cast<CKestrinNamedNode*>(bare.get()), nullptr);
    EXPECT_EQ(bare->Kind, 1);
}

TEST(KestrinTree, CopyFromTakesNoLinksOfTheOtherTree)
{
    CKestrinNamedNode parent(nullptr, "p", "");
    auto* a = new CKestrinNamedNode(nullptr, "a", "");
    auto* b = new CKestrinNamedNode(nullptr, "b", "");
    parent.AppendChild(a);
    parent.AppendChild(b);
    a->AppendChild(new CKestrinNamedNode(nullptr, "c", ""));
    CKestrinNamedNode copy;
    // Only the parent link is taken over; the parent does not list the copy among its children.
    // Sibling and child links stay empty and the copy owns no children, so its end cannot free
    // nodes of the other tree.
    copy.CopyFrom(*a);
    EXPECT_EQ(copy.Next, nullptr);
    EXPECT_EQ(copy.FirstChild, nullptr);
    EXPECT_EQ(copy.Parent, &parent);
    EXPECT_FALSE(copy.OwnsChildren());
    EXPECT_EQ(copy.Name, "a");
}

TEST(KestrinTree, AppendUnderMemberDoesNothing)
{
    CKestrinNode member;
    member.Kind = CKestrinNode::kGroupMember;
    CKestrinNode child;
    // A group member takes no children. Answering itself instead of the child is the sign of
    // refusal, and the caller still owns the child. Here the child is on the stack, so taking it
    // would end in deleting a local object.
    EXPECT_EQ(member.AppendChild(&child), &member);
    EXPECT_EQ(member.FirstChild, nullptr);
}

TEST(KestrinTree, TOCSearchesAroundALine)
{
    CKestrinTranscript tx(nullptr, "t", "", false);
    CKestrinTOCEntry* e1 = tx.CreateTOCEntry("one", "", 2, 5, 0);
    CKestrinTOCEntry* e2 = tx.CreateTOCEntry("two", "", 4, 1, 0);
    auto* child = new CKestrinTOCEntry(nullptr, &tx, "two.a", "", 4, 9, 1);
    child->ID = 42;
    // This places the child below e2, so the searches must go down into entries and not just along
    // the top level.
    e2->InsertChildByLocation(child);
    // Added last but starting first, at 1:1, so it has to be inserted in front of the others.
    CKestrinTOCEntry* e0 = tx.CreateTOCEntry("zero", "", 1, 1, 0);
    EXPECT_EQ(tx.FirstChild, e0); // point order
    // Only direct children count; the entry below e2 is left out.
    EXPECT_EQ(tx.GetChildCount(), 3);

    struct Case { unsigned page, line; CKestrinNode* before; CKestrinNode* after; };
    const Case cases[] = {
        {2, 5, e0, e2},       // never the entry on that very line
        {2, 6, e1, e2},       // same page, earlier line
        {4, 9, e2, nullptr},  // the child on the line is passed over both ways
        {4, 10, child, nullptr},
        {1, 1, nullptr, e1},
        {9, 0, child, nullptr},
    };
    // For 4:10 the nearest earlier entry is the child at 4:9, not its parent at 4:1. For 4:9
    // itself the child is skipped, so the answer goes back to e2.
    for (const Case& c : cases) {
        EXPECT_EQ(tx.FindTOCEntryBefore(c.page, c.line), c.before) << c.page << ":" << c.line;
        EXPECT_EQ(tx.FindTOCEntryAfter(c.page, c.line), c.after) << c.page << ":" << c.line;
    }
    // The lookup by id goes below the top level too.
    EXPECT_EQ(tx.FindEntryById(42), child);
    EXPECT_EQ(tx.FindEntryById(43), nullptr);
    EXPECT_EQ(e0->CompareStart(*e1), -1);
    EXPECT_EQ(e1->CompareStart(*e1), 0);
    // Points compare signed: a page of 0x8000 or more sorts before page 1.
    CKestrinTOCEntry high(nullptr, nullptr, "", "", 0x8000, 1, 0);
    EXPECT_EQ(high.CompareStart(*e0), -1);
}

TEST(KestrinTree, AddTOCEntryUnderAParentById)
{
    CKestrinTranscript tx(nullptr, "t", "", false);
    auto* loose = new CKestrinTOCEntry(nullptr, &tx, "a", "", 1, 1, 0);
    // A false answer means the entry was not taken, so it can be offered again on the next line.
    EXPECT_FALSE(tx.AddTOCEntry(7, loose)); // no children yet
    // Parent id 0 stands for the transcript itself.
    EXPECT_TRUE(tx.AddTOCEntry(0, loose));
    // The id is given after insertion and is found all the same, because the search compares the
    // ids the entries have at that moment.
    loose->ID = 7;
    auto* sub = new CKestrinTOCEntry(nullptr, &tx, "b", "", 1, 2, 0);
    EXPECT_TRUE(tx.AddTOCEntry(7, sub));
    EXPECT_EQ(sub->Parent, loose);
    auto* orphan = new CKestrinTOCEntry(nullptr, &tx, "c", "", 1, 3, 0);
    EXPECT_FALSE(tx.AddTOCEntry(8, orphan));
    delete orphan; // not taken
}

TEST(KestrinTree, BuildAndFlattenTOC)
{
    CKestrinTranscript tx(nullptr, "t", "", false);
    std::string longTitle(300, 'x');
    // The last two values of a record are its level and whether it is skipped. Level 0 starts a
    // top entry and level 1 goes under the latest one. Level 2 goes straight under the transcript.
    std::vector<STOCRecord> in = {
        {"first", "", 1, 1, 0, 1, false}, // level 1 with no top entry yet: under the transcript
        {"under", "", 1, 2, 0, 1, false},
        {"skipped", "", 1, 3, 0, 0, true},
        {longTitle, "text", 2, 1, 5, 0, false},
        {"sub", "", 2, 2, 0, 1, false},
        {"flat", "", 3, 1, 0, 2, false},
    };
    tx.BuildTOC(in);
    std::vector<STOCRecord> out;
    ASSERT_TRUE(tx.FlattenTOC(out));
    // Six records go in and the skipped one is left out.
    ASSERT_EQ(out.size(), 5u);
    const char* titles[] = {"first", "under", nullptr, "sub", "flat"};
    // Flattening reports the depth in the tree, not the level that was read: first came in with
    // level 1 and flat with level 2, and both come out as 0.
    const int depths[] = {0, 1, 0, 1, 0};
    for (size_t i = 0; i < out.size(); ++i) {
        if (titles[i]) {
            EXPECT_EQ(out[i].Title, titles[i]);
        }
        EXPECT_EQ(out[i].Level, depths[i]) << i;
    }
    // The title of 300 characters is cut to 255 on the way through.
    EXPECT_EQ(out[2].Title.size(), 255u);
    EXPECT_EQ(out[2].Text, "text");
    EXPECT_EQ(out[2].Type, 5);
    EXPECT_EQ(out[2].Page, 2u);
}

TEST(KestrinTree, DestroyingAnOwnerDestroysItsChildren)
{
    // Counts its own destruction, so ownership can be checked from outside the tree.
    struct Probe : CKestrinNode {
        int* count;
        explicit Probe(int* c) : count(c) {}
        ~Probe() override { ++*count; }
    };
    int destroyed = 0;
    {
        CKestrinNode owner;
        owner.AppendChild(new Probe(&destroyed));
        owner.AppendChild(new Probe(&destroyed));
    }
    EXPECT_EQ(destroyed, 2);
    // Lives on the stack and is declared after the counter, so the counter still exists when its
    // destructor adds to it.
    Probe kept(&destroyed);
    {
        CKestrinNode lender;
        // This has to be done before lender goes out of scope. Otherwise lender would delete kept,
        // which is a local object.
        lender.SetOwnsChildren(false);
        lender.AppendChild(&kept);
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(kept.Alive, CKestrinNode::kAlive);
}

TEST(KestrinTree, FolderTotals)
{
    CKestrinNode folder;
    folder.Kind = CKestrinNode::kFolder;
    auto* sub = new CKestrinNode;
    sub->Kind = CKestrinNode::kFolder;
    auto* t1 = new CKestrinNode;
    t1->Kind = CKestrinNode::kTranscript;
    t1->Total = 4;
    auto* t2 = new CKestrinNode;
    t2->Kind = CKestrinNode::kTranscript;
    t2->Total = 6;
    folder.AppendChild(t1);
    folder.AppendChild(sub);
    sub->AppendChild(t2);
    // The sum goes through sub-folders, 4 + 6 = 10, and stores a folder's own sum in its Total on
    // the way, so sub holds 6 afterwards.
    EXPECT_EQ(folder.SumTotals(), 10u);
    EXPECT_EQ(sub->Total, 6u);
}

TEST(KestrinTree, SiblingsDetachAndDepth)
{
    Tree t;
    EXPECT_EQ(t.folder->Depth, 1u);
    EXPECT_EQ(t.transcript->Depth, 3u);
    auto* a = t.root->AppendChild(new CKestrinNode);
    auto* b = t.root->AppendChild(new CKestrinNode);
    int index = -1;
    // The index is the position of the node asked, not of the sibling answered: folder, a, b makes
    // b number 2. A first child gives null and 0.
    EXPECT_EQ(b->GetPreviousSibling(index), a);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(t.folder->GetPreviousSibling(index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(b->GetFirstSibling(), t.folder);
    // The root has no parent and so no row of siblings to look through.
    EXPECT_EQ(t.root->GetFirstSibling(), nullptr);
    EXPECT_EQ(t.transcript->GetRoot(), t.root.get());

    // A middle node answers the sibling before it; the first answers itself.
    std::unique_ptr<CKestrinNode> middle(a->Detach() == t.folder ? a : nullptr);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->Parent, nullptr);
    EXPECT_EQ(middle->Next, nullptr);
    EXPECT_EQ(t.folder->Next, b);
    // The root still owns the folder at this moment. The Detach on the next line has to run, or
    // the folder would be deleted twice.
    std::unique_ptr<CKestrinNode> first(t.folder);
    EXPECT_EQ(first->Detach(), first.get());
    EXPECT_EQ(t.root->FirstChild, b);
    EXPECT_EQ(t.root->GetChildCount(), 1);
    CKestrinNode loose;
    // A node without a parent answers itself, the same as a first child, so this answer alone does
    // not show that anything was detached.
    EXPECT_EQ(loose.Detach(), &loose);

    EXPECT_FALSE(loose.GetStateFlag());
    loose.SetStateFlag(true);
    EXPECT_TRUE(loose.GetStateFlag());
    EXPECT_EQ(CKestrinNode::AsNode(&loose), &loose);
    EXPECT_EQ(CKestrinNode::AsNode(nullptr), nullptr);
}

TEST(KestrinTree, InsertByLocationAndFindById)
{
    CKestrinTranscript tx(nullptr, "t", "", false);
    auto* first = new CKestrinTOCEntry(nullptr, &tx, "first", "", 3, 4, 0);
    tx.InsertChildByLocation(first);
    // A plain node has no location to compare. The insertions below have to pass over it instead
    // of reading it as an entry.
    auto* other = new CKestrinNode; // not an entry: never stops the walk
    other->ID = 9;
    tx.AppendChild(other);
    auto* same = new CKestrinTOCEntry(nullptr, &tx, "same", "", 3, 4, 0);
    same->ID = 9;
    tx.InsertChildByLocation(same);
    auto* earlier = new CKestrinTOCEntry(nullptr, &tx, "earlier", "", 3, 3, 0);
    // It starts at 3:3, before the 3:4 of the first child, so it becomes the new head of the
    // chain.
    tx.InsertChildByLocation(earlier);
    EXPECT_EQ(tx.FirstChild, earlier);
    EXPECT_EQ(earlier->Next, first);
    EXPECT_EQ(first->Next, other);
    EXPECT_EQ(other->Next, same); // equal starts keep insertion order
    EXPECT_EQ(same->Depth, 1u);
    EXPECT_EQ(tx.FindEntryById(9), same); // the bare node of that id is no entry

    // A clone owns a chain of its own: destroying the source leaves it whole.
    std::unique_ptr<CKestrinNode> clone(tx.Clone(false, nullptr));
    // All four children are copied, the plain node included.
    EXPECT_EQ(clone->GetChildCount(), 4);
    EXPECT_NE(clone->FirstChild, earlier);
    EXPECT_EQ(clone->FirstChild->Parent, clone.get());
    EXPECT_TRUE(clone->OwnsChildren());
}

TEST(KestrinTOCEntry, LocationRecordsAndCopies)
{
    CKestrinTranscript tx(nullptr, "t", "", false);
    tx.ID = 31;
    // The entry is a local object and gets tx as parent. The constructor does not add it to the
    // children of tx, so tx will not try to delete it.
    CKestrinTOCEntry top(&tx, &tx, "Top", "second", 12, 3, 4);
    // An entry covers its whole line, from character 0 to 255.
    EXPECT_EQ(top.Top.GetPacked(), CTranscriptPoint(12, 3, 0).GetPacked());
    EXPECT_EQ(top.Bottom.GetPacked(), CTranscriptPoint(12, 3, 255).GetPacked());
    EXPECT_EQ(top.ParentItemID, 0u); // under the transcript, not an entry
    EXPECT_EQ(top.TranscriptItemID, 31u);
    // The id has to be set before sub is created, because the constructor copies it into
    // ParentItemID.
    top.ID = 8;
    CKestrinTOCEntry sub(&top, &tx, "Sub", "", 12, 4, 4);
    EXPECT_EQ(sub.ParentItemID, 8u);

    struct Case { std::string title, metadata; size_t titleChars, metaChars; };
    const std::string e = "\xC3\xA9"; // two bytes, one character
    std::string longE;
    for (int i = 0; i < 130; ++i)
        longE += e;
    // Titles are cut to 125 and metadata to 255 characters. The second title has 130 characters in
    // 260 bytes, and the 125 that are kept take 250 bytes.
    const Case cases[] = {
        {std::string(200, 'x'), std::string(300, 'm'), 125, 255},
        {longE, "meta", 125, 4},
        {"short", "", 5, 0},
    };
    for (const Case& c : cases) {
        CTOCEntryAccessor row;
        top.Name = c.title;
        top.MetaData = c.metadata;
        // Both ids are given wrong values on purpose. ToRecord works them out again from the
        // links, 0 for a parent that is no entry and 31 for the transcript.
        top.ParentItemID = 77; // refreshed from the parent link
        top.TranscriptItemID = 5;
        EXPECT_EQ(top.ToRecord(row), 1);
        EXPECT_EQ(row.dwParentsID, 0u);
        EXPECT_EQ(row.dwTranscriptID, 31u);
        EXPECT_EQ(Utf8Length(row.szEntry), c.titleChars);
        EXPECT_EQ(Utf8Length(row.szMetaData), c.metaChars);
        EXPECT_EQ(c.title.compare(0, row.szEntry.size(), row.szEntry), 0); // a prefix, whole characters
    }
    CTOCEntryAccessor detached;
    CKestrinTOCEntry alone;
    // Without a transcript the row gets 0 instead of following a null link.
    alone.ToRecord(detached);
    EXPECT_EQ(detached.dwTranscriptID, 0u);

    CTOCEntryAccessor swapped;
    swapped.dwID = 4;
    // The row has its points the wrong way round, top at 9:1 and bottom at 2:1. Reading puts them
    // in order, so Top is the earlier one whatever the row says.
    swapped.dwTopRaw = CTranscriptPoint(9, 1, 0).GetPacked();
    swapped.dwBottomRaw = CTranscriptPoint(2, 1, 0).GetPacked();
    CKestrinTOCEntry read(swapped, &tx);
    EXPECT_EQ(read.Top.GetPacked(), swapped.dwBottomRaw);
    EXPECT_EQ(read.Bottom.GetPacked(), swapped.dwTopRaw);
    EXPECT_EQ(read.Kind, CKestrinNode::kTOCEntry);
    // The transcript is passed in, but the entry is not linked under it; the parent stays null
    // until someone inserts it.
    EXPECT_EQ(read.Parent, nullptr);

    std::unique_ptr<CKestrinNode> copy(sub.Clone(false, nullptr));
    auto* entry = dynamic_cast<CKestrinTOCEntry*>(copy.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "Sub");
    EXPECT_EQ(entry->Title, ""); // the second text stays behind
    // The clone was given no parent, yet it keeps the stored parent id 8, so the id and the parent
    // link do not agree here.
    EXPECT_EQ(entry->ParentItemID, 8u);
    EXPECT_EQ(entry->Bottom.GetPacked(), sub.Bottom.GetPacked());
}
