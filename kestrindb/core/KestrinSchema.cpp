/*
 * Declares the case database's tables, views and procedures as constant data and serves them as
 * one schema object or by name. Each column array lists a table's fields in id order; Table()
 * joins it with a name, an alias and an optional list of triggers, indexes, views or procedures
 * into a row of kTables. Get() gathers the rows into a shared DB_SCHEMA on first use, following
 * kBuildOrder, while FindTableId searches the rows directly. Table and field ids are positions
 * that the key list uses as bare numbers, so new columns go at the end and retired ones keep their
 * place.
 */
#include "kestrindb/core/KestrinSchema.h"

#include "CorvantisDB/schema/CTypesCXDB.h"
#include "foundation/text/TextHelpers.h"
#include "kestrindb/core/KestrinSqlIds.h"

#include <algorithm>
#include <cctype>

namespace KestrinSchema {
namespace {

// Goes into the flags of a field. Two fields of a table that both carry it form one composite key,
// as in IssueKeyFacts.
constexpr int32_t K = 1;                                // part of the primary key
// Removing such a field instead would move every later id down: Deponent is field 10 of Transcript
// because the retired Comment still holds 9.
constexpr int32_t kOld = CTypesCXDB::kNotStoredField;   // kept for its field id, never created
// Needed because F also leaves the default at 0: the flag tells "default 0", as in
// Annotation.Type, from "no default".
constexpr int32_t kHasDefault = 8;                      // number kinds: nDefault is the default
constexpr int32_t kGuidNull = 16;                       // GUID kind: takes NULL
// Stands in the default value and not in the flags, like kUtcNow. It is not 0 because 0 there
// means that the column has no default.
constexpr int32_t kBitFalse = 2;                        // bit kind: default 0
constexpr int32_t kUtcNow = 1;                          // date kinds: default the current UTC time

// For a column without a default: the last two members are filled with 0 and null.
#define F(id, name, kind, flags, size) {id, name, kind, flags, size, 0, nullptr}
// For a column with a default. Number kinds also need kHasDefault in the flags, while bit and date
// kinds use one of the codes above as the default.
#define FD(id, name, kind, flags, size, def) {id, name, kind, flags, size, def, nullptr}

// The kind also decides whether a column takes NULL: DBF_TEXT does not, DBF_TEXT_NULL does. An
// insert must therefore give a GUID and a name, but may leave out the deponent.
const DB_FIELD kTranscript[] = {
    F(0, "TranscriptId", DBF_IDENTITY, K, 0), F(1, "GUID", DBF_TEXT, 0, 41),
    F(2, "IsDraft", DBF_BIT, 0, 0),           F(3, "IsRealtime", DBF_BIT, 0, 0),
    F(4, "IsSigned", DBF_BIT, 0, 0),          F(5, "HasVideo", DBF_BIT, 0, 0),
    F(6, "DocumentType", DBF_INT, 0, 0),      F(7, "Date", DBF_DATETIME_NULL, 0, 0),
    F(8, "Name", DBF_TEXT, 0, 127),           F(9, "Comment", DBF_TEXT_NULL, kOld, 1024),
    F(10, "Deponent", DBF_TEXT_NULL, 0, 127), F(11, "DepoAttorney", DBF_TEXT_NULL, 0, 127),
    F(12, "DepoParty", DBF_TEXT_NULL, 0, 127), F(13, "Volume", DBF_TEXT_NULL, 0, 127),
    F(14, "Defendant", DBF_TEXT_NULL, 0, 127), F(15, "Plaintiff", DBF_TEXT_NULL, 0, 127),
    F(16, "CaseNumber", DBF_TEXT_NULL, 0, 127),
};
// Every row belongs to a transcript, while the document and the pleading it refers to are
// optional. ParentId points into this same table by a key that does not cascade, so the rows below
// a deleted row need handling of their own.
const DB_FIELD kStructure[] = {
    F(0, "StructureId", DBF_IDENTITY, K, 0), F(1, "Type", DBF_INT, 0, 0),
    F(2, "ParentId", DBF_INT_NULL, 0, 0),    F(3, "TopPos", DBF_INT, 0, 0),
    F(4, "BottomPos", DBF_INT, 0, 0),        F(5, "TranscriptId", DBF_INT, 0, 0),
    F(6, "DocumentId", DBF_INT_NULL, 0, 0),  F(7, "Action", DBF_INT, 0, 0),
    F(8, "Title", DBF_TEXT, 0, 125),         F(9, "MetaData", DBF_TEXT, 0, 255),
    F(10, "DisplayPosition", DBF_INT, 0, 0), F(11, "PleadingId", DBF_INT_NULL, 0, 0),
};
// The four content ids accept NULL, so an annotation can name one content item and leave the
// others empty. Deleting that item deletes the annotation by cascade, and with it its rows in
// IssueAnnotation, KeyFactsAnnotation and AnnotationVideo. Deleting an auto tag removes its
// annotations too, whereas deleting the primary issue only clears field 18.
const DB_FIELD kAnnotation[] = {
    F(0, "AnnotationId", DBF_IDENTITY, K, 0),       F(1, "UserId", DBF_INT, 0, 0),
    F(2, "TranscriptId", DBF_INT_NULL, 0, 0),       F(3, "DocumentId", DBF_INT_NULL, 0, 0),
    F(4, "PleadingId", DBF_INT_NULL, 0, 0),         F(5, "ResearchId", DBF_INT_NULL, 0, 0),
    F(6, "DateTime", DBF_DATETIME_NULL, 0, 0),      F(7, "Comments", DBF_TEXT, 0, 4000),
    F(8, "Attachment", DBF_TEXT, 0, 260),           F(9, "FollowUpFlag", DBF_BIT, 0, 0),
    F(10, "RawLocation1", DBF_INT, 0, 0),           F(11, "RawLocation2", DBF_INT, 0, 0),
    F(12, "RawLocation3", DBF_INT, 0, 0),           F(13, "RawLocation4", DBF_INT, 0, 0),
    F(14, "RawLocation5", DBF_INT, 0, 0),           F(15, "DisplayLocationCache", DBF_INT, 0, 0),
    F(16, "RepresentativeTextCache", DBF_TEXT, 0, 255), F(17, "IsQuickMark", DBF_BIT, 0, 0),
    F(18, "PrimaryIssue", DBF_INT_NULL, 0, 0),      F(19, "AutoTagId", DBF_INT_NULL, 0, 0),
    F(20, "VideoBeginSourceNum", DBF_INT_NULL, 0, 0), F(21, "VideoBegin", DBF_INT_NULL, 0, 0),
    F(22, "VideoEndSourceNum", DBF_INT_NULL, 0, 0), F(23, "VideoEnd", DBF_INT_NULL, 0, 0),
    FD(24, "Type", DBF_INT, kHasDefault, 0, 0),
};
// Before an issue is deleted its IssueAnnotation rows have to go, since that key does not cascade;
// IssueKeyFacts rows follow by cascade.
const DB_FIELD kIssue[] = {
    F(0, "IssueId", DBF_IDENTITY, K, 0), F(1, "Color", DBF_INT, 0, 0), F(2, "Name", DBF_TEXT, 0, 125),
    F(3, "Numbering", DBF_TEXT_NULL, 0, 32), F(4, "SortOrder", DBF_TEXT_NULL, 0, 32),
};
// The two columns with a default can be left out of an insert; the other flags accept no NULL and
// have none, so they have to be given.
const DB_FIELD kQvGroup[] = {
    F(0, "GroupId", DBF_IDENTITY, K, 0), F(1, "AllTx", DBF_BIT, 0, 0),   F(2, "Name", DBF_TEXT, 0, 255),
    F(3, "AllDoc", DBF_BIT, 0, 0),       F(4, "AllPle", DBF_BIT, 0, 0),  F(5, "AllRes", DBF_BIT, 0, 0),
    F(6, "AllKF", DBF_BIT, 0, 0),        F(7, "AllChar", DBF_BIT, 0, 0), F(8, "AllNotes", DBF_BIT, 0, 0),
    F(9, "IsVisible", DBF_BIT, 0, 0),    FD(10, "AllOutline", DBF_BIT, 0, 0, kBitFalse),
    FD(11, "AllItemNotes", DBF_BIT, 0, 0, kBitFalse),
};
// No primary key, because the member ids accept NULL and a key column cannot. GroupId stands at 2,
// between the member ids, so the ids of this table follow no pattern that code could count on.
const DB_FIELD kGroupMembers[] = {
    F(0, "TranscriptId", DBF_INT_NULL, 0, 0), F(1, "DocumentId", DBF_INT_NULL, 0, 0),
    F(2, "GroupId", DBF_INT, 0, 0),           F(3, "ResearchId", DBF_INT_NULL, 0, 0),
    F(4, "PleadingId", DBF_INT_NULL, 0, 0),   F(5, "KeyFactId", DBF_INT_NULL, 0, 0),
    F(6, "OutlineId", DBF_INT_NULL, 0, 0),    F(7, "CharacterId", DBF_INT_NULL, 0, 0),
};
// UserId is a plain integer and not an identity, so whoever inserts a user supplies it. The keys
// from other tables to this one mostly do not cascade, so a user who still owns annotations or
// outlines needs those handled first.
const DB_FIELD kQvUser[] = {
    F(0, "UserId", DBF_INT, K, 0),             F(1, "UserRepUserId", DBF_INT, 0, 0),
    F(2, "UserLastName", DBF_TEXT, 0, 100),    F(3, "UserFirstName", DBF_TEXT, 0, 100),
    F(4, "UserUserName", DBF_TEXT, 0, 100),    F(5, "UserPassword", DBF_TEXT, 0, 80),
    F(6, "UserGUID", DBF_TEXT, 0, 40),
};
// Close to Pleading in content but not in numbering: field 6 is BeginBates here and Date there,
// and Custodian is 13 here and 16 there. Field ids must not be shared between the two.
const DB_FIELD kDocument[] = {
    F(0, "DocumentId", DBF_IDENTITY, K, 0),   F(1, "GUID", DBF_TEXT, 0, 41),
    F(2, "Name", DBF_TEXT, 0, 255),           F(3, "Type", DBF_TEXT_NULL, 0, 255),
    F(4, "Author", DBF_TEXT_NULL, 0, 255),    F(5, "Recipient", DBF_TEXT_NULL, 0, 4000),
    F(6, "BeginBates", DBF_TEXT_NULL, 0, 255), F(7, "EndBates", DBF_TEXT_NULL, 0, 255),
    F(8, "Date", DBF_DATETIME_NULL, 0, 0),    F(9, "Flags", DBF_INT_NULL, 0, 0),
    F(10, "NumImages", DBF_INT_NULL, 0, 0),   F(11, "HasOCR", DBF_BIT, 0, 0),
    F(12, "IsImage", DBF_BIT, 0, 0),          F(13, "Custodian", DBF_TEXT_NULL, 0, 255),
    F(14, "CC", DBF_TEXT_NULL, 0, 4000),      F(15, "BCC", DBF_TEXT_NULL, 0, 4000),
    FD(16, "DatesTimeSet", DBF_BIT, 0, 0, kBitFalse), F(17, "NavCatID", DBF_INT_NULL, 0, 0),
};
// Fields 7 and 8 are retired and hold their ids only. The GUID is wider than in the other content
// tables, 64 against 41, which matters when values move between them. The two flag id columns have
// no foreign key, so nothing in the database ties them to PellavoFlags, and an insert that omits
// the second gets 6.
const DB_FIELD kResearch[] = {
    F(0, "ResearchId", DBF_IDENTITY, K, 0),              F(1, "IsVorbex", DBF_BIT, 0, 0),
    F(2, "GUID", DBF_TEXT, 0, 64),                       F(3, "Title", DBF_TEXT, 0, 255),
    F(4, "Type", DBF_TEXT_NULL, 0, 255),                 F(5, "Date", DBF_DATETIME_NULL, 0, 0),
    F(6, "Author", DBF_TEXT_NULL, 0, 255),               F(7, "Category", DBF_TEXT_NULL, kOld, 255),
    F(8, "Comments", DBF_TEXT_NULL, kOld, 4000),         F(9, "ResearchEvent", DBF_TEXT_NULL, 0, 1024),
    F(10, "VXDBName", DBF_TEXT_NULL, 0, 32),             F(11, "RequestDate", DBF_DATETIME_NULL, 0, 0),
    F(12, "ResultType", DBF_TEXT_NULL, 0, 32),           F(13, "VXXMLVersion", DBF_TEXT_NULL, 0, 16),
    F(14, "MatterNumber", DBF_TEXT_NULL, 0, 256),        F(15, "CopyWithReferenceTitle", DBF_TEXT_NULL, 0, 256),
    F(16, "CopyWithReferenceData", DBF_TEXT_NULL, 0, 256), F(17, "PellavoFlagId", DBF_INT_NULL, 0, 0),
    F(18, "PellavoFlagUpdateString", DBF_TEXT_NULL, 0, 256), F(19, "PersistentURL", DBF_TEXT_NULL, 0, 1024),
    F(20, "PellavoURL", DBF_TEXT_NULL, 0, 1024),         F(21, "IsImage", DBF_BIT, 0, 0),
    F(22, "HasOCR", DBF_BIT, 0, 0),                      F(23, "PellavoUpdateDate", DBF_DATETIME_NULL, 0, 0),
    FD(24, "DatesTimeSet", DBF_BIT, 0, 0, kBitFalse),    F(25, "NavCatID", DBF_INT_NULL, 0, 0),
    FD(26, "PellavoFlagId2", DBF_INT_NULL, kHasDefault, 0, 6),
};
// NavCatID refers to the integer key of NavigationCategory without a cascade, as in Document and
// Research: before a category is deleted, the content in it has to be moved or cleared.
const DB_FIELD kPleading[] = {
    F(0, "PleadingId", DBF_IDENTITY, K, 0),   F(1, "GUID", DBF_TEXT, 0, 41),
    F(2, "Name", DBF_TEXT, 0, 255),           F(3, "Type", DBF_TEXT_NULL, 0, 255),
    F(4, "Author", DBF_TEXT_NULL, 0, 255),    F(5, "Recipient", DBF_TEXT_NULL, 0, 4000),
    F(6, "Date", DBF_DATETIME_NULL, 0, 0),    F(7, "Flags", DBF_INT_NULL, 0, 0),
    F(8, "NumImages", DBF_INT_NULL, 0, 0),    F(9, "HasOCR", DBF_BIT, 0, 0),
    F(10, "IsImage", DBF_BIT, 0, 0),          F(11, "CC", DBF_TEXT_NULL, 0, 4000),
    F(12, "BCC", DBF_TEXT_NULL, 0, 4000),     FD(13, "DatesTimeSet", DBF_BIT, 0, 0, kBitFalse),
    F(14, "BeginBates", DBF_TEXT_NULL, 0, 255), F(15, "EndBates", DBF_TEXT_NULL, 0, 255),
    F(16, "Custodian", DBF_TEXT_NULL, 0, 255), F(17, "NavCatID", DBF_INT_NULL, 0, 0),
};
// UserId takes no NULL, so each key fact needs a user. DateTimeFlags accepts NULL and still has a
// default: an insert that leaves it out stores 0, and only an explicit NULL stores NULL.
const DB_FIELD kKeyFact[] = {
    F(0, "KeyFactId", DBF_IDENTITY, K, 0),    F(1, "Title", DBF_TEXT, 0, 255),
    F(2, "Description", DBF_TEXT_NULL, 0, 4000), F(3, "Date", DBF_DATETIME_NULL, 0, 0),
    F(4, "IsUndisputed", DBF_BIT, 0, 0),      F(5, "UserId", DBF_INT, 0, 0),
    F(6, "EndDate", DBF_DATETIME_NULL, 0, 0), FD(7, "DateTimeFlags", DBF_INT_NULL, kHasDefault, 0, 0),
};
// The two fields together are the primary key, so an issue and a key fact can be linked once; a
// second insert of the pair fails.
const DB_FIELD kIssueKeyFacts[] = {F(0, "IssueId", DBF_INT, K, 0), F(1, "KeyFactId", DBF_INT, K, 0)};
// Both link columns accept NULL, so a row can tie the key fact to an annotation or to an item.
// That also rules out a primary key over them, and the table does not stop duplicate links.
const DB_FIELD kKeyFactsAnnotation[] = {
    F(0, "KeyFactId", DBF_INT, 0, 0), F(1, "AnnotationId", DBF_INT_NULL, 0, 0), F(2, "TVRItemId", DBF_INT_NULL, 0, 0)};
const DB_FIELD kKeyFactsCharacters[] = {F(0, "KeyFactId", DBF_INT, K, 0), F(1, "CharacterId", DBF_INT, K, 0)};
// Fields 1 to 15 take no NULL, so an unknown phone number or address has to be stored as an empty
// text. From SortCache on, the columns accept NULL.
const DB_FIELD kCharacter[] = {
    F(0, "CharacterId", DBF_IDENTITY, K, 0),        F(1, "Type", DBF_INT, 0, 0),
    F(2, "FirstName", DBF_TEXT, 0, 255),            F(3, "LastName", DBF_TEXT, 0, 255),
    F(4, "Role", DBF_TEXT, 0, 255),                 F(5, "Organization", DBF_TEXT, 0, 255),
    F(6, "Phone", DBF_TEXT, 0, 255),                F(7, "Fax", DBF_TEXT, 0, 255),
    F(8, "Cell", DBF_TEXT, 0, 255),                 F(9, "Email", DBF_TEXT, 0, 255),
    F(10, "StreetAddress", DBF_TEXT, 0, 255),       F(11, "City", DBF_TEXT, 0, 255),
    F(12, "StateProvince", DBF_TEXT, 0, 255),       F(13, "PostalCode", DBF_TEXT, 0, 255),
    F(14, "CountryRegion", DBF_TEXT, 0, 255),       F(15, "Comments", DBF_TEXT, 0, 1024),
    F(16, "SortCache", DBF_TEXT_NULL, 0, 512),      F(17, "Active", DBF_INT_NULL, 0, 0),
    F(18, "HomePhone", DBF_TEXT_NULL, 0, 255),      F(19, "HomeFax", DBF_TEXT_NULL, 0, 255),
    F(20, "HomeCell", DBF_TEXT_NULL, 0, 255),       F(21, "HomeEmail", DBF_TEXT_NULL, 0, 255),
    F(22, "HomeStreetAddress", DBF_TEXT_NULL, 0, 255), F(23, "HomeCity", DBF_TEXT_NULL, 0, 255),
    F(24, "HomeStateProvince", DBF_TEXT_NULL, 0, 255), F(25, "HomePostalCode", DBF_TEXT_NULL, 0, 255),
    F(26, "HomeCountryRegion", DBF_TEXT_NULL, 0, 255), F(27, "FromIndex", DBF_INT_NULL, 0, 0),
};
// Of the two keys only the one to the annotation cascades; removing an issue needs its rows here
// removed first.
const DB_FIELD kIssueAnnotation[] = {F(0, "IssueId", DBF_INT, K, 0), F(1, "AnnotationId", DBF_INT, K, 0)};
// No foreign key leads from LocalId to a content table, so deleting content does not remove its
// row here.
const DB_FIELD kWIDocuments[] = {
    F(0, "WIDocId", DBF_IDENTITY, K, 0), F(1, "LocalId", DBF_INT, 0, 0), F(2, "Type", DBF_INT, 0, 0),
    F(3, "Status", DBF_INT, 0, 0),       F(4, "Name", DBF_TEXT, 0, 64), F(5, "CharacterStatus", DBF_INT_NULL, 0, 0),
};
// Leaving WordWheelBuildId out of an insert stores 0.
const DB_FIELD kWIBuildInfo[] = {
    F(0, "BuildId", DBF_IDENTITY, K, 0), F(1, "Status", DBF_INT, 0, 0),
    FD(2, "WordWheelBuildId", DBF_INT, kHasDefault, 0, 0)};
// The version itself is the primary key, so the same version cannot be stored twice, even with
// another minor number.
const DB_FIELD kWIVersion[] = {F(0, "Version", DBF_INT, K, 0), F(1, "Minor", DBF_INT_NULL, 0, 0)};
// The ids are identity values, but KestrinInitialRows writes the default rows under fixed ids 1 to
// 8, so those ids have to stay with their rows.
const DB_FIELD kPellavoFlags[] = {
    F(0, "PellavoFlagId", DBF_IDENTITY, K, 0), F(1, "Name", DBF_TEXT, 0, 32),
    F(2, "FileName", DBF_TEXT, 0, 32),         F(3, "HelpText", DBF_TEXT, 0, 512)};
// The schema version is split over fields 1 and 6, and the parts belong together when they are
// read or written.
const DB_FIELD kCaseInfo[] = {
    F(0, "CaseId", DBF_IDENTITY, K, 0),   F(1, "Version", DBF_INT, 0, 0),
    F(2, "Flags", DBF_INT, 0, 0),         F(3, "GUID", DBF_TEXT, 0, 40),
    F(4, "AutoTagColor", DBF_INT, 0, 0),  F(5, "EncStatus", DBF_TEXT_NULL, 0, 255),
    F(6, "MinorVersion", DBF_INT, 0, 0),
};
// Precedence is the primary key, so two locations cannot hold the same rank. Code that swaps two
// ranks has to avoid a moment in which both rows have the same value.
const DB_FIELD kVideoLocations[] = {
    F(0, "Precedence", DBF_INT, K, 0),         F(1, "LocationType", DBF_INT, 0, 0),
    F(2, "Location", DBF_TEXT, 0, 255),        F(3, "CaseName", DBF_TEXT_NULL, 0, 255),
    F(4, "UserName", DBF_TEXT_NULL, 0, 255),   F(5, "Password", DBF_TEXT_NULL, 0, 255),
    F(6, "SearchSubDir", DBF_BIT, 0, 0),
};
// No foreign key ties the object or content ids to their tables, so an event can outlive the row
// it tells about and a reader must expect ids that lead nowhere. The time stamp is filled with UTC
// when the insert omits it.
const DB_FIELD kCaseEvent[] = {
    F(0, "EventId", DBF_IDENTITY, K, 0),        FD(1, "TimeStamp", DBF_DATETIME, 0, 0, kUtcNow),
    F(2, "ClientID", DBF_TEXT, 0, 41),          F(3, "EventClass", DBF_INT, 0, 0),
    F(4, "Event", DBF_INT, 0, 0),               F(5, "ObjectId", DBF_INT, 0, 0),
    F(6, "ContentID", DBF_INT_NULL, 0, 0),      F(7, "ContentType", DBF_INT_NULL, 0, 0),
    F(8, "GUID", DBF_TEXT_NULL, 0, 41),         F(9, "Text", DBF_TEXT_NULL, 0, 4000),
    F(10, "Date", DBF_DATETIME_NULL, 0, 0),     F(11, "RawLocation1", DBF_INT_NULL, 0, 0),
    F(12, "RawLocation2", DBF_INT_NULL, 0, 0),  F(13, "RawLocation3", DBF_INT_NULL, 0, 0),
    F(14, "RawLocation4", DBF_INT_NULL, 0, 0),  F(15, "DisplayLocation", DBF_INT_NULL, 0, 0),
    F(16, "Color", DBF_INT_NULL, 0, 0),         F(17, "Flags", DBF_INT_NULL, 0, 0),
    F(18, "EventData", DBF_XML_NULL, 0, 0),
};
// A deleted auto tag takes the annotations that carry its id along, through row 7 of the key list.
const DB_FIELD kAutoTag[] = {
    F(0, "AutoTagId", DBF_IDENTITY, K, 0), F(1, "Phrase", DBF_TEXT, 0, 255), F(2, "UserId", DBF_INT_NULL, 0, 0)};
// Only the columns the upgrade steps name: the value text and the sub-item id.
const DB_FIELD kReplicateInfo[] = {
    F(0, "ReplicateValueStr", DBF_TEXT_NULL, 0, 4000), F(1, "AdditionalId", DBF_INT_NULL, 0, 0)};
// Author is a user id, not a name, and its key to QvUser does not cascade. The title holds at most
// 68 characters, far fewer than the 255 of a document's name.
const DB_FIELD kOutline[] = {
    F(0, "OutlineId", DBF_IDENTITY, K, 0),   F(1, "LastName", DBF_TEXT_NULL, 0, 41),
    F(2, "FirstName", DBF_TEXT_NULL, 0, 41), F(3, "DeponentType", DBF_INT, 0, 0),
    F(4, "Title", DBF_TEXT, 0, 68),          F(5, "OutlineType", DBF_INT, 0, 0),
    F(6, "Comment", DBF_TEXT_NULL, 0, 1024), F(7, "Created", DBF_DATETIME_NULL, 0, 0),
    F(8, "Modified", DBF_DATETIME_NULL, 0, 0), F(9, "Author", DBF_INT, 0, 0),
    F(10, "GUID", DBF_TEXT, 0, 41),
};
// A reference always belongs to an outline, and its four content ids accept NULL. Deleting either
// the outline or the referenced content removes the row by cascade.
const DB_FIELD kOutlineReference[] = {
    F(0, "ReferenceId", DBF_IDENTITY, K, 0),      F(1, "OutlineId", DBF_INT, 0, 0),
    F(2, "TranscriptId", DBF_INT_NULL, 0, 0),     F(3, "DocumentId", DBF_INT_NULL, 0, 0),
    F(4, "PleadingId", DBF_INT_NULL, 0, 0),       F(5, "ResearchId", DBF_INT_NULL, 0, 0),
    F(6, "RefDisplaytext", DBF_TEXT_NULL, 0, 255), F(7, "RefURL", DBF_TEXT_NULL, 0, 160),
    F(8, "RefOutlineOrder", DBF_INT_NULL, 0, 0),  F(9, "RefLinkId", DBF_INT_NULL, 0, 0),
};
// Summaries go with their transcript by cascade, but not with their user: that key has no action.
const DB_FIELD kTranscriptSummary[] = {
    F(0, "SummaryId", DBF_IDENTITY, K, 0),     F(1, "TranscriptId", DBF_INT, 0, 0),
    F(2, "Subject", DBF_TEXT_NULL, 0, 255),    F(3, "SummaryText", DBF_TEXT_NULL, 0, 4000),
    F(4, "StartLocation", DBF_INT, 0, 0),      F(5, "EndLocation", DBF_INT, 0, 0),
    F(6, "DisplayLocationStart", DBF_INT, 0, 0), F(7, "DisplayLocationEnd", DBF_INT, 0, 0),
    F(8, "UserId", DBF_INT, 0, 0),
};
// The character id accepts NULL although its key cascades, so an alias without a character can
// exist and is not removed by deleting any character.
const DB_FIELD kCharacterAlias[] = {
    F(0, "AliasId", DBF_IDENTITY, K, 0), F(1, "CharacterId", DBF_INT_NULL, 0, 0), F(2, "Name", DBF_TEXT, 0, 512)};
// Only the key columns: the character and the content item it is tagged on.
const DB_FIELD kCharacterSmartTags[] = {
    F(0, "CharacterId", DBF_INT, 0, 0),     F(1, "TranscriptId", DBF_INT_NULL, 0, 0),
    F(2, "DocumentId", DBF_INT_NULL, 0, 0), F(3, "PleadingId", DBF_INT_NULL, 0, 0)};
const DB_FIELD kCharacterPropsMap[] = {F(0, "CharacterId", DBF_INT, 0, 0)};
// AnnotationId is a plain integer key, so the inserter supplies it. KeyFactsAnnotationSources
// refers to this column by cascade.
const DB_FIELD kSources[] = {
    F(0, "AnnotationId", DBF_INT, K, 0),        F(1, "RawLocation1", DBF_INT_NULL, 0, 0),
    F(2, "RawLocation2", DBF_INT_NULL, 0, 0),   F(3, "RawLocation3", DBF_INT_NULL, 0, 0),
    F(4, "RawLocation4", DBF_INT_NULL, 0, 0),   F(5, "RawLocation5", DBF_INT_NULL, 0, 0),
    F(6, "DisplayLocationCache", DBF_INT_NULL, 0, 0), F(7, "ContentType", DBF_INT_NULL, 0, 0),
    F(8, "SourceId", DBF_INT_NULL, 0, 0),       F(9, "SourceTitle", DBF_TEXT_NULL, 0, 127),
    F(10, "SourceGuid", DBF_TEXT_NULL, 0, 64),  F(11, "IsImage", DBF_INT_NULL, 0, 0),
};
// SourceId has no foreign key here; the links that the database enforces are the ones to KeyFact
// and Sources.
const DB_FIELD kKeyFactsAnnotationSources[] = {
    F(0, "KeyFactId", DBF_INT, 0, 0), F(1, "AnnotationId", DBF_INT_NULL, 0, 0), F(2, "SourceId", DBF_INT_NULL, 0, 0)};
// IssueId alone is the primary key, so an issue has at most one parent. Deleting an issue removes
// its own row by cascade, but the rows that name it as the parent stay for the caller to deal
// with.
const DB_FIELD kIssueRelationship[] = {
    F(0, "IssueId", DBF_INT, K, 0), F(1, "ParentIssueId", DBF_INT_NULL, 0, 0), F(2, "Rank", DBF_INT, 0, 0)};
// ContentId has no key, since ContentType decides which table it refers to. UserID accepts NULL
// because deleting the user clears it; the lock row itself stays.
const DB_FIELD kContentLocks[] = {
    F(0, "LockId", DBF_IDENTITY, K, 0),     F(1, "ContentId", DBF_INT, 0, 0),
    F(2, "LockType", DBF_INT, 0, 0),        F(3, "Expiration", DBF_DATETIME, 0, 0),
    F(4, "LockOwner", DBF_TEXT, 0, 41),     F(5, "ContentType", DBF_INT, 0, 0),
    F(6, "UserID", DBF_INT_NULL, 0, 0),
};
// The annotation's id is the primary key, which allows one row of media positions for each
// annotation.
const DB_FIELD kAnnotationVideo[] = {
    F(0, "AnnotationId", DBF_INT, K, 0),        F(1, "BeginSourceIndex", DBF_INT_NULL, 0, 0),
    F(2, "BeginMediaPosition", DBF_INT_NULL, 0, 0), F(3, "EndSourceIndex", DBF_INT_NULL, 0, 0),
    F(4, "EndMediaPosition", DBF_INT_NULL, 0, 0)};
// The upgrader empties it before each upgrade; no column of it is named.
const DB_FIELD kReportResultItems[] = {F(0, "ItemId", DBF_INT, 0, 0)};
// No foreign key goes out from here to the content tables. The item triggers further down keep
// these rows in step, so content removed with its trigger switched off would leave its item
// behind.
const DB_FIELD kTVRItem[] = {
    F(0, "ItemId", DBF_IDENTITY, K, 0), F(1, "ItemType", DBF_INT, 0, 0), F(2, "LegacyId", DBF_INT_NULL, 0, 0)};
// A note is an item itself: its primary key is also its key into TVRItem. The key of ParentItemId
// does not cascade, so the notes under an item need removing separately, which the delete triggers
// of the content tables do.
const DB_FIELD kTVRItemNote[] = {
    F(0, "NoteItemId", DBF_INT, K, 0),          F(1, "ParentItemId", DBF_INT, 0, 0),
    F(2, "NoteContent", DBF_TEXT_NULL, 0, 4000), F(3, "NoteType", DBF_INT, 0, 0),
    F(4, "CreateDate", DBF_DATETIME_NULL, 0, 0), F(5, "NoteDate", DBF_DATETIME_NULL, 0, 0),
    F(6, "Author", DBF_TEXT_NULL, 0, 255),      F(7, "UserId", DBF_INT_NULL, 0, 0),
};
const DB_FIELD kTVRItemIssue[] = {F(0, "ItemId", DBF_INT, K, 0), F(1, "IssueId", DBF_INT, K, 0)};
// The item's id is not a primary key here, so the table would accept two rows for the same item.
const DB_FIELD kTVRItemDate[] = {F(0, "ItemId", DBF_INT, 0, 0), FD(1, "DatesTimeSet", DBF_BIT, 0, 0, kBitFalse)};
// A group has at most one parent, as GroupId is the key. Unlike in IssueRelationship the parent
// takes no NULL.
const DB_FIELD kTVRGroupRelationship[] = {F(0, "GroupId", DBF_INT, K, 0), F(1, "ParentGroupId", DBF_INT, 0, 0)};
const DB_FIELD kDSXReference[] = {F(0, "ItemId", DBF_INT, 0, 0)};
const DB_FIELD kTVROCRSettings[] = {F(0, "SourceId", DBF_INT, 0, 0)};
// Deleting the transcript removes its designations and, through them, their DesignationVideo rows.
// The keys to the user and the designation type have no action, so a type still in use has to be
// replaced first.
const DB_FIELD kDesignation[] = {
    F(0, "DesignationId", DBF_IDENTITY, K, 0),   F(1, "TranscriptId", DBF_INT, 0, 0),
    F(2, "UserId", DBF_INT, 0, 0),               F(3, "TypeId", DBF_INT, 0, 0),
    F(4, "DateTime", DBF_DATETIME_NULL, 0, 0),   F(5, "Notes", DBF_TEXT, 0, 4000),
    F(6, "StartLocation", DBF_INT, 0, 0),        F(7, "EndLocation", DBF_INT, 0, 0),
    F(8, "DisplayLocationStart", DBF_INT, 0, 0), F(9, "DisplayLocationEnd", DBF_INT, 0, 0),
};
const DB_FIELD kDesignationType[] = {
    F(0, "TypeId", DBF_IDENTITY, K, 0), F(1, "Color", DBF_INT, 0, 0), F(2, "Name", DBF_TEXT, 0, 125),
    F(3, "Pattern", DBF_INT_NULL, 0, 0), F(4, "SortOrder", DBF_INT, 0, 0)};
// Same shape as AnnotationVideo with the same field ids, but keyed by the designation.
const DB_FIELD kDesignationVideo[] = {
    F(0, "DesignationId", DBF_INT, K, 0),       F(1, "BeginSourceIndex", DBF_INT_NULL, 0, 0),
    F(2, "BeginMediaPosition", DBF_INT_NULL, 0, 0), F(3, "EndSourceIndex", DBF_INT_NULL, 0, 0),
    F(4, "EndMediaPosition", DBF_INT_NULL, 0, 0)};
// Item and property together form the key, so an item holds one value for each property. The value
// columns all accept NULL, which lets a row fill just the one it needs. EntryId has a key without
// an action: deleting a predefined entry requires the values that use it to be changed first.
const DB_FIELD kTVRItemCustProp[] = {
    F(0, "ItemId", DBF_INT, K, 0),              F(1, "CustPropId", DBF_INT, K, 0),
    F(2, "StringData", DBF_TEXT_NULL, 0, 256),  F(3, "DateData", DBF_DATETIME_NULL, 0, 0),
    F(4, "DateFlags", DBF_INT_NULL, 0, 0),      F(5, "NumberData", DBF_DECIMAL_NULL, 0, 0),
    F(6, "MultilineStrData", DBF_TEXT_NULL, 0, 4000), F(7, "EntryId", DBF_INT_NULL, 0, 0),
};
// Deleting a definition cascades to its predefined entries, its relationships and the values
// stored on items.
const DB_FIELD kCustPropDefinition[] = {
    F(0, "CustPropId", DBF_IDENTITY, K, 0), F(1, "PropTypeId", DBF_INT, 0, 0), F(2, "Title", DBF_TEXT, 0, 50),
    F(3, "OwnerId", DBF_INT, 0, 0),         F(4, "GUID", DBF_TEXT, 0, 41)};
const DB_FIELD kCustPropDefinedEntry[] = {
    F(0, "EntryId", DBF_IDENTITY, K, 0), F(1, "CustPropId", DBF_INT, 0, 0), F(2, "EntryValue", DBF_TEXT, 0, 50)};
// The cascades reach far from here: deleting a type deletes its definitions, and these take their
// entries, relationships and item values with them.
const DB_FIELD kCustPropType[] = {
    F(0, "PropTypeId", DBF_IDENTITY, K, 0), F(1, "Title", DBF_TEXT, 0, 50), F(2, "Type", DBF_INT, 0, 0)};
const DB_FIELD kCustPropRelationship[] = {
    F(0, "RelationshipId", DBF_IDENTITY, K, 0), F(1, "CustPropId", DBF_INT, 0, 0), F(2, "ItemType", DBF_INT, 0, 0)};
// Deleting a location clears LocId in the navigation categories that used it and leaves the
// categories in place.
const DB_FIELD kCaseLocations[] = {F(0, "LocationId", DBF_IDENTITY, K, 0), F(1, "Location", DBF_TEXT_NULL, 0, 512)};
// Two identifiers exist side by side. Other tables refer to the integer in field 0, while
// NC_ParentId is a GUID like NC_Id and has no foreign key, so the database does not check the
// category tree. NC_ParentId carries kGuidNull because the GUID kind, unlike the others, shows by
// a flag that it takes NULL.
const DB_FIELD kNavigationCategory[] = {
    F(0, "NC_FauxDbType", DBF_IDENTITY, K, 0),  F(1, "NC_Id", DBF_GUID, 0, 0),
    F(2, "NC_Name", DBF_TEXT, 0, 255),          F(3, "NC_ParentId", DBF_GUID, kGuidNull, 0),
    F(4, "LocId", DBF_INT_NULL, 0, 0),          F(5, "NC_PermId", DBF_INT_NULL, 0, 0),
    F(6, "NC_GeneralOrder", DBF_INT_NULL, 0, 0), F(7, "NC_Flags", DBF_INT_NULL, 0, 0),
};
// The category and user form the key, which gives each user one position per category. Both keys
// cascade, so rows go with either of them.
const DB_FIELD kNavigationCategoryOrder[] = {
    F(0, "NCO_Id", DBF_INT, K, 0), F(1, "UserId", DBF_INT, K, 0), F(2, "OrderId", DBF_INT, 0, 0)};
// One row for each pair of group and category; deleting either removes it.
const DB_FIELD kGroupCategoryFlags[] = {
    F(0, "GroupId", DBF_INT, K, 0), F(1, "NavCatId", DBF_INT, K, 0), F(2, "AllSelected", DBF_BIT, 0, 0)};

// The columns of the views, as their stored texts make them.
const DB_FIELD kItemLegacyView[] = {
    F(0, "ItemId", DBF_INT, 0, 0), F(1, "ItemType", DBF_INT, 0, 0), F(2, "LegacyId", DBF_INT_NULL, 0, 0)};
// Widths follow the widest content table: GUID is 64 as in Research although Transcript, Document
// and Pleading have 41, and Name is 255 although a transcript's has 127. Widening one of those
// columns calls for a check here.
const DB_FIELD kContentView[] = {
    F(0, "ItemId", DBF_INT, 0, 0),          F(1, "ItemType", DBF_INT, 0, 0),
    F(2, "LegacyId", DBF_INT, 0, 0),        F(3, "GUID", DBF_TEXT, 0, 64),
    F(4, "Name", DBF_TEXT, 0, 255),         F(5, "Type", DBF_TEXT_NULL, 0, 255),
    F(6, "Author", DBF_TEXT_NULL, 0, 255),  F(7, "Date", DBF_DATETIME_NULL, 0, 0),
    F(8, "DatesTimeSet", DBF_BIT, 0, 0),    F(9, "HasOCR", DBF_BIT, 0, 0),
    F(10, "IsImage", DBF_BIT, 0, 0),        F(11, "NavCatId", DBF_INT_NULL, 0, 0),
    F(12, "CatOrder", DBF_INT_NULL, 0, 0),
};
// The ids differ from those of the Annotation table: RawLocation1 is field 6 here and 10 there, so
// code has to use the numbering of the object it queries.
const DB_FIELD kAnnotationItemView[] = {
    F(0, "AnnotationId", DBF_INT, 0, 0),       F(1, "ItemId", DBF_INT, 0, 0),
    F(2, "ItemType", DBF_INT, 0, 0),           F(3, "LegacyId", DBF_INT, 0, 0),
    F(4, "UserId", DBF_INT, 0, 0),             F(5, "DateTime", DBF_DATETIME_NULL, 0, 0),
    F(6, "RawLocation1", DBF_INT, 0, 0),       F(7, "RawLocation2", DBF_INT, 0, 0),
    F(8, "RawLocation3", DBF_INT, 0, 0),       F(9, "RawLocation4", DBF_INT, 0, 0),
    F(10, "RawLocation5", DBF_INT, 0, 0),      F(11, "DisplayLocationCache", DBF_INT, 0, 0),
    F(12, "IsQuickMark", DBF_BIT, 0, 0),       F(13, "PrimaryIssue", DBF_INT_NULL, 0, 0),
    F(14, "AutoTagId", DBF_INT_NULL, 0, 0),    F(15, "NavCatID", DBF_INT_NULL, 0, 0),
    F(16, "CatOrder", DBF_INT_NULL, 0, 0),
};
// Five of the columns match the item columns of TVRContentView in kind, but not in position:
// ItemType is 2 here and 1 there.
const DB_FIELD kGroupItemView[] = {
    F(0, "GroupId", DBF_INT, 0, 0),  F(1, "ItemId", DBF_INT, 0, 0),          F(2, "ItemType", DBF_INT, 0, 0),
    F(3, "LegacyId", DBF_INT, 0, 0), F(4, "NavCatId", DBF_INT_NULL, 0, 0),   F(5, "IsVisible", DBF_BIT, 0, 0)};
const DB_FIELD kGroupPathView[] = {
    F(0, "GroupId", DBF_INT, 0, 0), F(1, "Name", DBF_TEXT, 0, 255), F(2, "GroupPath", DBF_TEXT, 0, 4000)};
// Document and pleading ids both accept NULL, while the GUID and name of the linked content do
// not. LinkName has the 255 characters of those tables and TxName the 127 of a transcript's name.
const DB_FIELD kExhibitLinkView[] = {
    F(0, "StructureId", DBF_INT, 0, 0),      F(1, "Type", DBF_INT, 0, 0),
    F(2, "TopPos", DBF_INT, 0, 0),           F(3, "BottomPos", DBF_INT, 0, 0),
    F(4, "TranscriptId", DBF_INT, 0, 0),     F(5, "DocumentId", DBF_INT_NULL, 0, 0),
    F(6, "DisplayPosition", DBF_INT, 0, 0),  F(7, "PleadingId", DBF_INT_NULL, 0, 0),
    F(8, "LinkGuid", DBF_TEXT, 0, 41),       F(9, "LinkName", DBF_TEXT, 0, 255),
    F(10, "NumImages", DBF_INT_NULL, 0, 0),  F(11, "NavCatID", DBF_INT_NULL, 0, 0),
    F(12, "TxGuid", DBF_TEXT, 0, 41),        F(13, "TxName", DBF_TEXT, 0, 127),
};
// The temporary report tables: the issue and designation-type lists a report is built from.
const DB_FIELD kRptIssues[] = {F(0, "IssueId", DBF_INT, 0, 0)};
const DB_FIELD kRptDsgTypes[] = {F(0, "TypeId", DBF_INT, 0, 0)};

#undef F
#undef FD

// The item triggers of the content tables and key facts: a row gets its TVRItem row when it is
// inserted, and loses it (and the notes under it) when it is deleted.
#define ITEM_TRIGGERS(table, insertId, deleteId)                                                  \
    {DBOBJ_TRIGGER, table "InsertItemTrigger", nullptr, insertId},                               \
        {DBOBJ_TRIGGER, table "DeleteItemTrigger", nullptr, deleteId}, { DBOBJ_END, nullptr, nullptr, 0 }

// The macro joins the table name to the trigger names as string literals, giving
// "TranscriptInsertItemTrigger", so its first argument has to be a literal. It also supplies the
// end entry, and nothing may follow it in the array.
const DB_OBJECT kTranscriptObjects[] = {ITEM_TRIGGERS("Transcript", KestrinSql::kTranscriptInsertItemTrigger,
                                                      KestrinSql::kTranscriptDeleteItemTrigger)};
const DB_OBJECT kDocumentObjects[] = {ITEM_TRIGGERS("Document", KestrinSql::kDocumentInsertItemTrigger,
                                                    KestrinSql::kDocumentDeleteItemTrigger)};
const DB_OBJECT kPleadingObjects[] = {ITEM_TRIGGERS("Pleading", KestrinSql::kPleadingInsertItemTrigger,
                                                    KestrinSql::kPleadingDeleteItemTrigger)};
const DB_OBJECT kResearchObjects[] = {ITEM_TRIGGERS("Research", KestrinSql::kResearchInsertItemTrigger,
                                                    KestrinSql::kResearchDeleteItemTrigger)};
const DB_OBJECT kKeyFactObjects[] = {ITEM_TRIGGERS("KeyFact", KestrinSql::kKeyFactInsertItemTrigger,
                                                   KestrinSql::kKeyFactDeleteItemTrigger)};
#undef ITEM_TRIGGERS
// An object list needs its DBOBJ_END entry: the table row keeps a bare pointer without a count, so
// a reader has nothing else to stop at.
const DB_OBJECT kGroupMembersObjects[] = {
    {DBOBJ_INDEX, "GroupMembersGroupIdIndex", nullptr, KestrinSql::kGroupMembersGroupIdIndex},
    {DBOBJ_PROCEDURE, "TVRGetGroupsForItem", nullptr, KestrinSql::kGetGroupsForItem},
    {DBOBJ_END, nullptr, nullptr, 0}};
const DB_OBJECT kGroupCategoryFlagsObjects[] = {
    {DBOBJ_PROCEDURE, "TVRGetCustAllSelected", nullptr, KestrinSql::kGetCustAllSelected},
    {DBOBJ_END, nullptr, nullptr, 0}};
// An issue's deletion clears the primary issue of its annotations: without the index it reads
// every annotation of the case.
const DB_OBJECT kAnnotationObjects[] = {
    {DBOBJ_INDEX, "AnnotationPrimaryIssueIndex", nullptr, KestrinSql::kAnnotationPrimaryIssueIndex},
    {DBOBJ_END, nullptr, nullptr, 0}};
const DB_OBJECT kCaseEventObjects[] = {
    {DBOBJ_INDEX, "CaseEventTimeStampIndex", nullptr, KestrinSql::kCaseEventTimeStampIndex},
    {DBOBJ_END, nullptr, nullptr, 0}};
// The view comes before its trigger, because a trigger cannot be created on a view that does not
// exist yet.
const DB_OBJECT kItemLegacyViewObjects[] = {
    {DBOBJ_VIEW, "TVRItemLegacyView", nullptr, KestrinSql::kItemLegacyView},
    {DBOBJ_TRIGGER, "TVRItemLegacyViewDeleteTrigger", nullptr, KestrinSql::kItemLegacyViewDelete},
    {DBOBJ_END, nullptr, nullptr, 0}};
const DB_OBJECT kContentViewObjects[] = {
    {DBOBJ_VIEW, "TVRContentView", nullptr, KestrinSql::kContentView}, {DBOBJ_END, nullptr, nullptr, 0}};
const DB_OBJECT kAnnotationItemViewObjects[] = {
    {DBOBJ_VIEW, "TVRAnnotationItemView", nullptr, KestrinSql::kAnnotationItemView},
    {DBOBJ_END, nullptr, nullptr, 0}};
const DB_OBJECT kGroupItemViewObjects[] = {
    {DBOBJ_VIEW, "TVRGroupItemView", nullptr, KestrinSql::kGroupItemView}, {DBOBJ_END, nullptr, nullptr, 0}};
// This row brings a procedure along with its view, so creating the one entry takes two objects.
const DB_OBJECT kGroupPathViewObjects[] = {
    {DBOBJ_PROCEDURE, "TVRGetGroupPath", nullptr, KestrinSql::kGetGroupPath},
    {DBOBJ_VIEW, "TVRGroupPathView", nullptr, KestrinSql::kGroupPathView},
    {DBOBJ_END, nullptr, nullptr, 0}};
const DB_OBJECT kExhibitLinkViewObjects[] = {
    {DBOBJ_VIEW, "ExhibitLinkView", nullptr, KestrinSql::kExhibitLinkView}, {DBOBJ_END, nullptr, nullptr, 0}};

constexpr int32_t kTableKind = 1; // the creator makes its columns
constexpr int32_t kObjectKind = 0; // views and procedures: only the listed objects

// The number of fields comes from the array's own size, so adding a column needs no count to be
// changed. Views pass a field list too, with kObjectKind: their columns can be named by id, though
// no table is made from them.
template <size_t N>
constexpr DB_TABLE Table(uint32_t id, const char* name, const char* alias, const DB_FIELD (&fields)[N],
                         const DB_OBJECT* objects = nullptr, int32_t kind = kTableKind)
{
    return DB_TABLE{id, name, alias, static_cast<int32_t>(N), fields, kind, objects, 0, 0};
}
// Field list and object list are both null and the field count is 0, so code that walks the schema
// has to accept rows without either.
constexpr DB_TABLE Procedure(uint32_t id, const char* name, const char* alias)
{
    return DB_TABLE{id, name, alias, 0, nullptr, kObjectKind, nullptr, 0, 0};
}

// Each row has to stand at the position of its table id, as Get() uses the ids of kBuildOrder as
// indexes into this array; Document, for instance, is at 7. No two rows share an alias, so joined
// tables stay distinguishable in a query. A new row also needs its id in kBuildOrder and a larger
// kTableCount.
const DB_TABLE kTables[kTableCount] = {
    Table(TRANSCRIPT, "Transcript", "TX", kTranscript, kTranscriptObjects),
    Table(STRUCTURE, "Structure", "ST", kStructure),
    Table(ANNOTATION, "Annotation", "AN", kAnnotation, kAnnotationObjects),
    Table(ISSUE, "Issue", "IU", kIssue),
    Table(QVGROUP, "QvGroup", "GP", kQvGroup),
    Table(GROUPMEMBERS, "GroupMembers", "GM", kGroupMembers, kGroupMembersObjects),
    Table(QVUSER, "QvUser", "US", kQvUser),
    Table(DOCUMENT, "Document", "DC", kDocument, kDocumentObjects),
    Table(RESEARCH, "Research", "RE", kResearch, kResearchObjects),
    Table(PLEADING, "Pleading", "PL", kPleading, kPleadingObjects),
    Table(KEYFACT, "KeyFact", "KF", kKeyFact, kKeyFactObjects),
    Table(ISSUEKEYFACTS, "IssueKeyFacts", "IK", kIssueKeyFacts),
    Table(KEYFACTSANNOTATION, "KeyFactsAnnotation", "KA", kKeyFactsAnnotation),
    Table(KEYFACTSCHARACTERS, "KeyFactsCharacters", "KC", kKeyFactsCharacters),
    Table(CHARACTER, "Character", "CH", kCharacter),
    Table(ISSUEANNOTATION, "IssueAnnotation", "IA", kIssueAnnotation),
    Table(WIDOCUMENTS, "WIDocuments", "WD", kWIDocuments),
    Table(WIBUILDINFO, "WIBuildInfo", "WB", kWIBuildInfo),
    Table(WIVERSION, "WIVersion", "WV", kWIVersion),
    Table(PELLAVOFLAGS, "PellavoFlags", "PF", kPellavoFlags),
    Table(CASEINFO, "CaseInfo", "CA", kCaseInfo),
    Table(VIDEOLOCATIONS, "VideoLocations", "VL", kVideoLocations),
    Table(CASEEVENT, "CaseEvent", "CE", kCaseEvent, kCaseEventObjects),
    Table(AUTOTAG, "AutoTag", "AT", kAutoTag),
    Table(REPLICATEINFO, "ReplicateInfo", "RI", kReplicateInfo),
    Table(OUTLINE, "Outline", "OL", kOutline),
    Table(OUTLINEREFERENCE, "OutlineReference", "OX", kOutlineReference),
    Table(TRANSCRIPTSUMMARY, "TranscriptSummary", "TS", kTranscriptSummary),
    Table(CHARACTERALIAS, "CharacterAlias", "CN", kCharacterAlias),
    Table(CHARACTERSMARTTAGS, "CharacterSmartTags", "CS", kCharacterSmartTags),
    Table(CHARACTERPROPSMAP, "CharacterPropsMap", "CP", kCharacterPropsMap),
    Table(SOURCES, "Sources", "SO", kSources),
    Table(KEYFACTSANNOTATIONSOURCES, "KeyFactsAnnotationSources", "KS", kKeyFactsAnnotationSources),
    Table(ISSUERELATIONSHIP, "IssueRelationship", "IR", kIssueRelationship),
    Table(CONTENTLOCKS, "ContentLocks", "CL", kContentLocks),
    Table(ANNOTATIONVIDEO, "AnnotationVideo", "AV", kAnnotationVideo),
    Table(QVREPORTRESULTITEMS, "QVReportResultItems", "RR", kReportResultItems),
    Table(TVRITEM, "TVRItem", "IT", kTVRItem),
    Table(TVRITEMNOTE, "TVRItemNote", "IC", kTVRItemNote),
    Table(TVRITEMISSUE, "TVRItemIssue", "II", kTVRItemIssue),
    Table(TVRITEMDATE, "TVRItemDate", "ID", kTVRItemDate),
    Table(TVRITEMLEGACYVIEW, "TVRItemLegacyView", "IL", kItemLegacyView, kItemLegacyViewObjects, kObjectKind),
    Table(TVRGROUPRELATIONSHIP, "TVRGroupRelationship", "GR", kTVRGroupRelationship),
    Table(TVRCONTENTVIEW, "TVRContentView", "CV", kContentView, kContentViewObjects, kObjectKind),
    Table(TVRANNOTATIONITEMVIEW, "TVRAnnotationItemView", "AI", kAnnotationItemView, kAnnotationItemViewObjects,
          kObjectKind),
    Table(TVRGROUPITEMVIEW, "TVRGroupItemView", "GI", kGroupItemView, kGroupItemViewObjects, kObjectKind),
    Table(TVRGROUPPATHVIEW, "TVRGroupPathView", "GV", kGroupPathView, kGroupPathViewObjects, kObjectKind),
    Table(DSXREFERENCE, "DSXReference", "DX", kDSXReference),
    Table(TVROCRSETTINGS, "TVROCRSettings", "OS", kTVROCRSettings),
    Table(DESIGNATION, "Designation", "De", kDesignation),
    Table(DESIGNATIONTYPE, "DesignationType", "PA", kDesignationType),
    Table(DESIGNATIONVIDEO, "DesignationVideo", "DV", kDesignationVideo),
    Table(TVRITEMCUSTPROP, "TVRItemCustProp", "ICP", kTVRItemCustProp),
    Table(CUSTPROPDEFINITION, "CustPropDefinition", "CPDF", kCustPropDefinition),
    Table(CUSTPROPDEFINEDENTRY, "CustPropDefinedEntry", "CPDV", kCustPropDefinedEntry),
    Table(CUSTPROPTYPE, "CustPropType", "CPTY", kCustPropType),
    Table(CUSTPROPRELATIONSHIP, "CustPropRelationship", "CPR", kCustPropRelationship),
    Table(CASELOCATIONS, "CaseLocations", "CLS", kCaseLocations),
    Table(NAVIGATIONCATEGORY, "NavigationCategory", "NC", kNavigationCategory),
    Table(NAVIGATIONCATEGORYORDER, "NavigationCategoryOrder", "NCO", kNavigationCategoryOrder),
    Table(GROUPCATEGORYFLAGS, "GroupCategoryFlags", "GCF", kGroupCategoryFlags, kGroupCategoryFlagsObjects),
    Procedure(USPCREATEDOCUMENTFROMPLEADING, "uspCreateDocumetFromPleading", "P1"),
    Procedure(USPCREATEPLEADINGFROMDOCUMENT, "uspCreatePleadingFromDocument", "P2"),
    Procedure(USPMOVECONTENTWITHINROOT, "uspMoveContentWithinRoot", "P3"),
    Procedure(USPMODIFYGROUP, "uspModifyGroup", "P4"),
    Procedure(USPINSERTDATAGROUP, "uspInsertDataGroup", "P5"),
    Table(EXHIBITLINKVIEW, "ExhibitLinkView", "EL", kExhibitLinkView, kExhibitLinkViewObjects, kObjectKind),
    Procedure(USPADDSINGLEITEMTOGROUP, "uspAddSingleItemToGroup", "P6"),
    // Made by the reports in their own session when they run, never by table creation.
    Table(QVRPTISSUES, "#QVRptIssues", "RI1", kRptIssues, nullptr, kObjectKind),
    Table(QVRPTDSGTYPES, "#QVRptDsgTypes", "RD1", kRptDsgTypes, nullptr, kObjectKind),
};

// Every id from 0 to 69 appears once. The order departs from the ids in four places: 68 follows
// 36, 39 comes before 38, 47 follows 40, and 69 follows 51. A missing entry would be filled with 0
// and add Transcript a second time.
const uint32_t kBuildOrder[kTableCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 68, 37, 39, 38, 40, 47, 41, 42, 43, 44, 45,
    46, 48, 49, 50, 51, 69, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67,
};


} // namespace

// The list has kTableCount entries and no end mark; 0 is a valid id and cannot serve as one.
const uint32_t* BuildOrder()
{
    return kBuildOrder;
}

// The schema is built at the first call, and the language guarantees that this happens once even
// when several threads arrive together. Callers share the one object and must not delete it.
const DB_SCHEMA& Get()
{
    // Never destroyed: objects that outlive main's end (a static's destructor that saves by table
    // names) still read it at exit.
    static const DB_SCHEMA* const schema = [] {
        auto* s = new DB_SCHEMA;
        // The schema receives addresses of the constant rows, which exist for the whole run of the
        // program.
        for (uint32_t id : kBuildOrder)
            s->AddTable(&kTables[id]);
        return s;
    }();
    return *schema;
}

// Finds views, procedures and the temporary report tables as well, because all of them are rows of
// kTables. The search ignores case: "groupmembers" finds GroupMembers, at position 5.
int32_t FindTableId(const std::string& name)
{
    const std::string wanted = QVFC::UpperCase(name);
    for (const DB_TABLE& table : kTables)
        if (QVFC::UpperCase(table.pszName) == wanted)
            return static_cast<int32_t>(table.nTableId);
    // Transcript stands at position 0, so a caller has to test for a negative result and not for
    // zero.
    return -1;
}

} // namespace KestrinSchema
