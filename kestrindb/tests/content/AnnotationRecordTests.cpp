// The annotation records: display texts of the two kinds of place, what Copy leaves, the
// content item, and the packed dates.
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/core/ContactInfo.h"

#include <gtest/gtest.h>

namespace {

// The scalar numbers are all different, so a value that a copy puts into the wrong field fails its
// comparison instead of matching by chance.
CAnnotationData Filled()
{
    CAnnotationData a;
    a.m_nDocumentId = 4;
    a.m_nUserId = 9;
    a.m_nRawLocation1 = 1;
    a.m_nRawLocation5 = 5;
    a.m_nDisplayLocation = 0x2FFFF;
    a.m_strComments = "note";
    a.m_strAttachment = "a.pdf";
    a.m_bFollowUp = true;
    a.m_nPrimaryIssue = 3;
    a.m_nAutoTagId = 7;
    a.m_nType = 2;
    a.m_strRepresentativeText = "text";
    a.m_issueIds = {3, 8};
    a.m_issueNames = {"Three", "Eight"};
    a.m_nAnnotationId = 11;
    a.m_strContentName = "Exhibit";
    // The id list and the pairs hold the same issue 3, which lets the copy test show that one of
    // them travels and the other does not.
    a.m_issueIdList.Add(3);
    a.m_issuePairs.emplace_back(3, "Three");
    return a;
}

} // namespace

TEST(AnnotationRecord, DisplayTextsOfImageAndTranscriptPlaces)
{
    CAnnotationBaseData image;
    image.m_nDocumentId = 1;
    // Page index 1 is stored as the 1-based page with line and column 255.
    image.m_nDisplayLocation = (1 + 1) * 65536 + 65535;
    EXPECT_EQ(0x2FFFFu, image.m_nDisplayLocation);
    // 0x2FFFF is 2 * 65536 + 65535, and only the upper half, page 2, reaches the text. No
    // transcript id is set, so the place counts as an image.
    EXPECT_EQ("2", image.GetDisplayLocationText().str());
    EXPECT_FALSE(image.IsTranscriptLocation());

    CAnnotationBaseData transcript;
    transcript.m_nTranscriptId = 3;
    // The transcript id turns the same kind of packed number into page and line. Column 7 is
    // packed as well but does not appear in "12:5".
    transcript.m_nDisplayLocation = CTranscriptPoint(12, 5, 7).GetPacked();
    EXPECT_EQ("12:5", transcript.GetDisplayLocationText().str());
}

TEST(AnnotationRecord, CopyLeavesTheTextAndIssueListsAndAssignDataTheIdList)
{
    const CAnnotationData source = Filled();
    CAnnotationData target;
    // The target starts with values of its own, so lists that Copy leaves alone can be told from
    // lists it clears.
    target.m_strRepresentativeText = "kept";
    target.m_issueIds = {1};
    target.m_issueNames = {"One"};
    target.Copy(source);
    EXPECT_EQ("kept", target.m_strRepresentativeText.str());
    EXPECT_EQ(std::vector<uint32_t>{1}, target.m_issueIds);
    EXPECT_EQ(1u, target.m_issueNames.size());
    EXPECT_EQ(4u, target.m_nDocumentId);
    EXPECT_EQ(5u, target.m_nRawLocation5);
    EXPECT_EQ("a.pdf", target.m_strAttachment.str());
    EXPECT_EQ(7u, target.m_nAutoTagId);
    EXPECT_EQ(0u, target.m_nAnnotationId); // the id is not part of the base

    // The copy constructor starts from empty lists; the id list is copied, the pairs are not.
    const CAnnotationData copy(source);
    EXPECT_TRUE(copy.m_strRepresentativeText.IsEmpty());
    EXPECT_TRUE(copy.m_issueIds.empty());
    EXPECT_EQ(11u, copy.m_nAnnotationId);
    EXPECT_EQ("Exhibit", copy.m_strContentName.str());
    EXPECT_EQ(std::vector<uint32_t>{3}, copy.m_issueIdList.GetIds());
    EXPECT_TRUE(copy.m_issuePairs.empty());
    EXPECT_TRUE(copy.m_issueIdList.FollowsEvents());
}

TEST(AnnotationRecord, ContentItemsAndIds)
{
    CAnnotationBaseData a;
    int type = -1;
    uint32_t id = 0;
    EXPECT_FALSE(a.GetContentItem(type, id));
    a.SetContentId(20, 6);
    // Both ids are held side by side. Type 12 is set after type 20 and is still the one reported,
    // and the refused type 16 does not disturb it.
    a.SetContentId(12, 5);
    a.SetContentId(16, 9); // no content column
    EXPECT_TRUE(a.GetContentItem(type, id));
    EXPECT_EQ(12, type);
    EXPECT_EQ(5u, id);
    // This lookup answers in another numbering: content type 12 comes back as 15, and type 20 as
    // 17 below.
    EXPECT_TRUE(a.GetContentItemKind(type, id));
    EXPECT_EQ(15, type);
    // SetContentId(12, 5) had filled this field. Clearing it uncovers the id 6 stored under type
    // 20.
    a.m_nDocumentId = 0;
    EXPECT_TRUE(a.GetContentItemKind(type, id));
    EXPECT_EQ(17, type);
    EXPECT_EQ(6u, id);
}

TEST(AnnotationRecord, PackedDates)
{
    CAnnotationBaseData a;
    EXPECT_EQ(0.0, a.GetDate().GetDate());
    a.SetDate(COleDateTime(2004, 3, 5, 10, 20, 30), 0);
    EXPECT_TRUE(a.IsDateSet());
    // The packed form is year * 65536 + month * 256 + day, here 131334917. The time 10:20:30 has
    // no place in it.
    EXPECT_EQ(2004u * 65536 + 3 * 256 + 5, a.GetDateAsCDate());
    a.SetDateFromCDate(0);
    EXPECT_FALSE(a.IsDateSet());
    a.SetDateValidity(true); // does not make a date that is not set valid
    EXPECT_FALSE(a.IsDateSet());
    // Each part fits its bits, but the calendar has no such day, so the date ends up not set.
    a.SetDateFromCDate(2010u * 65536 + 2 * 256 + 30); // 30 February
    EXPECT_FALSE(a.IsDateSet());
    a.SetDateFromCDate(2010u * 65536 + 12 * 256 + 31);
    ASSERT_TRUE(a.IsDateSet());
    EXPECT_EQ(31, a.GetDate().GetDay());
    EXPECT_EQ(0, a.GetDate().GetHour());
    const double kept = a.GetDate().GetDate();
    // With a second argument other than 0 the date counts as not set and the new value is not
    // stored. GetDate still answers 31 December 2010, so callers must ask IsDateSet first.
    a.SetDate(COleDateTime(2020, 1, 1, 0, 0, 0), 1);
    EXPECT_FALSE(a.IsDateSet());
    EXPECT_EQ(0u, a.GetDateAsCDate());
    EXPECT_EQ(kept, a.GetDate().GetDate()); // the old value stays

    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    // The two conversions disagree on a null date, all bits set against 0, so one cannot replace
    // the other.
    EXPECT_EQ(0xFFFFFFFFu, CDate(null).Get());
    EXPECT_EQ(0u, OleDateToPackedDate(null)); // the helper keeps its own answer

    // This relies on the date still being unset from the SetDate call with 1 above.
    a.m_strComments = "c";
    a.m_strAttachment = "f";
    EXPECT_TRUE(a.IsUndatedWithCommentAndAttachment());
}

TEST(AnnotationRecord, TranscriptOverlapClippedToTheWindowLine)
{
    CAnnotationBaseData a, b, image;
    a.m_nTranscriptId = b.m_nTranscriptId = 1;
    a.m_nRawLocation1 = CTranscriptPoint(2, 3, 0).GetPacked();
    a.m_nRawLocation2 = CTranscriptPoint(2, 9, 10).GetPacked();
    b.m_nRawLocation1 = CTranscriptPoint(2, 5, 4).GetPacked();
    b.m_nRawLocation2 = CTranscriptPoint(3, 1, 0).GetPacked();
    CTranscriptPoint start, end;
    ASSERT_TRUE(a.GetTranscriptOverlap(b, CTranscriptPoint(2, 5, 0), start, end));
    EXPECT_EQ(CTranscriptPoint(2, 5, 4), start);
    EXPECT_EQ(CTranscriptPoint(2, 5, 255), end);
    image.m_nDocumentId = 1;
    EXPECT_FALSE(a.GetTranscriptOverlap(image, CTranscriptPoint(2, 5, 0), start, end));
    // The start now lies on page 4, past the end of a on page 2, so nothing is shared.
    b.m_nRawLocation1 = CTranscriptPoint(4, 1, 0).GetPacked();
    EXPECT_FALSE(a.GetTranscriptOverlap(b, CTranscriptPoint(2, 5, 0), start, end));
}

TEST(AnnotationRecord, IssueListsFromText)
{
    CAnnotationBaseData a;
    a.AddIssueName("old", 1);
    // Each entry counts only when "#|$" closes it, so "tail" is dropped like the "9". The earlier
    // "old" is replaced, not appended to, which gives the count of 2.
    a.SetIssueListsFromText("Fraud#|$Damages#|$tail", "12#|$x#|$7#|$9");
    EXPECT_EQ(2, a.GetIssueNameCount());
    EXPECT_EQ("Damages", a.GetIssueName(1).str());
    EXPECT_TRUE(a.GetIssueName(2).IsEmpty());
    EXPECT_EQ((std::vector<uint32_t>{12, 0, 7}), a.m_issueIds); // "9" has no end; "x" is no number
    EXPECT_EQ(0u, a.GetIssueId(3));
    EXPECT_EQ(-1, a.GetPrimaryIssue());
}

TEST(ContactInfo, EqualityIsCaseSensitiveOverAllNineTexts)
{
    EXPECT_EQ(CContactInfo(), CContactInfo());
    CContactInfo a;
    a.m_strCity = "Springfield";
    a.m_strCountryRegion = "US";
    CContactInfo b = a;
    EXPECT_EQ(a, b);
    b.m_strCity = "SpringField";
    EXPECT_NE(a, b);
    // Starting again from a leaves the country as the only difference.
    b = a;
    b.m_strCountryRegion = "";
    EXPECT_NE(a, b);
}
