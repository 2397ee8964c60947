/*
 * Translates between the numberings used for a data group's content: category numbers, case data
 * types, navigation DS types and display names. One constant table, indexed by category, answers
 * the data type and name lookups in both directions, while DS types go through a switch of their
 * own. Only the root lookup of a custom category needs the database, and nothing here keeps state
 * between calls.
 */
#include "kestrindb/content/DataGroupModel.h"

#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstring>
#include <string>

namespace EGroupCategory {

namespace {
// Category, data type and display name of the built-in categories, in category order.
struct SBuiltIn {
    int dataType;
    const char* name;
};
// The row index is the category number, so the rows must stay in the order of
// EGroupCategory::Type.
constexpr SBuiltIn kBuiltIn[] = {
    {0, "Transcripts"}, {12, "Documents"},  {19, "Pleadings"},        {20, "Research"},        {30, "Outlines"},
    {21, "Key Facts"},  {22, "Characters"}, {16, "Annotation Notes"}, {36, "Doc-Level Notes"},
};
constexpr int kBuiltInCount = static_cast<int>(sizeof kBuiltIn / sizeof kBuiltIn[0]);
} // namespace

int FromDataType(int dataType)
{
    // Annotation notes (16) are a flag of the group, never a category of annotations.
    if (dataType == 16)
        return -1;
    // Without the return above, 16 would match row 7. The mapping is therefore one-way there:
    // ToDataType(7) gives 16, but 16 does not lead back to 7.
    for (int c = 0; c < kBuiltInCount; ++c)
        if (kBuiltIn[c].dataType == dataType)
            return c;
    return -1;
}

int ToDataType(int category)
{
    return category >= 0 && category < kBuiltInCount ? kBuiltIn[category].dataType
                                                      : static_cast<int>(CKestrinDataTypes::eNoDataType);
}

int ToDataTypeEx(IKestrinDB* database, int category)
{
    // A custom category may come with either sign: 12 and -12 both reach the query set as -12.
    if (category < 0 || category >= kBuiltInCount)
        return CTVRNavigationCategoryQuerySet::GetRootDBTypeFromDSType(database, category > 0 ? -category : category);
    return ToDataType(category);
}

int GroupContentCategoryFromDSType(long dsType)
{
    switch (dsType) {
    case 2: return eTranscripts;
    case 3: return eDocuments;
    case 4: return ePleadings;
    case 5: return eResearch;
    case 6: return eAnnotationNotes;
    case 13: return eDocLevelNotes;
    case 17: return eKeyFacts;
    case 18: return eCharacters;
    default:
        if (dsType < 0)
            return static_cast<int>(-dsType);
        CXLOG_REPORT(CXLOG_ERROR, "dstype not converted to group category: " + std::to_string(dsType));
        return -1;
    }
}

int FromCategoryName(const CString& name)
{
    for (int c = 0; c < kBuiltInCount; ++c)
        if (std::strcmp(name.GetString(), kBuiltIn[c].name) == 0)
            return c;
    return -1;
}

const char* ToCategoryName(int category)
{
    return category >= 0 && category < kBuiltInCount ? kBuiltIn[category].name : "";
}

} // namespace EGroupCategory
