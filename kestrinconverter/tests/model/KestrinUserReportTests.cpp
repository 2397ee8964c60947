// The user record's digest and its text, and the report node: its constructors, its row, its
// issue list and its clones.
#include "kestrinconverter/model/CKestrinReport.h"
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "kestrinconverter/model/CKestrinUserRecord.h"

#include <gtest/gtest.h>

using namespace KestrinConv;

namespace {

// Both spellings of "secret" expect the same digest, so letter case is folded before hashing and
// "SeCrEt" must open an account made with "secret". A change that kept case would break digests
// already stored as well as this table.
TEST(KestrinUserRecord, DigestsOfKnownPasswords)
{
    // Computed apart, with a standard Blowfish over the halves in memory order.
    const struct {
        const char* password;
        const char* digest;
    } cases[] = {
        {"secret", "C40A6E3F39282FBD8D73E14B2D4B08CA"},
        {"SeCrEt", "C40A6E3F39282FBD8D73E14B2D4B08CA"},
        {"Password12345678XYZ", "093B201DD50C07B588693C86C9B828A6"},
    };
    for (const auto& c : cases) {
        CKestrinUserRecord user("someone", c.password);
        EXPECT_EQ(c.digest, user.GetDigestText()) << c.password;
        bool refused = false;
        EXPECT_TRUE(user.CheckPassword(c.password, refused)) << c.password;
        EXPECT_TRUE(user.CheckDigestText(c.digest, refused)) << c.password;
    }
    // The full password has 19 characters, and its first 16 and first 18 are tried as well. Both
    // prefixes must fail, so an implementation that cut the key at 16 characters would be caught
    // by the first one.
    CKestrinUserRecord longer("someone", "Password12345678XYZ");
    bool refused = false;
    EXPECT_FALSE(longer.CheckPassword("Password12345678", refused)) << "the whole text is the key";
    EXPECT_FALSE(longer.CheckPassword("Password12345678XY", refused));
    EXPECT_TRUE(longer.CheckPassword("PASSWORD12345678xyz", refused));
    // Two checks have failed by now and the flag is still false. A wrong password is reported only
    // by the return value; the flag is kept for records that may not be checked at all.
    EXPECT_FALSE(refused);
}

TEST(KestrinUserRecord, ConstructionFlagsAndThePlaceholder)
{
    // The name has 20 letters and ShortName keeps the first 16, "a" to "p".
    CKestrinUserRecord user("abcdefghijklmnopqrst", "");
    EXPECT_EQ("abcdefghijklmnop", user.ShortName);
    EXPECT_EQ(0x3u, user.Flags);
    EXPECT_EQ(0u, user.ID);
    bool refused = false;
    EXPECT_TRUE(user.CheckPassword("", refused)) << "an empty password is a password";
    // With the placeholder flag set, even the right password fails, and the flag argument tells
    // the caller that the check was refused and not merely wrong.
    user.SetFlag(CKestrinUserRecord::kFlagPlaceholder, true);
    EXPECT_FALSE(user.CheckPassword("", refused));
    EXPECT_TRUE(refused);
    // Reset by hand, so that the true expected next must come from CheckDigestText and not be left
    // over from CheckPassword.
    refused = false;
    EXPECT_FALSE(user.CheckDigestText(user.GetDigestText(), refused));
    EXPECT_TRUE(refused);
    // Clearing one bit must leave the others: 0x3 with the placeholder bit is 0x103, and without
    // 0x1 it is 0x102.
    user.SetFlag(0x1, false);
    EXPECT_EQ(0x102u, user.Flags);
}

// A text is valid when its first 32 characters are hex digits of either case; what follows is
// ignored, and 31 digits are too few. The rows with a leading space and with "0x" matter because
// strtoul and sscanf accept both, so a parser built on them needs its own check of each character.
TEST(KestrinUserRecord, DigestTexts)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"00112233445566778899AABBCCDDEEFF", true},
        {"00112233445566778899aabbccddeeff", true},
        {"00112233445566778899AABBCCDDEEFF and more", true},
        {"00112233445566778899AABBCCDDEEF", false},
        {"00112233445566778899AABBCCDDEEFG", false},
        {"", false},
        {" 0112233445566778899AABBCCDDEEFF", false},
        {"0x112233445566778899AABBCCDDEEFF", false},
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh record with a working password. A rejected text must
        // therefore leave the digest invalid, not leave the one made from "p" in force.
        CKestrinUserRecord user("u", "p");
        EXPECT_EQ(c.valid, user.SetDigestText(c.text)) << c.text;
        EXPECT_EQ(c.valid, user.IsDigestValid()) << c.text;
        if (c.valid) {
            // Lower-case digits and trailing text both read back as the same 32 upper-case digits.
            EXPECT_EQ("00112233445566778899AABBCCDDEEFF", user.GetDigestText());
        }
        bool refused = false;
        EXPECT_FALSE(user.CheckPassword("p", refused)) << c.text;
        EXPECT_FALSE(user.CheckDigestText("00000000000000000000000000000000", refused)) << c.text;
    }
}

TEST(KestrinUserRecord, TheListFindsByIdAndExactName)
{
    CKestrinUserList users;
    auto a = std::make_unique<CKestrinUserRecord>("Ann", "");
    // The ID is set before the move, since the pointer is null once the list has taken the record.
    a->ID = 4;
    users.Add(std::move(a));
    EXPECT_EQ(1, users.GetCount());
    EXPECT_NE(nullptr, users.FindById(4));
    EXPECT_EQ(nullptr, users.FindById(5));
    EXPECT_NE(nullptr, users.FindByShortName("Ann"));
    // Name lookup respects case, unlike the password check.
    EXPECT_EQ(nullptr, users.FindByShortName("ann"));
    EXPECT_EQ(nullptr, users.GetAt(1));
}

TEST(KestrinReport, ConstructorsSetTheirSource)
{
    const struct {
        int32_t kind;
        uint32_t transcript, group;
    } cases[] = {{1, 9, 0}, {2, 0, 9}, {3, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        // One ID argument serves two fields: kind 1 stores 9 as TranscriptID, kind 2 as
        // SearchGroupID, and kinds 3 and 0 drop it.
        CKestrinReport report("extra", c.kind, 9);
        EXPECT_EQ(c.transcript, report.TranscriptID) << c.kind;
        EXPECT_EQ(c.group, report.SearchGroupID) << c.kind;
        EXPECT_EQ(CKestrinNode::kReport, report.Kind);
        EXPECT_EQ("extra", report.ExtraText);
        EXPECT_EQ(1u, report.AttachType);
        EXPECT_EQ(2u, report.GroupByIssues);
        EXPECT_EQ(1u, report.ReportType);
        EXPECT_EQ(nullptr, report.IssueIds());
    }
    CKestrinTranscript transcript;
    transcript.ID = 12;
    CKestrinNode parent;
    CKestrinReport dated(transcript, &parent, "text", "name");
    // The tag argument only selects the overload that leaves CreationDate at 0; the other
    // arguments match the dated constructor.
    CKestrinReport undated(CKestrinReport::SUndated{}, transcript, &parent, "text", "name");
    EXPECT_EQ(12u, dated.TranscriptID);
    EXPECT_EQ(&parent, dated.Parent);
    EXPECT_EQ(nullptr, parent.FirstChild) << "not yet one of the parent's children";
    EXPECT_EQ("name", dated.Title);
    EXPECT_GT(dated.CreationDate, 40000.0);
    EXPECT_EQ(0.0, undated.CreationDate);
    CKestrinSearchGroup group;
    group.ID = 5;
    CKestrinReport byGroup(group, nullptr, "t", "n");
    EXPECT_EQ(5u, byGroup.SearchGroupID);
    EXPECT_EQ(0u, byGroup.TranscriptID);
}

TEST(KestrinReport, TheRowAndBack)
{
    CKestrinReport report("owner", 1, 4);
    report.ID = 30;
    // 200 characters must come out as 127, while the Description of exactly 127 passes whole,
    // which tests the limit from both sides.
    report.SearchTerm = std::string(200, 's');
    report.Description = std::string(127, 'd');
    report.Title = "R";
    report.PrintFlags = 7;
    report.IsQA = 1;
    report.PixelsY = 480;
    CReportRow row;
    // These fields are filled beforehand to show what ToRecord does with old contents: CaseItemID
    // survives, while UserID and UserList are cleared.
    row.CaseItemID = 3;
    row.UserID = 9;
    row.UserList = "x";
    EXPECT_EQ(1, report.ToRecord(row));
    EXPECT_EQ(3u, row.CaseItemID) << "the case is the caller's";
    EXPECT_EQ(0u, row.UserID);
    EXPECT_EQ("", row.UserList);
    EXPECT_EQ(std::string(127, 's'), row.SearchTerm);
    EXPECT_EQ(std::string(127, 'd'), row.Description);
    EXPECT_EQ(30u, row.ReportItemID);
    EXPECT_EQ(480u, row.PixelsY);

    row.IsLineLimit = 5;
    auto issues = std::make_unique<CIssueIDList>();
    issues->Add(2);
    // The name argument ends up in ExtraText; Title comes from the row. The issue list is moved
    // in, so the report owns it from here.
    CKestrinReport read(row, "name", std::move(issues));
    EXPECT_EQ(30u, read.ID);
    EXPECT_EQ(3u, read.CaseItemID);
    EXPECT_EQ("R", read.Title);
    EXPECT_EQ("name", read.ExtraText);
    EXPECT_EQ(1, read.IsLineLimit) << "true when not 0";
    EXPECT_EQ(7u, read.PrintFlags);
    ASSERT_NE(nullptr, read.IssueIds());
    EXPECT_EQ(1, read.IssueIds()->GetCount());
}

TEST(KestrinReport, IssueListsAndClones)
{
    CKestrinReport report("", 1, 1);
    CIssueIDList list;
    list.Add(5);
    // The list is a local that is used again below, so the report must not take ownership of the
    // pointer.
    report.SetIssueIds(&list);
    auto copy = report.GetIssueIds();
    ASSERT_NE(nullptr, copy);
    copy->Add(6);
    EXPECT_EQ(1, report.IssueIds()->GetCount()) << "a copy is handed out";
    report.SetIssueIds(nullptr);
    EXPECT_EQ(nullptr, report.IssueIds());
    EXPECT_EQ(nullptr, report.GetIssueIds());
    report.SetIssueIds(&list);
    EXPECT_EQ(2u, report.SetStringList({"a", "b"}));

    // The tree under root is a report with one child, followed by a sibling report. The two Clone
    // calls below differ in whether child and sibling come along.
    CKestrinNode root;
    auto* parentReport = new CKestrinReport("", 1, 1);
    parentReport->Description = "parent";
    parentReport->SetIssueIds(&list);
    root.AppendChild(parentReport);
    parentReport->AppendChild(new CKestrinReport("", 2, 2));
    root.AppendChild(new CKestrinReport("sibling", 2, 3));

    std::unique_ptr<CKestrinReport> bare(parentReport->Clone(false, false, nullptr));
    EXPECT_EQ(nullptr, bare->FirstChild);
    EXPECT_EQ(nullptr, bare->Next);
    EXPECT_EQ("parent", bare->Description);
    ASSERT_NE(nullptr, bare->IssueIds());
    EXPECT_EQ((std::vector<uint32_t>{5}), bare->IssueIds()->GetIds());

    // Declared before the clone so that it is destroyed after it, which keeps the clone's Parent
    // pointer valid for the clone's whole life.
    CKestrinNode other;
    std::unique_ptr<CKestrinReport> deep(parentReport->Clone(true, true, &other));
    ASSERT_NE(nullptr, deep->FirstChild);
    // The copied child must point to the copied parent, not to the report it was cloned from.
    EXPECT_EQ(deep.get(), deep->FirstChild->Parent);
    EXPECT_EQ(&other, deep->Parent);
    auto* sibling = dynamic_cast<CKestrinReport*>(deep->Next);
    ASSERT_NE(nullptr, sibling);
    EXPECT_EQ("sibling", sibling->ExtraText);
    EXPECT_EQ(3u, sibling->SearchGroupID);
    // The clones own what they copied.
    CKestrinNode* next = deep->Next;
    // The copied sibling has no smart pointer, so it is deleted by hand. The link is cut first,
    // because deep is destroyed later and must not find a dangling Next.
    deep->Next = nullptr;
    delete next;
}

} // namespace
