// Custom property values, their checks on import and their XML forms, without a database.
#include "fileutil/text/CCustPropSettings.h"
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/services/CustPropDefInfo.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace T = CustPropTypes;

struct CustProp : ::testing::Test {
    int Logged(const std::string& text, int level = -1) const { return kestrintest::CountLines(*home.sink, text, level); }
    TestFolder folder;
    kestrintest::CHome home{folder.Path() + "/home"};
};

COleDateTime Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    COleDateTime date;
    date.SetDateTime(y, m, d, h, mi, s);
    return date;
}

CCustPropItem Item(CCustPropType type, const char* text, uint32_t itemId = 1)
{
    CCustPropItem item(itemId, 1, type);
    item.FromString(text);
    return item;
}

std::shared_ptr<CustPropDefInfo> Definition(uint32_t id, CCustPropType type, const char* title, const char* guid)
{
    auto def = std::make_shared<CustPropDefInfo>();
    def->SetCustPropId(id);
    def->SetType(type);
    def->SetPropTypeId(static_cast<uint32_t>(type));
    def->SetTitle(title);
    def->SetGUID(guid);
    return def;
}

std::string Golden()
{
    std::ifstream in(std::filesystem::path(TAVREL_SOURCE_ROOT) / "kestrindb/tests/data/CustPropDefinitions.xml",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The collection of the golden file.
void GoldenCollection(CustPropDefInfos& defs)
{
    auto text = Definition(7, T::eText, "Tom & \"Jerry\"  <x> 'y'", "{G-7}");
    auto items = std::make_shared<CCustPropItems>();
    items->Add(std::make_shared<CCustPropItem>(Item(T::eText, "a\tb\r\nc d")));
    text->SetItems(items);
    defs.push_back(text);

    auto list = Definition(1234, T::eFixedList, "List", "g2");
    list->AddEntry(3, "Beta");
    list->AddEntry(4, "alpha");
    list->AddEntry(5, "BETA");
    auto values = std::make_shared<CCustPropItems>();
    values->Add(std::make_shared<CCustPropItem>(Item(T::eFixedList, "Beta")));
    auto nullDate = std::make_shared<CCustPropItem>(2, 1234, T::eDate);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    nullDate->SetDate(none);
    nullDate->SetDateFlags(0);
    values->Add(nullDate);
    auto stamp = std::make_shared<CCustPropItem>(3, 1234, T::eDateTime);
    stamp->SetDate(Date(2020, 3, 4, 13, 5, 9));
    stamp->SetDateFlags(1);
    values->Add(stamp);
    list->SetItems(values);
    defs.push_back(list);

    defs.push_back(Definition(5, T::eCurrency, "Amount \xC3\xA9\xE2\x82\xAC\x01x", "g3"));
}

} // namespace

TEST_F(CustProp, TypeNamesAndKeys)
{
    const char* const names[] = {"Not a recognized type.", "Date", "Date & Time", "Editable List", "Fixed List",
                                 "Number (Currency)", "Number (Decimal)", "Number (Integer)",
                                 "Text (256 character limit)", "Text (Advanced)", "Not a recognized type."};
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(names[code], CCustPropTypeQuerySet::GetTypeName(code).str()) << code;

    EXPECT_EQ(1543, CCustPropItem(3, 7, T::eText).GetKey());
    // Beyond 32 bits the keys of different values stay apart.
    EXPECT_NE(CCustPropItem(8388608, 0, T::eText).GetKey(), CCustPropItem(0, 0, T::eText).GetKey());
    EXPECT_NE(CCustPropItem(1, 512, T::eText).GetKey(), CCustPropItem(2, 0, T::eText).GetKey() + 1);
    EXPECT_EQ(int64_t{8388608} * 512 + 600, CCustPropItem(8388608, 600, T::eText).GetKey());
}

TEST_F(CustProp, SettersMarkOnlyChanges)
{
    CCustPropItem item(1, 1, T::eDate);
    item.SetDate(Date(2020, 1, 1, 12));
    item.ClearChanged();
    item.SetDate(COleDateTime(Date(2020, 1, 1, 12).GetDate() + 0.4 / 86400));
    EXPECT_FALSE(item.IsFieldChanged(CCustPropItem::eDate));
    item.SetDate(COleDateTime(Date(2020, 1, 1, 12).GetDate() + 0.6 / 86400));
    EXPECT_TRUE(item.IsFieldChanged(CCustPropItem::eDate));
    item.ClearChanged();
    item.SetStringData("a");
    item.ClearChanged();
    item.SetStringData("A");
    EXPECT_TRUE(item.IsFieldChanged(CCustPropItem::eStringData));
    item.ClearChanged();
    item.SetItemId(2);
    EXPECT_TRUE(item.IsFieldChanged(CCustPropItem::eKey));
    EXPECT_EQ(2 * 512 + 1, item.GetKey());
}

TEST_F(CustProp, FromStringAndToStringByType)
{
    const struct {
        CCustPropType type;
        const char* text;
        const char* shown;
    } cases[] = {
        {T::eDate, "3/4/2020", "Mar 04, 2020"},
        {T::eDate, "", ""},
        {T::eDateTime, "3/4/2020", "Mar 04, 2020 12:00AM"},
        {T::eEditableList, "Red", "Red"},
        {T::eFixedList, "Blue", "Blue"},
        {T::eText, "plain  text", "plain  text"},
        {T::eAdvancedText, "line 1\r\nline 2", "line 1\r\nline 2"},
        {T::eCurrency, "1234.5", "$1,234.50"},
        {T::eCurrency, "-$1,234.567", "($1,234.56)"},
        {T::eCurrency, "(12)", "($12.00)"},
        {T::eDecimal, "1234567.125", "1,234,567.125"},
        {T::eDecimal, "0.5", "0.5"},
        {T::eInteger, "1,234,567", "1,234,567"},
        {T::eInteger, "(42)", "(42)"},
        {T::eInteger, "-42", "(42)"},
        {0, "x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CCustPropItem item = Item(c.type, c.text);
        EXPECT_EQ(c.shown, item.ToString().str()) << c.type;
    }
    // A number type without a number shows nothing, whatever the decimal holds.
    CCustPropItem empty(1, 1, T::eCurrency);
    EXPECT_EQ("", empty.ToString().str());
    EXPECT_FALSE(empty.HasNumber());
    EXPECT_TRUE(Item(T::eCurrency, "1").HasNumber());
    // Date & Time without the time flag shows the date alone.
    CCustPropItem stamp(1, 1, T::eDateTime);
    stamp.SetDate(Date(2020, 3, 4, 13, 5));
    stamp.SetDateFlags(1);
    EXPECT_EQ("Mar 04, 2020 1:05PM", stamp.ToString().str());
    stamp.SetDateFlags(0);
    EXPECT_EQ("Mar 04, 2020", stamp.ToString().str());
}

TEST_F(CustProp, NumberFormatsFollowTheSettings)
{
    CCustPropSettings settings;
    settings.Load(nullptr);
    ASSERT_TRUE(settings.WriteString("CurrencySymbol", "EUR "));
    ASSERT_TRUE(settings.WriteInt("ThousandsSeparatorsCurrency", 2));
    ASSERT_TRUE(settings.WriteInt("DecimalSeparatorsCurrency", 1));
    ASSERT_TRUE(settings.WriteInt("ThousandsSeparatorsInteger", 0));
    EXPECT_EQ("EUR 1.234,50", Item(T::eCurrency, "1.234,5").ToString().str());
    EXPECT_EQ("1234567", Item(T::eInteger, "1234567").ToString().str());
}

TEST_F(CustProp, CompareOrdersByKeyThenValue)
{
    CCustPropItem none;
    const CCustPropItem a = Item(T::eText, "apple"), b = Item(T::eText, "BANANA", 2);
    EXPECT_EQ(-1, none.Compare(a));
    EXPECT_EQ(1, a.Compare(none));
    EXPECT_EQ(0, none.Compare(CCustPropItem()));
    EXPECT_EQ(-1, a.Compare(b));
    EXPECT_EQ(0, Item(T::eText, "Same").Compare(Item(T::eText, "sAME", 2)));
    EXPECT_EQ(1, Item(T::eCurrency, "10").Compare(Item(T::eCurrency, "9.99", 2)));
    EXPECT_EQ(-1, Item(T::eDecimal, "-1").Compare(Item(T::eDecimal, "0.001", 2)));
    EXPECT_EQ(-1, Item(T::eInteger, "(5)").Compare(Item(T::eInteger, "3", 2)));
    EXPECT_EQ(-1, Item(T::eDate, "1/2/2020").Compare(Item(T::eDate, "1/3/2020", 2)));
    CCustPropItem nullDate(3, 1, T::eDate);
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    nullDate.SetDate(null);
    EXPECT_EQ(-1, nullDate.Compare(Item(T::eDate, "1/3/2020", 2)));
    EXPECT_EQ(1, Item(T::eDate, "1/3/2020", 2).Compare(nullDate));
    CCustPropItem unknown(1, 1, 12);
    EXPECT_EQ(0, unknown.Compare(a));
}

TEST_F(CustProp, ClockTimesAndDateParsing)
{
    const struct {
        const char* text;
        bool clock;
    } clocks[] = {{"9am", true}, {"9 PM", true}, {"10:30", true}, {"1:05:09 pm", true}, {"3/4/2020", false},
                  {"March 4, 2020", false}, {"am 9", false}, {"12:3", false}, {"", false}, {"7 a", false}};
    for (const auto& c : clocks)
        EXPECT_EQ(c.clock, ContainsClockTime(c.text)) << c.text;

    COleDateTime date;
    bool asTime = true;
    EXPECT_TRUE(ParseCustPropDate("", date, asTime));
    EXPECT_FALSE(asTime);
    EXPECT_EQ(COleDateTime::invalid, date.GetStatus());
    ASSERT_TRUE(ParseCustPropDate("3/4/2020", date, asTime));
    EXPECT_TRUE(asTime);
    // A date alone is kept at noon.
    EXPECT_EQ(12, date.GetHour());
    ASSERT_TRUE(ParseCustPropDate("3/4/2020 1:05 PM", date, asTime));
    EXPECT_EQ(13, date.GetHour());
    EXPECT_EQ(5, date.GetMinute());
    EXPECT_FALSE(ParseCustPropDate("not a date", date, asTime));
}

// Each rule of the import check: the codes, the messages and the value that is stored.
TEST_F(CustProp, CheckValueRules)
{
    const std::string long40(40, 'x'), long300(300, 'y'), long4100(4100, 'z');
    const struct {
        CCustPropType type;
        std::string text;
        bool accepted;
        std::vector<int> codes;
        std::vector<std::string> messages;
        std::string stored;
    } cases[] = {
        {T::eDate, "", true, {}, {}, ""},
        {T::eDate, "3/4/2020", true, {}, {}, "Mar 04, 2020"},
        {T::eDate, "3/4/2020 10:30", true, {1},
         {"contains time that will be removed for the field Field; String =3/4/2020 10:30"}, "Mar 04, 2020"},
        {T::eDate, "31/31/2020", false, {2}, {"Field; String = 31/31/2020"}, ""},
        {T::eDateTime, "", false, {2}, {"Field; String = "}, ""},
        {T::eDateTime, "3/4/2020 1:05 PM", true, {}, {}, "Mar 04, 2020 1:05PM"},
        {T::eEditableList, "green", true, {}, {}, "Green"},
        {T::eEditableList, "Mauve", true, {}, {}, "Mauve"},
        {T::eEditableList, long40, true, {1},
         {"contains data that is too long and will be truncated for the field Field; String = " + long40},
         std::string(35, 'x')},
        {T::eFixedList, "RED", true, {}, {}, "Red"},
        {T::eFixedList, "Mauve", false, {2}, {"Field; String = Mauve"}, ""},
        {T::eCurrency, "$1,234.56", true, {}, {}, "$1,234.56"},
        {T::eCurrency, "1.234", false, {2}, {"Field; String = 1.234"}, ""},
        {T::eCurrency, "12abc", false, {2}, {"Field; String = 12abc"}, ""},
        {T::eDecimal, "1.234", true, {}, {}, "1.234"},
        {T::eDecimal, "1.2345", false, {2}, {"Field; String = 1.2345"}, ""},
        {T::eDecimal, "1234567890123456", false, {2}, {"Field; String = 1234567890123456"}, ""},
        {T::eInteger, "1,000", true, {}, {}, "1,000"},
        {T::eInteger, "1.5", false, {2}, {"Field; String = 1.5"}, ""},
        {T::eText, "a\tb", true, {1},
         {"contains special characters that will be removed for the field Field; String =a\tb"}, "a b"},
        {T::eText, long300, true, {1},
         {"contains data that is too long and will be truncated for the field Field; String =" +
          std::string(256, 'y') + "..."},
         std::string(256, 'y')},
        {T::eAdvancedText, long4100, true, {1},
         {"contains data that is too long and will be truncated for the field Field; String =..."},
         std::string(4000, 'z')},
        {T::eAdvancedText, "two\r\nlines", true, {}, {}, "two\r\nlines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ": " + c.text.substr(0, 40));
        const auto def = Definition(9, c.type, "Field", "g");
        for (const char* entry : {"Green", "Red"})
            def->AddEntry(1, entry);
        CCustPropItem item(4, 9, c.type);
        std::vector<CString> messages;
        std::vector<int> codes;
        EXPECT_EQ(c.accepted, CheckValue(*def, c.text.c_str(), item, messages, codes));
        EXPECT_EQ(c.codes, codes);
        std::vector<std::string> texts;
        for (const CString& m : messages)
            texts.push_back(m.str());
        EXPECT_EQ(c.messages, texts);
        if (c.accepted) {
            EXPECT_EQ(c.stored, item.ToString().str());
        }
    }
}

TEST_F(CustProp, InsertValueAddsTheItemsValueOrSaysTheDefinitionIsGone)
{
    CustPropDefInfos defs;
    defs.push_back(Definition(9, T::eInteger, "Count", "g"));
    std::vector<CString> messages;
    std::vector<int> codes;
    EXPECT_FALSE(defs.InsertValue(10, 77, "Lost", "1", messages, codes));
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("The custom property Lost has been deleted by another user.", messages[0].str());
    EXPECT_EQ(std::vector<int>{1}, codes);
    EXPECT_EQ(1, Logged("The custom property Lost has been deleted by another user.", CXLOG_WARN));
    EXPECT_FALSE(defs[0]->GetItems());

    EXPECT_FALSE(defs.InsertValue(9, 77, "Count", "1.5", messages, codes));
    EXPECT_FALSE(defs[0]->GetItems());
    ASSERT_TRUE(defs.InsertValue(9, 77, "Count", "1,234", messages, codes));
    ASSERT_TRUE(defs[0]->GetItems());
    ASSERT_EQ(1u, defs[0]->GetItems()->size());
    const CCustPropItem& value = *defs[0]->GetItems()->front();
    EXPECT_EQ(77u, value.GetItemId());
    EXPECT_EQ(9u, value.GetCustPropId());
    EXPECT_EQ("1,234", value.ToString().str());
    EXPECT_TRUE(defs[0]->ItemsLoaded());
}

TEST_F(CustProp, DefinitionEntriesRelationsAndMerge)
{
    CustPropDefInfo def = *Definition(3, T::eFixedList, "Colour", "g");
    def.AddEntry(11, "Red");
    def.AddEntry(12, "RED");
    def.AddEntry(13, "blue");
    EXPECT_EQ(2u, def.GetEntries().size());
    EXPECT_EQ(11, def.GetEntryId("red"));
    EXPECT_EQ(-1, def.GetEntryId(""));
    EXPECT_EQ(-1, def.GetEntryId("green"));
    EXPECT_EQ("blue", def.GetEntryText(13).str());
    EXPECT_EQ("", def.GetEntryText(99).str());
    def.RemoveEntry("BLUE");
    EXPECT_EQ(1u, def.GetEntries().size());

    def.ClearChanged();
    def.SetRelations({CustPropDefRelation(3, 12)});
    EXPECT_TRUE(def.IsFieldChanged(CustPropDefInfo::eRelations));
    def.ClearChanged();
    def.SetRelations({CustPropDefRelation(3, 12)});
    EXPECT_FALSE(def.IsFieldChanged(CustPropDefInfo::eRelations));
    EXPECT_TRUE(def.HasRelationToType(12));
    EXPECT_FALSE(def.HasRelationToType(0));
    EXPECT_TRUE(def.HasRelationTo(nullptr, -5) == false);

    CustPropDefInfo other = *Definition(3, T::eFixedList, "Colour (new)", "g2");
    other.AddEntry(20, "Green");
    other.SetRelations({CustPropDefRelation(3, 12), CustPropDefRelation(3, 0)});
    def.ClearChanged();
    def.MergeFrom(other);
    EXPECT_FALSE(def.AnyFieldChanged());
    EXPECT_EQ("Colour (new)", def.GetTitle().str());
    EXPECT_EQ("g", def.GetGUID().str());
    EXPECT_EQ(1u, def.GetEntries().size());
    EXPECT_EQ(20, def.GetEntryId("green"));
    EXPECT_EQ(2u, def.GetRelations().size());

    // A copy keeps the state its line of copies started from.
    CustPropDefInfo copy(def);
    copy.SetTitle("Changed");
    ASSERT_TRUE(copy.GetSnapshot());
    EXPECT_EQ("Colour", copy.GetSnapshot()->GetTitle().str());
    CustPropDefInfo first(*copy.GetSnapshot());
    EXPECT_EQ("Colour", first.GetSnapshot()->GetTitle().str());

    CustPropDefInfos defs;
    defs.push_back(Definition(1, T::eText, "beta", "a"));
    defs.push_back(Definition(2, T::eText, "Alpha", "b"));
    defs.push_back(Definition(3, T::eText, "gamma", "c"));
    defs.Sort();
    EXPECT_EQ("Alpha", defs[0]->GetTitle().str());
    EXPECT_EQ("gamma", defs[2]->GetTitle().str());
    CustPropDefBasic found;
    EXPECT_TRUE(defs.FindById(1, found));
    EXPECT_EQ("beta", found.GetTitle().str());
    EXPECT_FALSE(defs.FindById(4, found));
    // Without a registered manager there is no collection to get.
    std::shared_ptr<ICustPropDefCollection> out;
    EXPECT_FALSE(defs.Get(out));
    std::map<long, std::pair<CCustPropType, CString>> byType;
    EXPECT_FALSE(defs.GetDefinitionsForItemType(byType));
    EXPECT_FALSE(defs.ForwardToManager(1, 2, 3));
}

TEST_F(CustProp, ChangeEventsCarryCopies)
{
    CustPropDefInfo def = *Definition(6, T::eFixedList, "Colour", "g");
    def.AddEntry(1, "Red");
    def.SetRelations({CustPropDefRelation(6, 12)});
    const auto event = MakeCustPropDefEvent(13, def);
    def.SetTitle("changed");
    EXPECT_EQ(11600, event->GetEventClass());
    EXPECT_EQ(13, event->GetEventNumber());
    EXPECT_EQ(1, event->m_nState);
    EXPECT_EQ(6u, event->m_definition.m_nId);
    EXPECT_EQ("Colour", event->m_definition.m_strName.str());
    EXPECT_EQ(T::eFixedList, event->m_definition.m_nType);
    EXPECT_EQ(std::vector<int32_t>{12}, event->m_definition.m_relations);
    EXPECT_EQ(std::vector<CString>{"Red"}, event->m_definition.m_entries);

    CCaseInfoData info;
    info.m_strGuid = "case";
    kst::CCaseInfoCtlrEvent withInfo(2, 7, &info), without(2, 7, nullptr);
    info.m_strGuid = "changed";
    EXPECT_EQ(9800, withInfo.GetEventClass());
    EXPECT_EQ(1, withInfo.m_nState);
    EXPECT_EQ(7u, withInfo.m_nFlags);
    ASSERT_TRUE(withInfo.m_pInfo);
    EXPECT_EQ("case", withInfo.m_pInfo->m_strGuid.str());
    EXPECT_FALSE(without.m_pInfo);
}

TEST_F(CustProp, DefinitionsFormMatchesTheGoldenFile)
{
    CustPropDefInfos defs;
    GoldenCollection(defs);
    CXmlStringStream stream;
    ASSERT_TRUE(defs.WriteXML(&stream));
    EXPECT_EQ(Golden(), stream.GetText());
}

TEST_F(CustProp, DefinitionsFormReadsBackAsWritten)
{
    CustPropDefInfos defs;
    GoldenCollection(defs);
    CXmlStringStream stream;
    ASSERT_TRUE(defs.WriteXML(&stream));
    CustPropDefInfos back;
    ASSERT_TRUE(back.ReadXML(("<Document>\r\n" + stream.GetText() + "</Document>").c_str()));
    ASSERT_EQ(3u, back.size());
    const CustPropDefInfo& text = *back[0];
    EXPECT_EQ(0u, text.GetCustPropId());
    EXPECT_EQ(0u, text.GetPropTypeId());
    EXPECT_EQ(T::eText, text.GetType());
    EXPECT_EQ("Tom & \"Jerry\"  <x> 'y'", text.GetTitle().str());
    EXPECT_EQ("{G-7}", text.GetGUID().str());
    EXPECT_TRUE(text.GetRelations().empty());
    ASSERT_TRUE(text.GetItems());
    ASSERT_EQ(1u, text.GetItems()->size());
    EXPECT_EQ("a\tb\r\nc d", text.GetItems()->front()->ToString().str());

    const CustPropDefInfo& list = *back[1];
    EXPECT_EQ(T::eFixedList, list.GetType());
    EXPECT_EQ(0, list.GetEntryId("alpha"));
    EXPECT_EQ(0, list.GetEntryId("Beta"));
    ASSERT_EQ(3u, list.GetItems()->size());
    const auto& values = *list.GetItems();
    EXPECT_EQ("Beta", values[0]->ToString().str());
    EXPECT_EQ(COleDateTime::null, values[1]->GetDate().GetStatus());
    EXPECT_EQ(0, values[1]->GetDateFlags());
    EXPECT_EQ(Date(2020, 3, 4, 13, 5, 9).GetDate(), values[2]->GetDate().GetDate());
    EXPECT_EQ(1, values[2]->GetDateFlags());

    EXPECT_EQ("Amount \xC3\xA9\xE2\x82\xAC x", back[2]->GetTitle().str());
    EXPECT_TRUE(back[2]->GetItems()->empty());
}

TEST_F(CustProp, ReadingOlderAndDamagedForms)
{
    // "&nbsp;" of older writers, text in the Windows code page, a date of year 0 and one that
    // cannot be.
    CustPropDefInfos older;
    ASSERT_TRUE(older.ReadXML("<D><CustomPropDefinitions>\r\n <CustPropDef PropTypeID=\"1\" Title=\"a &nbsp;b \xE9\" "
                              "GUID=\"g\"><CustomPropItems>"
                              "<CustPropItem PropTypeID=\"1\" Year=\"0\" Month=\"3\" Day=\"4\"/>"
                              "<CustPropItem PropTypeID=\"1\" Year=\"2020\" Month=\"2\" Day=\"31\"/>"
                              "</CustomPropItems></CustPropDef></CustomPropDefinitions></D>"));
    ASSERT_EQ(1u, older.size());
    EXPECT_EQ("a  b \xC3\xA9", older[0]->GetTitle().str());
    ASSERT_EQ(2u, older[0]->GetItems()->size());
    EXPECT_EQ(COleDateTime::valid, (*older[0]->GetItems())[0]->GetDate().GetStatus());
    EXPECT_EQ(0.0, (*older[0]->GetItems())[0]->GetDate().GetDate());
    EXPECT_EQ(COleDateTime::invalid, (*older[0]->GetItems())[1]->GetDate().GetStatus());

    // A definition whose values cannot be read is dropped and reading stops there.
    CustPropDefInfos damaged;
    EXPECT_FALSE(damaged.ReadXML("<D><CustomPropDefinitions>"
                                 "<CustPropDef PropTypeID=\"8\" Title=\"first\" GUID=\"1\"/>"
                                 "<CustPropDef PropTypeID=\"8\" Title=\"second\" GUID=\"2\"><CustomPropItems>"
                                 "<CustPropItem PropTypeID=\"0\" Value=\"x\"/></CustomPropItems></CustPropDef>"
                                 "<CustPropDef PropTypeID=\"8\" Title=\"third\" GUID=\"3\"/>"
                                 "</CustomPropDefinitions></D>"));
    ASSERT_EQ(1u, damaged.size());
    EXPECT_EQ("first", damaged[0]->GetTitle().str());
    EXPECT_EQ(1, Logged("Failed to read CustPropDefinition custom property items from XML", CXLOG_WARN));

    CustPropDefInfos none;
    EXPECT_TRUE(none.ReadXML("<D/>"));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.ReadXML("<D><CustomPropDefinitions>"));
    EXPECT_EQ(1, Logged("Failed to attach CustPropDefinition XML string to an XMLDOC.", CXLOG_WARN));
}

TEST_F(CustProp, RelationsForm)
{
    auto read = [](const char* xml, CustPropDefInfo& def) {
        XMLDoc doc;
        EXPECT_TRUE(doc.loadXML(xml));
        return ReadRelationsXML(&doc, doc.GetDocumentElement(), &def);
    };
    CustPropDefInfo def = *Definition(4, T::eText, "t", "g");
    ASSERT_TRUE(read("<D><Relationships>\r\n <A IDREF=\"0\"/>\r\n <B IDREF=\"12\"/></Relationships></D>", def));
    ASSERT_EQ(2u, def.GetRelations().size());
    EXPECT_EQ(0, def.GetRelations()[0].m_nItemType);
    EXPECT_EQ(12, def.GetRelations()[1].m_nItemType);
    EXPECT_EQ(4u, def.GetRelations()[1].m_nCustPropId);
    EXPECT_EQ(0u, def.GetRelations()[1].m_nRelationshipId);
    EXPECT_TRUE(read("<D><Relationships/></D>", def));
    EXPECT_EQ(2u, def.GetRelations().size());
    EXPECT_FALSE(read("<D/>", def));
    EXPECT_EQ(2u, def.GetRelations().size());
    ASSERT_TRUE(read("<D><Relationships><A/><A IDREF=\"x\"/></Relationships></D>", def));
    EXPECT_EQ(0, def.GetRelations()[1].m_nItemType);
}

TEST_F(CustProp, EscapedTextReadsBackAsWritten)
{
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"a  b", "a  b"},
        {"A&B", "A&amp;B"},
        {"<\"'>", "&lt;&quot;&apos;&gt;"},
        {"t\tr\rn\n", "t&#x9;r&#xD;n&#xA;"},
        {"bell\x07", "bell "},
        {"\xC3\xA9", "&#xE9;"},
        {"\xE9", "&#xE9;"},
        {"\xF0\x9F\x98\x80", "&#x1F600;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.written, CWriterExXml::Escaped(c.text)) << c.text;
    CXmlStringStream s;
    CWriterExXml w;
    EXPECT_FALSE(w.WriteEscaped(&s, "", -1));
    EXPECT_FALSE(w.WriteEscaped(&s, "abc", 0));
    EXPECT_TRUE(w.WriteEscaped(&s, "abc", 2));
    w.WriteNumber(&s, -1);
    w.WriteNumber3(&s, 7);
    w.WriteNumber3(&s, 1234);
    EXPECT_EQ("ab42949672950071234", s.GetText());
}
