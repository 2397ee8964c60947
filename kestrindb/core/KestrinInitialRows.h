#pragma once
// The default rows of a case database that an upgrade adds to an older case: the designation
// types and the citation flags, as a new case has them (the fixed navigation categories come
// from CNavigationCategoryManager::AddFixedCategoriesToDatabase, the custom property types from
// CCustPropTypeQuerySet::AddAllowedTypesToDB).
#include <string>

class IKestrinDB;

namespace KestrinInitialRows {

// Each function writes its table's rows in one transaction: a run that fails or dies on the way
// leaves none of them, and the next run adds what is missing, each row once by its key.
//
// Each of the three default types whose name the table does not hold yet.
bool AddDefaultDesignationTypes(IKestrinDB& db);
// The eight citation-flag rows under their ids 1 to 8 with the stored names, bitmaps and texts:
// rows that differ are rewritten, missing ones added under their ids.
bool PutCitationFlagsRight(IKestrinDB& db);
// The fixed id of a fixed category by its name ("Report", "Search Results"); empty when none.
std::string FixedCategoryId(const std::string& name);

} // namespace KestrinInitialRows
