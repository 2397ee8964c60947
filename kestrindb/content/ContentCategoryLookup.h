#pragma once
// Moving content between navigation categories: the category a document, pleading or research
// item is filed under (with its title, GUID and OCR state), the kind, name and faux type of a
// target category, and the conversions between a category's id and its faux type.
#include "kestrindb/core/KestrinDataTypes.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class IKestrinDB;

struct SKestrinBasicContentId {
    uint32_t legacyId = 0;
    CKestrinDataTypes::DataType dataType = CKestrinDataTypes::eNoDataType;
};

struct SContentMoveSourceData {
    CString categoryId;
    CString categoryName;
    CString title;
    CString guid;
    bool hasOCR = false;
    uint32_t itemId = 0;
};

struct SContentMoveTargetData {
    CString categoryId; // the input
    CString categoryName;
    CKestrinDataTypes::DataType rootDataType = CKestrinDataTypes::eNoDataType;
    uint32_t fauxType = 0;
    bool isFixed = false;
};

class CContentCategoryLookup {
public:
    explicit CContentCategoryLookup(IKestrinDB* db) : m_pDB(db) {}

    // 0 (logged) when no category has the id.
    unsigned long FauxKestrinDBTypeFromNavCat(const CString& id);
    // Empty (logged) when no category has the faux type.
    CString NavCatFromFauxKestrinDBType(unsigned long fauxType);
    // The root data type is stored even when the category itself is not found.
    bool LookupTypeAndCategory(SContentMoveTargetData& target);
    // Documents, pleadings and research only; then the category's name.
    bool GetNavCatFromContentId(const SKestrinBasicContentId& content, SContentMoveSourceData& source);
    // An item without a category is filed under its fixed category; OCR counts for images only.
    bool GetNavCatFromDocumentId(const SKestrinBasicContentId& content, SContentMoveSourceData& source);
    bool GetNavCatFromPleadingId(const SKestrinBasicContentId& content, SContentMoveSourceData& source);
    bool GetNavCatFromResearchId(const SKestrinBasicContentId& content, SContentMoveSourceData& source);

private:
    template <class Set>
    bool FromItem(const SKestrinBasicContentId& content, int table, int fixedPosition, const char* failure,
                  SContentMoveSourceData& source);
    IKestrinDB* m_pDB;
};
