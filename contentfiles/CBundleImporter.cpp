// The walk over a bundle: its transcripts, exhibits and portable exhibits, and the finishing
// steps every import runs. The links and summaries are in CBundleImporterLinks.cpp.
#include "contentfiles/CBundleImporter.h"

#include "contentfiles/ContentFileFormat.h"
#include "contentfiles/ContentFileNames.h"
#include "exhibits/bundle/CBundle.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/progress/CGlobalWaitCursor.h"
#include "kestrindb/entries/TranscriptSummaryData.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <time.h>

namespace fs = std::filesystem;

namespace {

// Takes the text by value, so the caller's string is unchanged; ResolveLocatorPath compares
// locator kinds through it whatever their case.
std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which bytes above 127 are where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text made of nothing but blanks ends here. For "  ab\r\n" first is 2 and the last match is
    // 3, so the length is 3 - 2 + 1 = 2.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The folder of a file path, with a trailing separator.
std::string FolderOf(const std::string& path)
{
    // An empty path gives an empty folder, but a bare file name gives "./". ResolveLocatorPath
    // refuses relative locators in the first case and resolves them in the second.
    if (path.empty())
        return {};
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// year << 16 | month << 8 | day of the file's last change (a Linux file keeps no creation
// date on every file system); 0 when it cannot be read.
uint32_t FileDate(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return 0;
    struct tm local {};
    if (!localtime_r(&st.st_mtime, &local))
        return 0;
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. 5 March 2024, in local
    // time, becomes 2024 << 16 | 3 << 8 | 5, which is 0x07E80305.
    return static_cast<uint32_t>((local.tm_year + 1900) << 16 | (local.tm_mon + 1) << 8 | local.tm_mday);
}

// One constant item that lives until the program ends, so FirstItem can return a reference even
// without bundle items.
const SBundleTranscriptItem& EmptyItem()
{
    static const SBundleTranscriptItem item;
    return item;
}

} // namespace

CBundleImporter::CBundleImporter(const char* projectPath, int reserved) : CKestrinDataUtility(projectPath)
{
    Init(reserved);
}

CBundleImporter::CBundleImporter(CKestrinDB* database, int reserved) : CKestrinDataUtility(database)
{
    Init(reserved);
}

CBundleImporter::CBundleImporter(std::shared_ptr<CKestrinDB> database, int reserved)
    : CKestrinDataUtility(std::move(database))
{
    Init(reserved);
}

CBundleImporter::~CBundleImporter() = default;

// Must run in a constructor's body, once m_exhibitImport is built, because the base is handed a
// pointer to that member. A new constructor has to call it too.
void CBundleImporter::Init(int reserved)
{
    m_nReserved = reserved;
    SetPublishedExhibitImport(&m_exhibitImport);
}

void CBundleImporter::Initialize()
{
    SetInterfaces(nullptr, nullptr);
}

// This version leaves the reference untouched, so ImportBundle goes on with 0. An override that
// returns false stops the import before the first transcript.
bool CBundleImporter::ImportBundleInfo(CBundle*, uint32_t&, uint32_t, bool)
{
    return true;
}

// The reference points into the caller's vector when that has elements, so the vector must not be
// resized while the result is in use.
const SBundleTranscriptItem& CBundleImporter::FirstItem() const
{
    return m_pBundleItems && !m_pBundleItems->empty() ? m_pBundleItems->front() : EmptyItem();
}

// Works in three steps: a relative path is checked and put below the bundle folder, doubled
// backslashes are collapsed, and a relative result is matched against the disk. An empty result
// means refused; a non-empty one does not prove that the file exists.
std::string CBundleImporter::ResolveLocatorPath(const std::string& path, const std::string& type) const
{
    const std::string kind = Upper(type);
    std::string resolved = path;
    bool relative = false;
    if (kind == "RELATIVE") {
        // Below the bundle folder only: an absolute path or a ".." component names no file.
        std::string inner = path;
        std::replace(inner.begin(), inner.end(), '\\', '/');
        if (inner.rfind("./", 0) == 0)
            inner = inner.substr(2);
        // Tested after the leading "./" is gone, so ".//x" is refused as well. The second
        // character catches drive forms such as "C:x".
        if (inner.empty() || inner.front() == '/' || (inner.size() > 1 && inner[1] == ':'))
            return {};
        // Goes component by component, so "a/../b" is refused while a name like "a..b" passes. The
        // separators were unified above, which is why looking for '/' is enough.
        for (size_t start = 0; start <= inner.size();) {
            size_t end = inner.find('/', start);
            if (end == std::string::npos)
                end = inner.size();
            if (inner.compare(start, end - start, "..") == 0 && end - start == 2)
                return {};
            start = end + 1;
        }
        // Without a bundle folder a relative locator names no file.
        std::string folder = m_strBundleFolder;
        if (folder.empty())
            return {};
        if (folder.back() != '/' && folder.back() != '\\')
            folder += '/';
        resolved = folder + inner;
        relative = true;
    }
    // After the first two characters a doubled separator is one: a UNC path keeps its pair.
    if (resolved.size() > 2) {
        // The first two characters are set aside and the rest is copied without repeated
        // backslashes: C:\\a\\b becomes C:\a\b. With an empty tail the second character is the one
        // to compare with, so a third leading backslash is dropped too.
        std::string tail;
        for (size_t i = 2; i < resolved.size(); ++i) {
            const char c = resolved[i];
            if (c == '\\' && (tail.empty() ? resolved[1] == c : tail.back() == c))
                continue;
            tail += c;
        }
        resolved = resolved.substr(0, 2) + tail;
    }
    if (relative) {
        // When the lookup finds nothing, the path is still returned as built, and the caller's own
        // file test decides what a missing file means.
        const std::string found = ContentFileNames::FindIgnoringCase(resolved);
        if (!found.empty())
            return found;
    }
    return resolved;
}

std::string CBundleImporter::TranscriptPath(const CBundleTranscript& transcript) const
{
    std::string type;
    const std::string raw = transcript.GetLocatorPath(type);
    return ResolveLocatorPath(raw, type);
}

// Runs in a fixed order: transcripts, exhibits, portable exhibits, links, summaries. Links are
// matched to transcripts and exhibits already in the case, so they have to come after both. The
// first false result ends the remaining loops, but the finishing steps still run.
bool CBundleImporter::ImportBundle(CBundle* bundle, const char* bundlePath, std::vector<SBundleTranscriptItem>* items,
                                   std::vector<CTranscriptSummaryData>* summaries, uint32_t& transcriptId)
{
    CXLogPPDebug("bool CBundleImporter::ImportBundle(CBundle*, const char*, std::vector<SBundleTranscriptItem>*, "
                 "std::vector<CTranscriptSummaryData>*, uint32_t&)");
    if (!bundle || !GetDatabase() || !IsReady())
        return false;
    // Has to come before the first use of FirstItem or InUpdateMode, which read the items set
    // here.
    SetBundleItems(items, 0);
    m_pSummaries = summaries;
    ClearAddedExhibits();
    CGlobalWaitCursor wait;
    const std::string path = bundlePath ? bundlePath : "";
    // Relative locators resolve against this folder, so it is set before the first TranscriptPath
    // call and cleared again in SFinish::Run.
    m_strBundleFolder = FolderOf(path);
    std::vector<std::unique_ptr<CBundleTranscript>> kept;

    // The finishing steps run on every way out, also when an exhibit's exception passes.
    struct SFinish {
        CBundleImporter& self;
        bool done = false;
        void Run()
        {
            // The normal path calls Run itself and the destructor comes later; the flag keeps the
            // steps from running twice.
            if (done)
                return;
            done = true;
            self.m_strBundleFolder.clear();
            // Events go out while the bundle items are still set, and also after a failed import,
            // for what was added before the failure.
            self.FlushEvents();
            // The caller's records and vector are the import's only while it runs.
            self.SetBundleItems(nullptr, 0);
            self.m_pSummaries = nullptr;
        }
        ~SFinish()
        {
            // Reached with done unset when an exception leaves the function. The normal path has
            // called EndProgress itself, so it is called here just for this case.
            if (!done) {
                self.EndProgress();
                Run();
            }
        }
    } finish{*this};

    // Called once the items, the summaries vector and the bundle folder are set, so an override
    // can use them.
    OnBeginImport(bundle);
    const uint32_t date = FileDate(path);
    ReportProgress(GetOldVersionCheckProgress(), "  Checking for Old Versions...", nullptr);
    ReportProgress(GetBundleInfoProgress(), "  Importing Bundle Info...", nullptr);
    uint32_t reference = 0;
    bool result = ImportBundleInfo(bundle, reference, date, true);

    ReportProgress(GetTranscriptProgress(), "  Importing Transcripts...", "  Importing Transcripts...");
    const bool update = InUpdateMode();
    const uint32_t flags = FirstItem().flags;
    std::string firstPath;
    const int transcripts = bundle->GetTranscriptCount();
    for (int i = 0; i < transcripts && result; ++i) {
        std::unique_ptr<CBundleTranscript> transcript(bundle->GetTranscript(i));
        if (!transcript)
            continue;
        // The first transcript that could be read supplies the path from which the Links folder is
        // derived below.
        if (kept.empty())
            firstPath = TranscriptPath(*transcript);
        // An update adds no transcript, since the case holds it already. It is kept all the same,
        // because the link and summary steps below work from the kept objects.
        if (!update)
            result = ImportTranscript(transcript.get(), bundle, reference, transcriptId);
        // These same objects must go to the later steps: ImportTranscript stores the case's GUID
        // in them, and a fresh object from the bundle would lack it.
        kept.push_back(std::move(transcript));
        ++m_nBundleItem;
    }

    ReportProgress(0, "  Importing Exhibits...", "  Importing Exhibits...");
    std::string linksFolder;
    // The index is that of the separator before the component: "/b/Transcripts/t.x" gives 2 and so
    // "/b/Links". Without such a component the folder stays empty.
    const size_t at = ContentFileNames::FindFolderComponent(firstPath, "Transcripts");
    if (at != std::string::npos)
        linksFolder = firstPath.substr(0, at + 1) + "Links";

    const std::vector<std::string>& values = FirstItem().values;
    const std::set<std::string> valueSet(values.begin(), values.end());
    // In update mode without eUpdateExhibits the whole block is passed over, links and summaries
    // included.
    if (!update || (flags & eUpdateExhibits)) {
        const int exhibits = bundle->GetExhibitCount();
        for (int i = 0; i < exhibits && result; ++i) {
            std::unique_ptr<CBundleExhibit> exhibit(bundle->GetExhibit(i));
            if (!exhibit)
                continue;
            ReportProgress(0, FormatString("  Exhibit: %s", exhibit->GetName().c_str()).c_str(), nullptr);
            uint32_t newId = 0;
            // A declined exhibit is passed over when the bundle has transcripts; in a bundle
            // without transcripts it makes the import fail.
            if (ShouldImportExhibit(exhibit->GetGUID(), linksFolder))
                result = ImportExhibit(exhibit.get(), bundle, newId, reference);
            else if (transcripts == 0)
                result = false;
            ReportProgress(GetExhibitProgress(), nullptr, nullptr);
            if (result && !values.empty())
                OnExhibitImported(12, newId, valueSet);
        }
        const int portables = bundle->GetPortableExhibitCount();
        for (int i = 0; i < portables && result; ++i) {
            std::unique_ptr<CBundlePortableExhibit> entry(bundle->GetPortableExhibit(i));
            // An entry with several locators or none is skipped without failing the import, though
            // its progress step is still reported.
            if (entry && entry->GetLocatorCount() == 1) {
                std::unique_ptr<CBundleLocator> locator(entry->GetLocator(0));
                const std::string file = locator ? ResolveLocatorPath(locator->GetPath(), locator->GetPathType()) : "";
                CReaderPEX reader;
                CPexAuxData data;
                // The file is opened here to get the name for the progress text. One that cannot
                // be read is skipped, whereas ImportPortableExhibit would return false and end the
                // import.
                if (!file.empty() && reader.Open(file.c_str()) && reader.ReadAuxData(&data, 0xFFFFFFFF)) {
                    const std::string shown = FormatString("  Exhibit: %s", data.m_strName.GetString());
                    ReportProgress(0, shown.c_str(), nullptr);
                    uint32_t newId = 0;
                    bool declined = false;
                    if (ShouldImportExhibit(entry->GetGUID(), linksFolder)) {
                        result = ImportPortableExhibit(entry.get(), bundle, newId, reference);
                    } else if (transcripts == 0) {
                        result = false;
                        declined = true;
                    }
                    if (!declined && result && !values.empty())
                        OnExhibitImported(12, newId, valueSet);
                }
            }
            ReportProgress(GetExhibitProgress(), nullptr, nullptr);
        }
        ReportProgress(0, "  Updating Registry...", "  Importing Links...");
        for (const auto& transcript : kept) {
            if (!result)
                break;
            // An update concerns one transcript of the bundle, so the links of the others are left
            // out.
            if (update && transcript->GetGUID() != FirstItem().updateGuid)
                continue;
            result = ImportTranscriptLinks(transcript.get());
        }
        // Each transcript's summaries are kept: the vector ends with those of all of them.
        if ((!update || (flags & eUpdateSummaries)) && summaries) {
            ReportProgress(0, "  Updating Registry...", "  Importing Summaries...");
            // ImportSummaries clears the caller's vector at its start, so the records are gathered
            // here. With 3 and then 2 summaries this holds 5 at the end, where the vector alone
            // would hold the last 2.
            std::vector<CTranscriptSummaryData> all;
            for (const auto& transcript : kept) {
                if (!result)
                    break;
                result = ImportSummaries(transcript.get());
                all.insert(all.end(), summaries->begin(), summaries->end());
            }
            *summaries = std::move(all);
        }
    }
    ReportProgress(0, "  Updating Registry...", "  Finishing...");
    // Derived classes hear of the bundle only after full success, and before the events are
    // flushed.
    if (result)
        OnBundleImported(bundle->GetGUID(), GetProjectPath());
    ReportProgress(GetFinishProgress(), nullptr, nullptr);
    EndProgress();
    finish.Run();
    return result;
}

// Stops at the first exhibit that fails. The id ends as the one of the last exhibit handled, and
// the reference passed on is 0.
bool CBundleImporter::ImportExhibits(CBundle* bundle, const char* bundlePath, uint32_t, uint32_t& exhibitId)
{
    CXLogPPDebug("bool CBundleImporter::ImportExhibits(CBundle*, const char*, uint32_t, uint32_t&)");
    if (!bundle || !GetDatabase() || !IsReady())
        return false;
    m_strBundleFolder = FolderOf(bundlePath ? bundlePath : "");
    // Clears the folder on return and on an exception, so a later call cannot resolve relative
    // locators against this bundle.
    struct SClear {
        std::string& folder;
        ~SClear() { folder.clear(); }
    } clear{m_strBundleFolder};
    bool result = true;
    const int exhibits = bundle->GetExhibitCount();
    for (int i = 0; i < exhibits && result; ++i) {
        std::unique_ptr<CBundleExhibit> exhibit(bundle->GetExhibit(i));
        if (exhibit)
            result = ImportExhibit(exhibit.get(), bundle, exhibitId, 0);
    }
    return result;
}

bool CBundleImporter::ImportTranscript(CBundleTranscript* transcript, CBundle* bundle, uint32_t reference,
                                       uint32_t& transcriptId)
{
    CXLogPPDebug("bool CBundleImporter::ImportTranscript(CBundleTranscript*, CBundle*, uint32_t, uint32_t&)");
    if (!transcript)
        return false;
    const std::string file = TranscriptPath(*transcript);
    const std::string name = transcript->GetName();
    const COleDateTime date = transcript->GetDateTime();
    std::string video;
    const size_t at = ContentFileNames::FindFolderComponent(file, "Transcripts");
    const std::string guid = transcript->GetGUID();
    // The GUID becomes part of a file name, so it must have the form of one. "/b/Transcripts/t.x"
    // leads to "/b/Video/" and the GUID; a missing file just means no video.
    if (at != std::string::npos && ContentFileNames::IsGuidText(guid)) {
        const std::string candidate = file.substr(0, at + 1) + "Video/" + guid + ".xml";
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            video = candidate;
    }
    CDummyTranscriptPasswordQuery noPassword;
    std::string caseGuid;
    // A copy, because AddTranscript takes a pointer and the parameter is to stay as it is.
    uint32_t reserved = reference;
    const bool ok = AddTranscript(file.c_str(), video.empty() ? nullptr : video.c_str(), &noPassword,
                                  name.c_str(), &date, &reserved, &caseGuid, &transcriptId);
    // The case may know the transcript by another GUID than the bundle does. BundleTranscriptGuid
    // prefers the one stored here when links and summaries look for the transcript.
    if (ok && !caseGuid.empty())
        transcript->SetImportedGUID(caseGuid);
    return ok;
}

bool CBundleImporter::ImportExhibit(CBundleExhibit* exhibit, CBundle* bundle, uint32_t& exhibitId, uint32_t reference)
{
    CXLogPPDebug("bool CBundleImporter::ImportExhibit(CBundleExhibit*, CBundle*, uint32_t&, uint32_t)");
    if (!exhibit)
        return false;
    // Paths keep the order of the locators; a locator that cannot be read leaves no entry.
    std::vector<std::string> files;
    for (int i = 0; i < exhibit->GetLocatorCount(); ++i) {
        std::unique_ptr<CBundleLocator> locator(exhibit->GetLocator(i));
        if (locator)
            files.push_back(ResolveLocatorPath(locator->GetPath(), locator->GetPathType()));
    }
    const bool ocr = exhibit->IsOCR();
    std::string ocrPath, ocrType;
    // Both the path and its type are needed; otherwise the exhibit goes in with an empty OCR path.
    if (exhibit->GetOCRData(ocrPath, ocrType) && !ocrType.empty() && !ocrPath.empty())
        ocrPath = ResolveLocatorPath(ocrPath, ocrType);
    else
        ocrPath.clear();

    long pageIndex = 0, lineNumber = 0;
    // Gives the PID of the transcript the exhibit was marked in and fills in page and line; 0
    // means not marked.
    const long pid = exhibit->GetMarked(pageIndex, lineNumber);
    std::string markedIn;
    bool marked = false;
    if (bundle && pid != 0) {
        for (int i = 0; i < bundle->GetTranscriptCount() && !marked; ++i) {
            std::unique_ptr<CBundleTranscript> transcript(bundle->GetTranscript(i));
            if (transcript && transcript->GetPID() == pid) {
                // The bundle refers to the transcript by PID, while the case is given its GUID. A
                // match whose GUID is blank does not count, and the search goes on.
                markedIn = Trim(transcript->GetGUID());
                marked = !markedIn.empty();
            }
        }
    }

    CPexAuxData data;
    data.m_strGUID = exhibit->GetGUID().c_str();
    data.m_strName = exhibit->GetName().c_str();
    data.m_strDescription = exhibit->GetDescription().c_str();
    data.m_strExhibitPrefix = exhibit->GetPrefix().c_str();
    data.m_strBatesStart = exhibit->GetBatesStart().c_str();
    data.m_strBatesEnd = exhibit->GetBatesEnd().c_str();
    data.m_strType = exhibit->GetType().c_str();
    data.m_strAuthor = exhibit->GetAuthor().c_str();
    data.m_strRecipient = exhibit->GetRecipient().c_str();
    data.m_strCC = exhibit->GetCC().c_str();
    data.m_strBCC = exhibit->GetBCC().c_str();
    data.m_strCustodian = exhibit->GetCustodian().c_str();
    data.m_strExhibitNumber = exhibit->GetNumber().c_str();
    const COleDateTime date = exhibit->GetDateTime();
    data.SetDateTime(&date);
    const uint32_t reserved = reference;
    // A reference of 0 is passed as null here, unlike in ImportTranscript and
    // ImportPortableExhibit, which pass the pointer in either case.
    return AddBundleExhibit(files, &data, exhibitId, ocr, ocrPath.c_str(), reference ? &reserved : nullptr,
                            marked ? markedIn.c_str() : nullptr, static_cast<int>(pageIndex),
                            static_cast<int>(lineNumber));
}

// Needs exactly one locator that leads to an existing regular file. The details of the exhibit are
// not gathered here as in ImportExhibit; the file itself is handed over.
bool CBundleImporter::ImportPortableExhibit(CBundlePortableExhibit* exhibit, CBundle* bundle, uint32_t& exhibitId,
                                            uint32_t reference)
{
    CXLogPPDebug("bool CBundleImporter::ImportPortableExhibit(CBundlePortableExhibit*, CBundle*, uint32_t&, "
                 "uint32_t)");
    if (!GetDatabase() || !bundle || !exhibit || exhibit->GetLocatorCount() != 1)
        return false;
    std::unique_ptr<CBundleLocator> locator(exhibit->GetLocator(0));
    if (!locator)
        return false;
    const std::string file = ResolveLocatorPath(locator->GetPath(), locator->GetPathType());
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec))
        return false;
    const uint32_t reserved = reference;
    return AddPortableExhibit(file.c_str(), exhibitId, &reserved);
}
