// The small shared pieces of repository management: the field key with its hash, the joined
// texts, the import's case list and the word-index build's progress adapter.
#include "CorvantisDB/queryset/CorvantisSQLValueExtractor.h"
#include "qvadmin/cases/CBuildProgressAdapter.h"
#include "qvadmin/repoimport/CCaseEntryOptVecMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CorvantisDBField, EqualWhenBothNumbersAreAndHashedWithFnv1a)
{
    EXPECT_EQ(SCorvantisDBField(22, 1), SCorvantisDBField(22, 1));
    EXPECT_NE(SCorvantisDBField(22, 1), SCorvantisDBField(1, 22));
    EXPECT_NE(SCorvantisDBField(22, 1), SCorvantisDBField(22, 2));
    const SCorvantisDBFieldHash hash;
    struct Case {
        int32_t table, field;
        uint32_t expected;
    };
    for (const Case& c : {Case{22, 1, 0x5568de07u}, Case{0, 0, 0u}, Case{-1, 5, 0x59aeb671u}})
        EXPECT_EQ(c.expected, hash(SCorvantisDBField(c.table, c.field))) << c.table << "," << c.field;
    std::unordered_set<SCorvantisDBField, SCorvantisDBFieldHash> set{{22, 1}, {1, 22}};
    EXPECT_FALSE(set.insert(SCorvantisDBField(22, 1)).second);
    EXPECT_EQ(2u, set.size());
}

TEST(JoinStrings, SeparatorOnlyBetweenNeighbours)
{
    CString out = "old";
    EXPECT_EQ("", JoinStrings(out, std::vector<std::string>{}, ",").str());
    EXPECT_EQ("a", JoinStrings(out, std::vector<std::string>{"a"}, ",").str());
    EXPECT_EQ("a, b, ", JoinStrings(out, std::vector<std::string>{"a", "b", ""}, ", ").str());
    EXPECT_EQ("1,-2", JoinStrings(out, std::vector<int>{1, -2}, ",").str());
}

TEST(CaseEntryOptVecMgr, ClearingKeepsEntriesHeldElsewhere)
{
    QVDB::CCaseEntryOptVecMgr list;
    QVDB::SCaseEntry entry;
    entry.m_strName = "Smith v Jones";
    list.push_back(std::make_shared<QVDB::CCaseEntryOpt>(entry, QVDB::CCaseEntryOpt::eImport));
    list.push_back(std::make_shared<QVDB::CCaseEntryOpt>(entry, 3));
    std::shared_ptr<QVDB::CCaseEntryOpt> held = list[1];
    EXPECT_EQ(&list[0]->m_entry, list.GetCaseEntry(0));
    EXPECT_EQ(nullptr, list.GetCaseEntry(2));
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(1, held.use_count());
    EXPECT_EQ("Smith v Jones", std::string(held->m_entry.m_strName.c_str()));
    EXPECT_TRUE(held->Has(QVDB::CCaseEntryOpt::eBuildWordIndex));
}

namespace {
class CRecordingProgress : public uicore::IProgress {
public:
    void Update(int, int) override {}
    bool Step(int count) override
    {
        calls.push_back("Step " + std::to_string(count));
        return !cancelled;
    }
    bool StepOne(const char*) override { return !cancelled; }
    void SetTitle(const char* text) override { calls.push_back(std::string("Title ") + text); }
    void SetMessage(const char* text) override { calls.push_back(std::string("Message ") + text); }
    std::vector<std::string> calls;
    bool cancelled = false;
};
} // namespace

TEST(BuildProgressAdapter, PhaseLinesGoToTheStatusAndCancelStopsTheBuild)
{
    CRecordingProgress window;
    CBuildProgressAdapter adapter(&window);
    adapter.Start(0, 10000);
    adapter.SetStatus("Indexing files...");
    adapter.SetDetail("a.pdf");
    bool cancelled = true;
    adapter.Step(10, 20, cancelled);
    EXPECT_FALSE(cancelled);
    window.cancelled = true;
    adapter.Step(30, 40, cancelled);
    EXPECT_TRUE(cancelled);
    adapter.Complete();
    adapter.Stop(true);
    EXPECT_EQ((std::vector<std::string>{"Title Indexing files...", "Step 0", "Step 0", "Step 0"}), window.calls);
    // Without a window the adapter does nothing.
    CBuildProgressAdapter none(nullptr);
    cancelled = false;
    none.Step(1, 1, cancelled);
    EXPECT_FALSE(cancelled);
}
