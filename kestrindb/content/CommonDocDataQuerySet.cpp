/*
 * Reads the content view through fixed argument sets and answers small look-ups from its first
 * matching row. Each static look-up builds a set restricted by one field, opens it, moves to the
 * first row and returns the category number, with 0 standing for failure as well as for an item
 * without a category. The key look-ups use CItemQuerySet instead and turn a raised CCXException
 * into false. GetItemNavCatName chains two steps, from item id to category number and from there
 * to the name.
 */
#include "kestrindb/content/CommonDocDataQuerySet.h"

#include "fileutil/progress/ReportException.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <memory>

namespace KS = KestrinSchema;

namespace {

// Field numbers within TVRContentView, which must follow the order of its columns. They are not
// the record's indexes: CV_DATE is 7 but eDate is 6, and the adapter translates between them by
// column name.
enum EViewField : int { CV_ITEMID, CV_ITEMTYPE, CV_LEGACYID, CV_GUID, CV_NAME, CV_TYPE, CV_AUTHOR, CV_DATE,
                        CV_DATESTIMESET, CV_HASOCR, CV_ISIMAGE, CV_NAVCATID };

constexpr int kTitleFields[] = {CV_ITEMID, CV_ITEMTYPE, CV_LEGACYID, CV_GUID, CV_NAME};
constexpr int kNavCatFields[] = {CV_ITEMID, CV_ITEMTYPE, CV_LEGACYID, CV_GUID, CV_NAVCATID};
constexpr int kContentCategoryFields[] = {CV_ITEMID, CV_ITEMTYPE, CV_LEGACYID, CV_GUID,  CV_NAME,  CV_TYPE,
                                          CV_AUTHOR, CV_DATE,     CV_DATESTIMESET, CV_HASOCR, CV_ISIMAGE, CV_NAVCATID};
// The number after each array is its length, 5, 5 and 12, and must change with it. Query sets keep
// the address of these arguments, so they need to outlive every set, as these constants do.
constexpr SQueryArgs kTitleArgs{KS::TVRCONTENTVIEW, kTitleFields, 5, 0, nullptr, 0};
constexpr SQueryArgs kNavCatArgs{KS::TVRCONTENTVIEW, kNavCatFields, 5, 0, nullptr, 0};
constexpr SQueryArgs kContentCategoryArgs{KS::TVRCONTENTVIEW, kContentCategoryFields, 12, 0, nullptr, 0};

template <class MakeSet>
bool Lookup(MakeSet make, SItemKey& key)
{
    // The set is built inside the try block because its constructor may already refuse the
    // arguments by raising.
    try {
        const std::unique_ptr<CItemQuerySet> set = make();
        if (set->Open(false) && set->MoveFirst())
            set->GetItemKey(key);
        set->Close();
    } catch (const CCXException& e) {
        ReportCXException(e);
        return false;
    }
    // The key itself decides the answer, so false means "no row" only if the caller passed a key
    // that was not yet valid.
    return key.IsValid();
}

} // namespace

const SQueryArgs& CCommonDocDataQuerySet::TitleArgs() { return kTitleArgs; }
const SQueryArgs& CCommonDocDataQuerySet::NavCatArgs() { return kNavCatArgs; }
const SQueryArgs& CCommonDocDataQuerySet::ContentCategoryArgs() { return kContentCategoryArgs; }

CCommonDocDataQuerySet::CCommonDocDataQuerySet(IKestrinDB* db, const std::any& value, const SQueryArgs& args,
                                               int field, int kind, const CSortInfo* sort)
    : CTVRQuerySetT(db, value, field, std::make_shared<CCommonDocDataAdapter>(), args, kind, sort), m_pQueryArgs(&args)
{
}

CCommonDocDataQuerySet::CCommonDocDataQuerySet(IKestrinDB* db, CKestrinDataTypes::DataType itemType,
                                               const std::any& value, const SQueryArgs& args, int field, int kind,
                                               const CSortInfo* sort)
    : CCommonDocDataQuerySet(db, value, args, field, kind, sort)
{
    // eNoDataType means no restriction by type. Otherwise the type is added on top of the field
    // restriction here, before a caller can open the set.
    if (itemType == CKestrinDataTypes::eNoDataType)
        return;
    const CDataRestriction byType(args.tableId, CV_ITEMTYPE, static_cast<int32_t>(itemType), rkEquals);
    AddModifier(&byType);
}

int CCommonDocDataQuerySet::GetDataType() const
{
    return m_pQueryArgs->tableId == KS::TVRCONTENTVIEW ? 35 : CTVRQuerySet::GetDataType();
}

unsigned long CCommonDocDataQuerySet::GetNavCatFromItemId(IKestrinDB* db, unsigned long itemId)
{
    CCommonDocDataQuerySet set(db, std::any(itemId), kNavCatArgs, CV_ITEMID, rkEquals);
    if (set.Open(false) && set.MoveFirst()) {
        // The number is copied out before Close, as the current item belongs to the set. A row
        // whose category is 0 returns 0 here without being logged.
        const unsigned long navCat = set.GetCurrentItem()->GetNavCatId();
        set.Close();
        return navCat;
    }
    CXLOG_REPORT(CXLOG_ERROR, "nav cat id not available for item: " + std::to_string(itemId));
    return 0;
}

unsigned long CCommonDocDataQuerySet::GetNavCatFromLegacyId(IKestrinDB* db, unsigned long legacyId, int dataType)
{
    switch (dataType) {
    case 0:
    case 12:
    case 19:
    case 20: {
        // A legacy id is the id in the item's own table, so a document and a pleading may both
        // have id 7. The type restriction picks the right one.
        CCommonDocDataQuerySet set(db, static_cast<CKestrinDataTypes::DataType>(dataType), std::any(legacyId),
                                   kNavCatArgs, CV_LEGACYID, rkEquals);
        if (set.Open(false) && set.MoveFirst()) {
            const unsigned long navCat = set.GetCurrentItem()->GetNavCatId();
            set.Close();
            return navCat;
        }
        CXLOG_REPORT(CXLOG_ERROR, "nav cat id not available " + std::to_string(dataType) + " " +
                                      std::to_string(legacyId));
        return 0;
    }
    default:
        // Together with the cases above these ranges cover 0 to 54. Type 5 returns 0 quietly,
        // while 55 or a negative number is logged.
        if ((dataType >= 1 && dataType <= 11) || (dataType >= 13 && dataType <= 18) || (dataType >= 21 && dataType <= 54))
            return 0;
        CXLOG_REPORT(CXLOG_ERROR, "The data type is not valid. " + std::to_string(dataType));
        return 0;
    }
}

unsigned long CCommonDocDataQuerySet::GetNavCatFromGuid(IKestrinDB* db, const CString& guid, int dataType)
{
    // An empty GUID or another type is answered without a query.
    if (guid.IsEmpty() || (dataType != 12 && dataType != 19))
        return 0;
    CCommonDocDataQuerySet set(db, static_cast<CKestrinDataTypes::DataType>(dataType), std::any(guid), kNavCatArgs,
                               CV_GUID, rkTextEquals);
    unsigned long navCat = 0;
    if (set.Open(false) && set.MoveFirst())
        navCat = set.GetCurrentItem()->GetNavCatId();
    set.Close();
    return navCat;
}

bool LookupItemKey(IKestrinDB* db, unsigned long itemId, SItemKey& key)
{
    return Lookup([&] { return std::make_unique<CItemQuerySet>(db, itemId); }, key);
}

bool LookupItemKeyByLegacyId(IKestrinDB* db, unsigned long legacyId, CKestrinDataTypes::DataType type, SItemKey& key)
{
    return Lookup([&] { return std::make_unique<CItemQuerySet>(db, legacyId, type); }, key);
}

bool GetItemNavCatName(IKestrinDB* db, unsigned long itemId, CString& name)
{
    const auto navCat = static_cast<int32_t>(CCommonDocDataQuerySet::GetNavCatFromItemId(db, itemId));
    // Stops at 0, which covers both an item not found and one without a category; a number that
    // turns negative in the cast stops here too.
    if (navCat < 1)
        return false;
    const CString found = CTVRNavigationCategoryQuerySet::GetCategoryName(db, navCat);
    // The caller's name is assigned only after this test, so it keeps its old text on failure.
    if (found.IsEmpty())
        return false;
    name = found;
    return true;
}
