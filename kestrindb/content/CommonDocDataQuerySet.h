#pragma once
// The content view (TVRContentView: every transcript, document, pleading and research item
// with its item id and shared fields) read into common document records, and the look-ups from
// an item id to its key in TVRItem and to its navigation category.
#include "kestrindb/content/CommonDocData.h"
#include "kestrindb/content/ItemQuerySet.h"
#include "kestrindb/content/TVRQuerySet.h"

class CCommonDocDataQuerySet : public CTVRQuerySetT<CCommonDocumentData> {
public:
    // The argument sets over TVRContentView: item id, type, legacy id, GUID and name (titles);
    // the same with the category instead of the name; and every shared field (content
    // category look-ups).
    static const SQueryArgs& TitleArgs();
    static const SQueryArgs& NavCatArgs();
    static const SQueryArgs& ContentCategoryArgs();

    // Restricted by one field; raises for arguments the content query set refuses.
    CCommonDocDataQuerySet(IKestrinDB* db, const std::any& value, const SQueryArgs& args, int field, int kind,
                           const CSortInfo* sort = nullptr);
    // The same, and only items of the type unless it is 55.
    CCommonDocDataQuerySet(IKestrinDB* db, CKestrinDataTypes::DataType itemType, const std::any& value,
                           const SQueryArgs& args, int field, int kind, const CSortInfo* sort = nullptr);

    // 35 (items) over the view, else the data type of the main table.
    int GetDataType() const override;

    // The item's category number (faux type); 0 (logged) when the item is not in the view.
    static unsigned long GetNavCatFromItemId(IKestrinDB* db, unsigned long itemId);
    // The category number of a transcript (0), document (12), pleading (19) or research item
    // (20) by its legacy id; 0 (logged) when it is not in the view. Other known data types
    // answer 0 unlogged, unknown ones 0 logged.
    static unsigned long GetNavCatFromLegacyId(IKestrinDB* db, unsigned long legacyId, int dataType);
    // The category number of the document (12) or pleading (19) with the GUID text, in one
    // query; 0 when there is none.
    static unsigned long GetNavCatFromGuid(IKestrinDB* db, const CString& guid, int dataType);

private:
    const SQueryArgs* m_pQueryArgs;
};

// The item's key from TVRItem; whether it is a valid key (it keeps its initial value when no
// row was read).
bool LookupItemKey(IKestrinDB* db, unsigned long itemId, SItemKey& key);
// The same by a content item's legacy id and type; a type the item set refuses is reported
// and answers false.
bool LookupItemKeyByLegacyId(IKestrinDB* db, unsigned long legacyId, CKestrinDataTypes::DataType type, SItemKey& key);
// The name of the custom category the item is filed under; false (name unchanged) for an item
// without one.
bool GetItemNavCatName(IKestrinDB* db, unsigned long itemId, CString& name);
