// Published exhibits, their files, offline exhibits and the case with its packed form.
#include "kestrinconverter/model/CKestrinCase.h"
#include "kestrinconverter/model/CKestrinOfflinePubExhibit.h"
#include "kestrinconverter/model/CKestrinPubExhibit.h"
#include "kestrinconverter/model/CKestrinPubExhibitFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

using namespace KestrinConv;

// Checks published exhibits, their files, their offline records and the case, mostly by setting a
// node up and reading it back from a clone, a row or packed bytes. Each test stands alone and
// builds its nodes locally. Several results depend on what came before: a stored file name needs
// its GUID first, and an offline exhibit's kind follows from what it was built from. The case test
// packs, unpacks and packs again, so equal bytes show that nothing was lost on the way.
TEST(KestrinPubExhibit, BatesRange)
{
    struct Case { const char* begin; const char* end; const char* range; };
    // Equal ends collapse into one number, and a missing end leaves just the other. The comparison
    // is case-sensitive: "a1" and "A1" count as different and are both shown.
    const Case cases[] = {
        {"A1", "A9", "A1 - A9"}, {"A1", "A1", "A1"}, {"A1", "", "A1"},
        {"", "A9", "A9"},        {"a1", "A1", "a1 - A1"}, {"", "", ""},
    };
    for (const Case& c : cases) {
        CKestrinPubExhibit ex;
        ex.BeginBatesStr = c.begin;
        ex.EndBatesStr = c.end;
        EXPECT_EQ(ex.GetBatesRange(), c.range) << c.begin << "/" << c.end;
    }
}

TEST(KestrinPubExhibit, DefaultsFlagsAndClone)
{
    CKestrinPubExhibit ex;
    EXPECT_EQ(ex.ID, 0xFFFFFFFFu);
    EXPECT_EQ(ex.Kind, CKestrinNode::kPubExhibit);
    EXPECT_FALSE(ex.IsDateValid());
    EXPECT_TRUE(ex.SetFlagBit2(true));
    ex.SetFlagBit0(true);
    // Bit 0 and bit 2 together give 1 + 4 = 5. The bit 2 setter returns the state it was asked
    // for.
    EXPECT_EQ(ex.Flags, 5u);
    EXPECT_FALSE(ex.SetFlagBit2(false));
    ex.SetDate(99, true);
    ex.SetStateFlag(true);
    ex.SetNumberAndTitle("12", "Contract");
    ex.EnsureGUID();
    std::unique_ptr<CKestrinNode> clone(ex.Clone(false, nullptr));
    auto* copy = dynamic_cast<CKestrinPubExhibit*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsDateValid());
    EXPECT_EQ(copy->Date, 99u);
    // The exhibit's own Flags hides the node's member of the same name, so the base must be named
    // to see the state flag, which has value 2 there.
    EXPECT_EQ(copy->CKestrinNode::Flags & 2, 2);
    EXPECT_EQ(copy->FullTitle, "Contract");
    EXPECT_EQ(copy->GUID, ex.GUID);
}

TEST(KestrinPubExhibitFile, TitleStoredNameAndGUID)
{
    CKestrinPubExhibitFile file;
    EXPECT_TRUE(file.IsVisible());
    EXPECT_FALSE(file.IsPdf());
    EXPECT_EQ(file.NumImages, 1u);
    // With a null title, the part of the path after the last separator becomes the title. A given
    // title wins, as the second Set below shows.
    file.Set(4, "C:\\in\\scan 01.tif", 1, nullptr, true, false);
    EXPECT_EQ(file.Title, "scan 01.tif");
    EXPECT_EQ(file.GetExtension(), ".tif");
    file.EnsureGUID();
    ASSERT_EQ(file.GUID.size(), 36u);
    for (char c : file.GUID)
        EXPECT_TRUE(c == '-' || std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << file.GUID;
    EXPECT_EQ(file.GetStoredName(), file.GUID + ".tif");
    std::string kept = file.GUID;
    // A second call must not make a new GUID, because the stored name is built from it and would
    // change too.
    file.EnsureGUID();
    EXPECT_EQ(file.GUID, kept);

    file.Set(4, "/data/in/page.pdf", 2, "Given", false, true);
    EXPECT_EQ(file.Title, "Given");
    EXPECT_FALSE(file.IsVisible());
    EXPECT_TRUE(file.IsPdf());
    std::unique_ptr<CKestrinNode> clone(file.Clone(false, nullptr));
    auto* copy = dynamic_cast<CKestrinPubExhibitFile*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Extension, ""); // filled again on first use
    EXPECT_EQ(copy->GetExtension(), ".pdf");
    EXPECT_TRUE(copy->IsPdf());
}

TEST(KestrinOfflinePubExhibit, KindsByOrigin)
{
    COfflineExAccessor row;
    row.OfflinePubExhibitItemID = 3;
    row.PubExhibitID = 9;
    row.IsInactive = 1;
    row.ComputerName = "WORKSTATION-NUMBER-7";
    CKestrinOfflinePubExhibit fromRow(row);
    EXPECT_EQ(fromRow.Kind, CKestrinNode::kOfflineDoc);
    COfflineExAccessor back;
    fromRow.WriteRecord(back);
    // The computer name is cut to 15 characters when the row is written.
    EXPECT_EQ(back.ComputerName, "WORKSTATION-NUM");
    EXPECT_EQ(back.IsInactive, 1u);
    CKestrinPubExhibit ex;
    ex.ID = 9;
    CKestrinOfflinePubExhibit fromNode(ex, "PC");
    EXPECT_EQ(fromNode.Kind, CKestrinNode::kOfflinePubExhibit);
    EXPECT_EQ(fromNode.PubExhibitID, 9u);
    EXPECT_EQ(fromNode.IsInactive, 0u);
}

TEST(KestrinCase, PackedForm)
{
    CKestrinCase empty;
    empty.SetDateCreated(100, true);
    // The date is stored along with its valid flag, so an invalid date still travels, marked 0.
    empty.SetDateImported(200, false);
    empty.SetDateUpdated(300, true);
    std::vector<uint8_t> bytes = empty.Pack();
    EXPECT_EQ(bytes.size(), CKestrinCase::kPackedFixedSize);
    CKestrinCase back(bytes.size(), bytes.data());
    // A case built from bytes gets the bare kind, not the kind of the case that was packed.
    EXPECT_EQ(back.Kind, CKestrinNode::kBare);
    EXPECT_EQ(back.DateCreated, 100u);
    EXPECT_EQ(back.DateImportedValid, 0u);
    EXPECT_EQ(back.DateUpdated, 300u);
    EXPECT_EQ(back.DateUpdatedValid, 1u);
    EXPECT_EQ(back.ID, empty.ID);

    CKestrinCase full;
    full.SetMain("Smith v Jones", "Smith", "guid");
    full.SchedulingPage = "http://x";
    full.Phone = "555";
    bytes = full.Pack();
    // The texts add their letters to the 31 fixed bytes: 13 + 5 + 4 + 8 + 3 = 33, so 64 in all.
    EXPECT_EQ(bytes.size(), 31u + 13 + 5 + 4 + 8 + 3);
    CKestrinCase u;
    ASSERT_TRUE(u.Unpack(bytes.size(), bytes.data()));
    EXPECT_EQ(u.Pack(), bytes);
    EXPECT_EQ(full.Copy()->Pack(), bytes);
    // Each shorter length is refused, even 63 of the 64 bytes. Unlike the packed annotation, this
    // form has no optional tail.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CKestrinCase cut;
        EXPECT_FALSE(cut.Unpack(n, bytes.data())) << n;
    }
}
