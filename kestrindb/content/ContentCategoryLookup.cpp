/*
 * Finds which navigation category a content item belongs to and converts between category ids and
 * faux types. GetNavCatFromContentId picks the look-up by data type; each of these goes through
 * FromItem, which fills the source data from the item's row, and the category's name is then read
 * in a further query. Every query opens a set and uses its first row, and a missing row is logged.
 * Output structures can be partly filled when a call fails, so callers must check the result
 * first.
 */
#include "kestrindb/content/ContentCategoryLookup.h"

#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "kestrindb/content/ResearchAdapter.h"
#include "platform/devkitcx/CCXLogger.h"

namespace KS = KestrinSchema;
using QVNavigationCategory::FixedIDs;
using Set = CTVRNavigationCategoryQuerySet;

namespace {

// The first row of the set, opened for reading.
template <class S>
bool OpenFirst(S& set)
{
    return set.Open(false) && set.MoveFirst();
}

} // namespace

unsigned long CContentCategoryLookup::FauxKestrinDBTypeFromNavCat(const CString& id)
{
    // A returned 0 can also be the faux type stored in the row; the log entry is what tells the
    // two apart.
    Set set(m_pDB, Set::IdNameParentFauxFlags(), &id, Set::ByOrder());
    if (!OpenFirst(set)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get content type from category.");
        return 0;
    }
    return set.GetCurrentItem()->GetFauxKestrinDBType();
}

CString CContentCategoryLookup::NavCatFromFauxKestrinDBType(unsigned long fauxType)
{
    // Should several categories share the faux type, the first in the ByOrder sort is taken.
    Set set(m_pDB, Set::IdNameParentFauxFlags(), std::any(fauxType), 0, rkEquals, &Set::ByOrder());
    if (!OpenFirst(set)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get content type from category.");
        return CString();
    }
    return set.GetCurrentItem()->GetId();
}

bool CContentCategoryLookup::LookupTypeAndCategory(SContentMoveTargetData& target)
{
    // Stored before the category's own row is looked for. If that row is missing, categoryName,
    // fauxType and isFixed keep what the caller had in them.
    target.rootDataType = Set::GetRootDBTypeFromNavCatId(m_pDB, target.categoryId);
    Set set(m_pDB, Set::IdNameParentFauxFlags(), &target.categoryId, Set::ByOrder());
    if (!OpenFirst(set)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get content type from category.");
        return false;
    }
    const auto* r = set.GetCurrentItem();
    target.categoryName = r->GetName();
    target.fauxType = r->GetFauxKestrinDBType();
    target.isFixed = r->IsFixed();
    return true;
}

bool CContentCategoryLookup::GetNavCatFromContentId(const SKestrinBasicContentId& content,
                                                    SContentMoveSourceData& source)
{
    bool found = false;
    switch (static_cast<int>(content.dataType)) {
    case CKestrinDataTypes::eDocument: found = GetNavCatFromDocumentId(content, source); break;
    case CKestrinDataTypes::ePleading: found = GetNavCatFromPleadingId(content, source); break;
    case CKestrinDataTypes::eResearch: found = GetNavCatFromResearchId(content, source); break;
    default:
        CXLOG_REPORT(CXLOG_ERROR, "Conversion to content category not yet supported");
        return false;
    }
    if (!found)
        return false;
    // By now source already holds the title, GUID, item id and category id. If this query finds
    // nothing they stay filled although the answer is false, and categoryName is left as it was.
    Set set(m_pDB, Set::IdNameParentFauxFlags(), &source.categoryId, Set::ByOrder());
    if (!OpenFirst(set)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get category name.");
        return false;
    }
    source.categoryName = set.GetCurrentItem()->GetName();
    return true;
}

template <class S>
bool CContentCategoryLookup::FromItem(const SKestrinBasicContentId& content, int table, int fixedPosition,
                                      const char* failure, SContentMoveSourceData& source)
{
    S set(m_pDB);
    // Field 0 must be the id column of the table passed in. The restriction has to be added before
    // OpenFirst runs the query.
    const CDataRestriction byId(table, 0, static_cast<uint32_t>(content.legacyId));
    set.AddModifier(&byId);
    if (!OpenFirst(set)) {
        CXLOG_REPORT(CXLOG_ERROR, failure);
        return false;
    }
    const CCommonDocumentData& d = *set.GetCurrentItem();
    source.title = d.GetTitle();
    source.guid = d.GetGuid();
    // A document that is not an image but has its OCR flag set gives false here.
    source.hasOCR = d.IsImage() && d.HasOCR();
    source.itemId = d.GetItemId();
    // A number other than 0 is translated by a second query while this set is still open, since d
    // refers to its current row. If no category has that number, categoryId is left empty and the
    // function still returns true.
    source.categoryId = d.GetNavCatId() != 0 ? NavCatFromFauxKestrinDBType(d.GetNavCatId())
                                             : FixedIDs().Id(fixedPosition);
    return true;
}

bool CContentCategoryLookup::GetNavCatFromDocumentId(const SKestrinBasicContentId& content,
                                                     SContentMoveSourceData& source)
{
    // The query set, the table and the fixed position have to name the same kind of content: the
    // table feeds the id restriction, and the position supplies the category for items whose
    // number is 0.
    return FromItem<CDocumentQuerySet>(content, KS::DOCUMENT, FixedIDs::eDocuments,
                                       "Failed to get navigation category for document.", source);
}

bool CContentCategoryLookup::GetNavCatFromPleadingId(const SKestrinBasicContentId& content,
                                                     SContentMoveSourceData& source)
{
    return FromItem<CPleadingQuerySet>(content, KS::PLEADING, FixedIDs::ePleadings,
                                       "Failed to get navigation category for pleading.", source);
}

bool CContentCategoryLookup::GetNavCatFromResearchId(const SKestrinBasicContentId& content,
                                                     SContentMoveSourceData& source)
{
    // The failure text is logged only when the item's own row is missing; a category that cannot
    // be found is logged by NavCatFromFauxKestrinDBType.
    return FromItem<CResearchQuerySet>(content, KS::RESEARCH, FixedIDs::eResearch,
                                       "Failed to get navigation category for research.", source);
}
