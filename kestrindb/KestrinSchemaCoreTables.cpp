// The tables the case database object itself reads and writes, with the columns it names.
#include "kestrindb/KestrinSchema.h"

#include <cstring>
#include <strings.h>

namespace {
constexpr int32_t K = 1;
// Field ids equal the position in their array in every table below; a new column goes at the end
// with the next number, so that existing ids keep their meaning.
#define F(id, name, kind, flags, size) {id, name, kind, flags, size, 0, nullptr}

const DB_FIELD kTranscript[] = {F(0, "TranscriptId", DBF_IDENTITY, K, 0), F(1, "GUID", DBF_TEXT, 0, 40),
                                F(2, "Name", DBF_TEXT, 0, 255), F(3, "HasVideo", DBF_BIT, 0, 0)};
const DB_FIELD kIssue[] = {F(0, "IssueId", DBF_IDENTITY, K, 0), F(1, "ParentId", DBF_INT_NULL, 0, 0),
                           F(2, "Name", DBF_TEXT, 0, 255), F(3, "Numbering", DBF_TEXT_NULL, 0, 50)};
const DB_FIELD kDocument[] = {F(0, "DocumentId", DBF_IDENTITY, K, 0), F(1, "GUID", DBF_TEXT, 0, 40),
                              F(2, "Name", DBF_TEXT, 0, 255)};
const DB_FIELD kResearch[] = {F(0, "ResearchId", DBF_IDENTITY, K, 0), F(1, "Title", DBF_TEXT, 0, 255),
                              F(2, "GUID", DBF_TEXT, 0, 40)};
const DB_FIELD kPleading[] = {F(0, "PleadingId", DBF_IDENTITY, K, 0), F(1, "GUID", DBF_TEXT, 0, 40),
                              F(2, "Name", DBF_TEXT, 0, 255)};
const DB_FIELD kCaseInfo[] = {F(0, "CaseId", DBF_IDENTITY, K, 0),        F(1, "Version", DBF_INT, 0, 0),
                              F(2, "Flags", DBF_INT, 0, 0),              F(3, "GUID", DBF_TEXT, 0, 40),
                              F(4, "AutoTagColor", DBF_INT, 0, 0),       F(5, "EncStatus", DBF_TEXT_NULL, 0, 255),
                              F(6, "MinorVersion", DBF_INT, 0, 0)};
// IssueId is a plain integer key, not an identity, because its value is taken from the Issue row
// it belongs to.
const DB_FIELD kIssueRelationship[] = {F(0, "IssueId", DBF_INT, K, 0), F(1, "ParentIssueId", DBF_INT_NULL, 0, 0),
                                       F(2, "Rank", DBF_INT, 0, 0)};
const DB_FIELD kCaseLocations[] = {F(0, "LocationId", DBF_IDENTITY, K, 0), F(1, "Location", DBF_TEXT_NULL, 0, 512)};
// The key is text, so a category's id is supplied by whoever inserts the row.
const DB_FIELD kNavigationCategory[] = {F(0, "NC_Id", DBF_TEXT_KEY, K, 40), F(1, "NC_ParentId", DBF_TEXT_NULL, 0, 40),
                                        F(2, "LocId", DBF_INT_NULL, 0, 0)};
#undef F

// The column count comes from the array itself, so adding a field needs no second edit; fields
// must be a real array, not a pointer.
#define T(id, name, alias, fields) {id, name, alias, static_cast<int32_t>(std::size(fields)), fields, 0, nullptr, 0, 0}
// The first number is the table's id, not its position here: Issue is the second entry but has id
// 3.
const DB_TABLE kTables[] = {
    T(0, "Transcript", "TR", kTranscript),
    T(3, "Issue", "IS", kIssue),
    T(7, "Document", "DO", kDocument),
    T(8, "Research", "RE", kResearch),
    T(9, "Pleading", "PL", kPleading),
    T(20, "CaseInfo", "CA", kCaseInfo),
    T(33, "IssueRelationship", "IR", kIssueRelationship),
    T(57, "CaseLocations", "CLS", kCaseLocations),
    T(58, "NavigationCategory", "NC", kNavigationCategory),
};
#undef T
} // namespace

namespace KestrinSchema {

const DB_SCHEMA& Get()
{
    // Built once, on the first call, and shared by later callers; the language makes this
    // initialisation thread-safe.
    static const DB_SCHEMA schema = [] {
        DB_SCHEMA s;
        // Iterating by reference matters, since the address passed on must be that of the lasting
        // kTables entry and not of a loop copy.
        for (const DB_TABLE& t : kTables)
            s.AddTable(&t);
        return s;
    }();
    return schema;
}

const uint32_t* BuildOrder()
{
    // Holds 70 ids, 0 to 69, each once. It is not plain ascending: 68 follows 36, 39 precedes 38,
    // 47 follows 40 and 69 follows 51. The pointer carries no length, and 0 is a real id, so it
    // cannot serve as an end mark; callers must know the count.
    static const uint32_t order[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                     18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                     36, 68, 37, 39, 38, 40, 47, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 69,
                                     52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67};
    return order;
}

int32_t FindTableId(const std::string& name)
{
    // Case is ignored, so "issue" finds 3. Test the result against -1 and not for zero, because
    // Transcript has id 0.
    for (const DB_TABLE& t : kTables)
        if (strcasecmp(t.pszName, name.c_str()) == 0)
            return static_cast<int32_t>(t.nTableId);
    return -1;
}

} // namespace KestrinSchema
