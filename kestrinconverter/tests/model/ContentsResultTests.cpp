// The report result object: item numbers, adding, moving, deleting, cloning, the document's
// rebuild, loading and events, and the view's column settings in the registry store.
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/model/CKestrinReport.h"
#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {

// The fixtures stay in the source tree and tests work on copies of them, because SetDescription
// and EnsureGuid change or remove the file of a loaded result.
const fs::path kFixtures = fs::path(TAVREL_SOURCE_ROOT) / "kestrinconverter/tests/data/results";
// The GUID serves as the base name of the result file and of the rendered file, and as the name of
// the settings key in the registry.
const char* const kGuid = "5e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d";

// A results folder holding a fixture under a result's GUID, and TEMP pointed into it.
class ContentsResult : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/contentsXXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directory(dir / "temp");
        // The value is copied into a string because the setenv below may invalidate the pointer
        // getenv returned. An unset TEMP is kept as an empty string.
        oldTemp = std::getenv("TEMP") ? std::getenv("TEMP") : "";
        setenv("TEMP", (dir / "temp").c_str(), 1);
        // The item counter is shared by all results of the process. Without the reset, the numbers
        // the tests expect would depend on which tests ran before.
        CContentsResult::ResetItemNumberForTests();
    }
    void TearDown() override
    {
        // Empty stands for "was not set", so the variable is removed rather than set to an empty
        // value.
        if (oldTemp.empty())
            unsetenv("TEMP");
        else
            setenv("TEMP", oldTemp.c_str(), 1);
        fs::remove_all(dir);
    }
    // Results are built with dir.string(), which has no slash at the end, while GetFolder is
    // expected to answer with one. This helper gives the second form.
    std::string Folder() const { return dir.string() + "/"; }
    void Place(const char* fixture, const std::string& guid)
    {
        fs::copy_file(kFixtures / fixture, dir / (guid + ".xml"), fs::copy_options::overwrite_existing);
    }
    // Puts a copy of the fixture where a row with this GUID looks for its file, then loads it. The
    // check is an EXPECT since an ASSERT can't be used in a function that returns a value, so the
    // caller gets the result even after a failed load.
    std::unique_ptr<CContentsResult> Loaded(const char* fixture, const std::string& guid, uint32_t id = 21)
    {
        Place(fixture, guid);
        CResultRow row;
        row.ResultItemID = id;
        row.szGUID = guid;
        auto result = std::make_unique<CContentsResult>(row, dir.string());
        EXPECT_TRUE(result->Load()) << fixture;
        return result;
    }

    fs::path dir;
    std::string oldTemp;
    TempHome home;
};

// Counts the notifier's events by kind.
class ResultEvents : public CEventConsumer {
public:
    ResultEvents()
    {
        // Subscribing in the constructor means that a test must create this object before the
        // action whose events it wants to see.
        Subscribe(kResultEventClass, kResultGoneNumber);
        Subscribe(kResultEventClass, kResultRebuiltNumber);
    }
    std::string GetName() const override { return "ResultEvents"; }
    void OnEvent(const CZelEvent& event) override
    {
        // An event of another type gives a null pointer and is skipped. Any number other than
        // "gone" counts as rebuilt, which holds as long as the constructor subscribes to these two
        // alone; a third subscription would need its own branch.
        if (const auto* item = dynamic_cast<const CKestrinItemEvent*>(&event))
            (event.m_nEventNumber == kResultGoneNumber ? gone : rebuilt).push_back(item->ItemID);
    }
    // The item ids are kept in order of arrival, so tests can check the sequence as well as the
    // count.
    std::vector<uint32_t> gone, rebuilt;
};

} // namespace

TEST_F(ContentsResult, LoadReadsItemsInFileOrderAndWritesNothing)
{
    Place("transcript.xml", kGuid);
    // Taken before the load and compared after it: an equal time shows that Load did not write the
    // file back.
    const auto before = fs::last_write_time(dir / (std::string(kGuid) + ".xml"));
    CResultRow row;
    row.ResultItemID = 21;
    row.szGUID = kGuid;
    row.szDescription = "old text";
    CContentsResult result(row, dir.string());
    EXPECT_EQ(Folder(), result.GetFolder());
    // True before Load although the row already carries a GUID; the same question is answered
    // false once the file has been read.
    EXPECT_TRUE(result.NeedsGuid());
    ASSERT_TRUE(result.Load());
    // Elements only: the white space between items makes none.
    std::vector<uint32_t> numbers;
    for (CResultItem* item : result.GetItems())
        numbers.push_back(item->GetItemNumber());
    // The order is that of the file, not of the numbers. The highest number, 17, comes first, so
    // the counter check further down would fail if the counter followed the last item, 5.
    EXPECT_EQ((std::vector<uint32_t>{17, 3, 4, 5}), numbers);
    // The description in the file replaces the row's "old text", and the ampersand, which XML has
    // to escape, arrives decoded.
    EXPECT_EQ("Smith & Jones", result.GetDescriptionField());
    EXPECT_EQ(before, fs::last_write_time(dir / (std::string(kGuid) + ".xml")));
    EXPECT_FALSE(result.NeedsGuid());
    EXPECT_FALSE(result.IsModified());
    EXPECT_EQ("checked", result.GetComment());
    // The counter was raised past the highest number read.
    EXPECT_EQ(18u, CContentsResult::NextItemNumber());
    // The items' readers ran: their caches answer.
    EXPECT_EQ(8u, result.GetItems()[0]->GetTranscriptId());
}

TEST_F(ContentsResult, LoadFailuresAndAFileWithoutResultSet)
{
    CResultRow row;
    row.ResultItemID = 1;
    row.szGUID = "missing";
    CContentsResult search(row, dir.string());
    EXPECT_EQ("Search", search.GetDisplayName());
    EXPECT_TRUE(search.Load()); // result 1 may have no file
    row.ResultItemID = 7;
    CContentsResult other(row, dir.string());
    // The GUID is the same missing one as above; just the id differs, so the exemption belongs to
    // result 1 and not to a missing file in general.
    EXPECT_FALSE(other.Load());

    // A file without ResultSet: the old items go, and the answer is false.
    auto result = Loaded("document.xml", kGuid);
    ASSERT_EQ(2u, result->GetItems().size());
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before Load reads it.
    std::ofstream(dir / (std::string(kGuid) + ".xml"), std::ios::trunc)
        << "<ReportResult><Project/><Report/><ResultDescription>x</ResultDescription></ReportResult>";
    ASSERT_TRUE(result->AddItem(new CResultItem(nullptr, CResultItem::eSearch), false)); // modified: reloads
    EXPECT_FALSE(result->Load());
    EXPECT_TRUE(result->GetItems().empty());

    // A GUID that is no plain file name names no file.
    row.szGUID = "../escape";
    CContentsResult bad(row, dir.string());
    // The row still has id 7, so the answer can't come from the special treatment of result 1.
    EXPECT_FALSE(bad.Load());
}

TEST_F(ContentsResult, OneItemCounterForAllResults)
{
    CContentsResult a(std::string("/tmp")), b(std::string("/tmp"));
    auto* one = new CResultItem(nullptr, CResultItem::eSearch);
    auto* two = new CResultItem(nullptr, CResultItem::eAnnotation);
    ASSERT_TRUE(a.AddItem(one, false));
    ASSERT_TRUE(b.AddItem(two, false));
    // AddItem hands out the number. Two different results draw from the same counter, giving 1 and
    // 2 instead of 1 and 1.
    EXPECT_EQ(1u, one->GetItemNumber());
    EXPECT_EQ(2u, two->GetItemNumber());
    EXPECT_TRUE(a.IsModified());
    for (int i = 0; i < 7; ++i)
        CContentsResult::NextItemNumber(); // up to 9
    // The counter stands at 9, and raising it to 7 must not lower it: the next number is 10, so no
    // number is given out twice.
    CContentsResult::RaiseItemNumber(7);
    EXPECT_EQ(10u, CContentsResult::NextItemNumber());
    // Read as a signed number this value is negative and would lose against 10; compared unsigned
    // it wins, and the next number is 0x80000001.
    CContentsResult::RaiseItemNumber(0x80000000u); // an unsigned comparison
    EXPECT_EQ(0x80000001u, CContentsResult::NextItemNumber());
    EXPECT_FALSE(a.AddItem(nullptr, false));
}

TEST_F(ContentsResult, DuplicatesAreRefusedAndARefusedMoveLeavesTheItemUnlinked)
{
    CContentsResult a(std::string("/tmp")), b(std::string("/tmp"));
    auto* hit = new CResultItem(nullptr, CResultItem::eSearch);
    hit->SetSearchTerm("x");
    hit->AddTranscriptHit(5);
    ASSERT_TRUE(a.AddItem(hit, true));
    CResultItem same(nullptr, CResultItem::eSearch);
    same.SetSearchTerm("x");
    same.AddTranscriptHit(5);
    EXPECT_TRUE(a.ContainsItem(&same));
    // The refused item lives on the stack, so a refusal must leave it with the caller; a result
    // that kept it would later delete an object it can't free.
    EXPECT_FALSE(a.AddItem(&same, true));
    EXPECT_EQ(1, a.GetChildCount());

    auto* twin = new CResultItem(nullptr, CResultItem::eSearch);
    twin->SetSearchTerm("x");
    twin->AddTranscriptHit(5);
    ASSERT_TRUE(b.AddItem(twin, false));
    // Called on the source with the target as the first argument. The item leaves a before b
    // refuses it because of its equal twin, and it is not put back.
    EXPECT_FALSE(a.MoveItem(&b, hit));
    EXPECT_EQ(0, a.GetChildCount());
    EXPECT_EQ(1, b.GetChildCount());
    EXPECT_EQ(nullptr, hit->Parent);
    // After the refused move no result owns the item, so the caller has to delete it.
    delete hit;

    EXPECT_TRUE(b.DeleteItem(twin));
    EXPECT_EQ(0, b.GetChildCount());
    EXPECT_FALSE(b.DeleteItem(nullptr));
}

TEST_F(ContentsResult, ClonesShareTheDocumentAndOwnTheirItems)
{
    auto result = Loaded("transcript.xml", kGuid);
    std::unique_ptr<CContentsResult> clone(result->Clone(false, nullptr));
    ASSERT_TRUE(clone);
    EXPECT_EQ("", clone->GetGuid());
    EXPECT_TRUE(clone->IsModified());
    EXPECT_TRUE(clone->NeedsGuid());
    // The document is one shared object, while the items below are separate objects whose Parent
    // points to the clone.
    EXPECT_EQ(result->GetDocument(), clone->GetDocument());
    ASSERT_EQ(result->GetItems().size(), clone->GetItems().size());
    for (size_t i = 0; i < clone->GetItems().size(); ++i) {
        EXPECT_NE(result->GetItems()[i], clone->GetItems()[i]);
        EXPECT_EQ(clone.get(), clone->GetItems()[i]->Parent);
    }
    int32_t widths[10];
    EXPECT_FALSE(clone->GetColumnWidths(widths, 10)); // not copied: loaded on demand
}

TEST_F(ContentsResult, DescriptionsNamesAndGuids)
{
    CContentsResult bare(std::string("/tmp"));
    bare.SetDescription("only the field");
    EXPECT_EQ("only the field", bare.GetDescriptionField());

    auto result = Loaded("transcript.xml", kGuid);
    // There is no separate save call: the new text is expected in the file as soon as
    // SetDescription returns.
    result->SetDescription("New & better");
    std::ifstream in(dir / (std::string(kGuid) + ".xml"));
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, saved.find("New &amp; better"));

    CContentsResult search(std::string("/tmp"));
    search.ID = 1;
    search.SetDefaultName();
    EXPECT_EQ("Search", search.GetDisplayName());
    CKestrinReport report;
    CContentsResult first(&report, "x", Folder());
    CContentsResult second(&report, "y", Folder());
    second.SetDefaultName();
    EXPECT_EQ("Result 2", second.GetDisplayName());
    second.Detach();
    first.Detach();

    // A result neither modified nor without a GUID keeps it.
    CResultRow row;
    row.ResultItemID = 21;
    row.szGUID = kGuid;
    CContentsResult kept(row, dir.string());
    kept.EnsureGuid();
    EXPECT_EQ(kGuid, kept.GetGuid());
}

TEST_F(ContentsResult, ANewGuidTakesTheOldFilesAndSettingsAway)
{
    auto result = Loaded("transcript.xml", kGuid);
    uint8_t visible[10] = {1, 1, 1};
    int32_t order[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, widths[10] = {}, sort[2] = {1, 2}, desc[2] = {0, 0};
    ASSERT_TRUE(result->SetColumnSettings(10, visible, order, widths, sort, desc));
    std::ofstream(dir / "temp" / (std::string(kGuid) + ".htm")) << "old";
    EXPECT_TRUE(result->HasRenderedFile());
    // Adding an item marks the result as modified, and that makes EnsureGuid choose a new GUID.
    // The unmodified result in the test above keeps its own.
    auto* item = new CResultItem(nullptr, CResultItem::eSearch);
    ASSERT_TRUE(result->AddItem(item, false));
    result->EnsureGuid();
    const std::string guid = result->GetGuid();
    // 32 hexadecimal digits and four hyphens make 36 characters; the next check requires lower
    // case and no braces.
    EXPECT_EQ(36u, guid.size());
    EXPECT_EQ(std::string::npos, guid.find_first_of("ABCDEF{}"));
    EXPECT_NE(kGuid, guid);
    EXPECT_FALSE(result->NeedsGuid());
    EXPECT_FALSE(fs::exists(dir / (std::string(kGuid) + ".xml")));
    EXPECT_FALSE(fs::exists(dir / "temp" / (std::string(kGuid) + ".htm")));
    HKEY key = nullptr;
    // The open is expected to fail, so no key handle has to be closed here.
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER,
                                           (std::string(kResultSettingsKey) + "\\" + kGuid).c_str(), 0, KEY_READ,
                                           &key));
}

TEST_F(ContentsResult, RebuildOrdersTheResultSetAsTheItemsAndAnnouncesIt)
{
    auto result = Loaded("transcript.xml", kGuid);
    // Created after the load and before the rebuild, so the list holds just what the rebuild
    // announces.
    ResultEvents events;
    const uint32_t ids[] = {5, 4, 3, 17};
    result->ReorderItems(ids, 4);
    ASSERT_TRUE(result->RebuildDocument());
    IXMLDOMNodePtr set = XMLDoc::FindChildNode(result->GetDocumentElement(), "ResultSet", 0);
    std::vector<std::string> order;
    IXMLDOMNodeListPtr children = set->childNodes();
    // The child list may also hold white space as text nodes, so the loop takes the elements
    // alone.
    for (long i = 0; i < children->length(); ++i)
        if (children->item(i)->nodeType() == NODE_ELEMENT)
            order.push_back(XMLDoc::GetAttributeValue(children->item(i), "ID").GetString());
    EXPECT_EQ((std::vector<std::string>{"RI5", "RI4", "RI3", "RI17"}), order);
    EXPECT_EQ(std::vector<uint32_t>{21}, events.rebuilt);
    // The items still read their elements, which stay in the document.
    EXPECT_EQ(8u, result->GetItems()[3]->GetTranscriptId());
    EXPECT_TRUE(result->GetItems()[3]->GetElement()->parentNode());

    // A short list or an unknown id leaves the order.
    const uint32_t shortList[] = {17, 3};
    // Two ids for four items are refused as a whole rather than applied to the front of the list.
    result->ReorderItems(shortList, 2);
    const uint32_t unknown[] = {17, 3, 4, 99};
    // The count fits here, but 99 matches no item. The first item therefore stays 5, from the
    // accepted reorder at the top of the test.
    result->ReorderItems(unknown, 4);
    EXPECT_EQ(5u, result->GetItems()[0]->GetItemNumber());
}

TEST_F(ContentsResult, SortEventsReorderOnlyWhenTheSortChanged)
{
    auto result = Loaded("transcript.xml", kGuid);
    CKestrinModelEventProducer producer; // any producer sends through the hub
    struct Sender : CEventProducer {
        Sender()
        {
            // Both event classes are registered with the same number, since the test sends a sort
            // event and later a resort event.
            RegisterEvent(kResultSortClass, kResultSortNumber);
            RegisterEvent(kResultResortClass, kResultSortNumber);
        }
        std::string GetName() const override { return "Sender"; }
    } sender;

    // The second argument is the id of the result the event is meant for. The loaded result has id
    // 21, so an event for 99 must change neither its order nor its sort columns.
    CResultSortEvent other(kResultSortClass, 99, {5, 4, 3, 17});
    other.SortColumns[0] = 3;
    sender.SendEvent(other);
    EXPECT_EQ(17u, result->GetItems()[0]->GetItemNumber());
    int32_t sort[2], desc[2];
    result->GetSortColumns(sort, desc);
    EXPECT_NE(3, sort[0]); // another result's event takes over nothing

    CResultSortEvent mine(kResultSortClass, 21, {5, 4, 3, 17});
    mine.SortColumns[0] = 3;
    mine.SortColumns[1] = 1;
    mine.Descending[0] = 1;
    sender.SendEvent(mine);
    EXPECT_EQ(5u, result->GetItems()[0]->GetItemNumber());
    EXPECT_TRUE(result->WasSorted());
    result->GetSortColumns(sort, desc);
    EXPECT_EQ(3, sort[0]);
    EXPECT_EQ(1, desc[0]);

    // The same settings after a first sort: taken over, no reorder.
    CResultSortEvent again(kResultResortClass, 21, {17, 3, 4, 5});
    // These repeat the columns and directions of the event before, so SortChanged says no. The id
    // list differs on purpose: had it been applied, item 17 would be in front again instead of 5.
    again.SortColumns[0] = 3;
    again.SortColumns[1] = 1;
    again.Descending[0] = 1;
    EXPECT_FALSE(result->SortChanged(again));
    sender.SendEvent(again);
    EXPECT_EQ(5u, result->GetItems()[0]->GetItemNumber());
}

TEST_F(ContentsResult, TheLastResultDeletesTheNotifier)
{
    // The notifier lives as long as some result uses it, so the counts below hold only if no
    // result is left over from elsewhere.
    ASSERT_EQ(0, CResultNotifier::GetUserCount());
    ResultEvents events;
    {
        CContentsResult one(std::string("/tmp"));
        one.ID = 4;
        EXPECT_EQ(1, CResultNotifier::GetUserCount());
        {
            CContentsResult two(std::string("/tmp"));
            EXPECT_EQ(one.GetNotifier(), two.GetNotifier());
        }
    }
    EXPECT_EQ(0, CResultNotifier::GetUserCount());
    EXPECT_EQ(nullptr, CResultNotifier::Current());
    // The inner result goes first and still has the default id 0; the outer one follows with the
    // id 4 it was given after construction.
    EXPECT_EQ((std::vector<uint32_t>{0, 4}), events.gone);
    CContentsResult three(std::string("/tmp"));
    EXPECT_NE(nullptr, CResultNotifier::Current());
}

TEST_F(ContentsResult, GetRecordCutsTextsAndSameAsByType)
{
    CContentsResult result(std::string("/tmp"));
    result.SetDescription(std::string(300, 'x'));
    CResultRow row;
    result.GetRecord(row);
    EXPECT_EQ(255u, row.szDescription.size());

    struct Case {
        int32_t type;
        bool same;
    } cases[] = {{0, true}, {1, true}, {-1, true}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        CResultItem a(nullptr, c.type), b(nullptr, c.type);
        a.SetSearchTerm("t");
        b.SetSearchTerm("t");
        EXPECT_EQ(c.same, a.IsSameAs(b)) << c.type;
        b.AddTranscriptHit(1);
        // The second item gets a hit of both kinds, so the two differ whichever kind of hit the
        // comparison looks at for the given type.
        b.AddDocumentHit(1, nullptr);
        EXPECT_FALSE(a.IsSameAs(b)) << c.type;
    }
    // The search term counts for searches, not for annotations.
    CResultItem s1(nullptr, 0), s2(nullptr, 0), a1(nullptr, 1), a2(nullptr, 1);
    s1.SetSearchTerm("a");
    s2.SetSearchTerm("b");
    a1.SetSearchTerm("a");
    a2.SetSearchTerm("b");
    EXPECT_FALSE(s1.IsSameAs(s2));
    EXPECT_TRUE(a1.IsSameAs(a2));
}

TEST_F(ContentsResult, ColumnSettingsDefaultsRoundTripAndDeletion)
{
    CContentsResult search(std::string("/tmp"));
    search.ID = 1;
    search.SetGuid("g-search");
    uint8_t visible[10];
    // False does not mean that the buffer is unfilled: the first getter loads the settings and
    // answers false, and later getters answer true from what was loaded.
    EXPECT_FALSE(search.GetColumnVisibility(visible, 10)); // loaded: the defaults
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 1, 1, 0, 0, 0, 0, 0, 0}), std::vector<uint8_t>(visible, visible + 10));
    int32_t order[10];
    EXPECT_TRUE(search.GetColumnOrder(order, 10));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), std::vector<int32_t>(order, order + 10));
    int32_t sort[2], desc[2];
    EXPECT_TRUE(search.GetSortColumns(sort, desc));
    EXPECT_EQ(1, sort[0]);
    EXPECT_EQ(2, sort[1]);
    int32_t widths[10];
    EXPECT_TRUE(search.GetColumnWidths(widths, 10));
    EXPECT_EQ(100, widths[4]);
    EXPECT_EQ(0, widths[5]);

    // Annotation defaults; a first width of -1 reloads on every call.
    CContentsResult notes(std::string("/tmp"));
    notes.ID = 30;
    notes.SetGuid("g-notes");
    // The item has to be added before the first getter runs, since the defaults are chosen at
    // loading and an annotation gets another column order and sort than a search.
    notes.AddItem(new CResultItem(nullptr, CResultItem::eAnnotation), false);
    EXPECT_FALSE(notes.GetColumnOrder(order, 10));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 7, 6, 4, 5, 8, 3, 9}), std::vector<int32_t>(order, order + 10));
    EXPECT_FALSE(notes.GetColumnWidths(widths, 10));
    EXPECT_FALSE(notes.GetColumnWidths(widths, 10));
    EXPECT_TRUE(notes.GetSortColumns(sort, desc));
    EXPECT_EQ(4, sort[0]);

    // Only columns 8 and 9 visible: mask 0x300, through the store and back.
    uint8_t only[10] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    int32_t newOrder[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, newWidths[10] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    int32_t newSort[2] = {8, 9}, newDesc[2] = {1, 0};
    ASSERT_TRUE(notes.SetColumnSettings(10, only, newOrder, newWidths, newSort, newDesc));
    // A second object with the same GUID shows that the values come from the store and not from
    // the memory of the first.
    CContentsResult reread(std::string("/tmp"));
    reread.SetGuid("g-notes");
    EXPECT_FALSE(reread.GetColumnVisibility(visible, 10));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}), std::vector<uint8_t>(visible, visible + 10));
    reread.GetColumnOrder(order, 10);
    EXPECT_EQ(9, order[0]);
    EXPECT_EQ(0, order[9]);
    reread.GetColumnWidths(widths, 3);
    EXPECT_EQ(7, widths[2]);
    // The stored width of column 3 is 8. Three widths were asked for, so the entry behind them
    // must not receive it.
    EXPECT_EQ(0, widths[3]);
    reread.GetSortColumns(sort, desc);
    EXPECT_EQ(9, sort[1]);
    EXPECT_EQ(1, desc[0]);

    EXPECT_TRUE(notes.DeleteColumnSettings());
    // A new object is needed because one that has already loaded its settings goes on answering
    // from them.
    CContentsResult gone(std::string("/tmp"));
    gone.SetGuid("g-notes");
    EXPECT_FALSE(gone.GetColumnVisibility(visible, 10));
    // The last call that filled this buffer left 0 in column 0, and the search defaults hide that
    // column too, so a 1 can only come from the defaults loaded here.
    EXPECT_EQ(1, visible[0]); // the defaults of a result without items: 0xFF
    // Deleting what was never saved still succeeds.
    EXPECT_TRUE(search.DeleteColumnSettings());
}
