#pragma once
// The field numbers of the Annotation table and of the tables the annotation query sets join,
// as the case schema numbers them, and the restriction helpers the sources of the annotation
// query sets share.
#include "CorvantisDB/queryset/CDataRestriction.h"
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/core/KestrinSchema.h"

#include <cstdint>

namespace AnnotationFields {
enum EAnnotationField : int32_t {
    kAnnotationId,
    kUserId,
    kTranscriptId,
    kDocumentId,
    kPleadingId,
    kResearchId,
    kDateTime,
    kComments,
    kAttachment,
    kFollowUpFlag,
    kRaw1,
    kRaw2,
    kRaw3,
    kRaw4,
    kRaw5,
    kDisplay,
    kRepresentativeText,
    kIsQuickMark,
    kPrimaryIssue,
    kAutoTagId,
    kVideoBeginSourceNum,
    kVideoBegin,
    kVideoEndSourceNum,
    kVideoEnd,
    kType,
    kFieldCount
};
// Issue.
constexpr int32_t kIssueIdField = 0, kIssueColor = 1, kIssueName = 2, kIssueNumbering = 3, kSortOrderField = 4;
// IssueAnnotation.
constexpr int32_t kIAIssueId = 0, kIAAnnotationId = 1;
// Transcript, Document, QvUser.
constexpr int32_t kTranscriptGuid = 1, kTranscriptName = 8;
constexpr int32_t kDocumentGuid = 1, kDocumentName = 2, kDocumentType = 3, kDocumentAuthor = 4,
                  kDocumentRecipient = 5, kDocumentBeginBates = 6, kDocumentEndBates = 7, kDocumentDate = 8;
constexpr int32_t kUserUserName = 4;
// TVRGroupItemView.
constexpr int32_t kGroupViewGroupId = 0, kGroupViewItemType = 2, kGroupViewLegacyId = 3;

// Ids are stored as the signed 32-bit numbers of their columns.
inline int32_t Signed(uint32_t value)
{
    return static_cast<int32_t>(value);
}

inline void Restrict(CKestrinQuerySet& set, int32_t field, int32_t value, ERestrictionKind kind = rkEquals)
{
    CDataRestriction r(KestrinSchema::ANNOTATION, field, value, kind);
    set.AddModifier(&r);
}
} // namespace AnnotationFields
