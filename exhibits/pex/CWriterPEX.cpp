/*
 * Builds whole containers or changes single entries of existing ones; on both paths the record is
 * first written to a temporary folder and then goes into the zip with the files it describes.
 * Create and Update meet in Build, which settles sources, ids and entry names, rewrites the record
 * to match and compresses everything into a staged file. The insert and remove calls set or clear
 * one flag of the record and leave the entries to the zip engine. The caller's record and items
 * change before the zip is written, so after a failure they can differ from the container on disk.
 */
#include "exhibits/pex/CWriterPEX.h"

#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CPexAuxDataWriter.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/files/TempFile.h"
#include "fileutil/files/XDirectory.h"
#include "fileutil/text/GuidText.h"
#include "foundation/files/CStagedFile.h"
#include "foundation/zip/ZlibEngineEx.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr const char* kAuxDataEntry = "auxdata.xml";

// The name part of a path (after the last separator of either kind).
std::string FileNamePart(const std::string& path)
{
    // Both "C:\in\a.tif" and "/in/a.tif" give "a.tif"; a path that ends in a separator gives an
    // empty name.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension of the source's file name from its last "." on, as written there.
std::string Extension(const CString& path)
{
    // The search is limited to the name, since a dot in a folder would count otherwise:
    // "/v1.2/scan" has no extension, while "/v1.2/scan.old.TIF" gives ".TIF".
    const std::string name = FileNamePart(path.GetString());
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string FolderOf(const std::string& path)
{
    // "/a/b.pex" gives "/a", "/b.pex" gives "/" rather than an empty text, and a bare "b.pex"
    // gives the current folder.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void GiveId(CAddFilePEX& item)
{
    // An id already set is kept, so an item that Update matched by id goes into the new record
    // under the same id.
    if (item.m_strID.IsEmpty())
        CPexAuxData::NewGUID(item.m_strID);
}

bool SameId(const CString& a, const CString& b)
{
    // Ids are GUID texts, and the case of their hex letters carries no meaning.
    return strcasecmp(a, b) == 0;
}

// "auxdata.xml" of the record in the folder.
bool WriteAuxData(const CPexAuxData& data, const std::string& folder, std::string& path)
{
    // An empty folder name means there is no temporary folder; going on would aim at
    // "/auxdata.xml" in the root.
    if (folder.empty())
        return false;
    path = folder + "/" + kAuxDataEntry;
    return CPexAuxDataWriter().WriteToPath(data, path.c_str());
}

bool Replace(const char* container, const std::vector<std::string>& names, const std::vector<std::string>& sources,
             const std::vector<std::string>& removals)
{
    // The arrays only point into the callers' strings, which stay unchanged until the engine call
    // returns.
    std::vector<const char*> n, s, r;
    // sources must have an element for each name, since both are read with the same index.
    for (size_t i = 0; i < names.size(); ++i) {
        n.push_back(names[i].c_str());
        s.push_back(sources[i].c_str());
    }
    for (const std::string& removal : removals)
        r.push_back(removal.c_str());
    QVFC::ZlibEngineEx engine;
    return engine.ReplaceZipEntries(container, static_cast<int>(n.size()), n.data(), s.data(),
                                    static_cast<int>(r.size()), r.data());
}
} // namespace

CAddFilePEXList::~CAddFilePEXList()
{
    // A list that does not own its items leaves the chain intact for the caller.
    if (!m_bOwnsItems)
        return;
    for (CAddFilePEX* item = m_pFirst; item;) {
        // The link is read before the item that holds it is deleted.
        CAddFilePEX* next = item->m_pNext;
        delete item;
        item = next;
    }
}

CAddFilePEX* CAddFilePEXList::Add(const char* id, const char* name, const char* sourcePath, const char* entryName,
                                  int32_t pages)
{
    auto* item = new CAddFilePEX;
    item->m_strID = id;
    item->m_strSourcePath = sourcePath;
    // With a null name, "/in/a.tif" gives "a.tif"; with a null source path as well the name is
    // empty.
    item->m_strName = name ? CString(name) : CString(FileNamePart(sourcePath ? sourcePath : ""));
    item->m_strEntryName = entryName;
    item->m_nPages = pages;
    // Items are appended at the tail, so the chain keeps the order of the calls; Build numbers the
    // pages in that order.
    if (m_pLast)
        m_pLast->m_pNext = item;
    else
        m_pFirst = item;
    m_pLast = item;
    return item;
}

CString CWriterPEX::PageType(const CPexAuxData& data, const CString& name)
{
    // The record's flag goes before the name: "scan.pdf" in a text record is still "TEXT".
    if (!data.m_bIsImage)
        return "TEXT";
    const std::string text = name.GetString();
    auto endsWith = [&](const char* suffix) {
        const size_t n = std::strlen(suffix);
        // The length is tested first, since a name shorter than the suffix would put the start of
        // the comparison before the text.
        return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
    };
    // The whole suffix must match, so ".TIFF" needs a row besides ".TIF". "Scan.tiff" gives "TIF",
    // and a name with an ending not listed, such as "a.bmp", falls through to "IMAGE".
    static const std::pair<const char*, const char*> kinds[] = {
        {".PDF", "PDF"}, {".TIFF", "TIF"}, {".TIF", "TIF"}, {".JB2", "JBIG2"}, {".JPG", "JPEG"}, {".PNG", "PNG"},
    };
    for (const auto& [suffix, kind] : kinds)
        if (endsWith(suffix))
            return kind;
    return "IMAGE";
}

bool CWriterPEX::Create(const char* path, CPexAuxData* data, CAddFilePEX* pages, CAddFilePEX* ocr,
                        CAddFilePEX* attachments, CAddFilePEX* pageML)
{
    return Build(path, data, pages, ocr, attachments, pageML, false);
}

bool CWriterPEX::Update(const char* path, CPexAuxData* data, CAddFilePEX* pages, CAddFilePEX* ocr,
                        CAddFilePEX* attachments, CAddFilePEX* pageML)
{
    return Build(path, data, pages, ocr, attachments, pageML, true);
}

bool CWriterPEX::Build(const char* path, CPexAuxData* data, CAddFilePEX* pages, CAddFilePEX* ocr,
                       CAddFilePEX* attachments, CAddFilePEX* pageML, bool fromExisting)
{
    if (!path || !*path || !data)
        return false;
    const std::string container = path;
    {
        XDirectory folder;
        // The folder is opened before anything else, so when it cannot be had the call fails with
        // items and record untouched.
        if (!folder.Open(FolderOf(container).c_str(), 3))
            return false;
    }
    CTempFolder temp;
    if (temp.m_strPath.empty())
        return false;
    std::string work = temp.m_strPath;
    // Trailing slashes go because "/" is added below: "/tmp/x/" becomes "/tmp/x". The length test
    // keeps a lone "/" from becoming empty.
    while (work.size() > 1 && work.back() == '/')
        work.pop_back();

    // Items without a source come out of the container the record describes; its reader lives
    // until the new zip is made, since the extracted files are in its folder.
    std::unique_ptr<CReaderPEX> existing;
    // This has to run before the record is rewritten further down, since the items are matched
    // with the ids and entry names the record still has from the old container.
    if (fromExisting) {
        existing = std::make_unique<CReaderPEX>();
        if (!existing->Open(path))
            return false;
        for (CAddFilePEX* item = pages; item; item = item->m_pNext) {
            // A source given by the caller wins over the old entry, which is how Update replaces a
            // file.
            if (!item->m_strSourcePath.IsEmpty())
                continue;
            for (uint32_t i = 0; i < data->m_nPageCount; ++i) {
                const CPexAuxDataPage* page = data->GetPage(i);
                CString extracted;
                // The extraction comes last in the condition, so only the page with the matching
                // id is unpacked. If it fails, the search goes on with the next page.
                if (page && SameId(page->m_file.m_strID, item->m_strID) && existing->GetPageFile(page, extracted)) {
                    item->m_strSourcePath = extracted;
                    break;
                }
            }
        }
        CString extracted;
        // The source is taken from the old container only if the record has an OCR file and its id
        // is the item's.
        if (ocr && ocr->m_strSourcePath.IsEmpty() && data->m_bHasOcr && SameId(data->m_fileOcr.m_strID, ocr->m_strID) &&
            existing->GetOcrFile(extracted))
            ocr->m_strSourcePath = extracted;
        for (CAddFilePEX* item = attachments; item; item = item->m_pNext) {
            if (!item->m_strSourcePath.IsEmpty())
                continue;
            for (uint32_t i = 0; i < data->m_nAttachmentCount; ++i) {
                const CPexAuxDataFile* file = data->GetAttachment(i);
                if (file && SameId(file->m_strID, item->m_strID) && existing->GetAttachmentFile(file, extracted)) {
                    item->m_strSourcePath = extracted;
                    break;
                }
            }
        }
        if (pageML && pageML->m_strSourcePath.IsEmpty() && data->m_bHasPageML &&
            SameId(data->m_filePageML.m_strID, pageML->m_strID) && existing->GetPageMLFile(extracted))
            pageML->m_strSourcePath = extracted;
    }

    // The entries and the record that describes them.
    std::vector<std::string> names{kAuxDataEntry};
    // The file does not exist yet: WriteAuxData creates it at this same path once the record is
    // final.
    std::vector<std::string> sources{work + "/" + kAuxDataEntry};
    unsigned long index = 0;
    for (CAddFilePEX* item = pages; item; item = item->m_pNext, ++index) {
        // The number comes from the position in the chain, so pages with equal source names do not
        // collide: a third page from "/in/b.TIF" becomes "p2.TIF".
        item->m_strEntryName = "p" + std::to_string(index) + Extension(item->m_strSourcePath);
        GiveId(*item);
    }
    if (ocr) {
        ocr->m_strEntryName = "OCR.xml";
        GiveId(*ocr);
    }
    if (pageML) {
        pageML->m_strEntryName = "PAGEML.xml";
        GiveId(*pageML);
    }
    for (CAddFilePEX* item = attachments; item; item = item->m_pNext) {
        // The name replaces any entry name the caller had set on the item.
        item->m_strEntryName = item->m_strName;
        GiveId(*item);
    }
    if (pages) {
        std::vector<std::unique_ptr<CPexAuxDataPage>> entries;
        int32_t number = 1;
        for (CAddFilePEX* item = pages; item; item = item->m_pNext) {
            auto page = std::make_unique<CPexAuxDataPage>();
            // Page numbers start at 1 while entry names start at 0, so page number 3 is stored as
            // "p2".
            page->m_nNumber = number++;
            page->m_strType = PageType(*data, item->m_strName);
            page->m_strOriginal = item->m_strName;
            page->m_file = CPexAuxDataFile(item->m_strID, item->m_strEntryName);
            page->m_nPages = item->m_nPages;
            page->m_nNativeDPI = 0;
            entries.push_back(std::move(page));
            // Name and source are always added as a pair, since the zip call matches them by
            // index.
            names.push_back(item->m_strEntryName.GetString());
            sources.push_back(item->m_strSourcePath.GetString());
        }
        data->SetPages(std::move(entries));
    }
    if (ocr) {
        const CPexAuxDataFile file(ocr->m_strID, "OCR.xml");
        data->SetOcrFile(&file);
        names.push_back("OCR.xml");
        sources.push_back(ocr->m_strSourcePath.GetString());
    }
    if (pageML) {
        const CPexAuxDataFile file(pageML->m_strID, "PAGEML.xml");
        data->SetPageMLFile(&file);
    }
    if (attachments) {
        std::vector<std::unique_ptr<CPexAuxDataFile>> files;
        for (CAddFilePEX* item = attachments; item; item = item->m_pNext) {
            files.push_back(std::make_unique<CPexAuxDataFile>(item->m_strID, item->m_strEntryName));
            names.push_back(item->m_strEntryName.GetString());
            sources.push_back(item->m_strSourcePath.GetString());
        }
        data->SetAttachments(std::move(files));
    }
    // The record already refers to PageML above; its entry is added only here so that it comes
    // after the attachments in the zip.
    if (pageML) {
        names.push_back("PAGEML.xml");
        sources.push_back(pageML->m_strSourcePath.GetString());
    }

    std::string auxPath;
    // The record is written only now, when the ids, names and lists set above are complete.
    if (!WriteAuxData(*data, work, auxPath))
        return false;
    StepHook::Reached("pex-auxdata-written");
    // The new container is made beside the old one and renamed over it whole.
    CStagedFile staged(container);
    if (!staged.Begin())
        return false;
    // From here on names and sources must not change, because the pointers refer to their strings.
    std::vector<const char*> namePtrs, sourcePtrs;
    for (size_t i = 0; i < names.size(); ++i) {
        namePtrs.push_back(names[i].c_str());
        sourcePtrs.push_back(sources[i].c_str());
    }
    QVFC::ZlibEngineEx engine;
    // This call takes the sources before the names, the reverse of ReplaceZipEntries; both are
    // arrays of text, so the compiler would not notice a swap.
    if (engine.ZIPcompressEx(static_cast<int>(names.size()), sourcePtrs.data(), namePtrs.data(), staged.Path().c_str(),
                             6, nullptr) != QVFC::ZLIB_OK)
        return false;
    StepHook::Reached("pex-zip-written");
    // The old container is closed before the new one is renamed over it. Its extracted files may
    // go now, since the zip has been written from them.
    existing.reset();
    return staged.Commit();
}

bool CWriterPEX::UpdateAuxData(const char* path, CPexAuxData* data)
{
    if (!path || !data)
        return false;
    // The folder must live until Replace returns, since the engine reads the new record from it.
    CTempFolder temp;
    std::string auxPath;
    if (!WriteAuxData(*data, temp.m_strPath, auxPath))
        return false;
    return Replace(path, {kAuxDataEntry}, {auxPath}, {});
}

namespace {
// Ties an entry name to the flag and the file member that describe it in the record, so one
// function can insert each of the three kinds.
struct SReference {
    const char* entry;
    bool CPexAuxData::*present;
    CPexAuxDataFile CPexAuxData::*file;
};
} // namespace

bool CWriterPEX::InsertReference(const char* path, CPexAuxData* data, CAddFilePEX* item, EReference which)
{
    if (!path || !data || !item)
        return false;
    // The rows stand in the order of EReference, whose value is the index: eOcr is 0, ePageML 1
    // and eRtf 2. A new kind needs its row here and in RemoveReference.
    static const SReference kReferences[] = {
        {"OCR.xml", &CPexAuxData::m_bHasOcr, &CPexAuxData::m_fileOcr},
        {"PAGEML.xml", &CPexAuxData::m_bHasPageML, &CPexAuxData::m_filePageML},
        {"RTF.rtf", &CPexAuxData::m_bHasRTF, &CPexAuxData::m_fileRTF},
    };
    const SReference& ref = kReferences[static_cast<int>(which)];
    item->m_strEntryName = ref.entry;
    // The id must exist before the reference is built from it two steps below.
    GiveId(*item);
    data->*ref.present = true;
    data->*ref.file = CPexAuxDataFile(item->m_strID, ref.entry);
    CTempFolder temp;
    std::string auxPath;
    if (!WriteAuxData(*data, temp.m_strPath, auxPath))
        return false;
    // The record and the file go in with one call, so the container does not pass through a state
    // where only one of them is new.
    return Replace(path, {kAuxDataEntry, ref.entry}, {auxPath, item->m_strSourcePath.GetString()}, {});
}

bool CWriterPEX::RemoveReference(const char* path, CPexAuxData* data, EReference which)
{
    if (!path || !data)
        return false;
    // Indexed by EReference like the table in InsertReference, so the order of the rows matters
    // here too.
    static const std::pair<const char*, bool CPexAuxData::*> kReferences[] = {
        {"OCR.xml", &CPexAuxData::m_bHasOcr},
        {"PAGEML.xml", &CPexAuxData::m_bHasPageML},
        {"RTF.rtf", &CPexAuxData::m_bHasRTF},
    };
    const auto& [entry, present] = kReferences[static_cast<int>(which)];
    // Only the flag is cleared; the file member keeps its id and name.
    data->*present = false;
    CTempFolder temp;
    std::string auxPath;
    if (!WriteAuxData(*data, temp.m_strPath, auxPath))
        return false;
    // The new record goes in and the entry goes out in the same call.
    return Replace(path, {kAuxDataEntry}, {auxPath}, {entry});
}

bool CWriterPEX::InsertOCR(const char* path, CPexAuxData* data, CAddFilePEX* item)
{
    return InsertReference(path, data, item, EReference::eOcr);
}

bool CWriterPEX::InsertPageML(const char* path, CPexAuxData* data, CAddFilePEX* item)
{
    return InsertReference(path, data, item, EReference::ePageML);
}

bool CWriterPEX::InsertRTF(const char* path, CPexAuxData* data, CAddFilePEX* item)
{
    // Besides the flag that RemoveRTF clears, this path also resets the file reference. A null
    // record is passed on, and RemoveReference refuses it.
    if (!item) {
        if (data)
            data->SetRTFFile(nullptr);
        return RemoveRTF(path, data);
    }
    return InsertReference(path, data, item, EReference::eRtf);
}

bool CWriterPEX::RemoveOCR(const char* path, CPexAuxData* data)
{
    return RemoveReference(path, data, EReference::eOcr);
}

bool CWriterPEX::RemovePageML(const char* path, CPexAuxData* data)
{
    return RemoveReference(path, data, EReference::ePageML);
}

bool CWriterPEX::RemoveRTF(const char* path, CPexAuxData* data)
{
    return RemoveReference(path, data, EReference::eRtf);
}

bool CWriterPEX::CreatePDFCacheAuxData(const CPexAuxData* data, int32_t nativeDPI, FILE* file)
{
    CXLogPPDebug("bool CWriterPEX::CreatePDFCacheAuxData(const CPexAuxData *,long,FILE *)");
    if (!file || !data)
        return false;
    // The caller's record is const and describes another container, so a fresh one is filled. Only
    // the GUID, the name and the version are carried over; OCR, attachments and the other
    // references are not.
    CPexAuxData cache;
    cache.m_strGUID = data->m_strGUID;
    cache.m_strName = data->m_strName;
    // The cache holds pictures even when the document itself is a text record.
    cache.m_bIsImage = true;
    cache.m_nAuxDataVersion = data->m_nAuxDataVersion;
    const CPexAuxDataPage* first = data->GetPage(0);
    // Each cache page names the first page's source as its original; without a first page the name
    // stays empty.
    const CString original = first ? first->m_strOriginal : CString();
    std::vector<std::unique_ptr<CPexAuxDataPage>> pages;
    // The loop counts document pages, not page files, since one file can hold several pages. A
    // count of 3 gives numbers 1 to 3 with the entries "p0.jpg" to "p2.jpg".
    for (uint32_t i = 0; i < data->m_nDocumentPageCount; ++i) {
        auto page = std::make_unique<CPexAuxDataPage>();
        page->m_nNumber = static_cast<int32_t>(i + 1);
        // The type is set directly, because PageType goes by the name and would call a page of
        // "a.pdf" "PDF".
        page->m_strType = "JPEG";
        page->m_strOriginal = original;
        // Each page gets a new id on every call, so two descriptions of the same document differ
        // in their ids.
        GUID guid{};
        CoCreateGuid(&guid);
        page->m_file = CPexAuxDataFile(GuidText(guid, true), "p" + std::to_string(i) + ".jpg");
        page->m_nPages = 1;
        page->m_nNativeDPI = nativeDPI;
        pages.push_back(std::move(page));
    }
    cache.SetPages(std::move(pages));
    return CPexAuxDataWriter().WriteToFile(&cache, file);
}
