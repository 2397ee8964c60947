#pragma once
// The two issue caches of an annotation row (AllAnnotCX, table 5 of the schema): IssueSortCache
// holds the names of its issues, IssueColorCache their colour values in decimal, each item
// followed by "#|$"; both texts stay below 254 characters, a pair that does not fit being left
// out of both. The cache data set reads and writes them unpacked as two parallel lists.
#include "kestrinconverter/tables/CKestrinAdoRecordset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KestrinConv {

// The separator after every cached item, and its length (worked out once at start).
extern const char* const kIssueCacheSeparator;
extern const size_t g_issueCacheSeparatorLength;
// Each cache text is shorter than this.
constexpr size_t kIssueCacheLimit = 254;

class CAnnotationCacheRecord {
public:
    void AddIssue(const std::string& name, int32_t value);
    void Clear();
    // The pairs that fit, in list order.
    void Pack(std::string& names, std::string& numbers) const;
    // Every piece before a separator; a number is its leading decimal digits (sign included).
    void Unpack(const std::string& names, const std::string& numbers);

    uint32_t RowId = 0;
    std::vector<std::string> Names;
    std::vector<int32_t> Values;
};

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
