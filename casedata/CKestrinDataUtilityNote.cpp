// The doc-level note an import attaches to a new transcript: its own item row (type 36) and the
// note row under the transcript's item.
#include "fileutil/text/CLongTextSplitter.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/content/ItemNoteQuerySet.h"
#include "kestrindb/content/ItemQuerySet.h"
#include "platform/devkitcx/CCXLogger.h"
#include "casedata/CKestrinDataUtility.h"

namespace {
constexpr int kNoteItemType = 36;
// The doc-level note's own kind, as the notes made from transcript comments carry it: a note of
// kind 0 fails the note's own validity test and would never be stored.
constexpr uint32_t kDocLevelNoteType = 1;
} // namespace

bool CKestrinDataUtility::SaveItemNote(const char* text, uint32_t itemId)
{
    if (!text || !*text)
        return true;
    IKestrinDB* database = ContentFaceOf(GetDatabase());
    if (!database)
        return false;
    uint32_t parent = 0;
    {
        CItemQuerySet items(database, itemId, CKestrinDataTypes::eTranscript);
        if (items.Open(false) && items.MoveFirst())
            parent = items.m_nItemId;
    }
    const CString content = CLongTextSplitter().Split(CString(text), false);

    CItemQuerySet noteItem(database, static_cast<unsigned long>(-1));
    noteItem.m_nItemId = 0;
    noteItem.m_nItemType = kNoteItemType;
    noteItem.m_nLegacyId = 0;
    if (!noteItem.OpenForInsert() || !noteItem.AddNew()) {
        CXLOG_REPORT(CXLOG_ERROR, "Saving new note's item Failed");
        return false;
    }
    const uint32_t noteItemId = noteItem.m_nItemId;
    if (noteItemId == 0)
        return false;

    CItemNoteQuerySet notes(database);
    CItemNote note;
    note.SetNoteItemId(noteItemId);
    note.SetParentItemId(parent);
    note.SetNoteContent(content);
    note.SetNoteType(kDocLevelNoteType);
    note.SetAuthor(CString());
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    note.SetCreateDate(none);
    note.SetNoteDate(none);
    if (!notes.OpenForInsert() || !notes.SetCurrentItem(note) || !notes.AddNew()) {
        CXLOG_REPORT(CXLOG_ERROR, "Saving new note Failed");
        return false;
    }
    return note.IsValid();
}
