// The places an annotation and its print records show: the range as printed pages and lines of
// a transcript file the builder writes, the display texts of the print records by kind.
#include "foundation/transcript/CTranscriptPage.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/annotations/PrintAnnotationQuerySets.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

namespace {
txtest::Page Numbered(int32_t printed, int lines)
{
    txtest::Page page;
    page.printedNumber = printed;
    for (int l = 1; l <= lines; ++l)
        page.lines.push_back({l, "line " + std::to_string(l), ""});
    return page;
}
} // namespace

TEST(AnnotationPlaces, RangeTextsAsPrintedPagesOfTheTranscript)
{
    // Two unnumbered pages before the first numbered one: file page 2 prints as page 1.
    txtest::Transcript t;
    for (const char* text : {"COVER", "INDEX"}) {
        txtest::Page front = Numbered(0, 0);
        front.lines = {{1, text, ""}};
        front.texts = true;
        front.flags = QVFC::CTranscriptPage::flagNoPageNumber;
        t.pages.push_back(front);
    }
    t.pages.push_back(Numbered(1, 5));
    t.pages.push_back(Numbered(2, 5));
    TestFolder dir;
    const std::string path = dir / "depo.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(t));
    CTXFile file;
    ASSERT_TRUE(file.Open(path.c_str(), nullptr));

    CAnnotationData annotation;
    annotation.m_nTranscriptId = 1;
    annotation.m_nRawLocation1 = CTranscriptPoint(2, 3, 4).GetPacked();
    annotation.m_nRawLocation2 = CTranscriptPoint(3, 1, 0).GetPacked();
    annotation.m_nDisplayLocation = annotation.m_nRawLocation1;
    EXPECT_EQ("1:3 - 2:1", annotation.GetLocationRangeText(file).str());
    EXPECT_EQ("2:3", annotation.GetDisplayLocationText().str()); // the stored place, not the printed one

    auto printed = MakePrintAnnotation(false, false);
    ASSERT_TRUE(printed->IsTranscriptLocation());
    static_cast<CContentLocation&>(*printed) = static_cast<const CContentLocation&>(annotation);
    EXPECT_EQ("1:3 - 2:1", printed->GetLocationRangeText(file).str());
    EXPECT_EQ("2:3", printed->GetDisplayLocationText().str());
}

TEST(AnnotationPlaces, PrintRecordsByKind)
{
    // An image annotation on page 3 reads "Page 2"; the plain record reads 3.
    const uint32_t page3 = 3u * 65536u + 65535u;
    struct SCase {
        bool isDocument, isImage;
        const char* text;
        bool transcript;
    } cases[] = {{true, true, "Page 2", false}, {true, false, "Page 2", false}, {false, true, "3:255", true}};
    for (const SCase& c : cases) {
        auto record = MakePrintAnnotation(c.isDocument, c.isImage);
        record->m_nDisplayLocation = page3;
        EXPECT_EQ(c.text, record->GetDisplayLocationText().str()) << c.isDocument << c.isImage;
        EXPECT_EQ(c.transcript, record->IsTranscriptLocation());
        EXPECT_EQ(-1, record->m_nLayoutLast);
    }
    EXPECT_NE(nullptr, dynamic_cast<CPrintImageAnnotation*>(MakePrintAnnotation(true, true).get()));
    EXPECT_NE(nullptr, dynamic_cast<CPrintVTAnnotation*>(MakePrintAnnotation(true, false).get()));
    CAnnotationData plain;
    plain.m_nDocumentId = 4;
    plain.m_nDisplayLocation = page3;
    EXPECT_EQ("3", plain.GetDisplayLocationText().str());
}
