// The last table steps of a Kestrin project: transcript structure, annotations of transcripts
// and documents, and search groups with their members.
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "legacyimport/projects/CKestrinProjectConversion.h"
#include "legacyimport/projects/KestrinProjectReads.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace kestrinreads;

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the path lies inside the folder, both taken as written after "." and ".." are resolved.
bool IsInside(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

// The tables both layouts share; the annotation columns but the id, transcript and location
// ones are also layout B's.
using Entry = kestrin70::TranscriptTOCEntryCX;
using Anno = kestrin70::AnnotationCX;
using IssueLink = kestrin70::IssuesListCX;
using DocFile = kestrin70::PubExhibitFileCX;
using ProperIssue = kestrin70::ProperIssueListCX;
using DocAnno = kestrin70::ExhibitAnnotationCX;
using Group = kestrin70::SearchGroupCX;
using Member = kestrin70::SearchGroupMemberCX;

} // namespace

bool CKestrinProjectConversion::GetEntryDisplayLocation(CSimpleQuerySet& query, CEntryData& entry)
{
    if (!m_bLayoutA) {
        uint32_t display = 0;
        if (!KREAD_NUMBER(query, "DisplayLocation", display))
            return false;
        entry.m_nDisplayPosition = static_cast<int32_t>(display);
        return true;
    }
    uint32_t page = 0;
    if (!GetTranscriptDisplayPage(static_cast<uint32_t>(entry.m_nTranscriptId),
                                  CTranscriptPoint(static_cast<uint32_t>(entry.m_nTopPos)), page))
        return false;
    entry.m_nDisplayPosition = static_cast<int32_t>(page);
    return true;
}

bool CKestrinProjectConversion::ImportStructureTable()
{
    CSimpleQuerySet query(m_pProjectDB.get());
    if (!OpenQuery(query, Statement("select * from ", Entry::Name, " where ", Entry::TOCEntryItemID, " <> 0 order by ",
                                    Entry::TOCEntryItemID))) {
        CXLogPPErrorF("Failed to open Kestrin structure table. %s", m_strLastDBError.c_str());
        return false;
    }
    if (query.IsEOF()) {
        CXLogPPInfo("Kestrin project contains no transcript structure entries.");
        return true;
    }
    for (; !query.IsEOF(); query.MoveNext()) {
        CEntryData entry;
        uint32_t id = 0, type = 0, parent = 0, top = 0, bottom = 0, transcript = 0, document = 0, action = 0;
        if (!KREAD_NUMBER(query, Entry::TOCEntryItemID, id) || !KREAD_NUMBER(query, Entry::EntryTypeID, type) ||
            !KREAD_NUMBER(query, Entry::ParentItemID, parent) || !KREAD_NUMBER(query, Entry::TopPoint, top) ||
            !KREAD_NUMBER(query, Entry::BottomPoint, bottom) ||
            !KREAD_NUMBER(query, Entry::TranscriptItemID, transcript))
            return false;
        entry.m_nEntryId = id;
        entry.m_nType = static_cast<int32_t>(type);
        entry.m_nParentId = static_cast<int32_t>(parent);
        entry.m_nTopPos = static_cast<int32_t>(top);
        entry.m_nBottomPos = static_cast<int32_t>(bottom);
        const auto caseTranscript = m_transcriptMap.find(transcript);
        if (caseTranscript == m_transcriptMap.end())
            continue;
        entry.m_nTranscriptId = static_cast<int32_t>(caseTranscript->second);
        if (!KREAD_NUMBER(query, Entry::PubExhibitID, document))
            return false;
        if (document != 0) {
            const auto caseDocument = m_documentMap.find(document);
            if (caseDocument == m_documentMap.end())
                continue;
            entry.m_nDocumentId = static_cast<int32_t>(caseDocument->second);
        }
        std::string title, metaData;
        if (!KREAD_NUMBER(query, Entry::ActionID, action) || !KREAD_TEXT(query, Entry::EntryTitle, title) ||
            !KREAD_TEXT(query, Entry::MetaData, metaData))
            return false;
        entry.m_nAction = static_cast<int32_t>(action);
        entry.m_strTitle = title.c_str();
        entry.m_strMetaData = metaData.c_str();
        if (!GetEntryDisplayLocation(query, entry))
            return false;
        if (!AddStructureRecord(entry, true))
            return false;
    }
    return true;
}

// The columns of the annotation rows, found once for all rows.
struct CKestrinProjectConversion::SAnnotationColumns {
    SAnnotationColumns(CSimpleQuerySet& query, const SLayout& layout)
        : id(query, layout.annotationIdColumn), comments(query, Anno::Comments),
          transcript(query, layout.annotationTranscriptColumn), document(query, "PubExhibitID"),
          first(query, layout.firstLocationColumn), second(query, layout.secondLocationColumn),
          raw3(query, "RawLocation3"), raw4(query, "RawLocation4"), display(query, "DisplayLocation"),
          attachment(query, Anno::Attachment), user(query, Anno::UserID)
    {
    }
    CColumn id, comments, transcript, document, first, second, raw3, raw4, display, attachment, user;
};

bool CKestrinProjectConversion::GetAnnotationLocation(const SAnnotationColumns& columns, CAnnotationData& annotation)
{
    uint32_t start = 0, end = 0;
    if (!KREAD_COLUMN_NUMBER(columns.first, start))
        return false;
    annotation.m_nRawLocation1 = start;
    if (!KREAD_COLUMN_NUMBER(columns.second, end))
        return false;
    annotation.m_nRawLocation2 = end;
    if (m_bLayoutA) {
        // Only a transcript's annotation has a display page; a document's keeps none.
        if (annotation.m_nTranscriptId == 0)
            return true;
        uint32_t page = 0;
        if (!GetTranscriptDisplayPage(annotation.m_nTranscriptId, CTranscriptPoint(start), page))
            return false;
        annotation.m_nDisplayLocation = page;
        return true;
    }
    uint32_t raw3 = 0, raw4 = 0, display = 0;
    if (!KREAD_COLUMN_NUMBER(columns.raw3, raw3))
        return false;
    annotation.m_nRawLocation3 = raw3;
    if (!KREAD_COLUMN_NUMBER(columns.raw4, raw4))
        return false;
    annotation.m_nRawLocation4 = raw4;
    if (!KREAD_COLUMN_NUMBER(columns.display, display))
        return false;
    annotation.m_nDisplayLocation = display;
    return true;
}

bool CKestrinProjectConversion::GetAnnotationIssues(uint32_t annotationId, std::vector<uint32_t>& issues)
{
    // The whole link table once, its rows taken by place from the one result: one statement
    // for the step, not one (and a scan of the table) per annotation. Sorted and made unique
    // here, by annotation and then issue, as grouping them in the statement would: without the
    // engine's sorter, and with no list of its own per annotation.
    if (!m_bAnnotationIssuesRead) {
        ado::ResultSet links;
        try {
            if (!m_pProjectDB || !m_pProjectDB->GetConnection())
                throw ado::ComError(E_POINTER, "The project is not open.");
            links = m_pProjectDB->GetConnection()->ExecuteWithParams(
                Statement("SELECT ", IssueLink::Name, ".", IssueLink::IssueListID, ", ", IssueLink::Name, ".",
                          IssueLink::IssueItemID, " FROM ", IssueLink::Name),
                {});
        } catch (const ado::ComError& e) {
            m_strLastDBError = e.Description();
            CXLogPPErrorF("Failed to open Kestrin %s table. %s", IssueLink::Name, m_strLastDBError.c_str());
            return false;
        }
        m_annotationIssueRows.reserve(links.rows.size());
        for (const ado::RowTable::Row row : links.rows) {
            uint32_t list = 0, issue = 0;
            if (!ReadNumber(row, 0, list, __FILE__, __LINE__) || !ReadNumber(row, 1, issue, __FILE__, __LINE__))
                return false;
            m_annotationIssueRows.emplace_back(list, issue);
        }
        std::sort(m_annotationIssueRows.begin(), m_annotationIssueRows.end());
        m_annotationIssueRows.erase(std::unique(m_annotationIssueRows.begin(), m_annotationIssueRows.end()),
                                    m_annotationIssueRows.end());
        m_bAnnotationIssuesRead = true;
    }
    auto link = std::lower_bound(m_annotationIssueRows.begin(), m_annotationIssueRows.end(),
                                 std::make_pair(annotationId, uint32_t{0}));
    for (; link != m_annotationIssueRows.end() && link->first == annotationId; ++link) {
        const uint32_t issue = link->second;
        // A link to an issue that was not imported would name no issue of the case.
        const uint32_t caseIssue = Mapped(m_issueMap, issue);
        if (caseIssue == 0) {
            CXLogPPWarnF("Skipping the link of annotation %u to the unknown issue %u.", annotationId, issue);
            continue;
        }
        issues.push_back(caseIssue);
    }
    return true;
}

bool CKestrinProjectConversion::ResolveAttachment(std::string& attachment)
{
    if (attachment.empty())
        return true;
    // The project's machine wrote its own separators.
    std::string text = attachment;
    for (char& c : text)
        if (c == '\\')
            c = '/';
    const fs::path relative(text);
    if (relative.is_absolute() || m_strProjectFolder.empty())
        return true;
    const fs::path folder = fs::path(m_strProjectFolder).lexically_normal();
    const fs::path full = (folder / relative).lexically_normal();
    // A path that leaves the project folder is not the project's file: it is left as written.
    if (!IsInside(full, folder)) {
        CXLogPPWarnF("The attachment %s lies outside the project folder; it is not copied.", attachment.c_str());
        return true;
    }
    if (!IsRegularFile(full.string()))
        return true;
    std::string path = full.string();
    if (!AddAttachment(path))
        return false;
    attachment = path;
    return true;
}

bool CKestrinProjectConversion::ImportAnnotations()
{
    CSimpleQuerySet query(m_pProjectDB.get());
    if (!OpenQuery(query, m_pLayout->annotationQuery)) {
        CXLogPPErrorF("Failed to open Kestrin annotation table. %s", m_strLastDBError.c_str());
        return false;
    }
    if (query.IsEOF())
        CXLogPPInfo("Kestrin project contains no annotations.");
    // One record for all rows, given a new record's values at each: a new record's issue list
    // would join the case's events and leave them again for every row. What the assignment
    // keeps (representative text, issue names, hilites) is never set here.
    const CAnnotationData fresh;
    CAnnotationData annotation;
    std::vector<uint32_t> issues;
    const SAnnotationColumns columns(query, *m_pLayout);
    for (; !query.IsEOF(); query.MoveNext()) {
        annotation = fresh;
        uint32_t id = 0, transcript = 0;
        std::string comments;
        if (!KREAD_COLUMN_NUMBER(columns.id, id) || !KREAD_COLUMN_TEXT(columns.comments, comments) ||
            !KREAD_COLUMN_NUMBER(columns.transcript, transcript))
            return false;
        annotation.m_strComments = comments.c_str();
        if (transcript != 0) {
            const auto found = m_transcriptMap.find(transcript);
            if (found == m_transcriptMap.end())
                continue;
            annotation.m_nTranscriptId = found->second;
        } else {
            uint32_t document = 0;
            if (!KREAD_COLUMN_NUMBER(columns.document, document))
                return false;
            const auto found = m_documentMap.find(document);
            if (found == m_documentMap.end())
                continue;
            annotation.m_nDocumentId = found->second;
        }
        // A location that cannot be read leaves what was not read at 0: the annotation stays.
        GetAnnotationLocation(columns, annotation);
        std::string attachment;
        if (!KREAD_COLUMN_TEXT(columns.attachment, attachment) || !ResolveAttachment(attachment))
            return false;
        annotation.m_strAttachment = attachment.c_str();
        uint32_t user = 0;
        if (!KREAD_COLUMN_NUMBER(columns.user, user))
            return false;
        annotation.m_nUserId = GetCaseUserId(user);
        issues.clear();
        if (!GetAnnotationIssues(id, issues))
            return false;
        if (!issues.empty())
            annotation.m_nPrimaryIssue = static_cast<int32_t>(issues.front());
        if (!AddAnnotation(annotation, issues, nullptr))
            return false;
    }
    return (!m_bLayoutA || ImportV6DocumentAnnotations()) && WriteAnnotationLinks();
}

uint32_t CKestrinProjectConversion::LookupPubExhibitID(uint32_t documentFileId)
{
    CSimpleQuerySet query(m_pProjectDB.get());
    const std::string sql = Statement("select ", DocFile::dwPubExhibitID, " from ", DocFile::Name, " where ",
                                      DocFile::dwPubExhibitFileID, " = ", documentFileId);
    if (!OpenQuery(query, sql)) {
        CXLogPPErrorF("Failed to execute query %s. Error %s", sql.c_str(), m_strLastDBError.c_str());
        return 0;
    }
    if (query.IsEOF()) {
        CXLogPPError("Failed to determine dwPubExhibitID from dwPubExhibitFileID.");
        return 0;
    }
    uint32_t document = 0;
    if (!KREAD_NUMBER(query, DocFile::dwPubExhibitID, document))
        return 0;
    return document;
}

bool CKestrinProjectConversion::GetDocumentAnnotationIssues(uint32_t issueListId, std::vector<uint32_t>& issues)
{
    CSimpleQuerySet query(m_pProjectDB.get());
    const std::string sql = Statement("select ", ProperIssue::IssueID, " from ", ProperIssue::Name, " where ",
                                      ProperIssue::ProperIssueListID, " = ", issueListId, "  order by ",
                                      ProperIssue::ProperIssuePKeyID, " desc");
    if (!OpenQuery(query, sql)) {
        CXLogPPErrorF("Failed to open recordset for %s. Error %s", sql.c_str(), m_strLastDBError.c_str());
        return false;
    }
    for (; !query.IsEOF(); query.MoveNext()) {
        uint32_t issue = 0;
        if (!KREAD_NUMBER(query, ProperIssue::IssueID, issue))
            return false;
        const uint32_t caseIssue = Mapped(m_issueMap, issue);
        if (caseIssue == 0) {
            CXLogPPWarnF("Skipping the link of issue list %u to the unknown issue %u.", issueListId, issue);
            continue;
        }
        issues.push_back(caseIssue);
    }
    return true;
}

bool CKestrinProjectConversion::ImportV6DocumentAnnotations()
{
    CSimpleQuerySet query(m_pProjectDB.get());
    if (!OpenQuery(query, Statement("select * from ", DocAnno::Name))) {
        CXLogPPErrorF("Failed to open Kestrin document annotation table. %s", m_strLastDBError.c_str());
        return false;
    }
    if (query.IsEOF()) {
        CXLogPPInfo("Kestrin project contains no document annotations.");
        return true;
    }
    for (; !query.IsEOF(); query.MoveNext()) {
        CAnnotationData annotation;
        std::string comments, attachment;
        uint32_t top = 0, bottom = 0, right = 0, left = 0, page = 0, fileId = 0;
        if (!KREAD_TEXT(query, DocAnno::Comments, comments) || !KREAD_NUMBER(query, DocAnno::Top, top) ||
            !KREAD_NUMBER(query, DocAnno::Bottom, bottom) || !KREAD_NUMBER(query, DocAnno::Right, right) ||
            !KREAD_NUMBER(query, DocAnno::Left, left) || !KREAD_NUMBER(query, DocAnno::PageNum, page) ||
            !KREAD_NUMBER(query, DocAnno::PubExhibitFileID, fileId))
            return false;
        annotation.m_strComments = comments.c_str();
        annotation.m_nRawLocation1 = top;
        annotation.m_nRawLocation2 = bottom;
        annotation.m_nRawLocation3 = right;
        annotation.m_nRawLocation4 = left;
        const auto offset = m_pageOffsets.find(fileId);
        if (offset == m_pageOffsets.end()) {
            uint32_t rowId = 0;
            if (!KREAD_NUMBER(query, DocAnno::ID, rowId))
                return false;
            CXLogPPWarnF("Cannot determine annotation page number for %u.", rowId);
            continue;
        }
        annotation.m_nDisplayLocation = CTranscriptPoint(page + offset->second + 1, 255, 255).GetPacked();
        if (!KREAD_TEXT(query, DocAnno::Attachment, attachment))
            return false;
        annotation.m_strAttachment = attachment.c_str();
        const uint32_t document = LookupPubExhibitID(fileId);
        if (document == 0)
            return false;
        annotation.m_nDocumentId = Mapped(m_documentMap, document);
        if (annotation.m_nDocumentId == 0) {
            CXLogPPWarnF("Skipping an annotation of the document %u, which was not imported.", document);
            continue;
        }
        uint32_t user = 0, issueList = 0;
        if (!KREAD_NUMBER(query, DocAnno::UserID, user) || !KREAD_NUMBER(query, DocAnno::ProperIssueListID, issueList))
            return false;
        annotation.m_nUserId = GetCaseUserId(user);
        std::vector<uint32_t> issues;
        if (!GetDocumentAnnotationIssues(issueList, issues))
            return false;
        if (!issues.empty())
            annotation.m_nPrimaryIssue = static_cast<int32_t>(issues.front());
        if (!AddAnnotation(annotation, issues, nullptr))
            return false;
    }
    return true;
}

bool CKestrinProjectConversion::GetGroupMemberID(CSimpleQuerySet& query, uint32_t& transcript, uint32_t& document)
{
    transcript = 0;
    document = 0;
    if (m_bLayoutA) {
        uint32_t item = 0, refType = 0;
        if (!KREAD_NUMBER(query, Member::ItemID, item) || !KREAD_NUMBER(query, Member::RefType, refType))
            return false;
        if (refType == 256)
            transcript = Mapped(m_transcriptMap, item);
        else
            document = Mapped(m_documentMap, item);
        return true;
    }
    uint32_t item = 0, exhibit = 0;
    if (!KREAD_NUMBER(query, "TranscriptItemID", item) || !KREAD_NUMBER(query, "PubExhibitItemID", exhibit))
        return false;
    if (item != 0)
        transcript = Mapped(m_transcriptMap, item);
    if (exhibit != 0)
        document = Mapped(m_documentMap, exhibit);
    return true;
}

bool CKestrinProjectConversion::ImportSearchGroups()
{
    CSimpleQuerySet groups(m_pProjectDB.get());
    if (!OpenQuery(groups, Statement("select * from ", Group::Name, " where ", Group::SearchGroupItemID, " > 5 and ",
                                     Group::IsVisible))) {
        CXLogPPErrorF("Failed to open Kestrin search group table. %s", m_strLastDBError.c_str());
        return false;
    }
    if (groups.IsEOF())
        return true;
    std::map<uint32_t, uint32_t> caseGroups;
    for (; !groups.IsEOF(); groups.MoveNext()) {
        uint32_t id = 0, caseGroup = 0;
        std::string description;
        if (!KREAD_NUMBER(groups, Group::SearchGroupItemID, id) || !KREAD_TEXT(groups, Group::Description, description))
            return false;
        if (!AddGroupRecord(description, &caseGroup))
            return false;
        caseGroups[id] = caseGroup;
    }
    CSimpleQuerySet members(m_pProjectDB.get());
    if (!OpenQuery(members, m_pLayout->groupMemberQuery)) {
        CXLogPPErrorF("Failed to open Kestrin group member table. %s", m_strLastDBError.c_str());
        return false;
    }
    for (; !members.IsEOF(); members.MoveNext()) {
        uint32_t group = 0;
        if (!KREAD_NUMBER(members, Member::SearchGroupItemID, group))
            return false;
        const auto caseGroup = caseGroups.find(group);
        if (caseGroup == caseGroups.end()) {
            CXLogPPError("CKestrinProjectConverter::ImportSearchGroups - Skipping group member for undefined group.");
            continue;
        }
        uint32_t transcript = 0, document = 0;
        if (!GetGroupMemberID(members, transcript, document))
            return false;
        // A member whose item was not imported would name nothing of the case.
        if (transcript == 0 && document == 0) {
            CXLogPPWarnF("Skipping a member of group %u whose item was not imported.", group);
            continue;
        }
        if (!AddGroupMemberRecord(caseGroup->second, transcript, document))
            return false;
    }
    return true;
}
