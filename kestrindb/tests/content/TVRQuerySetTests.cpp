// The content query sets' mechanism without a server: which values and kinds a restriction
// takes and the WHERE each gives, the select list of a join tree, the order, which columns a
// save writes, and the data type conversions.
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "kestrindb/tests/support/ProbeDocument.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kestrintest;

namespace {

// Sql answers the statement a query set builds for one value, kind and field. Refusal expects the
// constructor to throw and answers the exception's text. Between them they test restrictions
// without running any statement.
struct ContentQuerySet : ::testing::Test {
    std::string Sql(const std::any& value, int kind, int field = 2)
    {
        CProbeDocumentSet set(&db, value, field, std::make_shared<CProbeDocumentAdapter>(), kProbeDocOnlyArgs, kind);
        std::string sql = set.GetSQLQuery().str();
        // Bound values follow the statement, each after a "|".
        for (const _variant_t& bound : set.GetSQLParameters())
            sql += "|" + bound.ToString();
        return sql;
    }
    std::string Refusal(const std::any& value, int kind, int field = 2, const SQueryArgs& args = kProbeDocOnlyArgs)
    {
        try {
            CProbeDocumentSet set(&db, value, field, std::make_shared<CProbeDocumentAdapter>(), args, kind);
        } catch (const CCXException& e) {
            // Kind and source file are checked here once, so every refusal that a test provokes
            // through this helper is held to them.
            EXPECT_EQ(1, e.Kind());
            EXPECT_EQ("TVRQuerySet", e.SourceFile());
            return e.Text();
        }
        // An empty answer means that the set was built. The tests compare with a real message, so
        // a value accepted by mistake fails there.
        return "";
    }
    // The order of declaration matters: the home needs the folder's path when it is built. The
    // database is declared last and so is destroyed first.
    TestFolder folder;
    CHome home{folder.Path()};
    CKestrinDB db;
};

} // namespace

TEST_F(ContentQuerySet, ValueTypesTakeTheirKindsAndGiveTheirWhere)
{
    using V = std::vector<unsigned long>;
    // Kind -1 leaves the comparison to the value: = for a number or a text, IN for a list, the
    // bare column for a bool. Not every kind fits every type: 11 gives LIKE for a text and is
    // refused for a number, and 2 is refused for the list, the text and the bool tried here.
    struct SCase {
        std::any value;
        int kind;
        int field;
        const char* where; // null: refused
    } cases[] = {
        {1, -1, 0, "DC.DocumentId = ?"},
        {7L, 3, 0, "DC.DocumentId <> ?"},
        {7UL, 4, 0, "DC.DocumentId > ?"},
        {7, 5, 0, "DC.DocumentId < ?"},
        {7, 6, 0, "DC.DocumentId >= ?"},
        {7, 7, 0, "DC.DocumentId <= ?"},
        {4, 16, 0, "(DC.DocumentId & ? ) = ?"},
        {7, 11, 0, nullptr},
        {7, 20, 0, nullptr},
        {V{3, 5}, -1, 0, "DC.DocumentId IN ( 3,5 )"},
        {V{3, 5}, 21, 0, "DC.DocumentId NOT IN ( 3,5 )"},
        {V{3}, 2, 0, nullptr},
        {CString("O'Brien"), -1, 2, "DC.Name = ?"},
        {CString("Smi%"), 11, 2, "DC.Name LIKE ?"},
        {CString("x"), 0, 2, "DC.Name = ?"},
        {CString(""), -1, 2, nullptr},
        {CString("x"), 2, 2, nullptr},
        {true, -1, 12, "DC.IsImage"},
        {false, 1, 12, "DC.IsImage"},
        {true, 2, 12, nullptr},
    };
    for (const SCase& c : cases) {
        if (!c.where) {
            EXPECT_EQ("Invalid Parameter at ctor time", Refusal(c.value, c.kind, c.field)) << c.kind;
            continue;
        }
        const std::string sql = Sql(c.value, c.kind, c.field);
        // The WHERE is searched for inside the statement, because the select list and the joins
        // come before it.
        EXPECT_NE(std::string::npos, sql.find(c.where)) << sql;
        // The bound values stand at the end, so the last "|" starts the final one. O'Brien arrives
        // there with a single quote mark, since a bound text is not written into the statement.
        if (c.value.type() == typeid(CString)) {
            EXPECT_EQ("|" + std::any_cast<CString>(c.value).str(), sql.substr(sql.rfind('|'))) << sql;
        }
        // A single number is bound too (the IN lists stay written out).
        std::string number;
        if (c.value.type() == typeid(int))
            number = std::to_string(std::any_cast<int>(c.value));
        else if (c.value.type() == typeid(long))
            number = std::to_string(std::any_cast<long>(c.value));
        else if (c.value.type() == typeid(unsigned long))
            number = std::to_string(std::any_cast<unsigned long>(c.value));
        // Lists, texts and bools leave the number empty and skip this check. For kind 16, which
        // has two question marks, it looks at the last bound value, 4.
        if (!number.empty()) {
            EXPECT_EQ("|" + number, sql.substr(sql.rfind('|'))) << sql;
        }
    }
    // The two bool rows above look for the same text, "DC.IsImage", so just this comparison shows
    // that true and false give different statements.
    EXPECT_NE(Sql(true, -1, 12), Sql(false, -1, 12));

    // Other value types, an empty value, a missing or bad restriction field.
    EXPECT_EQ("Unsupported type for conversion", Refusal(2.5, -1));
    EXPECT_EQ("Unsupported type for conversion", Refusal(std::any(), -1));
    // An unsigned int is refused although int, long and unsigned long are taken: std::any keeps
    // the exact type and converts nothing, so a caller must pass one of those.
    EXPECT_EQ("Unsupported type for conversion", Refusal(7u, -1));
    // Here the value is good and the field is not: -1 names no column, and 18 lies beyond the
    // table's last one.
    EXPECT_EQ("Invalid Parameter at ctor time", Refusal(7, -1, -1));
    EXPECT_EQ("Invalid Parameter at ctor time", Refusal(7, -1, 18));
}

TEST_F(ContentQuerySet, ArgumentsAreCheckedAgainstTheSchema)
{
    // Tries the constructor that takes no restriction value. The answer is "built" or the
    // exception's text, so each check below fits on one line.
    auto make = [this](const SQueryArgs& args, bool adapter = true) -> std::string {
        try {
            CProbeDocumentSet set(&db, args, adapter ? std::make_shared<CProbeDocumentAdapter>() : nullptr);
        } catch (const CCXException& e) {
            return e.Text();
        }
        return "built";
    };
    const int beyond[] = {0, 18};
    const int old[] = {0, 9}; // Transcript.Comment is kept for its id only
    const int fine[] = {0, 2};
    // This call is the one that works. Each refusal after it changes one thing: a column out of
    // range, a retired column, an unknown table, no field list, or no adapter.
    EXPECT_EQ("built", make({KS::DOCUMENT, fine, 2, 0, nullptr, 0}));
    EXPECT_EQ("Invalid Parameter at ctor time", make({KS::DOCUMENT, beyond, 2, 0, nullptr, 0}));
    EXPECT_EQ("Invalid Parameter at ctor time", make({KS::TRANSCRIPT, old, 2, 0, nullptr, 0}));
    EXPECT_EQ("Invalid Parameter at ctor time", make({68, fine, 2, 0, nullptr, 0}));
    EXPECT_EQ("Invalid Parameter at ctor time", make({KS::DOCUMENT, nullptr, 0, 0, nullptr, 0}));
    EXPECT_EQ("Invalid Parameter at ctor time", make({KS::DOCUMENT, fine, 2, 0, nullptr, 0}, false));
    // Without a database the fields are not looked up.
    CProbeDocumentSet loose(nullptr, SQueryArgs{KS::DOCUMENT, beyond, 2, 0, nullptr, 0},
                            std::make_shared<CProbeDocumentAdapter>());
    // Column 18 was refused above but passes here, and the set still answers its data type.
    EXPECT_EQ(12, loose.GetDataType());
}

TEST_F(ContentQuerySet, JoinTreeSelectsDepthFirstAndDistinctSortsByTheFirstField)
{
    CProbeDocumentSet set(&db, kProbeDocArgs, std::make_shared<CProbeDocumentAdapter>());
    using P = std::pair<int, int>;
    // Each pair is a table id and a column. All of table 7's columns come first, then those of the
    // joined tables 37 and 38, with columns in the order the arguments list them and not by
    // number.
    EXPECT_EQ((std::vector<P>{{7, 0}, {7, 2}, {7, 3}, {7, 8}, {7, 12}, {7, 1}, {7, 11}, {7, 16}, {37, 0}, {38, 3}}), set.GetSelectList());
    const std::string sql = set.GetSQLQuery().str();
    EXPECT_NE(std::string::npos, sql.find("JOIN TVRItem")) << sql;
    EXPECT_NE(std::string::npos, sql.find("LEFT OUTER JOIN TVRItemNote")) << sql;
    EXPECT_NE(std::string::npos, sql.find("IT.ItemType = ?")) << sql;
    EXPECT_NE(std::string::npos, sql.find("ORDER BY DC.DocumentId")) << sql;

    // The name stands before the id, so the order follows the name. In standard SQL a SELECT
    // DISTINCT can be ordered just by columns it selects, and the first field is sure to be one of
    // them.
    const int names[] = {2, 0};
    const SQueryArgs distinct{KS::DOCUMENT, names, 2, SQueryArgs::eDistinct, nullptr, 0};
    CProbeDocumentSet byName(&db, distinct, std::make_shared<CProbeDocumentAdapter>());
    const std::string d = byName.GetSQLQuery().str();
    EXPECT_NE(std::string::npos, d.find("SELECT DISTINCT")) << d;
    EXPECT_NE(std::string::npos, d.find("ORDER BY DC.Name")) << d;
}

TEST_F(ContentQuerySet, SavesWriteChangedColumnsOnUpdateAndSetOrRequiredOnesOnInsert)
{
    auto adapter = std::make_shared<CProbeDocumentAdapter>();
    CProbeDocument& d = *adapter->m_pDoc;
    d.SetField(1, d.m_strName, CString("Exhibit 1"));
    // The same text given again must then leave the mark off, which shows that SetField compares
    // before it marks.
    d.ClearChanged();
    d.SetField(1, d.m_strName, CString("Exhibit 1"));
    EXPECT_FALSE(d.IsFieldChanged(1));
    d.SetField(1, d.m_strName, CString("EXHIBIT 1")); // a change of case is a change
    EXPECT_TRUE(d.IsFieldChanged(1));
    d.ClearChanged();
    // Record index 2 belongs to column 3, as the index lookup further down shows. That is why
    // column 3 is the one written on an update and column 2, whose mark was cleared, is not.
    d.SetField(2, d.m_strType, CString("Letter"));
    // Updating: changed columns only, never the key.
    d.MarkField(0);
    EXPECT_FALSE(adapter->ShouldWriteField(KS::DOCUMENT, 0));
    EXPECT_FALSE(adapter->ShouldWriteField(KS::DOCUMENT, 2));
    EXPECT_TRUE(adapter->ShouldWriteField(KS::DOCUMENT, 3));
    EXPECT_FALSE(adapter->ShouldWriteField(KS::DOCUMENT, 12));
    // Column 99 does not exist. It is refused like the others, but it also logs the single warning
    // counted below; a known column that is just not written logs nothing.
    EXPECT_FALSE(adapter->ShouldWriteField(KS::DOCUMENT, 99));
    // Inserting: no identity; set columns, and those that may not stay null.
    adapter->SetInserting(true);
    EXPECT_FALSE(adapter->ShouldWriteField(KS::DOCUMENT, 0));
    EXPECT_TRUE(adapter->ShouldWriteField(KS::DOCUMENT, 2));
    EXPECT_TRUE(adapter->ShouldWriteField(KS::DOCUMENT, 3));
    EXPECT_FALSE(adapter->ShouldWriteField(KS::DOCUMENT, 8)); // a nullable date never set
    // Nothing has touched this field, and on an update it was left out. On an insert it is written
    // all the same, because the column may not stay null.
    EXPECT_TRUE(adapter->ShouldWriteField(KS::DOCUMENT, 12)); // a bit column
    EXPECT_EQ(1, CountLines(*home.sink, "Unable to translate field. This field does not exist in the Table", CXLOG_WARN));

    // Field indexes, and the cut of a text at its column size counted in characters.
    int index = 99;
    EXPECT_TRUE(adapter->RouteAction(KS::DOCUMENT, 3, CBaseDBAdapter::eGetFieldIndex, nullptr, &index));
    EXPECT_EQ(2, index);
    // An action that is not an index lookup sets the index to -1, so the 2 from the call before
    // does not linger.
    EXPECT_TRUE(adapter->RouteAction(KS::DOCUMENT, 3, CBaseDBAdapter::eWriteFromRecord, nullptr, &index));
    EXPECT_EQ(-1, index);
    // The text is 300 characters in 600 bytes. Cut at 255 characters it keeps 510 bytes, whereas a
    // cut counted in bytes would leave 255 and split the last letter.
    std::string longName;
    for (int i = 0; i < 300; ++i)
        longName += "\xC3\xA9"; // é, two bytes
    d.m_strName = CString(longName);
    _variant_t v;
    EXPECT_TRUE(adapter->PrepareValue(KS::DOCUMENT, 2, true, &v));
    EXPECT_EQ(510u, d.m_strName.str().size());

    // Dates within half a second are the same to the setter.
    d.SetField(3, d.m_dtDate, COleDateTime(2020, 1, 2, 3, 4, 5));
    d.ClearChanged();
    // This date is 0.4 seconds later and counts as equal; the next one is a full second later and
    // counts as a change.
    d.SetField(3, d.m_dtDate, COleDateTime(COleDateTime(2020, 1, 2, 3, 4, 5).GetDate() + 0.4 / 86400));
    EXPECT_FALSE(d.IsFieldChanged(3));
    d.SetField(3, d.m_dtDate, COleDateTime(2020, 1, 2, 3, 4, 6));
    EXPECT_TRUE(d.IsFieldChanged(3));
    // Indexes 32 and 40 answer false, the second even after MarkAllChanged, so an index without a
    // bit cannot pass for a change.
    EXPECT_FALSE(d.IsFieldChanged(32));
    d.MarkAllChanged();
    EXPECT_FALSE(d.IsFieldChanged(40));

    // A NULL date and day 0 both read as a null date, written back as NULL.
    for (const _variant_t& stored : {_variant_t::Null(), _variant_t::Date(0.0)}) {
        // The adapter takes a pointer to a value it may change, so it gets a copy of the constant
        // in the list.
        _variant_t in = stored, out;
        EXPECT_TRUE(adapter->SetRecordValue(KS::DOCUMENT, 8, &in));
        EXPECT_EQ(COleDateTime::null, d.m_dtDate.GetStatus());
        EXPECT_TRUE(adapter->GetRecordValue(KS::DOCUMENT, 8, &out));
        EXPECT_TRUE(out.IsNull());
    }
    // Day 43831 is 1 January 2020, counted from 30 December 1899, and the .5 is half a day, hence
    // noon.
    _variant_t day(_variant_t::Date(43831.5)), out;
    EXPECT_TRUE(adapter->SetRecordValue(KS::DOCUMENT, 8, &day));
    EXPECT_EQ("2020-01-01 12:00:00", d.m_dtDate.Format("%Y-%m-%d %H:%M:%S"));
}

TEST_F(ContentQuerySet, DataTypeConversions)
{
    using namespace ESmartKestrinDataTypes;
    using DT = CKestrinDataTypes::DataType;
    // Type 55 answers for a table that has no type. The rows for 11, 57 and -1 get it, and they
    // account for the three errors logged.
    struct SCase {
        int table, type;
    } fromTable[] = {{0, 0}, {2, 16}, {11, 55}, {12, 51}, {19, 24}, {37, 35}, {58, 53}, {57, 55}, {-1, 55}};
    for (const SCase& c : fromTable)
        EXPECT_EQ(c.type, FromTableId(c.table)) << c.table;
    EXPECT_EQ(3, CountLines(*home.sink, "Table ID cannot be converted to kestrin data type: ", CXLOG_ERROR));
    // The way back is not a mirror of the table above: tables 12 and 58 give types 51 and 53, but
    // those types answer -1 and log an error, as does 55.
    struct {
        int type, table;
    } toTable[] = {{16, 2}, {0, 0}, {39, 35}, {48, 56}, {51, -1}, {53, -1}, {55, -1}};
    for (const auto& c : toTable)
        EXPECT_EQ(c.table, ToTableId(static_cast<DT>(c.type))) << c.type;
    EXPECT_EQ(3, CountLines(*home.sink, "Kestrin data type cannot be converted to table ID: ", CXLOG_ERROR));

    // Values past either end, 18 and -1, give 55 rather than fail.
    EXPECT_EQ(55, FromTVRContentType(static_cast<ETVRContentType>(18)));
    EXPECT_EQ(55, FromTVRContentType(static_cast<ETVRContentType>(-1)));
    EXPECT_EQ(16, FromTVRContentType(static_cast<ETVRContentType>(10)));
    // Type 43 converts to content type 18, which the opposite function has just refused, so this
    // pair does not survive a round trip.
    EXPECT_EQ(18, ToTVRContentType(static_cast<DT>(43)));
    EXPECT_EQ(-1, ToTVRContentType(static_cast<DT>(3)));
    EXPECT_EQ(1, CountLines(*home.sink, "Kestrin data type cannot be converted to TVR content type: Data Group", CXLOG_ERROR));
    EXPECT_EQ(1, CountLines(*home.sink, "TVR Content type cannot be converted to Kestrin data type: 18", CXLOG_ERROR));

    EXPECT_STREQ("Doc-Level Note", ToString(static_cast<DT>(36)));
    // A type without a text still gets a usable one, "data", and the gap is logged with its
    // number.
    EXPECT_STREQ("data", ToString(static_cast<DT>(24)));
    EXPECT_EQ(1, CountLines(*home.sink, "ESmartKestrinDataTypes::ToString does not support value 24", CXLOG_ERROR));

    // Folder names are matched with their letter case: "exhibits" finds nothing and gives 55.
    EXPECT_EQ(12, FromFolderName("Exhibits"));
    EXPECT_EQ(55, FromFolderName("exhibits"));
    EXPECT_EQ(19, FromFolderName("Pleadings"));

    // Several kinds can share a type: 5 and 28 both give 12, and 1 and 32 both give 0. Kind 0 is
    // known and gives 55, while 33 is past the range, gives -1 and is the one that logs.
    struct {
        int kind, type;
    } kinds[] = {{0, 55}, {5, 12}, {28, 12}, {3, 20}, {29, 19}, {8, 16}, {24, 22}, {31, 21}, {12, 36}, {1, 0}, {32, 0}, {33, -1}};
    for (const auto& c : kinds)
        EXPECT_EQ(c.type, ToKestrinDataType(static_cast<EDocType>(c.kind))) << c.kind;
    EXPECT_EQ(1, CountLines(*home.sink, "eDocType(33) to KestrinDataType is not supported.", CXLOG_ERROR));
}
