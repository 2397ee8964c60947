/*
 * Checks that the constructors of CAnnotEvent put their arguments in the right fields and that
 * Clone gives up the derived type while keeping the base event data. Distinct argument values make
 * a swapped pair of numbers show up. Plain objects are enough, so no database or fixture is used.
 */
#include "kestrindb/events/CAnnotEvent.h"

#include <gtest/gtest.h>

namespace {

TEST(AnnotEvent, ConstructorsFillTheirFields)
{
    const CContentLocation where(1, 2, 3, 4, 5, 6);
    // The second of the four flags is m_bFlag1, not the first; noIds below sets that one alone and
    // checks it.
    CAnnotEvent full(13, 5, 77, "text", 12, 40, 0x123, where, true, false, true, true, {9, 4}, 21, 22, "note",
                     true);
    EXPECT_EQ(full.GetEventClass(), 1100);
    EXPECT_EQ(full.GetEventNumber(), 13);
    EXPECT_EQ(full.m_nState, 1);
    EXPECT_EQ(full.m_nAnnotationID, 5u);
    EXPECT_EQ(full.GetRelatedID(), 77u);
    EXPECT_EQ(full.m_strText, "text");
    EXPECT_EQ(full.m_nValueB, 12);
    EXPECT_EQ(full.m_nValueA, 40);
    EXPECT_EQ(full.m_nContentValue, 0x123u);
    EXPECT_EQ(full.m_location.m_nRawLocation5, 5u);
    EXPECT_EQ(full.m_location.m_nDisplayLocation, 6u);
    EXPECT_TRUE(full.m_bFlag3);
    EXPECT_FALSE(full.m_bFlag1);
    EXPECT_TRUE(full.m_bFlag2);
    EXPECT_TRUE(full.m_bHasIssueIDs);
    EXPECT_EQ(full.m_vecIssueIDs, (std::vector<int32_t>{9, 4}));
    EXPECT_EQ(full.m_nValueD, 21);
    EXPECT_EQ(full.m_nValueE, 22);
    EXPECT_EQ(full.m_strNote, "note");
    EXPECT_TRUE(full.m_bFlag4);
    // Matches takes m_nValueB first and m_nValueA second, the order of the constructors.
    EXPECT_TRUE(full.Matches(12, 40));
    EXPECT_FALSE(full.Matches(40, 12));

    CAnnotEvent noIds(14, 6, 0, "", 1, 2, 0, where, false, true, false, false, 0, 0, "", false);
    EXPECT_TRUE(noIds.m_vecIssueIDs.empty());
    EXPECT_TRUE(noIds.m_bFlag1);
    EXPECT_EQ(noIds.GetEventClass(), 1100);

    const CString note = "n";
    const uint32_t coordinate = 0x30001;
    // The note and the coordinate come by optional pointer. The coordinate fills
    // m_nDisplayLocation and leaves m_nRawLocation1 at 0; without it the display location is 0
    // too.
    CAnnotEvent brief(15, 7, 3, 4, true, &note, &coordinate);
    EXPECT_EQ(brief.m_strNote, "n");
    EXPECT_EQ(brief.m_location.m_nDisplayLocation, 0x30001u);
    EXPECT_EQ(brief.m_location.m_nRawLocation1, 0u);
    EXPECT_TRUE(brief.Matches(3, 4));
    EXPECT_EQ(brief.GetRelatedID(), 0u);
    CAnnotEvent bare(15, 7, 3, 4, false);
    EXPECT_TRUE(bare.m_strNote.IsEmpty());
    EXPECT_EQ(bare.m_location.m_nDisplayLocation, 0u);
}

TEST(AnnotEvent, CloneIsAPlainEventWithTheBasePayload)
{
    CAnnotEvent event(13, 5, 77, "text", 12, 40, 0, CContentLocation(), false, false, false, true, {9}, 0, 0, "", false);
    event.m_payload[0] = 0xAB;
    event.m_payload[259] = 0xCD;
    std::unique_ptr<CZelEvent> clone(event.Clone());
    // Dereferencing gives the dynamic type, so this fails if Clone starts to return a CAnnotEvent.
    EXPECT_EQ(typeid(*clone), typeid(CZelEvent));
    EXPECT_EQ(clone->GetEventClass(), 1100);
    EXPECT_EQ(clone->GetEventNumber(), 13);
    EXPECT_EQ(clone->m_nState, 1);
    EXPECT_EQ(clone->m_payload, event.m_payload);
}

} // namespace
