#include "contentfiles/CLoadFileContentImport.h"

#include "casedata/DataUtilityInterfaces.h"
#include "contentfiles/CKestrinDBContentFileCreator.h"
#include "contentfiles/ContentFileFormat.h"
#include "contentfiles/ContentFileNames.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/files/CIntentJournal.h"
#include "fileutil/text/GuidText.h"
#include "fileutil/text/Ripemd160.h"
#include "kestrindb/database/CaseLeftovers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/Guid.h"
#include "platform/win/MsFormat.h"
#include "platform/win/StepHook.h"
#include "wizard/loadfile/CDataImportData.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// Any GUID text: the content folder is the folder of its content path.
const char* const kProbeGuid = "00000000-0000-0000-0000-000000000000";

std::string Hash(const std::string& text)
{
    uint32_t h[5] = {};
    Ripemd160(reinterpret_cast<const unsigned char*>(text.data()), text.size(), h);
    char out[41];
    std::snprintf(out, sizeof out, "%08x%08x%08x%08x%08x", h[0], h[1], h[2], h[3], h[4]);
    return out;
}

// The record's file names, as a journal line tells the record apart from another of that index.
std::string FilesHash(const CDataImportData& record)
{
    std::string joined;
    for (const std::string& file : record.GetFileNames()) {
        joined += file;
        joined += '\0';
    }
    return Hash(joined);
}

struct SNoted {
    std::string guid;
    std::string files;
};

// The records the journal names: "<index> <guid> <files hash>". A line this run would not have
// written is passed over: the journal lies in a folder others may write to.
std::unordered_map<size_t, SNoted> NotedRecords(const CIntentJournal& journal)
{
    std::unordered_map<size_t, SNoted> noted;
    for (const std::string& line : journal.Values("file")) {
        std::istringstream in(line);
        size_t index = 0;
        SNoted record;
        if (in >> index >> record.guid >> record.files && ContentFileNames::IsGuidText(record.guid) &&
            record.guid.front() != '{')
            noted[index] = record;
    }
    return noted;
}

// The stored exhibit, when it is whole: a regular file (never a link) whose metadata reads, and
// no PEX import of it half done.
bool ReadsWhole(const std::string& content, CPexAuxData& data)
{
    std::error_code ec;
    if (content.empty() || !fs::is_regular_file(fs::symlink_status(content, ec)) ||
        CIntentJournal::IsThere(CaseLeftovers::ImportingJournal(content)))
        return false;
    CReaderPEX reader;
    return reader.Open(content.c_str()) && reader.ReadAuxData(&data, 0xFFFFFFFF);
}

std::string NewGuid()
{
    GUID fresh{};
    CoCreateGuid(&fresh);
    return GuidText(fresh, true);
}

} // namespace

CLoadFileContentImport::CLoadFileContentImport(CKestrinDBContentFileCreator& creator, const std::string& loadFile)
    : m_creator(creator)
{
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::absolute(loadFile, ec), ec);
    if (ec)
        path = fs::absolute(loadFile, ec).lexically_normal();
    m_strLoadFile = path.string();
}

std::string CLoadFileContentImport::JournalPath() const
{
    const std::string probe = m_creator.GetPathToContent(kProbeGuid);
    if (probe.empty())
        return std::string();
    return (fs::path(probe).parent_path() / ("~loadfile-" + Hash(m_strLoadFile) + ".loadfile")).string();
}

bool CLoadFileContentImport::Run(std::vector<CDataImportData>& records, std::vector<SPlaced>& placed,
                                 CMultiErrMgr& errors, IDataUtilityProgressInterface& progress)
{
    placed.assign(records.size(), SPlaced());
    StepHook::Reached("contentfiles.loadfile.started");
    const std::string path = JournalPath();
    CIntentJournal journal;
    std::unordered_map<size_t, SNoted> noted;
    if (!path.empty() && CIntentJournal::IsThere(path)) {
        // A killed run's journal; one held by a running import of this load file refuses this one.
        if (!journal.Adopt(path) || journal.Value("loadfile") != m_strLoadFile) {
            ContentFileFormat::LogAndAdd(errors,
                                         FormatString("The load file \"%s\" is being imported into this case already.",
                                                      m_strLoadFile.c_str()));
            return false;
        }
        noted = NotedRecords(journal);
    } else if (path.empty() || !journal.Create(path) || !journal.Note("loadfile", m_strLoadFile)) {
        CXLogPPWarnF("No journal for the import of the load file %s: a kill would leave its content files unclaimed.",
                     m_strLoadFile.c_str());
        if (journal.IsHeld())
            journal.Finish();
    }
    StepHook::Reached("contentfiles.loadfile.journaled");

    bool all = true;
    for (size_t i = 0; i < records.size(); ++i) {
        CDataImportData& record = records[i];
        SPlaced& out = placed[i];
        if (record.GetFileNames().empty()) {
            all = false; // the creator says why
            m_creator.CreateContentFile(record, out.guid, out.pageCount, out.isImage, errors, progress);
            continue;
        }
        const std::string& first = record.GetFileNames().front();
        const bool pex = ContentFileNames::IsPexName(first);
        const std::string files = FilesHash(record);
        const auto found = noted.find(i);
        std::string guid;
        if (found != noted.end() && found->second.files == files) {
            // This import noted the GUID while its target was free: what is there is its own.
            guid = found->second.guid;
            const std::string content = m_creator.GetPathToContent(guid);
            CPexAuxData data;
            if (ReadsWhole(content, data)) {
                bool adopted = true;
                if (pex) {
                    adopted = m_creator.AdoptStoredPEX(first, record, guid, out.isImage, out.pageCount);
                } else {
                    out.isImage = data.IsImage();
                    const CPexAuxDataPage* page = data.GetPage(0);
                    out.pageCount = out.isImage || !page ? data.GetPageCount() : static_cast<uint32_t>(page->m_nPages);
                }
                if (adopted) {
                    out.ok = out.adopted = true;
                    out.guid = guid;
                    continue;
                }
            }
            if (!pex) // a PEX import takes back its own half-made exhibit
                CIntentJournal::RemoveRegularFile(content);
        } else {
            // The GUID the content file will be stored under, noted before anything is made
            // there; a target already there is not this import's, and the creator refuses it.
            guid = pex ? CKestrinDBContentFileCreator::GuidOfPEX(first) : std::string();
            if (!ContentFileNames::IsGuidText(guid) || guid.front() == '{')
                guid = NewGuid();
            if (journal.IsHeld() && !CIntentJournal::IsThere(m_creator.GetPathToContent(guid)) &&
                !journal.Note("file", std::to_string(i) + " " + guid + " " + files)) {
                // Stopped as a kill would stop it: the next run of the load file goes on from here.
                journal.Release();
                ContentFileFormat::LogAndAdd(errors,
                                             FormatString("The import of the load file \"%s\" stopped: its journal "
                                                          "could not be written.",
                                                          m_strLoadFile.c_str()));
                return false;
            }
            StepHook::Reached("contentfiles.loadfile.noted");
        }
        if (pex)
            m_creator.SetGuidForUnnamedPEX(guid);
        out.guid = guid;
        out.ok = m_creator.CreateContentFile(record, out.guid, out.pageCount, out.isImage, errors, progress);
        m_creator.SetGuidForUnnamedPEX(std::string());
        all = all && out.ok;
        StepHook::Reached("contentfiles.loadfile.placed");
    }
    if (journal.IsHeld())
        journal.Finish();
    return all;
}
