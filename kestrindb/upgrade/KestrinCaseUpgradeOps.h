#pragma once
// The data and schema operations the case upgrade steps run, each on its own so that it can be
// run and checked alone: the stored SQL texts of the item layer, the key fact, issue and title
// passes, and the drops and repairs of older layouts. On the server these were T-SQL batches;
// here each is a short routine in the forms of the case database's engine.
#include <cstdint>
#include <string>

class CCorvantisDBCreator;
class IKestrinDB;

namespace KestrinCaseUpgrade {

// Told the note of the long-text re-split ("%d Doc-level notes, ... are updated.", or empty).
// The upgrader's step context implements it where its call-back shows the note with the case's
// result.
class IUpgradeNoteSink {
public:
    virtual ~IUpgradeNoteSink() = default;
    virtual void SetUpgradeNote(const std::string& note) = 0;
};

// The name the moved comments are written under.
inline constexpr const char* kUnassignedAuthor = "[unassigned]";

// ---- stored SQL texts ----
// SQL 1039: every content row gets its item; transcript and research comments become item notes;
// research categories become top-level issues (coloured issueColor) linked to their items. One
// transaction; false (nothing kept) on any failure. The three comment and category columns must
// be there (EnsureObsoleteContentColumns).
bool PopulateContentItems(IKestrinDB& db, uint32_t issueColor);
// Adds the transcript comment and research comment and category columns where a case no longer
// (or never) had them, empty, so that SQL 1039 reads the same text on every case.
bool EnsureObsoleteContentColumns(IKestrinDB& db);
// SQL 1053: the dates of documents, pleadings and research whose time was never set, at noon.
bool SetContentDatesToNoon(IKestrinDB& db, std::string* error);
// The default of the column becomes the current UTC time (on the server a named default
// constraint; here the column's own default).
bool SetColumnDefaultUtcNow(IKestrinDB& db, uint32_t tableId, uint32_t fieldId, std::string* error);
// SQL 1066: negative RawLocation1 and RawLocation4 of annotations on image items become 0.
bool FixImageAnnotationRectangles(IKestrinDB& db, std::string* error);

struct SLongTextCounts {
    int32_t notes = 0, annotations = 0, keyFacts = 0;
};
// SQL 2038: the texts longer than 255 characters (trailing blanks not counted); false when the
// count failed (the counts are then 0).
bool CountLongTexts(IKestrinDB& db, SLongTextCounts& counts);
// The note of the counts: empty when there are none.
std::string LongTextNote(const SLongTextCounts& counts);
// The re-split of one kind of long text (0 item notes, 1 key fact descriptions, 2 annotation
// comments): every text longer than 255 characters is stored as lines of at most 255 (where it
// has a break) separated by CR LF, and its item is queued again for the word index.
void ResplitLongTexts(IKestrinDB& db, int kind);
// A text as the re-split stores it.
std::string ResplitText(const std::string& text);

// ---- key facts, issues, titles ----
// Every key fact's date at noon of the same day; key facts without a date are not touched.
bool NormalizeKeyFactDates(IKestrinDB& db);
// Every issue in the tree gets its numbering and sort key from its ranks.
bool SetInitialIssueSortOrder(IKestrinDB& db);
// Every issue without a relationship row gets one at the top level, ranked after all existing
// ranks in the order of the issue names.
bool SyncIssueRelationshipTable(IKestrinDB& db);
// Research titles longer than their column's size are cut to it, then the column is narrowed.
bool ShortenResearchTitles(IKestrinDB& db);

// ---- indexes ----
// Makes every index that the case schema gives the table and the case lacks; one that exists
// is left alone, so a case that has them costs one catalog read each, and a case without the
// table is left as it is. False (logged) when one could not be read or made.
bool EnsureTableIndexes(IKestrinDB& db, uint32_t tableId);

// ---- older layouts ----
bool DropOCRSettingsTable(IKestrinDB& db);
bool ConvertKeyFactsToTVRItem(IKestrinDB& db, CCorvantisDBCreator& creator);
bool EnhanceKeyFactsForTVRItemAssociation(IKestrinDB& db, CCorvantisDBCreator& creator);
// Undoes what an interrupted 4.0 to 5.0 upgrade left; always true.
bool Fix40to50(IKestrinDB& db, CCorvantisDBCreator& creator);

} // namespace KestrinCaseUpgrade
