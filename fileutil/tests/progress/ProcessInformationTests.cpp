// The results of long operations: entries and their texts, the per-case manager's stamps,
// sorting, columns and their remembered widths, cells, pictures, details, the report text
// and the clipboard; a worker adding while the window reads; the fixed-buffer formatter.
#include "fileutil/text/FormatIntoBuffer.h"
#include "fileutil/progress/ProcessInformationMgr.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/tests/support/LogLines.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace ProcInfoMgmt;

namespace {

// Records what a list control is told.
class RecordingList : public IProcessInformationMgrListControlCallback {
public:
    void OnPrepColumnItem(const LCColPrep* item) override
    {
        // The column is copied, so a test can read it after the callback has returned.
        columns.push_back(*item->pColumn);
        // -1 marks an item that came without an index.
        indices.push_back(item->pIndex ? *item->pIndex : -1);
    }
    // at() throws if a test has not filled widths, instead of reading past the end.
    int GetColumnWidth(int column) override { return widths.at(static_cast<size_t>(column)); }
    // Only the last request is kept, and sorts tells how many there were.
    void OnPrepSort(const LCSortPrep* prep) override { sort = *prep; ++sorts; }

    std::vector<SListColumn> columns;
    std::vector<int> indices;
    std::vector<int> widths;
    LCSortPrep sort;
    int sorts = 0;
};

class RecordingDetails : public IProcessInformationMgrControlCallback {
public:
    void ShowDetails(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

class RecordingImages : public IProcessInformationMgrImageListCallback {
public:
    void SetImageList(EProcInfoImageList list, int index) override { calls.emplace_back(list, index); }
    std::vector<std::pair<EProcInfoImageList, int>> calls;
};

// A user interface that only has a clipboard.
class ClipboardUI : public IUIServices {
public:
    // The object registers itself as the global services for as long as it lives. The destructor
    // must clear the pointer again, or later calls would reach a dead object.
    ClipboardUI() { SetUIServices(this); }
    ~ClipboardUI() override { SetUIServices(nullptr); }
    bool HasMainWindow() override { return true; }
    void SetCursor(UICursor) override {}
    int MessageBox(const std::string&, unsigned, unsigned) override { return 1; }
    bool BrowseForFolder(std::string&, const char*, bool) override { return false; }
    bool PostToUIThread(std::function<void()>) override { return false; }
    bool CopyTextToClipboard(const std::string& text) override
    {
        // Recorded before the answer is given, so refused copies count too.
        copies.push_back(text);
        return answer;
    }
    std::vector<std::string> copies;
    bool answer = true;
};

// Builds a fixed local time, so the expected report text does not depend on the time zone. In
// std::tm months count from 0, so 2 is March, and years count from 1900. With tm_isdst at -1,
// mktime works out daylight saving itself.
std::time_t March5th()
{
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

class CaseManager : public ::testing::Test {
protected:
    // The case is set first because the manager stamps it on an entry as the entry is added. The
    // entry is a local that dies on return, so the tests rely on the manager keeping its own copy.
    void Add(const char* path, const char* name, const char* message, uint32_t type, const char* detail = "")
    {
        m_mgr.SetCurrentCase(path, name);
        const CDetailedProcessInformation entry(message, type, detail);
        m_mgr.Add(&entry);
    }
    // Asks for one cell the way a list control does. The buffer starts as "?", so a cell that was
    // never filled can be told from an empty one. The result must turn from -1 to 0 even when the
    // row does not exist.
    std::string Cell(int row, int column)
    {
        char buffer[64] = "?";
        SDispInfo info;
        info.item = row;
        info.subItem = column;
        info.mask = SDispInfo::eText;
        info.pszText = buffer;
        info.cchTextMax = sizeof buffer;
        long result = -1;
        m_mgr.Getdispinfo(&info, &result);
        EXPECT_EQ(result, 0);
        return buffer;
    }
    // The messages (column 3) in list order, with the case path where messages repeat.
    std::vector<std::string> Order()
    {
        std::vector<std::string> order;
        for (unsigned i = 0; i < m_mgr.Size(); ++i)
            order.push_back(Cell(static_cast<int>(i), 3) + "@" + Cell(static_cast<int>(i), 1));
        return order;
    }

    // Members are built in this order and destroyed in reverse, so the temporary home is there
    // before the manager and outlasts it.
    TempHome m_home;
    CCaseProcInfoMgr m_mgr;
};

} // namespace

TEST(ProcessInformation, EntriesReadAsTypeCategoriesMessageAndDetail)
{
    // With an empty detail the text ends after the line break that follows the message.
    const CDetailedProcessInformation warning("Skipped.", eWarning, "");
    EXPECT_EQ("Warning\r\nSkipped.\r\n", warning.GetText());

    // 7 is not one of the named types, so the entry reads as "Unknown".
    CDetailedProcessInformation entry("The case named A was not analyzed.", 7, "\r\nCanceled.");
    const CProcInfoCategoryDetail second("name"), first("path"), other("other");
    // Rank 2 is added before rank 1, yet the text shows path before name: the rank decides the
    // order, not the sequence of calls.
    entry.AddCategoryDetail(2, &second);
    entry.AddCategoryDetail(1, &first);
    entry.AddCategoryDetail(1, &other); // the first detail of a rank stays
    EXPECT_EQ("Unknown\r\npath\r\nname\r\nThe case named A was not analyzed.\r\n\r\nCanceled.", entry.GetText());
    // Unlike AddCategoryDetail, the update replaces a detail that is already there.
    entry.UpdateCategoryDetail(1, &other);
    EXPECT_EQ("other", entry.GetCategoryDetail(1)->GetText());

    // The case list stamps the current case, without covering an entry's own categories.
    CCaseProcInfoMgr list;
    // An empty list still has an answer, 5.
    EXPECT_EQ(5u, list.GetMostImportantType());
    const CDetailedProcessInformation before("before any case", eInformation, "");
    // No case is set yet, so this entry gets category details with empty texts, not missing ones.
    // The category helper below relies on that, since it calls GetText without a null check.
    list.Add(&before);
    list.SetCurrentCase("/cases/Smith", "Smith");
    list.Add(&warning);
    // The entry brings its own detail "other" for rank 1, so the stamp of /cases/Smith must not
    // replace it.
    list.Add(&entry);
    auto category = [&](unsigned i, int rank) {
        return dynamic_cast<CCategorizedProcessInformation*>(list.FindEntry(i))->GetCategoryDetail(rank)->GetText();
    };
    EXPECT_EQ("", category(0, 1));
    EXPECT_EQ("", category(0, 2));
    EXPECT_EQ("/cases/Smith", category(1, 1));
    EXPECT_EQ("Smith", category(1, 2));
    EXPECT_EQ("other", category(2, 1));
    // The warning outranks both the information entry and the entry of type 7.
    EXPECT_EQ(2u, list.GetMostImportantType());
    EXPECT_TRUE(list.HasWarningsOrErrors());
    // Ids count from 0 in the order of adding, so here the third entry has id 2, the same as its
    // index.
    EXPECT_EQ(2u, list.FindEntry(2)->GetId());
    EXPECT_EQ(nullptr, list.FindEntry(3));
    list.RemoveEntries();
    // Ids 0 to 2 were used before the list was emptied, so this entry sits at index 0 but has id
    // 3. An id must not be used as an index.
    list.Add(&before);
    EXPECT_EQ(3u, list.FindEntry(0)->GetId()); // ids go on counting
}

TEST(ProcessInformation, DerivedCategoryDetailsAreClonedAndDestroyedWhole)
{
    // Static, because a class declared inside a function cannot use the function's automatic
    // variables.
    static int alive = 0;
    class CountedDetail : public CProcInfoCategoryDetail {
    public:
        explicit CountedDetail(const std::string& text) : CProcInfoCategoryDetail(text) { ++alive; }
        // Copies have to be counted as well, or the destructor would take alive below zero.
        CountedDetail(const CountedDetail& other) : CProcInfoCategoryDetail(other) { ++alive; }
        ~CountedDetail() override { --alive; }
        // Without this override a clone would be a plain CProcInfoCategoryDetail, and the derived
        // part would be lost.
        CProcInfoCategoryDetail* Clone() const override { return new CountedDetail(*this); }
    };
    {
        const CountedDetail detail("counted");
        CDetailedProcessInformation entry("m", eInformation, "");
        entry.AddCategoryDetail(1, &detail);
        std::unique_ptr<IProcessInformation> copy(entry.Clone());
        // The three are the local detail, the clone held by entry and the clone held by the copy
        // of entry.
        EXPECT_EQ(alive, 3);
        EXPECT_NE(dynamic_cast<const CountedDetail*>(
                      dynamic_cast<CCategorizedProcessInformation&>(*copy).GetCategoryDetail(1)),
                  nullptr);
    }
    // Reaching 0 needs the owners to delete their details, and the virtual destructor to run the
    // derived part when they do so through a base pointer.
    EXPECT_EQ(alive, 0);
}

TEST_F(CaseManager, SortsByEachColumnAscendingAndExactlyReversed)
{
    Add("/cases/b", "Beta", "m2", eInformation);
    Add("/cases/a", "Alpha", "m3", eError);
    Add("/cases/a", "Alpha", "m1", eInformation);
    Add("/cases/b", "Beta", "m1", eWarning);
    Add("/cases/a", "Alpha", "m0", eWarning);
    // The entries were added as m2, m3, m1, m1, m0. In column 0 the error m3 comes first, then the
    // warnings m0 and m1 by path, then the information entries m1 and m2 by path.
    const struct {
        int column;
        std::vector<std::string> ascending;
    } kCases[] = {
        // Type, then case path, then the order of adding.
        {0, {"m3@/cases/a", "m0@/cases/a", "m1@/cases/b", "m1@/cases/a", "m2@/cases/b"}},
        // One path keeps its entries in the order they came.
        {1, {"m3@/cases/a", "m1@/cases/a", "m0@/cases/a", "m2@/cases/b", "m1@/cases/b"}},
        {2, {"m3@/cases/a", "m1@/cases/a", "m0@/cases/a", "m2@/cases/b", "m1@/cases/b"}},
        // Equal messages fall to the case path.
        {3, {"m0@/cases/a", "m1@/cases/a", "m1@/cases/b", "m2@/cases/b", "m3@/cases/a"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.column);
        m_mgr.Sort(c.column, true);
        EXPECT_EQ(Order(), c.ascending);
        m_mgr.Sort(c.column, false);
        // Descending must be the exact mirror, ties included. In column 1 the entries of /cases/a
        // run m3, m1, m0 ascending and m0, m1, m3 descending. A stable sort with only the
        // comparison turned round would leave them in the order of adding.
        EXPECT_EQ(Order(), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend()));
    }
    // Another column leaves the order as it is.
    const std::vector<std::string> before = Order();
    // The columns are numbered 0 to 3, so 4 is the first one outside.
    m_mgr.Sort(4, true);
    EXPECT_EQ(Order(), before);
    // The report follows the list's order.
    m_mgr.Sort(3, true);
    const std::string report = m_mgr.GetReportText(March5th());
    EXPECT_LT(report.find("m0"), report.find("m3"));
}

TEST_F(CaseManager, EntriesThatAreNotDetailedSortFirst)
{
    Add("/cases/a", "Alpha", "detailed", eError);
    // This type carries no case path or message of its own for the sort to compare. It goes before
    // the detailed entry although that one is an error, and after it when the order is reversed.
    const CStdTypedProcessInformation typed("typed", eInformation);
    m_mgr.Add(&typed);
    m_mgr.Sort(0, true);
    EXPECT_EQ(m_mgr.FindEntry(0)->GetText().find("Information"), 0u);
    m_mgr.Sort(0, false);
    EXPECT_EQ(m_mgr.FindEntry(1)->GetText().find("Information"), 0u);
}

TEST(ProcessInformationMgr, TheBaseManagerLogsItsSortAndKeepsTheOrder)
{
    // Has to exist before the sort, whose log lines it counts.
    LogLines log;
    IProcessInformationMgr mgr;
    const CDetailedProcessInformation b("b", eInformation, ""), a("a", eError, "");
    mgr.Add(&b);
    mgr.Add(&a);
    EXPECT_FALSE(mgr.IsSortable());
    EXPECT_FALSE(mgr.CanSortColumn(0));
    EXPECT_EQ(mgr.GetSettingsSection(), nullptr);
    mgr.Sort(0, true);
    EXPECT_EQ(log.Count("UNIMPLEMENTED CODE section.\nFile: "), 1);
    // b was added first and is still first, although a is an error and would lead in a list sorted
    // by type.
    EXPECT_EQ(mgr.FindEntry(0)->GetText(), "Information\r\nb\r\n");
    // Its switches are its own; columns and cells are the concrete managers'.
    mgr.SetSortable(true);
    mgr.SetShowDetailsPane(true);
    // The answer follows the switch alone: the base manager has no columns, yet column 3 counts as
    // sortable.
    EXPECT_TRUE(mgr.CanSortColumn(3));
    EXPECT_TRUE(mgr.ShowDetailsPane());
    RecordingList list;
    mgr.RequestColumnPrep(&list);
    EXPECT_TRUE(list.columns.empty());
    EXPECT_EQ(mgr.GetDefaultIconId(), 100);
}

TEST_F(CaseManager, ColumnsWithRememberedWidthsAndTheFirstSort)
{
    EXPECT_STREQ(m_mgr.GetSettingsSection(), "Settings\\CCaseProcessInfoMgr");
    RecordingList list;
    // One call delivers the columns and then the sort the list should start with, so the recorder
    // holds both.
    m_mgr.RequestColumnPrep(&list);
    ASSERT_EQ(list.columns.size(), 4u);
    const struct {
        const char* caption;
        int format;
        int width;
    } kColumns[] = {{"", eFormatCentre, 20}, {"Case Path", eFormatLeft, 92}, {"Case Name", eFormatLeft, 115},
                    {"Message", eFormatLeft, 272}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.columns[i].caption, kColumns[i].caption);
        EXPECT_EQ(list.columns[i].format, kColumns[i].format);
        EXPECT_EQ(list.columns[i].width, kColumns[i].width);
        EXPECT_EQ(list.indices[i], static_cast<int>(i));
    }
    EXPECT_EQ(list.sorts, 1);
    // The first sort is on column 0, the one without a caption.
    EXPECT_EQ(list.sort.nColumn, 0);
    EXPECT_FALSE(list.sort.bAutoSize);
    EXPECT_EQ(list.sort.nMinWidth, 5);

    // A width of 5 pixels or less keeps the one remembered before.
    list.widths = {30, 5, 140, 300};
    m_mgr.RequestColumnStore(&list);
    // The first store keeps 30, 140 and 300 and skips the 5, so column 1 stays at its default of
    // 92. This one skips the 2 and keeps 100, 6 and 301, which leaves 30, 100, 6 and 301. A width
    // of 6 is the smallest that is stored.
    list.widths = {2, 100, 6, 301};
    m_mgr.RequestColumnStore(&list);
    // A new recorder, because the old one would append four more columns to the four it has.
    RecordingList again;
    m_mgr.RequestColumnPrep(&again);
    ASSERT_EQ(again.columns.size(), 4u);
    EXPECT_EQ(again.columns[0].width, 30);
    EXPECT_EQ(again.columns[1].width, 100);
    EXPECT_EQ(again.columns[2].width, 6);
    EXPECT_EQ(again.columns[3].width, 301);

    LogLines log;
    // A null callback is logged and otherwise ignored, one line for each of the two calls.
    m_mgr.RequestColumnPrep(nullptr);
    m_mgr.RequestColumnStore(nullptr);
    EXPECT_EQ(log.Count("no callback"), 2);
}

TEST_F(CaseManager, CellsPicturesAndDetails)
{
    Add("/cases/a", "Alpha", "Failed to index", eError, "disk full");
    // The accented letter takes two bytes in UTF-8, which the cut further down depends on.
    Add("/cases/b", "B\xC3\xA9ta", "Indexed", eInformation);
    // Column 0 shows a picture, so its text is empty. It was still filled, or "?" would have come
    // back.
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(Cell(0, 1), "/cases/a");
    EXPECT_EQ(Cell(0, 2), "Alpha");
    EXPECT_EQ(Cell(0, 3), "Failed to index");
    {
        LogLines log;
        EXPECT_EQ(Cell(7, 3), "?"); // no such row: nothing is filled
        EXPECT_EQ(log.Count("unable to obtain CDetailedProcessInformation"), 1);
    }

    // A cell is cut to the list's buffer, never inside a character.
    char small[3] = "";
    SDispInfo cut;
    cut.item = 1;
    cut.subItem = 2;
    cut.mask = SDispInfo::eText;
    cut.pszText = small;
    cut.cchTextMax = sizeof small;
    // The result pointer may be null.
    m_mgr.Getdispinfo(&cut, nullptr);
    EXPECT_STREQ(small, "B");

    // Fatal errors and errors share picture 1, while questions, unknown types and numbers outside
    // the named ones, such as 9, share picture 3.
    const uint32_t kTypes[] = {eFatalError, eError, eWarning, eInformation, eQuestion, eUnknown, 9};
    const int kIndices[] = {1, 1, 0, 2, 3, 3, 3};
    for (size_t i = 0; i < std::size(kTypes); ++i)
        EXPECT_EQ(StdTypeProcInfoToStdIconRefIndex(kTypes[i]), kIndices[i]) << kTypes[i];
    SDispInfo image;
    image.item = 0;
    image.mask = SDispInfo::eImage;
    m_mgr.Getdispinfo(&image, nullptr);
    EXPECT_EQ(image.iImage, 1);

    // The picture list names the first entry's picture.
    RecordingImages images;
    m_mgr.RequestImagePrep(&images);
    ASSERT_EQ(images.calls.size(), 1u);
    EXPECT_EQ(images.calls[0], std::make_pair(eStandardIcons, 1));
    CCaseProcInfoMgr empty;
    empty.RequestImagePrep(&images);
    // With no entry to take a picture from, the list uses 2, the same index as for information.
    EXPECT_EQ(images.calls.back(), std::make_pair(eStandardIcons, 2));

    RecordingDetails details;
    m_mgr.RequestDetails(0, &details);
    m_mgr.RequestDetails(1, &details);
    m_mgr.RequestDetails(2, &details);  // outside: nothing
    m_mgr.RequestDetails(-1, &details); // likewise
    // Four requests give two calls. Row 1 exists and has an empty detail, so it is shown as an
    // empty text, while rows 2 and -1 make no call at all.
    EXPECT_EQ(details.shown, (std::vector<std::string>{"disk full", ""}));
    LogLines log;
    m_mgr.RequestDetails(0, nullptr);
    EXPECT_EQ(log.Count("CCaseProcInfoMgr::RequestDetails - no callback"), 1);
}

TEST_F(CaseManager, ReportTextAndClipboard)
{
    m_mgr.SetProcessTitle("Case Copy Messages");
    const std::time_t now = March5th();
    // A report without entries still has its heading, then one line break and an indented
    // sentence.
    EXPECT_EQ(m_mgr.GetReportText(now),
              "Case Copy Messages: Tuesday, March 05, 2024, 02:07PM\r\n  No process information available.");
    Add("/cases/b", "Beta", "Failed", eError, "locked");
    Add("/cases/a", "Alpha", "Copied", eInformation, "ok");
    // A blank line goes before each entry. Nothing has been sorted, so /cases/b stays ahead of
    // /cases/a.
    EXPECT_EQ(m_mgr.GetReportText(now), "Case Copy Messages: Tuesday, March 05, 2024, 02:07PM"
                                        "\r\n\r\nError\r\n/cases/b\r\nBeta\r\nFailed\r\nlocked"
                                        "\r\n\r\nInformation\r\n/cases/a\r\nAlpha\r\nCopied\r\nok");

    // Without user-interface services nothing is copied.
    EXPECT_FALSE(m_mgr.CopyToClipboard());
    // Its constructor registers it, so from here on the manager finds a clipboard.
    ClipboardUI ui;
    EXPECT_TRUE(m_mgr.CopyToClipboard());
    // The services now refuse the text, and CopyToClipboard must pass that on. The attempt is
    // still recorded, which makes two copies.
    ui.answer = false;
    EXPECT_FALSE(m_mgr.CopyToClipboard());
    ASSERT_EQ(ui.copies.size(), 2u);
    // CopyToClipboard takes no time argument, so only the part of the heading before the time can
    // be compared.
    EXPECT_EQ(ui.copies[0].rfind("Case Copy Messages: ", 0), 0u);
    EXPECT_NE(ui.copies[0].find("\r\n\r\nInformation\r\n/cases/a"), std::string::npos);
}

TEST_F(CaseManager, AWorkerAddsWhileTheWindowReads)
{
    constexpr int kEntries = 2000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kEntries; ++i) {
            // The types run through 0 to 4 again and again, so the sorts have real work to do
            // while entries arrive.
            const CDetailedProcessInformation entry(("m" + std::to_string(i)).c_str(), i % 5, "detail");
            m_mgr.Add(&entry);
        }
        done = true;
    });
    RecordingDetails details;
    unsigned reads = 0;
    // reads == 0 forces one pass even if the worker has finished before the loop starts.
    while (!done || reads == 0) {
        // What the window does on each paint and click.
        const unsigned size = m_mgr.Size();
        if (size > 0) {
            // Entries are only added here, never removed, so row size - 1 still exists even if the
            // worker has added more since.
            EXPECT_FALSE(Cell(static_cast<int>(size - 1), 3).empty());
            m_mgr.RequestDetails(static_cast<int>(size - 1), &details);
            // Even passes sort column 0 or 2 ascending and odd passes column 1 or 3 descending, so
            // the order keeps changing under the worker.
            m_mgr.Sort(static_cast<int>(reads % 4), reads % 2 == 0);
        }
        ++reads;
    }
    // The exact count and the walk through the entries below need the worker to have ended.
    worker.join();
    EXPECT_EQ(m_mgr.Size(), static_cast<unsigned>(kEntries));
    m_mgr.Sort(0, true);
    for (unsigned i = 1; i < m_mgr.Size(); ++i)
        EXPECT_LE(m_mgr.FindEntry(i - 1)->GetType(), m_mgr.FindEntry(i)->GetType());
}

TEST(FormatIntoBuffer, FormatsCutsAndAnswersTheLength)
{
    // The calls pass no size: the function counts on kFormatBufferSize bytes being there. The 8
    // extra bytes are filled with 'x' and show a write beyond that limit without leaving the
    // array.
    char buffer[kFormatBufferSize + 8];
    std::memset(buffer, 'x', sizeof buffer);
    // 27 characters of text and 13 of path make 40, the terminator not counted.
    EXPECT_EQ(FormatIntoBuffer(buffer, "Failed to locate help file %s", "/opt/help.htb"), 40);
    EXPECT_STREQ(buffer, "Failed to locate help file /opt/help.htb");

    const std::string longText(2000, 'a');
    std::memset(buffer, 'x', sizeof buffer);
    // The answer is the length actually stored, not the 2000 that the full text would need.
    EXPECT_EQ(FormatIntoBuffer(buffer, "%s", longText.c_str()), 1023);
    EXPECT_EQ(std::strlen(buffer), 1023u);
    EXPECT_EQ(buffer[kFormatBufferSize], 'x'); // nothing beyond the buffer

    // A two-byte character that does not fit whole is left out.
    const std::string accented = std::string(1022, 'a') + "\xC3\xA9";
    // The text is 1022 + 2 = 1024 bytes, one more than fits. Cutting at 1023 would leave half a
    // character, so the result stops at 1022.
    EXPECT_EQ(FormatIntoBuffer(buffer, "%s", accented.c_str()), 1022);
    // A null format leaves an empty string, so the buffer can still be read. A null buffer gives 0
    // and nothing is written.
    EXPECT_EQ(FormatIntoBuffer(buffer, nullptr), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(FormatIntoBuffer(nullptr, "%d", 1), 0);
}
