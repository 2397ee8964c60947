#pragma once
// The item table of a case: one row per content item (transcript, document, pleading, research
// item, key fact; its own id as legacy id) and per sub-item (doc-level note, date, doc-level
// issue; known by its item id).
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/CString.h"

#include <cstdint>

struct SItemKey {
    uint32_t itemId = 0;
    int itemType = CKestrinDataTypes::eNoDataType;
    uint32_t legacyId = 0;
    // A content type with its legacy id, or a sub-item type with its item id.
    bool IsValid() const;
};

class CItemQuerySet : public CKestrinQuerySet {
public:
    // The item of that id; every item with -1.
    CItemQuerySet(IKestrinDB* database, unsigned long itemId);
    // The item of a content item; raises CCXException kind 1 "Invalid TVR Type at ctor time"
    // for a type other than 0, 12, 19, 20 and 21.
    CItemQuerySet(IKestrinDB* database, unsigned long legacyId, CKestrinDataTypes::DataType type);
    // Every item; with the flag only those that carry a legacy id.
    CItemQuerySet(IKestrinDB* database, bool withLegacyIdOnly);

    int GetDataType() const override { return 35; }
    // A row that is no valid key fails the move.
    bool LoadCurrentRecord() override;
    // Refuses an invalid key; a legacy id of 0 is written as NULL, the item id never. A new
    // sub-item (types 35 to 38) has no id until the insert gives it one, so AddNew takes it
    // without.
    bool SetDataToRecordset() override;
    bool AddNew() override;
    void ResetCurrentRecord() override;

    bool GetItemKey(SItemKey& key) const;
    bool SetItemKey(const SItemKey& key);

    // Calls fn(item id, item type, legacy id) for each row; false (logged) when the set cannot
    // be opened.
    template <class Fn>
    bool ForEach(Fn fn)
    {
        if (!Open(false)) {
            CXLOG_REPORT(CXLOG_ERROR, "CItemQuerySet::ForEach - failed to open");
            return false;
        }
        if (MoveFirst())
            do
                fn(m_nItemId, m_nItemType, m_nLegacyId);
            while (MoveNext());
        Close();
        return true;
    }

    uint32_t m_nItemId = 0;
    int m_nItemType = CKestrinDataTypes::eNoDataType;
    uint32_t m_nLegacyId = 0;

private:
    void SetUpItemFields();

    bool m_bAdding = false;
};

// The image and OCR flags and the GUID of one document; read-only.
class CDocumentIsImageQuerySet : public CKestrinQuerySet {
public:
    CDocumentIsImageQuerySet(IKestrinDB* database, unsigned long documentId);

    int GetDataType() const override { return 12; }
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    void ResetCurrentRecord() override;

    uint8_t m_bIsImage = 0;
    uint8_t m_bHasOCR = 0;
    CString m_strGUID;
};

// Two ends of a range as one text: the one that is set, the first alone when both are equal
// ignoring case, else "first - second".
CString JoinRangeText(const CString& first, const CString& second);
