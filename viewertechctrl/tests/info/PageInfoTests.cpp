// PageML into pages: the page list's ranges and lookups, the page information's records, merged
// ranges, in-text test and page of a position, also through a position map.
#include "viewertechctrl/tests/support/TextLayerTestSupport.h"

#include "viewertechctrl/info/CViewerTechPageInfo.h"
#include "viewertechctrl/info/CViewerTechPageList.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

#include <tuple>

using namespace vttest;

namespace {

using Blocks = std::vector<std::pair<std::string, std::string>>;

std::string Page(const std::string& ordinal, const std::string& name, const Blocks& blocks)
{
    std::string out = "<page ordinal=\"" + ordinal + "\" name=\"" + name + "\"><body>";
    for (const auto& [s, e] : blocks)
        out += "<block startoffset=\"" + s + "\" endoffset=\"" + e + "\"/>";
    return out + "</body></page>";
}

std::string PageML(const std::string& pages) { return "<?xml version=\"1.0\"?><pageml><document>" + pages + "</document></pageml>"; }

using Record = std::tuple<int, int, uint32_t, uint32_t>;

std::vector<Record> Records(const CViewerTechPageInfo& info)
{
    std::vector<Record> out;
    for (const SPageRecord& r : info.GetPageRecords())
        out.emplace_back(r.pageNumber, r.pageLabel, r.start, r.end);
    return out;
}

// Maps every old position by a fixed offset.
class CShiftMap : public IVTPositionMap {
public:
    explicit CShiftMap(int32_t shift) : m_shift(shift) {}
    void MapOldToNew(uint32_t position, bool& found, uint32_t& mapped) override
    {
        found = true;
        mapped = position + static_cast<uint32_t>(m_shift);
    }
    void MapNewToOld(uint32_t position, bool& found, uint32_t& mapped) override
    {
        found = true;
        mapped = position - static_cast<uint32_t>(m_shift);
    }

private:
    int32_t m_shift;
};

class PageInfo : public TextLayerTest {
protected:
    bool Open(const std::string& pages, bool deleteAfterLoad = false)
    {
        m_info.Close();
        m_file = Write("p.xml", PageML(pages));
        return m_info.Open(m_file.string(), deleteAfterLoad);
    }
    CViewerTechPageInfo m_info;
    fs::path m_file;
};

TEST_F(PageInfo, RecordsFromBodies)
{
    struct Case {
        const char* name;
        std::string pages;
        std::vector<Record> records;
    } cases[] = {
        {"two blocks make one range", Page("1", "1", {{"0", "1499"}, {"1500", "2980"}}), {{1, 1, 0, 2980}}},
        {"joined blocks", Page("2", "2", {{"100", "180"}, {"181", "260"}}), {{2, 2, 100, 260}}},
        {"a block of two positions does not count", Page("1", "1", {{"5", "6"}}), {}},
        {"a block of three does", Page("1", "1", {{"5", "7"}}), {{1, 1, 5, 7}}},
        {"endoffset 0 wraps and lowers the start only", Page("1", "1", {{"50", "90"}, {"3", "0"}}), {{1, 1, 3, 90}}},
        {"an empty body", "<page ordinal=\"1\" name=\"1\"><body/></page>", {}},
        {"a label that is no number", Page("3", "iii", {{"0", "10"}}), {{3, 0, 0, 10}}},
        {"an ordinal cut to 16 bits", Page("70000", "1", {{"0", "10"}}), {{4464, 1, 0, 10}}},
        {"pages inside wrappers", "<x><y>" + Page("1", "1", {{"0", "10"}}) + "</y></x>", {{1, 1, 0, 10}}},
        {"blocks without both offsets are passed over",
         "<page ordinal=\"1\" name=\"1\"><body><b startoffset=\"0\"/><b startoffset=\"4\" endoffset=\"9\"/></body></page>",
         {{1, 1, 4, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(c.pages));
        EXPECT_EQ(c.records, Records(m_info));
        EXPECT_EQ(static_cast<int>(c.records.size()), m_info.GetNumPages());
    }
}

TEST_F(PageInfo, RangesInTextAndPages)
{
    ASSERT_TRUE(Open(Page("1", "1", {{"0", "99"}}) + Page("2", "2", {{"50", "150"}})));
    CViewerTechPageInfo twoOverlapping;
    ASSERT_TRUE(twoOverlapping.Open(m_file.string(), false));
    ASSERT_TRUE(Open(Page("1", "1", {{"0", "120"}}) + Page("2", "2", {{"30", "150"}})));
    EXPECT_TRUE(twoOverlapping == m_info); // one merged range (0, 150) both
    EXPECT_EQ(2, twoOverlapping.GetNumPages());

    ASSERT_TRUE(Open(Page("1", "1", {{"0", "99"}}) + Page("2", "2", {{"0", "99"}})));
    CViewerTechPageInfo single;
    ASSERT_TRUE(single.Open(Write("s.xml", PageML(Page("1", "1", {{"0", "99"}}) + Page("2", "2", {{"0", "50"}}))).string(), false));
    EXPECT_TRUE(single == m_info); // the same range dropped, an overlapping one merged: one range both

    ASSERT_TRUE(Open(Page("1", "1", {{"0", "99"}}) + Page("2", "2", {{"200", "299"}}) + Page("3", "3", {{"400", "499"}})));
    EXPECT_FALSE(m_info.IsPositionInText(150, false));
    EXPECT_FALSE(m_info.IsPositionInText(99, false));
    EXPECT_TRUE(m_info.IsPositionInText(99, true));
    EXPECT_TRUE(m_info.IsPositionInText(0, false));
    EXPECT_TRUE(m_info.IsPositionInText(600, false));
    EXPECT_TRUE(m_info.IsPositionInText(250, false));
    EXPECT_FALSE(m_info.IsPositionInText(350, true));
    EXPECT_EQ(2, m_info.GetPage(299));
    EXPECT_EQ(3, m_info.GetMaxPage());
    EXPECT_EQ(0u, m_info.GetFirstTextPosition());
    EXPECT_EQ(499u, m_info.GetLastTextPosition());

    // A position in no body: the page of the last record starting before it, logged.
    EXPECT_EQ(1, m_info.GetPage(150));
    EXPECT_EQ(3, m_info.GetPage(900));
    EXPECT_EQ(1, Logged("CViewerTechPageInfo::GetPage did not find page num for position 150. Returning interpolated page 1.",
                        CXLOG_ERROR));
    ASSERT_TRUE(Open(Page("4", "4", {{"10", "20"}})));
    EXPECT_EQ(4, m_info.GetPage(2)); // before every record: the first one's
    m_info.Close();
    EXPECT_EQ(0xFFFF, m_info.GetPage(2));
    EXPECT_EQ(0, m_info.GetMaxPage());
    EXPECT_FALSE(m_info.IsPositionInText(2, true));
}

TEST_F(PageInfo, RecordLookupDeletionAndFailures)
{
    ASSERT_TRUE(Open(Page("1", "1", {{"0", "10"}}), true));
    EXPECT_FALSE(fs::exists(m_file)); // deleted after the load
    EXPECT_EQ(10u, m_info.GetPageRecord(1).end);
    EXPECT_EQ("Unable to locate page number 7 in " + m_file.string() + ".",
              ThrownText([&] { m_info.GetPageRecord(7); }));
    ASSERT_TRUE(Open(Page("1", "1", {{"0", "10"}}), false));
    EXPECT_TRUE(fs::exists(m_file));

    // Indentation between a body's blocks is no page information: the read fails cleanly.
    const std::string indented = "<page ordinal=\"1\" name=\"1\"><body>\n  <b startoffset=\"0\" endoffset=\"9\"/>\n</body></page>";
    EXPECT_FALSE(Open(indented, true));
    EXPECT_FALSE(m_info.IsOpen());
    EXPECT_EQ(0, m_info.GetNumPages());
    EXPECT_FALSE(fs::exists(m_file));
    EXPECT_FALSE(m_info.Open((m_dir / "none.xml").string(), false));
    EXPECT_FALSE(Open("<page"));
    // A range beyond the bound of the file's size is refused.
    EXPECT_FALSE(Open(Page("1", "1", {{"0", "4000000000"}})));
    EXPECT_EQ(1, Logged("A page range lies beyond the bound"));
}

TEST_F(PageInfo, TranslatesThroughAPositionMap)
{
    ASSERT_TRUE(Open(Page("1", "1", {{"0", "99"}}) + Page("2", "2", {{"100", "199"}}) + Page("3", "3", {{"300", "399"}})));
    EXPECT_EQ(1, m_info.GetPage(50));
    m_info.SetPositionMap(std::make_shared<CShiftMap>(100));
    EXPECT_EQ(2, m_info.GetPage(50));
    EXPECT_FALSE(m_info.IsPositionInText(150, false)); // 250 lies between the bodies
    EXPECT_TRUE(m_info.IsPositionInText(210, false));
}

class PageList : public TextLayerTest {
protected:
    void SetUp() override
    {
        TextLayerTest::SetUp();
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
    }
    void TearDown() override
    {
        SetViewerTechFolder("");
        TextLayerTest::TearDown();
    }
};

TEST_F(PageList, RangesLookupsAndTheBindingReference)
{
    const fs::path file = Write("l.xml", PageML(Page("1", "1", {{"0", "99"}, {"100", "250"}}) + Page("2", "2", {{"0", "119"}, {"120", "200"}}) +
                                                Page("3", "iii", {{"120", "200"}, {"0", "300"}}) +
                                                Page("4", "4", {{"50", "60"}, {"30", "40"}}) + Page("5", "5", {{"0", "9"}})));
    const int before = ViewerTechRefCount();
    {
        CViewerTechPageList list;
        EXPECT_EQ(before + 1, ViewerTechRefCount());
        list.Load(file.string());
        ASSERT_EQ(5u, list.GetCount());
        EXPECT_EQ(1, list.FindPage(250).ordinal);
        EXPECT_EQ(-1, list.FindPage(400).ordinal);
        EXPECT_EQ(3, list.FindPage(251).ordinal);
        EXPECT_EQ(120, list.GetFirstPosition(2));
        EXPECT_EQ(1, list.GetFirstPosition(3));
        EXPECT_EQ(30, list.GetFirstPosition(4));
        EXPECT_EQ(1, list.GetFirstPosition(5));
        EXPECT_EQ(-1, list.GetFirstPosition(9));
        EXPECT_EQ(300, list.GetLastPosition(3));
        EXPECT_EQ(-1, list.GetLastPosition(9));
        EXPECT_EQ(0, list.GetRecord(2).nameNumber);

        CViewerTechPageList::iterator it;
        ASSERT_TRUE(list.GetFirstRange(1, it));
        bool last = false;
        EXPECT_EQ(1, list.GetNextRangeStart(1, it, last)); // a start of 0 reads 1
        EXPECT_FALSE(last);
        EXPECT_EQ(100, list.GetNextRangeStart(1, it, last));
        EXPECT_TRUE(last);
        EXPECT_FALSE(list.GetFirstRange(9, it));

        {
            // A copy holds a reference of its own, so its end shuts nothing down under the list.
            CViewerTechPageList copy(list);
            EXPECT_EQ(5u, copy.GetCount());
            EXPECT_EQ(before + 2, ViewerTechRefCount());
        }
        EXPECT_EQ(before + 1, ViewerTechRefCount());
        list.Load(file.string());
        EXPECT_EQ(10u, list.GetCount());

        CViewerTechPageInfo info;
        ASSERT_TRUE(info.OpenFromPageList(list));
        EXPECT_EQ(std::make_tuple(1, 1, 100u, 250u), Records(info)[0]); // the leading 0 is replaced
        EXPECT_EQ(std::make_tuple(2, 2, 120u, 200u), Records(info)[1]);
        EXPECT_EQ(std::make_tuple(5, 5, 1u, 9u), Records(info)[4]); // (0, 9) alone gives (1, 9)
        EXPECT_EQ(file.string(), info.GetPath());
    }
    EXPECT_EQ(before, ViewerTechRefCount());
}

TEST_F(PageList, MissingAttributesAndUnreadableFiles)
{
    CViewerTechPageList list;
    list.Load((m_dir / "none.xml").string());
    EXPECT_EQ(0u, list.GetCount());
    const fs::path file = Write("m.xml", PageML(Page("1", "1", {{"0", "9"}}) + "<page ordinal=\"2\"><body/></page>"));
    EXPECT_THROW(list.Load(file.string()), CXmlDomError);
    EXPECT_EQ(1u, list.GetCount()); // the records before the error stay
    CViewerTechPageList other;
    const fs::path blocks = Write("b.xml", PageML("<page ordinal=\"1\" name=\"1\"><body>\n<b startoffset=\"0\" endoffset=\"9\"/></body></page>"));
    try {
        other.Load(blocks.string());
        ADD_FAILURE();
    } catch (const CXmlDomError& e) {
        EXPECT_EQ(E_POINTER, e.Error());
    }
    const fs::path empty = Write("e.xml", PageML("<page ordinal=\"1\" name=\"1\"/>"));
    CViewerTechPageList third;
    third.Load(empty.string());
    CViewerTechPageInfo info;
    info.OpenFromPageList(third);
    EXPECT_EQ(0, info.GetNumPages()); // an empty first array gives no record
}

} // namespace
