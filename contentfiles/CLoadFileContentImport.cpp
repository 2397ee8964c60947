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
#include "foundation/text/TextHelpers.h"
#include "kestrindb/database/CaseLeftovers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/Guid.h"
#include "platform/win/MsFormat.h"
#include "platform/win/OwnFile.h"
#include "platform/win/StepHook.h"
#include "wizard/loadfile/CDataImportData.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <set>
#include <fcntl.h>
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
    size_t index = 0;
    std::string guid;
};

// The records the journal names, "<index> <guid> <files hash>", by files hash in the order noted.
// A line this run would not have written is passed over: the journal lies in a folder others may
// write to.
using NotedByFiles = std::unordered_map<std::string, std::vector<SNoted>>;
NotedByFiles NotedRecords(const CIntentJournal& journal)
{
    NotedByFiles noted;
    for (const std::string& line : journal.Values("file")) {
        std::istringstream in(line);
        SNoted record;
        std::string files;
        if (in >> record.index >> record.guid >> files && ContentFileNames::IsGuidText(record.guid) &&
            record.guid.front() != '{')
            noted[files].push_back(record);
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

// A file a killed run of this user's import may have made: a regular file of this user with one
// link. A link, or a file of someone else, is not what the journal's writer made.
bool IsOwnFile(const std::string& path)
{
    WinFd fd;
    std::string why;
    return OpenOwnFile(path, O_RDONLY, kAnySize, fd, why) == EOwnFile::eOpened;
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
    if (m_journal.IsHeld())
        m_journal.Release(); // a second run of this import adopts the first's journal
    const std::string path = JournalPath();
    NotedByFiles noted;
    bool fresh = path.empty() || !CIntentJournal::IsThere(path);
    if (!fresh) {
        // A killed run's journal; one held by a running import of this load file refuses this one.
        if (!m_journal.Adopt(path)) {
            ContentFileFormat::LogAndAdd(errors,
                                         FormatString("The load file \"%s\" is being imported into this case already.",
                                                      m_strLoadFile.c_str()));
            return false;
        }
        if (m_journal.Value("loadfile") == m_strLoadFile) {
            noted = NotedRecords(m_journal);
        } else {
            // Killed before its first line, or not written by a run of this load file: nothing it
            // says is believed, and this run starts it anew.
            if (!m_journal.GetEntries().empty())
                CXLogPPWarnF("The journal %s does not name the load file %s: its lines are passed over.", path.c_str(),
                             m_strLoadFile.c_str());
            m_journal.Finish();
            fresh = true;
        }
    }
    if (fresh && (path.empty() || !m_journal.Create(path) || !m_journal.Note("loadfile", m_strLoadFile))) {
        CXLogPPWarnF("No journal for the import of the load file %s: a kill would leave its content files unclaimed.",
                     m_strLoadFile.c_str());
        if (m_journal.IsHeld())
            m_journal.Finish();
    }
    StepHook::Reached("contentfiles.loadfile.journaled");

    // A noted GUID that a row of the case names is another item's content, never the killed run's.
    std::set<std::string> named;
    if (!noted.empty()) {
        std::vector<std::string> guids;
        for (const auto& [files, lines] : noted)
            for (const SNoted& line : lines)
                guids.push_back(line.guid);
        std::set<std::string> rows;
        if (!m_creator.RowsNaming(guids, rows)) {
            CXLogPPWarnF("The rows of the case could not be read: the journal %s is not believed.", path.c_str());
            noted.clear();
        }
        for (const std::string& guid : rows)
            named.insert(QVFC::LowerCase(guid));
    }
    std::set<std::string> taken; // the GUIDs this run has placed or is placing, lower-cased
    size_t passedOver = 0;
    // The noted line of a record with these files: the one of its index, else the first of another
    // (the load file was edited: a record moved), never a GUID this run has taken already.
    auto candidate = [&](size_t index, const std::string& files, const std::string& own) -> const SNoted* {
        const auto found = noted.find(files);
        if (found == noted.end())
            return nullptr;
        const SNoted* other = nullptr;
        const SNoted* same = nullptr;
        for (const SNoted& line : found->second) {
            const std::string guid = QVFC::LowerCase(line.guid);
            if (taken.count(guid) || (!own.empty() && QVFC::LowerCase(own) != guid))
                continue;
            if (line.index == index)
                same = &line;
            else if (!other)
                other = &line;
        }
        return same ? same : other;
    };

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
        std::string own = pex ? CKestrinDBContentFileCreator::GuidOfPEX(first) : std::string();
        if (!ContentFileNames::IsGuidText(own) || own.front() == '{')
            own.clear();
        std::string guid;
        bool believed = false;
        if (const SNoted* line = candidate(i, files, own)) {
            // The line is the killed run's only as far as the case confirms it: a GUID no row
            // names, and a file there that this user's import made whole, or the PEX import's own
            // leftover, or nothing.
            const std::string& lineGuid = line->guid;
            const std::string content = m_creator.GetPathToContent(lineGuid);
            const bool there = CIntentJournal::IsThere(content);
            believed = !named.count(QVFC::LowerCase(lineGuid)) && (!there || IsOwnFile(content));
            CPexAuxData data;
            if (believed && there && !ReadsWhole(content, data)) {
                // Only a PEX import half done is made again in place (its own journal takes it back).
                believed = pex && CIntentJournal::IsThere(CaseLeftovers::ImportingJournal(content));
            } else if (believed && there) {
                bool adopted = true;
                if (pex) {
                    adopted = m_creator.AdoptStoredPEX(first, record, lineGuid, out.isImage, out.pageCount);
                } else {
                    out.isImage = data.IsImage();
                    const CPexAuxDataPage* page = data.GetPage(0);
                    out.pageCount = out.isImage || !page ? data.GetPageCount() : static_cast<uint32_t>(page->m_nPages);
                }
                if (adopted) {
                    out.ok = out.adopted = true;
                    out.guid = lineGuid;
                    taken.insert(QVFC::LowerCase(lineGuid));
                    continue;
                }
            }
            if (believed)
                guid = lineGuid;
            else
                ++passedOver;
        }
        if (!believed) {
            // The GUID the content file will be stored under, noted before anything is made
            // there; a target already there is not this import's, and the creator refuses it.
            guid = !own.empty() ? own : NewGuid();
            if (m_journal.IsHeld() && !CIntentJournal::IsThere(m_creator.GetPathToContent(guid)) &&
                !m_journal.Note("file", std::to_string(i) + " " + guid + " " + files)) {
                // Stopped as a kill would stop it: the next run of the load file goes on from here.
                m_journal.Release();
                ContentFileFormat::LogAndAdd(errors,
                                             FormatString("The import of the load file \"%s\" stopped: its journal "
                                                          "could not be written.",
                                                          m_strLoadFile.c_str()));
                return false;
            }
            StepHook::Reached("contentfiles.loadfile.noted");
        }
        taken.insert(QVFC::LowerCase(guid));
        if (pex)
            m_creator.SetGuidForUnnamedPEX(guid);
        out.guid = guid;
        out.ok = m_creator.CreateContentFile(record, out.guid, out.pageCount, out.isImage, errors, progress);
        m_creator.SetGuidForUnnamedPEX(std::string());
        all = all && out.ok;
        StepHook::Reached("contentfiles.loadfile.placed");
    }
    if (passedOver)
        CXLogPPWarnF("The journal %s names %zu exhibits that are not this import's: they are left as they are.",
                     path.c_str(), passedOver);
    return all;
}

void CLoadFileContentImport::Finish()
{
    if (m_journal.IsHeld())
        m_journal.Finish();
}
