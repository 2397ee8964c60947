#pragma once
// Rebuilding the issue caches of annotations from the issue tables as they stand: of every
// annotation that carries one issue (after the issue's name or colour changed, or the issue was
// deleted), or of one annotation (after one of its issue links changed).
#include <cstdint>

namespace KestrinConv {

class CKestrinQueryDatabase;

// What the refresh reports to the database's progress callback.
enum EIssueCacheProgress : int32_t {
    kCacheProgressStart = 1,
    kCacheProgressEnd = 2,
    kCacheProgressAnnotations = 3,
    kCacheProgressIssues = 4,
    kCacheProgressStep = 5,
    kCacheProgressIssue = 6,
    kCacheProgressText = 7,
};

// False without a database, or when the links or the annotations cannot be read.
bool RefreshAnnotationIssueCaches(CKestrinQueryDatabase* db, uint32_t issueId);
// False when the annotation or its issues cannot be read; true for an id no annotation has.
bool RefreshAnnotationIssueCache(CKestrinQueryDatabase* db, uint32_t annotationId);

} // namespace KestrinConv
