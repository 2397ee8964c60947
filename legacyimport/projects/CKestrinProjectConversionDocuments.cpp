// The documents of a Kestrin project: finished exhibits (layout B) or page files composed into
// one portable exhibit here (layout A).
#include "exhibits/errors/CMultiErrMgr.h"
#include "fileutil/files/XFileSys.h"
#include "kestrindb/content/DocumentAdapter.h"
#include "legacyimport/projects/CKestrinProjectConversion.h"
#include "legacyimport/projects/CPEXFileCreator.h"
#include "legacyimport/projects/KestrinProjectReads.h"
#include "platform/devkitcx/CCXLogger.h"
#include "wizard/loadfile/CDataImportData.h"

#include <cctype>
#include <filesystem>
#include <tiffio.h>

namespace fs = std::filesystem;
using namespace kestrinreads;

namespace {

// Layout B's document table keeps the 7.0 table's columns read here, with OCR for Flags.
using Doc = kestrin70::PubExhibitCX;
using DocFile = kestrin70::PubExhibitFileCX;

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

bool IsTiffName(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".tif" || extension == ".tiff";
}

void QuietTiff(const char*, const char*, va_list) {}

} // namespace

uint32_t CKestrinProjectConversion::CountPages(const std::string& path)
{
    if (!IsTiffName(path))
        return 1;
    // A damaged file is reported by the exhibit's composition; its warnings stay out of the log.
    TIFFErrorHandler errors = TIFFSetErrorHandler(QuietTiff);
    TIFFErrorHandler warnings = TIFFSetWarningHandler(QuietTiff);
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(path.c_str(), "r"));
    const uint32_t count = tiff ? static_cast<uint32_t>(TIFFNumberOfDirectories(tiff.get())) : 0;
    TIFFSetErrorHandler(errors);
    TIFFSetWarningHandler(warnings);
    return count;
}

bool CKestrinProjectConversion::HasOCR(CSimpleQuerySet& query)
{
    uint32_t value = 0;
    if (!KREAD_NUMBER(query, m_bLayoutA ? Doc::Flags : "OCR", value))
        return false;
    return m_bLayoutA ? (value & 1) != 0 : value != 0;
}

bool CKestrinProjectConversion::GetSourcePexFile(uint32_t documentId, const std::string& guid,
                                                 const std::string& title, std::string& path, bool& temporary)
{
    temporary = m_bLayoutA;
    if (!IsPlainFileName(guid)) {
        CXLogPPWarnF("The document %s has a GUID that names no plain file.", title.c_str());
        return false;
    }
    if (!m_bLayoutA) {
        path = JoinName(m_strExhibitsFolder, guid, ".pex");
        return true;
    }
    CSimpleQuerySet query(m_pProjectDB.get());
    const std::string sql = Statement("select * from ", DocFile::Name, " where ", DocFile::dwPubExhibitID, " = ",
                                      documentId, " and ", DocFile::bVisible, " <> 0 order by ", DocFile::dwOrderNum);
    if (!OpenQuery(query, sql)) {
        CXLogPPErrorF("Failed to open Kestrin table %s. %s", DocFile::Name, m_strLastDBError.c_str());
        return false;
    }
    if (query.IsEOF()) {
        CXLogPPErrorF("Kestrin document (ID=%u) has no files.", documentId);
        return false;
    }
    std::vector<std::string> files;
    uint32_t pages = 0;
    for (; !query.IsEOF(); query.MoveNext()) {
        std::string fileGuid, original;
        if (!KREAD_TEXT(query, DocFile::szGUID, fileGuid) || !KREAD_TEXT(query, DocFile::szOrigPath, original))
            return false;
        // The original path is the project's machine's: either separator ends a folder.
        const size_t slash = original.find_last_of("/\\");
        const std::string originalName = slash == std::string::npos ? original : original.substr(slash + 1);
        const std::string extension = fs::path(originalName).extension().string();
        if (!IsPlainFileName(fileGuid + extension)) {
            CXLogPPWarnF("The page file %s of document %s names no plain file.", fileGuid.c_str(), title.c_str());
            return false;
        }
        const std::string file = JoinName(m_strExhibitsFolder, fileGuid, extension.c_str());
        if (!FileExists(file)) {
            CXLogPPInfoF("Could not finder kestrin document file %s", file.c_str());
            return false;
        }
        files.push_back(file);
        uint32_t fileId = 0;
        if (!KREAD_NUMBER(query, DocFile::dwPubExhibitFileID, fileId))
            return false;
        m_pageOffsets[fileId] = pages;
        pages += CountPages(file);
    }
    const std::string output = XFileSys::GetTempPath() + guid + ".pex";
    CDataImportData record;
    record.SetFileNames(files);
    record.SetTitle(title);
    CPEXFileCreator creator(output);
    std::string created = guid;
    uint32_t pageCount = 1;
    bool isImage = false;
    CMultiErrMgr errors;
    if (!creator.CreateContentFile(record, created, pageCount, isImage, errors, creator)) {
        CXLogPPError("Failed to construct PEX file.");
        std::error_code ec;
        fs::remove(output, ec);
        return false;
    }
    path = output;
    return true;
}

bool CKestrinProjectConversion::ImportDocuments()
{
    CSimpleQuerySet query(m_pProjectDB.get());
    if (!OpenQuery(query, m_pLayout->documentQuery)) {
        CXLogPPErrorF("Failed to open Kestrin document table. %s", m_strLastDBError.c_str());
        return false;
    }
    if (query.IsEOF()) {
        CXLogPPInfo("Kestrin project has no documents.");
        return true;
    }
    for (; !query.IsEOF(); query.MoveNext()) {
        CDocumentData data;
        data.SetLegacyId(static_cast<uint32_t>(-1));
        std::string guid;
        if (!KREAD_TEXT(query, Doc::GUID, guid))
            return false;
        data.SetGuid(CString(guid.c_str()));
        const bool ocr = HasOCR(query);
        data.SetHasOCR(ocr);
        std::string title, type, author, recipient, begin, end;
        uint32_t dateValid = 0;
        if (!KREAD_TEXT(query, Doc::FullTitle, title) || !KREAD_TEXT(query, Doc::Type, type) ||
            !KREAD_TEXT(query, Doc::Author, author) || !KREAD_TEXT(query, Doc::Recipient, recipient) ||
            !KREAD_TEXT(query, Doc::BeginBatesStr, begin) || !KREAD_TEXT(query, Doc::EndBatesStr, end) ||
            !KREAD_NUMBER(query, Doc::DateValid, dateValid))
            return false;
        data.SetTitle(CString(title.c_str()));
        data.SetType(CString(type.c_str()));
        data.SetAuthor(CString(author.c_str()));
        data.SetRecipient(CString(recipient.c_str()));
        data.SetBeginBates(CString(begin.c_str()));
        data.SetEndBates(CString(end.c_str()));
        if (dateValid != 0) {
            uint32_t date = 0;
            if (!KREAD_NUMBER(query, Doc::Date, date))
                return false;
            data.SetDate(PackedDate(date, 0xFFFF));
        } else {
            data.SetDateStatus(COleDateTime::null);
        }
        data.SetDatesTimeSet(false);
        data.SetIsImage(true);
        data.SetFlags(0);
        data.SetNumImages(0);
        uint32_t documentId = 0;
        if (!KREAD_NUMBER(query, Doc::PubExhibitItemID, documentId))
            return false;
        std::string exhibit;
        bool temporary = false;
        if (!GetSourcePexFile(documentId, guid, title, exhibit, temporary)) {
            CXLogPPInfoF("Skipping document, %s, %s", title.c_str(), guid.c_str());
            continue;
        }
        const std::string ocrPath = JoinName(m_strOCRFolder, guid, ".xml");
        uint32_t caseId = 0;
        const bool added = AddDocument(exhibit, ocr ? &ocrPath : nullptr, data, &caseId);
        if (temporary) {
            std::error_code ec;
            fs::remove(exhibit, ec);
        }
        if (!added)
            return false;
        m_documentMap[documentId] = caseId;
    }
    return true;
}
