#include "kestrindb/entries/ContentsTree.h"
#include "transcripts/auxdata/CTXAuxData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Place {
    unsigned page, line;
    bool operator==(const Place&) const = default;
};

std::vector<Place> ChildPlaces(const CContentsItem& parent)
{
    std::vector<Place> places;
    for (const CContentsItem* c = parent.m_pFirstChild; c; c = c->m_pNext)
        if (const auto* e = dynamic_cast<const CContentsEntry*>(c))
            places.push_back({e->m_range.GetStart().GetPage(), e->m_range.GetStart().GetLine()});
    return places;
}

TEST(ContentsTree, EntriesStayInTranscriptOrder)
{
    CContentsDoc doc(nullptr, "depo", "Deposition", false);
    CContentsEntry* first = doc.AddEntry("a", "", 5, 3, 2);
    doc.AddEntry("b", "", 2, 7, 2);
    CContentsEntry* five1 = doc.AddEntry("c", "", 5, 1, 2);
    CContentsEntry* again = doc.AddEntry("d", "", 5, 1, 2);
    EXPECT_EQ(ChildPlaces(doc), (std::vector<Place>{{2, 7}, {5, 1}, {5, 1}, {5, 3}}));
    EXPECT_EQ(five1->m_pNext, again);
    EXPECT_EQ(again->m_pNext, first);
    EXPECT_EQ(first->m_nLevel, 1);
    EXPECT_EQ(first->m_range.GetStart(), CTranscriptPoint(5, 3, 0));
    EXPECT_EQ(first->m_range.GetEnd(), CTranscriptPoint(5, 3, 255));

    auto* folder = new CContentsFolder(&doc, nullptr, nullptr);
    CContentsItem::AddChild(&doc, folder);
    EXPECT_EQ(doc.GetChildAt(4), folder);
    EXPECT_EQ(doc.CountChildren(), 5);

    CContentsEntry* sub = first->AddSubEntry("s", "", 5, 4, 2);
    EXPECT_EQ(sub->m_nParentEntryID, first->m_nID);
    EXPECT_EQ(sub->m_pDoc, &doc);
    EXPECT_EQ(sub->m_nLevel, 2);
    EXPECT_EQ(doc.CountDescendants(), 6);
    EXPECT_EQ(doc.FindEntryAfter(5, 3), sub);
    EXPECT_EQ(doc.FindEntryBefore(5, 1)->m_strName, "b");
    EXPECT_EQ(sub->GetContainer(), nullptr); // the transcript has no parent

    // Under an entry found by id among the descendants; refused when there is none.
    sub->m_nID = 77;
    auto* under = new CContentsEntry(nullptr, &doc, "u", "", 6, 1, 2);
    EXPECT_EQ(doc.AddChildUnder(77, under), 1);
    EXPECT_EQ(under->m_pParent, sub);
    auto* stray = new CContentsEntry(nullptr, &doc, "x", "", 6, 1, 2);
    EXPECT_EQ(doc.AddChildUnder(78, stray), 0);
    delete stray;
    EXPECT_TRUE(first->IsInChain(doc.m_pFirstChild));
    EXPECT_FALSE(sub->IsInChain(doc.m_pFirstChild));
}

TEST(ContentsTree, FileNamesFlagsAndGroups)
{
    CContentsDoc realTime(nullptr, "n", "t", true);
    realTime.m_strFile = "ABC";
    CContentsDoc plain(nullptr, "n", "t", false);
    plain.m_strFile = "ABC";
    CContentsDocRef exhibit;
    exhibit.m_strFile = "ABC";
    exhibit.m_nRefType = CContentsDocRef::kExhibitRef;
    const CString folderName = "F";
    CContentsFolder folder(nullptr, &folderName, nullptr);
    EXPECT_EQ(realTime.GetFileName(), "ABC.rtx");
    EXPECT_EQ(plain.GetFileName(), "ABC.ptx");
    EXPECT_EQ(exhibit.GetFileName(), "ABC.xml");
    EXPECT_EQ(realTime.m_nDocFlags, 0x11u);

    plain.m_nDocFlags = 0x02;
    plain.SetDocFlag(true, 0x01);
    EXPECT_EQ(plain.m_nDocFlags, 0x01u);
    plain.SetDocFlag(true, 0x10);
    EXPECT_EQ(plain.m_nDocFlags, 0x11u);
    EXPECT_TRUE(plain.IsRealTime());

    EXPECT_TRUE(IsBuiltInGroupID(1));
    EXPECT_TRUE(IsBuiltInGroupID(5));
    EXPECT_FALSE(IsBuiltInGroupID(0));
    EXPECT_FALSE(IsBuiltInGroupID(6));
    CContentsTXGroup three("three");
    three.m_nID = 3;
    CContentsTXGroup four("four");
    four.m_nID = 4;
    CContentsTXGroup nine("nine");
    nine.m_nID = 9;
    EXPECT_FALSE(three.IsUserGroup());
    EXPECT_TRUE(nine.IsUserGroup());
    EXPECT_TRUE(three.m_pFirstChild->CanRemove());
    EXPECT_FALSE(four.m_pFirstChild->CanRemove());
    EXPECT_TRUE(folder.CanRemove());
    EXPECT_EQ(three.m_bGroupFlags, CContentsTXGroup::gfVisible | CContentsTXGroup::gfMade);
    EXPECT_EQ(three.m_strName, "three");
    EXPECT_EQ(three.m_pFirstChild->m_pParent, &three);
}

TEST(ContentsTree, GroupConstructorsAndMembership)
{
    CContentsFolder root(nullptr, nullptr, nullptr);
    auto* a = new CContentsDoc(&root, "a", "First", false);
    a->m_nID = 4;
    a->m_strFile = "GA";
    auto* b = new CContentsDoc(&root, "b", "Second", false);
    b->m_nID = 9;
    CContentsItem::AddChild(&root, a);
    CContentsItem::AddChild(&root, b);

    CContentsTXGroup fromFolder(root);
    EXPECT_EQ(fromFolder.CountChildren(), 2);
    EXPECT_EQ(fromFolder.m_strName, "First");
    EXPECT_TRUE(fromFolder.ContainsDocument(9, 0));
    EXPECT_FALSE(fromFolder.ContainsDocument(9, 12));
    EXPECT_FALSE(fromFolder.ContainsDocument(9, 3));
    EXPECT_TRUE(fromFolder.FindByFileName("ga.PTX"));
    EXPECT_FALSE(fromFolder.FindByFileName("gb.ptx"));

    CContentsTXGroup reversed(*b);
    auto* ref = new CContentsDocRef(*a);
    CContentsItem::AddChild(&reversed, ref);
    EXPECT_TRUE(reversed.SameMembers(fromFolder));
    EXPECT_EQ(reversed.m_strName, "Second");
    CContentsTXGroup single(*a);
    EXPECT_FALSE(single.SameMembers(fromFolder));

    CContentsDocRef item;
    item.m_nID = 31;
    item.m_strTitle = "Exhibit 1";
    item.m_strFile = "KEY";
    item.m_strNotes = "EXH";
    item.m_bFlags |= CContentsItem::fDateValid;
    item.m_date.Set(0x07D40506);
    CContentsTXGroup exhibitGroup(SExhibitOf{}, item);
    const auto* exhibitRef = static_cast<const CContentsDocRef*>(exhibitGroup.m_pFirstChild);
    EXPECT_EQ(exhibitRef->m_nRefType, CContentsDocRef::kExhibitRef);
    EXPECT_EQ(exhibitRef->m_strName, "Exhibit 1");
    EXPECT_EQ(exhibitRef->m_strFile, "EXH");
    EXPECT_EQ(exhibitRef->m_nDocID, 31);
    uint32_t date = 0;
    bool valid = false;
    exhibitRef->GetDate(date, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(date, 0x07D40506u);
    EXPECT_EQ(exhibitGroup.m_strName, "Exhibit 1");
    EXPECT_EQ(exhibitGroup.m_strTitle, "KEY");
    EXPECT_TRUE(exhibitGroup.ContainsDocument(31, 12));
    EXPECT_TRUE(exhibitGroup.FindByFileName("EXH.xml and more"));

    CContentsTXGroup copyOf(*exhibitRef);
    EXPECT_NE(copyOf.m_pFirstChild, exhibitRef);
    EXPECT_EQ(copyOf.m_pFirstChild->m_pParent, &copyOf);
}

TEST(ContentsTree, NumberingPathsAndCounts)
{
    const CString caseName = "Case", subName = "Sub";
    auto* root = new CContentsFolder(nullptr, &caseName, nullptr);
    std::unique_ptr<CContentsItem> owner(root);
    auto* t1 = new CContentsDoc(root, "one", "", false);
    t1->m_strFile = "G1";
    t1->m_nCount = 3;
    auto* sub = new CContentsFolder(root, &subName, nullptr);
    auto* t2 = new CContentsDoc(sub, "two", "", false);
    t2->m_strFile = "G2";
    t2->m_nCount = 4;
    CContentsItem::AddChild(root, t1);
    CContentsItem::AddChild(root, sub);
    CContentsItem::AddChild(sub, t2);
    root->NumberItems();
    EXPECT_EQ(t1->m_nOrder, 0);
    EXPECT_EQ(t2->m_nOrder, 1);
    EXPECT_EQ(sub->m_nOrder, 2);
    EXPECT_EQ(root->m_nOrder, 3);
    EXPECT_EQ(sub->m_nCount, 4);
    EXPECT_EQ(root->m_nCount, 7);
    EXPECT_EQ(t1->CompareOrder(*sub), -1);
    root->ClearCounts();
    EXPECT_EQ(t2->m_nCount, 0);

    EXPECT_EQ(t2->GetPath(), "Case/Transcripts/G2.ptx");
    EXPECT_EQ(sub->GetRelativePath(), "Sub");
    EXPECT_EQ(sub->GetPath(), "Case/Sub");
    auto* ref = new CContentsDocRef(sub, "r", "");
    ref->m_strFile = "G3";
    CContentsItem::AddChild(sub, ref);
    EXPECT_EQ(ref->GetRelativePath(), "Sub/G3.ptx");
    EXPECT_EQ(ref->GetPath(), "Case/Sub/G3.ptx");
    EXPECT_EQ(root->GetPath(), "Case");
    EXPECT_EQ(ref->GetContainer(), sub);

    EXPECT_EQ(t1->GetNext(), sub);
    EXPECT_EQ(sub->GetNext(), t2);
    EXPECT_EQ(sub->GetNext(true), nullptr);
    EXPECT_EQ(t2->GetPrevious(), sub);
    EXPECT_EQ(sub->GetPrevious(), t1);
    EXPECT_EQ(root->GetLastDescendant(), ref);
    EXPECT_EQ(t2->MoveDown(), 1);
    EXPECT_EQ(sub->m_pFirstChild, ref);
    EXPECT_EQ(t2->MoveUp(), 0);
    EXPECT_EQ(CContentsItem::GetSecondToLast(sub->m_pFirstChild), t2);
    t2->Detach();
    EXPECT_EQ(sub->m_pFirstChild, ref);
    delete t2;
}

TEST(ContentsTree, CloneOwnsItsChildren)
{
    CContentsFolder root(nullptr, nullptr, nullptr);
    auto* doc = new CContentsDoc(&root, "depo", "", false);
    doc->m_nValue1 = 5;
    doc->m_nID = 12;
    CContentsItem::AddChild(&root, doc);
    doc->AddEntry("e1", "m", 2, 1, 4)->AddSubEntry("e2", "", 2, 3, 2);
    auto* next = new CContentsDoc(&root, "next", "", false);
    CContentsItem::AddChild(&root, next);

    std::unique_ptr<CContentsItem> alone(doc->Clone(false, nullptr));
    auto* copy = dynamic_cast<CContentsDoc*>(alone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_nValue1, 0);
    EXPECT_EQ(copy->m_nID, 12);
    EXPECT_EQ(copy->m_pParent, &root);
    EXPECT_EQ(copy->m_pNext, nullptr);
    EXPECT_TRUE(copy->m_bFlags & CContentsItem::fOwnsChildren);
    auto* entry = static_cast<CContentsEntry*>(copy->m_pFirstChild);
    EXPECT_NE(entry, doc->m_pFirstChild);
    EXPECT_EQ(entry->m_pParent, copy);
    EXPECT_EQ(entry->m_pDoc, copy);
    EXPECT_EQ(entry->m_pFirstChild->m_pParent, entry);
    EXPECT_EQ(static_cast<CContentsEntry*>(entry->m_pFirstChild)->m_pDoc, copy);

    CContentsFolder other(nullptr, nullptr, nullptr);
    CContentsItem* chain = doc->Clone(true, &other);
    EXPECT_EQ(chain->m_pParent, &other);
    ASSERT_NE(chain->m_pNext, nullptr);
    EXPECT_EQ(static_cast<CContentsPathItem*>(chain->m_pNext)->m_strName, "next");
    EXPECT_EQ(chain->m_pNext->m_pParent, &other);
    CContentsItem::DestroyChain(chain);
}

TEST(ContentsTree, EntryListsCopyTheirKind)
{
    CExhibitEntryList exhibits;
    CAllEntryList all;
    for (uint8_t type : {4, 2, 4}) {
        auto* e = new CContentsEntry();
        e->m_nEntryType = type;
        all.Add(e);
        auto* f = new CContentsEntry();
        f->m_nEntryType = type;
        if (!exhibits.Add(f))
            delete f; // refused: still the caller's
    }
    EXPECT_EQ(exhibits.GetCount(), 2);
    EXPECT_EQ(all.GetCount(), 3);
    auto copy = all.Copy();
    EXPECT_EQ(copy->GetCount(), 3);
    auto exhibitCopy = exhibits.Copy();
    EXPECT_EQ(exhibitCopy->GetCount(), 2);
    EXPECT_NE(dynamic_cast<CExhibitEntryList*>(exhibitCopy.get()), nullptr);
}

TEST(ContentsTree, StructureItemsOutAndBack)
{
    CContentsDoc doc(nullptr, "depo", "", false);
    SStructItems items;
    auto add = [&](const char* name, int page, int line, int level, int skip = 0) {
        auto item = std::make_unique<SStructureItem>();
        item->m_pszItemName = name;
        item->m_pszSecond = std::string(300, 'm');
        item->m_nPage = static_cast<int16_t>(page);
        item->m_nLine = static_cast<int16_t>(line);
        item->m_nKind = 3;
        item->m_nLevel = static_cast<int16_t>(level);
        item->m_nSkip = static_cast<int16_t>(skip);
        items.Add(std::move(item));
    };
    add("orphan", 1, 1, 1); // no top entry yet: under the transcript, and it becomes the top
    add("child of orphan", 1, 2, 1);
    add("skipped", 1, 3, 0, 1);
    add("top", 2, 1, 0);
    add("child", 2, 2, 1);
    add("deep", 2, 3, 2); // any other level goes under the transcript
    doc.AddStructureItems(items);
    ASSERT_EQ(doc.CountChildren(), 3);
    EXPECT_EQ(static_cast<CContentsEntry*>(doc.GetChildAt(0))->m_strName, "orphan");
    EXPECT_EQ(doc.GetChildAt(0)->CountChildren(), 1);
    EXPECT_EQ(doc.GetChildAt(1)->CountChildren(), 1);
    EXPECT_EQ(static_cast<CContentsEntry*>(doc.GetChildAt(2))->m_strName, "deep");

    SStructItems out;
    EXPECT_EQ(doc.ToStructureItems(out), 1);
    ASSERT_EQ(out.GetCount(), 5);
    const std::vector<std::pair<std::string, int>> expected = {
        {"orphan", 0}, {"child of orphan", 1}, {"top", 0}, {"child", 1}, {"deep", 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out.m_ppItems[i]->m_pszItemName, expected[i].first);
        EXPECT_EQ(out.m_ppItems[i]->m_nLevel, expected[i].second);
        EXPECT_EQ(out.m_ppItems[i]->m_pszSecond.size(), 255u);
        EXPECT_EQ(out.m_ppItems[i]->m_nKind, 3);
    }
    EXPECT_EQ(out.m_ppItems[3]->m_nPage, 2);
    EXPECT_EQ(out.m_ppItems[3]->m_nLine, 2);
}

TEST(ContentsTree, RecordsRoundTrip)
{
    {
        SFolderRecord record;
        record.FolderItemID = 4;
        record.ContentsTypeID = 1000;
        record.ParentFolderItemID = 2;
        record.FolderName = std::string(300, 'f');
        const std::vector<uint8_t> image = record.Write();
        EXPECT_EQ(image.size(), SFolderRecord::kSize);
        SFolderRecord read;
        EXPECT_TRUE(read.Read(image.data(), image.size()));
        CContentsFolder folder(read);
        EXPECT_EQ(folder.m_nMayContain, -1);
        EXPECT_EQ(folder.m_strName.GetLength(), 255);
        EXPECT_EQ(folder.m_strTitle, folder.m_strName);
        SFolderRecord back;
        folder.FillRecord(back);
        EXPECT_EQ(back.ContentsTypeID, 1000);
        EXPECT_EQ(back.ParentFolderItemID, 2);
    }
    {
        SOfflineDocRecord record;
        record.OfflineDocItemID = 3;
        record.TranscriptItemID = 8;
        record.IsInactive = 0;
        record.ComputerName = "A-VERY-LONG-COMPUTER-NAME";
        const std::vector<uint8_t> image = record.Write();
        EXPECT_EQ(image.size(), SOfflineDocRecord::kSize);
        SOfflineDocRecord read;
        EXPECT_TRUE(read.Read(image.data(), image.size()));
        CContentsOfflineDocRef ref(read);
        EXPECT_TRUE(ref.IsActive());
        EXPECT_EQ(ref.m_strComputerName, "A-VERY-LONG-COM");
        SOfflineDocRecord back;
        ref.FillRecord(back);
        EXPECT_EQ(back.IsInactive, 0);
        ref.m_bFlags &= static_cast<uint8_t>(~CContentsItem::fActive);
        ref.FillRecord(back);
        EXPECT_EQ(back.IsInactive, 1);
    }
    {
        STXGroupRecord record;
        record.SearchGroupItemID = 6;
        record.IsVisible = 0;
        record.Description = "Group";
        const std::vector<uint8_t> image = record.Write();
        EXPECT_EQ(image.size(), STXGroupRecord::kSize);
        STXGroupRecord read;
        read.Read(image.data(), image.size());
        CContentsTXGroup group(read);
        EXPECT_EQ(group.m_bGroupFlags & CContentsTXGroup::gfVisible, 0);
        EXPECT_EQ(group.m_strName, "Group");
        STXGroupRecord back;
        group.FillRecord(back);
        EXPECT_EQ(back.Write(), image);
    }
    {
        SGroupMemberRecord record{0, 11, 12, 13, 999};
        const std::vector<uint8_t> image = record.Write();
        SGroupMemberRecord read;
        read.Read(image.data(), image.size());
        CContentsDocRef ref(read);
        EXPECT_EQ(ref.m_nRefType, 256);
        EXPECT_EQ(ref.m_nDocID, 12);
        record.RefType = 257;
        const std::vector<uint8_t> exhibit = record.Write();
        read.Read(exhibit.data(), exhibit.size());
        EXPECT_EQ(CContentsDocRef(read).m_nRefType, 257);
    }
    {
        CContentsDoc doc(nullptr, std::string(300, 'n'), "desc", true);
        doc.m_nID = 21;
        doc.m_strFile = "9b2e-guid";
        doc.m_strDeponent = "Smith";
        doc.m_strCaseNumber = "C-1";
        doc.m_date.Set(0x07D50101);
        doc.m_nTime = 930;
        doc.m_nBundleID = 3;
        STranscriptRecord record;
        doc.FillRecord(record);
        const std::vector<uint8_t> image = record.Write();
        EXPECT_EQ(image.size(), STranscriptRecord::kSize);
        STranscriptRecord read;
        EXPECT_TRUE(read.Read(image.data(), image.size()));
        CContentsDoc back(read);
        EXPECT_EQ(back.m_strName.GetLength(), 255);
        EXPECT_EQ(back.m_strFile, "9B2E-GUID");
        EXPECT_EQ(back.m_strDeponent, "Smith");
        EXPECT_EQ(back.m_strCaseNumber, "C-1");
        EXPECT_EQ(back.m_date.Get(), 0x07D50101u);
        EXPECT_EQ(back.m_nTime, 930);
        EXPECT_EQ(back.m_nDocFlags, 0x11u);
        EXPECT_EQ(back.m_nBundleID, 3);
        // A short image keeps the defaults past its end.
        STranscriptRecord shortRead;
        EXPECT_FALSE(shortRead.Read(image.data(), 30));
        EXPECT_EQ(shortRead.TranscriptItemID, 21);
        EXPECT_EQ(shortRead.szFileBaseName, "nn");
        EXPECT_EQ(shortRead.BundleID, 0);
    }
    {
        CContentsDoc doc(nullptr, "depo", "", false);
        doc.m_nID = 40;
        CContentsEntry* parent = doc.AddEntry("p", "", 1, 1, 2);
        parent->m_nID = 41;
        CContentsEntry* entry = parent->AddSubEntry("title", std::string(300, 'x'), 3, 4, 4);
        entry->m_nPubExhibitID = 6;
        entry->m_nAction = 2;
        STOCEntryRecord record;
        entry->FillRecord(record);
        EXPECT_EQ(record.ParentItemID, 41);
        EXPECT_EQ(record.TranscriptItemID, 40);
        const std::vector<uint8_t> image = record.Write();
        EXPECT_EQ(image.size(), STOCEntryRecord::kSize);
        STOCEntryRecord read;
        read.Read(image.data(), image.size());
        CContentsEntry back(read, &doc);
        EXPECT_EQ(back.m_strTitle.GetLength(), 255);
        EXPECT_EQ(back.m_range.GetStart(), CTranscriptPoint(3, 4, 0));
        EXPECT_EQ(back.m_range.GetEnd(), CTranscriptPoint(3, 4, 255));
        EXPECT_EQ(back.m_nParentEntryID, 41);
        EXPECT_EQ(back.m_nAction, 2);
        EXPECT_EQ(back.m_nEntryType, 4);
    }
}

TEST(ContentsTree, PackedFormsRoundTrip)
{
    CContentsDoc doc(nullptr, "depo", "Deposition of A", true);
    doc.m_nID = 7;
    doc.m_nValue1 = 1;
    doc.m_nValue2 = 2;
    doc.m_strNotes = "notes";
    doc.m_strVolume = "II";
    doc.m_date.Set(0x07D40506);
    doc.m_nTime = 1200;
    doc.m_nBundleID = 77;
    doc.m_nDocType = 3;
    doc.m_nFileFormat = 2;
    const std::vector<uint8_t> packed = doc.Pack();
    EXPECT_EQ(packed.size(), 4u + 15 + 5 + 2 + 49);
    CContentsDoc back(packed.data(), packed.size());
    EXPECT_EQ(back.m_nID, 7);
    EXPECT_EQ(back.m_nValue2, 2);
    EXPECT_EQ(back.m_strTitle, "Deposition of A");
    EXPECT_EQ(back.m_strNotes, "notes");
    EXPECT_EQ(back.m_strVolume, "II");
    EXPECT_EQ(back.m_nDocFlags, doc.m_nDocFlags);
    EXPECT_EQ(back.m_nFileFormat, 2);
    EXPECT_EQ(back.m_date.Get(), 0x07D40506u);
    EXPECT_EQ(back.m_nTime, 1200);
    EXPECT_EQ(back.m_nBundleID, 77);
    EXPECT_EQ(back.m_nDocType, 3);
    // A writer that ended before the doc type: it keeps its default.
    CContentsDoc older(packed.data(), packed.size() - 1);
    EXPECT_EQ(older.m_nDocType, 1);
    EXPECT_EQ(older.m_nBundleID, 77);

    CContentsEntry* entry = doc.AddEntry("Cross", "meta", 12, 5, 2);
    entry->m_nID = 8;
    entry->m_nPubExhibitID = 9;
    entry->m_nAction = 1;
    const std::vector<uint8_t> entryBytes = entry->Pack();
    EXPECT_EQ(entryBytes.size(), 42u + 4 + 5 + 0 + 4);
    EXPECT_TRUE(CContentsEntry::PackedTranscriptIs(entryBytes.data(), entryBytes.size(), "DEPO"));
    EXPECT_FALSE(CContentsEntry::PackedTranscriptIs(entryBytes.data(), entryBytes.size(), "other"));
    CContentsEntry read(entryBytes.data(), entryBytes.size(), &doc);
    EXPECT_EQ(read.m_nID, 8);
    EXPECT_EQ(read.m_strName, "Cross");
    EXPECT_EQ(read.m_strTitle, "meta");
    EXPECT_EQ(read.m_range.GetStart(), CTranscriptPoint(12, 5, 0));
    EXPECT_EQ(read.m_range.GetEnd(), CTranscriptPoint(12, 5, 255));
    EXPECT_EQ(read.m_nPubExhibitID, 9);
    EXPECT_EQ(read.m_nAction, 1);
    EXPECT_EQ(read.m_nTranscriptID, 7);
    EXPECT_EQ(read.m_pParent, nullptr);
}

TEST(ContentsTree, TranscriptInformationExchange)
{
    STranscriptInfoRecord info;
    info.m_strDescription = "desc";
    info.m_strPlaintiff = "P";
    info.m_nFlags = 0x13;
    info.m_nDocType = 5;
    for (int i = 0; i < 16; ++i)
        info.m_guid[i] = static_cast<uint8_t>(i);
    CContentsDoc doc;
    doc.FromTranscriptInfo(info);
    EXPECT_EQ(doc.m_strTitle, "desc");
    EXPECT_EQ(doc.m_strPlaintiff, "P");
    EXPECT_EQ(doc.m_nDocFlags, 0x23u);
    EXPECT_EQ(doc.m_strFile, "03020100-0504-0706-0809-0A0B0C0D0E0F");
    STranscriptInfoRecord out;
    doc.ToTranscriptInfo(out);
    EXPECT_EQ(out.m_nFlags, 0x23u);
    EXPECT_EQ(0, std::memcmp(out.m_guid, info.m_guid, 16));
    EXPECT_TRUE(out.m_strPlaintiff.empty());
    EXPECT_EQ(out.m_nDocType, 5u);
}

} // namespace
