#pragma once
// The image items of a case (documents, research items, pleadings) with their OCR flag, the
// image items that have OCR text, and the issues of research items. All read-only.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/core/NaturalSortString.h"
#include "kestrindb/content/ResearchAdapter.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class COCRStatusQuerySet : public CKestrinQuerySet {
public:
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return m_nItemType; }

    uint32_t m_nItemId = 0;
    bool m_bHasOCR = false;
    CString m_strGUID;
    CNaturalSortString m_strName;
    int32_t m_nNavCatId = 0;

protected:
    // The key, HasOCR, GUID, name and NavCatID fields of the table, in that order.
    COCRStatusQuerySet(IKestrinDB* database, int32_t tableId, const int32_t (&fields)[5], int itemType);
    void RestrictToImages();
    void SortByName();

private:
    int32_t m_nTableId;
    int32_t m_fields[5];
    int m_nItemType;
};

// Image documents by name.
class CImageDocumentOCRStatusQuerySet : public COCRStatusQuerySet {
public:
    explicit CImageDocumentOCRStatusQuerySet(IKestrinDB* database);
};

// Image research items by title.
class CImageResearchOCRStatusQuerySet : public COCRStatusQuerySet {
public:
    explicit CImageResearchOCRStatusQuerySet(IKestrinDB* database);
};

class CImagePleadingOCRStatusQuerySet : public COCRStatusQuerySet {
public:
    // Image pleadings by name.
    explicit CImagePleadingOCRStatusQuerySet(IKestrinDB* database);
    // The pleading when it is an image.
    CImagePleadingOCRStatusQuerySet(IKestrinDB* database, unsigned long pleadingId);
};

// Image pleadings that have OCR text.
class CImageOCROnlyPleadingQuerySet : public CKestrinQuerySet {
public:
    explicit CImageOCROnlyPleadingQuerySet(IKestrinDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 19; }

    uint32_t m_nItemId = 0;
    CString m_strGUID;
    CString m_strName;
};

// Image research items that have OCR text, as research records.
class CResearchGuidOCRImgOnlyQuerySet : public CTVRQuerySetT<CResearchData> {
public:
    explicit CResearchGuidOCRImgOnlyQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    bool SetDataToRecordset() override { return false; }
};

// The issue names of one research item (or, with id 0, of every research item by id).
class CResearchCategory : public CCorvantisQuerySet {
public:
    CResearchCategory(IKestrinDB* database, unsigned long researchId);
    CString GetSQLQuery() override;
    // Each move reads the row it reaches.
    bool MoveFirst() override { return CCorvantisQuerySet::MoveFirst() && LoadCurrentRecord(); }
    bool MoveNext() override { return CCorvantisQuerySet::MoveNext() && LoadCurrentRecord(); }
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }

    unsigned long m_nFilterId;
    uint32_t m_nResearchId = 0;
    CString m_strIssueName;
};

// "Marked", "Referenced", "Reserved", "Refused", "Withdrawn", "Other" for 1 to 6; empty else.
CString GetExhibitStatusText(int status);
