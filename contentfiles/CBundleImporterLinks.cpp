// The links and summaries of the bundle importer: a transcript's links to exhibits put into the
// case as exhibit link entries at their printed pages, and its summaries read into records.
#include "contentfiles/CBundleImporter.h"

#include "contentfiles/ContentFileNames.h"
#include "exhibits/bundle/CBundleTranscript.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "kestrindb/entries/PubExhibitQuerySets.h"
#include "kestrindb/entries/TranscriptSummaryData.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptLocationTranslator.h"
#include "transcripts/xml/CTranscriptLink.h"
#include "transcripts/xml/CTranscriptLinkList.h"
#include "transcripts/xml/CTranscriptSummaries.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Tells CTranscriptQuerySet to search by GUID in FindCaseTranscript; the search by id passes 0 in
// the same place.
constexpr int kGuidField = 1;
// Written as the type of new link entries and used in the DELETE that removes old ones, so both
// must go on using the same value.
constexpr int kExhibitLink = 4;
constexpr int kEntryContent = 2;

// The mark type of a link's action name; 2 ("Referenced") for any other text.
int MarkType(const CString& action)
{
    static const char* const kNames[] = {"Marked", "Referenced", "Reserved", "Refused", "Withdrawn", "Other"};
    // The stored number is the position in the table plus one, "Marked" being 1 and "Other" 6, so
    // reordering the names would change what is written to the case. The comparison is exact:
    // "marked" falls through to 2.
    for (int i = 0; i < 6; ++i)
        if (action.str() == kNames[i])
            return i + 1;
    return 2;
}

// The number of whole path components that are the name.
int CountComponents(const std::string& path, const std::string& name)
{
    int count = 0;
    std::string rest = path;
    for (size_t at = ContentFileNames::FindFolderComponent(rest, name); at != std::string::npos;
         at = ContentFileNames::FindFolderComponent(rest, name)) {
        ++count;
        // Continues behind the component just found, starting at its following separator, so that
        // neighbours are both counted: "/Transcripts/Transcripts/x" gives 2.
        rest = rest.substr(at + 1 + name.size());
    }
    return count;
}

std::string ReplaceExtension(const std::string& path, const char* extension)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // A dot counts only behind the last separator. "/a.b/file" therefore gets the extension added,
    // while "/b/t.x" has its own replaced.
    const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has ? path.substr(0, dot) : path) + extension;
}

// A transcript file of the session manager, given back when done.
class CHeldTranscript {
public:
    // An empty path opens nothing and leaves Get() null, as does a file the session manager cannot
    // supply; callers have to test for it.
    explicit CHeldTranscript(const std::string& path)
        : m_file(path.empty() ? nullptr : ZelGetSessionMgr()->FindOrOpen(path.c_str(), nullptr))
    {
    }
    ~CHeldTranscript()
    {
        if (m_file)
            ZelGetSessionMgr()->Release(m_file);
    }
    // A copy would release the same file a second time, so copying is ruled out.
    CHeldTranscript(const CHeldTranscript&) = delete;
    CHeldTranscript& operator=(const CHeldTranscript&) = delete;
    CTXFile* Get() const { return m_file; }

private:
    CTXFile* m_file;
};

// The transcript as the case knows it; its id and GUID need not be those written in the bundle.
struct SCaseTranscript {
    uint32_t id = 0;
    std::string guid;
};

} // namespace

namespace {
// The case transcript an import of the bundle transcript works on: in update mode the one of
// the id, else the one of the GUID.
bool FindCaseTranscript(CKestrinDB* db, bool update, int32_t updateId, const std::string& guid, SCaseTranscript& out)
{
    // The output is filled in only when true is returned. An update goes by id because the caller
    // names the transcript to work on; the default of -1 means none was set, and nothing is found.
    if (update) {
        if (updateId < 0)
            return false;
        CTranscriptQuerySet set(ContentFaceOf(db), static_cast<unsigned long>(updateId),
                                CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll, 0);
        if (!set.Open(false) || !set.MoveFirst() || !set.GetCurrentItem())
            return false;
        out.id = set.m_nObjectId;
        out.guid = set.GetCurrentItem()->GetGuid().str();
        return true;
    }
    if (guid.empty())
        return false;
    // The key is lowered before the search, so the letter case used in the bundle does not matter.
    CString key(guid.c_str());
    key.MakeLower();
    CTranscriptQuerySet set(ContentFaceOf(db), key, CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll,
                            kGuidField, rkTextEquals);
    if (!set.Open(false) || !set.MoveFirst() || !set.GetCurrentItem())
        return false;
    out.id = set.m_nObjectId;
    out.guid = set.GetCurrentItem()->GetGuid().str();
    return true;
}

std::string BundleTranscriptGuid(const CBundleTranscript& transcript)
{
    // ImportTranscript stores the case's GUID in the object when it is given one; without it the
    // bundle's own GUID is used.
    const std::string imported = transcript.GetImportedGUID();
    return imported.empty() ? transcript.GetGUID() : imported;
}
} // namespace

// Finds the link list beside the transcript, replaces or keeps the links already in the case, and
// adds the new ones. A missing list or a transcript the case lacks counts as success, since false
// would make ImportBundle stop.
bool CBundleImporter::ImportTranscriptLinks(CBundleTranscript* transcript)
{
    CXLogPPDebug("bool CBundleImporter::ImportTranscriptLinks(CBundleTranscript*)");
    CKestrinDB* db = GetDatabase();
    if (!transcript || !db)
        return false;
    std::string type;
    std::string raw = transcript->GetLocatorPath(type);
    // With two such folders it would be unclear which one to replace by "Links". The locator is
    // tested as written, so a "Transcripts" folder above a relative locator's bundle does not
    // count.
    if (CountComponents(raw, "Transcripts") != 1)
        return false;
    const size_t at = ContentFileNames::FindFolderComponent(raw, "Transcripts");
    // For "/b/Transcripts/t.x" the index is 2, the part behind the name is "/t.x", and the list
    // path becomes "/b/Links/t.xml".
    raw = raw.substr(0, at + 1) + "Links" + raw.substr(at + 1 + std::string("Transcripts").size());
    const std::string listPath = ReplaceExtension(ResolveLocatorPath(raw, type), ".xml");
    std::error_code ec;
    if (listPath.empty() || !fs::is_regular_file(listPath, ec))
        return true;

    const bool update = InUpdateMode();
    const uint32_t flags = FirstItem().flags;
    SCaseTranscript caseTranscript;
    if (!FindCaseTranscript(db, update, m_nUpdateTranscriptId, BundleTranscriptGuid(*transcript), caseTranscript))
        return true;
    std::string file;
    // Positions are translated against the text in use after the import: the replacement file when
    // the update brings one, else the file the case has.
    if (update && (flags & eReplaceText)) {
        file = FirstItem().replacementPath;
        CXLogPPDebugF("Replacing Existing Text on Update. Transcript path: %s", file.c_str());
    } else {
        file = db->GetTranscriptPath(caseTranscript.guid, false);
        CXLogPPDebugF(update ? "NOT Replacing Existing Text on Update. Transcript path: %s"
                             : "NOT Updating, just Importing. Transcript path: %s",
                      file.c_str());
    }
    CTranscriptLinkList list(listPath.c_str());
    // The list belongs to the bundle, so it is asked for by the bundle's GUID and not by the one
    // the case may have given.
    std::unique_ptr<CTranscriptLinks> links(list.GetTranscriptLinks(transcript->GetGUID().c_str()));
    if (!links)
        return true;
    CHeldTranscript held(file);
    if (!held.Get())
        return true;
    CTranscriptLocationTranslator translator(caseTranscript.id, held.Get());
    // The links of a transcript go in as one transaction; their events are queued once it is
    // committed.
    CTransaction transaction(db);
    std::vector<CKestrinDataUtilityEvent> queued;

    // What is known of one exhibit while the links are read. Entries holds the links in the case
    // as well as those added here, so a repeat in the list is caught too.
    struct SExhibit {
        uint32_t documentId = 0;
        CString name;
        std::string guid;
        std::set<std::tuple<int32_t, int32_t, int32_t>> entries; // (top, bottom, mark type)
    };
    // Also ensures that old links are removed once per exhibit. Doing it again at the second link
    // would delete the first one, just added.
    std::map<std::string, SExhibit> exhibits; // by the GUID of the link
    std::set<std::string> missing;
    for (int i = 0; i < links->GetLinkCount(); ++i) {
        std::shared_ptr<CTranscriptLink> link = links->GetLinkPtr(i);
        if (!link)
            continue;
        // The text form of a GUID has 36 characters; what follows is cut off. Lowering it lets
        // links that differ only in letter case share one map entry.
        std::string guid = link->GetExhibitID().str().substr(0, 36);
        for (char& c : guid)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (missing.count(guid))
            continue;
        auto found = exhibits.find(guid);
        if (found == exhibits.end()) {
            CPubExhibitLookupByGUIDQuerySet set(ContentFaceOf(db), CString(guid.c_str()));
            if (guid.empty() || !set.Open(false) || !set.MoveFirst()) {
                // Remembered so that further links to the same exhibit cost no new query.
                missing.insert(guid);
                continue; // an exhibit the case does not have
            }
            SExhibit exhibit;
            exhibit.documentId = set.m_nId;
            exhibit.name = set.m_strName;
            exhibit.guid = set.m_strGUID.str();
            set.Close();
            // The first link of an exhibit in this transcript: its links in the case are
            // replaced, unless they are kept or this is no update.
            CPubExhibitLinkEntryByTranscriptQuerySet stored(ContentFaceOf(db), exhibit.documentId, caseTranscript.id);
            std::vector<uint32_t> ids;
            if (stored.Open(false) && stored.MoveFirst()) {
                do {
                    // Ids are collected before the DELETE, as the events for the removed entries
                    // need them and the rows are gone afterwards.
                    ids.push_back(stored.m_nObjectId);
                    exhibit.entries.emplace(stored.m_nTopPos, stored.m_nBottomPos, stored.m_nAction);
                } while (stored.MoveNext());
            }
            stored.Close();
            if (update && (flags & eUpdateExhibits) && !(flags & eKeepLinks)) {
                std::string error;
                // Limited to one entry type, one exhibit and one transcript, so the exhibit's
                // links in other transcripts stay.
                const bool deleted = db->ExecuteNoRecords(
                    "DELETE FROM Structure WHERE Type = ? AND DocumentId = ? AND TranscriptId = ?",
                    {_variant_t(static_cast<int32_t>(kExhibitLink)),
                     _variant_t(static_cast<int32_t>(exhibit.documentId)),
                     _variant_t(static_cast<int32_t>(caseTranscript.id))},
                    &error);
                if (deleted) {
                    for (uint32_t id : ids) {
                        CKestrinDataUtilityEvent removed(kEventClass, 9, kEntryContent, static_cast<int32_t>(id), "");
                        removed.m_nObjectId = exhibit.documentId;
                        removed.m_nNumber = static_cast<int32_t>(caseTranscript.id);
                        queued.push_back(removed);
                    }
                    // Emptied only after a successful DELETE. If it fails, the old keys stay, and
                    // links still in the case are not added twice.
                    exhibit.entries.clear();
                } else {
                    CXLogPPErrorF("The exhibit links of document %u were not removed: %s", exhibit.documentId,
                                  error.c_str());
                }
            }
            found = exhibits.emplace(guid, std::move(exhibit)).first;
        }
        SExhibit& exhibit = found->second;
        const CTranscriptRange range(link->GetStartPoint(), link->GetEndPoint());
        const int markType = MarkType(link->GetAction());
        // The mark type is part of the key: the same range as "Marked" and as "Referenced" gives
        // two entries, while the same range and type twice gives one.
        const auto key = std::make_tuple(static_cast<int32_t>(range.GetStart().GetPacked()),
                                         static_cast<int32_t>(range.GetEnd().GetPacked()), markType);
        if (exhibit.entries.count(key))
            continue; // the case has this link already
        CTranscriptPoint display;
        if (!translator.Translate(caseTranscript.id, range.GetStart(), display))
            continue; // a place the transcript does not have
        CBasicEntryByIdQuerySet entries(ContentFaceOf(db), 0);
        if (!entries.OpenForInsert())
            continue;
        CEntryData entry;
        entry.m_nType = kExhibitLink;
        entry.m_nParentId = 0;
        entry.m_strTitle = exhibit.name;
        entry.m_nDocumentId = static_cast<int32_t>(exhibit.documentId);
        entry.m_nTranscriptId = static_cast<int32_t>(caseTranscript.id);
        // Top and bottom are taken from the key, so that the next import reads back the values it
        // compares with. The translated point goes only into the display position.
        entry.m_nTopPos = std::get<0>(key);
        entry.m_nBottomPos = std::get<1>(key);
        entry.m_nAction = markType;
        entry.m_nDisplayPosition = static_cast<int32_t>(display.GetPacked());
        entries.SetEntryData(entry);
        if (!entries.AddNew())
            continue;
        // Entered after the row is written; a link whose insert failed does not block a later
        // equal one.
        exhibit.entries.insert(key);
        CKestrinDataUtilityEvent added(kEventClass, kItemAdded, kEntryContent,
                                       static_cast<int32_t>(entries.m_nObjectId), "");
        added.m_nObjectId = exhibit.documentId;
        added.m_nNumber = static_cast<int32_t>(caseTranscript.id);
        // Tells whether the exhibit itself is among those this import added. The GUID as stored in
        // the case is looked up, not the lowered one from the link.
        added.m_bFlag1 = GetAddedExhibitGuids().count(exhibit.guid) > 0;
        queued.push_back(added);
    }
    // On failure the queued events are dropped with the function's locals, so no one hears of
    // links that were not written.
    if (!transaction.Commit()) {
        CXLogPPErrorF("The links of transcript %u were not written.", caseTranscript.id);
        return false;
    }
    for (const CKestrinDataUtilityEvent& event : queued)
        QueueEvent(event);
    return true;
}

// Fills the caller's vector and writes nothing to the case. A missing or unreadable summaries file
// is no error and leaves the vector empty.
bool CBundleImporter::ImportSummaries(CBundleTranscript* transcript)
{
    CXLogPPDebug("bool CBundleImporter::ImportSummaries(CBundleTranscript*)");
    if (!m_pSummaries)
        return false;
    // Cleared before the other checks, so an early return cannot leave the previous transcript's
    // records for ImportBundle to gather a second time.
    m_pSummaries->clear();
    CKestrinDB* db = GetDatabase();
    if (!transcript || !db)
        return false;
    const std::string path = TranscriptPath(*transcript);
    const size_t at = ContentFileNames::FindFolderComponent(path, "Transcripts");
    if (at == std::string::npos)
        return false;
    // Only a GUID names the summaries file.
    const std::string guid = transcript->GetGUID();
    if (!ContentFileNames::IsGuidText(guid))
        return true;
    // For "/b/Transcripts/t.x" this is a file in "/b/Summaries/", named by the bundle's GUID and
    // not by the case's.
    const std::string summariesPath = path.substr(0, at + 1) + "Summaries/" + guid + ".xml";
    std::error_code ec;
    if (!fs::is_regular_file(summariesPath, ec))
        return true;
    const bool update = InUpdateMode();
    SCaseTranscript caseTranscript;
    if (!FindCaseTranscript(db, update, m_nUpdateTranscriptId, BundleTranscriptGuid(*transcript), caseTranscript))
        return true;
    CHeldTranscript held(db->GetTranscriptPath(caseTranscript.guid, false));
    // Outside an update the file is needed for the display locations, so without it no summaries
    // are read. An update does not compute them and goes on.
    if (!held.Get() && !update)
        return true;
    // No translator over a file that did not open.
    std::unique_ptr<CTranscriptLocationTranslator> translator;
    if (held.Get())
        translator = std::make_unique<CTranscriptLocationTranslator>(caseTranscript.id, held.Get());

    CTranscriptSummaries summaries;
    if (!summaries.Load(summariesPath.c_str()))
        return true;
    for (int i = 0; i < summaries.GetSummaryCount(); ++i) {
        std::shared_ptr<CTranscriptSummary> summary = summaries.GetSummary(i);
        if (!summary)
            continue;
        CTranscriptSummaryData record;
        const std::string id = summary->GetID().str();
        // "ID" and a number; a text of three characters or fewer is number 0.
        record.m_nSummaryId = id.size() > 3 ? static_cast<uint32_t>(std::strtoul(id.c_str() + 3, nullptr, 10)) : 0;
        record.m_strSubject = summary->GetSubject();
        record.m_strSummaryText = summary->GetSummaryText();
        const CTranscriptPoint start = summary->GetStartLocation(), end = summary->GetEndLocation();
        record.m_nStartLocation = start.GetPacked();
        record.m_nEndLocation = end.GetPacked();
        record.m_nTranscriptId = caseTranscript.id;
        // Start and end are translated separately; if one has no place in the transcript, its
        // display location keeps its initial value and the record is still added.
        if (!update && translator) {
            CTranscriptPoint shown;
            if (translator->Translate(caseTranscript.id, start, shown))
                record.m_nDisplayLocationStart = shown.GetPacked();
            if (translator->Translate(caseTranscript.id, end, shown))
                record.m_nDisplayLocationEnd = shown.GetPacked();
        }
        m_pSummaries->push_back(record);
    }
    return true;
}
