/*
 * Lists documents, research items and pleadings by their image and OCR flags, and supplies two
 * small lookups besides. COCRStatusQuerySet does the common work: a derived constructor hands it a
 * table, five field ids and an item type, then adds restrictions and a sort, and one
 * LoadCurrentRecord serves all three tables. The remaining sets build their own queries,
 * CResearchCategory with hand-written SQL.
 */
#include "kestrindb/entries/OCRStatusQuerySets.h"

#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"

#include <algorithm>
#include <any>
#include <string>

namespace {
namespace KS = KestrinSchema;
// The order of the five slots is fixed, because LoadCurrentRecord and SortByName pick fields by
// slot: id, OCR flag, GUID, name, category. A new table needs its ids in this same order.
constexpr int32_t kDocumentFields[5] = {0, 11, 1, 2, 17};  // DocumentId, HasOCR, GUID, Name, NavCatID
constexpr int32_t kResearchFields[5] = {0, 22, 2, 3, 25};  // ResearchId, HasOCR, GUID, Title, NavCatID
constexpr int32_t kPleadingFields[5] = {0, 9, 1, 2, 17};   // PleadingId, HasOCR, GUID, Name, NavCatID
enum : int32_t { kDocIsImage = 12, kResearchIsImage = 21, kResearchHasOCR = 22, kPlIsImage = 10, kPlHasOCR = 9 };

// Any table other than DOCUMENT and RESEARCH gets the pleading field, so a fourth table would need
// its own case here.
int32_t IsImageField(int32_t table)
{
    return table == KS::DOCUMENT ? kDocIsImage : table == KS::RESEARCH ? kResearchIsImage : kPlIsImage;
}
} // namespace

COCRStatusQuerySet::COCRStatusQuerySet(IKestrinDB* database, int32_t tableId, const int32_t (&fields)[5], int itemType)
    : CKestrinQuerySet(database), m_nTableId(tableId), m_nItemType(itemType)
{
    // The ids are copied into the object because the loader and the sort look them up again later.
    // The parameter type accepts arrays of exactly five.
    std::copy(std::begin(fields), std::end(fields), m_fields);
    for (int32_t f : m_fields)
        AddField(tableId, f);
}

void COCRStatusQuerySet::RestrictToImages()
{
    CDataRestriction images(m_nTableId, IsImageField(m_nTableId), true);
    AddModifier(&images);
}

void COCRStatusQuerySet::SortByName()
{
    // Slot 3 is the name, or the title for research.
    CSortInfo byName(m_nTableId, m_fields[3], true);
    AddModifier(&byName);
}

bool COCRStatusQuerySet::LoadCurrentRecord()
{
    m_nItemId = static_cast<uint32_t>(GetFieldLong(m_nTableId, m_fields[0]));
    // Both ids get the same value, so the record set's own id also identifies the item.
    m_nObjectId = m_nItemId;
    m_bHasOCR = GetFieldBool(m_nTableId, m_fields[1]);
    m_strGUID = GetFieldString(m_nTableId, m_fields[2]);
    // Assigning the text splits it into its segments again.
    m_strName = GetFieldString(m_nTableId, m_fields[3]);
    m_nNavCatId = static_cast<int32_t>(GetFieldLong(m_nTableId, m_fields[4]));
    return true;
}

CImageDocumentOCRStatusQuerySet::CImageDocumentOCRStatusQuerySet(IKestrinDB* database)
    : COCRStatusQuerySet(database, KS::DOCUMENT, kDocumentFields, 12)
{
    RestrictToImages();
    SortByName();
}

CImageResearchOCRStatusQuerySet::CImageResearchOCRStatusQuerySet(IKestrinDB* database)
    : COCRStatusQuerySet(database, KS::RESEARCH, kResearchFields, 20)
{
    RestrictToImages();
    SortByName();
}

CImagePleadingOCRStatusQuerySet::CImagePleadingOCRStatusQuerySet(IKestrinDB* database)
    : COCRStatusQuerySet(database, KS::PLEADING, kPleadingFields, 19)
{
    RestrictToImages();
    SortByName();
}

CImagePleadingOCRStatusQuerySet::CImagePleadingOCRStatusQuerySet(IKestrinDB* database, unsigned long pleadingId)
    : COCRStatusQuerySet(database, KS::PLEADING, kPleadingFields, 19)
{
    // Added to the image restriction, so a pleading that is not an image gives no row even when
    // its id matches. No sort is needed for a single id.
    CDataRestriction byId(KS::PLEADING, 0, static_cast<int32_t>(pleadingId));
    AddModifier(&byId);
    RestrictToImages();
}

CImageOCROnlyPleadingQuerySet::CImageOCROnlyPleadingQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    for (int32_t f : {0, 1, 2})
        AddField(KS::PLEADING, f);
    // Both flags must be true: an image pleading without OCR is left out.
    CDataRestriction images(KS::PLEADING, kPlIsImage, true), ocr(KS::PLEADING, kPlHasOCR, true);
    AddModifier(&images);
    AddModifier(&ocr);
    // In the order of their ids, which the word index merges them in.
    const CSortInfo byId(KS::PLEADING, 0, true);
    AddModifier(&byId);
}

bool CImageOCROnlyPleadingQuerySet::LoadCurrentRecord()
{
    m_nItemId = static_cast<uint32_t>(GetFieldLong(KS::PLEADING, 0));
    m_nObjectId = m_nItemId;
    m_strGUID = GetFieldString(KS::PLEADING, 1);
    m_strName = GetFieldString(KS::PLEADING, 2);
    return true;
}

CResearchGuidOCRImgOnlyQuerySet::CResearchGuidOCRImgOnlyQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CTVRQuerySetT<CResearchData>(database, std::any(true), kResearchIsImage, std::make_shared<CResearchAdapter>(),
                                   CResearchQuerySet::Args(), -1, sort)
{
    // The base constructor is already given the image field with the value true; this adds the OCR
    // flag, leaving image research that has OCR.
    CDataRestriction ocr(KS::RESEARCH, kResearchHasOCR, true);
    AddModifier(&ocr);
}

CResearchCategory::CResearchCategory(IKestrinDB* database, unsigned long researchId)
    : CCorvantisQuerySet(database), m_nFilterId(researchId)
{
    // Two select entries that stand for the statement's two columns.
    AddField(KS::TVRITEM, 2);
    AddField(KS::ISSUE, 2);
}

// Both statements return the research id first and the issue name second, which the two fields
// added in the constructor rely on. The inner joins give one row for each issue: an item with
// three issues yields three rows, one with none yields none. The unfiltered statement sorts by
// research id, so the rows of one item come together.
CString CResearchCategory::GetSQLQuery()
{
    CString sql;
    if (m_nFilterId != 0)
        sql.Format("SELECT TVRItem.LegacyId, Issue.Name FROM   TVRItem INNER JOIN TVRItemIssue ON TVRItem.ItemId = "
                   "TVRItemIssue.ItemId INNER JOIN Issue ON TVRItemIssue.IssueId = Issue.IssueId WHERE  "
                   "(TVRItem.LegacyId = %d and TVRItem.ItemType = 20) ",
                   static_cast<int>(m_nFilterId));
    else
        sql = "SELECT Research.ResearchId, Issue.Name FROM   TVRItem INNER JOIN TVRItemIssue ON TVRItem.ItemId = "
              "TVRItemIssue.ItemId INNER JOIN Issue ON TVRItemIssue.IssueId = Issue.IssueId INNER JOIN Research ON "
              "TVRItem.LegacyId = Research.ResearchId WHERE     (TVRItem.ItemType = 20) Order by Research.ResearchId ";
    return sql;
}

bool CResearchCategory::LoadCurrentRecord()
{
    // Reads through the same table and field ids that the constructor added, whichever statement
    // ran.
    m_nResearchId = static_cast<uint32_t>(GetFieldLong(KS::TVRITEM, 2));
    m_strIssueName = GetFieldString(KS::ISSUE, 2);
    return true;
}

CString GetExhibitStatusText(int status)
{
    static const char* const kTexts[] = {"Marked", "Referenced", "Reserved", "Refused", "Withdrawn", "Other"};
    // Status counts from 1 and the array from 0: 1 gives "Marked", 6 gives "Other", and 0 or 7
    // gives an empty string. The upper bound must follow the length of the list.
    return status >= 1 && status <= 6 ? CString(kTexts[status - 1]) : CString();
}
