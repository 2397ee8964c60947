/*
 * Fixed numbers that let code name a view, trigger, index or query without holding its SQL. The
 * number is part of the file name, so a changed constant needs both the SQLite and the PostgreSQL
 * text under the new number.
 */
#pragma once
// Numbers of the stored SQL texts of the case schema's objects (SQL/<n>.sqlite.sql and
// SQL/<n>.pg.sql in kestrindb/res).
#include <cstdint>

namespace KestrinSql {

constexpr uint32_t kGroupItemView = 1049;
constexpr uint32_t kGroupPathView = 1050;
constexpr uint32_t kGetGroupPath = 1051;
constexpr uint32_t kGroupMembersGroupIdIndex = 1062;
constexpr uint32_t kGetGroupsForItem = 1063;
constexpr uint32_t kDeleteOneGroupMember = 1064;
constexpr uint32_t kGetCustAllSelected = 2030;

// Five content tables have a pair of triggers each, insert then delete, numbered without a gap
// from 1101 to 1110: KeyFact, the fifth, has 1109 and 1110.
constexpr uint32_t kTranscriptInsertItemTrigger = 1101;
constexpr uint32_t kTranscriptDeleteItemTrigger = 1102;
constexpr uint32_t kDocumentInsertItemTrigger = 1103;
constexpr uint32_t kDocumentDeleteItemTrigger = 1104;
constexpr uint32_t kPleadingInsertItemTrigger = 1105;
constexpr uint32_t kPleadingDeleteItemTrigger = 1106;
constexpr uint32_t kResearchInsertItemTrigger = 1107;
constexpr uint32_t kResearchDeleteItemTrigger = 1108;
constexpr uint32_t kKeyFactInsertItemTrigger = 1109;
constexpr uint32_t kKeyFactDeleteItemTrigger = 1110;
constexpr uint32_t kCaseEventTimeStampIndex = 1111;
constexpr uint32_t kItemLegacyView = 1112;
constexpr uint32_t kItemLegacyViewDelete = 1113;
constexpr uint32_t kContentView = 1114;
constexpr uint32_t kAnnotationItemView = 1115;
constexpr uint32_t kExhibitLinkView = 1116;
constexpr uint32_t kAnnotationPrimaryIssueIndex = 1117;

} // namespace KestrinSql
