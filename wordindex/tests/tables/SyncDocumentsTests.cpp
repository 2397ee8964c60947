// The synchronisation of WIDocuments with the case content: one ordered walk per kind, rows
// added for new content and marked removed for gone content, announcements of removed
// annotation comments and key facts, and a failed listing that stops the rest.
#include "CorvantisDB/connection/CEventHub.h"
#include "wordindex/tables/CSyncWIDocumentsTable.h"
#include "wordindex/tests/support/CMemoryWordIndexDelegate.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

using namespace witest;

namespace {

class CMemContent : public IWIContentSource {
public:
    std::map<uint32_t, std::vector<std::pair<uint32_t, std::string>>> kinds;
    std::set<uint32_t> unreadable;
    int itemNoteChecks = 0;
    bool ListContent(uint32_t kind, std::vector<std::pair<uint32_t, std::string>>& rows) override
    {
        if (unreadable.count(kind))
            return false;
        rows = kinds[kind];
        std::sort(rows.begin(), rows.end());
        return true;
    }
    bool MarkGoneItemNotes() override
    {
        ++itemNoteChecks;
        return true;
    }
};

class CEventLog : public CEventConsumer {
public:
    CEventLog() { Subscribe(9200, 9); }
    void OnEvent(const CZelEvent& event) override { events.emplace_back(event.GetEventClass(), event.GetEventNumber()); }
    std::string GetName() const override { return "test"; }
    std::vector<std::pair<int, int>> events;
};

uint32_t StatusOf(const CMemoryWordIndexDelegate& tables, uint32_t localId, uint32_t type)
{
    for (auto it = tables.docs.rbegin(); it != tables.docs.rend(); ++it)
        if (it->localId == localId && it->type == type)
            return it->status;
    return 0;
}

} // namespace

TEST(SyncWIDocuments, EachKindIsMergedAgainstItsListedIds)
{
    CLogScope log;
    CMemContent content;
    CMemoryWordIndexDelegate tables;
    CEventLog events;
    CSyncWIDocumentsTable sync(&content, &tables);
    EXPECT_EQ("CSyncWIDocumentsTable", sync.GetName());

    // An empty case: nothing added or removed.
    EXPECT_TRUE(sync.UpdateSearchFiles());
    EXPECT_TRUE(tables.docs.empty());
    EXPECT_EQ(1, content.itemNoteChecks);

    // Content rows come out of id order in the listing; they are walked in id order.
    content.kinds[1] = {{5, "T5"}, {2, "T2"}};
    content.kinds[2] = {{7, "D7"}};
    content.kinds[5] = {{8, "D8"}};
    content.kinds[8] = {{30, ""}, {31, ""}};
    content.kinds[10] = {{40, ""}};
    ASSERT_TRUE(sync.UpdateSearchFiles());
    ASSERT_NE(nullptr, tables.Doc(2, 1));
    EXPECT_EQ("T2.ptx", tables.Doc(2, 1)->name);
    EXPECT_EQ("T5.ptx", tables.Doc(5, 1)->name);
    EXPECT_EQ("D7.xml", tables.Doc(7, 2)->name);
    EXPECT_EQ("D8.pex", tables.Doc(8, 5)->name);
    EXPECT_EQ("", tables.Doc(30, 8)->name);
    EXPECT_EQ(1, log.Count("Adding content to word index. WIType: 10 DBId: 40", CXLOG_DEBUG));
    const size_t rows = tables.docs.size();
    EXPECT_EQ(7u, rows);
    EXPECT_EQ(5, tables.documentSets) << "one set of additions a kind";

    // Nothing changed: nothing happens.
    ASSERT_TRUE(sync.UpdateSearchFiles());
    EXPECT_EQ(rows, tables.docs.size());

    // A transcript deleted, a comment cleared, a key fact below the highest listed one new, a
    // document that gained its OCR.
    tables.docs.back().status = 2;
    content.kinds[1] = {{5, "T5"}};
    content.kinds[8] = {{31, ""}};
    content.kinds[10] = {{39, ""}, {40, ""}};
    content.kinds[2] = {{7, "D7"}, {9, "D9"}};
    ASSERT_TRUE(sync.UpdateSearchFiles());
    EXPECT_EQ(3u, StatusOf(tables, 2, 1));
    EXPECT_EQ(0, log.Count("WIType: 1 DBId: 2"));
    EXPECT_EQ(3u, StatusOf(tables, 30, 8));
    EXPECT_EQ(1, log.Count("Removing content from word index. WIType: 8 DBId: 30", CXLOG_DEBUG));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{9200, 9}}), events.events);
    EXPECT_EQ(1, log.Count("Adding content to word index. WIType: 10 DBId: 39", CXLOG_DEBUG));
    EXPECT_EQ("D9.xml", tables.Doc(9, 2)->name);
    EXPECT_EQ(2u, StatusOf(tables, 40, 10)); // listed and present: left alone
}

TEST(SyncWIDocuments, AFailedListingStopsTheLaterKinds)
{
    CLogScope log;
    CMemContent content;
    CMemoryWordIndexDelegate tables;
    CSyncWIDocumentsTable sync(&content, &tables);
    content.kinds[1] = {{1, "T1"}};
    content.kinds[5] = {{8, "D8"}};
    // A kind that cannot be read is skipped without a word.
    content.unreadable = {1};
    ASSERT_TRUE(sync.UpdateSearchFiles());
    EXPECT_EQ(nullptr, tables.Doc(1, 1));
    EXPECT_NE(nullptr, tables.Doc(8, 5));

    content.unreadable.clear();
    tables.docs.clear();
    tables.failing = {"GetLocalIds1"};
    EXPECT_FALSE(sync.UpdateSearchFiles());
    EXPECT_EQ(1, log.Count("CQVWordIndexManager::UpdateSearchFiles could not get transcripts from search client.",
                           CXLOG_ERROR));
    EXPECT_TRUE(tables.docs.empty());
    EXPECT_EQ(1, content.itemNoteChecks); // from the first run only

    CSyncWIDocumentsTable without(&content, nullptr);
    EXPECT_FALSE(without.UpdateSearchFiles());
}
