#pragma once
// The issue caches of the annotation rows (AllAnnotCX, table 5 of the schema) as a data set that
// reads and writes them unpacked.
#include "kestrinconverter/tables/CAnnotationCacheRecord.h"
#include "kestrinconverter/tables/CKestrinAdoRecordset.h"

#include <cstdint>
#include <vector>

namespace KestrinConv {

class CAnnotationCacheDataSet : public CKestrinAdoRecordset {
public:
    enum { kTable = 5 };
    enum { kCaseField = 0, kIdField = 1, kNamesField = 19, kNumbersField = 20 };
    static constexpr int32_t kEventKey = 16;

    // Every annotation of the case (AnnotID 0 is none).
    explicit CAnnotationCacheDataSet(CKestrinQueryDatabase* db);
    // One annotation.
    CAnnotationCacheDataSet(CKestrinQueryDatabase* db, uint32_t annotationId);
    // The annotations of the list (none for an empty list).
    CAnnotationCacheDataSet(CKestrinQueryDatabase* db, const std::vector<int32_t>& annotationIds);

    bool LoadRow() override;
    bool WriteRecord() override;
    int32_t GetEventKey() const override { return kEventKey; }

    CAnnotationCacheRecord Record;
};

} // namespace KestrinConv
