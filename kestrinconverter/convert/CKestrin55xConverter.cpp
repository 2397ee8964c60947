// The driver of the 5.5x conversion, its id counters, and the stages of the tables the 5.0x
// layout lacks: bundles, published exhibits, their files and offline copies, and user lists.
#include "kestrinconverter/convert/CKestrin55xConverter.h"
#include "kestrinconverter/model/CResultItem.h"

#include "fileutil/files/XFileName.h"
#include "kestrinconverter/model/CTiffPageInfo.h"
#include "kestrinconverter/tables/CBundleTable.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tables/CPubExhibitFileTable.h"
#include "kestrinconverter/tables/CPubExhibitTable.h"
#include "kestrinconverter/tables/CSearchGroupMemberTable.h"
#include "kestrinconverter/tables/CTOCEntryTable.h"
#include "kestrinconverter/tables/CUserListTable.h"
#include "platform/win/CaseBlindPath.h"
#include "platform/win/XOSPath.h"

#include <algorithm>
#include <strings.h>

namespace KestrinConv {

CKestrin55xConverter::CKestrin55xConverter(IConversionStepSink* window)
    : CKestrinConverterBase(window, "5.5x", CKestrinDatabase::kVersion55)
{
}

CKestrin55xConverter::~CKestrin55xConverter() = default;

// Runs 21 stages: the 19 table stages, one that copies nothing and the id counters. The result is
// true only if RunStages reports success.
bool CKestrin55xConverter::Run(const std::string& target, const std::string& source)
{
    // Counters and both id lists start afresh. Ids left from an earlier run would be joined to the
    // new case's default groups by the member stage.
    m_counters = {};
    m_transcriptIds.clear();
    m_pubExhibitIds.clear();
    using Self = CKestrin55xConverter;
    std::vector<Stage> stages;
    // The order counts: ConvertPubExhibits and ConvertTranscripts collect the ids that
    // ConvertSearchGroupMembers turns into members, so both come before it. The lambda takes the
    // stage pointer by value, because the loop variable is gone by the time RunStages calls it.
    for (bool (Self::*stage)() :
         {&Self::ConvertUsers, &Self::ConvertBundles, &Self::ConvertSearchGroups, &Self::ConvertIssues,
          &Self::ConvertFolders, &Self::ConvertPubExhibits, &Self::ConvertPubExhibitFiles,
          &Self::ConvertOfflinePubExhibits, &Self::ConvertTranscripts, &Self::ConvertSearchGroupMembers,
          &Self::ConvertOfflineDocs, &Self::ConvertAnnotations, &Self::ConvertSearchGroupSettings,
          &Self::ConvertReports, &Self::ConvertIssueLists, &Self::ConvertResults, &Self::ConvertTOCEntries,
          &Self::ConvertIssueSettings, &Self::ConvertUserLists})
        stages.push_back([this, stage] { return (this->*stage)(); });
    stages.push_back(ConvertNothing);
    // Has to stay behind the table stages, since it stores the highest ids they have counted; a
    // stage moved after it would leave its counter out of the stored row.
    stages.push_back([this] { return WriteNextIds(); });
    return RunStages(target, source, stages);
}

bool CKestrin55xConverter::ConvertUsers() { return CopyUsers(m_counters.users, nullptr); }

bool CKestrin55xConverter::ConvertBundles()
{
    // One row object serves the whole table, so each field is assigned anew for every old row. A
    // field left out of the list below would carry the previous bundle's value into the next.
    KestrinConv::CBundleRow row;
    return CopyStage<Legacy::CBundleRow>("BundleCX", m_target->GetBundleTable(), [&](const auto& old, auto& target) {
        // An old row with id 0 is passed over without a warning and does not touch the counter.
        // The other table stages in this class that read their rows here do the same.
        if (old.BundleID == 0)
            return;
        row.CaseItemID = TargetCase();
        row.BundleID = old.BundleID;
        row.GUID = old.GUID;
        // Each of the three dates travels with its own validity flag; the pair has to stay
        // together for the date to be read rightly.
        row.DateCreated = old.DateCreated;
        row.DateCreatedValid = old.DateCreatedValid;
        row.DateImported = old.DateImported;
        row.DateImportedValid = old.DateImportedValid;
        row.DateUpdated = old.DateUpdated;
        row.DateUpdatedValid = old.DateUpdatedValid;
        row.CaseTitle = old.CaseTitle;
        row.CaseNumber = old.CaseNumber;
        row.CaseType = old.CaseType;
        row.Client = old.Client;
        row.Reference = old.Reference;
        row.Version = old.Version;
        row.CompanyName = old.CompanyName;
        row.Phone = old.Phone;
        row.Fax = old.Fax;
        row.Email = old.Email;
        row.SchedulingPage = old.SchedulingPage;
        // The counter follows stored rows only, so a bundle that is refused does not raise the
        // next free id.
        if (target.Insert(row))
            Raise(m_counters.bundles, row.BundleID);
    });
}

// The 7.0 groups 1 to 5 stay as the new database made them.
bool CKestrin55xConverter::ConvertSearchGroups() { return CopySearchGroups(m_counters.groups, kLastDefaultGroup); }

bool CKestrin55xConverter::ConvertIssues() { return CopyIssues(m_counters.issues); }

bool CKestrin55xConverter::ConvertFolders() { return CopyFolders(m_counters.folders); }

bool CKestrin55xConverter::ConvertPubExhibits()
{
    KestrinConv::CPubExhibitRow row;
    return CopyStage<Legacy::CPubExhibitRow>(
        "PubExhibitCX", m_target->GetPubExhibitTable(), [&](const auto& old, auto& target) {
        if (old.PubExhibitItemID == 0)
            return;
        row.CaseItemID = TargetCase();
        row.PubExhibitItemID = old.PubExhibitItemID;
        row.ExhibitNum = old.ExhibitNum;
        row.FullTitle = old.FullTitle;
        row.PubExhibitName = old.PubExhibitName;
        row.Type = old.Type;
        row.Author = old.Author;
        row.Recipient = old.Recipient;
        row.BeginBatesStr = old.BeginBatesStr;
        row.EndBatesStr = old.EndBatesStr;
        row.DateValid = old.DateValid;
        row.Date = old.Date;
        row.Prefix = old.Prefix;
        row.GUID = old.GUID;
        row.BundleID = old.BundleID;
        // Nothing is taken from the old row for this field: every converted exhibit starts with 0.
        row.Flags = 0;
        // A refused exhibit leaves before its id is remembered. The member stage gives each
        // remembered id two group members, which would otherwise point at an exhibit that is not
        // in the new database.
        if (!target.Append(row))
            return;
        m_pubExhibitIds.push_back(row.PubExhibitItemID);
        Raise(m_counters.pubExhibits, row.PubExhibitItemID);
    });
}

// Derives the old project's exhibit folder from its link file: the extension becomes ".dir" and
// "Exhibits" is added below. For a link file named alpha in some folder that is alpha.dir beside
// it, and Exhibits inside.
std::string CKestrin55xConverter::ExhibitFolder(const std::string& sourceLink)
{
    XFileName folder;
    folder.SetFullName(sourceLink);
    folder.SetExtension(".dir");
    folder.AppendPath("Exhibits");
    return folder.GetFullName();
}

// Adds the drive test to the namespace function of the same name. The call has to stay qualified:
// the bare name would find this member and recurse without end.
bool CKestrin55xConverter::IsPlainFileName(const std::string& name)
{
    // A drive ("C:one") names another folder too.
    return KestrinConv::IsPlainFileName(name) && name.find(':') == std::string::npos;
}

// Answers 0 when the name is refused, the path cannot be translated or no file is found, and the
// caller then keeps its default of one image. The GUID is tested alone and again with the
// extension, because the extension comes from a path in the database as well.
int32_t CKestrin55xConverter::TiffPages(const std::string& folder, const std::string& guid, const std::string& extension)
{
    // The GUID is database text: only a plain name of the exhibit folder is opened.
    if (!IsPlainFileName(guid) || !IsPlainFileName(guid + extension))
        return 0;
    // The folder keeps the separator its path was written with.
    const char separator = folder.find('/') != std::string::npos ? '/' : '\\';
    std::string os, found;
    // The path is first put into the platform's form and then looked up without regard to letter
    // case, as the names were written for a file system that ignores it. The tests run left to
    // right, so an empty translation is never searched for.
    if (!XOSPath(folder + separator + guid + extension, os) || os.empty() || !FindPathCaseBlind(os, found))
        return 0;
    return CTiffPageInfo(found, false).PageCount;
}

// Reads the old table twice, PDF rows first and image rows second, and writes both into one target
// within one stage. The page count is looked up for image rows whose original path ends in a TIFF
// extension.
bool CKestrin55xConverter::ConvertPubExhibitFiles()
{
    return InStage("PubExhibitFileCX", [&] {
        CTarget<KestrinConv::CPubExhibitFileRow> target(*this, m_target->GetPubExhibitFileTable());
        if (!target.Open())
            return false;
        const std::string folder = ExhibitFolder(SourcePath());
        // The PDF files of every published exhibit come first, after them the images.
        for (const bool pdfPass : {true, false}) {
            // Each pass has its own reader and so starts again at the first row.
            Legacy::CLegacyTableReader<Legacy::CPubExhibitFileRow> reader;
            if (!OpenSource(reader))
                return false;
            KestrinConv::CPubExhibitFileRow row;
            while (reader.MoveNext() == S_OK) {
                const Legacy::CPubExhibitFileRow& old = reader.GetRow();
                // Comparing bPdf with 0 first makes 1 and any other nonzero value count as PDF
                // alike. A row with a nonzero id therefore matches exactly one of the two passes:
                // none is stored twice and none is left out.
                if (old.dwPubExhibitFileID == 0 || (old.bPdf != 0) != pdfPass)
                    continue;
                row.CaseItemID = TargetCase();
                row.dwPubExhibitFileID = old.dwPubExhibitFileID;
                row.dwPubExhibitID = old.dwPubExhibitID;
                row.szOrigPath = old.szOrigPath;
                row.szTitle = old.szTitle;
                row.szGUID = old.szGUID;
                row.dwType = old.dwType;
                row.bVisible = old.bVisible;
                row.bPdf = old.bPdf;
                // PDF files all get the same order number, whatever the old row says; images keep
                // their old one.
                row.dwOrderNum = pdfPass ? kPdfOrder : old.dwOrderNum;
                // Has to be reset for each row because the row object is reused: without it a
                // 12-page TIFF would pass its count on to the JPEG after it.
                row.dwNumImages = 1;
                if (!pdfPass) {
                    // Only a TIFF file is opened, to count its pages.
                    const std::string extension = XFileName(old.szOrigPath).GetExtension();
                    // Letter case does not matter here: ".TIF" and ".Tiff" match too. The
                    // extension includes its dot.
                    if (strcasecmp(extension.c_str(), ".tif") == 0 || strcasecmp(extension.c_str(), ".tiff") == 0) {
                        // TiffPages makes the same test but answers a plain 0 for every failure.
                        // Repeating it here lets the log tell a refused name from a missing file.
                        // The row is stored either way.
                        if (!IsPlainFileName(old.szGUID) || !IsPlainFileName(old.szGUID + extension))
                            Warn("opened no file for row " + std::to_string(old.dwPubExhibitFileID) + " of " +
                                 target.Name() + ": its GUID is no plain file name");
                        const int32_t pages = TiffPages(folder, old.szGUID, extension);
                        // A count of 0 or less leaves the default of 1. Cast without this test, -1
                        // would be stored as 4294967295 images.
                        if (pages > 0)
                            row.dwNumImages = static_cast<uint32_t>(pages);
                    }
                }
                if (target.Append(row))
                    Raise(m_counters.pubExhibitFiles, row.dwPubExhibitFileID);
            }
        }
        return true;
    });
}

bool CKestrin55xConverter::ConvertOfflinePubExhibits()
{
    COfflineExAccessor row;
    return CopyStage<Legacy::COfflineExRow>(
        "OfflineExCX", m_target->GetOfflineExTable(), [&](const auto& old, auto& target) {
        if (old.OfflinePubExhibitItemID == 0)
            return;
        row.CaseItemID = TargetCase();
        row.OfflinePubExhibitItemID = old.OfflinePubExhibitItemID;
        // Copied unchanged, which fits because ConvertPubExhibits stores the exhibits under their
        // old ids.
        row.PubExhibitID = old.PubExhibitID;
        row.IsInactive = old.IsInactive;
        row.ComputerName = old.ComputerName;
        if (target.Insert(row))
            Raise(m_counters.offlinePubExhibits, row.OfflinePubExhibitItemID);
    });
}

bool CKestrin55xConverter::ConvertTranscripts()
{
    // The collected ids are what the member stage later joins to the transcript group, so this
    // stage must have run by then.
    return CopyTranscripts<Legacy::CTranscriptRow55>(m_counters.transcripts, &m_transcriptIds);
}

// Copies the members of the user's own groups under their old ids, then builds the members of the
// default groups from the transcripts and published exhibits collected by earlier stages. Old
// default-group rows are dropped, so an item that was not collected gets no default membership.
bool CKestrin55xConverter::ConvertSearchGroupMembers()
{
    return InStage("SearchGroupMemberCX", [&] {
        CTarget<CSearchGroupMemberAccessor> target(*this, m_target->GetSearchGroupMemberTable());
        Legacy::CLegacyTableReader<Legacy::CSearchGroupMemberRow> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        // Every row carries the new database's case, the generated members too.
        CSearchGroupMemberAccessor row;
        row.dwProjID = TargetCase();
        row.dwRefType = kRefTypeTranscript;
        // A reference, so the ids drawn further down advance the very counter that WriteNextIds
        // stores.
        uint32_t& counter = m_counters.members;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CSearchGroupMemberRow& old = reader.GetRow();
            if (old.SearchGroupMemberID == 0)
                continue;
            // The default groups' members are rebuilt below from what was converted.
            if (old.SearchGroupItemID >= 1 && old.SearchGroupItemID <= kLastDefaultGroup) {
                // The id of a dropped member still counts as used. With 30 stored and 50 dropped,
                // the generated members start at 51.
                Raise(counter, old.SearchGroupMemberID);
                continue;
            }
            row.dwID = old.SearchGroupMemberID;
            row.dwDocID = old.TranscriptItemID;
            row.dwGroupID = old.SearchGroupItemID;
            if (target.Append(row))
                Raise(counter, row.dwID);
        }
        // A member that cannot be stored is skipped (and logged); its id stays used.
        const auto join = [&](const std::vector<uint32_t>& items, uint32_t group, uint32_t refType) {
            row.dwRefType = refType;
            for (uint32_t item : items) {
                row.dwDocID = item;
                row.dwID = counter + 1;
                row.dwGroupID = group;
                target.Append(row);
                row.dwID = counter + 2;
                row.dwGroupID = kAllDiscoveryGroup;
                target.Append(row);
                // Moves on by two whatever the two calls answered, so a refused member leaves a
                // gap and the numbering of later items does not depend on it.
                counter += 2;
            }
        };
        // Both calls come after the loop, when the counter already takes in the old members,
        // stored or dropped; drawn earlier, a new id could meet an old one.
        join(m_transcriptIds, kTranscriptGroup, kRefTypeTranscript);
        join(m_pubExhibitIds, kPubExhibitGroup, kRefTypePubExhibit);
        return true;
    });
}

bool CKestrin55xConverter::ConvertOfflineDocs() { return CopyOfflineDocs(m_counters.offlineDocs); }

bool CKestrin55xConverter::ConvertAnnotations() { return CopyAnnotations(m_counters.annotations); }

// The settings of the default groups 1 to 5 take the old values.
bool CKestrin55xConverter::ConvertSearchGroupSettings()
{
    return CopySearchGroupSettings(m_counters.groupSettings, kLastDefaultGroup);
}

// The 5.5x user lists come from their own table: the reports' texts are not taken.
bool CKestrin55xConverter::ConvertReports() { return CopyReports(m_counters.reports, nullptr); }

bool CKestrin55xConverter::ConvertIssueLists() { return CopyIssueLists(m_counters.issueLists); }

bool CKestrin55xConverter::ConvertResults() { return CopyResults(m_counters.results); }

bool CKestrin55xConverter::ConvertTOCEntries()
{
    return InStage("TranscriptTOCEntryCX", [&] {
        CTarget<CTOCEntryRow> target(*this, m_target->GetTOCEntryTable());
        Legacy::CLegacyTableReader<Legacy::CTOCEntryRow55> reader;
        if (!target.Open() || !OpenSource(reader))
            return false;
        // First pass: which entry lies in which transcript. The 7.0 ids are 20 above the old
        // ones, and so are the parents that name old entries.
        CEntryParents parents;
        while (reader.MoveNext() == S_OK) {
            const Legacy::CTOCEntryRow55& old = reader.GetRow();
            if (old.TOCEntryItemID != 0)
                parents.Add(old.TOCEntryItemID, old.TranscriptItemID);
        }
        // An entry whose parent is not stored yet is stored all the same: nothing refuses it.
        CTOCEntryRow row;
        // MoveFirst already stands on a row, so the body runs before the next MoveNext. On any
        // result other than S_OK, as for a table with no rows, the loop does not start.
        for (int32_t result = reader.MoveFirst(); result == S_OK; result = reader.MoveNext()) {
            const Legacy::CTOCEntryRow55& old = reader.GetRow();
            if (old.TOCEntryItemID == 0)
                continue;
            row.dwProjID = TargetCase();
            // Old entry 5 becomes 25. NewParent has to apply the same shift, or children would
            // hang from the wrong entries.
            row.dwID = old.TOCEntryItemID + kEntryIdShift;
            // Type and points are taken as they are, whereas the 5.0x stage renumbers one type and
            // builds its points from page and line.
            row.dwEntryType = old.EntryTypeID;
            row.dwParentsID = parents.NewParent(old.ParentItemID, old.TranscriptItemID);
            row.dwTopRaw = old.TopPoint;
            row.dwBottomRaw = old.BottomPoint;
            row.dwTranscriptID = old.TranscriptItemID;
            row.dwPubExhibitId = old.PubExhibitID;
            row.nAction = old.ActionID;
            row.szEntry = old.EntryTitle;
            row.szMetaData = old.MetaData;
            // The counter is raised with the shifted id, so it covers the ids as stored, not the
            // old ones.
            if (target.Insert(row))
                Raise(m_counters.entries, row.dwID);
        }
        return true;
    });
}

bool CKestrin55xConverter::ConvertIssueSettings() { return CopyIssueSettings(m_counters.issueSettings); }

// Copies the lists row by row under their old ids. The user-list counter comes from this stage
// alone, so it has to precede the id counters.
bool CKestrin55xConverter::ConvertUserLists()
{
    KestrinConv::CUserListRow row;
    return CopyStage<Legacy::CUserListRow>(
        "UserListCX", m_target->GetUserListTable(), [&](const auto& old, auto& target) {
        if (old.UserListItemID == 0)
            return;
        row.CaseItemID = TargetCase();
        row.UserListItemID = old.UserListItemID;
        row.ItemType = old.ItemType;
        row.ItemID = old.ItemID;
        row.UserID = old.UserID;
        row.Flags = old.Flags;
        if (target.Insert(row))
            Raise(m_counters.userLists, row.UserListItemID);
    });
}

bool CKestrin55xConverter::WriteNextIds()
{
    return WriteCounters([&](CNextIdsRow& row) {
        FillSharedCounters(m_counters, row);
        // These tables exist in the 5.5x layout, so the values are the ones counted by the stages,
        // not the fixed 20 of the 5.0x conversion.
        row.dwPubExhibit = m_counters.pubExhibits;
        row.dwPubExhibitFile = m_counters.pubExhibitFiles;
        row.dwBundle = m_counters.bundles;
        row.dwOfflinePubExhibit = m_counters.offlinePubExhibits;
        row.dwUserList = m_counters.userLists;
    });
}

// Answers 0 for success and 1 for failure, the reverse of Run's bool. Missing paths count as
// failure, and the unnamed second argument is ignored.
uint32_t Run55xConversion(const ConversionPaths* paths, uint32_t, IConversionStepSink* window)
{
    if (!paths)
        return 1;
    // Entry 0 is the source and entry 1 the target, but Run takes them the other way round;
    // swapping them would treat the old project as the place to write.
    const std::string source = (*paths)[0];
    const std::string target = (*paths)[1];
    CKestrin55xConverter converter(window);
    return converter.Run(target, source) ? 0 : 1;
}

} // namespace KestrinConv
