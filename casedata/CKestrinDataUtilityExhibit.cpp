// What an import records of published exhibits in a transcript: the entry of the place where
// an exhibit was marked.
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptLocationTranslator.h"
#include "transcripts/file/CTranscriptPoint.h"
#include "casedata/CKestrinDataUtility.h"

#include <filesystem>

namespace {
// Field number handed to the transcript query set, which with rkTextEquals selects rows whose
// field 1 equals the GUID text.
constexpr int kGuidField = 1;
constexpr int kExhibitEntry = 4;
} // namespace

// False means only that there is no database. A transcript that isn't found or a failed insert
// adds an error and still returns true, and a place that can't be translated returns true without
// a message, so true doesn't prove that an entry was written.
bool CKestrinDataUtility::AddExhibitMarkedEntry(const char* transcriptGuid, int page, int line,
                                                const CPubExhibitData& exhibit)
{
    CKestrinDB* database = GetDatabase();
    if (!database)
        return false;
    const std::string guid = transcriptGuid ? transcriptGuid : "";
    CString linkFailed;
    linkFailed.Format("Unable to create document link to transcript \"%s.\"", guid.c_str());

    CTranscriptQuerySet transcripts(ContentFaceOf(database), CString(guid.c_str()), CTranscriptQuerySet::RowArgs(),
                                    CTranscriptQuerySet::eAll, kGuidField, rkTextEquals);
    // The tests run left to right, so an empty GUID never opens the query, and the reads below
    // have a current row.
    if (guid.empty() || !transcripts.Open(false) || !transcripts.MoveFirst() || !transcripts.GetCurrentItem()) {
        AddError(linkFailed);
        return true;
    }
    // The id and the path both come from the current row, so they are taken before Close.
    const uint32_t transcriptId = transcripts.m_nObjectId;
    const std::string transcriptPath = database->GetTranscriptPath(transcripts.GetCurrentItem()->GetGuid().str(), false);
    transcripts.Close();

    const CTranscriptPoint start(static_cast<unsigned>(page), static_cast<unsigned>(line), 0);
    const CTranscriptPoint end(static_cast<unsigned>(page), static_cast<unsigned>(line), 255);
    CBasicEntryByIdQuerySet entries(ContentFaceOf(database), 0);
    if (!entries.OpenForInsert()) {
        AddError(linkFailed);
        return true;
    }
    CTranscriptLocationTranslator translator(transcriptId, transcriptPath.c_str(), ZelGetSessionMgr());
    CEntryData entry;
    entry.m_nType = kExhibitEntry;
    entry.m_nParentId = 0;
    entry.m_nTopPos = static_cast<int32_t>(start.GetPacked());
    entry.m_nBottomPos = static_cast<int32_t>(end.GetPacked());
    entry.m_nTranscriptId = static_cast<int32_t>(transcriptId);
    entry.m_nDocumentId = static_cast<int32_t>(exhibit.m_nDocumentId);
    entry.m_nAction = 1;
    // A name of "Exhibit 5" gives the title "Exhibit 5 Marked".
    entry.m_strTitle = exhibit.m_strName + " Marked";
    CTranscriptPoint display;
    // A place the transcript does not have is not written.
    if (!translator.Translate(transcriptId, start, display))
        return true;
    // Only the start point is translated; the top and bottom positions stay in untranslated page
    // and line form.
    entry.m_nDisplayPosition = static_cast<int32_t>(display.GetPacked());
    entries.SetEntryData(entry);
    if (!entries.AddNew())
        AddError(linkFailed);
    return true;
}

namespace {
// Without the content-file layer nothing can be built or read: the write-document text names
// what the utility itself knows of the exhibit, its file.
CString WriteDocumentText(const std::string& name)
{
    CString text;
    text.Format("Unable to write document \"%s\" data to database.", name.c_str());
    return text;
}
} // namespace

// Checks the arguments and passes the work to m_pExhibitImport. The id is zeroed first, so each
// early return leaves 0 in it. A missing import object is reported and answered with true, while
// AddPortableExhibit answers false in that case.
bool CKestrinDataUtility::AddBundleExhibit(const std::vector<std::string>& files, CPexAuxData* exhibit,
                                           uint32_t& exhibitId, bool ocr, const char* ocrPath, const uint32_t*,
                                           const char* transcriptGuid, int page, int line)
{
    exhibitId = 0;
    if (!GetDatabase() || !exhibit)
        return false;
    if (!m_pExhibitImport) {
        // front() on an empty vector is undefined, so an empty list names the document with an
        // empty string.
        AddError(WriteDocumentText(files.empty() ? std::string() : files.front()));
        return true;
    }
    return m_pExhibitImport->AddBundleExhibit(*this, files, *exhibit, exhibitId, ocr, ocrPath ? ocrPath : "",
                                              transcriptGuid, page, line);
}

bool CKestrinDataUtility::AddPortableExhibit(const char* pexPath, uint32_t& exhibitId, const uint32_t*)
{
    exhibitId = 0;
    std::error_code ec;
    // The null test must come first, because the path is built from the pointer. With the
    // error_code overload, a path that can't be examined counts as no regular file instead of
    // throwing.
    if (!pexPath || !std::filesystem::is_regular_file(pexPath, ec))
        return false;
    if (!m_pExhibitImport) {
        AddError(WriteDocumentText(pexPath));
        return false; // the file cannot be read here
    }
    return m_pExhibitImport->AddPortableExhibit(*this, pexPath, exhibitId);
}
