// The case event log on every engine: each event class written as a CaseEvent row and read
// back into an event, the restricted selections, the highest event id, an object's events
// removed (and left alone when the delete fails) and a record appended to another case's log.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "platform/win/tests/support/ScopedTimeZone.h"
#include "kestrindb/services/CaseEventQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "kestrindb/tests/support/CaseEventFakes.h"
#include "platform/mfc/OleDateTimeZone.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>

using kestrintest::CaseTest;

namespace {

namespace KS = KestrinSchema;

COleDateTime Date(int y, int mo, int d, int h, int mi, int s)
{
    return COleDateTime(y, mo, d, h, mi, s);
}

// The fixture gives the tests an open case database in m_db and a registry of fake managers.
// SCaseEventRecordBase::ToEvent takes that registry, so what a row does not carry itself, such as
// an annotation's attachment or a key fact's title, can be filled with values a test planted in
// the fakes.
class CaseEvents : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        // A return here leaves only this SetUp. GoogleTest skips the test body but still calls
        // TearDown, so TearDown has to cope with an empty registry and a database that was never
        // opened.
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KS::CASEEVENT, KS::OUTLINE, KS::OUTLINEREFERENCE, KS::DESIGNATION,
                                                 KS::DESIGNATIONTYPE});
        // The tables and the case row have to be in place before OpenCase, since m_db opens an
        // existing case and does not create one here.
        AddCaseRow();
        ASSERT_TRUE(OpenCase(m_db));
        m_registry = ObjReg::CObjectRegistry::Create();
        m_registry->Register(static_cast<IKestrinDBManager*>(&m_db));
        // The services are members of the fixture and are registered by pointer. The explicit
        // initializer_list of base pointers is needed because the fakes are of different classes
        // and a bare braced list would have no common type to deduce.
        for (ObjReg::CRegisteredObjectBase* service : std::initializer_list<ObjReg::CRegisteredObjectBase*>{
                 &m_annotations, &m_keyFacts, &m_characters, &m_activeCase, &m_userInfo, &m_groups, &m_custProps})
            m_registry->Register(service);
    }
    void TearDown() override
    {
        // The registry goes first, while the database and the fakes it was given still exist.
        // Members are destroyed in reverse order of declaration, so without this reset the fakes
        // would be gone before the fixture let go of the registry.
        m_registry.reset();
        m_db.Close();
        CaseTest::TearDown();
    }

    // Written as a row, read back as the only row after the last one, and turned into an event.
    std::unique_ptr<CZelEvent> ThroughTheTable(const SCaseEventRecordBase& record, SCaseEventRecordBase* read = nullptr)
    {
        // The highest id is taken before the write, so the reader can be limited to the one row
        // this call adds. That lets many cases share one table without clearing it: after three
        // earlier rows with ids 1 to 3, last is 3 and only row 4 is read.
        const int last = CCaseEventQuerySet::GetMaxEventId(&m_db);
        {
            // The writer lives in its own block, so it is gone before the reader opens. The reader
            // then has to get its values from the table and cannot see fields left over in the set
            // that wrote them.
            CCaseEventQuerySet writer(&m_db);
            EXPECT_TRUE(writer.Open(true));
            writer.SetFromRecord(record);
            EXPECT_TRUE(writer.AddNew());
        }
        CCaseEventQuerySet reader(&m_db);
        // The restriction has to be set before Open, which runs the selection.
        reader.RestrictToEventsAfter(last);
        EXPECT_TRUE(reader.Open(false));
        EXPECT_EQ(1u, reader.GetCount());
        EXPECT_TRUE(reader.MoveFirst());
        // The query set is itself a record, and MoveFirst puts the current row into its fields.
        // Binding it to the base type gives ToEvent those fields, and the optional copy into read
        // keeps just the record part after the reader is gone.
        const SCaseEventRecordBase& back = reader;
        if (read)
            *read = back;
        return back.ToEvent(m_registry);
    }

    // Adds one row through Replicate and returns its event id. The id is the highest one in the
    // table afterwards, which is the new row's as long as nothing else writes to the table at the
    // same time.
    int Append(int eventClass, int event, int objectId, int contentId, int contentType, const char* guid)
    {
        SCaseEventRecordBase r;
        r.m_nEventClass = eventClass, r.m_nEvent = event, r.m_nObjectId = objectId;
        r.m_nContentID = contentId, r.m_nContentType = contentType, r.m_strGUID = guid;
        CCaseEventQuerySet set(&m_db);
        EXPECT_TRUE(set.Replicate(r));
        return CCaseEventQuerySet::GetMaxEventId(&m_db);
    }

    // Opens a selection whose restriction was already set by its constructor or by the caller, and
    // counts one id per row. A selection that cannot be opened gives -1, so a broken query is not
    // mistaken for one that matches nothing. The rvalue parameter lets a test pass a temporary set
    // directly.
    int Count(CCaseEventQuerySet&& set)
    {
        std::vector<unsigned long> ids;
        if (!set.Open(false))
            return -1;
        CollectObjectIds(set, ids);
        return static_cast<int>(ids.size());
    }

    CKestrinDB m_db;
    SCaseEventRecordBase::Registry m_registry;
    kestrintest::CFakeAnnotationManager m_annotations;
    kestrintest::CFakeKeyFactManager m_keyFacts;
    kestrintest::CFakeCharacterCtlr m_characters;
    kestrintest::CFakeActiveCase m_activeCase;
    kestrintest::CFakeUserInfo m_userInfo;
    kestrintest::CFakeGroupFiller m_groups;
    kestrintest::CFakeCustPropReader m_custProps;
};

// Casts an event to the class a check expects and throws when it is another class. A check can
// thus use the reference at once; the loop in the round-trip test catches the exception and
// reports it under the name of the case, and the following cases still run.
template <class E>
const E& As(const CZelEvent& event)
{
    const E* typed = dynamic_cast<const E*>(&event);
    if (!typed)
        throw std::runtime_error(std::string("not a ") + typeid(E).name());
    return *typed;
}

} // namespace

TEST_P(CaseEvents, EveryEventClassRoundTripsThroughACaseEventRow)
{
    const COleDateTime when = Date(2024, 3, 5, 14, 30, 15);
    // Annotation 5 in the fake manager differs from what the annotation events below send. They
    // pass issue list 9 and text x, while the manager holds issues 3 and 4 and file.pdf, so the
    // checks can tell a value loaded by the manager from one copied out of the row.
    m_annotations.annotations[5] = CAnnotationData{};
    m_annotations.annotations[5].m_nUserId = 77;
    m_annotations.annotations[5].m_strAttachment = "file.pdf";
    m_annotations.annotations[5].m_issueIds = {3, 4};
    CKeyFactInfo fact;
    fact.SetKeyFactId(3);
    fact.SetTitle("stored fact");
    // The stored title differs from the title as sent in the key fact case, again to show which of
    // the two ends up in the event.
    m_keyFacts.keyFacts[3] = fact;
    CCharacterBasicInfo character;
    character.SetCharacterId(6);
    character.SetLastName("Witness");
    m_characters.characters[6] = character;
    m_activeCase.info.m_nCaseId = 9;

    // The outline, its reference and a designation with its type that the rows name.
    COutlineQuerySet outlines(&m_db);
    // The sets that add rows in this file are opened with true, the ones that only read with
    // false. AddNew leaves the id given by the engine in the set, which is why each id is read
    // from the set right after its AddNew.
    ASSERT_TRUE(outlines.Open(true));
    outlines.m_strTitle = "Direct";
    outlines.m_strGuid = "outline-guid";
    ASSERT_TRUE(outlines.AddNew());
    const uint32_t outlineId = outlines.m_nOutlineId;
    COutlineReferenceQuerySet references(&m_db);
    ASSERT_TRUE(references.Open(true));
    // The reference needs the outline's id, so the outline has to be added first.
    references.m_nOutlineId = outlineId;
    references.m_strRefDisplaytext = "Smith 4:2";
    ASSERT_TRUE(references.AddNew());
    const uint32_t referenceId = references.m_nReferenceId;
    CDesignationTypeQuerySet types(&m_db);
    ASSERT_TRUE(types.Open(true));
    types.SetDesignationTypeData(CDesignationTypeData("Plaintiff", 0, 255, 12));
    ASSERT_TRUE(types.AddNew());
    CTranscriptDesignationQuerySet designations(&m_db);
    ASSERT_TRUE(designations.Open(true));
    // The designation points to its type through types.m_nTypeId, which has its value only after
    // the type row was added. The designation case depends on this link to find the name
    // Plaintiff.
    designations.SetTranscriptDesignationData(
        CTranscriptDesignationData(0, 2, "notes", 0x10001, 0x20002, 0x10001, 0x20002, types.m_nTypeId, 1));
    ASSERT_TRUE(designations.AddNew());
    const uint32_t designationId = designations.m_nDesignationId;

    // One entry pairs a function that builds the record with a function that checks the event read
    // back. The builder runs inside the loop, under the trace of its case. Its event is a local
    // that dies when the builder returns, so a record must hold its own copies and no pointer into
    // the event.
    struct Case {
        const char* name;
        std::function<SCaseEventRecordBase()> record;
        std::function<void(const CZelEvent&)> check;
    };
    const std::vector<Case> cases = {
        {"annotation with its issues and attachment",
         [] {
             CAnnotEvent e(13, 5, 0, "x", 12, 40, 0x123, CContentLocation(1, 2, 3, 4, 0, 6), true, false, false, true,
                           {9}, 0, 0, "note", false);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& a = As<CAnnotEvent>(e);
             // Id, location, content value and note are the ones that were sent. The related id
             // 77, the attachment and the issues 3 and 4 come from the manager's annotation 5; the
             // sent issue list with 9 does not survive.
             EXPECT_EQ(5u, a.m_nAnnotationID);
             EXPECT_EQ(77u, a.m_nRelatedID);
             EXPECT_EQ("file.pdf", a.m_strText.str());
             EXPECT_EQ((std::vector<int32_t>{3, 4}), a.m_vecIssueIDs);
             EXPECT_TRUE(a.m_bHasIssueIDs);
             EXPECT_EQ(0x123u, a.m_nContentValue);
             EXPECT_EQ(3u, a.m_location.m_nRawLocation3);
             EXPECT_EQ(6u, a.m_location.m_nDisplayLocation);
             EXPECT_TRUE(a.m_bFlag3);
             EXPECT_EQ("note", a.m_strNote.str());
             EXPECT_EQ(12, a.m_nValueB);
         }},
        {"annotation without issue list: the manager's colour, no attachment",
         [] {
             CAnnotEvent e(13, 5, 0, "", 12, 40, 0x123, CContentLocation(), false, false, false, false, {}, 0, 0, "",
                           false);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& a = As<CAnnotEvent>(e);
             // The same annotation 5 is sent with its four flags false, and the manager's issues
             // and attachment then stay out of the event. The content value 0x123 comes back with
             // its top bit set as 0x80000123, whereas the first case gets 0x123 unchanged.
             EXPECT_EQ(0x80000123u, a.m_nContentValue);
             EXPECT_TRUE(a.m_vecIssueIDs.empty());
             EXPECT_FALSE(a.m_bHasIssueIDs);
             EXPECT_TRUE(a.m_strText.IsEmpty());
         }},
        {"data utility",
         [when] {
             CKestrinDataUtilityEvent e(3900, 11, 12, 44, "doc-guid");
             // Two of the four flags are set, the second and the fourth, so a pair of flags
             // swapped on the way into or out of the row would show in the check.
             e.m_nObjectId = 8, e.m_strText = "title", e.m_bFlag2 = true, e.m_nNumber = 5, e.m_dtDate = when;
             e.m_bFlag4 = true;
             return SCaseEventRecordBase(&e);
         },
         [when](const CZelEvent& e) {
             const auto& d = As<CKestrinDataUtilityEvent>(e);
             EXPECT_EQ(3900, d.GetEventClass());
             EXPECT_EQ(44, d.m_nContentId);
             EXPECT_EQ("doc-guid", d.m_strGuid.str());
             EXPECT_EQ(8u, d.m_nObjectId);
             EXPECT_EQ("title", d.m_strText.str());
             EXPECT_EQ((std::vector<bool>{false, true, false, true}),
                       (std::vector<bool>{d.m_bFlag1, d.m_bFlag2, d.m_bFlag3, d.m_bFlag4}));
             EXPECT_EQ(5, d.m_nNumber);
             // Dates are compared as text down to the second. COleDateTime holds a floating-point
             // day count, and an exact comparison could fail on a rounding difference that means
             // nothing.
             EXPECT_EQ(when.Format("%Y-%m-%d %H:%M:%S"), d.m_dtDate.Format("%Y-%m-%d %H:%M:%S"));
         }},
        {"controller event with its flags",
         [when] {
             CKstCtrlEvent e(9000, 13, 21, "g", when, "t", "", "", "", "", "", 0, 6, false, -1);
             // Flags A, C and E are set and B and D left clear, and the location, display location
             // and color get 17, 18 and 19. With neighbouring members differing, a value that
             // lands in the wrong place cannot pass.
             e.m_bFlagA = e.m_bFlagC = e.m_bFlagE = true;
             e.m_nLocation1 = 17, e.m_nDisplayLocation = 18, e.m_nColor = 19;
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& c = As<CKstCtrlEvent>(e);
             EXPECT_EQ(9000, c.GetEventClass());
             EXPECT_EQ(21u, c.m_nObjectId);
             EXPECT_EQ("g", c.m_strGuid.str());
             EXPECT_EQ("t", c.m_strText.str());
             EXPECT_EQ((std::vector<bool>{true, false, true, false, true}),
                       (std::vector<bool>{c.m_bFlagA, c.m_bFlagB, c.m_bFlagC, c.m_bFlagD, c.m_bFlagE}));
             EXPECT_EQ(17, c.m_nLocation1);
             EXPECT_EQ(18, c.m_nDisplayLocation);
             EXPECT_EQ(19u, c.m_nColor);
             EXPECT_EQ(-1, c.m_nContentKind);
         }},
        {"document",
         [when] {
             kst::CKestrinDocumentCtrlEvent e(11, 31, "dg", when, "Exhibit 1", "", "", "", "", "", 2, false);
             e.m_bFlagB = true;
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& d = As<kst::CKestrinDocumentCtrlEvent>(e);
             EXPECT_EQ(31u, d.m_nObjectId);
             // The builder passes no 12 anywhere, so this content kind has to come from the event
             // class. The pleading case does the same with 19, the outline with 30 and the outline
             // reference with 32.
             EXPECT_EQ(12, d.m_nContentKind);
             EXPECT_TRUE(d.m_bFlagB);
             EXPECT_TRUE(d.m_bFlag6);
             EXPECT_EQ("Exhibit 1", d.m_strText.str());
         }},
        {"pleading",
         [when] {
             kst::CKestrinPleadingCtrlEvent e(13, 32, "pg", when, "Motion", "", "", "", 0, true);
             e.m_bFlagD = true;
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& p = As<kst::CKestrinPleadingCtrlEvent>(e);
             EXPECT_EQ(32u, p.m_nObjectId);
             EXPECT_EQ(19, p.m_nContentKind);
             EXPECT_TRUE(p.m_bFlagD);
         }},
        {"group added, filled by the group code",
         [] {
             CGroupEvent e(11);
             e.m_nGroupId = 8, e.m_strName = "Deps";
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& g = As<CGroupEvent>(e);
             EXPECT_EQ(8u, g.m_nGroupId);
             EXPECT_EQ("Deps", g.m_strName.str());
             // The id set with 80 and the parent 4 are not in the sent event, which has just a
             // group id and a name. They can only have been filled in while the row was turned
             // back into an event.
             EXPECT_EQ(std::set<int32_t>{80}, g.m_ids[0]);
             EXPECT_EQ(4, g.m_nParentId);
         }},
        {"group content",
         [] {
             CUpdateGroupContentEvent e(19, 44, "U1R2", "kept", 16);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& g = As<CUpdateGroupContentEvent>(e);
             EXPECT_EQ(2, g.m_nGroupCategory);
             EXPECT_EQ(44, g.m_nContentId);
             // The text U1R2 carries both lists in one field: an id after U goes to m_updated and
             // an id after R to m_removed, which gives 1 in the first set and 2 in the second.
             EXPECT_EQ(std::set<int32_t>{1}, g.m_updated);
             EXPECT_EQ(std::set<int32_t>{2}, g.m_removed);
             EXPECT_EQ("kept", g.m_strSecondText.str());
         }},
        {"real time",
         [] {
             CRealTimeEvent e(5);
             e.m_nId = 4, e.m_strText = "a", e.m_strSecondText = "b", e.m_nNumber = 3;
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& r = As<CRealTimeEvent>(e);
             // The constructor's 5 is not the event number; a real-time event answers 37.
             EXPECT_EQ(37, r.GetEventNumber());
             EXPECT_EQ(4, r.m_nId);
             EXPECT_EQ("a", r.m_strText.str());
             EXPECT_EQ("b", r.m_strSecondText.str());
             EXPECT_EQ(3, r.m_nNumber);
         }},
        {"word index",
         [] {
             CWordIndexEvent e(9200, 16);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             EXPECT_NE(nullptr, dynamic_cast<const CWordIndexEvent*>(&e));
             EXPECT_EQ(16, e.GetEventNumber());
             // A copy is a word-index event with its own member.
             CWordIndexEvent original(9200, 9);
             // The value is set to something other than its default before the copy is made. A
             // Clone that built a new event from class and number alone would give 0, as the last
             // line of this check shows for a fresh event, and not 42.
             original.m_nValue = 42;
             std::unique_ptr<CZelEvent> copy(original.Clone());
             const auto* typed = dynamic_cast<const CWordIndexEvent*>(copy.get());
             ASSERT_NE(nullptr, typed);
             EXPECT_EQ(42, typed->m_nValue);
             EXPECT_EQ(0, CWordIndexEvent(9200, 9).m_nValue);
         }},
        {"options",
         [] {
             COptionsControllerEvent e(13, 255, 6);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             EXPECT_EQ(255, As<COptionsControllerEvent>(e).m_nColorValue);
             EXPECT_EQ(6, As<COptionsControllerEvent>(e).m_nFlagsValue);
         }},
        {"key fact, loaded again by the manager",
         [when] {
             CKeyFactInfo info;
             info.SetKeyFactId(3);
             info.SetTitle("as sent");
             info.SetStartDate(when);
             kst::CKeyFactCtlrEvent e(3, 13, &info, 5, 9);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& k = As<kst::CKeyFactCtlrEvent>(e);
             // An ASSERT in a check returns from this lambda only. It keeps the next line from
             // using a null pointer, and the loop goes on with the next case.
             ASSERT_NE(nullptr, k.m_pKeyFact);
             EXPECT_EQ("stored fact", k.m_pKeyFact->GetTitleText().str());
             // The event was sent with flags 5 and content id 9, but with a key fact attached they
             // are not kept and read back as 0 and -1. The next case sends the same two values
             // with event 37 and no key fact, and there they survive.
             EXPECT_EQ(0u, k.m_nFlags);
             EXPECT_EQ(-1, k.m_nContentId);
         }},
        {"key fact flags only",
         [] {
             kst::CKeyFactCtlrEvent e(3, 37, nullptr, 5, 9);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& k = As<kst::CKeyFactCtlrEvent>(e);
             EXPECT_EQ(nullptr, k.m_pKeyFact);
             EXPECT_EQ(5u, k.m_nFlags);
             EXPECT_EQ(9, k.m_nContentId);
         }},
        {"character",
         [] {
             kst::CCharacterCtlrEvent e(6, 13, nullptr, 0, 0, 0);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& c = As<kst::CCharacterCtlrEvent>(e);
             ASSERT_NE(nullptr, c.m_pCharacter);
             // The event is sent with a null character and only the id 6. The name therefore has
             // to come from the character planted in the fake controller.
             EXPECT_EQ("Witness", c.m_pCharacter->GetTitle().str());
             EXPECT_EQ(1, c.m_nByte1);
         }},
        {"case information",
         [] {
             kst::CCaseInfoCtlrEvent e(13, 2, nullptr);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& c = As<kst::CCaseInfoCtlrEvent>(e);
             EXPECT_EQ(2u, c.m_nFlags);
             ASSERT_NE(nullptr, c.m_pInfo);
             // The sent event has no case information, so case id 9 shows that the active case
             // from the registry supplied it.
             EXPECT_EQ(9, c.m_pInfo->m_nCaseId);
         }},
        {"summary",
         [] {
             CTranscriptSummaryData s;
             s.m_nSummaryId = 3, s.m_nTranscriptId = 2, s.m_strSubject = "Day 1";
             // The four locations all differ, so a start exchanged with an end, or a raw location
             // with a display location, would fail the comparison below.
             s.m_nStartLocation = 10, s.m_nEndLocation = 20, s.m_nDisplayLocationStart = 11, s.m_nDisplayLocationEnd = 21;
             CQvSummaryCtlrEvent e(11, s);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& s = As<CQvSummaryCtlrEvent>(e);
             EXPECT_EQ(3u, s.m_nSummaryId);
             EXPECT_EQ(2u, s.m_nTranscriptId);
             EXPECT_EQ("Day 1", s.m_strSubject.str());
             EXPECT_EQ((std::vector<uint32_t>{10, 20, 11, 21}),
                       (std::vector<uint32_t>{s.m_nStartLocation, s.m_nEndLocation, s.m_nDisplayLocationStart,
                                              s.m_nDisplayLocationEnd}));
         }},
        {"outline, read from its row",
         [outlineId] {
             COutlineData o;
             o.m_nOutlineId = outlineId;
             o.m_strTitle = "as sent";
             kst::COutlineCtrlEvent e(13, o);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& o = As<kst::COutlineCtrlEvent>(e);
             // The title as sent is dropped and the one in the Outline row is used, and the guid,
             // which was never sent, comes from the same row. An outline event that is read later
             // thus shows the outline as its row has it at that time.
             EXPECT_EQ("Direct", o.GetOutline()->m_strTitle.str());
             EXPECT_EQ("outline-guid", o.m_strGuid.str());
             EXPECT_EQ(30, o.m_nContentKind);
         }},
        {"outline reference, read from its row",
         [outlineId, referenceId] {
             kst::COutlineCtrlRefEvent e(11, COutlineReferenceData(referenceId, outlineId), 0);
             return SCaseEventRecordBase(&e);
         },
         [referenceId](const CZelEvent& e) {
             const auto& r = As<kst::COutlineCtrlRefEvent>(e);
             EXPECT_EQ(referenceId, r.m_reference.m_nReferenceId);
             EXPECT_EQ("Smith 4:2", r.m_reference.m_strRefDisplaytext.str());
             EXPECT_EQ(32, r.m_nContentKind);
         }},
        {"character alias",
         [] {
             kst::CCharacterAliasEvent e(6, 2, 11, "Bob");
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& a = As<kst::CCharacterAliasEvent>(e);
             EXPECT_EQ(6u, a.m_nContentId);
             EXPECT_EQ(2u, a.m_nAliasObjectId);
             EXPECT_EQ("Bob", a.m_strAlias.str());
         }},
        {"item manager with every optional value",
         [when] {
             kst::CItemManagerEvent e(13, 4, 36, 8, 2);
             e.m_text = CString("one"), e.m_secondText = CString("two"), e.m_date = when, e.m_flag = true;
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& i = As<kst::CItemManagerEvent>(e);
             EXPECT_EQ(4u, i.m_nObjectId);
             EXPECT_EQ(36, i.m_nContentType);
             EXPECT_EQ(2, i.m_nValue);
             // Calling value() on an empty optional throws bad_optional_access. That is a
             // std::exception, so the loop reports a lost value as a failure of this case and does
             // not end the test.
             EXPECT_EQ("one", i.m_text.value().str());
             EXPECT_EQ("two", i.m_secondText.value().str());
             EXPECT_TRUE(i.m_date.has_value());
             EXPECT_EQ(std::optional<bool>(true), i.m_flag);
         }},
        {"designation, read with its type",
         [designationId] {
             CTranscriptDesignationData d;
             d.m_nDesignationId = designationId;
             d.m_nTranscriptId = 2;
             CQvDesignationCtlrEvent e(13, d);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& d = As<CQvDesignationCtlrEvent>(e);
             // The sent data holds just the designation and transcript ids. The notes come from
             // the designation's row and the type name from the type row that it points to.
             EXPECT_EQ("notes", d.m_strNotes.str());
             EXPECT_EQ("Plaintiff", d.m_typeData.m_strName.str());
         }},
        {"designation type",
         [&types] {
             // The query set is cut down to its data part here. It is captured by reference, which
             // works because types is declared before the table of cases and outlives the loop.
             CDesignationTypeCtrlEvent e(13, static_cast<CDesignationTypeData&>(types));
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) { EXPECT_EQ("Plaintiff", As<CDesignationTypeCtrlEvent>(e).m_strName.str()); }},
        {"custom property definition",
         [] {
             CCustPropDefCtlrEvent e(13, CCustPropDefinition(12));
             e.m_nTrailingA = 3, e.m_nTrailingB = 4;
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& c = As<CCustPropDefCtlrEvent>(e);
             EXPECT_EQ(12u, c.m_definition.m_nId);
             // The definition is sent with id 12 alone; the name is supplied when the event is
             // rebuilt.
             EXPECT_EQ("Custodian", c.m_definition.m_strName.str());
             EXPECT_EQ(3, c.m_nTrailingA);
             EXPECT_EQ(4, c.m_nTrailingB);
         }},
        {"navigation category",
         [] {
             CNavigationCategoryEvent e(11, "FAC77BDB-BAFC-43AA-867A-1BEBB9BC2166", 5, 0xff00, 12);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& n = As<CNavigationCategoryEvent>(e);
             EXPECT_EQ("FAC77BDB-BAFC-43AA-867A-1BEBB9BC2166", n.m_strCategoryId.str());
             EXPECT_EQ(5, n.m_nContentId);
             EXPECT_EQ(0xff00u, n.m_nColor);
             EXPECT_EQ(12, n.m_nContentType);
         }},
        {"issue",
         [] {
             CIssueEvent e(7, "Damages", 0xff, 13, 1, 2, "2.1");
             e.m_data.m_strGuid = "issue-guid";
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& i = As<CIssueEvent>(e).GetIssue();
             EXPECT_EQ(7u, i.m_nIssueId);
             EXPECT_EQ("Damages", i.m_strName.str());
             EXPECT_EQ(13, e.GetEventNumber());
             EXPECT_EQ(2, i.m_nNumberB);
             EXPECT_EQ("issue-guid", i.m_strGuid.str());
         }},
        {"auto tag added",
         [] {
             kst::CAutoTagEvent e(7, "phrase", 2);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             const auto& t = As<kst::CAutoTagEvent>(e);
             // This constructor takes no event number and gives 11. The case after it uses the
             // SByEventNumber tag to choose the constructor that takes a number, and that event
             // has no object id, so it reads back 0.
             EXPECT_EQ(11, t.GetEventNumber());
             EXPECT_EQ(7u, t.m_nObjectId);
             EXPECT_EQ("phrase", t.m_strText.str());
             EXPECT_EQ(2, t.m_nValue);
         }},
        {"auto tag of another number",
         [] {
             kst::CAutoTagEvent e(kst::CAutoTagEvent::SByEventNumber{}, 13, 2);
             return SCaseEventRecordBase(&e);
         },
         [](const CZelEvent& e) {
             EXPECT_EQ(13, e.GetEventNumber());
             EXPECT_EQ(0u, As<kst::CAutoTagEvent>(e).m_nObjectId);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SCaseEventRecordBase written = c.record();
        SCaseEventRecordBase read;
        std::unique_ptr<CZelEvent> event = ThroughTheTable(written, &read);
        // The row is compared with the record that was written before the event is looked at. A
        // failure here points to the write or the read of the table, while a failure in the check
        // alone points to ToEvent or to a fake.
        EXPECT_EQ(written.m_nFlags, read.m_nFlags);
        EXPECT_EQ(written.m_strText.str(), read.m_strText.str());
        // Unlike an ASSERT inside a check, this one leaves the whole test, so a row that gives no
        // event ends the loop at that case.
        ASSERT_NE(nullptr, event);
        EXPECT_EQ(written.m_nEventClass, event->GetEventClass());
        try {
            c.check(*event);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // The log is searched once after the loop, so one row in the table above whose class ToEvent
    // did not know would be enough to fail this.
    EXPECT_EQ(0, Lines("Unhandled event type", CXLOG_ERROR));
}

TEST_P(CaseEvents, RestrictedSelectionsAndTheHighestEventId)
{
    // An empty table answers 0, which also makes 0 a usable starting point for
    // RestrictToEventsAfter. The end of this test shows -1 for a table that cannot be read, so the
    // two results must stay distinct.
    EXPECT_EQ(0, CCaseEventQuerySet::GetMaxEventId(&m_db));
    // The four rows differ in one or two columns at a time. Rows one and two share class, event
    // and object but not content id or guid; row three has another event and content type; row
    // four has another class and object but the content of row one.
    Append(9500, 13, 3, 40, 12, "a");
    Append(9500, 13, 3, 41, 12, "b");
    Append(9500, 11, 3, 40, 19, "a");
    const int last = Append(10900, 13, 4, 40, 12, "a");
    EXPECT_EQ(last, CCaseEventQuerySet::GetMaxEventId(&m_db));

    EXPECT_EQ(1, Count(CCaseEventByEventClassEventAndGuidQuerySet(&m_db, 9500, 13, "a")));
    EXPECT_EQ(0, Count(CCaseEventByEventClassEventAndGuidQuerySet(&m_db, 9500, 9, "a")));
    // Content id 0 matches rows of any content id.
    EXPECT_EQ(2, Count(CCaseEventByEventClassEventAndObjectIdQuerySet(&m_db, 9500, 13, 3, 0)));
    EXPECT_EQ(1, Count(CCaseEventByEventClassEventAndObjectIdQuerySet(&m_db, 9500, 13, 3, 41)));
    // This selection looks at content type, content id and event, and not at class or object. Type
    // 12, content 40 and event 13 therefore match the first row of class 9500 and the row of class
    // 10900.
    EXPECT_EQ(2, Count(CCaseEventContentIdDataTypeQuerySet(&m_db, 12, 40, 13)));
    EXPECT_EQ(1, Count(CCaseEventContentIdDataTypeQuerySet(&m_db, 19, 40, 11)));
    CCaseEventQuerySet after(&m_db);
    // The bound itself is excluded. With ids 1 to 4, last - 2 is 2 and the rows 3 and 4 remain.
    after.RestrictToEventsAfter(last - 2);
    EXPECT_EQ(2, Count(std::move(after)));

    Exec("DROP TABLE CaseEvent");
    EXPECT_EQ(-1, CCaseEventQuerySet::GetMaxEventId(&m_db));
}

TEST_P(CaseEvents, AnObjectsEventsAreRemovedInOneTransaction)
{
    Append(9500, 13, 3, 1, 0, "");
    Append(9500, 11, 3, 2, 0, "");
    Append(9500, 13, 4, 1, 0, "");
    Append(9700, 13, 3, 1, 0, "");
    CCaseEventQuerySet set(&m_db);
    // Removing the events of an object that has none counts as success and leaves the four rows
    // alone.
    EXPECT_TRUE(set.RemoveObjectEvents(9500, 99));
    EXPECT_EQ(4, Scalar("SELECT COUNT(*) FROM CaseEvent"));
    EXPECT_TRUE(set.RemoveObjectEvents(9500, 3));
    // Class and object id must both match. The rows of class 9500 for object 4 and of class 9700
    // for object 3 are the two that stay.
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM CaseEvent"));
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM CaseEvent WHERE EventClass = 9500 AND ObjectId = 3"));

    // A delete that the engine refuses half-way leaves every row in place.
    Append(9500, 13, 5, 1, 0, "");
    Append(9500, 13, 5, 2, 0, "");
    // The trigger refuses just the row with content id 2, so the row with content id 1 could be
    // deleted before the error comes. In PostgreSQL the function has to return OLD for the other
    // rows, because a null result from a BEFORE trigger would silently skip their delete.
    if (IsPg()) {
        Exec("CREATE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN IF OLD.ContentID = 2 THEN RAISE EXCEPTION "
             "'refused'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER refuse BEFORE DELETE ON CaseEvent FOR EACH ROW EXECUTE FUNCTION refuse_delete()");
    } else {
        Exec("CREATE TRIGGER refuse BEFORE DELETE ON CaseEvent WHEN OLD.ContentID = 2 BEGIN SELECT RAISE(ABORT, "
             "'refused'); END");
    }
    // The log is cleared so that the count below covers this one call. The expected text stops at
    // the colon, where the engine's own message follows and differs between engines.
    m_home->sink->Clear();
    EXPECT_FALSE(set.RemoveObjectEvents(9500, 5));
    EXPECT_EQ(1, Lines("Failed to remove case events (Event Class 9500, ObjectId 5): ", CXLOG_ERROR));
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM CaseEvent WHERE ObjectId = 5"));
}

TEST_P(CaseEvents, ReplicateAppendsToAnotherCasesLogWithTheLocalTime)
{
    const std::string other = NewCatalog();
    {
        auto setup = Connect(other);
        kestrintest::CreateCaseTables(*setup);
        kestrintest::CreateCaseTables(*setup, {KS::CASEEVENT});
        std::string error;
        ASSERT_TRUE(setup->ExecuteNoRecords("INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, EncStatus, "
                                            "MinorVersion) VALUES (22, 0, 'other', 255, NULL, 1)",
                                            &error))
            << error;
        // The other log already has one event. The appended record must then get event id 2, the
        // next id of the target's own table.
        ASSERT_TRUE(setup->ExecuteNoRecords("INSERT INTO CaseEvent (ClientID, EventClass, Event, ObjectId) VALUES "
                                            "('x', 1, 1, 1)",
                                            &error))
            << error;
    }
    CKestrinDB target;
    UpgradeCallbackPtr none;
    ASSERT_TRUE(target.Open(m_user.c_str(), m_password.c_str(), other.c_str(), m_server.c_str(), false,
                            (Temp() + "/Other.mdf").c_str(), "Other", true, none));

    // Three hours ahead of UTC: a stamp in UTC would lie three hours off.
    CTimeZone zone("XST-3");
    SCaseEventRecordBase record;
    record.m_strClientID = "client";
    record.m_nEventClass = 9500, record.m_nEvent = 13, record.m_nObjectId = 3;
    // The apostrophe would end a string literal in SQL text if it were pasted in unescaped.
    record.m_strText = "it's";
    const COleDateTime before = OleDateNow();
    CCaseEventQuerySet into(&target);
    ASSERT_TRUE(into.Replicate(record));
    target.Close();

    // The row is read over a new connection after the target was closed, so it is found only if
    // Replicate really committed it.
    auto check = Connect(other);
    CSimpleQuerySet rows(check.get());
    CString error;
    ASSERT_TRUE(rows.Open("SELECT EventId, TimeStamp, Text FROM CaseEvent WHERE ClientID = 'client'", error))
        << error.str();
    ASSERT_TRUE(rows.MoveFirst());
    EXPECT_EQ(2, rows.GetFieldInt("EventId"));
    CString text;
    rows.GetFieldString(text, "Text");
    EXPECT_EQ("it's", text.str());
    COleDateTime stamp;
    rows.GetFieldDate(stamp, "TimeStamp");
    // The writer's local time, not the time the event first happened (none was given).
    EXPECT_LT(std::fabs(stamp.GetDate() - before.GetDate()), 5.0 / 1440.0);

    // A set that cannot be opened appends nothing.
    m_home->sink->Clear();
    // The target was closed above, which makes it a database on which the set cannot open.
    CCaseEventQuerySet closed(&target);
    EXPECT_FALSE(closed.Replicate(record));
    EXPECT_EQ(1, Lines("Failed to open target case event table.", CXLOG_ERROR));
}

// GoogleTest runs the body of a TEST_P only for the parameters of an instantiated suite, so the
// tests above depend on this line.
TAVREL_ENGINE_SUITE(CaseEvents);
