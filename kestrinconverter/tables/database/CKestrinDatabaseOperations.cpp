// The table operations of the database object: each follows the rule of TableRead or
// TableChange and hands the case's id to its record set first.
#include "kestrinconverter/tables/database/CKestrinDatabase.h"

#include "kestrindb/core/CNetProjectMgr.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/model/CIssueList.h"
#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinExhibitAnnotation.h"
#include "kestrinconverter/model/CKestrinBundle.h"
#include "kestrinconverter/model/CKestrinFolder.h"
#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/CKestrinReport.h"
#include "kestrinconverter/support/CConverterSettings.h"
#include "kestrinconverter/tables/CAnnotationTable.h"
#include "kestrinconverter/tables/CBundleTable.h"
#include "kestrinconverter/tables/CExhibitAnnotationTable.h"
#include "kestrinconverter/tables/CFolderTable.h"
#include "kestrinconverter/tables/CIssueTable.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/CSearchGroupMemberTable.h"
#include "kestrinconverter/tables/CSearchGroupTable.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tables/CPubExhibitFileTable.h"
#include "kestrinconverter/tables/CPubExhibitTable.h"
#include "kestrinconverter/tables/CReportTable.h"
#include "kestrinconverter/tables/CResultTable.h"
#include "kestrinconverter/tables/CTOCEntryTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tables/CUserTable.h"

#include <vector>

namespace KestrinConv {
namespace {
// The id of the case's transcript of the GUID.
bool TranscriptIdOfGuid(CTranscriptTable* transcripts, uint32_t caseId, const std::string& guid, uint32_t& id)
{
    // The whole transcript is read into a throwaway object just to learn its ID. Callers that also
    // need the transcript's contents read it again or load it directly by GUID.
    CKestrinTranscript transcript;
    // The table pointer is tested here because callers pass GetTranscriptTable() straight in, so a
    // null table counts as not found. On failure id keeps the value the caller gave it, which is
    // why callers start it at 0.
    if (!transcripts || !transcripts->LoadByGUID(caseId, guid, &transcript))
        return false;
    id = transcript.ID;
    return true;
}

// Hands each entry to the node as its last child.
class CNodeEntryReceiver : public ITOCEntryReceiver {
public:
    explicit CNodeEntryReceiver(CKestrinNode* node) : m_node(node) {}
    // release() ends the unique_ptr's ownership at the moment the node takes the raw pointer, so
    // the receiver must not touch or free the entry afterwards.
    void TakeEntry(std::unique_ptr<CKestrinTOCEntry> entry) override { m_node->AppendChild(entry.release()); }

private:
    // Borrowed, not owned, and not tested for null on use. The node must outlive the receiver, and
    // whoever builds the receiver checks the pointer first, as LoadTocEntryNodes does.
    CKestrinNode* m_node;
};
} // namespace

// Users ------------------------------------------------------------------------------------

std::unique_ptr<CKestrinUserRecord> CKestrinDatabase::GetUserByShortName(const std::string& shortName)
{
    return TableRead(GetUserTable(), [&](CUserTable& t, uint32_t c) {
        auto user = std::make_unique<CKestrinUserRecord>();
        // The half-filled record is freed with the lambda when the load fails, so the caller gets
        // either a loaded user or null.
        return t.LoadByShortName(c, shortName, user.get()) ? std::move(user) : nullptr;
    });
}

// Answers just whether the short name has an id. The id that the table writes is dropped, so a
// caller that needs it should use GetUserByShortName.
bool CKestrinDatabase::FindUserId(const std::string& shortName)
{
    return TableRead(GetUserTable(), [&](CUserTable& t, uint32_t c) {
        uint32_t id = 0;
        return t.FindUserID(c, shortName, id);
    });
}

bool CKestrinDatabase::DeleteUser(CKestrinUserRecord* user)
{
    return TableChange(GetUserTable(), [&](CUserTable& t, uint32_t c) { return t.Delete(c, user); });
}

bool CKestrinDatabase::SaveUser(CKestrinUserRecord* user)
{
    return TableChange(GetUserTable(), [&](CUserTable& t, uint32_t c) { return t.Save(c, user); });
}

// Like the other Raise...Id methods here, this passes false as the last argument of RaiseNextId
// and leaves it to the table what becomes of the value. Keep the argument the same in all of them
// if it has to change.
bool CKestrinDatabase::RaiseUserId(uint32_t value)
{
    return TableChange(GetUserTable(), [&](CUserTable& t, uint32_t c) { return t.RaiseNextId(c, value, false); });
}

// Annotations ------------------------------------------------------------------------------

bool CKestrinDatabase::LoadAllAnnotations(CAnnotationSet* set, bool ofSetTranscript, bool exhibitsOfFile)
{
    // The transcripts' annotations come first, and a failure there skips the exhibits' annotations
    // altogether. If the second load fails, the set is not cleared here, so a caller that gets
    // false may still hold the annotations of the first.
    return LoadAnnotations(set, ofSetTranscript) && LoadExhibitAnnotations(set, exhibitsOfFile);
}

bool CKestrinDatabase::LoadAnnotations(CAnnotationSet* set, bool ofSetTranscript)
{
    return TableRead(GetAnnotationTable(), [&](CAnnotationTable& t, uint32_t c) {
        // The scope and the offline mark are separate bits joined by |, so either scope can be
        // limited to offline. For example, ofSetTranscript true while m_offline is set gives
        // kSetTranscript | kOffline, while false and online gives plain kAll.
        const uint32_t type = (ofSetTranscript ? CAnnotationTable::kSetTranscript : CAnnotationTable::kAll) |
                              (m_offline ? CAnnotationTable::kOffline : 0u);
        // The last argument is where LoadAnnotationsOfTranscript passes a transcript id. Neither
        // scope used here names a transcript that way, so it is 0; with kSetTranscript the
        // transcript has to come from the set itself.
        return t.LoadSet(c, set, type, 0);
    });
}

bool CKestrinDatabase::LoadAnnotationsOfKind(uint32_t value, CAnnotationSet* set)
{
    // The value is used as a transcript id, whatever the method's name suggests: this is the same
    // call under a second name.
    return LoadAnnotationsOfTranscript(value, set);
}

bool CKestrinDatabase::LoadAnnotationsOfTranscript(uint32_t transcriptId, CAnnotationSet* set)
{
    return TableRead(GetAnnotationTable(), [&](CAnnotationTable& t, uint32_t c) {
        // kTranscript is passed without kOffline, so unlike LoadAnnotations this load asks for the
        // same rows whether or not the database is offline.
        return t.LoadSet(c, set, CAnnotationTable::kTranscript, transcriptId);
    });
}

bool CKestrinDatabase::CountAnnotations(uint32_t* count)
{
    return TableRead(GetAnnotationTable(), [&](CAnnotationTable& t, uint32_t c) { return t.Count(c, count); });
}

// Picks the table from the object's real type, since transcript and exhibit annotations are kept
// in different tables. A null pointer fails both casts, and so does any other kind of annotation;
// both end in false without a table being asked.
bool CKestrinDatabase::DeleteAnyAnnotation(CKestrinAnnotationBase* annotation)
{
    if (auto* exhibit = dynamic_cast<CKestrinExhibitAnnotation*>(annotation))
        return DeleteExhibitAnnotation(exhibit);
    if (auto* transcript = dynamic_cast<CKestrinAnnotation*>(annotation))
        return DeleteAnnotation(transcript);
    return false;
}

bool CKestrinDatabase::DeleteAnnotation(CKestrinAnnotation* annotation)
{
    return TableChange(GetAnnotationTable(), [&](CAnnotationTable& t, uint32_t c) { return t.Delete(c, annotation); });
}

// Chooses between the two tables in the same way as DeleteAnyAnnotation. A new kind of annotation
// needs a branch in both methods, or it will be refused with false.
bool CKestrinDatabase::SaveAnyAnnotation(CKestrinAnnotationBase* annotation)
{
    if (auto* exhibit = dynamic_cast<CKestrinExhibitAnnotation*>(annotation))
        return SaveExhibitAnnotation(exhibit);
    if (auto* transcript = dynamic_cast<CKestrinAnnotation*>(annotation))
        return SaveAnnotation(transcript);
    return false;
}

bool CKestrinDatabase::SaveAnnotation(CKestrinAnnotation* annotation)
{
    return TableChange(GetAnnotationTable(), [&](CAnnotationTable& t, uint32_t c) { return t.Save(c, annotation); });
}

bool CKestrinDatabase::RaiseAnnotationId(uint32_t value)
{
    return TableChange(GetAnnotationTable(),
                       [&](CAnnotationTable& t, uint32_t c) { return t.RaiseNextId(c, value, false); });
}

bool CKestrinDatabase::SetAnnotationValue(uint32_t id, uint32_t value)
{
    // The value is the id of the transcript the annotation is to belong to. Both parameters are
    // plain uint32_t, so swapped arguments would compile and move the wrong annotation.
    return TableChange(GetAnnotationTable(),
                       [&](CAnnotationTable& t, uint32_t c) { return t.MoveToTranscript(c, id, value); });
}

// Issues and folders -----------------------------------------------------------------------

bool CKestrinDatabase::LoadIssues(CIssueList* list)
{
    return TableRead(GetIssueTable(), [&](CIssueTable& t, uint32_t c) { return t.LoadAll(c, list); });
}

bool CKestrinDatabase::DeleteIssue(CKestrinIssue* issue)
{
    return TableChange(GetIssueTable(), [&](CIssueTable& t, uint32_t c) { return t.Delete(c, issue); });
}

bool CKestrinDatabase::SaveIssue(CKestrinIssue* issue)
{
    return TableChange(GetIssueTable(), [&](CIssueTable& t, uint32_t c) { return t.Save(c, issue); });
}

bool CKestrinDatabase::RaiseIssueId(uint32_t value)
{
    return TableChange(GetIssueTable(), [&](CIssueTable& t, uint32_t c) { return t.RaiseNextId(c, value, false); });
}

std::unique_ptr<CKestrinFolder> CKestrinDatabase::GetFolderByName(const std::string& name)
{
    return TableRead(GetFolderTable(), [&](CFolderTable& t, uint32_t c) -> std::unique_ptr<CKestrinFolder> {
        uint32_t id = 0;
        auto folder = std::make_unique<CKestrinFolder>();
        // Two reads in a fixed order: the name gives the id, and the id gives the folder. The &&
        // keeps LoadById from running with id still 0 when the name is not found, and a failure of
        // either read returns null.
        return t.FindIdByName(c, name, id) && t.LoadById(c, id, folder.get()) ? std::move(folder) : nullptr;
    });
}

// The caller owns the folder it gets, and null means it could not be loaded. Changes made to it
// reach the table through SaveFolder.
std::unique_ptr<CKestrinFolder> CKestrinDatabase::GetFolder(uint32_t id)
{
    return TableRead(GetFolderTable(), [&](CFolderTable& t, uint32_t c) -> std::unique_ptr<CKestrinFolder> {
        auto folder = std::make_unique<CKestrinFolder>();
        return t.LoadById(c, id, folder.get()) ? std::move(folder) : nullptr;
    });
}

bool CKestrinDatabase::SaveFolder(CKestrinFolder* folder)
{
    return TableChange(GetFolderTable(), [&](CFolderTable& t, uint32_t c) { return t.Save(c, folder); });
}

bool CKestrinDatabase::DeleteFolder(CKestrinFolder* folder)
{
    return TableChange(GetFolderTable(), [&](CFolderTable& t, uint32_t c) { return t.Delete(c, folder); });
}

bool CKestrinDatabase::RaiseFolderId(uint32_t value)
{
    return TableChange(GetFolderTable(), [&](CFolderTable& t, uint32_t c) { return t.RaiseNextId(c, value, false); });
}

// Table-of-contents entries ----------------------------------------------------------------

bool CKestrinDatabase::LoadTocEntries(CKestrinTranscript* transcript, CTOCEntryRowCache* cache)
{
    return TableRead(GetTOCEntryTable(), [&](CTOCEntryTable& t, uint32_t c) {
        // With a cache the tree is built from rows already read, and the case's id is not needed;
        // without one the table reads the rows of this transcript itself. The cache therefore has
        // to hold the rows of the same case, as nothing here compares them.
        return cache ? t.BuildTreeFromCache(transcript, *cache) : t.LoadTree(c, transcript);
    });
}

bool CKestrinDatabase::LoadTocEntriesOfType(ITOCEntryReceiver* receiver)
{
    // The receiver is handed entries one at a time and owns each of them, because TakeEntry takes
    // a unique_ptr. No exhibit id is given, so the entries are not narrowed to one exhibit as in
    // LoadTocEntriesOfExhibit.
    return TableRead(GetTOCEntryTable(),
                     [&](CTOCEntryTable& t, uint32_t c) { return t.ForAllExhibitEntries(c, receiver); });
}

bool CKestrinDatabase::LoadTocEntriesOfExhibit(ITOCEntryReceiver* receiver, uint32_t exhibitId)
{
    return TableRead(GetTOCEntryTable(),
                     [&](CTOCEntryTable& t, uint32_t c) { return t.ForExhibitEntries(c, receiver, exhibitId); });
}

bool CKestrinDatabase::LoadTocEntryNodes(CKestrinNode* node, uint32_t exhibitId)
{
    // The check has to come before the receiver is built, because TakeEntry uses the node without
    // testing it.
    if (!node)
        return false;
    // The receiver lives on the stack and is used just for this call, which is enough because the
    // entries end up in the node and not in the receiver.
    CNodeEntryReceiver receiver(node);
    return LoadTocEntriesOfExhibit(&receiver, exhibitId);
}

bool CKestrinDatabase::LoadTocEntriesOfTranscript(ITOCEntryReceiver* receiver, uint32_t transcriptId)
{
    return TableRead(GetTOCEntryTable(), [&](CTOCEntryTable& t, uint32_t c) {
        // Asks for the exhibit entries of the transcript, handed out flat to the receiver. For the
        // transcript's entries as a tree use LoadTocEntries.
        return t.ForTranscriptExhibitEntries(c, receiver, transcriptId);
    });
}

bool CKestrinDatabase::DeleteTocEntriesOfExhibit(uint32_t exhibitId)
{
    return TableChange(GetTOCEntryTable(),
                       [&](CTOCEntryTable& t, uint32_t c) { return t.DeleteExhibitEntries(c, exhibitId); });
}

bool CKestrinDatabase::DeleteTocEntriesOfTranscript(CKestrinTranscript* transcript)
{
    return TableChange(GetTOCEntryTable(),
                       [&](CTOCEntryTable& t, uint32_t c) { return t.DeleteByTranscript(c, transcript); });
}

bool CKestrinDatabase::SaveTocEntries(const std::vector<CKestrinTOCEntry*>& entries)
{
    return TableChange(GetTOCEntryTable(), [&](CTOCEntryTable& t, uint32_t c) {
        // Stops at the first entry that fails. With three entries of which the second fails, the
        // first has been passed to Save, the third is never tried and the result is false. No
        // InOneTransaction is opened here, unlike in DeleteReport. An empty vector saves nothing
        // and succeeds.
        for (CKestrinTOCEntry* entry : entries)
            if (!t.Save(c, entry))
                return false;
        return true;
    });
}

bool CKestrinDatabase::DeleteTocEntry(CKestrinTOCEntry* entry)
{
    return TableChange(GetTOCEntryTable(), [&](CTOCEntryTable& t, uint32_t c) { return t.Delete(c, entry); });
}

bool CKestrinDatabase::SaveTocEntry(CKestrinTOCEntry* entry)
{
    return TableChange(GetTOCEntryTable(), [&](CTOCEntryTable& t, uint32_t c) { return t.Save(c, entry); });
}

// Goes through DeleteTree, whereas DeleteTocEntry hands the single entry to Delete. Choose by
// whether the entries below this one should go with it.
bool CKestrinDatabase::DeleteTocEntryTree(CKestrinTOCEntry* entry)
{
    return TableChange(GetTOCEntryTable(), [&](CTOCEntryTable& t, uint32_t c) { return t.DeleteTree(c, entry); });
}

bool CKestrinDatabase::RaiseTocEntryId(uint32_t value)
{
    return TableChange(GetTOCEntryTable(), [&](CTOCEntryTable& t, uint32_t c) { return t.RaiseNextId(c, value, false); });
}

bool CKestrinDatabase::TocEntryExists(CKestrinTOCEntry* entry)
{
    return TableRead(GetTOCEntryTable(), [&](CTOCEntryTable& t, uint32_t c) { return t.Exists(c, entry); });
}

bool CKestrinDatabase::SetTocEntryValue(uint32_t id, uint32_t value)
{
    // As with SetAnnotationValue, the value is a transcript id: the entry with the given id is
    // moved to that transcript.
    return TableChange(GetTOCEntryTable(),
                       [&](CTOCEntryTable& t, uint32_t c) { return t.MoveToTranscript(c, id, value); });
}

// Transcripts -----------------------------------------------------------------------------

bool CKestrinDatabase::LoadTranscripts(CKestrinTranscriptChain& chain)
{
    return TableRead(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) { return t.LoadList(c, chain); });
}

bool CKestrinDatabase::LoadTranscriptsInto(CKestrinNode* node)
{
    return TableRead(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) { return t.LoadAll(c, node); });
}

bool CKestrinDatabase::LoadContents(CKestrinNode* transcripts, CKestrinNode* entries, CKestrinNode* folders)
{
    CTranscriptTable* transcriptTable = GetTranscriptTable();
    CTOCEntryTable* entryTable = GetTOCEntryTable();
    CFolderTable* folderTable = GetFolderTable();
    // TableRead works on one table, and this method needs three, so it makes the checks itself.
    // All of them come before the first load, so that a missing folder table, say, leaves the
    // transcripts and entries nodes untouched as well.
    if (!m_open || !transcriptTable || !entryTable || !folderTable)
        return false;
    // Read once, after the open check, so that the three loads are sure to work on the same case.
    const uint32_t c = GetProjectId();
    transcriptTable->LoadAll(c, transcripts);
    entryTable->LoadAll(c, entries);
    folderTable->LoadAll(c, folders);
    // True says that the database was open and all three loads were made. What each load returned
    // is not passed on, so an empty node does not tell an empty table from a load that failed.
    return true;
}

std::unique_ptr<CKestrinTranscript> CKestrinDatabase::GetTranscriptByGuid(CKestrinNode* parent,
                                                                          const std::string& guid,
                                                                          const CTranscriptRowCache* owner)
{
    return TableRead(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) -> std::unique_ptr<CKestrinTranscript> {
        auto transcript = std::make_unique<CKestrinTranscript>(parent, "", "", false);
        uint32_t id = 0;
        // A given cache replaces the table: a GUID that is not in it ends in null and is not
        // looked up in the database. Pass no cache to have the table searched.
        const CTranscriptAccessor* cached = owner ? owner->FindByGuid(guid) : nullptr;
        // Each && guards its right side. ReadRecord runs just with a row that was found, and
        // LoadById just with an id that TranscriptIdOfGuid has set. Without a cache the transcript
        // is thus read twice, once to find its id and once by that id into the object with the
        // caller's parent.
        const bool loaded = owner ? cached && transcript->ReadRecord(*cached)
                                  : TranscriptIdOfGuid(&t, c, guid, id) && t.LoadById(c, id, transcript.get());
        return loaded ? std::move(transcript) : nullptr;
    });
}

// Takes no cache and loads by GUID in a single read, where GetTranscriptByGuid without a cache
// first finds the id. The parent is passed to the constructor, but the caller owns the transcript
// and nothing here appends it to the parent's children.
std::unique_ptr<CKestrinTranscript> CKestrinDatabase::GetTranscriptByGuidOnly(CKestrinNode* parent,
                                                                              const std::string& guid)
{
    return TableRead(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) -> std::unique_ptr<CKestrinTranscript> {
        auto transcript = std::make_unique<CKestrinTranscript>(parent, "", "", false);
        return t.LoadByGUID(c, guid, transcript.get()) ? std::move(transcript) : nullptr;
    });
}

std::unique_ptr<CKestrinTranscript> CKestrinDatabase::GetTranscriptByGuid(const std::string& guid)
{
    return GetTranscriptByGuidOnly(nullptr, guid);
}

bool CKestrinDatabase::LoadTranscript(CKestrinTranscript* transcript)
{
    return TableRead(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) {
        // The ID in the object is the key and the same object is filled, so the caller must set
        // transcript->ID beforehand. A null transcript gives false, as the && stops before its ID
        // is read.
        return transcript && t.LoadById(c, transcript->ID, transcript);
    });
}

std::unique_ptr<CKestrinTranscript> CKestrinDatabase::GetTranscript(uint32_t id)
{
    // The return type is written out because the lambda has two returns of different types,
    // nullptr and a unique_ptr. Without it the compiler could not deduce one type for both.
    return TableRead(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) -> std::unique_ptr<CKestrinTranscript> {
        auto transcript = std::make_unique<CKestrinTranscript>(nullptr, "", "", false);
        if (!t.LoadById(c, id, transcript.get()))
            return nullptr;
        return transcript;
    });
}

bool CKestrinDatabase::FindTranscriptId(const std::string& guid)
{
    return TableRead(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) {
        uint32_t id = 0;
        // Loads the transcript in full and throws away both it and its id, leaving a yes or no.
        // TranscriptGuidExists gets its answer from the table's own ExistsByGUID instead.
        return TranscriptIdOfGuid(&t, c, guid, id);
    });
}

bool CKestrinDatabase::DeleteTranscript(CKestrinTranscript* transcript)
{
    return TableChange(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) {
        // The transcript's row and the search group members that point to it are removed in one
        // transaction, so that no group is left with a member whose transcript is gone.
        return InOneTransaction([&] {
            // A failed delete returns before the members are touched, so a transcript that stays
            // also stays in its search groups.
            if (!t.Delete(c, transcript))
                return false;
            // The members are found by the ID still held in the object after its row has gone, so
            // Delete must leave that field as it is. A missing member table is passed over and
            // does not stop the delete.
            if (CSearchGroupMemberTable* members = GetSearchGroupMemberTable())
                members->DeleteByItem(c, transcript->ID, CKestrinGroupMember::kRefTranscript);
            return true;
        });
    });
}

bool CKestrinDatabase::SaveTranscript(CKestrinTranscript* transcript)
{
    return TableChange(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) { return t.Save(c, transcript); });
}

bool CKestrinDatabase::RaiseTranscriptId(uint32_t value)
{
    return TableChange(GetTranscriptTable(),
                       [&](CTranscriptTable& t, uint32_t c) { return t.RaiseNextId(c, value, false); });
}

bool CKestrinDatabase::TranscriptGuidExists(const std::string& guid)
{
    return TableRead(GetTranscriptTable(), [&](CTranscriptTable& t, uint32_t c) { return t.ExistsByGUID(c, guid); });
}

// Search groups and members ----------------------------------------------------------------

bool CKestrinDatabase::LoadSearchGroups(CKestrinSearchGroupChain& chain)
{
    return TableRead(GetSearchGroupTable(), [&](CSearchGroupTable& t, uint32_t c) { return t.LoadList(c, chain); });
}

bool CKestrinDatabase::LoadSearchGroupsInto(CKestrinNode* node)
{
    return TableRead(GetSearchGroupTable(), [&](CSearchGroupTable& t, uint32_t c) { return t.LoadAll(c, node); });
}

bool CKestrinDatabase::SaveSearchGroup(CKestrinSearchGroup* group)
{
    return TableChange(GetSearchGroupTable(), [&](CSearchGroupTable& t, uint32_t c) { return t.Save(c, group); });
}

bool CKestrinDatabase::DeleteSearchGroup(CKestrinSearchGroup* group)
{
    return TableChange(GetSearchGroupTable(), [&](CSearchGroupTable& t, uint32_t c) { return t.Delete(c, group); });
}

// Fills in the ids the member lacks, refuses a duplicate and then saves. A member read from
// elsewhere may come with 0 as GroupID or ItemID; 0 stands for not yet known, and an id that is
// already set is taken as it is.
bool CKestrinDatabase::AddSearchGroupMember(CKestrinGroupMember* member)
{
    return TableChange(GetSearchGroupMemberTable(), [&](CSearchGroupMemberTable& t, uint32_t c) {
        if (!member)
            return false;
        if (member->GroupID == 0) {
            uint32_t groupId = 0;
            CSearchGroupTable* groups = GetSearchGroupTable();
            // The group is found by its name, which is possible just when the member already hangs
            // below a search group node. The Kind test has to come before the static_cast, since
            // the cast itself checks nothing.
            if (groups && member->Parent && member->Parent->Kind == CKestrinNode::kSearchGroup)
                groups->FindIdByDescription(c, static_cast<CKestrinNamedNode*>(member->Parent)->Name, groupId);
            member->GroupID = groupId;
        }
        if (member->ItemID == 0) {
            // Only a transcript is found by its GUID.
            uint32_t id = 0;
            // Any other kind of member must arrive with its ItemID set, or it is refused. For a
            // transcript, FileBase holds the GUID. The RefType test comes first, so no lookup is
            // made with the FileBase of another kind.
            if (member->RefType != CKestrinGroupMember::kRefTranscript ||
                !TranscriptIdOfGuid(GetTranscriptTable(), c, member->FileBase, id))
                return false;
            member->ItemID = id;
            member->RefType = CKestrinGroupMember::kRefTranscript;
        }
        // This must follow the id lookups: with GroupID or ItemID still 0 the member would not
        // match the row it duplicates. Adding a member that is already there returns false, so
        // false does not always mean a database error.
        if (t.Exists(c, member))
            return false;
        return t.Save(c, member);
    });
}

bool CKestrinDatabase::DeleteSearchGroupMember(CKestrinGroupMember* member)
{
    return TableChange(GetSearchGroupMemberTable(),
                       [&](CSearchGroupMemberTable& t, uint32_t c) { return t.Delete(c, member); });
}

bool CKestrinDatabase::LoadSearchGroupContents(CKestrinSearchGroup* group)
{
    return TableRead(GetSearchGroupMemberTable(), [&](CSearchGroupMemberTable& t, uint32_t c) {
        // A null group is refused before the table is asked for its members.
        if (!group)
            return false;
        // Offline, only what is available on this computer; a member whose item cannot be read
        // is left out.
        while (std::unique_ptr<CKestrinGroupMember> member = t.NextMemberOfGroup(c, group))
            if (FillGroupMember(c, *member))
                group->AppendChild(member.release());
        // Members left out do not count as a failure. Of five members with one unreadable item,
        // four are appended, the fifth is freed by its unique_ptr, and the result is still true.
        return true;
    });
}

bool CKestrinDatabase::DeleteMembersOfItem(uint32_t itemId, uint32_t refType)
{
    return TableChange(GetSearchGroupMemberTable(), [&](CSearchGroupMemberTable& t, uint32_t c) {
        // The id alone is not enough, because members point to items of different tables whose ids
        // may coincide. Transcript 7 and published exhibit 7 are told apart by refType, so a wrong
        // refType would remove the members of another item.
        return t.DeleteByItem(c, itemId, refType);
    });
}

// Results and reports ----------------------------------------------------------------------

bool CKestrinDatabase::SaveResult(CContentsResult* result)
{
    return TableChange(GetResultTable(), [&](CResultTable& t, uint32_t c) {
        if (!result)
            return false;
        // The folder, GUID and dates are set before Save so that the row is written with them.
        // They stay set on the object even if Save then fails.
        result->SetFolder(CConverterSettings::Get().GetResultsFolder());
        // An existing GUID is kept, so saving a result again does not give it a new identity.
        if (result->GetGuid().empty())
            result->EnsureGuid();
        // The creation date is passed back unchanged and the second date becomes the current time,
        // so each save moves just the second one.
        result->SetDates(result->GetCreationDate(), KestrinDateNow());
        return t.Save(c, result);
    });
}

std::unique_ptr<CContentsResult> CKestrinDatabase::GetResult(uint32_t id)
{
    return TableRead(GetResultTable(), [&](CResultTable& t, uint32_t c) -> std::unique_ptr<CContentsResult> {
        // In the project's results folder, and only when its document loads (the built-in
        // Search result needs none).
        auto result = std::make_unique<CContentsResult>(CConverterSettings::Get().GetResultsFolder());
        // The row must be loaded before the document, since result->Load() works on what the row
        // has filled in. If either step fails the result is freed and null is returned.
        return t.Load(c, id, result.get()) && result->Load() ? std::move(result) : nullptr;
    });
}

bool CKestrinDatabase::DeleteResult(CContentsResult* result)
{
    return TableChange(GetResultTable(), [&](CResultTable& t, uint32_t c) {
        // The files go with the row only: a row that stays keeps the document it names.
        if (!result || !t.Delete(c, result))
            return false;
        result->DeleteFiles(false, true);
        return true;
    });
}

bool CKestrinDatabase::RaiseResultId(uint32_t value)
{
    return TableChange(GetResultTable(), [&](CResultTable& t, uint32_t c) { return t.RaiseNextId(c, value, false); });
}

// Adds results to a report the caller already has. LoadReports and GetReport do this step
// themselves, so it is not needed after them.
bool CKestrinDatabase::LoadReportResults(CKestrinReport* report)
{
    return TableChange(GetResultTable(), [&](CResultTable& t, uint32_t c) { return t.LoadByReport(c, report); });
}

bool CKestrinDatabase::LoadReports(CKestrinNode* container)
{
    return TableChange(GetReportTable(), [&](CReportTable& t, uint32_t c) {
        if (!t.LoadAll(c, container))
            return false;
        CResultTable* results = GetResultTable();
        // Walks the direct children that the container has once LoadAll is done and fills each
        // report among them; nodes of other kinds are skipped. A null container has nothing to
        // walk.
        for (CKestrinNode* node = container ? container->FirstChild : nullptr; node; node = node->Next)
            if (node->Kind == CKestrinNode::kReport &&
                (!results || !results->LoadByReport(c, static_cast<CKestrinReport*>(node))))
                return false;
        return true;
    });
}

std::unique_ptr<CKestrinReport> CKestrinDatabase::GetReport(uint32_t id)
{
    return TableRead(GetReportTable(), [&](CReportTable& t, uint32_t c) -> std::unique_ptr<CKestrinReport> {
        auto report = std::make_unique<CKestrinReport>();
        if (!t.Load(c, id, report.get()))
            return nullptr;
        // Results are optional here, unlike in LoadReports: the report is returned even if the
        // results table is missing or its load fails. A caller cannot take a report without
        // results as proof that it has none.
        if (CResultTable* results = GetResultTable())
            results->LoadByReport(c, report.get());
        return report;
    });
}

bool CKestrinDatabase::SaveReport(CKestrinReport* report)
{
    return TableChange(GetReportTable(), [&](CReportTable& t, uint32_t c) { return t.Save(c, report); });
}

bool CKestrinDatabase::DeleteReport(CKestrinReport* report)
{
    return TableChange(GetReportTable(), [&](CReportTable& t, uint32_t c) {
        if (!report)
            return false;
        // The result nodes are gathered before anything is deleted and used in two later loops,
        // for the rows and then for the files. Neither loop depends on the report's child list
        // staying as it was. The vector does not own the results.
        std::vector<CContentsResult*> results;
        for (CKestrinNode* node = report->FirstChild; node; node = node->Next)
            if (node->Kind == CContentsResult::kKind)
                results.push_back(static_cast<CContentsResult*>(node));
        // The rows as one; the results' files only once they are gone.
        CResultTable* resultTable = GetResultTable();
        const bool deleted = InOneTransaction([&] {
            // The results' rows go before the report's own row. The first failure ends the lambda
            // with false, before the report is deleted. A missing results table is a failure just
            // when the report has results.
            for (CContentsResult* result : results)
                if (!resultTable || !resultTable->Delete(c, result))
                    return false;
            return t.Delete(c, report);
        });
        // Files cannot be brought back by undoing a transaction, so they are removed after it and
        // just when it succeeded. Otherwise a report that stays would name documents that are
        // gone.
        if (deleted)
            for (CContentsResult* result : results)
                result->DeleteFiles(false, true);
        return deleted;
    });
}

// Offline transcripts ----------------------------------------------------------------------

bool CKestrinDatabase::SaveOfflineDoc(CKestrinOfflineDoc* offlineDoc)
{
    return TableChange(GetOfflineDocTable(), [&](COfflineDocTable& t, uint32_t c) {
        if (!offlineDoc)
            return false;
        // An ItemID of 0 means the transcript is known just by its GUID, held in FileBase. The id
        // is looked up once and stored in the object; an unknown GUID refuses the save, so no row
        // is written without its transcript.
        if (offlineDoc->ItemID == 0) {
            uint32_t id = 0;
            if (!TranscriptIdOfGuid(GetTranscriptTable(), c, offlineDoc->FileBase, id))
                return false;
            offlineDoc->ItemID = id;
        }
        return t.Save(c, offlineDoc);
    });
}

bool CKestrinDatabase::DeactivateOfflineDoc(CKestrinOfflineDoc* offlineDoc)
{
    return TableChange(GetOfflineDocTable(), [&](COfflineDocTable& t, uint32_t c) {
        // The local word index no longer holds what it held.
        if (m_projectManager)
            m_projectManager->SetRebuildLocalWordIndex(1);
        return t.Deactivate(c, offlineDoc);
    });
}

bool CKestrinDatabase::DeleteOfflineDocsOfTranscript(uint32_t transcriptId)
{
    return TableChange(GetOfflineDocTable(),
                       [&](COfflineDocTable& t, uint32_t c) { return t.DeleteByTranscript(c, transcriptId); });
}

// Offline state is kept per computer, so the answer holds for this one alone: the same transcript
// may give another answer elsewhere. HasOfflineDoc asks for the row itself, not for its being
// active.
bool CKestrinDatabase::IsOfflineDocActive(uint32_t transcriptId)
{
    return TableRead(GetOfflineDocTable(),
                     [&](COfflineDocTable& t, uint32_t c) { return t.IsActive(c, transcriptId, GetComputerName()); });
}

bool CKestrinDatabase::HasOfflineDoc(uint32_t transcriptId)
{
    return TableRead(GetOfflineDocTable(),
                     [&](COfflineDocTable& t, uint32_t c) { return t.HasRow(c, transcriptId, GetComputerName()); });
}

bool CKestrinDatabase::AnyOfflineDocActive()
{
    return TableRead(GetOfflineDocTable(),
                     [&](COfflineDocTable& t, uint32_t c) { return t.AnyActive(c, GetComputerName()); });
}

// Not the opposite of AnyOfflineDocActive: they are two separate questions to the table, both
// limited to this computer, so neither answer should be worked out from the other.
bool CKestrinDatabase::NoOfflineDocInactive()
{
    return TableRead(GetOfflineDocTable(),
                     [&](COfflineDocTable& t, uint32_t c) { return t.NoneInactive(c, GetComputerName()); });
}

// Published exhibits and their files -------------------------------------------------------

std::unique_ptr<CKestrinPubExhibit> CKestrinDatabase::GetPubExhibitByGuid(const std::string& guid)
{
    return TableRead(GetPubExhibitTable(), [&](CPubExhibitTable& t, uint32_t c) -> std::unique_ptr<CKestrinPubExhibit> {
        auto exhibit = std::make_unique<CKestrinPubExhibit>();
        return t.LoadByGuid(c, guid.c_str(), exhibit.get()) ? std::move(exhibit) : nullptr;
    });
}

std::unique_ptr<CKestrinPubExhibit> CKestrinDatabase::GetPubExhibit(uint32_t id)
{
    return TableRead(GetPubExhibitTable(), [&](CPubExhibitTable& t, uint32_t c) -> std::unique_ptr<CKestrinPubExhibit> {
        auto exhibit = std::make_unique<CKestrinPubExhibit>();
        return t.Load(c, id, exhibit.get()) ? std::move(exhibit) : nullptr;
    });
}

bool CKestrinDatabase::LoadPubExhibits(CPubExhibitList* list)
{
    return TableRead(GetPubExhibitTable(), [&](CPubExhibitTable& t, uint32_t c) { return t.LoadAll(c, list); });
}

bool CKestrinDatabase::SavePubExhibit(CKestrinPubExhibit* exhibit)
{
    return TableChange(GetPubExhibitTable(), [&](CPubExhibitTable& t, uint32_t c) {
        if (!exhibit)
            return false;
        // Done before Save so that the row carries a GUID by which GetPubExhibitByGuid can find it
        // later. The caller's object keeps that GUID even if the save fails.
        exhibit->EnsureGUID();
        return t.Save(c, exhibit);
    });
}

bool CKestrinDatabase::DeletePubExhibit(CKestrinPubExhibit* exhibit)
{
    return TableChange(GetPubExhibitTable(), [&](CPubExhibitTable& t, uint32_t c) {
        if (!exhibit)
            return false;
        // What hangs on the exhibit goes first and its own row last, all in one transaction. The
        // result is that of deleting the exhibit's row.
        return InOneTransaction([&] {
            if (CSearchGroupMemberTable* members = GetSearchGroupMemberTable())
                members->DeleteByItem(c, exhibit->ID, CKestrinGroupMember::kRefPubExhibit);
            // This and the next call go through TableChange again, inside the one already running,
            // so that method has to stand being nested.
            DeleteFilesOfExhibit(exhibit->ID);
            DeleteTocEntriesOfExhibit(exhibit->ID);
            return t.Delete(c, exhibit);
        });
    });
}

bool CKestrinDatabase::LoadPubExhibitsInto(CKestrinNode* node)
{
    return TableChange(GetPubExhibitTable(), [&](CPubExhibitTable& t, uint32_t c) {
        CPubExhibitList list;
        if (!node || !t.LoadAll(c, &list))
            return false;
        // The node gets clones because the list is local and ends with the lambda. Handing over
        // the list's own exhibits would tie the tree to objects it does not control. Empty places
        // in the list are skipped.
        for (int i = 0; i < list.GetCount(); ++i)
            if (const CKestrinPubExhibit* exhibit = list.GetAt(i))
                node->AppendChild(exhibit->Clone(false, nullptr));
        return true;
    });
}

bool CKestrinDatabase::PubExhibitGuidExists(const std::string& guid)
{
    return TableRead(GetPubExhibitTable(), [&](CPubExhibitTable& t, uint32_t c) { return t.HasGuid(c, guid); });
}

std::unique_ptr<CKestrinPubExhibitFile> CKestrinDatabase::GetPubExhibitFile(uint32_t id)
{
    return TableRead(GetPubExhibitFileTable(),
                     [&](CPubExhibitFileTable& t, uint32_t c) -> std::unique_ptr<CKestrinPubExhibitFile> {
                         auto file = std::make_unique<CKestrinPubExhibitFile>();
                         return t.Load(c, id, file.get()) ? std::move(file) : nullptr;
                     });
}

bool CKestrinDatabase::LoadFilesOfExhibit(CPubExhibitFileList* list, uint32_t exhibitId)
{
    return TableRead(GetPubExhibitFileTable(),
                     [&](CPubExhibitFileTable& t, uint32_t c) { return t.LoadForExhibit(c, list, exhibitId); });
}

bool CKestrinDatabase::LoadPubExhibitFiles(CPubExhibitFileList* list)
{
    return TableRead(GetPubExhibitFileTable(), [&](CPubExhibitFileTable& t, uint32_t c) { return t.LoadAll(c, list); });
}

bool CKestrinDatabase::SavePubExhibitFile(CKestrinPubExhibitFile* file)
{
    return TableChange(GetPubExhibitFileTable(), [&](CPubExhibitFileTable& t, uint32_t c) {
        if (!file)
            return false;
        // As in SavePubExhibit, the GUID has to be there before the row is written.
        file->EnsureGUID();
        return t.Save(c, file);
    });
}

// Also a step of DeletePubExhibit, where it runs inside that method's transaction. A change here
// affects the deletion of whole exhibits too.
bool CKestrinDatabase::DeleteFilesOfExhibit(uint32_t exhibitId)
{
    return TableChange(GetPubExhibitFileTable(),
                       [&](CPubExhibitFileTable& t, uint32_t c) { return t.DeleteForExhibit(c, exhibitId); });
}

bool CKestrinDatabase::DeletePubExhibitFile(CKestrinPubExhibitFile* file)
{
    return TableChange(GetPubExhibitFileTable(), [&](CPubExhibitFileTable& t, uint32_t c) { return t.Delete(c, file); });
}

// Exhibit annotations ----------------------------------------------------------------------

bool CKestrinDatabase::LoadAnnotationsOfFileWithIssues(uint32_t fileId, CAnnotationSet* set)
{
    return TableRead(GetExhibitAnnotationTable(), [&](CExhibitAnnotationTable& t, uint32_t c) {
        // The file is named by its id and m_offline is not looked at, whereas
        // LoadExhibitAnnotations switches to the available annotations when offline.
        return t.LoadAnnotationsOfFileWithIssues(c, fileId, set);
    });
}

bool CKestrinDatabase::LoadExhibitAnnotations(CAnnotationSet* set, bool ofFile)
{
    return TableRead(GetExhibitAnnotationTable(), [&](CExhibitAnnotationTable& t, uint32_t c) {
        // Two switches give four loads: all annotations or those of one file, each in full or,
        // offline, just the available ones. No file id is passed, so with ofFile the set itself
        // has to say which file is meant.
        if (ofFile)
            return m_offline ? t.LoadAvailableAnnotationsOfFile(c, set) : t.LoadAnnotationsOfFile(c, set);
        return m_offline ? t.LoadAvailableAnnotations(c, set) : t.LoadAnnotations(c, set);
    });
}

bool CKestrinDatabase::DeleteExhibitAnnotation(CKestrinExhibitAnnotation* annotation)
{
    return TableChange(GetExhibitAnnotationTable(),
                       [&](CExhibitAnnotationTable& t, uint32_t c) { return t.DeleteAnnotation(c, annotation); });
}

bool CKestrinDatabase::SaveExhibitAnnotation(CKestrinExhibitAnnotation* annotation)
{
    return TableChange(GetExhibitAnnotationTable(),
                       [&](CExhibitAnnotationTable& t, uint32_t c) { return t.SaveAnnotation(c, annotation); });
}

bool CKestrinDatabase::RaiseExhibitAnnotationId(uint32_t value)
{
    return TableChange(GetExhibitAnnotationTable(),
                       [&](CExhibitAnnotationTable& t, uint32_t c) { return t.RaiseNextId(c, value, false); });
}

bool CKestrinDatabase::MoveExhibitAnnotationsToFile(uint32_t fromFileId, uint32_t toFileId)
{
    return TableChange(GetExhibitAnnotationTable(), [&](CExhibitAnnotationTable& t, uint32_t c) {
        // Both ids are uint32_t, so a swapped pair compiles and moves the annotations the other
        // way. The source file comes first and the target second.
        return t.MoveAnnotationsToFile(c, fromFileId, toFileId);
    });
}

// Bundles and offline exhibits -------------------------------------------------------------

std::unique_ptr<CKestrinBundle> CKestrinDatabase::GetBundleByGuid(const std::string& guid)
{
    return TableRead(GetBundleTable(), [&](CBundleTable& t, uint32_t c) -> std::unique_ptr<CKestrinBundle> {
        auto bundle = std::make_unique<CKestrinBundle>();
        return t.LoadByGuid(c, guid, bundle.get()) ? std::move(bundle) : nullptr;
    });
}

// The caller owns the bundle; null means that no bundle could be loaded for the id.
// GetBundleByGuid differs just in the key.
std::unique_ptr<CKestrinBundle> CKestrinDatabase::GetBundle(uint32_t id)
{
    return TableRead(GetBundleTable(), [&](CBundleTable& t, uint32_t c) -> std::unique_ptr<CKestrinBundle> {
        auto bundle = std::make_unique<CKestrinBundle>();
        return t.Load(c, id, bundle.get()) ? std::move(bundle) : nullptr;
    });
}

bool CKestrinDatabase::LoadBundles(CKestrinBundleList* list)
{
    return TableRead(GetBundleTable(), [&](CBundleTable& t, uint32_t c) { return t.LoadAll(c, list); });
}

bool CKestrinDatabase::SaveBundle(CKestrinBundle* bundle)
{
    return TableChange(GetBundleTable(), [&](CBundleTable& t, uint32_t c) { return t.Save(c, bundle); });
}

bool CKestrinDatabase::DeleteBundle(CKestrinBundle* bundle)
{
    return TableChange(GetBundleTable(), [&](CBundleTable& t, uint32_t c) { return t.Delete(c, bundle); });
}

bool CKestrinDatabase::SaveOfflineEx(CKestrinOfflinePubExhibit* entry)
{
    return TableChange(GetOfflineExTable(), [&](COfflineExTable& t, uint32_t c) { return t.Save(c, entry); });
}

bool CKestrinDatabase::DeactivateOfflineEx(CKestrinOfflinePubExhibit* entry)
{
    return TableChange(GetOfflineExTable(), [&](COfflineExTable& t, uint32_t c) { return t.Deactivate(c, entry); });
}

std::unique_ptr<CKestrinOfflinePubExhibit> CKestrinDatabase::FindOfflineEx(uint32_t exhibitId,
                                                                           const std::string& computer)
{
    return TableRead(GetOfflineExTable(), [&](COfflineExTable& t, uint32_t c) {
        // The table's result is passed straight through to the caller, who owns the entry. The
        // computer is given by the caller, unlike for offline transcripts, where GetComputerName()
        // is always used, so other computers can be asked about as well.
        return t.FindForComputer(c, exhibitId, computer);
    });
}

bool CKestrinDatabase::DeleteOfflineExOfExhibit(uint32_t exhibitId)
{
    return TableChange(GetOfflineExTable(),
                       [&](COfflineExTable& t, uint32_t c) { return t.DeleteByPubExhibit(c, exhibitId); });
}

// Takes the computer from the caller, as FindOfflineEx does. To ask the same as
// NoOfflineDocInactive does for transcripts, pass the name of this computer.
bool CKestrinDatabase::NoOfflineExInactive(const std::string& computer)
{
    return TableRead(GetOfflineExTable(), [&](COfflineExTable& t, uint32_t c) { return t.NoneInactive(c, computer); });
}

} // namespace KestrinConv
