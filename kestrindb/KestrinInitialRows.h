#pragma once
// The default rows of a case database that an upgrade adds to an older case: the designation
// types, the fixed navigation categories and the custom property types, as a new case has them.
#include <string>

class CKestrinDB;

namespace KestrinInitialRows {

// The three default types, when the table has none yet.
bool AddDefaultDesignationTypes(CKestrinDB& db);
// Each fixed category whose id the table does not hold yet.
bool AddFixedNavigationCategories(CKestrinDB& db);
// The nine property types, unless the table holds nine already.
bool AddAllowedCustomPropertyTypes(CKestrinDB& db);
// The fixed id of a fixed category by its name ("Report", "Search Results"); empty when none.
std::string FixedCategoryId(const std::string& name);

} // namespace KestrinInitialRows
