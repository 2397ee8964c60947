/*
 * Ties the note table to the query set template: both constructors pass the same eight columns and
 * a fresh adapter with its own record, and they differ in whether a field value restricts the
 * rows.
 */
#include "kestrindb/content/ItemNoteQuerySet.h"

#include "kestrindb/core/KestrinSchema.h"

namespace {
namespace KS = KestrinSchema;
const int kNoteColumns[] = {0, 1, 2, 3, 4, 5, 6, 7};
// The 8 has to equal the length of kNoteColumns, because the list goes in as a bare pointer.
const SQueryArgs kNoteArgs{KS::TVRITEMNOTE, kNoteColumns, 8, 0, nullptr, 0};
} // namespace

const SQueryArgs& CItemNoteQuerySet::Args()
{
    return kNoteArgs;
}

CItemNoteQuerySet::CItemNoteQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CTVRQuerySetT<CItemNote>(database, kNoteArgs, std::make_shared<CItemNoteAdapter>(), sort)
{
}

CItemNoteQuerySet::CItemNoteQuerySet(IKestrinDB* database, const std::any& value, int fieldId, int kind,
                                     const CSortInfo* sort)
    : CTVRQuerySetT<CItemNote>(database, value, fieldId, std::make_shared<CItemNoteAdapter>(), kNoteArgs, kind, sort)
{
}
