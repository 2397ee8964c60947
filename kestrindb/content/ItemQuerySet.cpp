/*
 * Reads and writes rows of the item table and loads the image flags of a single document. The
 * constructors choose the columns and add the restrictions; after that, moving to a row runs
 * LoadCurrentRecord, which fills the public members and rejects a row whose key is not valid.
 * Writing takes the same members back through SetDataToRecordset, with AddNew raising a flag that
 * lets a sub-item through before it has an id.
 */
#include "kestrindb/content/ItemQuerySet.h"

#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"

namespace {
namespace KS = KestrinSchema;
enum EField : int32_t { kItemId, kItemType, kLegacyId };

bool IsContentType(int type)
{
    return type == 0 || type == 12 || type == 19 || type == 20 || type == 21;
}
} // namespace

bool SItemKey::IsValid() const
{
    // Type 12 with legacy id 5 is valid whatever its item id, and type 36 with item id 9 is valid
    // without a legacy id. Type 12 with legacy id 0 fails even if the item id is set.
    return (legacyId != 0 && IsContentType(itemType)) || (itemId != 0 && itemType >= 35 && itemType <= 38);
}

void CItemQuerySet::SetUpItemFields()
{
    for (int32_t f : {kItemId, kItemType, kLegacyId})
        AddField(KS::TVRITEM, f);
    SetSortInfo(KS::TVRITEM, kItemId, nullptr);
}

CItemQuerySet::CItemQuerySet(IKestrinDB* database, unsigned long itemId) : CKestrinQuerySet(database)
{
    SetUpItemFields();
    // Where long has 64 bits, a -1 that passed through a 32-bit integer arrives as 0xFFFFFFFF and
    // misses the first test, so the second one catches it. Both forms leave the set unrestricted.
    if (itemId != static_cast<unsigned long>(-1) && static_cast<uint32_t>(itemId) != 0xFFFFFFFFu) {
        CDataRestriction byId(KS::TVRITEM, kItemId, static_cast<int32_t>(itemId));
        AddModifier(&byId);
    }
}

CItemQuerySet::CItemQuerySet(IKestrinDB* database, unsigned long legacyId, CKestrinDataTypes::DataType type)
    : CKestrinQuerySet(database)
{
    if (!IsContentType(type))
        throw CCXException(1, "Invalid TVR Type at ctor time", "", "ItemQuerySet", __LINE__);
    SetUpItemFields();
    CDataRestriction byLegacy(KS::TVRITEM, kLegacyId, static_cast<int32_t>(legacyId));
    // The legacy id is the content item's own id, so a transcript and a document can share one;
    // the type restriction tells them apart.
    CDataRestriction byType(KS::TVRITEM, kItemType, static_cast<int32_t>(type));
    AddModifier(&byLegacy);
    AddModifier(&byType);
}

CItemQuerySet::CItemQuerySet(IKestrinDB* database, bool withLegacyIdOnly) : CKestrinQuerySet(database)
{
    SetUpItemFields();
    if (withLegacyIdOnly) {
        CDataRestriction hasLegacy(KS::TVRITEM, kLegacyId, rkIsNotNull);
        AddModifier(&hasLegacy);
    }
}

void CItemQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nItemId = 0;
    m_nItemType = CKestrinDataTypes::eNoDataType;
    m_nLegacyId = 0;
}

bool CItemQuerySet::LoadCurrentRecord()
{
    ResetCurrentRecord();
    m_nItemId = static_cast<uint32_t>(GetFieldLong(KS::TVRITEM, kItemId));
    m_nItemType = static_cast<int>(GetFieldLong(KS::TVRITEM, kItemType));
    // NULL is read as 0, the value SItemKey takes as having no legacy id.
    m_nLegacyId = IsFieldNull(KS::TVRITEM, kLegacyId) ? 0u : static_cast<uint32_t>(GetFieldLong(KS::TVRITEM, kLegacyId));
    m_nObjectId = m_nItemId;
    SItemKey key;
    return GetItemKey(key);
}

bool CItemQuerySet::SetDataToRecordset()
{
    SItemKey key;
    // SItemKey::IsValid turns down a sub-item with id 0, so a new one needs this exception.
    // Outside AddNew the flag is false and the same record is refused.
    const bool newSubItem = m_bAdding && m_nItemId == 0 && m_nItemType >= 35 && m_nItemType <= 38;
    if (!GetItemKey(key) && !newSubItem)
        return false;
    const long type = m_nItemType;
    const long legacy = static_cast<long>(m_nLegacyId);
    return SetFieldLong(type, KS::TVRITEM, kItemType) &&
           SetFieldLongOrNull(m_nLegacyId != 0 ? &legacy : nullptr, KS::TVRITEM, kLegacyId);
}

bool CItemQuerySet::AddNew()
{
    m_bAdding = true;
    const bool ok = CKestrinQuerySet::AddNew();
    m_bAdding = false;
    // The insert leaves the new id in m_nObjectId; copying it makes the key of a fresh sub-item
    // valid from here on.
    if (ok)
        m_nItemId = m_nObjectId;
    return ok;
}

bool CItemQuerySet::GetItemKey(SItemKey& key) const
{
    key.itemId = m_nItemId;
    key.itemType = m_nItemType;
    key.legacyId = m_nLegacyId;
    return key.IsValid();
}

bool CItemQuerySet::SetItemKey(const SItemKey& key)
{
    m_nItemId = key.itemId;
    m_nItemType = key.itemType;
    m_nLegacyId = key.legacyId;
    return key.IsValid();
}

namespace {
enum EDocField : int32_t { kDocumentId = 0, kDocGuid = 1, kHasOCR = 11, kIsImage = 12 };
} // namespace

CDocumentIsImageQuerySet::CDocumentIsImageQuerySet(IKestrinDB* database, unsigned long documentId)
    : CKestrinQuerySet(database)
{
    for (int32_t f : {kIsImage, kHasOCR, kDocGuid})
        AddField(KS::DOCUMENT, f);
    CDataRestriction byId(KS::DOCUMENT, kDocumentId, static_cast<int32_t>(documentId));
    AddModifier(&byId);
}

void CDocumentIsImageQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_bIsImage = m_bHasOCR = 0;
    m_strGUID = CString();
}

bool CDocumentIsImageQuerySet::LoadCurrentRecord()
{
    m_bIsImage = GetFieldBool(KS::DOCUMENT, kIsImage) ? 1 : 0;
    m_bHasOCR = GetFieldBool(KS::DOCUMENT, kHasOCR) ? 1 : 0;
    m_strGUID = GetFieldString(KS::DOCUMENT, kDocGuid);
    return true;
}

CString JoinRangeText(const CString& first, const CString& second)
{
    // When both ends are empty this returns the empty second text, so no lone dash is produced.
    if (first.IsEmpty())
        return second;
    if (second.IsEmpty() || first.CompareNoCase(second) == 0)
        return first;
    CString joined;
    joined.Format("%s - %s", first.GetString(), second.GetString());
    return joined;
}
