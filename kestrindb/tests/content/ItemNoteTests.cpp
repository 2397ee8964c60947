// Doc-level note records and their adapter: validity, the dates that read as null without
// touching the flag words, and the user written as NULL.
#include "kestrindb/content/ItemNoteAdapter.h"
#include "kestrindb/core/KestrinSchema.h"

#include <gtest/gtest.h>

namespace {
constexpr int kTable = KestrinSchema::TVRITEMNOTE;
}

TEST(ItemNote, ValidOnlyWithIdsTypeAndText)
{
    // A new note already has type 1 and a null date. Each step below then moves one condition:
    // both ids without text are not enough, the text completes the note, and type 0 makes it
    // invalid again.
    CItemNote note;
    EXPECT_EQ(1u, note.GetNoteType());
    EXPECT_EQ(COleDateTime::null, note.GetNoteDate().GetStatus());
    EXPECT_FALSE(note.IsValid());
    note.SetNoteItemId(4);
    note.SetParentItemId(9);
    EXPECT_FALSE(note.IsValid());
    note.SetNoteContent("text");
    EXPECT_TRUE(note.IsValid());
    note.SetNoteType(0);
    EXPECT_FALSE(note.IsValid());
    note.SetNoteType(3);
    note.SetAuthor("Ann Smith");
    // Clear empties the text and the change marks but leaves type 3 and the author in place, so a
    // reused record carries both into its next note.
    note.Clear();
    EXPECT_FALSE(note.AnyFieldChanged());
    EXPECT_EQ(3u, note.GetNoteType());
    EXPECT_EQ("Ann Smith", note.GetAuthor().str());
    EXPECT_EQ("", note.GetNoteContent().str());
}

TEST(ItemNote, AdapterDatesAndUser)
{
    auto note = std::make_shared<CItemNote>();
    CItemNoteAdapter adapter(note);
    _variant_t null = _variant_t::Null(), zero = _variant_t::Date(0.0), day = _variant_t::Date(43900.5);
    for (_variant_t* v : {&null, &zero}) {
        ASSERT_TRUE(adapter.SetRecordValue(kTable, 5, v));
        EXPECT_EQ(COleDateTime::null, note->GetNoteDate().GetStatus());
        // Both flag words stay clear for NULL and for day 0, so loading an empty date cannot make
        // the note look edited.
        EXPECT_FALSE(note->IsFieldSet(CItemNote::eNoteDate));
        EXPECT_FALSE(note->AnyFieldChanged());
    }
    ASSERT_TRUE(adapter.SetRecordValue(kTable, 4, &day));
    EXPECT_EQ(43900.5, note->GetCreateDate().GetDate());
    EXPECT_TRUE(note->IsFieldChanged(CItemNote::eCreateDate));

    _variant_t out;
    ASSERT_TRUE(adapter.GetRecordValue(kTable, 7, &out));
    EXPECT_TRUE(out.IsNull());
    // Until an id is given the user column is written as NULL, not as 0.
    note->SetUserId(12);
    ASSERT_TRUE(adapter.GetRecordValue(kTable, 7, &out));
    EXPECT_EQ(12, out.ToInt64());
    ASSERT_TRUE(adapter.GetRecordValue(kTable, 5, &out));
    EXPECT_TRUE(out.IsNull());
    ASSERT_TRUE(adapter.GetRecordValue(kTable, 4, &out));
    EXPECT_EQ(43900.5, out.ToDate());

    // The cut is made in the record itself: 4100 characters become 4000 there, before any value is
    // fetched.
    note->SetNoteContent(std::string(4100, 'n').c_str());
    ASSERT_TRUE(adapter.PrepareValue(kTable, 2, true, &out));
    EXPECT_EQ(4000u, note->GetNoteContent().str().size());
    int index = -1;
    // The adapter refuses another table's id, even for a field number it knows in its own.
    EXPECT_FALSE(adapter.RouteAction(KestrinSchema::TVRITEM, 0, CBaseDBAdapter::eGetFieldIndex, nullptr, &index));
    ASSERT_TRUE(adapter.RouteAction(kTable, 6, CBaseDBAdapter::eGetFieldIndex, nullptr, &index));
    EXPECT_EQ(CItemNote::eAuthor, index);
}
