/*
 * Maps a group category to the table that stores its items and builds the SQL condition that keeps
 * only that category's rows.
 */
#include "kestrindb/content/GroupCategoryTables.h"

#include "kestrindb/content/DataGroupModel.h"

#include <string>

namespace {
// Indexed directly by category, so the rows must follow EGroupCategory::Type from 0 to 6.
constexpr SGroupCategoryTable kTables[] = {
    {"Transcript", "TranscriptId", "TranscriptId", "AllTx", false, false},
    {"Document", "DocumentId", "DocumentId", "AllDoc", true, false},
    {"Pleading", "PleadingId", "PleadingId", "AllPle", true, false},
    {"Research", "ResearchId", "ResearchId", "AllRes", false, false},
    {"Outline", "OutlineId", "OutlineId", "AllOutline", false, false},
    {"KeyFact", "KeyFactId", "KeyFactId", "AllKF", false, false},
    {"Character", "CharacterId", "CharacterId", "AllChar", false, true},
};
} // namespace

const SGroupCategoryTable* GroupCategoryTable(int category)
{
    return category >= 0 && category <= EGroupCategory::eCharacters ? &kTables[category] : nullptr;
}

std::string GroupCategoryItemsCondition(IKestrinDB& database, int category, bool onlyActiveCharacters)
{
    // Custom categories have no row in the table and are answered first: 12 gives "NavCatID = 12".
    if (category > EGroupCategory::eDocLevelNotes)
        return "NavCatID = " + std::to_string(category);
    const SGroupCategoryTable* t = GroupCategoryTable(category);
    if (t && t->builtInNavCat)
        return "NavCatID IS NULL";
    // The null check matters for the notes categories 7 and 8, which have no row and fall through
    // to "1 = 1".
    if (t && t->characters && onlyActiveCharacters)
        return "Active = 1";
    (void)database;
    return "1 = 1";
}

