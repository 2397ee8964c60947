/*
 * Turns the records of an old transcript's exhibit list into case documents and fills the caller's
 * collection with each cited name and its document id. ParseFile derives the exhibit folder,
 * ParseLine gathers path and name into members, and the closing tag of a record starts
 * AddDocumentToDatabase. That step reuses a document already made for the same file, or imports
 * the file, or falls back to a placeholder built from an RTF resource. CreatePlaceholder redirects
 * m_strFullPath, which ImportExhibitFile then reads, so the key of a file has to be taken before
 * either runs.
 */
#include "legacyimport/qvfiles/CExhibitQVFileParser.h"

#include "contentfiles/CBundleImporter.h"
#include "exhibits/bundle/CBundle.h"
#include "exhibits/bundle/CBundleExhibit.h"
#include "exhibits/bundle/CBundleLocator.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "foundation/text/TextHelpers.h"
#include "legacyimport/qvfiles/CQVExhibitCollection.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/Utf8.h"
#include "platform/win/WinError.h"
#include "platform/win/Windows1252.h"

#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const kSource = "ExhibitQVFileParser";
const char* const kNotFoundText = "This file was not found when upgrading from an earlier version of the software.";
// Searched for inside the importer's error texts, both to raise the exception and to choose the
// placeholder's wording. Were the importer to word it differently, a refused format would get an
// entry but no placeholder.
const char* const kFormatRefused = "File format not supported.";
// Bytes of a placeholder's name before its ".rtf": well within a file name's 255.
constexpr size_t kMaxPlaceholderName = 200;

// The parser's own importer: it reads legacy exhibits and copies no transcript video.
class CQVExhibitImporter : public CBundleImporter {
public:
    using CBundleImporter::CBundleImporter;
    bool IsLegacyImport() override { return true; }
    bool AddTranscriptVideo(const char*, const char*) override { return false; }
};

std::string LowerCase(std::string text)
{
    // The cast matters because tolower is undefined for negative char values, which bytes of
    // non-ASCII names can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The last part of a name written with either separator.
std::string BaseNameOf(const std::string& name)
{
    // "vol1\a/b.tif" gives "b.tif", and a name ending in a separator gives an empty string.
    const size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace

CExhibitQVFileParser::CExhibitQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain,
                                           ProcInfoMgmt::IProcessInformationMgr* results,
                                           std::unique_ptr<CBundleImporter> importer)
    : CAbstractQVFileParser(database, com, plain), m_pResults(results), m_pImporter(std::move(importer))
{
    // Only the parser's own importer is initialized here; one passed in is used as it was handed
    // over.
    if (!m_pImporter) {
        m_pImporter = std::make_unique<CQVExhibitImporter>(database, 0);
        m_pImporter->Initialize();
    }
}

CExhibitQVFileParser::~CExhibitQVFileParser()
{
    // The folder exists only once a placeholder was needed. Errors go into ec, so a file that
    // cannot be deleted does not throw out of the destructor.
    if (!m_strPlaceholderFolder.empty()) {
        std::error_code ec;
        fs::remove_all(m_strPlaceholderFolder, ec);
    }
}

int CExhibitQVFileParser::ParseFile(const std::string& path, CQVExhibitCollection& collection)
{
    // Only the address is kept, so the collection must live as long as records are being parsed
    // into it.
    m_pCollection = &collection;
    if (!Open(path))
        return eFileOpenError;
    // <data folder>/<number>.exh lists the files of <data folder>/<number>.dir.
    fs::path folder(path);
    // "data/12.exh" becomes "data/12.dir".
    folder.replace_extension(".dir");
    m_strExhibitFolder = folder.string();
    // An earlier file may have ended inside a record, and its open state must not carry over into
    // this one.
    m_bInRecord = false;
    return Parse();
}

int CExhibitQVFileParser::ParseLine(const std::string& line)
{
    // A piece that continues a longer line is never a tag line.
    if (IsContinuation() || line.size() < 2 || line[0] != '\\')
        return 0;
    // The character after the backslash alone decides the tag; unknown tags are skipped without an
    // error.
    switch (line[1]) {
    case '{':
        m_bInRecord = true;
        break;
    case 'p':
        if (auto value = GetValue(line)) {
            // The name is kept as written for the folder check, the messages and the placeholder's
            // name; only the copy used for the path gets forward slashes. With the folder
            // "data/12.dir", "scans\a.tif" gives "data/12.dir/scans/a.tif".
            m_strFileName = *value;
            std::string relative = *value;
            for (char& c : relative)
                if (c == '\\')
                    c = '/';
            m_strFullPath = m_strExhibitFolder + "/" + relative;
        }
        break;
    case 'r':
        if (auto value = GetValue(line))
            m_strName = *value;
        break;
    case '}':
        // A closing tag without an opening one adds nothing. IsRecordComplete is virtual, so a
        // derived class can hold a record back.
        if (m_bInRecord && IsRecordComplete()) {
            const int result = AddDocumentToDatabase();
            if (result != 0)
                return result;
        }
        m_bInRecord = false;
        break;
    default:
        break;
    }
    return 0;
}

bool CExhibitQVFileParser::IsInsideFolder(const std::string& name) const
{
    // The check works on the text alone and runs before the disk is asked. An empty name is
    // refused because it would stand for the folder itself.
    if (name.empty())
        return false;
    if (name[0] == '\\' || name[0] == '/')
        return false;
    // A drive prefix such as "C:" is refused even without a separator after it.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    size_t start = 0;
    // Each part between separators is compared whole: "a\..\b.tif" is refused at its second part,
    // while "a..b.tif" is a single part and passes. After the last part start becomes size + 1,
    // which ends the loop; after a trailing separator it equals size, still a valid position for
    // compare.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

void CExhibitQVFileParser::AddEntry(const std::string& title, uint32_t type, const std::string& detail)
{
    if (!m_pResults)
        return;
    ProcInfoMgmt::CDetailedProcessInformation entry(title, type, detail);
    m_pResults->Add(&entry);
}

int CExhibitQVFileParser::AddDocumentToDatabase()
{
    if (!m_pCollection)
        return 0;
    // The file as the exhibit file names it: a placeholder made for it does not change which
    // file this is, so a second citation finds it.
    const std::string key = LowerCase(m_strFullPath);
    auto known = m_importedFiles.find(key);
    if (known != m_importedFiles.end()) {
        // A file cited under a second name gets another collection entry with the same document;
        // the same name and document are not entered twice.
        if (!m_pCollection->Contains(m_strName, static_cast<int32_t>(known->second)))
            m_pCollection->Add(m_strName, static_cast<int32_t>(known->second));
        return 0;
    }
    CXLogPPDebugF("Importing exhibit file %s", m_strFullPath.c_str());
    m_strPlaceholder.clear();
    std::error_code ec;
    const bool inside = IsInsideFolder(m_strFileName);
    // A name leading out of the folder is never looked up on disk. With ec, a path that cannot be
    // examined counts as not found instead of throwing.
    if (!inside || !fs::is_regular_file(m_strFullPath, ec)) {
        const std::string detail = "The exhibit file named '" + m_strFileName +
                                   "' could not be found at the following location:\r\n" + m_strFullPath +
                                   "\r\nA place holder for the file was imported instead.";
        CXLogPPError(detail.c_str());
        AddEntry("The exhibit file named '" + m_strFileName + "' could not be found.", 1, detail);
        CreatePlaceholder(kNotFoundText);
    }

    uint32_t documentId = 0;
    try {
        // A plain false leaves only an entry for the administrator. The file is not remembered, so
        // a later citation tries the import again.
        if (ImportExhibitFile(documentId)) {
            m_pCollection->Add(m_strName, static_cast<int32_t>(documentId));
            m_importedFiles[key] = documentId;
        } else {
            const std::string text = "The stand-alone exhibit " + m_strFileName + " could not be imported.";
            AddEntry(text, 1, text);
        }
    } catch (const CCXException& first) {
        const std::string reason = first.Text();
        // The text is put together before CreatePlaceholder changes m_strFullPath, so it names the
        // path that was just refused.
        const std::string text =
            reason.find(kFormatRefused) != std::string::npos
                ? "This file was not imported when upgrading from an earlier version of the software.  " + m_strFullPath +
                      " is not a supported file format."
                : std::string(kNotFoundText);
        CreatePlaceholder(text);
        std::string message;
        uint32_t status = 2;
        // The first attempt may have left a value here, which must not pass for the placeholder's
        // document.
        documentId = 0;
        try {
            message = ImportExhibitFile(documentId) ? "A place holder for " + m_strName + " was imported instead."
                                                    : "The exhibit " + m_strName + " could not be imported.";
        } catch (const CCXException& second) {
            message = "The exhibit " + m_strName + " could not be imported.  " + second.Text();
            status = 1;
        }
        AddEntry(reason + "  " + message, status, reason + "  " + message);
        m_pCollection->Add(m_strName, static_cast<int32_t>(documentId));
        // The key still stands for the file as cited, so later citations take over this result
        // instead of repeating the failed import.
        m_importedFiles[key] = documentId;
    }
    // Deleted only now because the importer reads the placeholder through its path.
    RemovePlaceholder();
    return 0;
}

void CExhibitQVFileParser::RemovePlaceholder()
{
    if (m_strPlaceholder.empty())
        return;
    std::error_code ec;
    // remove also returns false when there was no file, as after a failed write, so only a file
    // that still exists is logged.
    if (!fs::remove(m_strPlaceholder, ec) && fs::exists(m_strPlaceholder, ec))
        CXLogPPErrorF("Failed to remove: %s", m_strPlaceholder.c_str());
    m_strPlaceholder.clear();
}

std::string CExhibitQVFileParser::EscapeRtf(const std::string& text)
{
    // The conversion comes first because an RTF \'hh escape holds one byte of the code page, not a
    // UTF-8 sequence. "a{é" thus becomes "a\{\'e9".
    const std::string bytes = Utf8ToWindows1252(text);
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x80) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool CExhibitQVFileParser::CreatePlaceholder(const std::string& text)
{
    ResourceBlock block;
    if (!FindResourceBlock("RTF_FILE", 101u, block) || !block.data) {
        CXLogPPErrorF("Unable to acquire exhibit resource: %s", Win32ErrorText(1813).c_str());
        return false;
    }
    std::string content(reinterpret_cast<const char*>(block.data), block.size);
    const size_t marker = content.find(kMarker);
    // A template without the marker is written unchanged.
    if (marker != std::string::npos)
        content.replace(marker, std::string(kMarker).size(), EscapeRtf(text));
    if (m_strPlaceholderFolder.empty()) {
        // mkdtemp replaces the six X's in place with a unique ending, so pattern holds the real
        // folder name afterwards. The folder is made once and serves all later placeholders of
        // this parser.
        std::string pattern = XFileSys::GetTempPath() + "~QVEXHIBIT-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            CXLogPPErrorF("Unable to make a folder for the exhibit placeholders in %s", XFileSys::GetTempPath().c_str());
            return false;
        }
        m_strPlaceholderFolder = pattern;
    }
    // The written name with ".rtf", cut so that it fits a file name of this system.
    std::string base = BaseNameOf(m_strFileName);
    // Only the last extension goes: "page.12.tif" gives "page.12". A leading dot does not count as
    // one, so ".tif" stays whole and ends up as ".tif.rtf".
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    base = Utf8LeftBytes(base, kMaxPlaceholderName);
    // Catches names with nothing usable left: "scans\" has an empty last part, and ".." has
    // already been cut to "." above.
    if (base.empty() || base == "." || base == "..")
        base = "exhibit";
    const std::string path = m_strPlaceholderFolder + "/" + base + ".rtf";
    {
        if (FILE* out = ContentFile::OpenStream(path, "wb")) {
            std::fwrite(content.data(), 1, content.size(), out);
            std::fclose(out);
        }
    }
    // The import goes ahead with this path even when the file could not be written.
    m_strFullPath = path;
    // One remembered path is enough: a second placeholder for the same record takes its name from
    // the same m_strFileName and overwrites the first.
    m_strPlaceholder = path;
    return true;
}

bool CExhibitQVFileParser::ImportExhibitFile(uint32_t& documentId)
{
    CBundle bundle;
    CBundleExhibit exhibit;
    exhibit.SetStatus(true);
    exhibit.SetNumber(m_strName);
    exhibit.SetDescription(m_strName);
    exhibit.SetName(m_strName);
    CBundleLocator locator;
    locator.SetPathType("FULL");
    locator.SetPath(m_strFullPath);
    // Type and original name follow the cited name even when the path leads to a placeholder.
    locator.SetImageType(GetImageType(m_strFileName));
    locator.SetOriginalName(m_strFileName);
    locator.SetID(0);
    if (!exhibit.AppendLocator(locator) || !bundle.AddExhibit(exhibit))
        return false;
    // The importer is shared by all records, so errors left from an earlier exhibit could
    // otherwise be read as a refusal of this one.
    m_pImporter->ClearErrors();
    const bool imported = m_pImporter->ImportExhibits(&bundle, "", 0, documentId);
    std::string refused;
    if (!imported) {
        if (const auto* errors = m_pImporter->GetErrors())
            for (const auto& error : *errors)
                if (error.str().find(kFormatRefused) != std::string::npos) {
                    // Copied because the importer's list is cleared before the exception is
                    // raised.
                    refused = error.str();
                    break;
                }
    }
    m_pImporter->ClearErrors();
    // Only a refused format throws, which makes the caller try a placeholder; other failures come
    // back as false.
    if (!refused.empty())
        throw CCXException(1, refused, "", kSource, __LINE__);
    return imported;
}

std::string CExhibitQVFileParser::GetImageType(const std::string& fileName)
{
    // The folder part is dropped first, so the dot in "vol.1/scan" is not taken for the start of
    // an extension and the result is "UNDEFINED".
    const std::string base = BaseNameOf(fileName);
    const size_t dot = base.find_last_of('.');
    const std::string extension = dot == std::string::npos ? std::string() : LowerCase(base.substr(dot));
    if (extension == ".tif" || extension == ".tiff" || extension == ".jfx")
        return "TIFF";
    if (extension == ".bmp")
        return "BMP";
    if (extension == ".jpg" || extension == ".jpe" || extension == ".jpeg")
        return "JPG";
    if (extension == ".gif")
        return "GIF";
    if (extension == ".pdf")
        return "PDF";
    return "UNDEFINED";
}
