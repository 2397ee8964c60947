// Case change events and their records without a database: the group content's id lists,
// clones, the rules that do not round-trip field for field, and the conversions that end at a
// logged failure.
#include "kestrindb/services/CaseEventRecord.h"
#include "kestrindb/tests/support/CaseEventFakes.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

using kestrintest::CountLines;

namespace {

class CaseEventRecords : public ::testing::Test {
protected:
    void SetUp() override { CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG); }
    void TearDown() override { CCXLogger::Destroy(); }
    int Lines(const std::string& text) const { return CountLines(*sink, text, CXLOG_ERROR); }
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
    SCaseEventRecordBase::Registry registry = ObjReg::CObjectRegistry::Create();
};

SCaseEventRecordBase Record(int eventClass, int event)
{
    SCaseEventRecordBase r;
    r.m_nEventClass = eventClass;
    r.m_nEvent = event;
    return r;
}

} // namespace

TEST(CaseChangeEvents, GroupContentIdListsSplitIntoUpdatedAndRemovedIds)
{
    struct Case {
        const char* text;
        std::set<int32_t> updated, removed;
        bool whole;
    };
    const Case cases[] = {
        {"U1U2R3R4", {1, 2}, {3, 4}, false},
        {"U0U5", {5}, {}, false},
        {"", {}, {}, true},
        {"R7", {}, {7}, false},
        {"U12xR", {12}, {}, false},
    };
    for (const Case& c : cases) {
        CUpdateGroupContentEvent event(19, 44, c.text, "second", 16);
        EXPECT_EQ(c.updated, event.m_updated) << c.text;
        EXPECT_EQ(c.removed, event.m_removed) << c.text;
        EXPECT_EQ(c.whole, event.m_bWholeGroup) << c.text;
        EXPECT_EQ(2, event.m_nGroupCategory);
        EXPECT_EQ(8300, event.GetEventClass());
    }
}

TEST(CaseChangeEvents, ACloneKeepsOnlyClassAndNumber)
{
    CKeyFactInfo info;
    info.SetKeyFactId(3);
    info.SetTitle("fact");
    kst::CKeyFactCtlrEvent keyFact(3, 13, &info, 5, 9);
    CUpdateGroupContentEvent group(12, 4, "U1", "", 16);
    kst::CAutoTagEvent tag(7, "phrase", 2);
    for (const CZelEvent* event : std::initializer_list<const CZelEvent*>{&keyFact, &group, &tag}) {
        std::unique_ptr<CZelEvent> clone(event->Clone());
        EXPECT_EQ(typeid(CZelEvent), typeid(*clone));
        EXPECT_EQ(event->GetEventClass(), clone->GetEventClass());
        EXPECT_EQ(event->GetEventNumber(), clone->GetEventNumber());
    }
    // The key fact event owns a copy of the record; without one it holds none.
    info.SetTitle("changed");
    EXPECT_EQ("fact", keyFact.m_pKeyFact->GetTitleText().str());
    EXPECT_EQ(nullptr, kst::CKeyFactCtlrEvent(3, 13, nullptr, 0, -1).m_pKeyFact);
}

TEST_F(CaseEventRecords, RulesThatDoNotRoundTripFieldForField)
{
    // A real-time event comes back with number 37 whatever the row holds; 8900 with 16.
    SCaseEventRecordBase realTime = Record(8800, 5);
    realTime.m_nObjectId = 4;
    realTime.m_strGUID = "first";
    auto rt = realTime.ToEvent(registry);
    ASSERT_NE(nullptr, dynamic_cast<CRealTimeEvent*>(rt.get()));
    EXPECT_EQ(37, rt->GetEventNumber());
    EXPECT_EQ("first", static_cast<CRealTimeEvent&>(*rt).m_strText.str());
    auto plain = Record(8900, 3).ToEvent(registry);
    EXPECT_EQ(16, plain->GetEventNumber());
    EXPECT_EQ(typeid(CZelEvent), typeid(*plain));

    // A smart tag's single deleted id travels in Text; two ids or another number leave it empty.
    kst::CSmartTagEvent deleted(12, 40, 9);
    deleted.m_ids = {7};
    SCaseEventRecordBase tagRecord(&deleted);
    EXPECT_EQ("7", tagRecord.m_strText.str());
    EXPECT_EQ(40, tagRecord.m_nContentID);
    EXPECT_EQ(12, tagRecord.m_nContentType);
    auto tagBack = tagRecord.ToEvent(registry);
    EXPECT_EQ(std::vector<int32_t>{7}, static_cast<kst::CSmartTagEvent&>(*tagBack).m_ids);
    deleted.m_ids = {7, 8};
    EXPECT_TRUE(SCaseEventRecordBase(&deleted).m_strText.IsEmpty());
    kst::CSmartTagEvent added(12, 40, 11);
    added.m_ids = {7};
    EXPECT_TRUE(SCaseEventRecordBase(&added).m_strText.IsEmpty());

    // An item-manager row gives each optional value only where its marker is set.
    SCaseEventRecordBase item = Record(11200, 13);
    item.m_strText = "note";
    item.m_nRawLocation2 = 1;
    item.m_strGUID = "not marked";
    item.m_nRawLocation3 = 0;
    item.m_nDisplayLocation = 1;
    item.m_nFlags = 0;
    auto itemBack = item.ToEvent(registry);
    auto& itemEvent = static_cast<kst::CItemManagerEvent&>(*itemBack);
    EXPECT_EQ("note", itemEvent.m_text.value().str());
    EXPECT_FALSE(itemEvent.m_secondText.has_value());
    EXPECT_FALSE(itemEvent.m_date.has_value());
    EXPECT_EQ(std::optional<bool>(false), itemEvent.m_flag);

    // A controller event without a content kind stores ContentType 0, and comes back without one.
    CKstCtrlEvent ctrl(8100, 13);
    EXPECT_EQ(0, SCaseEventRecordBase(&ctrl).m_nContentType);
    SCaseEventRecordBase ctrlRecord = Record(8100, 13);
    ctrlRecord.m_nContentType = 12;
    auto ctrlBack = ctrlRecord.ToEvent(registry);
    EXPECT_EQ(-1, static_cast<CKstCtrlEvent&>(*ctrlBack).m_nContentKind);
    EXPECT_TRUE(sink->Lines().empty());
}

TEST_F(CaseEventRecords, RowsWithoutARuleAreLoggedWithClassAndNumberAndGiveNoEvent)
{
    struct Case {
        int eventClass, event, contentType;
        const char* logged;
    };
    const Case cases[] = {
        {8300, 12, 0, "Unhandled event type: 8300 : 12"},
        {10600, 13, 31, "Unhandled event type: 10600 : 13"},
        {4300, 11, 0, "Unhandled event type: 4300 : 11"},
        {1234, 1, 0, "Unhandled event type: 1234 : 1"},
    };
    for (const Case& c : cases) {
        sink->Clear();
        SCaseEventRecordBase r = Record(c.eventClass, c.event);
        r.m_nContentType = c.contentType;
        EXPECT_EQ(nullptr, r.ToEvent(registry)) << c.logged;
        EXPECT_EQ(1, Lines(c.logged)) << c.logged;
    }
}

TEST_F(CaseEventRecords, MissingServicesAreLoggedAndGiveNoEvent)
{
    struct Case {
        int eventClass, event, contentType;
        const char* logged;
    };
    const Case cases[] = {
        {1100, 13, 0, "Failed to acquire the annotation manager"},
        {9500, 13, 0, "Failed to acquire the key fact manager"},
        {9700, 13, 0, "Failed to acquire the character controller"},
        {9800, 13, 0, "Failed to acquire the active case"},
        {10600, 13, 30, "Failed to get user info"},
        {8300, 11, 0, "Failed to acquire the db manager"},
        {11600, 13, 0, "Failed to acquire the db manager"},
    };
    for (const Case& c : cases) {
        sink->Clear();
        SCaseEventRecordBase r = Record(c.eventClass, c.event);
        r.m_nContentType = c.contentType;
        EXPECT_EQ(nullptr, r.ToEvent(registry)) << c.logged;
        EXPECT_EQ(1, Lines(c.logged)) << c.logged;
        sink->Clear();
        EXPECT_EQ(nullptr, r.ToEvent(nullptr)) << c.logged;
        EXPECT_EQ(1, Lines("Failed to pass the Object Registry")) << c.logged;
    }
    // Deleted rows need no service.
    for (int eventClass : {1100, 9500, 9700, 8300, 11300, 11400, 11600, 17600}) {
        auto event = Record(eventClass, 9).ToEvent(nullptr);
        ASSERT_NE(nullptr, event) << eventClass;
        EXPECT_EQ(9, event->GetEventNumber());
    }

    // A character that cannot be loaded gives no event, with both lines.
    kestrintest::CFakeCharacterCtlr characters;
    registry->Register(&characters);
    sink->Clear();
    EXPECT_EQ(nullptr, Record(9700, 13).ToEvent(registry));
    EXPECT_EQ(1, Lines("Failed to load character"));
    EXPECT_EQ(1, Lines("Unhandled event type: 9700 : 13"));

    // A user without permission gets no outline event, and nothing is logged.
    kestrintest::CFakeUserInfo user;
    user.permitted = false;
    registry->Register(&user);
    sink->Clear();
    SCaseEventRecordBase outline = Record(10600, 13);
    outline.m_nContentType = 30;
    EXPECT_EQ(nullptr, outline.ToEvent(registry));
    EXPECT_TRUE(sink->Lines().empty());
}

TEST_F(CaseEventRecords, NullEventsOfThreeClassesLeaveTheRecordEmptyAndAreLogged)
{
    const kst::CCharacterAliasEvent* alias = nullptr;
    const kst::CCharacterCtlrEvent* character = nullptr;
    const kst::CSmartTagEvent* tag = nullptr;
    EXPECT_EQ(0, SCaseEventRecordBase(alias).m_nEventClass);
    EXPECT_EQ(0, SCaseEventRecordBase(character).m_nEventClass);
    EXPECT_EQ(0, SCaseEventRecordBase(tag).m_nEventClass);
    EXPECT_EQ(1, Lines("Unable to create a CaseEventRecord from a CharacterAliasEvent"));
    EXPECT_EQ(1, Lines("Unable to create a CaseEventRecord from a CharacterCtlrEvent"));
    EXPECT_EQ(1, Lines("Unable to create a CaseEventRecord from a SmartTagEvent"));
    SCaseEventRecordBase empty;
    EXPECT_EQ(COleDateTime::null, empty.m_dtDate.GetStatus());
}
