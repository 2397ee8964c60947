#pragma once
// The doc-level notes of a case (TVRItemNote), every one or the one of a note id, as records.
#include "kestrindb/content/ItemNoteAdapter.h"
#include "kestrindb/content/TVRQuerySet.h"

#include <any>

class CItemNoteQuerySet : public CTVRQuerySetT<CItemNote> {
public:
    // Every note.
    explicit CItemNoteQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    // The note whose field (0: NoteItemId) compares to the value (see CTVRQuerySet).
    CItemNoteQuerySet(IKestrinDB* database, const std::any& value, int fieldId = 0, int kind = -1,
                      const CSortInfo* sort = nullptr);
    static const SQueryArgs& Args();
};
