// The transcript node: flags, row, packed form and the information record.
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "kestrinconverter/model/CTranscriptHead.h"

#include "fileutil/text/GuidText.h"

#include <gtest/gtest.h>

using namespace KestrinConv;

TEST(KestrinTranscript, NewTranscriptFlagsAndFileName)
{
    CKestrinNode folder;
    folder.ID = 9;
    // The last argument makes a realtime transcript: flags 16 + 1 = 17 and the extension rtx.
    // Without it the flags are 2 and the extension is ptx. The parent id is taken from the
    // folder's ID, which therefore has to be set first.
    CKestrinTranscript realtime(&folder, "a", "A", true);
    realtime.FileBase = "abc";
    EXPECT_EQ(realtime.Flags, 17u);
    EXPECT_EQ(realtime.GetFileName(), "abc.rtx");
    EXPECT_EQ(realtime.ParentID, 9u);
    CKestrinTranscript plain(nullptr, "b", "B", false);
    plain.FileBase = "abc";
    EXPECT_EQ(plain.Flags, 2u);
    EXPECT_EQ(plain.GetFileName(), "abc.ptx");
    EXPECT_EQ(plain.DocType, 1u);
    EXPECT_EQ(plain.FileFormat, 1u);
}

TEST(KestrinTranscript, SetFlag)
{
    // Here before and after are the whole flag word, and set says whether bits are switched on or
    // off.
    struct Case { uint32_t before; bool set; uint32_t bits; uint32_t after; };
    // Switching off has no side effect: 3 without 1 leaves 2. Flags above the low 16 bits cannot
    // be changed through SetFlag but survive it, as 0x10002 without 2 leaves 0x10000.
    const Case cases[] = {
        {2, true, 1, 1},      // 1 and 2 exclude each other
        {1, true, 2, 2},
        {3, false, 1, 2},
        {0, true, 0x10010, 0x10}, // bits taken as 16 bits
        {0x10002, false, 2, 0x10000},
        {2, true, 3, 3},      // only a single 1 or 2 clears the other
    };
    for (const Case& c : cases) {
        CKestrinTranscript t;
        t.Flags = c.before;
        t.SetFlag(c.set, c.bits);
        EXPECT_EQ(t.Flags, c.after) << c.before << " " << c.bits;
    }
    CKestrinTranscript t;
    // TestFlag also looks at the low 16 bits only, so 0x10000 is not seen although it is set. For
    // several bits one match is enough: 3 answers true with only bit 1 present.
    t.Flags = 0x10001;
    EXPECT_FALSE(t.TestFlag(0x10000));
    EXPECT_TRUE(t.TestFlag(3));
}

TEST(KestrinTranscript, RowRoundTripLowerCasesAndCuts)
{
    CKestrinTranscript t(nullptr, std::string(300, 'n'), "desc", false);
    t.FileBase = "0A1B2C3D-AAAA-4000-8000-00000000000F";
    // The volume is cut to 127 characters, not bytes: 126 letters and one two-byte character, 128
    // bytes in all. A cut by bytes could split a character.
    t.Volume = std::string(126, 'v') + "\xC3\xA9\xC3\xA9"; // 128 characters, the last two of two bytes
    t.ID = 5;
    t.ParentID = 7;
    t.Time = 0xBEEF;
    CTranscriptAccessor row;
    // Writing the row changes the node too: its file base is turned to lower case before it is
    // copied into the row.
    ASSERT_TRUE(t.WriteRecord(row));
    EXPECT_EQ(t.FileBase, "0a1b2c3d-aaaa-4000-8000-00000000000f"); // in the node itself
    EXPECT_EQ(row.szGUID, t.FileBase);
    EXPECT_EQ(row.szFileBaseName.size(), 255u);
    EXPECT_EQ(row.szVolume, std::string(126, 'v') + "\xC3\xA9");
    EXPECT_EQ(row.dwFolderID, 7u);

    row.szGUID = "ABC";
    // The node keeps 16 bits of the time, so 0x1234FFFF is read back as 0xFFFF.
    row.dwTime = 0x1234FFFF;
    // Reading lower-cases the GUID text as well, so a row that holds upper case still gives a
    // lower-case file base.
    CKestrinTranscript back(row);
    EXPECT_EQ(back.FileBase, "abc");
    EXPECT_EQ(back.Time, 0xFFFF);
    EXPECT_EQ(back.ID, 5u);
    EXPECT_EQ(back.Kind, CKestrinNode::kTranscript);
    EXPECT_EQ(back.Title, "desc");
}

TEST(KestrinTranscript, PackedForm)
{
    // With all texts empty only the fixed part is left, which pins down its size.
    CKestrinTranscript empty;
    EXPECT_EQ(empty.Pack().size(), CKestrinTranscript::kPackedFixedSize);

    CKestrinTranscript t(nullptr, "name", "title", true);
    t.ID = 3;
    t.Value1 = 4;
    t.Value2 = 5;
    t.Notes = "notes";
    t.Date = 0x01020304;
    t.Time = 77;
    t.Deponent = "dep";
    t.DepoAttorney = "att";
    t.DepoParty = "party";
    t.Volume = "II";
    t.BundleID = 12;
    t.DocType = 6;
    t.FileFormat = 2;
    std::vector<uint8_t> bytes = t.Pack();
    // The fixed part is 49 bytes, and the seven texts add their lengths: name 4, title 5, notes 5,
    // then 3, 3, 5 and 2, 76 bytes in all.
    EXPECT_EQ(bytes.size(), 49u + 4 + 5 + 5 + 3 + 3 + 5 + 2);
    // The form starts with the ID, low byte first.
    EXPECT_EQ(bytes[0], 3);

    CKestrinTranscript u;
    ASSERT_TRUE(u.Unpack(bytes.size(), bytes.data()));
    // Packing the unpacked node again compares every packed member at once, including those not
    // checked by name below.
    EXPECT_EQ(u.Pack(), bytes);
    EXPECT_EQ(u.Name, "name");
    EXPECT_EQ(u.Volume, "II");
    EXPECT_EQ(u.DocType, 6u);

    // An older form without the document type keeps the one the node has.
    CKestrinTranscript older;
    // The value 9 differs from the packed 6, so it shows whether Unpack touched the member. The
    // document type is the last byte, and leaving it out still leaves a valid form with its bundle
    // id.
    older.DocType = 9;
    ASSERT_TRUE(older.Unpack(bytes.size() - 1, bytes.data()));
    EXPECT_EQ(older.DocType, 9u);
    EXPECT_EQ(older.BundleID, 12u);
}

TEST(KestrinTranscript, UnpackStaysInsideItsLength)
{
    CKestrinTranscript t(nullptr, "name", "title", false);
    t.Notes = "n";
    std::vector<uint8_t> bytes = t.Pack();
    // Every cut before the bundle id ends answers false.
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
        CKestrinTranscript u;
        // A value that is not in the data: if it is still there afterwards, the failed call did
        // not write the bundle id.
        u.BundleID = 99;
        EXPECT_FALSE(u.Unpack(n, bytes.data())) << n;
        EXPECT_EQ(u.BundleID, 99u);
    }
    // A count announcing more bytes than there are.
    std::vector<uint8_t> bad = bytes;
    // The name's count becomes 0x7FFF, that is 32767, far more than the data holds. Unpack must
    // compare the count with the bytes left before copying, and the name stays empty.
    bad[12] = 0xFF;
    bad[13] = 0x7F;
    CKestrinTranscript u;
    EXPECT_FALSE(u.Unpack(bad.size(), bad.data()));
    EXPECT_EQ(u.Name, "");
    EXPECT_FALSE(u.Unpack(10, nullptr));
}

TEST(KestrinTranscript, InformationRecord)
{
    STranscriptInfo info;
    info.Description = "d";
    // Flag 16 of the record becomes 32 in the node, while 4 passes through unchanged, so the node
    // ends up with 36.
    info.Flags = 16 | 4;
    info.Notes = "n";
    info.Defendant = "def";
    TextToGuid("0A1B2C3D-AAAA-4000-8000-00000000000F", &info.Guid);
    CKestrinTranscript t;
    t.ReadInfo(info);
    EXPECT_EQ(t.Flags, 32u | 4u);
    EXPECT_EQ(t.FileBase, "0a1b2c3d-aaaa-4000-8000-00000000000f");
    EXPECT_EQ(t.Defendant, "def");

    // Each text is longer than its field in the record. They are cut to 255, 1023, 15 and 127
    // characters.
    t.Title = std::string(300, 't');
    t.Notes = std::string(2000, 'n');
    t.Volume = std::string(20, 'v');
    t.Deponent = std::string(200, 'd');
    STranscriptInfo out;
    t.WriteInfo(out);
    EXPECT_EQ(out.Description.size(), 255u);
    EXPECT_EQ(out.Notes.size(), 1023u);
    EXPECT_EQ(out.Volume.size(), 15u);
    EXPECT_EQ(out.Deponent.size(), 127u);
    // The flags are written as the node holds them. The change from 16 to 32 on reading is not
    // undone, so a record does not come back identical.
    EXPECT_EQ(out.Flags, t.Flags);
    // The GUID is rebuilt from the file base text, so the lower case stored there makes no
    // difference.
    EXPECT_EQ(out.Guid, info.Guid);
    EXPECT_EQ(out.Defendant, ""); // not written back
}

TEST(TranscriptHead, GuidTextAndReset)
{
    struct Case { GUID guid; const char* text; };
    const Case cases[] = {
        {GUID{0x01020304, 0x0506, 0x0708, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}},
         "01020304-0506-0708-090A-0B0C0D0E0F10"},
        {GUID{0xDEADBEEF, 0xABCD, 0x00EF, {0xFF, 0, 0, 0, 0, 0, 0, 0x1}}, "DEADBEEF-ABCD-00EF-FF00-000000000001"},
        {GUID{}, "00000000-0000-0000-0000-000000000000"},
    };
    for (const Case& c : cases) {
        // 36 characters and the terminating zero, the least the buffer must hold.
        char text[37];
        FormatGuidText(c.guid, text);
        EXPECT_STREQ(text, c.text);
    }

    CTranscriptHead head;
    EXPECT_EQ(head.Title, "Transcript");
    EXPECT_EQ(head.Time, 0xFFFFu);
    head.Title = "Smith v Jones";
    head.Witness = "Dr Brown";
    head.Time = (10 << 8) | 30;
    head.Date = (2024 << 16) | (3 << 8) | 1;
    // Both flag members are set away from their defaults, which differ: HeadFlags goes back to 0
    // but Flags2 to 1.
    head.HeadFlags = 1;
    head.Flags2 = 0;
    head.Guid.Data1 = 7;
    head.Values1 = {1, 2};
    head.Values2 = {3};
    // The reset treats the lists differently. The value lists are emptied, while the two persons
    // keep their places and are only blanked, so index 1 is still valid afterwards, with role -1.
    head.Persons.resize(2);
    head.Persons[1].Name = "Ann";
    head.Persons[1].Role = 3;
    head.Tabs[2].Position = 720;
    ResetTranscriptHead(head);
    EXPECT_EQ(head.Title, "Transcript");
    EXPECT_EQ(head.Witness, "");
    EXPECT_EQ(head.Time, 0xFFFFu);
    EXPECT_EQ(head.Date, 0u);
    EXPECT_EQ(head.HeadFlags, 0u);
    EXPECT_EQ(head.Flags2, 1u);
    EXPECT_EQ(head.Guid.Data1, 0u);
    EXPECT_TRUE(head.Values1.empty());
    EXPECT_TRUE(head.Values2.empty());
    EXPECT_EQ(head.Persons[1].Name, "");
    EXPECT_EQ(head.Persons[1].Role, -1);
    EXPECT_EQ(head.Tabs[2].Position, -1);
    EXPECT_EQ(head.Tabs[2].Reserved[0], 0);
    // The size of a tab is fixed at 40 bytes; adding or widening a member makes this fail.
    EXPECT_EQ(sizeof(CTranscriptTab), 40u);
}
