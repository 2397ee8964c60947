// Custom property types, definitions and values on every engine: the allowed types and their
// events, the values' columns, the joins that read definitions and values, and the look-ups.
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/services/CustPropDefInfo.h"
#include "kestrindb/services/CCustPropDefManager.h"
#include "kestrindb/core/KestrinDBEvents.h"
#include "kestrindb/tests/support/CaseFixture.h"

using kestrintest::CaseTest;

namespace {

namespace KS = KestrinSchema;
namespace T = CustPropTypes;

class CustPropDatabase : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KS::CUSTPROPTYPE, KS::CUSTPROPDEFINITION, KS::CUSTPROPDEFINEDENTRY,
                                                 KS::CUSTPROPRELATIONSHIP, KS::TVRITEMCUSTPROP});
        AddCaseRow();
        ASSERT_TRUE(OpenCase(m_db));
    }
    void TearDown() override
    {
        m_db.Close();
        ReleaseKestrinDBEventSender();
        CaseTest::TearDown();
    }
    IKestrinDB* Db() { return ContentFaceOf(&m_db); }

    // The nine types, a definition of the given type with its relations and entries; its id.
    long AddDefinition(const std::string& title, int type, std::initializer_list<int> itemTypes,
                       std::initializer_list<const char*> entries = {})
    {
        if (Scalar("SELECT COUNT(*) FROM CustPropType") == 0) {
            EXPECT_TRUE(CCustPropTypeQuerySet::AddAllowedTypesToDB(Db()));
        }
        Exec("INSERT INTO CustPropDefinition (PropTypeId, Title, OwnerId, GUID) VALUES (" +
             std::to_string(Scalar("SELECT PropTypeId FROM CustPropType WHERE Type = " + std::to_string(type))) +
             ", " + Quoted(title) + ", 1, " + Quoted("guid-" + title) + ")");
        const long id = Scalar("SELECT MAX(CustPropId) FROM CustPropDefinition");
        for (int itemType : itemTypes)
            Exec("INSERT INTO CustPropRelationship (CustPropId, ItemType) VALUES (" + std::to_string(id) + ", " +
                 std::to_string(itemType) + ")");
        for (const char* entry : entries)
            Exec("INSERT INTO CustPropDefinedEntry (CustPropId, EntryValue) VALUES (" + std::to_string(id) + ", " +
                 Quoted(entry) + ")");
        return id;
    }
    bool AddValue(const CCustPropItem& item)
    {
        CCustPropItemQuerySet set(Db(), nullptr, nullptr, true);
        if (!set.OpenForInsert())
            return false;
        set.SetCurrentItem(item);
        return set.AddNew();
    }

    CKestrinDB m_db{[] {
        SKestrinDBParams p;
        p.bRaiseEvents = true;
        return p;
    }()};
};

} // namespace

TEST_P(CustPropDatabase, AllowedTypesFillAnEmptyTableAndLeaveNineRowsAlone)
{
    kestrintest::CEventRecorder recorder;
    recorder.Subscribe(GetEventClass(CCustPropTypeQuerySet(Db()).GetEventTableId()), 11);
    ASSERT_TRUE(CCustPropTypeQuerySet::AddAllowedTypesToDB(Db()));
    std::string rows;
    CCustPropTypeQuerySet types(Db());
    ASSERT_TRUE(types.Open(false));
    for (bool row = types.MoveFirst(); row; row = types.MoveNext())
        rows += types.m_strTitle.str() + ":" + std::to_string(types.m_nPropTypeId) + ":" +
                std::to_string(types.m_nType) + ",";
    types.Close();
    EXPECT_EQ("Date:1:1,Date & Time:2:2,Editable List:3:3,Fixed List:4:4,Number (Currency):5:5,"
              "Number (Decimal):6:6,Number (Integer):7:7,Text (256 character limit):8:8,Text (Advanced):9:9,",
              rows);
    // Every type row raises the events of custom property definitions.
    ASSERT_EQ(9u, recorder.events.size());
    for (const auto& e : recorder.events)
        EXPECT_EQ(47u, e.kind);

    Exec("UPDATE CustPropType SET Title = 'changed' WHERE Type = 3");
    ASSERT_TRUE(CCustPropTypeQuerySet::AddAllowedTypesToDB(Db()));
    EXPECT_EQ(9, Scalar("SELECT COUNT(*) FROM CustPropType"));
    EXPECT_EQ("changed", Text("SELECT Title FROM CustPropType WHERE Type = 3"));

    Exec("DELETE FROM CustPropType WHERE Type > 3");
    ASSERT_TRUE(CCustPropTypeQuerySet::AddAllowedTypesToDB(Db()));
    EXPECT_EQ(12, Scalar("SELECT COUNT(*) FROM CustPropType"));
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM CustPropType WHERE Type = 2"));

    CCustPropTypeQuerySet byType(Db(), CCustPropTypeQuerySet::eByType, 2);
    ASSERT_TRUE(byType.Open(false) && byType.MoveFirst());
    EXPECT_EQ("Date & Time", byType.m_strTitle.str());
    EXPECT_EQ(2, byType.m_nType);
}

TEST_P(CustPropDatabase, ValuesAreWrittenAndReadExactly)
{
    const long text = AddDefinition("Note", T::eText, {12});
    const long amount = AddDefinition("Amount", T::eCurrency, {12});
    const long when = AddDefinition("When", T::eDate, {12});

    CCustPropItem note(3, static_cast<uint32_t>(text), T::eText);
    note.SetStringData(std::string(300, 'n').c_str());
    ASSERT_TRUE(AddValue(note));
    const struct {
        uint32_t itemId;
        const char* text;
        const char* stored;
    } amounts[] = {{1, "1234.56", "1234.560"}, {2, "-0.01", "-0.010"}, {4, "999999999999999.99", "999999999999999.990"}};
    for (const auto& a : amounts) {
        CCustPropItem value(a.itemId, static_cast<uint32_t>(amount), T::eCurrency);
        value.FromString(a.text);
        ASSERT_TRUE(AddValue(value)) << a.text;
    }
    CCustPropItem noNumber(5, static_cast<uint32_t>(amount), T::eCurrency);
    ASSERT_TRUE(AddValue(noNumber));
    CCustPropItem noDate(6, static_cast<uint32_t>(when), T::eDate);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    noDate.SetDate(invalid);
    noDate.SetDateFlags(0);
    ASSERT_TRUE(AddValue(noDate));

    EXPECT_EQ(256, Scalar("SELECT LENGTH(StringData) FROM TVRItemCustProp WHERE ItemId = 3"));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM TVRItemCustProp WHERE ItemId = 3 AND EntryId IS NULL"));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM TVRItemCustProp WHERE ItemId = 6 AND DateData IS NULL"));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM TVRItemCustProp WHERE ItemId = 5 AND NumberData IS NULL"));

    CCustPropItems loaded;
    ASSERT_TRUE(CCustPropItemByIDQuerySet(Db(), amount).Load(loaded));
    ASSERT_EQ(4u, loaded.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(amounts[i].itemId, loaded[i]->GetItemId());
        EXPECT_EQ(T::eCurrency, loaded[i]->GetType());
        ASSERT_TRUE(loaded[i]->HasNumber());
        EXPECT_EQ(amounts[i].stored, CCustPropItem::DecimalText(loaded[i]->GetNumber()));
    }
    EXPECT_EQ("$1,234.56", loaded[0]->ToString().str());
    EXPECT_EQ("($0.01)", loaded[1]->ToString().str());
    EXPECT_FALSE(loaded[3]->HasNumber());
    EXPECT_EQ("", loaded[3]->ToString().str());
    EXPECT_EQ(CCustPropItem::MakeKey(1, static_cast<uint32_t>(amount)), loaded[0]->GetKey());

    CCustPropItems dates;
    ASSERT_TRUE(CCustPropItemByIDQuerySet(Db(), when).Load(dates));
    ASSERT_EQ(1u, dates.size());
    EXPECT_EQ(COleDateTime::null, dates[0]->GetDate().GetStatus());

    // Without a restriction on the values, the definitions and types no item uses give rows.
    const long unused = AddDefinition("Unused", T::eInteger, {0});
    std::vector<std::pair<uint32_t, CCustPropType>> rows;
    CCustPropItemQuerySet all(Db());
    ASSERT_TRUE(all.ForEach([&](CCustPropItem* item) { rows.emplace_back(item->GetItemId(), item->GetType()); }));
    const auto count = [&](uint32_t itemId, CCustPropType type) {
        return std::count(rows.begin(), rows.end(), std::make_pair(itemId, type));
    };
    EXPECT_EQ(1, count(0, T::eInteger)) << unused;
    // Six values, the unused definition, and the five types without a definition.
    EXPECT_EQ(6 + 1 + 5, static_cast<long>(rows.size()));
    EXPECT_EQ(1, count(0, T::eAdvancedText));
}

TEST_P(CustPropDatabase, TheRegisteredManagerFillsCollectionsFromTheCase)
{
    const long colour = AddDefinition("Colour", T::eFixedList, {12, 0}, {"Red"});
    AddDefinition("Memo", T::eText, {19});
    ASSERT_TRUE(AddValue(CCustPropItem(8, static_cast<uint32_t>(colour), T::eFixedList)));
    const std::shared_ptr<IKestrinDBManager> manager(&m_db, [](IKestrinDBManager*) {});
    CustPropDefInfos documents(3, manager); // the navigation pane's kind of documents
    std::shared_ptr<ICustPropDefCollection> got;
    std::map<long, std::pair<CCustPropType, CString>> definitions;
    EXPECT_FALSE(documents.Get(got)) << "no manager registered";
    EXPECT_FALSE(documents.GetDefinitionsForItemType(definitions));
    EXPECT_FALSE(documents.ForwardToManager(1, 2, 3));

    CCustPropDefManager::InstallInto(m_db);
    CCustPropDefManager::InstallInto(m_db);
    const std::shared_ptr<ObjReg::CObjectRegistry> registry = m_db.GetObjectRegistry();
    ASSERT_TRUE(registry);
    EXPECT_EQ(1u, registry->FindAllByType(typeid(ICustPropDefManager)).size()) << "installing twice adds nothing";
    EXPECT_NE(nullptr, registry->Find<ICustPropDefReader>()) << "the case-event records read through it";
    EXPECT_EQ(&m_db, registry->Find<IKestrinDBManager>()->GetDB(IKestrinDBManager::eDefaultUsage));

    ASSERT_TRUE(documents.Get(got));
    const auto* filled = dynamic_cast<const CustPropDefInfos*>(got.get());
    ASSERT_NE(nullptr, filled);
    ASSERT_EQ(1u, filled->size()) << "only the definitions of documents";
    EXPECT_EQ("Colour", filled->front()->GetTitle().str());
    ASSERT_TRUE(filled->front()->GetItems());
    EXPECT_EQ(1u, filled->front()->GetItems()->size());
    ASSERT_TRUE(documents.GetDefinitionsForItemType(definitions));
    ASSERT_EQ(1u, definitions.size());
    EXPECT_EQ("Colour", definitions.at(colour).second.str());
    EXPECT_EQ(T::eFixedList, definitions.at(colour).first);
    ASSERT_TRUE(documents.ForwardToManager(0, 0, 0));
    EXPECT_EQ(1u, documents.size());

    CustPropDefInfos every(-1, manager);
    CCustPropDefManager loader;
    ASSERT_TRUE(loader.FillCollectionWithoutValues(every));
    ASSERT_EQ(2u, every.size());
    EXPECT_FALSE(every.front()->ItemsLoaded());

    m_db.Close();
    got.reset();
    EXPECT_FALSE(documents.Get(got)) << "a closed case fills nothing";
    EXPECT_FALSE(got);
}

TEST_P(CustPropDatabase, DefinitionsWithRelationsEntriesAndValues)
{
    const long colour = AddDefinition("Colour", T::eFixedList, {12, 0}, {"Red", "RED", "blue"});
    const long other = AddDefinition("Other", T::eText, {12});
    Exec("INSERT INTO CustPropDefinition (PropTypeId, Title, OwnerId, GUID) VALUES (999, 'Typeless', 1, 'g')");
    const long typeless = Scalar("SELECT MAX(CustPropId) FROM CustPropDefinition");
    ASSERT_TRUE(AddValue(CCustPropItem(8, static_cast<uint32_t>(colour), T::eFixedList)));

    CustPropDefInfo def;
    ASSERT_TRUE(def.LoadFromDB(Db(), colour, true));
    EXPECT_EQ("Colour", def.GetTitle().str());
    EXPECT_EQ(T::eFixedList, def.GetType());
    EXPECT_EQ("guid-Colour", def.GetGUID().str());
    EXPECT_EQ(1u, def.GetOwnerId());
    std::vector<int> types;
    def.GetRelatedItemTypes(types);
    std::sort(types.begin(), types.end());
    EXPECT_EQ((std::vector<int>{0, 12}), types);
    // Of entries that differ only in case the first stays.
    ASSERT_EQ(2u, def.GetEntries().size());
    EXPECT_EQ("Red", def.GetEntryText(def.GetEntryId("red")).str());
    ASSERT_TRUE(def.GetItems());
    EXPECT_EQ(1u, def.GetItems()->size());
    EXPECT_TRUE(def.ItemsLoaded());
    long entryId = 0;
    EXPECT_TRUE(CCPDefEntryByCPIdQuerySet::FindEntryId(Db(), colour, "BLUE", entryId));
    EXPECT_EQ(Scalar("SELECT EntryId FROM CustPropDefinedEntry WHERE EntryValue = 'blue'"), entryId);
    EXPECT_FALSE(CCPDefEntryByCPIdQuerySet::FindEntryId(Db(), colour, "green", entryId));
    CustPropDefEntries one;
    ASSERT_TRUE(CCPDefEntryByCPIdAndEntryIdQuerySet(Db(), colour, entryId).Load(one));
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ("blue", one.begin()->first.m_strEntryValue.str());

    CustPropDefInfo missing;
    EXPECT_FALSE(missing.LoadFromDB(Db(), typeless, false));
    std::vector<CustPropDefBasic> plain;
    ASSERT_TRUE(CPDefBasicByIdQuerySet(Db(), typeless, true).Load(plain));
    ASSERT_EQ(1u, plain.size());
    EXPECT_EQ(999u, plain[0].GetPropTypeId());
    EXPECT_EQ("Typeless", GetCustPropTitleById(Db(), typeless).str());
    EXPECT_EQ("4242", GetCustPropTitleById(Db(), 4242).str());
    EXPECT_EQ(999, GetCustPropTypeIdById(Db(), typeless));
    EXPECT_EQ(0, GetCustPropTypeIdById(Db(), 4242));

    std::vector<CustPropDefBasic> byType;
    ASSERT_TRUE(CPDefBasicByDSTypeLegecyIdQuerySet(Db(), 0).Load(byType));
    ASSERT_EQ(1u, byType.size());
    EXPECT_EQ(static_cast<uint32_t>(colour), byType[0].GetCustPropId());
    EXPECT_EQ(T::eFixedList, byType[0].GetType());

    const long fixedList = Scalar("SELECT PropTypeId FROM CustPropType WHERE Type = 4");
    std::vector<CustPropDefBasic> matches;
    ASSERT_TRUE(CPDefFindMatchQuerySet(Db(), "COLOUR", fixedList, 12).Load(matches));
    ASSERT_EQ(1u, matches.size());
    EXPECT_EQ(static_cast<uint32_t>(colour), matches[0].GetCustPropId());
    matches.clear();
    ASSERT_TRUE(CPDefFindMatchQuerySet(Db(), "Colour", fixedList, 19).Load(matches));
    EXPECT_TRUE(matches.empty());

    // Related to documents and not to pleadings: both; to transcripts and not to documents: none.
    EXPECT_EQ(2u, CPDefRelationByIdQuerySet::CountAbsentRelationshipsBetweenCategories(Db(), 12, 19));
    EXPECT_EQ(0u, CPDefRelationByIdQuerySet::CountAbsentRelationshipsBetweenCategories(Db(), 0, 12));
    CPRELATIOSHIPS absent;
    ASSERT_TRUE(CPDefRelationByIdQuerySet::GatherAbsentRelationshipsBetweenCategories(Db(), 12, 19, absent));
    ASSERT_EQ(2u, absent.size());
    for (const CustPropDefRelation& r : absent)
        EXPECT_EQ(19, r.m_nItemType);
    EXPECT_TRUE(absent[0].m_nCustPropId == static_cast<uint32_t>(colour) ||
                absent[1].m_nCustPropId == static_cast<uint32_t>(colour));
    CPRELATIOSHIPS none;
    ASSERT_TRUE(CPDefRelationByIdQuerySet::GatherAbsentRelationshipsBetweenCategories(Db(), 0, 12, none));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(1, Lines("There are no custom property conflicts: ", CXLOG_INFO));

    CustPropDefInfos all(12, nullptr);
    ASSERT_TRUE(all.LoadAll(Db(), false));
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(static_cast<uint32_t>(colour), all[0]->GetCustPropId());
    EXPECT_EQ(static_cast<uint32_t>(other), all[1]->GetCustPropId());

    // The case-event records read definitions through the same code.
    CCustPropDefReader reader;
    CCustPropDefinition event(static_cast<uint32_t>(colour));
    ASSERT_TRUE(reader.ReadDefinition(m_db, event));
    EXPECT_EQ("Colour", event.m_strName.str());
    EXPECT_EQ(T::eFixedList, event.m_nType);
    EXPECT_EQ(2u, event.m_relations.size());
    EXPECT_EQ((std::vector<CString>{"blue", "Red"}), event.m_entries);
    CCustPropDefinition gone(4242);
    EXPECT_FALSE(reader.ReadDefinition(m_db, gone));
}

TAVREL_ENGINE_SUITE(CustPropDatabase);
