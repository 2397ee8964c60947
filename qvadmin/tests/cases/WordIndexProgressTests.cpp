// The word-index progress over several cases and the search-index page of the repository
// import, without windows: the bar's share per case and phase, the status line, Cancel, and
// the page's rows rebuilt on each visit with the ticks kept in the import's entries.
#include "qvadmin/cases/CWordIndexProgress.h"
#include "qvadmin/repoimport/CWiCaseSelection.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CRecordingBar : public CWordIndexProgress::IBar {
public:
    void SetBarRange(int low, int high) override { range = {low, high}; }
    void SetBarPos(int p) override { pos = p; }
    void SetStatusLine(const std::string& text) override { status = text; }
    void Pump() override { ++pumps; }
    bool IsCancelled() const override { return cancelled; }

    std::pair<int, int> range{-1, -1};
    int pos = -1, pumps = 0;
    std::string status;
    bool cancelled = false;
};

} // namespace

TEST(WordIndexProgress, BarPositionTable)
{
    struct {
        int caseIndex, cases, position, low, high, expected;
    } rows[] = {
        {0, 4, 0, 0, 100, 0},
        {1, 4, 0, 0, 100, 2500},
        {2, 4, 50, 0, 100, 5000 + 1250},
        {3, 4, 100, 0, 100, 10000},
        {0, 3, 1, 0, 3, 1111},    // 10000 / 3 = 3333, 1 * 3333 / 3
        {2, 4, 7, 5, 5, 5000},    // an empty phase range adds no share
        {0, 0, 50, 0, 100, 0},    // nor does a build of no cases
        {5, 4, 100, 0, 100, 10000}, // never past the end of the bar
    };
    for (const auto& r : rows)
        EXPECT_EQ(CWordIndexProgress::BarPosition(r.caseIndex, r.cases, r.position, r.low, r.high), r.expected)
            << r.caseIndex << "/" << r.cases << " at " << r.position << " of " << r.low << "-" << r.high;
}

TEST(WordIndexProgress, FourCasesFillTheBarCaseByCaseWithStatusAndCancel)
{
    CRecordingBar bar;
    CWordIndexProgress progress(bar, 4);
    CBuildProgress& sink = progress;
    const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
    for (int k = 0; k < 4; ++k) {
        progress.SetCaseName(names[k]);
        EXPECT_EQ(progress.CaseIndex(), k);
        sink.Start(0, 200);
        EXPECT_EQ(bar.range, std::make_pair(0, 10000));
        bool cancelled = true;
        sink.Step(100, 0, cancelled);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(bar.pos, 2500 * k + 1250) << names[k];
        sink.SetStatus("Indexing files...");
        EXPECT_EQ(bar.status, std::string(names[k]) + ":\r\rIndexing files...");
    }
    bar.cancelled = true;
    bool cancelled = false;
    sink.Step(200, 0, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(bar.pos, 10000);
    EXPECT_GT(bar.pumps, 8);
}

TEST(WordIndexProgress, WithoutTheWholeRangeThePhaseLeavesTheBarRangeAlone)
{
    CRecordingBar bar;
    CWordIndexProgress progress(bar, 2, false);
    progress.Start(0, 0);
    EXPECT_EQ(bar.range, std::make_pair(-1, -1));
    bool cancelled = false;
    progress.Step(3, 0, cancelled); // the empty phase: no division, no share
    EXPECT_EQ(bar.pos, 0);
}

namespace {

class CFakeImportSheet : public IWordIndexImportSheet {
public:
    CFakeImportSheet()
    {
        const char* names[] = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i) {
            QVDB::SCaseEntry entry;
            entry.m_ident = QVFC::LIdent(i + 1);
            entry.m_strName = names[i];
            source.push_back(entry);
        }
        // The import keeps "Three" and "One", in its own order; "Two" is not imported.
        entries.push_back(std::make_shared<QVDB::CCaseEntryOpt>(source[2], QVDB::CCaseEntryOpt::eImport));
        entries.push_back(std::make_shared<QVDB::CCaseEntryOpt>(
            source[0], QVDB::CCaseEntryOpt::eImport | QVDB::CCaseEntryOpt::eBuildWordIndex));
    }
    QVDB::CCaseEntryOptVecMgr& GetCaseEntries() override { return entries; }
    void GetSourceRepositoryCases(std::vector<QVDB::SCaseEntry>& cases) override { cases = source; }

    std::vector<QVDB::SCaseEntry> source;
    QVDB::CCaseEntryOptVecMgr entries;
};

std::vector<std::pair<std::string, bool>> Rows(CWiCaseSelection& page)
{
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& row : page.Rows())
        out.emplace_back(row.entry.m_strName, row.checked);
    return out;
}

} // namespace

TEST(WordIndexCasePage, RowsFollowTheSourceOrderAndTheBuildBitAcrossVisits)
{
    using R = std::vector<std::pair<std::string, bool>>;
    CFakeImportSheet sheet;
    CWiCaseSelection page(&sheet);
    page.OnSetActive();
    EXPECT_EQ(Rows(page), (R{{"One", true}, {"Three", false}}));

    page.Rows()[1].checked = true;
    page.OnKillActive();
    EXPECT_EQ(sheet.entries[0]->m_nFlags, uint32_t(QVDB::CCaseEntryOpt::eImport | QVDB::CCaseEntryOpt::eBuildWordIndex));

    // Back to the case page, where "One" is no longer imported; its row goes, "Three" keeps its tick.
    sheet.entries.erase(sheet.entries.begin() + 1);
    page.OnSetActive();
    EXPECT_EQ(Rows(page), (R{{"Three", true}}));
    page.Rows()[0].checked = false;
    page.OnKillActive();
    EXPECT_EQ(sheet.entries[0]->m_nFlags, uint32_t(QVDB::CCaseEntryOpt::eImport));
}

TEST(WordIndexCasePage, OutsideTheImportItKeepsNoRows)
{
    CWiCaseSelection page(nullptr);
    page.OnSetActive();
    page.OnKillActive();
    EXPECT_TRUE(page.Rows().empty());
}
