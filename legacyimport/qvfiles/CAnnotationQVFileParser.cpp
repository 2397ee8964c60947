/*
 * Imports one transcript's annotations and quick marks from a tagged text file into the case
 * database. ParseFile sets up the per-file state and runs the base class's parse loop inside one
 * transaction. ParseLine gathers a record's fields in members until its closing tag, when
 * HandleEndAnnotationSectionTag writes the row, its issue links and its video data; a quick mark
 * is a single line that AddQuickMark writes at once. Both writers share the insert set from
 * AnnotationSet and use the synchronizer to move old positions onto the case transcript. A
 * rejected row is reported and the parse goes on, while a set that cannot be opened ends it.
 */
#include "legacyimport/qvfiles/CAnnotationQVFileParser.h"

#include "CorvantisDB/schema/IDbStatements.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/annotations/AnnotationFields.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/issues/AnnotationIssueNames.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "legacyimport/alignment/CAnnotationSynchronizer.h"
#include "platform/ado/AdoError.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const char* const kStepText = "Importing Annotations";
const char* const kSource = "AnnotationQVFileParser";

// The leading decimal number of a text, as atoi reads it.
int LeadingNumber(const std::string& text) { return std::atoi(text.c_str()); }

} // namespace

CAnnotationQVFileParser::CAnnotationQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain,
                                                 ProcInfoMgmt::IProcessInformationMgr* results)
    : CAbstractQVFileParser(database, com, plain), m_pResults(results)
{
}

CAnnotationQVFileParser::~CAnnotationQVFileParser() = default;

// Issue and user maps are kept as pointers, not copied, so the caller must keep both alive for the
// whole call. A null userMap is allowed and gives everything to the default owner. When the file
// cannot be opened, the state of an earlier run is left as it was; without a usable database the
// result is eQVParseFailed.
int CAnnotationQVFileParser::ParseFile(const std::string& path, const std::map<uint32_t, uint32_t>& issueMap,
                                       const std::string& fileName, int linesPerPage, int firstPage,
                                       const std::string& oldTextPath, const std::string& caseTranscriptPath,
                                       uint32_t caseTranscriptId, const CKestrinUser& user, const UserMap* userMap,
                                       std::shared_ptr<const SWrittenLines> caseTranscriptLines)
{
    if (!Open(path))
        return eFileOpenError;
    m_pUserMap = userMap;
    m_pSynchronizer = std::make_unique<CAnnotationSynchronizer>();
    m_pSynchronizer->Init(oldTextPath.c_str(), caseTranscriptPath.c_str(), std::move(caseTranscriptLines));
    m_nRecords = CountRecords('a');
    m_pIssueMap = &issueMap;
    m_nDefaultOwner = static_cast<uint32_t>(user.GetUserId());
    m_nTranscriptId = caseTranscriptId;
    m_strFileName = fileName;
    // A count of zero or less leaves the translator with the value it already had, so it never
    // works with a page of no lines from this argument.
    if (linesPerPage > 0)
        m_translator.m_nLinesPerPage = linesPerPage;
    m_translator.m_nFirstPage = firstPage;
    // The parser can be used for several files, and an earlier one may have ended inside a record
    // or note. The caches of users, issues and the note size are dropped too, so each file asks
    // the database afresh; -1 marks a note size not yet asked for.
    ResetRecord();
    m_bInRecord = m_bInNote = false;
    m_pAnnotations.reset();
    m_bAnnotationsFailed = false;
    m_knownUsers.clear();
    m_missingUsers.clear();
    m_caseIssues.clear();
    m_bIssuesLoaded = false;
    m_nNoteSize = -1;

    int result = eQVParseFailed;
    IKestrinDB* database = ContentFaceOf(GetKestrinDB());
    if (database) {
        // The file's annotations reach the case in one transaction, each in a savepoint of its
        // own so that a refused row loses only itself.
        try {
            CTransaction transaction(database);
            // The insert set is released before the commit. Commit runs whatever Parse returned,
            // so a parse stopped by a line code keeps the annotations written before that line and
            // still returns its failure. An exception skips the commit instead.
            result = Parse();
            m_pAnnotations.reset();
            if (!transaction.Commit())
                result = eQVParseFailed;
        } catch (const ado::ComError& e) {
            CXLogPPErrorF("%s: %s", kSource, e.what());
            result = eQVParseFailed;
        }
    }
    m_pSynchronizer.reset();
    return result;
}

// The order of the tests matters. Continuations come first because their text may look like a tag,
// then plain text and doubled backslashes, then the section tags, and last the fields. Every line
// that is not recognised returns 0, so unknown tags do not stop the import.
int CAnnotationQVFileParser::ParseLine(const std::string& line)
{
    if (line.empty())
        return 0;
    // A piece that continues a longer line is text: in a note it continues the note's line.
    if (IsContinuation()) {
        // The previous piece was already stored with a line end, which is taken off again so that
        // the halves join. A note line of 1500 bytes arrives as 1023 and 477 bytes and ends up as
        // one line with one "\r\n". Outside a note the piece is dropped.
        if (m_bInNote) {
            if (m_strNote.size() >= 2 && m_strNote.compare(m_strNote.size() - 2, 2, "\r\n") == 0)
                m_strNote.resize(m_strNote.size() - 2);
            m_strNote += line + "\r\n";
        }
        return 0;
    }
    if (line[0] != '\\') {
        if (m_bInNote)
            m_strNote += line + "\r\n";
        return 0;
    }
    if (line.size() < 2)
        return 0;
    // A doubled backslash at the start of a line stands for one: "\\{=a" in the file becomes the
    // note text "\{=a" and opens no record.
    if (line[1] == '\\') {
        if (m_bInNote)
            m_strNote += line.substr(1) + "\r\n";
        return 0;
    }
    if (IsTag(line, 'a') && line[1] == '{' && !m_bInRecord) {
        Step(0, kStepText);
        ResetRecord();
        m_bInRecord = true;
        return 0;
    }
    if (IsTag(line, 'n') && line[1] == '{' && m_bInRecord && !m_bInNote) {
        m_bInNote = true;
        return 0;
    }
    if (IsTag(line, 'n') && line[1] == '}' && m_bInNote) {
        m_bInNote = false;
        return 0;
    }
    // Accepted only once the note is closed, so an annotation's end tag inside a note does not
    // write the record early.
    if (IsTag(line, 'a') && line[1] == '}' && m_bInRecord && !m_bInNote)
        return HandleEndAnnotationSectionTag();

    const std::optional<std::string> value = GetValue(line);
    if (!value)
        return 0;
    // Quick marks stand between records. Inside a record the tag is ignored and the record goes
    // on.
    if (line[1] == 'q') {
        if (!m_bInRecord)
            return AddQuickMark(*value);
        return 0;
    }
    if (!m_bInRecord)
        return 0;
    switch (line[1]) {
    case 'a':
        m_strAttachment = *value;
        m_bAttachment = true;
        break;
    case 'd':
        m_nDate = ParseDate(*value).Get();
        m_bDate = true;
        break;
    case 'i':
        // "\i=3 7" is read as two old issue numbers, while a tag starting "\id" is passed over.
        // Numbers missing from the map are dropped without a message. The file's order is kept
        // because PrimaryIssue takes the first suitable entry.
        if (line.size() > 2 && line[2] != 'd') {
            std::vector<std::string> numbers;
            SplitText(*value, numbers);
            for (const auto& number : numbers) {
                auto found = m_pIssueMap ? m_pIssueMap->find(static_cast<uint32_t>(LeadingNumber(number)))
                                         : std::map<uint32_t, uint32_t>::const_iterator();
                // The map pointer is tested before the comparison: without a map, found is a
                // default-constructed iterator that must not be compared with end().
                if (m_pIssueMap && found != m_pIssueMap->end()) {
                    m_issues.push_back(found->second);
                    m_bHasIssues = true;
                }
            }
        }
        break;
    case 'p':
        if (line.size() > 2 && line[2] == '=') {
            std::vector<std::string> fields;
            SplitText(*value, fields);
            // "\p=12 0 14 20" fills m_raw with 12, 0, 14 and 20. With fewer than four numbers the
            // position falls back to 0 0 0 255, the same as for a record without a position. The
            // raw numbers are kept beside the translated range because the synchronizer takes them
            // and not the range.
            if (fields.size() >= 4) {
                for (int i = 0; i < 4; ++i)
                    m_raw[i] = LeadingNumber(fields[static_cast<size_t>(i)]);
            } else {
                m_raw[0] = m_raw[1] = m_raw[2] = 0;
                m_raw[3] = 255;
            }
            m_translator.ToRange(m_raw[0], m_raw[1], m_raw[2], m_raw[3], m_range);
            m_bPosition = true;
        }
        break;
    case 'u': {
        QVFC::LIdent ident;
        // A text that does not convert leaves m_owner unset, and OwnerOf then answers the default
        // owner.
        if (ident.SetFromHex(value->c_str()))
            m_owner = ident;
        break;
    }
    case 'v': {
        int v[4] = {0, 0, 0, 0};
        // Video data counts only when complete: "0 -1 0 90" or a line of three numbers leaves
        // m_video unset, and no video row is written for the annotation.
        if (std::sscanf(value->c_str(), "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4 && v[0] != -1 &&
            v[1] != -1 && v[2] != -1 && v[3] != -1)
            m_video = SVideo{v[0], v[1], v[2], v[3]};
        break;
    }
    default:
        break;
    }
    return 0;
}

// Clears the fields of one annotation but not m_bInRecord and m_bInNote, which its callers handle
// themselves. Anything left out here would leak into the next record that lacks that tag.
void CAnnotationQVFileParser::ResetRecord()
{
    m_strNote.clear();
    m_strAttachment.clear();
    m_bAttachment = false;
    m_nDate = 0;
    m_bDate = false;
    m_issues.clear();
    m_bHasIssues = false;
    m_raw[0] = m_raw[1] = m_raw[2] = 0;
    m_raw[3] = 255;
    m_range = CTranscriptRange();
    m_bPosition = false;
    m_owner.reset();
    m_video.reset();
}

// Opens the set at the first row that needs it, so a file without annotations opens none. A failed
// open is remembered until the next ParseFile, and null is answered without another try.
CBasicAnnotationQuerySet* CAnnotationQVFileParser::AnnotationSet()
{
    if (m_pAnnotations)
        return m_pAnnotations.get();
    if (m_bAnnotationsFailed)
        return nullptr;
    IKestrinDB* database = ContentFaceOf(GetKestrinDB());
    auto set = database ? std::make_unique<CBasicAnnotationQuerySet>(database, nullptr, true) : nullptr;
    // In a savepoint: a refused open must not end the file's transaction with it.
    bool opened = false;
    if (set) {
        CTransaction opening(database);
        // Rows are only added: one prepared INSERT a row, not a record set that keeps each row.
        opened = set->UseInsertOnlyWrites() && set->OpenForInsert() && opening.Commit();
    }
    if (!opened) {
        m_bAnnotationsFailed = true;
        return nullptr;
    }
    m_pAnnotations = std::move(set);
    return m_pAnnotations.get();
}

// Looks the old identity up in the user map. A record without an owner, or with one the map does
// not hold, goes to the user given to ParseFile.
uint32_t CAnnotationQVFileParser::OwnerOf(const std::optional<QVFC::LIdent>& ident) const
{
    if (m_pUserMap && ident) {
        auto found = m_pUserMap->find(*ident);
        if (found != m_pUserMap->end())
            return found->second;
    }
    return m_nDefaultOwner;
}

// Each user is looked up in the database once per file. Both answers are cached, so many
// annotations of one missing owner cost a single query.
bool CAnnotationQVFileParser::UserExists(uint32_t userId)
{
    if (m_knownUsers.count(userId))
        return true;
    if (m_missingUsers.count(userId))
        return false;
    IKestrinDB* database = ContentFaceOf(GetKestrinDB());
    CTransaction reading(database);
    CUserQuerySet users(database, nullptr);
    const bool exists = users.UserExists(static_cast<int32_t>(userId));
    reading.Commit();
    (exists ? m_knownUsers : m_missingUsers).insert(userId);
    return exists;
}

void CAnnotationQVFileParser::LoadCaseIssues()
{
    if (m_bIssuesLoaded)
        return;
    // Set before the query, so a table that is empty or cannot be opened is not asked again for
    // every annotation; PrimaryIssue then finds nothing and answers -1.
    m_bIssuesLoaded = true;
    // The whole Issue table once per file: one statement for all of its annotations.
    IKestrinDB* database = ContentFaceOf(GetKestrinDB());
    CTransaction reading(database);
    CBasicIssueQuerySet issues(database);
    if (issues.Open(false) && issues.MoveFirst()) {
        do
            m_caseIssues[issues.m_nIssueId] = issues.m_nColor;
        while (issues.MoveNext());
    }
    issues.Close();
    reading.Commit();
}

// Picks the first issue in the file's order that the case has with a colour other than
// kNoPrimaryColor. For issues 4 and 9, where 4 has kNoPrimaryColor and 9 another colour, the
// answer is 9. With no such issue it is -1.
int32_t CAnnotationQVFileParser::PrimaryIssue(const std::vector<uint32_t>& issues)
{
    if (issues.empty())
        return -1;
    LoadCaseIssues();
    for (uint32_t id : issues) {
        auto found = m_caseIssues.find(id);
        if (found != m_caseIssues.end() && found->second != kNoPrimaryColor)
            return static_cast<int32_t>(id);
    }
    return -1;
}

// Without a results manager the entry is dropped. The callers here pass type 2 for a note that was
// cut and type 1 for a row that was not written.
void CAnnotationQVFileParser::AddEntry(const std::string& title, uint32_t type, const std::string& detail)
{
    if (!m_pResults)
        return;
    ProcInfoMgmt::CDetailedProcessInformation entry(title, type, detail);
    m_pResults->Add(&entry);
}

std::string CAnnotationQVFileParser::FitNote(const std::string& note)
{
    if (m_nNoteSize < 0) {
        CKestrinDB* database = GetKestrinDB();
        m_nNoteSize = database ? database->GetFieldSize(KestrinSchema::ANNOTATION, AnnotationFields::kComments) : 0;
    }
    // A size of zero or less means no known limit, and the note stays whole. Otherwise the length
    // is taken with Utf8Length rather than size(), which would count bytes and cut notes with
    // accented letters too soon. The full text still goes into the report entry.
    if (m_nNoteSize <= 0 || Utf8Length(note) <= static_cast<size_t>(m_nNoteSize))
        return note;
    AddEntry("The annotation note on transcript " + m_strFileName + " is too long and will be truncated.", 2,
             "The annotation note \"" + note + "\" is too long and will be truncated.");
    // Both engines keep the same length: the note is cut here, never left to the column.
    return Utf8Left(note, static_cast<size_t>(m_nNoteSize));
}

void CAnnotationQVFileParser::ReportFailedInsert()
{
    CXLogPPErrorF("Unable to write an annotation of transcript %s to the case database.", m_strFileName.c_str());
    AddEntry("An annotation on transcript " + m_strFileName + " could not be imported.", 1,
             "An annotation on transcript " + m_strFileName + " could not be written to the case database.");
}

// Returns 0 even when this annotation is lost, so one bad record does not stop the file. Only a
// missing insert set returns 6, which Parse turns into eQVParseFailed. Every path that returns 0
// clears the record first.
int CAnnotationQVFileParser::HandleEndAnnotationSectionTag()
{
    m_bInRecord = false;
    m_bInNote = false;
    if (!m_bPosition) {
        m_raw[0] = m_raw[1] = m_raw[2] = 0;
        m_raw[3] = 255;
        m_translator.ToRange(m_raw[0], m_raw[1], m_raw[2], m_raw[3], m_range);
    }
    const uint32_t date = m_bDate ? m_nDate : GetToday().Get();
    CTranscriptRange range = m_range;
    // The translated range is the fallback: it stands when the synchronizer cannot place the raw
    // position in the case transcript.
    if (m_pSynchronizer) {
        CTranscriptRange mapped;
        if (m_pSynchronizer->GetTranscriptRange(m_raw[0], m_raw[1], m_raw[2], m_raw[3], mapped))
            range = mapped;
    }
    CBasicAnnotationQuerySet* set = AnnotationSet();
    if (!set)
        return 6;
    const uint32_t owner = OwnerOf(m_owner);
    // Tested before the row is built, because an unknown owner loses only this annotation. This
    // path logs the loss but adds no entry to the results.
    if (!UserExists(owner)) {
        CXLogPPError("Annotation owner does not exist in case database - annotation cannot be added.");
        ResetRecord();
        return 0;
    }
    const std::string note = FitNote(m_strNote);

    CAnnotationData row;
    row.m_nUserId = owner;
    row.m_nTranscriptId = m_nTranscriptId;
    row.m_nRawLocation1 = range.GetStart().GetPacked();
    row.m_nRawLocation2 = range.GetEnd().GetPacked();
    row.m_nRawLocation3 = row.m_nRawLocation4 = row.m_nRawLocation5 = 0;
    row.m_nDisplayLocation = m_pSynchronizer ? m_pSynchronizer->GetTxDisplayLocation(range.GetStart()).GetPacked()
                                             : range.GetStart().GetPacked();
    row.m_strComments = CString(note.c_str());
    row.m_strAttachment = CString(m_bAttachment ? m_strAttachment.c_str() : "");
    row.SetDateFromCDate(date);
    row.m_nPrimaryIssue = PrimaryIssue(m_issues);

    IKestrinDB* database = ContentFaceOf(GetKestrinDB());
    bool inserted = false;
    uint32_t annotationId = 0;
    try {
        CTransaction annotation(database);
        set->SetData(row);
        // The annotation with all of its issue links or not at all: links that cannot be written
        // take the row back with them.
        if (set->AddNew()) {
            // AddNew leaves the new row's id in the set; the issue links and the video data below
            // both refer to it. Commit is reached only after the links were written.
            annotationId = set->m_nObjectId;
            inserted = CBasicIssueIdListQuerySet::AddIssuesToAnnotation(database, annotationId, m_issues, true) &&
                       annotation.Commit();
        }
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("%s: %s", kSource, e.what());
    }
    if (!inserted) {
        ReportFailedInsert();
        ResetRecord();
        return 0;
    }
    // Runs after the annotation's own commit, so each failure below is only logged and the
    // annotation still counts as imported.
    if (m_video) {
        try {
            // In a savepoint of its own: a refused write keeps the annotation.
            CTransaction writing(database);
            // AddVideoData opens the set itself and throws when it cannot.
            CAnnotVideoQuerySet video(database, annotationId);
            CAnnotationVideoData data;
            data.m_nId = static_cast<int32_t>(annotationId);
            data.BeginSourceIndex = m_video->beginSource;
            data.BeginMediaPosition = m_video->begin;
            data.EndSourceIndex = m_video->endSource;
            data.EndMediaPosition = m_video->end;
            uint32_t written = 0;
            video.AddVideoData(data, written);
            writing.Commit();
        } catch (const CCXException& e) {
            CXLogPPErrorF("%s(%d): %s", kSource, __LINE__, e.Text().c_str());
            // A lack of write access is told by the exception's text, and only the first message
            // is logged for it. If that wording changes, the second message appears as well.
            if (e.Text() != "You do not have write access to this project.")
                CXLogPPError("Unable to write new annotation video data to project database.");
        } catch (const ado::ComError& e) {
            CXLogPPErrorF("%s(%d): %s", kSource, __LINE__, e.what());
        } catch (const std::exception& e) {
            CXLogPPErrorF("%s(%d): %s", kSource, __LINE__, e.what());
        }
    }
    ResetRecord();
    return 0;
}

int CAnnotationQVFileParser::AddQuickMark(const std::string& value)
{
    const int line = LeadingNumber(value);
    CTranscriptRange range;
    m_translator.ToRange(line, 0, line, 255, range);
    if (m_pSynchronizer) {
        CTranscriptRange mapped;
        // The second lookup runs only when the first finds nothing. If both fail, the translator's
        // range is kept.
        if (m_pSynchronizer->GetTranscriptRange(line, 0, line, 255, mapped) ||
            m_pSynchronizer->GetRangeForLineIndex(line, 0, 255, mapped))
            range = mapped;
    }
    int32_t issue = -1;
    const size_t issueAt = value.find("i=");
    if (issueAt != std::string::npos) {
        const int old = LeadingNumber(value.substr(issueAt + 2));
        // Zero, or text that is no number, means no issue and is not logged. An old number missing
        // from the map is logged, and the mark is still written with -1.
        if (old != 0) {
            auto found = m_pIssueMap ? m_pIssueMap->find(static_cast<uint32_t>(old))
                                     : std::map<uint32_t, uint32_t>::const_iterator();
            if (m_pIssueMap && found != m_pIssueMap->end())
                issue = static_cast<int32_t>(found->second);
            else
                CXLogPPErrorF("Unable to find issue in map: Old issue id = %d.", old);
        }
    }
    std::optional<QVFC::LIdent> ownerIdent;
    const size_t userAt = value.find("u=");
    if (userAt != std::string::npos) {
        const size_t end = value.find(' ', userAt + 2);
        QVFC::LIdent ident;
        // The identity runs to the next blank or, without one, to the end of the value.
        if (ident.SetFromHex(value.substr(userAt + 2, end == std::string::npos ? std::string::npos : end - userAt - 2).c_str()))
            ownerIdent = ident;
    }
    CBasicAnnotationQuerySet* set = AnnotationSet();
    if (!set)
        return 6;
    CAnnotationData row;
    row.m_nUserId = OwnerOf(ownerIdent);
    row.m_nTranscriptId = m_nTranscriptId;
    row.m_nRawLocation1 = range.GetStart().GetPacked();
    row.m_nRawLocation2 = range.GetEnd().GetPacked();
    row.m_nDisplayLocation = m_pSynchronizer ? m_pSynchronizer->GetTxDisplayLocation(range.GetStart()).GetPacked()
                                             : range.GetStart().GetPacked();
    // No date is read from a quick mark line, so the mark gets the parser's current date.
    row.SetDateFromCDate(GetToday().Get());
    row.m_bQuickMark = true;
    // The issue goes into the row alone; unlike for an annotation, no issue links are written
    // here.
    row.m_nPrimaryIssue = issue;
    bool inserted = false;
    try {
        CTransaction mark(ContentFaceOf(GetKestrinDB()));
        set->SetData(row);
        // The mark has a transaction of its own within the file's, so a refused row is reported
        // and the next line is read as usual.
        inserted = set->AddNew() && mark.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("%s: %s", kSource, e.what());
    }
    if (!inserted)
        ReportFailedInsert();
    return 0;
}
