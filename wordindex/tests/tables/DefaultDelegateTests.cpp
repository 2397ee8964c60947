// The delegate of a search client without a case database, and its one-document sets.
#include "wordindex/tables/CDefaultSearchClientDBDelegate.h"

#include <gtest/gtest.h>

#include <memory>

// The calls go through the interface reference, so what is checked is the set of overrides a
// search client reaches. The "/nowhere/" paths are plain arguments: the expected answers need
// neither a database nor a folder.
TEST(DefaultDelegate, AnswersEveryOperationWithItsFixedValue)
{
    CDefaultSearchClientDBDelegate d;
    ISearchClientDBDelegate& i = d;
    // The outputs start away from the expected values, 9 against 0 and 0 against 2, so an
    // operation that leaves its reference arguments alone fails below.
    uint32_t build = 9, wheel = 9, status = 9, major = 0, minor = 0;
    EXPECT_EQ(ESCR_OK, i.Open("/nowhere/", true));
    EXPECT_EQ(ESCR_OK, i.GetActiveBuildID(build, wheel, status, true));
    EXPECT_EQ(0u, build + wheel + status);
    EXPECT_EQ(ESCR_OK, i.GetMajorVersion(major));
    EXPECT_EQ(ESCR_OK, i.GetMinorVersion(minor));
    EXPECT_EQ(2u, major);
    EXPECT_EQ(2u, minor);
    // Of the types 0 to 12 only 2 and 5 are to count as indexed. The type goes into the message,
    // as the loop would otherwise not show which one failed.
    for (uint32_t type = 0; type <= 12; ++type)
        EXPECT_EQ(type == 2 || type == 5, i.IsDocumentIndexed(1, type)) << type;
    // Set back to 9 because GetActiveBuildID has left 0 in both, and CreateBuild has to be seen
    // writing them itself.
    build = wheel = 9;
    EXPECT_TRUE(i.CreateBuild(build, wheel, true, false));
    EXPECT_EQ(0u, build + wheel);

    TLookupTable<SLookDocIdRow> table;
    std::set<uint32_t> ids;
    // The caller owns a created set; the calls below only borrow it through get().
    std::unique_ptr<IDocumentsTableSet> set(i.CreateDocumentsTableSet());
    struct Answer {
        const char* op;
        bool got, want;
    };
    // The operations run here, once and in the order written, while the array is filled. Close
    // comes first, so the later answers also show that no open state is needed.
    const Answer answers[] = {
        {"Close", i.Close(), true},
        {"AddDocument", i.AddDocument(1, 2, "a.xml"), true},
        {"AddDocuments", i.AddDocuments(2, {{1, "a.xml"}}), true},
        {"RemoveDocument", i.RemoveDocument(1, 2), true},
        {"ResetDocuments", i.ResetDocuments(true, true), true},
        {"ReplaceDocument", i.ReplaceDocument(1, 2, nullptr), true},
        {"GetLocalIds", i.GetLocalIds(2, table), false},
        {"CheckDatabase", i.CheckDatabase(0), false},
        {"ActivateBuild", i.ActivateBuild(0, 0), true},
        {"ForceActiveBuildID", i.ForceActiveBuildID(0, 0, true, 6), false},
        {"UpdateDocumentsStatus", i.UpdateDocumentsStatus(set.get()), false},
        {"RemoveRetiredBuilds", i.RemoveRetiredBuilds("/nowhere/"), true},
        {"RetireUnfinishedBuilds", i.RetireUnfinishedBuilds(), true},
        {"OpenDocumentsToIndex", i.OpenDocumentsToIndex(set.get(), true), false},
        {"GetRealtimeFilesToIndex", i.GetRealtimeFilesToIndex(set.get()), false},
        {"GetRemovedDocuments", i.GetRemovedDocuments(set.get(), ids), false},
        {"OpenLiveDocumentsByType", i.OpenLiveDocumentsByType(set.get()), true},
        {"SetDocumentStatus", i.SetDocumentStatus(1, 2), true},
        {"UpdateAnnotationPageData", i.UpdateAnnotationPageData(1, 8, nullptr), false},
        {"CreateIndexFiles", i.CreateIndexFiles("/nowhere/1/"), false},
        {"CreateBuildIndexFiles", i.CreateBuildIndexFiles("/nowhere/1/", "/nowhere/2/", 0), false},
        {"DeleteIndexFolder", i.DeleteIndexFolder("/nowhere/1/"), false},
        {"DeleteFolderTree", i.DeleteFolderTree("/nowhere/"), false},
    };
    for (const Answer& a : answers)
        EXPECT_EQ(a.want, a.got) << a.op;
    std::string text;
    EXPECT_FALSE(i.GetDocumentText(1, 8, text));
    EXPECT_FALSE(i.GetDocumentTitle(1, 8, text));
    // The id is 1 although 5 is passed in; it is the same id the one document of a set reports in
    // the next test.
    EXPECT_EQ(1u, i.GetDocumentId(5, 2));
    EXPECT_EQ(1u, i.GetLastDocumentId());
    EXPECT_EQ(ESCR_OK, i.OpenIndexedDocument(set.get(), 2, 1));
    EXPECT_EQ(ESCR_OK, i.OpenDocumentFilter(set.get(), 0, nullptr, nullptr, 0xFF, 0, nullptr));
    EXPECT_EQ(ESCR_OK, i.OpenAllDocuments(set.get()));
    // GetLocalIds returned false above, and a null data pointer shows that it did not fill the
    // table on the way.
    EXPECT_FALSE(table.GetData()) << "the table is not touched";
    EXPECT_TRUE(ids.empty());
}

// A set takes its type when it is created: none notified gives 0, Notify(3) gives 3 to the next
// set, and Notify(5) comes too late for both.
TEST(DefaultDelegate, SetsHoldOneDocumentOfTheTypeNotifiedBeforeThem)
{
    CDefaultSearchClientDBDelegate d;
    std::unique_ptr<IDocumentsTableSet> before(d.CreateDocumentsTableSet());
    d.Notify(3);
    std::unique_ptr<IDocumentsTableSet> after(d.CreateDocumentsTableSet());
    d.Notify(5);
    EXPECT_EQ(0u, before->GetDocType());
    EXPECT_EQ(3u, after->GetDocType()) << "a later Notify does not change a set made before it";

    IDocumentsTableSet& s = *after;
    EXPECT_TRUE(s.MoveFirst());
    EXPECT_TRUE(s.IsValid());
    EXPECT_EQ(1u, s.GetDocId());
    EXPECT_EQ(1u, s.GetLocalId());
    EXPECT_EQ(1u, s.GetStatus());
    // The name starts as "x", so an empty result proves that GetName overwrote it.
    CString name("x");
    s.GetName(name);
    EXPECT_TRUE(name.IsEmpty());
    // SetStatus is accepted without effect: the status stays 1, not 2.
    s.SetStatus(2);
    EXPECT_EQ(1u, s.GetStatus());
    EXPECT_FALSE(s.MoveNext());
    EXPECT_EQ(1u, s.GetCount());
    EXPECT_TRUE(s.Reserved());
    EXPECT_TRUE(s.Close());
}
