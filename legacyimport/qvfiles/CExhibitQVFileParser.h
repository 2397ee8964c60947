#pragma once
// The exhibit file of one old transcript ("<number>.exh"): for each exhibit the file (relative
// to the transcript's exhibit folder "<number>.dir") and the name the transcript cites it by.
// Each file is added to the case once per parser as a document, through the bundle importer,
// and its name and document go into the transcript's exhibit collection. A missing file, one
// the importer cannot take, and a name that would lead out of the exhibit folder become a small
// RTF placeholder document saying what happened, with an entry for the administrator.
//
// Placeholders are written in a private temporary folder of the parser, never in the project:
// nothing in the project folder is written, replaced or deleted.
#include "legacyimport/qvfiles/CAbstractQVFileParser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CBundleImporter;
class CQVExhibitCollection;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}

class CExhibitQVFileParser : public CAbstractQVFileParser {
public:
    static constexpr const char* kMarker = "ERROR_TEXT_TO_REPLACE";

    // results may be null. Without an importer the parser makes its own over the database;
    // a given one (tests) must work on the same database.
    CExhibitQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain,
                         ProcInfoMgmt::IProcessInformationMgr* results,
                         std::unique_ptr<CBundleImporter> importer = nullptr);
    ~CExhibitQVFileParser() override;

    // 4 when the file cannot be opened, else the parse's code (every exhibit that fails becomes
    // a placeholder or an entry, and the next one follows).
    virtual int ParseFile(const std::string& path, CQVExhibitCollection& collection);
    int ParseLine(const std::string& line) override;
    virtual bool IsRecordComplete() { return true; }
    // Always 0.
    virtual int AddDocumentToDatabase();
    // The window that would own a question of the importer: none in this process.
    virtual uintptr_t GetMainWindowHandle() const { return 0; }

    // By the extension of the file name as written, lower-cased: "TIFF", "BMP", "JPG", "GIF",
    // "PDF" or "UNDEFINED".
    static std::string GetImageType(const std::string& fileName);
    // The text made safe inside an RTF paragraph: backslashes and braces escaped, characters
    // beyond ASCII as the code page's \'hh.
    static std::string EscapeRtf(const std::string& text);

    const std::string& GetFullPath() const { return m_strFullPath; }
    const std::string& GetPlaceholderFolder() const { return m_strPlaceholderFolder; }
    // Lower-case full path of each imported file -> its case document.
    const std::map<std::string, uint32_t>& GetImportedFiles() const { return m_importedFiles; }

private:
    // The placeholder in the private folder, named as the file with ".rtf"; the full path
    // becomes it. False (logged) when the resource or the folder is missing.
    bool CreatePlaceholder(const std::string& text);
    // A bundle of one exhibit and its locator handed to the importer; the document on success.
    // A refusal whose reason holds the filter's "File format not supported." is raised as
    // CCXException with that reason, as the importer's callers expect.
    bool ImportExhibitFile(uint32_t& documentId);
    void RemovePlaceholder();
    void AddEntry(const std::string& title, uint32_t type, const std::string& detail);
    // The file name as written gives a file inside the exhibit folder.
    bool IsInsideFolder(const std::string& name) const;

    std::string m_strFileName;
    std::string m_strFullPath;
    std::string m_strName;
    std::string m_strExhibitFolder;
    ProcInfoMgmt::IProcessInformationMgr* m_pResults;
    CQVExhibitCollection* m_pCollection = nullptr;
    std::map<std::string, uint32_t> m_importedFiles;
    bool m_bInRecord = false;

    std::unique_ptr<CBundleImporter> m_pImporter;
    std::string m_strPlaceholderFolder;
    std::string m_strPlaceholder; // the placeholder file made for the current exhibit
};
