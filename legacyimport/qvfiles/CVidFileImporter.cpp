/*
 * Joins three sources for one transcript: the opened transcript file, its database row and the
 * sync file. All three must be at hand before the XML writer starts, so a failure up to then
 * leaves no output behind. The sync values are then turned into page and line positions and
 * written under a staged name, the file is renamed into place, and only after that is the row
 * marked. Apart from an absent sync file, which is only logged, the failures that end the import
 * go to the result list.
 */
#include "legacyimport/qvfiles/CVidFileImporter.h"

#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "legacyimport/qvfiles/CVidFile.h"
#include "legacyimport/qvfiles/CaptureUserMsg.h"
#include "legacyimport/qvfiles/QVFileTranscriptData.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/CString.h"
#include "platform/win/MsFormat.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/xml/CSancTxToXml.h"

#include <cstdio>
#include <filesystem>

namespace {

// Gives the reader back to its manager on every way out.
class CReaderUse {
public:
    CReaderUse(CTXSessionMgr* manager, CTXFile* reader) : m_pManager(manager), m_pReader(reader) {}
    ~CReaderUse()
    {
        if (m_pManager && m_pReader)
            m_pManager->Release(m_pReader);
    }
    // A copy would release the same reader twice.
    CReaderUse(const CReaderUse&) = delete;
    CReaderUse& operator=(const CReaderUse&) = delete;
    CTXFile* Get() const { return m_pReader; }

private:
    CTXSessionMgr* m_pManager;
    CTXFile* m_pReader;
};

const char* const kInternalError = "Internal error.";
const char* const kAssociateDetail =
    "An error occurred while attempting to associate video sync information with the transcript named '%s'.";

} // namespace

std::string CVidFileImporter::VideoXmlPath(const QVFileTranscriptData& record)
{
    namespace fs = std::filesystem;
    std::string transcript = record.m_strCaseTranscriptPath;
    // Backslashes are a separator for std::filesystem only on Windows, so they are turned into
    // slashes before the path is split.
    for (char& c : transcript)
        if (c == '\\')
            c = '/';
    // The first parent_path drops the file name, the second the transcript folder:
    // D:/Cases/A/Transcripts/x.txt gives D:/Cases/A.
    const fs::path caseFolder = fs::path(transcript).parent_path().parent_path();
    return (caseFolder / "Video" / (record.m_strFileName + ".xml")).string();
}

bool CVidFileImporter::ImportVidFile(const std::string& vidPath, const QVFileTranscriptData& record)
{
    const std::string& name = record.m_strName;
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined is treated like one that
    // is absent.
    if (!std::filesystem::is_regular_file(vidPath, ec)) {
        CXLogPPInfo(
            FormatString("The video sync file for the transcript named '%s' could not be found at the following "
                         "location:\r\n%s\r\nNo video sync file will be imported.",
                         name.c_str(), vidPath.c_str())
                .c_str());
        return false;
    }
    const std::string xmlPath = VideoXmlPath(record);

    CTXSessionMgr* manager = CTXSessionMgr::GetInstance();
    if (!manager) {
        CXLogPPError("CVidFileImporter::ImportVidFile - no transcript session manager");
        CaptureUserMsg(m_pResults, kInternalError, FormatString(kAssociateDetail, name.c_str()), 1);
        return false;
    }
    // Declared ahead of the row set and the writer, so it is destroyed after them and the reader
    // is still held while the writer refers to it.
    CReaderUse reader(manager, manager->FindOrOpen(record.m_strCaseTranscriptPath.c_str(), nullptr));
    if (!reader.Get()) {
        CXLogPPErrorF("CVidFileImporter::ImportVidFile - the transcript file %s does not open",
                      record.m_strCaseTranscriptPath.c_str());
        CaptureUserMsg(m_pResults, kInternalError, FormatString(kAssociateDetail, name.c_str()), 1);
        return false;
    }
    IKestrinDB* database = ContentFaceOf(m_pDatabase);
    std::unique_ptr<CTranscriptQuerySet> rows;
    if (database)
        rows = std::make_unique<CTranscriptQuerySet>(database, static_cast<unsigned long>(record.m_nCaseTranscriptId),
                                                     CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll, 0);
    // Stays null when the database, the query or the row is lacking, so one check below covers all
    // three cases. The row is used until the final update, so rows has to live as long.
    CTranscriptRecord* row = nullptr;
    if (rows && rows->Open(true) && rows->MoveFirst())
        row = rows->GetCurrentItem();
    if (!row) {
        CaptureUserMsg(m_pResults, kInternalError,
                       FormatString(kAssociateDetail, name.c_str()) + " Failed to locate transcript record.", 1);
        return false;
    }

    CVidFile vid;
    if (!vid.Open(vidPath)) {
        CaptureUserMsg(
            m_pResults,
            FormatString("The video sync file for the transcript named '%s' could not be opened.", name.c_str()),
            FormatString("A video sync file could not be opened:\r\n%s\r\nVideo sync information will not be "
                         "imported.",
                         vidPath.c_str()),
            1);
        return false;
    }

    // Written under a staged name and renamed into place when whole, so a kill leaves no half
    // file where the viewer looks for the transcript's video.
    const std::string staged = xmlPath + ".part";
    CSancTxToXml writer(*row, *reader.Get());
    if (!writer.BeginInfo(staged.c_str())) {
        CaptureUserMsg(m_pResults, kInternalError, FormatString(kAssociateDetail, name.c_str()) + " " + xmlPath, 1);
        return false;
    }
    for (uint32_t i = 0; i < vid.GetRecordCount(); ++i) {
        writer.AddVideoSource(vid.GetSource(i).c_str(), i, vid.GetLabel(i).c_str());
        const uint32_t count = vid.GetCount(i);
        const uint64_t first = vid.GetFirstLine(i);
        for (uint32_t j = 0; j < count; ++j) {
            uint32_t value = 0;
            // The value is read before its line is checked, so a skipped line still uses up its
            // value and value j stays paired with line first + j. A failed read ends this record
            // only; the next GetCount seeks afresh.
            if (!vid.GetNextSyncValue(value))
                break;
            uint32_t page = 0, line = 0;
            const uint64_t index = first + j;
            // No position exists for an index beyond 32 bits or for an empty line table, so the
            // value is dropped and the loop goes on.
            if (index > UINT32_MAX || !vid.LineToPage(static_cast<uint32_t>(index), page, line))
                continue;
            // A line of 100 or more would land on the next page's positions.
            if (line >= kLinesPerPosition) {
                CXLogPPWarnF("CVidFileImporter::ImportVidFile - line %u of page %u of '%s' has no position; its "
                             "sync value is skipped",
                             line, page, name.c_str());
                continue;
            }
            writer.AddOffset(page * kLinesPerPosition + line, value);
        }
        writer.EndVideoSource();
    }
    const bool ended = writer.EndInfo();
    // Renamed only after EndInfo reports success; a rename that succeeds clears ec, so the check
    // below sees this step's outcome and not an older error.
    if (ended)
        std::filesystem::rename(staged, xmlPath, ec);
    if (!ended || ec) {
        // This overwrites ec, which has been tested by now; the outcome of the removal does not
        // change what is reported.
        std::filesystem::remove(staged, ec);
        CaptureUserMsg(m_pResults, kInternalError, FormatString(kAssociateDetail, name.c_str()) + " " + xmlPath, 1);
        return false;
    }
    // Set only once the XML is in place, so the row does not announce a video before its file can
    // be found.
    row->SetHasVideo(true);
    if (!rows->Update()) {
        CaptureUserMsg(m_pResults, kInternalError,
                       FormatString(kAssociateDetail, name.c_str()) + " The row was not updated.", 1);
        return false;
    }
    return true;
}
